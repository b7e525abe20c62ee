/*
 * Builds a HUD in code and then brings it to life with a single component. BuildDemoHud creates
 * the widget tree under a Canvas and hands the six widgets that change to DemoHudView. The view
 * owns the coins, price and level; a click on the upgrade button changes them and Refresh copies
 * them to the widgets. The countdown is worked out anew in every Update from game time, while
 * gems, meat and the backpack load keep the values they are built with.
 */
#include "app/DemoHud.h"

#include <cmath>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Gorvex::App {
namespace {

using Engine::Color;
using Engine::Vector2;
using namespace Engine::UI;

constexpr Color kPanel{0.10f, 0.14f, 0.24f, 0.82f};
constexpr Color kOutline{0.05f, 0.07f, 0.12f, 0.9f};

// Puts a comma before a digit when the digits left, itself included, are a multiple of three: in
// 12500 that happens at the third digit, giving 12,500. The test for i > 0 keeps 500 from starting
// with a comma. Expects zero or more, since a minus sign would count as a digit.
std::string Thousands(long long value) {
    std::string digits = std::to_string(value), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

RectTransform& Child(Engine::Scene& scene, const char* name, RectTransform& parent, Vector2 size) {
    return CreateUiObject(scene, name, &parent.transform(), size);
}

Text& Label(Engine::Scene& scene, const char* name, RectTransform& parent, std::string text, float size,
            Alignment alignment = Alignment::MiddleLeft) {
    // The width of 10 is only a starting value, as the callers either stretch the label or put it
    // in a layout group. The height follows the font: size 34 gives 40.8.
    RectTransform& rt = Child(scene, name, parent, {10, size * 1.2f});
    Text& label = rt.sceneObject().AddComponent<Text>(std::move(text), size);
    label.SetAlignment(alignment);
    label.SetOutline(kOutline, 2);
    return label;
}

// An icon and a number side by side, sized to the number.
Text& Counter(Engine::Scene& scene, const char* name, RectTransform& parent, const char* sprite, std::string value) {
    RectTransform& row = Child(scene, name, parent, {10, 48});
    auto& layout = row.sceneObject().AddComponent<HorizontalLayoutGroup>();
    layout.SetSpacing(8);
    layout.SetChildAlignment(Alignment::MiddleLeft);
    // Without forced expansion the icon and number stay together instead of sharing out spare
    // width.
    layout.SetChildForceExpand(false, false);
    Child(scene, "Icon", row, {44, 44}).sceneObject().AddComponent<Image>(sprite).SetPreserveAspect(true);
    // Returns the number's text, not the row, so that the caller can update it later.
    return Label(scene, "Value", row, std::move(value), 34);
}

// Spends coins on levels while they last; ticks a radial timer.
class DemoHudView final : public Engine::Component {
public:
    DemoHudView(Text& coins, Text& level, Text& price, Button& upgrade, Image& timer, Text& seconds)
        : coinsText(&coins), levelText(&level), priceText(&price), button(&upgrade), timerFill(&timer),
          secondsText(&seconds) {}

    void Awake() override {
        // The handler captures this, so the view must live as long as the button can fire. It sits
        // on the Canvas object, above the button in the tree.
        button->OnClick().Add([this] { Upgrade(); });
        Refresh();
    }

    void Update() override {
        const double t = scene().GetTime().TimeSinceStart();
        // What remains of the current ten seconds, above 0 and at most 10. At t = 13 the remainder
        // is 3, so 7 are left and the ring is 0.7 full. Rounding up makes the number run from 10
        // to 1 without showing 0.
        const double left = kTimerPeriod - std::fmod(t, kTimerPeriod);
        timerFill->SetFillAmount(static_cast<float>(left / kTimerPeriod));
        secondsText->SetText(std::to_string(static_cast<int>(std::ceil(left))));
    }

private:
    static constexpr double kTimerPeriod = 10;

    void Upgrade() {
        // Keeps coins from going below zero even if a click arrives while the button is disabled.
        if (coins < price) return;
        coins -= price;
        ++level;
        // Half as much again in whole numbers, multiplied first so that less is lost: 2500, 3750,
        // 5625, then 8437. The starting 12500 coins pay for three upgrades and leave 625 at level
        // 4, where the button goes dead.
        price = price * 3 / 2;
        Refresh();
    }

    // Has to run after every change of coins, price or level, because the widgets hold copies and
    // the button's state depends on both amounts.
    void Refresh() {
        coinsText->SetText(Thousands(coins));
        levelText->SetText("Level " + std::to_string(level));
        priceText->SetText(Thousands(price));
        button->SetInteractable(coins >= price);
    }

    long long coins = 12500, price = 2500;
    int level = 1;
    Engine::Ref<Text> coinsText, levelText, priceText;
    Engine::Ref<Button> button;
    Engine::Ref<Image> timerFill;
    Engine::Ref<Text> secondsText;
};

}  // namespace

void BuildDemoHud(Engine::Scene& scene) {
    // Stays in scope until the function returns, so the whole tree and the view are created under
    // it.
    Engine::Scene::Construction construction(scene);
    Engine::SceneObject& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    RectTransform& canvas = RectOf(root);

    // Top left: the stock, one counter per resource, the panel sized to them.
    RectTransform& bar = Child(scene, "TopBar", canvas, {10, 68});
    // Anchors and pivot share the top left corner, so the position is an offset from it: 24 to the
    // right and 18 down. The other corner widgets are placed in the same way, with the signs
    // pointing inwards.
    bar.SetAnchors({0, 1}, {0, 1});
    bar.SetPivot({0, 1});
    bar.SetAnchoredPosition({kDemoHudMargin, -kDemoHudMargin * 0.75f});
    bar.sceneObject().AddComponent<Image>("panel", kPanel).SetRaycastTarget(true);
    auto& row = bar.sceneObject().AddComponent<HorizontalLayoutGroup>();
    row.SetPadding({14, 22, 10, 10});
    row.SetSpacing(26);
    row.SetChildAlignment(Alignment::MiddleLeft);
    row.SetChildForceExpand(false, false);
    // The width follows the counters, so the panel grows with the coin text; the height stays 68.
    bar.sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::PreferredSize, FitMode::Unconstrained);
    // The zero is a placeholder that the view's first Refresh replaces.
    Text& coins = Counter(scene, "Coins", bar, "icon_coin", "0");
    Counter(scene, "Gems", bar, "icon_gem", "48");
    Counter(scene, "Meat", bar, "icon_meat", "320");

    // Top centre: the backpack, a bar filling from the left.
    RectTransform& pack = Child(scene, "Backpack", canvas, {300, 52});
    pack.SetAnchors({0.5f, 1}, {0.5f, 1});
    pack.SetPivot({0.5f, 1});
    pack.SetAnchoredPosition({90, -kDemoHudMargin});
    pack.sceneObject().AddComponent<Image>("pill", kPanel);
    RectTransform& track = Child(scene, "Track", pack, {0, 0});
    // The 50 on the left leaves room for the backpack icon, which is 46 wide.
    track.Stretch(50, 10, 10, 10);
    track.sceneObject().AddComponent<Image>("pill", Color{0.03f, 0.05f, 0.10f, 0.9f});
    RectTransform& fillRect = Child(scene, "Fill", track, {0, 0});
    fillRect.Stretch(2, 2, 2, 2);
    Image& fill = fillRect.sceneObject().AddComponent<Image>("pill", Color{1.0f, 0.70f, 0.18f});
    fill.SetType(ImageType::Filled);
    // Matches the text 13 / 20 below; nothing links the two, so change them together.
    fill.SetFillAmount(0.65f);
    Label(scene, "Load", track, "13 / 20", 22, Alignment::MiddleCenter).Rect().Stretch();
    RectTransform& packIcon = Child(scene, "Icon", pack, {46, 46});
    packIcon.SetAnchors({0, 0.5f}, {0, 0.5f});
    packIcon.SetAnchoredPosition({26, 2});
    packIcon.sceneObject().AddComponent<Image>("icon_backpack");

    // Top right: a round settings button and a radial timer beside it.
    RectTransform& settings = Child(scene, "SettingsButton", canvas, {72, 72});
    settings.SetAnchors({1, 1}, {1, 1});
    settings.SetPivot({1, 1});
    settings.SetAnchoredPosition({-kDemoHudMargin, -kDemoHudMargin * 0.75f});
    settings.sceneObject().AddComponent<Image>("circle", kPanel);
    settings.sceneObject().AddComponent<Button>();
    Child(scene, "Icon", settings, {50, 50}).sceneObject().AddComponent<Image>("icon_settings");

    RectTransform& timer = Child(scene, "Timer", canvas, {72, 72});
    timer.SetAnchors({1, 1}, {1, 1});
    timer.SetPivot({1, 1});
    // The 88 is the settings button's width of 72 plus a gap of 16.
    timer.SetAnchoredPosition({-kDemoHudMargin - 88, -kDemoHudMargin * 0.75f});
    timer.sceneObject().AddComponent<Image>("circle", kPanel);
    RectTransform& ring = Child(scene, "Ring", timer, {0, 0});
    ring.Stretch(5, 5, 5, 5);
    Image& timerFill = ring.sceneObject().AddComponent<Image>("ring", Color{0.35f, 0.85f, 1.0f});
    // The view changes only the fill amount; the type, method and origin set here turn that amount
    // into a sweep from the top.
    timerFill.SetType(ImageType::Filled);
    timerFill.SetFillMethod(FillMethod::Radial360);
    timerFill.SetFillOrigin(FillOrigin::Top);
    Text& seconds = Label(scene, "Seconds", timer, "10", 30, Alignment::MiddleCenter);
    seconds.Rect().Stretch();

    // Bottom right: the upgrade button with its price.
    RectTransform& upgrade = Child(scene, "UpgradeButton", canvas, kDemoHudButtonSize);
    upgrade.SetAnchors({1, 0}, {1, 0});
    upgrade.SetPivot({1, 0});
    upgrade.SetAnchoredPosition({-kDemoHudMargin, kDemoHudMargin});
    upgrade.sceneObject().AddComponent<Image>("button", kDemoHudButtonColor);
    Button& button = upgrade.sceneObject().AddComponent<Button>();
    RectTransform& caption = Child(scene, "Caption", upgrade, {0, 0});
    caption.Stretch(18, 44, 18, 8);
    Text& level = caption.sceneObject().AddComponent<Text>("Level 1", 30);
    level.SetOutline(kOutline, 2);
    RectTransform& cost = Child(scene, "Price", upgrade, {10, 36});
    cost.SetAnchors({0.5f, 0}, {0.5f, 0});
    cost.SetPivot({0.5f, 0});
    cost.SetAnchoredPosition({0, 12});
    auto& costRow = cost.sceneObject().AddComponent<HorizontalLayoutGroup>();
    costRow.SetSpacing(6);
    costRow.SetChildAlignment(Alignment::MiddleCenter);
    costRow.SetChildForceExpand(false, false);
    // Fitting the width around a centred pivot keeps icon and number in the middle as the price
    // gains digits.
    cost.sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::PreferredSize, FitMode::Unconstrained);
    Child(scene, "Icon", cost, {30, 30}).sceneObject().AddComponent<Image>("icon_coin");
    Text& price = Label(scene, "Value", cost, "0", 26);

    // Added last because it needs the finished widgets. Coins, level and price are all Text, so
    // swapping them would still compile and show the wrong numbers.
    root.AddComponent<DemoHudView>(coins, level, price, button, timerFill, seconds);
}

}  // namespace Gorvex::App
