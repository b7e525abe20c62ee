#pragma once
// Tutorial progress as the tutorial, the game screen and the rewarded offers see it.
#include <cstdint>
#include <vector>

namespace Tessaloom::Gorvex::Meta {

class ITutorialInfo {
public:
    virtual ~ITutorialInfo() = default;
    // The step in progress since the scene started; not stored.
    virtual std::int32_t CurrentTutorialStep() const = 0;
    virtual void SetCurrentTutorialStep(std::int32_t value) = 0;
    // The stored step; setting it saves the player and the game.
    virtual std::int32_t SavedTutorialStep() const = 0;
    virtual void SetSavedTutorialStep(std::int32_t value) = 0;
    // The stored completed free steps; setting them saves the player and the game.
    virtual const std::vector<std::int32_t>& CompletedFreeTutorialSteps() const = 0;
    virtual void SetCompletedFreeTutorialSteps(std::vector<std::int32_t> value) = 0;
};

}  // namespace Tessaloom::Gorvex::Meta
