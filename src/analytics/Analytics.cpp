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

int Analytics::ReportedErrorCount() { return reportedErrors; }

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
