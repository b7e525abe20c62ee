#pragma once
// The developer options: resource and gem cheats, backpack fills, a test hit, moving the game
// clock, finishing or resetting the tutorial, camera tweaks, switching the interface and the
// effects views off and on, and cycling the A/B group. The values the live game reads (the
// multiplier of every backpack upload, the totals it hands over) are kept low, in
// meta/DebugOptionValues.h, and read here through it; the panel that shows the options is
// opened only where cheating is allowed (see app/DebugPanel.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/Event.h"
#include "engine/core/Math.h"
#include "controller/IDebugOptions.h"
#include "meta/DebugOptionValues.h"
#include "model/Loot.h"

// The classes it names are declared by controller/IDebugOptions.h.

namespace Tessaloom::Gorvex::Utils {

class SROptions final : public Meta::IDebugOptions {
public:
    // The tutorial's saved step once it is finished for good.
    static constexpr std::int32_t kCompletedTutorialStep = 2147483647;

    // The process-wide instance, made on first use.
    static SROptions& Current();

    // The game controller's hand-over near the end of its start. The references must
    // outlive the game (or be handed over again); any of them may be null, and an option
    // that needs a missing one does nothing. The cameras are whatever switches the
    // interface and the in-world effects on and off.
    void Setup(const Configuration::GameConfig* gameConfig, Model::Player* player,
               Gameplay::Characters::Character* character, Gameplay::Characters::FollowCamera* followCamera,
               Engine::Component* uiCamera, Engine::Component* additionalFxCamera, Meta::Meta* meta,
               AnalyticsSystems::AbTest* abTest, Gameplay::Buildings::Map* map) override;
    // Forgets every reference (the game that handed them over is going away).
    void Reset() override;
    // The game controller that handed the references over; null before.
    const Meta::Meta* Game() const override { return meta; }

    // Lifetime dollars, meat and coins for display; after every upload too.
    void SetTotalResources(const Model::Loot& totalResources);
    double TotalCash() const { return DebugOptionValues::Current().TotalCash(); }
    double TotalMeat() const { return DebugOptionValues::Current().TotalMeat(); }
    double TotalCoins() const { return DebugOptionValues::Current().TotalCoins(); }

    // The following camera's target offset height.
    float CameraHeight() const;
    void SetCameraHeight(float value);
    // The x component of the camera's rotation quaternion, times 360.
    float CameraXRotation() const;
    void SetCameraXRotation(float value);

    float UploadBackpackMultiplexer() const { return DebugOptionValues::Current().UploadBackpackMultiplexer(); }
    void SetUploadBackpackMultiplexer(float value);

    // --- actions
    void AddMoney();
    void AddHard();
    void NextSkin();
    void AddResourcesBackpack();
    void AddResourcesBackpackHundred();
    void AddResourcesBackpackThousand();
    void UploadResourcesBackpack();
    void HitCharacter();
    void AddFiveSeconds() { AddGameTime(5); }
    void AddMinute() { AddGameTime(60); }
    void AddHour() { AddGameTime(3600); }
    void CompleteTutorial();
    void ClearTutorial();
    void ResetCameraValue();
    void ShowHideUI();
    void ShowHideInGameUI();
    void ChangeAbTest();

    // "Enabled" while a group other than None is active, else "Disabled".
    std::string ABTestingStatus() const;
    // The active group's member name.
    std::string ABTestingValue() const;

    std::int32_t CharacterSkinIndex() const { return characterSkinIndex; }

    // Raised with a property's name whenever the panel should redraw it.
    Engine::Event<std::string_view>& PropertyChanged() { return DebugOptionValues::Current().PropertyChanged(); }

private:
    SROptions() = default;
    void OnPropertyChanged(std::string_view propertyName) {
        DebugOptionValues::Current().OnPropertyChanged(propertyName);
    }
    void AddToBackpack(double amount, std::int32_t weight);
    void AddGameTime(double seconds);
    void SavePlayer();

    const Configuration::GameConfig* gameConfig = nullptr;
    Model::Player* player = nullptr;
    Gameplay::Characters::Character* character = nullptr;
    Gameplay::Characters::FollowCamera* followCamera = nullptr;
    Engine::Component* uiCamera = nullptr;
    Engine::Component* additionalFxCamera = nullptr;
    Meta::Meta* meta = nullptr;
    AnalyticsSystems::AbTest* abTest = nullptr;
    Gameplay::Buildings::Map* map = nullptr;
    Engine::Quaternion cameraDefaultRotation{1, 0, 0, 0};
    Engine::Vector3 cameraDefaultOffset{0, 0, 0};
    std::int32_t characterSkinIndex = 0;
};

}  // namespace Tessaloom::Gorvex::Utils
