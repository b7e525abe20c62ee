// The game clock's document, and the start date it carries.
#include "DocumentFuzz.h"
#include "model/GameTime.h"

using Tessaloom::Gorvex::Gameplay::GameTime;
using Tessaloom::Gorvex::Gameplay::GameTimeData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::FuzzDocument<GameTimeData>(FuzzSupport::Text(data, size), "GameTime", [](const GameTimeData& t) {
        if (!std::isfinite(t.Time()) || t.Time() < 0) FuzzSupport::Violated("time");
        GameTime::Setup(t);
        // The start date is never in the future, so real time never runs negative.
        const float real = GameTime::RealTime();
        if (!std::isfinite(real) || real < 0) FuzzSupport::Violated("real time");
        if (!std::isfinite(GameTime::Time())) FuzzSupport::Violated("play time");
        // What is stored again reads back to the same start date.
        const GameTimeData saved = GameTime::GetCurrentGameTimeData();
        const auto before = GameTime::StartDate();
        GameTime::SetupStartDate(saved.StartGameTimeString());
        if (GameTime::StartDate().utcTicks != before.utcTicks) FuzzSupport::Violated("start date round trip");
    });
    return 0;
}
