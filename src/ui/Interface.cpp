/*
 * Builds the HUD, the popups and the save notices in code, as trees of scene objects whose top
 * component receives pointers to its labels, buttons and bars. Small helpers make children, rows,
 * amounts and buttons; the Build functions assemble them into screens and dialogs, most popups
 * starting from the shared frame of BuildPopupFrame. InterfaceLayout::Load supplies texts, timings
 * and margins, falling back to defaults. BuildInterface is the entry: it registers the builders as
 * named templates, creates one canvas for notices and one for screens and popups, then pairs each
 * screen or popup type with its template name in the ScreenController it returns.
 */
#include "ui/Interface.h"
#include "ui/InterfaceParts.h"

#include <fstream>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/common/PopupAnimation.h"
#include "ui/common/ScreenController.h"
#include "ui/components/HudPanel.h"
#include "ui/components/SaveNotices.h"
#include "gameplay/views/ResourceViews.h"
#include "gameplay/views/WorldViews.h"
#include "widgets/Widgets.h"
#include "ui/components/SpecView.h"
#include "ui/popups/BuildingPopups.h"
#include "ui/popups/NotEnoughPopup.h"
#include "ui/popups/SettingsPopup.h"
#include "ui/screens/GameScreen.h"
#include "ui/screens/ShopScreen.h"
#include "ui/popups/GiftRewardedPopup.h"
#include "ui/popups/DeathPopup.h"
#include "ui/popups/RewardedPopup.h"

namespace Tessaloom::Gorvex::UI {
namespace {
// The HUD is authored for a 1280x720 landscape screen; its 720 side maps onto the
// screen's shorter side.
constexpr Engine::Vector2 kCanvasReference{1280, 720};
// A canvas unit is never less than this on a dense phone, so the smallest HUD button
// (kHudRoundButtonSize units) stays at least a fingertip, 44 dp, across.
constexpr float kCanvasMinimumUnitDp = 0.6f;
constexpr float kHudRoundButtonSize = 76;
}  // namespace

namespace Parts {

using Engine::Color;
using Engine::SceneObject;
using Engine::Vector2;
using namespace Engine::UI;
using namespace Popups;


// The parent is a reference, so a child made here has one from the start. The roots of screens and
// popups call CreateUiObject directly instead.
RectTransform& Child(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, Vector2 size) {
    return CreateUiObject(scene, name, &parent, size);
}

// Pins a rect to one point of its parent. Anchors and pivot are the same point, so the offset is
// the distance between that point of the parent and the matching point of the rect, with y
// pointing up. For example {0.5, 1} with {0, -72} centres the rect and puts its top edge 72 under
// the parent's top. It returns the rect so that a size can be chained.
RectTransform& Corner(RectTransform& rt, Vector2 anchor, Vector2 offset) {
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(offset);
    return rt;
}

// Makes an outlined text. The width of 10 is only a placeholder: callers stretch the rect, give it
// a size or leave it to a layout group. The height follows the font, so size 32 gives 38.4.
Text& Label(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, std::string text, float size,
            Alignment alignment) {
    RectTransform& rt = Child(scene, name, parent, {10, size * 1.2f});
    Text& label = rt.sceneObject().AddComponent<Text>(std::move(text), size);
    label.SetAlignment(alignment);
    label.SetOutline(kOutline, 2);
    return label;
}

// Force-expand is off in both directions, so spare room in the row stays empty instead of
// spreading the children apart. Callers that want another alignment set it on the returned group,
// as PriceLine does.
HorizontalLayoutGroup& Row(SceneObject& object, float spacing, Padding padding) {
    auto& row = object.AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(spacing);
    row.SetPadding(padding);
    row.SetChildAlignment(Alignment::MiddleLeft);
    row.SetChildForceExpand(false, false);
    return row;
}

// An icon and an amount side by side.
Components::ResourceUnitView& Amount(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                     const char* sprite, float size, const InterfaceLayout& layout) {
    // With size 32 the row is 41.6 high and holds an icon 38.4 square and a label 38.4 high, so
    // both fit without touching the row's edges.
    RectTransform& row = Child(scene, name, parent, {10, size * 1.3f});
    Row(row.sceneObject(), 6);
    Child(scene, "Icon", row.transform(), {size * 1.2f, size * 1.2f})
        .sceneObject()
        .AddComponent<Image>(sprite)
        .SetPreserveAspect(true);
    // The "0" stands until the view below is given an amount. The view sits on the row and not on
    // the label, so the row's object stands for icon and number together.
    Text& value = Label(scene, "Value", row.transform(), "0", size);
    const float punch = layout.punchScale;
    // The punch acts on x and y only; z is 0 because the row is flat.
    return row.sceneObject().AddComponent<Components::ResourceUnitView>(value, kNotEnough,
                                                                         Engine::Vector3{punch, punch, 0},
                                                                         layout.punchTime);
}

// A circular HUD button that fills its parent. The parent decides the place and the real size, so
// it must already be as large as the button should be.
Button& RoundButton(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, const char* icon,
                    float size) {
    RectTransform& rt = Child(scene, name, parent, {size, size});
    // Stretching replaces the size given just above. The size argument still matters for the icon,
    // which takes 0.68 of it: 51.68 units for a button of 76.
    rt.Stretch();
    rt.sceneObject().AddComponent<Image>("circle", kHudPanelColor);
    Button& button = rt.sceneObject().AddComponent<Button>();
    // The icon does not take raycasts, so a touch in the middle reaches the circle that carries
    // the button.
    Child(scene, "Icon", rt.transform(), {size * 0.68f, size * 0.68f}).sceneObject().AddComponent<Image>(icon).SetRaycastTarget(false);
    rt.sceneObject().AddComponent<Components::Buttons::ButtonClickAnimation>(
        Engine::AnimationCurve::Linear(0, 1, 0.08f, 0.9f), &button);
    return button;
}

namespace {

// On a screen held upright the four amounts do not fit side by side with their
// finger-sized buttons: the strip turns them into two rows of two there.
class StockStripOrientation final : public Engine::Component {
public:
    // The row group and the fitter are held by reference and belong to the strip's own object, so
    // they must not be removed while this component lives. rowHeight is the height the strip
    // returns to in landscape.
    StockStripOrientation(HorizontalLayoutGroup& row, ContentSizeFitter& fitter, float rowHeight)
        : row(row), fitter(fitter), rowHeight(rowHeight) {}

    // Checks the canvas shape on each update, so a turned screen needs no event. In landscape the
    // layout group and the fitter arrange the strip; upright they are off and PlaceInTwoRows does
    // their work.
    void Update() override {
        Canvas* canvas = Canvas::RootOf(sceneObject());
        // Without a root canvas there is no size to judge the orientation by, so the strip keeps
        // its present arrangement.
        if (!canvas) return;
        const Vector2 size = canvas->Size();
        // A square canvas counts as landscape, because the comparison is strict.
        const bool upright = size.x < size.y;
        // Both must be off before the amounts are placed by hand: left on, the group would pull
        // them back into one row and the fitter would set the width again.
        row.SetEnabled(!upright);
        fitter.SetEnabled(!upright);
        // Upright placement is repeated on each update, so an amount that gains digits or is
        // hidden moves the others at once. In landscape the height has to be restored here, since
        // the fitter handles only the width and would leave the strip as tall as two rows.
        if (upright) PlaceInTwoRows();
        else if (RectOf(sceneObject()).SizeDelta().y != rowHeight)  // turned back: one row again
            RectOf(sceneObject()).SetSizeDelta({RectOf(sceneObject()).SizeDelta().x, rowHeight});
        // Runs last so that it reads the height set just above. The sum holds only if strip and
        // panel share a parent and both have their anchors and pivot at its top; the panel's own x
        // is kept.
        if (below) {
            const RectTransform& strip = RectOf(sceneObject());
            below->SetAnchoredPosition(
                {below->AnchoredPosition().x, strip.AnchoredPosition().y - strip.SizeDelta().y - belowGap});
        }
    }

    // The panel under the strip moves down with it when the strip grows.
    void KeepBelow(RectTransform& panel, float gap) {
        // The panel is not owned and must live as long as the strip. Nothing moves until the next
        // Update; while no panel is set, that step is skipped.
        below = &panel;
        belowGap = gap;
    }

private:
    // Places up to four active children by hand, left to right and then down: index 0 and 1 form
    // the upper row, 2 and 3 the lower. With all shown that is dollars and meat over coins and
    // gems. Hidden children are left out first, so the later ones move up into their cells.
    void PlaceInTwoRows() {
        const Padding padding = row.GetPadding();
        const float spacing = row.Spacing();
        std::vector<SceneObject*> children;
        for (Engine::Transform* child : transform().Children())
            if (child->sceneObject().ActiveSelf()) children.push_back(&child->sceneObject());
        // Each column is as wide as its widest amount and each row as high as its highest, which
        // keeps the cells aligned. The limit of four keeps i / 2 within the two entries of rows.
        float columns[2] = {0, 0}, rows[2] = {0, 0};
        for (std::size_t i = 0; i < children.size() && i < 4; ++i) {
            columns[i % 2] = std::max(columns[i % 2], PreferredSize(*children[i], Axis::Horizontal));
            rows[i / 2] = std::max(rows[i / 2], PreferredSize(*children[i], Axis::Vertical));
        }
        // A second pass is needed because a cell's position depends on the final maxima: the
        // fourth amount can still widen the second column, and the right column starts where the
        // left one ends.
        for (std::size_t i = 0; i < children.size() && i < 4; ++i) {
            RectTransform& rt = RectOf(*children[i]);
            const Vector2 childSize{PreferredSize(*children[i], Axis::Horizontal),
                                    PreferredSize(*children[i], Axis::Vertical)};
            // The right column starts after the left one and a full spacing. With a left column of
            // 200 and a spacing of 22 it begins 222 after the padding.
            const float left = padding.left + (i % 2 == 1 ? columns[0] + spacing : 0);
            // The lower row starts after the upper one and half a spacing, and a child lower than
            // its row is centred in it. With a padding of 4, an upper row of 76 and a spacing of
            // 22, the lower row begins at 4 + 76 + 11 = 91.
            const float top = padding.top + (i / 2 == 1 ? rows[0] + spacing * 0.5f : 0) + (rows[i / 2] - childSize.y) / 2;
            // With both anchors at the top left corner the size delta is the child's actual size,
            // and left and top can be used as distances from that corner.
            rt.SetAnchors({0, 1}, {0, 1});
            rt.SetSizeDelta(childSize);
            const Vector2 pivot = rt.Pivot();
            // Turns the left and top edges into the position of the pivot, which is left as it
            // was. A child of 100 by 76 with its pivot in the centre, at left 14 and top 4, goes
            // to (64, -42).
            rt.SetAnchoredPosition({left + childSize.x * pivot.x, -(top + childSize.y * (1 - pivot.y))});
        }
        // Sizes the strip around the grid, as the fitter is off. Two rows of 76 give 4 + 76 + 11 +
        // 76 + 4 = 171 in height. The gaps are counted even when the second column or row is
        // empty.
        RectOf(sceneObject())
            .SetSizeDelta({padding.left + columns[0] + spacing + columns[1] + padding.right,
                           padding.top + rows[0] + spacing * 0.5f + rows[1] + padding.bottom});
    }

    HorizontalLayoutGroup& row;
    ContentSizeFitter& fitter;
    float rowHeight;
    // Null until KeepBelow is called.
    RectTransform* below = nullptr;
    float belowGap = 0;
};

}  // namespace

// The stock strip: dollars, meat, coins and gems, each with a plus button to the shop.
Components::CharacterResourcesView& StockStrip(Engine::Scene& scene, Engine::Transform& parent,
                                               const InterfaceLayout& layout) {
    // Tall enough for the plus buttons' finger-sized squares.
    constexpr float kStripPadding = 4;
    // 76 + 2 * 4 = 84 units. BackpackPanel repeats this height in its own offset, so change both
    // together.
    constexpr float kStripHeight = kHudRoundButtonSize + 2 * kStripPadding;
    // The width of 10 is replaced by the fitter in landscape and by PlaceInTwoRows upright. The y
    // offset is negated because the strip hangs down from the top left corner.
    RectTransform& strip = Corner(Child(scene, "Stock", parent, {10, kStripHeight}), {0, 1},
                                  {kHudStockStripOffset.x, -kHudStockStripOffset.y});
    strip.sceneObject().AddComponent<Image>("panel", kHudPanelColor);
    strip.sceneObject().AddComponent<Components::HudPanel>();
    strip.sceneObject().AddComponent<Components::WorldLabelCover>();
    HorizontalLayoutGroup& row = Row(strip.sceneObject(), 22, {14, 18, kStripPadding, kStripPadding});
    // Only the width follows the contents, so the strip widens as the amounts grow while its
    // height stays at kStripHeight.
    ContentSizeFitter& fitter = strip.sceneObject().AddComponent<ContentSizeFitter>();
    fitter.SetFit(FitMode::PreferredSize, FitMode::Unconstrained);
    strip.sceneObject().AddComponent<StockStripOrientation>(row, fitter, kStripHeight);
    struct Entry {
        const char* name;
        const char* sprite;
    };
    // The order is a contract: units and buttons are filled by the same index and handed on as
    // dollars, meat, coins, gems. BackpackPanel lists its units in the same order.
    const Entry entries[4] = {{"Dollars", "icon_dollar"}, {"Meat", "icon_meat"}, {"Coins", "icon_coin"}, {"Gems", "icon_gem"}};
    Components::ResourceUnitView* units[4];
    std::array<Components::CharacterResourcesView::PurchaseButton, 4> buttons;
    for (int i = 0; i < 4; ++i) {
        units[i] = &Amount(scene, entries[i].name, strip.transform(), entries[i].sprite, 32, layout);
        // The visible plus is small; the area a finger hits is a full-sized square around it.
        RectTransform& plus = Child(scene, "Plus", units[i]->transform(), {kHudRoundButtonSize, kHudRoundButtonSize});
        // An alpha of 0 hides this sprite, yet the image still gives the button a surface to be
        // touched. The plus that is seen is the 40-unit child, which lets touches through to this
        // one.
        plus.sceneObject().AddComponent<Image>("button_plus", Engine::Color{1, 1, 1, 0});
        // Reports the whole square as the preferred size, so the amount's row reserves it, and the
        // two-row arrangement counts it when it measures the amount.
        plus.sceneObject().AddComponent<LayoutElement>().SetPreferredSize(kHudRoundButtonSize, kHudRoundButtonSize);
        Child(scene, "Icon", plus.transform(), {40, 40}).sceneObject().AddComponent<Image>("button_plus").SetRaycastTarget(false);
        buttons[i].button = &plus.sceneObject().AddComponent<Button>();
        // The root is the whole square and not the drawn icon, so switching it off removes the
        // touch area along with the plus.
        buttons[i].iconRoot = &plus.sceneObject();
    }
    return strip.sceneObject().AddComponent<Components::CharacterResourcesView>(*units[0], *units[1], *units[2],
                                                                              *units[3], buttons);
}

// The backpack panel: what the avatar carries and how full the backpack is.
Components::BackpackView& BackpackPanel(Engine::Scene& scene, Engine::Transform& parent,
                                        const InterfaceLayout& layout) {
    // The panel's top lies 96 under the strip's: 76 for the buttons, 8 for the strip's two
    // paddings and a gap of 12. StockStripOrientation computes the same place for a single row, so
    // the panel does not jump on the first update.
    RectTransform& pack = Corner(Child(scene, "Backpack", parent, {340, 104}), {0, 1},
                                 {kHudStockStripOffset.x, -(kHudStockStripOffset.y + kHudRoundButtonSize + 8 + 12)});
    pack.sceneObject().AddComponent<Image>("panel", kHudPanelColor);
    pack.sceneObject().AddComponent<Components::HudPanel>();
    pack.sceneObject().AddComponent<Components::WorldLabelCover>();
    RectTransform& icon = Corner(Child(scene, "Icon", pack.transform(), {64, 64}), {0, 0.5f}, {10, 0});
    icon.sceneObject().AddComponent<Image>("icon_backpack");

    // The icon covers 10 to 74 from the left, so the amounts start 10 units after it. The fitter
    // makes the row grow to the right from there as numbers get longer.
    RectTransform& amounts = Corner(Child(scene, "Amounts", pack.transform(), {10, 40}), {0, 1}, {84, -8});
    HorizontalLayoutGroup& row = Row(amounts.sceneObject(), 14);
    amounts.sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::PreferredSize, FitMode::Unconstrained);
    std::array<Components::ResourceUnitView*, 4> units{
        &Amount(scene, "Dollars", amounts.transform(), "icon_dollar_small", 24, layout),
        &Amount(scene, "Meat", amounts.transform(), "icon_meat_small", 24, layout),
        &Amount(scene, "Coins", amounts.transform(), "icon_coin_small", 24, layout),
        &Amount(scene, "Gems", amounts.transform(), "icon_gem_small", 24, layout)};

    // The bar spans 88 to 324 of the panel's 340 and 12 to 48 from its bottom. The amounts above
    // end 56 from the bottom, which leaves 8 between them.
    RectTransform& bar = Corner(Child(scene, "Bar", pack.transform(), {236, 36}), {0, 0}, {88, 12});
    bar.sceneObject().AddComponent<Image>("pill", kTrack);
    RectTransform& fillRect = Child(scene, "Fill", bar.transform(), {0, 0});
    // The inset of 3 on each side leaves the track visible as a border around a fill of 230 by 30.
    fillRect.Stretch(3, 3, 3, 3);
    Image& fill = fillRect.sceneObject().AddComponent<Image>("pill", kBarFill);
    // A filled image shows a part of itself, so the progress view can change the load without
    // resizing the rect.
    fill.SetType(ImageType::Filled);
    Text& load = Label(scene, "Text", bar.transform(), "0/0", 22, Alignment::MiddleCenter);
    load.Rect().Stretch();
    auto& progress = bar.sceneObject().AddComponent<Components::ProgressBarView>(load, fill, "{0}/{1}");

    // The plate has exactly the bar's place and size and is created after it, so it covers the bar
    // when shown. It starts inactive, and BackpackView receives the object to switch it.
    RectTransform& full = Corner(Child(scene, "Full", pack.transform(), {236, 36}), {0, 0}, {88, 12});
    full.sceneObject().AddComponent<Image>("pill", kNotEnough);
    Label(scene, "Text", full.transform(), "FULL", 24, Alignment::MiddleCenter).Rect().Stretch();
    full.sceneObject().SetActive(false);

    return pack.sceneObject().AddComponent<Components::BackpackView>(units, progress, full.sceneObject(), row);
}

// Builds the HUD root without a parent, since it serves as a template. The pointers to the
// children are collected in parts first and the GameScreen component is added last, when the set
// is complete.
SceneObject& BuildGameScreen(Engine::Scene& scene, const InterfaceLayout& layout) {
    RectTransform& root = CreateUiObject(scene, "GameScreen");
    root.Stretch();
    Screens::GameScreen::Parts parts;
    parts.initializedAfterTutorialStep = layout.initializedAfterTutorialStep;
    parts.delayBeforeInitializedButtons = layout.delayBeforeInitializedButtons;
    parts.resourcesView = &StockStrip(scene, root.transform(), layout);
    parts.backpackView = &BackpackPanel(scene, root.transform(), layout);
    // Both panels must exist by now, and both are direct children of the root, as KeepBelow's
    // arithmetic needs. The gap of 12 is the one already counted in BackpackPanel's offset.
    parts.resourcesView->sceneObject().GetComponent<StockStripOrientation>()->KeepBelow(
        RectOf(parts.backpackView->sceneObject()), 12);

    const float round = kHudRoundButtonSize;
    // This empty root gives the button its corner and its size, and RoundButton stretches to fill
    // it. The screen gets both, so it can switch the root as a whole or address the button alone.
    RectTransform& settings = Corner(Child(scene, "SettingsButtonRoot", root.transform(), {round, round}), {1, 1},
                                     {-layout.margin, -layout.margin * 0.75f});
    parts.settingsButtonRoot = &settings.sceneObject();
    settings.sceneObject().AddComponent<Components::WorldLabelCover>();
    parts.settingsButton = &RoundButton(scene, "SettingsButton", settings.transform(), "icon_settings", round);

    // Stands 16 under the settings button in the same right-hand column. With a margin of 20 the
    // settings button starts 15 from the top and this one at 15 + 76 + 16 = 107.
    RectTransform& shop = Corner(Child(scene, "ShopButtonRoot", root.transform(), {round, round}), {1, 1},
                                 {-layout.margin, -layout.margin * 0.75f - round - 16});
    parts.shopButtonRoot = &shop.sceneObject();
    shop.sceneObject().AddComponent<Components::WorldLabelCover>();
    parts.shopButton = &RoundButton(scene, "ShopButton", shop.transform(), "icon_shop", round);

    // The badge belongs to the shop root, so it disappears with the button. It is made after the
    // button in order to draw over it, and sticks out 6 units to the left and above.
    RectTransform& gift = Corner(Child(scene, "GiftIndicator", shop.transform(), {30, 30}), {0, 1}, {-6, 6});
    gift.sceneObject().AddComponent<Image>("icon_gift");
    parts.dailyGiftIconIndicatorRoot = &gift.sceneObject();

    parts.rewardedAdsView = &RewardedAdsArea(scene, root.transform(), layout);

    root.sceneObject().AddComponent<Screens::GameScreen>(parts);
    return root.sceneObject();
}

// Fills the common frame with one large switch. As in the other framed popups, the popup component
// is added to the frame's root and is then given the frame's closing controls.
SceneObject& BuildSettingsPopup(Engine::Scene& scene, const InterfaceLayout& layout) {
    PopupFrame frame = BuildPopupFrame(scene, "SettingsPopup", layout.settingsTitle, {520, 300}, layout);
    RectTransform& switchRect = Child(scene, "SoundSwitch", frame.panel->transform(), {320, 88});
    switchRect.SetAnchoredPosition({0, -30});
    Image& background = switchRect.sceneObject().AddComponent<Image>("button", kAccept);
    Button& button = switchRect.sceneObject().AddComponent<Button>();
    // The switch is built in its on state, with the on text over the "button" sprite. The popup
    // receives both texts and both sprite names, so it can show the other state without new
    // objects.
    Text& label = Label(scene, "Label", switchRect.transform(), layout.soundsSwitchOnText, 34, Alignment::MiddleCenter);
    label.Rect().Stretch();
    switchRect.sceneObject().AddComponent<Components::Buttons::ButtonClickAnimation>(
        Engine::AnimationCurve::Linear(0, 1, 0.08f, 0.92f), &button);

    Popups::SettingsPopup::Parts parts;
    parts.soundsSwitchButton = &button;
    parts.soundsSwitchText = &label;
    parts.soundsSwitchBackground = &background;
    parts.soundsSwitchOnBackground = "button";
    parts.soundsSwitchOffBackground = "panel_flat";
    parts.soundsSwitchOnText = layout.soundsSwitchOnText;
    parts.soundsSwitchOffText = layout.soundsSwitchOffText;
    auto& popup = frame.root->AddComponent<Popups::SettingsPopup>(parts);
    // There are two ways to close: the cross on the panel and the dimmed area around it. Both are
    // buttons made by BuildPopupFrame.
    popup.SetCloseButton(frame.closeButton->GetComponent<Button>());
    popup.SetCloseAreaButton(frame.closeArea->GetComponent<Button>());
    return *frame.root;
}

// Dollars, meat and coins side by side, each shown only when the price has it.
Components::SimplePriceView& PriceLine(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                       float size, const InterfaceLayout& layout) {
    // Gems have no place in this line. The fitter keeps the row as wide as the amounts shown, and
    // the pivot that callers set through Corner decides where it grows: from the middle both ways,
    // from the right edge to the left.
    RectTransform& row = Child(scene, name, parent, {10, size * 1.3f});
    Row(row.sceneObject(), 12).SetChildAlignment(Alignment::MiddleCenter);
    row.sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::PreferredSize, FitMode::Unconstrained);
    auto& dollars = Amount(scene, "Dollars", row.transform(), "icon_dollar", size, layout);
    auto& meat = Amount(scene, "Meat", row.transform(), "icon_meat", size, layout);
    auto& coins = Amount(scene, "Coins", row.transform(), "icon_coin", size, layout);
    return row.sceneObject().AddComponent<Components::SimplePriceView>(dollars, meat, coins);
}

// A green button with a label and a grey overlay shown while it cannot be pressed.
Components::Buttons::OverlaidButton& ActionButton(Engine::Scene& scene, const std::string& name,
                                                 Engine::Transform& parent, Vector2 size, const std::string& text) {
    // The label's font is 0.42 of the button's height, so a button 56 high gets 23.52 and one 72
    // high gets 30.24.
    RectTransform& rt = Child(scene, name, parent, size);
    rt.sceneObject().AddComponent<Image>("button", kAccept);
    Button& button = rt.sceneObject().AddComponent<Button>();
    Text& label = Label(scene, "Label", rt.transform(), text, size.y * 0.42f, Alignment::MiddleCenter);
    label.Rect().Stretch();
    // Created after the label so that it greys out the text as well as the background. It ignores
    // raycasts and starts hidden, leaving a new button with its normal look.
    RectTransform& overlay = Child(scene, "Overlay", rt.transform(), {0, 0});
    overlay.Stretch();
    overlay.sceneObject().AddComponent<Image>("button", Color{0.35f, 0.36f, 0.40f, 0.75f}).SetRaycastTarget(false);
    overlay.sceneObject().SetActive(false);
    rt.sceneObject().AddComponent<Components::Buttons::ButtonClickAnimation>(
        Engine::AnimationCurve::Linear(0, 1, 0.08f, 0.92f), &button);
    // The wrapper shares its object with the plain Button. Callers rely on that when they take the
    // Button from the returned wrapper with GetComponent.
    return rt.sceneObject().AddComponent<Components::Buttons::OverlaidButton>(button, &label, &overlay.sceneObject());
}

Components::StarsView& Stars(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, float size,
                             int count) {
    // The width counts one gap fewer than there are stars: five stars of 30 need 5 * 30 + 4 * 4 =
    // 166. The 4 must equal the spacing passed to Row, and count should be at least 1.
    RectTransform& row = Child(scene, name, parent, {size * count + 4.0f * (count - 1), size});
    Row(row.sceneObject(), 4);
    std::vector<Common::SpriteSwitcher*> switches;
    for (int i = 0; i < count; ++i) {
        RectTransform& star = Child(scene, "Star" + std::to_string(i), row.transform(), {size, size});
        Image& image = star.sceneObject().AddComponent<Image>("star_empty");
        image.SetRaycastTarget(false);
        // The switcher takes the lit sprite first and the empty one second; each star starts
        // empty. The list runs from left to right, so its first entry is the leftmost star.
        switches.push_back(&star.sceneObject().AddComponent<Common::SpriteSwitcher>(image, "star", "star_empty"));
    }
    return row.sceneObject().AddComponent<Components::StarsView>(switches);
}

// The label stays blank until the wrapper is given a value for its format, so no raw "{0}"
// appears. Callers place the result through the wrapper's Text().
Common::TextFormatWrapper& Formatted(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                     const std::string& format, float size, Alignment alignment) {
    Text& text = Label(scene, name, parent, "", size, alignment);
    return text.sceneObject().AddComponent<Common::TextFormatWrapper>(text, format);
}

constexpr float kSpecRowHeight = 112;

// One row of the building popup's list, built without a parent as a template. The width of 700 is
// a starting value, because the list stretches its rows; the height of 112 is kept.
SceneObject& BuildSpecRow(Engine::Scene& scene, const InterfaceLayout& layout) {
    RectTransform& root = CreateUiObject(scene, "SpecView", nullptr, {700, kSpecRowHeight});
    root.sceneObject().AddComponent<Image>("panel", Color{0.82f, 0.85f, 0.93f, 1});
    Components::SpecView::Parts parts;
    // The icon ends 98 from the left edge, and the title, the description and the level all start
    // at 112.
    RectTransform& icon = Corner(Child(scene, "Icon", root.transform(), {84, 84}), {0, 0.5f}, {14, 0});
    icon.sceneObject().AddComponent<Image>("rounded_square", kHudPanelColor).SetRaycastTarget(false);
    parts.iconRoot = &icon;
    Text& title = Label(scene, "Title", root.transform(), "", 28);
    // Title and description take the row's width up to the price column (which starts 282 from
    // the right edge).
    Corner(title.Rect(), {0, 1}, {112, -8}).SetSizeDelta({310, 34});
    parts.title = &title;
    Text& description = Label(scene, "Description", root.transform(), "", 18);
    Corner(description.Rect(), {0, 1}, {112, -44}).SetSizeDelta({310, 24});
    description.SetBestFit(true, 12);  // the longest descriptions shrink rather than run under the price
    title.SetBestFit(true, 16);
    parts.textDescription = &description;
    parts.specLevelLabel = &Formatted(scene, "Level", root.transform(), "{0}/{1}", 22);
    Corner(parts.specLevelLabel->Text().Rect(), {0, 0}, {112, 10}).SetSizeDelta({90, 28});
    // The old value is right-aligned and the new one left-aligned, so both numbers stay close to
    // the arrow whatever their length: the old one ends at 276, the arrow covers 280 to 310 and
    // the new one starts at 314.
    parts.fromValueLabel = &Formatted(scene, "From", root.transform(), "{0}", 26, Alignment::MiddleRight);
    Corner(parts.fromValueLabel->Text().Rect(), {0, 0}, {196, 10}).SetSizeDelta({80, 30});
    Text& arrow = Label(scene, "Arrow", root.transform(), ">", 26, Alignment::MiddleCenter);
    Corner(arrow.Rect(), {0, 0}, {280, 10}).SetSizeDelta({30, 30});
    arrow.SetColor(kAccept);
    parts.fromToArrowValueLabel = &arrow;
    parts.toValueLabel = &Formatted(scene, "To", root.transform(), "{0}", 26);
    Corner(parts.toValueLabel->Text().Rect(), {0, 0}, {314, 10}).SetSizeDelta({80, 30});

    // The price column is 270 wide and 12 from the right edge. The price takes 28.6 of its 96
    // units from the top and the button 56 from the bottom, so the two do not touch.
    RectTransform& buy = Corner(Child(scene, "Buy", root.transform(), {270, 96}), {1, 0.5f}, {-12, 0});
    parts.price = &PriceLine(scene, "Price", buy.transform(), 22, layout);
    Corner(RectOf(parts.price->sceneObject()), {0.5f, 1}, {0, 0});
    parts.upgradeButton = &ActionButton(scene, "UpgradeButton", buy.transform(), {200, 56}, "Upgrade");
    Corner(parts.upgradeButton->RectTransform(), {0.5f, 0}, {0, 0});

    // The lock has the same place and size as the price column and is made after it, so it covers
    // price and button while shown. It is active as built; SpecView receives the object as
    // purchaseLock.
    RectTransform& lock = Corner(Child(scene, "Lock", root.transform(), {270, 96}), {1, 0.5f}, {-12, 0});
    lock.sceneObject().AddComponent<Image>("panel", Color{0.25f, 0.27f, 0.33f, 0.92f});
    Corner(Child(scene, "Icon", lock.transform(), {40, 40}), {0.5f, 1}, {0, -6})
        .sceneObject()
        .AddComponent<Image>("icon_lock");
    parts.lockStars = &Stars(scene, "Stars", lock.transform(), 30, 5);
    Corner(RectOf(parts.lockStars->sceneObject()), {0.5f, 0}, {0, 10});
    parts.purchaseLock = &lock.sceneObject();
    root.sceneObject().AddComponent<Components::SpecView>(parts);
    return root.sceneObject();
}

// The popup has a fixed upper part and a list of rows below. The title is empty here and the
// frame's label is passed on as nameLabel, so one template serves different buildings.
SceneObject& BuildBuildingPopup(Engine::Scene& scene, const InterfaceLayout& layout) {
    constexpr float kHeader = 250;
    PopupFrame frame = BuildPopupFrame(scene, "BaseBuildingPopup", "", {760, 680}, layout);
    RectTransform& panel = RectOf(*frame.panel);
    BaseBuildingPopup::Parts parts;
    parts.popupPanelTransform = &panel;
    // kHeader counts from the panel's top and includes the title bar of 72, so this block gets the
    // remaining 178 and starts right under the bar.
    RectTransform& header = Corner(Child(scene, "Info", panel.transform(), {740, kHeader - 72}), {0.5f, 1}, {0, -72});
    parts.headerTransform = &header;
    parts.nameLabel = frame.title;
    parts.levelStars = &Stars(scene, "Stars", header.transform(), 40, 5);
    Corner(RectOf(parts.levelStars->sceneObject()), {0, 1}, {20, -8});
    parts.increaseValue = &Formatted(scene, "Goal", header.transform(), "{0}", 22);
    Corner(parts.increaseValue->Text().Rect(), {0, 1}, {20, -56}).SetSizeDelta({420, 28});
    parts.increaseValue->Text().SetBestFit(true, 14);
    parts.increaseValue->Text().SetColor(Color{0.15f, 0.17f, 0.25f, 1});
    // Label outlines its texts for the HUD; this dark text does without, hence the clear outline
    // of width 0.
    parts.increaseValue->Text().SetOutline(Color::Clear(), 0);

    // The bar ends 440 from the left of the 740-unit header and the price block starts at 450.
    // Widening either one needs room from the other.
    RectTransform& bar = Corner(Child(scene, "Progress", header.transform(), {420, 34}), {0, 0}, {20, 30});
    bar.sceneObject().AddComponent<Image>("pill", kTrack);
    RectTransform& fillRect = Child(scene, "Fill", bar.transform(), {0, 0});
    fillRect.Stretch(3, 3, 3, 3);
    Image& fill = fillRect.sceneObject().AddComponent<Image>("pill", kBarFill);
    fill.SetType(ImageType::Filled);
    Text& load = Label(scene, "Text", bar.transform(), "", 20, Alignment::MiddleCenter);
    load.Rect().Stretch();
    parts.specLevelsProgressbar = &bar.sceneObject().AddComponent<Components::ProgressBarView>(load, fill, "{0}/{1}");

    RectTransform& buy = Corner(Child(scene, "Buy", header.transform(), {270, 110}), {1, 0}, {-20, 16});
    parts.priceView = &PriceLine(scene, "Price", buy.transform(), 24, layout);
    // Right-aligned: a price of three large amounts grows into the header's free space on the
    // left instead of past the panel's edge.
    Corner(RectOf(parts.priceView->sceneObject()), {1, 1}, {0, 0});
    parts.upgradeButton = &ActionButton(scene, "UpgradeButton", buy.transform(), {240, 62}, "Upgrade");
    Corner(parts.upgradeButton->RectTransform(), {0.5f, 0}, {0, 0});

    RectTransform& specs = Child(scene, "Specs", panel.transform(), {0, 0});
    // The top inset is kHeader, so the list begins where the info block ends. That leaves 680 -
    // 250 - 16 = 414 units: three rows of 112 with two gaps of 10 take 356, while a fourth would
    // not fit at this panel size.
    specs.Stretch(20, 16, 20, kHeader);
    auto& column = specs.sceneObject().AddComponent<VerticalLayoutGroup>();
    column.SetPadding({0, 0, 8, 0});
    column.SetSpacing(10);
    // Rows are stretched across the list but keep their own height; expanding vertically would
    // pull a short list apart.
    column.SetChildForceExpand(true, false);
    column.SetChildControlSize(true, false);
    parts.contentLayout = &column;
    parts.rootShopSpecViews = &specs;
    // This is a template name and not an object, so BuildSpecRow must be registered under it.
    // RegisterInterfaceTemplates registers it together with this popup.
    parts.prefabSpecView = kSpecViewTemplate;

    auto& popup = frame.root->AddComponent<BaseBuildingPopup>(parts);
    popup.SetCloseButton(frame.closeButton->GetComponent<Button>());
    popup.SetCloseAreaButton(frame.closeArea->GetComponent<Button>());
    return *frame.root;
}

// The purchase dialog of an unbuilt building, with or without the building's icon.
template <class T>
SceneObject& BuildPurchaseDialog(Engine::Scene& scene, const InterfaceLayout& layout, const char* name) {
    // T is one of two popup classes that share the same Parts. From the top come the title bar to
    // 72, the icon from 84 to 204 and the description from 214 to 274; price and button are
    // measured from the bottom, at 108 and 24.
    PopupFrame frame = BuildPopupFrame(scene, name, "", {620, 460}, layout);
    BuildingPurchaseDialogPopup::Parts parts;
    parts.buildingName = frame.title;
    // This rect carries no image. The icon variant receives it below, while in the plain variant
    // it remains an empty space of the same size, so both dialogs keep the same arrangement.
    RectTransform& icon = Corner(Child(scene, "Icon", frame.panel->transform(), {120, 120}), {0.5f, 1}, {0, -84});
    Text& description = Label(scene, "Description", frame.panel->transform(), "", 24, Alignment::MiddleCenter);
    Corner(description.Rect(), {0.5f, 1}, {0, -214}).SetSizeDelta({560, 60});
    description.SetWrap(true);
    description.SetColor(Color{0.15f, 0.17f, 0.25f, 1});
    description.SetOutline(Color::Clear(), 0);
    parts.description = &description;
    parts.price = &PriceLine(scene, "Price", frame.panel->transform(), 30, layout);
    Corner(RectOf(parts.price->sceneObject()), {0.5f, 0}, {0, 108});
    parts.buildOverlaidButton = &ActionButton(scene, "BuildButton", frame.panel->transform(), {260, 72}, "Build");
    Corner(parts.buildOverlaidButton->RectTransform(), {0.5f, 0}, {0, 24});
    Button* ok = parts.buildOverlaidButton->sceneObject().GetComponent<Button>();
    T* popup;
    // The two classes are constructed with different arguments, so the choice is made at compile
    // time and only the matching call is instantiated.
    if constexpr (std::is_same_v<T, BuildingPurchaseIconDialogPopup>) {
        popup = &frame.root->AddComponent<T>(parts, icon);
    } else {
        popup = &frame.root->AddComponent<T>(parts);
    }
    // The build button acts as the dialog's OK button. It is the plain Button of the overlaid one,
    // so the overlay and the click refer to the same object.
    popup->SetOkButton(ok);
    popup->SetCloseButton(frame.closeButton->GetComponent<Button>());
    popup->SetCloseAreaButton(frame.closeArea->GetComponent<Button>());
    return *frame.root;
}

SceneObject& BuildGatesDialog(Engine::Scene& scene, const InterfaceLayout& layout) {
    PopupFrame frame = BuildPopupFrame(scene, "OpenGatesPurchaseDialogPopup", layout.gatesTitle, {560, 380}, layout);
    // A closed lock above the price fills what would otherwise be an empty band under the title.
    Corner(Child(scene, "Icon", frame.panel->transform(), {88, 88}), {0.5f, 1}, {0, -86})
        .sceneObject()
        .AddComponent<Image>("icon_lock")
        .SetRaycastTarget(false);
    // The price occupies 130 to 174.2 from the bottom and the button under it ends at 102, which
    // leaves 28 units between them.
    auto& price = PriceLine(scene, "Price", frame.panel->transform(), 34, layout);
    Corner(RectOf(price.sceneObject()), {0.5f, 0}, {0, 130});
    auto& open = ActionButton(scene, "OpenButton", frame.panel->transform(), {260, 72}, layout.gatesOpenText);
    Corner(open.RectTransform(), {0.5f, 0}, {0, 30});
    // Unlike the building dialogs, this popup takes its button through the constructor, along with
    // the wrapper that greys it out, and needs no SetOkButton call.
    auto& popup =
        frame.root->AddComponent<OpenGatesPurchaseDialogPopup>(price, *open.sceneObject().GetComponent<Button>(), &open);
    popup.SetCloseButton(frame.closeButton->GetComponent<Button>());
    popup.SetCloseAreaButton(frame.closeArea->GetComponent<Button>());
    return *frame.root;
}

// The dialog is built with a gem picture and blank amount and price labels. The popup gets
// pointers to them, so one template can present different offers.
SceneObject& BuildNotEnoughPopup(Engine::Scene& scene, const InterfaceLayout& layout) {
    PopupFrame frame = BuildPopupFrame(scene, "NotEnoughPopup", layout.notEnoughTitle, {520, 420}, layout);
    Engine::Transform& panel = frame.panel->transform();
    NotEnoughPopup::Parts parts;
    RectTransform& picture = Child(scene, "Picture", panel, {120, 120});
    picture.SetAnchoredPosition({0, 70});
    parts.productPicture = &picture.sceneObject().AddComponent<Image>("icon_gem");
    // Keeps the proportions of whatever sprite is put here, since the rect is square and pictures
    // need not be.
    parts.productPicture->SetPreserveAspect(true);
    Text& amount = Label(scene, "GemsAmount", panel, "", 40, Alignment::MiddleCenter);
    amount.Rect().SetAnchoredPosition({0, -20});
    amount.Rect().SetSizeDelta({300, 48});
    parts.gemsAmountLabel = &amount;
    Components::Buttons::OverlaidButton& buy =
        ActionButton(scene, "BuyButton", panel, {260, 80}, layout.notEnoughBuyText);
    buy.RectTransform().SetAnchoredPosition({0, -130});
    // The popup receives only the plain Button, so the wrapper's grey overlay stays as
    // ActionButton left it, hidden, unless someone fetches the wrapper from the object.
    parts.buyButton = buy.sceneObject().GetComponent<Button>();
    RectTransform& priceRoot = Child(scene, "RealPrice", panel, {300, 44});
    priceRoot.SetAnchoredPosition({0, -80});
    parts.realPriceRoot = &priceRoot.sceneObject();
    Text& price = Label(scene, "Label", priceRoot.transform(), "", 32, Alignment::MiddleCenter);
    price.Rect().Stretch();
    parts.realPriceLabel = &price;
    // The loader is centred on the same spot as the price, so one can stand in for the other. It
    // starts hidden, with the price root visible.
    RectTransform& loader = Child(scene, "Loader", panel, {44, 44});
    loader.SetAnchoredPosition({0, -80});
    loader.sceneObject().AddComponent<Image>("circle", kHudPanelColor).SetRaycastTarget(false);
    loader.sceneObject().SetActive(false);
    parts.loader = &loader.sceneObject();
    auto& popup = frame.root->AddComponent<NotEnoughPopup>(parts);
    popup.SetCloseButton(frame.closeButton->GetComponent<Button>());
    popup.SetCloseAreaButton(frame.closeArea->GetComponent<Button>());
    return *frame.root;
}

// Clear, but it takes every touch.
SceneObject& BuildBlockUIPopup(Engine::Scene& scene) {
    // Does not use BuildPopupFrame, so it has no animator, no panel and no closing control; a
    // touch on it cannot dismiss it. The full-screen image is needed because touches are caught by
    // a graphic, even one with an alpha of 0.
    RectTransform& root = CreateUiObject(scene, "BlockUIPopup");
    root.Stretch();
    root.sceneObject().AddComponent<Image>("", Color{0, 0, 0, 0});
    root.sceneObject().AddComponent<BlockUIPopup>();
    return root.sceneObject();
}

// A notice about the save: a HUD panel with one outlined line, which shrinks (and wraps)
// rather than leave its panel on a narrow screen.
SceneObject& NoticePanel(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                         const std::string& text, Color color, Text** labelOut = nullptr) {
    // Each notice is created centred at the very bottom of its parent. The height it should stand
    // at is passed to the view separately, as parts.bottom in BuildSaveNotices.
    RectTransform& rt = Corner(Child(scene, name, parent, {760, 72}), {0.5f, 0}, {0, 0});
    // Neither the panel nor its label takes raycasts, so a notice does not keep touches from what
    // lies under it.
    rt.sceneObject().AddComponent<Image>("panel", color).SetRaycastTarget(false);
    Text& label = Label(scene, "Text", rt.transform(), text, 28, Alignment::MiddleCenter);
    label.Rect().Stretch(18, 4, 18, 4);
    label.SetWrap(true);
    label.SetBestFit(true, 16);
    label.SetRaycastTarget(false);
    // Only callers that change the text later need the label; with the default null it is not
    // reported.
    if (labelOut) *labelOut = &label;
    return rt.sceneObject();
}

// Above the bottom of the screen, clear of the upload banner and the tutorial's buttons there.
Components::SaveNoticesView& BuildSaveNotices(Engine::Scene& scene, Engine::Transform& parent,
                                             const InterfaceLayout& layout) {
    // The banner's height and how far its close button stands out above it.
    constexpr float kBannerHeight = 170, kBannerCloseOverhang = 16;
    RectTransform& root = Child(scene, "Notices", parent, {0, 0});
    root.Stretch();
    Components::SaveNoticesView::Parts parts;
    parts.savingFails = &NoticePanel(scene, "SavingFails", root.transform(), layout.savingFailsText, kNotEnough);
    // The text is empty because it has to be made from one of the two formats below, the second
    // for an unknown total. That is why this notice hands out its label and the other does not.
    parts.saveDamaged = &NoticePanel(scene, "SaveDamaged", root.transform(), "", kHudPanelColor, &parts.saveDamagedText);
    parts.saveDamagedFormat = layout.saveDamagedText;
    parts.saveDamagedUnknownTotalFormat = layout.saveDamagedUnknownTotalText;
    parts.saveDamagedSeconds = layout.saveDamagedSeconds;
    // The margin plus 170 + 16 + 12 = 198 units: banner, overhanging close button and a gap of 12.
    // With a margin of 20 the notices stand 218 above the bottom.
    parts.bottom = layout.margin + kBannerHeight + kBannerCloseOverhang + 12;
    return root.sceneObject().AddComponent<Components::SaveNoticesView>(parts);
}

// Compares against Model::ToString, so the name in the file must match its spelling and case
// exactly. The exception is caught in InterfaceLayout::Load and becomes its error text.
Model::ResourceType ParseResourceType(const std::string& name) {
    for (Model::ResourceType type : {Model::ResourceType::Dollars, Model::ResourceType::Coins, Model::ResourceType::Meat,
                                     Model::ResourceType::Gems})
        if (Model::ToString(type) == name) return type;
    throw std::invalid_argument("\"" + name + "\" is not a resource (Dollars, Coins, Meat or Gems)");
}

// A missing key gives the fallback, but a key with an unsuitable type throws, and so does a null
// where a number or text is wanted. If the document is not an object, find reports every key as
// missing and the fallbacks apply without an error.
template <class T>
T Field(const nlohmann::json& json, const char* name, T fallback) {
    auto it = json.find(name);
    return it == json.end() ? fallback : it->get<T>();
}

}  // namespace Parts

using namespace Parts;

// Builds what the framed popups share: a full-screen root, the dimmed area, a panel with a title
// bar and a cross. The scene owns the objects; the returned struct only points to them. Callers
// add their content to the panel and their popup component to the root.
PopupFrame BuildPopupFrame(Engine::Scene& scene, const std::string& name, const std::string& title,
                           Engine::Vector2 panelSize, const InterfaceLayout& layout) {
    PopupFrame frame;
    RectTransform& root = CreateUiObject(scene, name);
    root.Stretch();
    frame.root = &root.sceneObject();
    frame.root->AddComponent<Engine::Animator>(
        Common::PopupAnimatorController(layout.popupOpenSeconds, layout.popupCloseSeconds));
    // The group sits on the root, so it covers the dimmed area and the panel together. PopupLook
    // gets it along with the panel's transform at the end.
    CanvasGroup& group = frame.root->AddComponent<CanvasGroup>();

    // The area is created before the panel, so the panel lies above it and only touches outside
    // the panel reach it.
    RectTransform& area = Child(scene, "CloseArea", root.transform(), {0, 0});
    area.Stretch();
    area.sceneObject().AddComponent<Image>("", kDim);
    // White in all states keeps the dimming even; otherwise the whole screen would change tint
    // when the area is pressed.
    area.sceneObject().AddComponent<Button>().SetColors(Color::White(), Color::White(), Color::White());
    frame.closeArea = &area.sceneObject();

    RectTransform& panel = Child(scene, "Panel", root.transform(), panelSize);
    panel.sceneObject().AddComponent<Image>("panel", kPopupPanel);
    frame.panel = &panel.sceneObject();
    RectTransform& header = Corner(Child(scene, "Header", panel.transform(), {panelSize.x, 72}), {0.5f, 1}, {0, 0});
    header.sceneObject().AddComponent<Image>("panel", kHudPanelColor);
    // The title may be empty, as for the building popups, which receive this label and name the
    // building themselves.
    frame.title = &Label(scene, "Title", header.transform(), title, 38, Alignment::MiddleCenter);
    frame.title->Rect().Stretch();

    // The cross sticks out 20 units above and to the right of the panel. As a child of the panel
    // it moves with it, and being made after the title bar it draws over the bar's end.
    RectTransform& close = Corner(Child(scene, "Close", panel.transform(), {64, 64}), {1, 1}, {20, 20});
    close.sceneObject().AddComponent<Image>("button_close");
    close.sceneObject().AddComponent<Button>();
    frame.closeButton = &close.sceneObject();

    frame.root->AddComponent<Common::PopupLook>(panel.transform(), group);
    return frame;
}

// Reads the settings over the defaults and always returns a usable layout. On failure it fills
// error and returns what was read so far: if margin held a text, the two values before it would
// come from the file and the rest would be defaults. On success or a missing file error is not
// touched, so the caller should pass it in empty.
InterfaceLayout InterfaceLayout::Load(const std::string& path, std::string& error) {
    InterfaceLayout layout;
    std::ifstream in(path);
    if (!in) return layout;  // no file: the defaults
    try {
        const nlohmann::json json = nlohmann::json::parse(in);
        // Each field is its own fallback, so the defaults live only in InterfaceLayout and a file
        // may list just the values it changes. A new setting needs one more line of this kind.
        layout.initializedAfterTutorialStep = Field(json, "initializedAfterTutorialStep", layout.initializedAfterTutorialStep);
        layout.delayBeforeInitializedButtons = Field(json, "delayBeforeInitializedButtons", layout.delayBeforeInitializedButtons);
        layout.margin = Field(json, "margin", layout.margin);
        layout.popupOpenSeconds = Field(json, "popupOpenSeconds", layout.popupOpenSeconds);
        layout.popupCloseSeconds = Field(json, "popupCloseSeconds", layout.popupCloseSeconds);
        layout.punchScale = Field(json, "punchScale", layout.punchScale);
        layout.punchTime = Field(json, "punchTime", layout.punchTime);
        layout.soundsSwitchOnText = Field(json, "soundsSwitchOnText", layout.soundsSwitchOnText);
        layout.soundsSwitchOffText = Field(json, "soundsSwitchOffText", layout.soundsSwitchOffText);
        layout.settingsTitle = Field(json, "settingsTitle", layout.settingsTitle);
        layout.gatesTitle = Field(json, "gatesTitle", layout.gatesTitle);
        layout.gatesOpenText = Field(json, "gatesOpenText", layout.gatesOpenText);
        layout.notEnoughTitle = Field(json, "notEnoughTitle", layout.notEnoughTitle);
        layout.notEnoughBuyText = Field(json, "notEnoughBuyText", layout.notEnoughBuyText);
        layout.shopTitle = Field(json, "shopTitle", layout.shopTitle);
        layout.shopResourcesHeader = Field(json, "shopResourcesHeader", layout.shopResourcesHeader);
        layout.shopGemsHeader = Field(json, "shopGemsHeader", layout.shopGemsHeader);
        layout.shopPowerUpsHeader = Field(json, "shopPowerUpsHeader", layout.shopPowerUpsHeader);
        layout.giftTitle = Field(json, "giftTitle", layout.giftTitle);
        layout.giftOpenText = Field(json, "giftOpenText", layout.giftOpenText);
        layout.giftNextInText = Field(json, "giftNextInText", layout.giftNextInText);
        layout.giftReadyText = Field(json, "giftReadyText", layout.giftReadyText);
        layout.giftBouncePeriod = Field(json, "giftBouncePeriod", layout.giftBouncePeriod);
        layout.rewardedTitle = Field(json, "rewardedTitle", layout.rewardedTitle);
        layout.rewardedWatchText = Field(json, "rewardedWatchText", layout.rewardedWatchText);
        layout.deathTitle = Field(json, "deathTitle", layout.deathTitle);
        layout.deathWatchText = Field(json, "deathWatchText", layout.deathWatchText);
        layout.deathBaseText = Field(json, "deathBaseText", layout.deathBaseText);
        layout.deathDelayBeforeShowButtonToBase =
            Field(json, "deathDelayBeforeShowButtonToBase", layout.deathDelayBeforeShowButtonToBase);
        layout.deathAnalyticsRewardedName = Field(json, "deathAnalyticsRewardedName", layout.deathAnalyticsRewardedName);
        layout.saveDamagedText = Field(json, "saveDamagedText", layout.saveDamagedText);
        layout.saveDamagedUnknownTotalText = Field(json, "saveDamagedUnknownTotalText", layout.saveDamagedUnknownTotalText);
        layout.saveDamagedSeconds = Field(json, "saveDamagedSeconds", layout.saveDamagedSeconds);
        layout.savingFailsText = Field(json, "savingFailsText", layout.savingFailsText);
        // Read last, so a mistake in this list cannot cost the settings above.
        if (auto days = json.find("giftDayResources"); days != json.end()) {
            // The type is tested as well as the size, because an object with the right number of
            // keys would pass a test of size alone.
            if (!days->is_array() || days->size() != layout.giftDayResources.size())
                throw std::invalid_argument("giftDayResources must list three resources");
            // Entries are replaced one by one, so a wrong second name leaves the first day already
            // changed and the others at their defaults.
            for (std::size_t i = 0; i < layout.giftDayResources.size(); ++i)
                layout.giftDayResources[i] = ParseResourceType((*days)[i].get<std::string>());
        }
    } catch (const nlohmann::json::exception& e) {
        // Covers malformed JSON as well as values of the wrong type. The other handler takes the
        // errors thrown here and in ParseResourceType; both put the path in front.
        error = path + ": " + e.what();
    } catch (const std::invalid_argument& e) {
        error = path + ": " + e.what();
    }
    return layout;
}

// Each function captures its own copy of the layout, since it may run long after the caller's
// object is gone. Changes made to the layout after this call therefore do not reach the templates.
void RegisterInterfaceTemplates(Engine::Scene& scene, const InterfaceLayout& layout) {
    scene.RegisterTemplate(kGameScreenTemplate, [layout](Engine::Scene& s) -> SceneObject& { return BuildGameScreen(s, layout); });
    scene.RegisterTemplate(kSettingsPopupTemplate,
                           [layout](Engine::Scene& s) -> SceneObject& { return BuildSettingsPopup(s, layout); });
    scene.RegisterTemplate(kSpecViewTemplate, [layout](Engine::Scene& s) -> SceneObject& { return BuildSpecRow(s, layout); });
    scene.RegisterTemplate(kBuildingPopupTemplate,
                           [layout](Engine::Scene& s) -> SceneObject& { return BuildBuildingPopup(s, layout); });
    // Both purchase dialogs come from the same function template. The class and the root's name
    // must be changed together, as nothing ties one to the other.
    scene.RegisterTemplate(kBuildingPurchaseDialogTemplate, [layout](Engine::Scene& s) -> SceneObject& {
        return BuildPurchaseDialog<BuildingPurchaseDialogPopup>(s, layout, "BuildingPurchaseDialogPopup");
    });
    scene.RegisterTemplate(kBuildingPurchaseIconDialogTemplate, [layout](Engine::Scene& s) -> SceneObject& {
        return BuildPurchaseDialog<BuildingPurchaseIconDialogPopup>(s, layout, "BuildingPurchaseIconDialogPopup");
    });
    scene.RegisterTemplate(kOpenGatesDialogTemplate,
                           [layout](Engine::Scene& s) -> SceneObject& { return BuildGatesDialog(s, layout); });
    scene.RegisterTemplate(kNotEnoughPopupTemplate,
                           [layout](Engine::Scene& s) -> SceneObject& { return BuildNotEnoughPopup(s, layout); });
    // The only builder here without settings, so it captures nothing.
    scene.RegisterTemplate(kBlockUIPopupTemplate, [](Engine::Scene& s) -> SceneObject& { return BuildBlockUIPopup(s); });
    RegisterShopTemplates(scene, layout);
    RegisterOfferTemplates(scene, layout);
}

// Searches the scene on each call and keeps no pointer, so the result follows the scene passed in.
// BuildInterface creates the component; callers should allow for null before that.
Components::SaveNoticesView* SaveNotices(Engine::Scene& scene) {
    return scene.FindComponent<Components::SaveNoticesView>();
}

// The presenter is created on the first call and lasts until the program ends, so the reference
// may be kept. Every caller shares the same object.
Meta::IBuildingPopups& BuildingPopups() {
    // Stateless: it only routes to the scene's screen controller.
    static Popups::BuildingPopupsPresenter presenter;
    return presenter;
}

// Gives both canvases the same units. A screen of 1920 by 1080 has 1080 / 720 = 1.5 pixels per
// unit, and so has one of 1080 by 2400. On a phone whose shorter side is 360 dp a unit would be
// 0.5 dp; it is raised to 0.6, so that side then holds only 600 units.
void ScaleLikeTheHud(Canvas& canvas) {
    canvas.SetScaleMode(Engine::UI::ScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution(kCanvasReference);
    canvas.SetMatchShorterSide(true);
    canvas.SetMinimumUnitDp(kCanvasMinimumUnitDp);
}

// Sets up the whole interface of a scene and returns the controller that opens its screens and
// popups. Call it once per scene, as it registers the templates and creates both canvases each
// time.
Common::ScreenController& BuildInterface(Engine::Scene& scene, const InterfaceLayout& layout) {
    RegisterInterfaceTemplates(scene, layout);
    // Lives until the function returns, so both canvases and everything under them are put
    // together within this one construction scope.
    Engine::Scene::Construction construction(scene);
    // The save's notices on a canvas of their own, since the tutorial hides the interface's
    // for a while; enabled before that one, so that its popups draw over them.
    SceneObject& noticesRoot = scene.CreateObject("NoticesCanvas");
    ScaleLikeTheHud(noticesRoot.AddComponent<Canvas>());
    BuildSaveNotices(scene, noticesRoot.transform(), layout);
    SceneObject& root = scene.CreateObject("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    ScaleLikeTheHud(canvas);
    RectTransform& rect = RectOf(root);
    // Screens and popups get separate full-size parents. The popups' parent is created second, so
    // a popup draws over any screen, whichever was opened first.
    RectTransform& screens = Child(scene, "Screens", rect.transform(), {0, 0});
    screens.Stretch();
    RectTransform& popups = Child(scene, "Popups", rect.transform(), {0, 0});
    popups.Stretch();
    // The controller sits on the popups' object, which is why only the parent for screens has to
    // be named.
    auto& controller = popups.sceneObject().AddComponent<Common::ScreenController>();
    controller.SetCanvas(&canvas);
    controller.SetScreensParent(&screens.transform());
    // Each type must be the component that the template's builder puts on its root:
    // BuildGameScreen adds GameScreen, for example. A new popup needs both a registered template
    // and a line here.
    controller.AddScreenPrefab<Screens::GameScreen>(kGameScreenTemplate);
    controller.AddPopupPrefab<Popups::SettingsPopup>(kSettingsPopupTemplate);
    controller.AddPopupPrefab<Popups::BaseBuildingPopup>(kBuildingPopupTemplate);
    controller.AddPopupPrefab<Popups::BuildingPurchaseIconDialogPopup>(kBuildingPurchaseIconDialogTemplate);
    controller.AddPopupPrefab<Popups::BuildingPurchaseDialogPopup>(kBuildingPurchaseDialogTemplate);
    controller.AddPopupPrefab<Popups::OpenGatesPurchaseDialogPopup>(kOpenGatesDialogTemplate);
    controller.AddPopupPrefab<Popups::NotEnoughPopup>(kNotEnoughPopupTemplate);
    controller.AddPopupPrefab<Popups::BlockUIPopup>(kBlockUIPopupTemplate);
    controller.AddScreenPrefab<Screens::ShopScreen>(kShopScreenTemplate);
    controller.AddPopupPrefab<Popups::GiftRewardedPopup>(kGiftRewardedPopupTemplate);
    controller.AddPopupPrefab<Popups::RewardedPopup>(kRewardedPopupTemplate);
    controller.AddPopupPrefab<Popups::DeathPopup>(kDeathPopupTemplate);
    return controller;
}

}  // namespace Tessaloom::Gorvex::UI
