#pragma once
// The named sounds the avatar, its animations and the camera ask for. The scene's sound
// manager implements it; without one the game is silent.
namespace Tessaloom::Gorvex::Gameplay::Common {

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    virtual void PlayCharacterStep() = 0;
    virtual void PlayGetDamage() = 0;
    virtual void PlayGettingResources() = 0;
    virtual void PlayMinerDeath() = 0;
    virtual void PlayCameraToBuildingMoving() = 0;
    virtual void PlaySpeedAndDamageEffects() = 0;
    virtual void PlayRevivingEffect() = 0;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Common
