#pragma once
// The game controller as the death popup sees it: the two ways back after a death.
#include "engine/core/Math.h"
#include "model/Enums.h"

namespace Tessaloom::Gorvex::Meta {

class ICharacterReviveManager {
public:
    virtual ~ICharacterReviveManager() = default;
    // Back alive at the given place (the main building), for free.
    virtual void ReviveOnBase(const Engine::Vector3& positionBase) = 0;
    // Back alive where the avatar fell, paid by a video or with gems (the caller takes the
    // gems); counted in the player by how it was paid.
    virtual void ReviveOnLastPositionByRewarded(Model::RewardType rewardType) = 0;
};

}  // namespace Tessaloom::Gorvex::Meta
