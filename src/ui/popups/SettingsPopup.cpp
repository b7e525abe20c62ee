/*
 * Shows the stored sound setting on the switch and, at each press, flips it, passes it to the
 * sound manager, has it saved and redraws the switch, all of which needs Setup to have run first.
 */
#include "ui/popups/SettingsPopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/common/SoundManager.h"
#include "model/Records.h"
#include "persistence/SaveManager.h"

namespace Tessaloom::Gorvex::UI::Popups {

void SettingsPopup::Awake() {
    BasePopup::Awake();
    if (parts.soundsSwitchButton) AddOnEnableSubscription(*parts.soundsSwitchButton, [this] { OnClickSoundSwitchButton(); });
}

void SettingsPopup::Setup(Model::SettingsData& settings, Serialization::SaveManager& saves) {
    settingsData = &settings;
    saveManager = &saves;
    SetupSoundsSwitchButton(settings.IsSoundEnable());
}

void SettingsPopup::SetupSoundsSwitchButton(bool isOn) {
    if (parts.soundsSwitchBackground)
        parts.soundsSwitchBackground->SetSprite(isOn ? parts.soundsSwitchOnBackground : parts.soundsSwitchOffBackground);
    if (parts.soundsSwitchText) parts.soundsSwitchText->SetText(isOn ? parts.soundsSwitchOnText : parts.soundsSwitchOffText);
}

void SettingsPopup::OnClickSoundSwitchButton() {
    if (!settingsData || !saveManager) return;
    // Flipped before anything else, because the steps below read the setting back: if it was on,
    // the manager is told Off and the switch takes its off look.
    settingsData->SetIsSoundEnable(!settingsData->IsSoundEnable());
    auto* sound = Gameplay::Common::SoundManager::Instance();
    // Without a sound manager the choice is still saved and shown.
    if (sound) {
        if (settingsData->IsSoundEnable()) sound->On();
        else sound->Off();
    }
    saveManager->SaveSettings();
    SetupSoundsSwitchButton(settingsData->IsSoundEnable());
    // Silent when the sound was just switched off.
    if (sound) sound->PlayButtonClick();
}

}  // namespace Tessaloom::Gorvex::UI::Popups
