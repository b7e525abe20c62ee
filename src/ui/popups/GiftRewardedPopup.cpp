/*
 * Runs a repeating cycle of gifts, one per waiting period. The saved gift record holds the time
 * the next gift is due and the index of the next reward; RemainingSeconds compares that time with
 * the real clock, and a negative result means the gift can be opened. Update redraws the texts,
 * panels and button from this every frame. OpenButtonOnClick checks the time again, grants the
 * reward, moves the record on and saves.
 */
#include "ui/popups/GiftRewardedPopup.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "analytics/Analytics.h"
#include "config/IconsConfig.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/common/SoundManager.h"
#include "meta/PriceManager.h"
#include "model/IPlayerResources.h"
#include "model/Records.h"
#include "model/GameTime.h"
#include "persistence/SaveManager.h"
#include "widgets/Widgets.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::UI::Popups {

using Utils::Extensions::DoubleExtensions;

namespace {
std::string TwoDigits(std::int64_t value) { return value <= 9 ? "0" + std::to_string(value) : std::to_string(value); }
}  // namespace

void GiftRewardedPopup::Awake() {
    BasePopup::Awake();
    if (parts.openButton)
        AddOnEnableSubscription(*parts.openButton, parts.openButton->Clicked(), [this] { OpenButtonOnClick(); });
}

// The icons are set before Update, which may cover them again with closed gifts when a finished
// cycle is due to restart.
void GiftRewardedPopup::Setup(const Configuration::IconsConfig& icons, Model::GiftRewardedDTO& modelData,
                              Serialization::SaveManager& saves, Model::IPlayerResources& resources,
                              const Meta::PriceManager& prices) {
    iconsConfig = &icons;
    giftRewardedDTO = &modelData;
    saveManager = &saves;
    playerResources = &resources;
    priceManager = &prices;
    SetIconsByGiftDay(modelData.CurrentDayIndex());
    Update();  // no frame with the template's texts
}

float GiftRewardedPopup::TimeOpeningGift() const { return giftRewardedDTO ? giftRewardedDTO->TimeOpen() : 0; }

// Truncation goes toward zero, so half a second before and half a second after the due time both
// give 0. The gift therefore opens only a full second past it, when the result reaches -1. Without
// a record the result is 0, which counts as not due.
std::int64_t GiftRewardedPopup::RemainingSeconds() const {
    if (!giftRewardedDTO) return 0;
    return static_cast<std::int64_t>(std::trunc(giftRewardedDTO->TimeOpen() - Gameplay::GameTime::RealTime()));
}

// The sign is dropped, so a time already past reads as the time elapsed since. 3661 gives
// 01:01:01; hours wrap at a day, so 90000 seconds, or 25 hours, give 01:00:00.
std::string GiftRewardedPopup::FormatTime(std::int64_t seconds) {
    const std::int64_t magnitude = std::llabs(seconds);
    const std::int64_t hours = magnitude / 3600 % 24, minutes = magnitude / 60 % 60, secs = magnitude % 60;
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs);
}

// The day is the number of gifts opened in this cycle. For 2, the icons at 0 and 1 show their
// rewards, the later ones a closed gift, and the big icon shows the reward at index 1. For 0, the
// big icon keeps what it had.
void GiftRewardedPopup::SetIconsByGiftDay(std::int32_t day) {
    if (!iconsConfig) return;
    for (std::int32_t i = 0; i < kDaysInCycle; ++i) {
        Engine::UI::Image* icon = parts.daysIcons[static_cast<std::size_t>(i)];
        if (!icon) continue;
        if (i >= day) icon->SetSprite(iconsConfig->ImageGift());
        else icon->SetSprite(iconsConfig->GetBigResourceIcon(parts.configRewardsTypes[static_cast<std::size_t>(i)]).value_or(""));
    }
    if (day > 0 && day <= kDaysInCycle && parts.giftBigIcon)
        parts.giftBigIcon->SetSprite(
            iconsConfig->GetBigResourceIcon(parts.configRewardsTypes[static_cast<std::size_t>(day - 1)]).value_or(""));
}

void GiftRewardedPopup::Update() {
    if (!giftRewardedDTO) return;
    const std::int64_t remaining = RemainingSeconds();
    if (parts.textTime) parts.textTime->SetText(FormatTime(remaining));
    if (parts.rewardedCount) parts.rewardedCount->SetText(DoubleExtensions::ToStringShort(giftRewardedDTO->LastRewardedValue()));
    // The finished cycle shows closed gifts again once the next one is due.
    if (remaining < 0 && giftRewardedDTO->CurrentDayIndex() == kDaysInCycle && iconsConfig)
        for (Engine::UI::Image* icon : parts.daysIcons)
            if (icon) icon->SetSprite(iconsConfig->ImageGift());
    // The first panel is shown while the countdown runs, the second once the gift is due; the
    // button works only with the second.
    if (parts.openGiftPanel) parts.openGiftPanel->SetActive(remaining >= 0);
    if (parts.waitOpenGiftPanel) parts.waitOpenGiftPanel->SetActive(remaining < 0);
    if (parts.openButton) parts.openButton->SetInteractable(remaining < 0);
}

void GiftRewardedPopup::OpenButtonOnClick() {
    if (!giftRewardedDTO || !priceManager || !playerResources || !saveManager) return;
    // The button follows the clock only once a frame: a second press before that must not
    // open the next day's gift early.
    if (RemainingSeconds() >= 0) return;
    Model::GiftRewardedDTO& gift = *giftRewardedDTO;
    // Starts a new cycle after the last gift, and also brings a saved index outside the range back
    // to 0 before it is used on the reward array.
    if (gift.CurrentDayIndex() >= kDaysInCycle || gift.CurrentDayIndex() < 0) {
        gift.SetCurrentDayIndex(0);
        gift.SetLastRewardedValue(0);
    }
    // The day counts from 1 and the array from 0: at index 2 this is day 3, with the reward at
    // configRewardsTypes[2].
    const std::int32_t day = gift.CurrentDayIndex() + 1;
    const Model::ResourceType type = parts.configRewardsTypes[static_cast<std::size_t>(gift.CurrentDayIndex())];
    // The bonus is configured as a worth in gems and converted into an amount of the day's
    // resource.
    const double count =
        priceManager->GetValueResourcePerGems(type, priceManager->PriceConfig().DailyGiftBonusResourcesInGems());
    // Raised before the report so that the total includes this gift; a new cycle does not reset
    // it.
    gift.SetTotalBonusCount(gift.TotalBonusCount() + 1);
    AnalyticsSystems::Analytics::ReportDailyBonusGet(day, type, count, gift.TotalBonusCount());
    auto* sound = Gameplay::Common::SoundManager::Instance();
    if (sound) sound->PlayGettingResources();

    gift.SetLastRewardedValue(count);
    SetIconsByGiftDay(day);
    // The wait is counted from this opening, not from the time the gift fell due, so a late
    // opening moves the next one back too. From here on the check at the top turns away a repeated
    // press.
    gift.SetTimeOpen(Gameplay::GameTime::RealTime() + kSecondsBetweenGifts);
    // After the last gift the index stays at kDaysInCycle until the next opening; Update
    // recognises the finished cycle by it.
    gift.SetCurrentDayIndex(gift.CurrentDayIndex() + 1);
    if (parts.rewardedCount) parts.rewardedCount->SetText(DoubleExtensions::ToStringShort(count));
    playerResources->SetResources(playerResources->Resources() + Model::Loot(type, count));
    // Saving waits until both the gift record and the resources have changed, so the save cannot
    // hold one without the other.
    saveManager->SavePlayer();
    if (sound) sound->PlayOpenDailyReward();
}

}  // namespace Tessaloom::Gorvex::UI::Popups
