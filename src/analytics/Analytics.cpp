#include "analytics/Analytics.h"

#include <string>

#include "engine/Log.h"
#include "model/Player.h"

namespace Tessaloom::Gorvex::AnalyticsSystems {

namespace {
int reportedErrors = 0;
}

void Analytics::ReportError(std::string_view group, std::string_view message, std::string_view /*stacktrace*/) {
    ++reportedErrors;
    Engine::Log::Error("Analytics error report [" + std::string(group) + "]: " + std::string(message));
}

void Analytics::UpdateProfile(const Model::Player& player) {
    Engine::Log::Info("Analytics profile: gems " + std::to_string(player.HardMoney()) + ", deaths " +
                      std::to_string(static_cast<long long>(player.DeathCount())) + ", tutorial step " +
                      std::to_string(player.TutorialStep()));
}

void Analytics::ReportGemsMined(int amount, int fullAmount, int miningAmount) {
    Engine::Log::Info("Analytics event gems_mined: gems_get=" + std::to_string(amount) + ", gems_player_count=" +
                      std::to_string(fullAmount) + ", total_gems_mined_count=" + std::to_string(miningAmount));
}

int Analytics::ReportedErrorCount() { return reportedErrors; }

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
