#pragma once
namespace Pellory::Internal {

// Asks the store for an in-app review (nothing in the game asks yet).
class StoreReviewManager {
public:
    static void AskReview();
};

}  // namespace Pellory::Internal
