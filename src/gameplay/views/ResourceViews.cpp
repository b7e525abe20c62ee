/*
 * Shows amounts of resources and remaining time as text. Prices, the stock strip and the backpack
 * panel split a Loot into its parts and hand each to a ResourceUnitView, which formats, colours
 * and bounces the number. The backpack panel, once set up, also refreshes itself on the backpack's
 * update event. The block zone's countdown is a routine that rewrites its text about once a second
 * and finally hides its own object.
 */
#include "gameplay/views/ResourceViews.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Layout.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/common/SoundManager.h"
#include "model/IPlayerResources.h"
#include "widgets/Widgets.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::UI::Components {

using Utils::Extensions::DoubleExtensions;

// Bounces are kept out of the first moments of the game, when every view fills in.
constexpr double kNoBounceBefore = 0.1;

// SetValue falls back on the colour and scale read here, so they must be taken before it first
// changes the text. Until then numberTextTransform is null and no bounce starts.
void ResourceUnitView::Awake() {
    defaultColor = numberText->Color();
    numberTextTransform = &numberText->sceneObject();
    defaultScale = numberText->transform().LocalScale();
}

void ResourceUnitView::OnDisable() { bounceTextTweener.Kill(); }

void ResourceUnitView::SetValue(double value, bool isEnoughResources, bool isBounce) {
    // Only growth bounces: 5 to 8 does, 8 to 5 just changes the text. previousValue starts at 0,
    // so the first positive amount counts as growth too.
    if (isBounce && punchTime > 0 && value > previousValue && scene().GetTime().TimeSinceStart() > kNoBounceBefore &&
        numberTextTransform) {
        // A bounce cut short may leave the text partly scaled, so the authored scale is put back
        // first; otherwise quick gains could build on each other's size.
        bounceTextTweener.Kill();
        numberText->transform().SetLocalScale(defaultScale);
        bounceTextTweener = scene().Tweens().PunchScale(numberText->transform(), punchScale, punchTime, 1, 1);
    }
    numberText->SetText(DoubleExtensions::ToStringShort(value));
    previousValue = value;
    numberText->SetColor(isEnoughResources ? defaultColor : colorNotEnough);
}

void SimplePriceView::Setup(const Model::Loot& price) { Setup(price, price); }

void SimplePriceView::Setup(const Model::Loot& price, const Model::Loot& stock) {
    // A part of zero hides its entry. Having exactly the price is enough: a part of 100 against a
    // stock of 100 keeps the default colour.
    auto entry = [](ResourceUnitView& view, double part, double have) {
        view.sceneObject().SetActive(part > 0);
        view.SetValue(part, part <= have, true);
    };
    entry(*dollarPrice, price.Dollars, stock.Dollars);
    entry(*meatPrice, price.Meat, stock.Meat);
    entry(*coinsPrice, price.Coins, stock.Coins);
}

void CharacterResourcesViewBase::Setup(const Model::Loot& loot, double gemsAmount, bool bounce) {
    dollars->SetValue(loot.Dollars, true, bounce);
    meat->SetValue(loot.Meat, true, bounce);
    coins->SetValue(loot.Coins, true, bounce);
    gems->SetValue(gemsAmount, true, bounce);
}

CharacterResourcesView::CharacterResourcesView(ResourceUnitView& dollars, ResourceUnitView& meat,
                                               ResourceUnitView& coins, ResourceUnitView& gems,
                                               std::array<PurchaseButton, 4> list)
    : CharacterResourcesViewBase(dollars, meat, coins, gems) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        buttons[i].button = list[i].button;
        buttons[i].iconRoot = list[i].iconRoot;
    }
}

void CharacterResourcesView::OnEnable() {
    // Index 3 is the gems button by the constructor's order; the other three share the loot event.
    // A slot without a button is skipped.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Bound& b = buttons[i];
        if (!b.button) continue;
        const bool gems = i == 3;
        b.clicked = b.button->OnClick().Subscribe([this, gems] { OnClicked(gems); });
    }
}

void CharacterResourcesView::OnDisable() {
    for (Bound& b : buttons) b.clicked.Reset();
}

void CharacterResourcesView::DisplayButtons(bool isDisplay) {
    for (Bound& b : buttons) {
        if (b.iconRoot) b.iconRoot->SetActive(isDisplay);
        if (b.button) b.button->SetEnabled(isDisplay);
    }
}

void CharacterResourcesView::OnClicked(bool gems) {
    if (auto* sound = Gameplay::Common::SoundManager::Instance()) sound->PlayButtonClick();
    if (gems) clickedOnGems.Invoke();
    else clickedOnLoot.Invoke();
}

BackpackView::BackpackView(std::array<ResourceUnitView*, 4> views, ProgressBarView& bar, Engine::SceneObject& dummy,
                           Engine::UI::LayoutGroup& layout)
    : dollar(views[0]), meat(views[1]), coins(views[2]), gems(views[3]), progressBarView(&bar),
      fullProgressBarDummy(&dummy), resourceViewsLayoutGroup(&layout) {}

void BackpackView::Setup(Gameplay::Characters::Backpack& backpack) {
    // Setting up the same backpack again adds no second subscription. The refresh below runs
    // either way, so the panel is filled without waiting for an event.
    if (subscribed != &backpack) {
        subscribed = &backpack;
        backpackUpdated =
            backpack.ContentUpdated().Subscribe([this](Gameplay::Characters::Backpack& b) { BackpackOnUpdated(b); });
    }
    BackpackOnUpdated(backpack);
}

void BackpackView::BackpackOnUpdated(Gameplay::Characters::Backpack& backpack) {
    ++refreshes;
    const Model::Loot& loot = backpack.Loot();
    dollar->SetValue(loot.Dollars, true, false);
    meat->SetValue(loot.Meat, true, false);
    coins->SetValue(loot.Coins, true, false);
    gems->SetValue(loot.Gems, true, false);
    if (sceneObject().ActiveInHierarchy()) StartRoutine(RebuildLayout());

    // The bar and the dummy are switched only when the limit is crossed. With a maximum of 50, a
    // weight of 49 shows 49 of 50, reaching 50 swaps in the dummy, and further updates at 50
    // toggle nothing.
    if (backpack.Weight() < backpack.MaxWeight()) {
        if (isMaxWeight) {
            isMaxWeight = false;
            fullProgressBarDummy->SetActive(false);
            progressBarView->sceneObject().SetActive(true);
        }
        progressBarView->Setup(backpack.Weight(), backpack.MaxWeight());
    } else if (!isMaxWeight) {
        isMaxWeight = true;
        fullProgressBarDummy->SetActive(true);
        progressBarView->sceneObject().SetActive(false);
    }
}

// After the amounts changed width; toggling the group rebuilds it without forcing a pass.
Engine::Routine BackpackView::RebuildLayout() {
    co_await Engine::WaitForNextFrame();
    if (resourceViewsLayoutGroup) resourceViewsLayoutGroup->SetEnabled(false);
    co_await Engine::WaitForNextFrame();
    if (resourceViewsLayoutGroup) resourceViewsLayoutGroup->SetEnabled(true);
}

namespace {
std::string TwoDigits(long long value) {
    return value <= 9 ? "0" + std::to_string(value) : std::to_string(value);
}
}  // namespace

void TimerView::SetTime(int seconds) { SetTimeSpan(seconds); }

void TimerView::SetTimeSpan(double seconds) {
    // The fraction is cut off before the split: 3725.9 becomes 3725, which shows as 02:05 because
    // the hour is dropped.
    const long long total = static_cast<long long>(std::trunc(seconds));
    const long long minutes = (total / 60) % 60, secs = total % 60;
    timeText->SetText(TwoDigits(minutes) + ":" + TwoDigits(secs));
}

std::string CountdownText(float remaining) {
    // For example, 90061.5 seconds show as 25:01:01.
    const long long hours = static_cast<long long>(remaining / 3600);
    long long minutes = static_cast<long long>(std::fmod(remaining / 60, 60.0f));
    minutes = minutes < 0 ? 0 : minutes > 60 ? 60 : minutes;
    if (minutes == 60) minutes = 0;
    const long long seconds = static_cast<long long>(std::fmod(remaining, 60.0f));
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

void BlocksZoneView::Setup(float time) {
    // An idle view holds 0 in lastTimer, so a time of 0 starts nothing.
    if (std::fabs(time - lastTimer) < 9.99999974737875e-05f) return;
    lastTimer = time;
    sceneObject().SetActive(true);
    timerCoroutine.Stop();
    timerCoroutine = StartRoutine(Countdown(time, scene().GetTime().TimeSinceStart()));
}

Engine::Routine BlocksZoneView::Countdown(float time, double startTime) {
    // The end is fixed once, so late wake-ups do not add up. A 10 second countdown begun at 100
    // ends at 110; resumed at 101.02 it has 8.98 left and shows 00:00:08.
    const double endTime = startTime + time;
    bool first = true;
    while (true) {
        const float remaining = first ? time : static_cast<float>(endTime - scene().GetTime().TimeSinceStart());
        first = false;
        if (!(remaining > 0)) {
            // Back to idle, so that Setup accepts the same duration for the next countdown.
            lastTimer = 0;
            // Deactivating stops this routine; nothing may follow it.
            sceneObject().SetActive(false);
            co_return;
        }
        timerText->SetText(CountdownText(remaining));
        co_await Engine::WaitForSeconds(1);
    }
}

}  // namespace Tessaloom::Gorvex::UI::Components
