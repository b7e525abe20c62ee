/*
 * Requests a review flow from the in-app review service and launches it only when that request
 * succeeds.
 */
#include "publisher/StoreReviewManager.h"

#include "engine/core/Log.h"
#include "services/review/InAppReview.h"

namespace Pellory::Internal {

void StoreReviewManager::AskReview() {
    Engine::Log::Info("AskReview requested");
    if (Services::InAppReview::RequestReviewFlow()) Services::InAppReview::LaunchReviewFlow();
}

}  // namespace Pellory::Internal
