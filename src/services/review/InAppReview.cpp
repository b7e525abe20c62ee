/*
 * Logs the request and the launch of the review flow, counting launches in one process-wide
 * integer that nothing here resets.
 */
#include "services/review/InAppReview.h"

#include "engine/core/Log.h"

namespace Services {
namespace {
int launches = 0;
}

bool InAppReview::RequestReviewFlow() {
    Engine::Log::Info("In-app review: flow requested");
    return true;
}

void InAppReview::LaunchReviewFlow() {
    ++launches;
    Engine::Log::Info("In-app review: flow launched");
}

int InAppReview::LaunchCount() { return launches; }

}  // namespace Services
