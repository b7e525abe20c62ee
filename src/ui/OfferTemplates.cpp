// The rewarded offers' templates: the offer area of the game screen (button slots, booster
// icons, the multiply-loot banner), an offer button, the offer popup and the death popup.
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Interface.h"
#include "ui/InterfaceParts.h"
#include "widgets/Widgets.h"
#include "ui/components/ads/IconViews.h"
#include "ui/components/ads/RewardedAdButtons.h"
#include "ui/components/ads/RewardedAdsView.h"
#include "ui/popups/DeathPopup.h"
#include "ui/popups/RewardedPopup.h"

namespace Tessaloom::Gorvex::UI {
namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Vector2;
using namespace Engine::UI;
using namespace Parts;

// The round face is this wide and high. The button's root adds 18 below it for the bar, and the
// placement columns take the same number as their width, so a change here moves all three
// together.
constexpr float kOfferButtonSize = 104;
constexpr Color kOfferButton{1.0f, 0.80f, 0.25f, 1};
constexpr Color kVideoButton{0.25f, 0.55f, 0.95f, 1};

// Builds a pill track with a fill and a text inside it, and puts the view that drives them on the
// track's own object. Callers can therefore place the whole bar through the returned view's scene
// object, as both builders below do with Corner.
Components::ProgressBarView& Bar(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, Vector2 size,
                                 bool withText) {
    RectTransform& bar = Child(scene, name, parent, size);
    bar.sceneObject().AddComponent<Image>("pill", kTrack).SetRaycastTarget(false);
    RectTransform& fillRect = Child(scene, "Fill", bar.transform(), {0, 0});
    // The inset of 2 leaves a rim of track around the fill: in the offer button's bar of 96 by 14
    // the fill area is 92 by 10.
    fillRect.Stretch(2, 2, 2, 2);
    Image& fill = fillRect.sceneObject().AddComponent<Image>("pill", kBarFill);
    // A filled image shows a part of its sprite, so progress can change without resizing the
    // rectangle.
    fill.SetType(ImageType::Filled);
    fill.SetRaycastTarget(false);
    Text& text = Label(scene, "Text", bar.transform(), "", 16, Alignment::MiddleCenter);
    text.Rect().Stretch();
    // The bars count in millionths: their numbers are not for the player.
    return bar.sceneObject().AddComponent<Components::ProgressBarView>(text, fill, withText ? "{0}/{1}" : "");
}

// Builds the template with no parent; whoever instantiates it supplies one. The children are made
// first and collected in parts, and the view component is added last, when the pointers it is
// given are set.
SceneObject& BuildRewardedAdButton(Engine::Scene& scene) {
    RectTransform& root = CreateUiObject(scene, "RewardedAdButtonView", nullptr, {kOfferButtonSize, kOfferButtonSize + 18});
    Components::RewardedAdButtonView::Parts parts;
    // The face hangs from the top of a root 122 high, which leaves 18 at the foot. The bar takes
    // 14 of that, so 4 stay free between them.
    RectTransform& face = Corner(Child(scene, "Button", root.transform(), {kOfferButtonSize, kOfferButtonSize}), {0.5f, 1}, {0, 0});
    face.sceneObject().AddComponent<Image>("circle", kOfferButton);
    parts.rewardedButton = &face.sceneObject().AddComponent<Button>();
    // The icon is about 64 across (104 * 0.62) and raised by 8 to make room for the info text
    // along the face's foot. It ignores touches, so they reach the face, which carries the button.
    RectTransform& icon = Child(scene, "Icon", face.transform(), {kOfferButtonSize * 0.62f, kOfferButtonSize * 0.62f});
    icon.SetAnchoredPosition({0, 8});
    parts.rewardedButtonIcon = &icon.sceneObject().AddComponent<Image>("icon_ad");
    parts.rewardedButtonIcon->SetPreserveAspect(true);
    parts.rewardedButtonIcon->SetRaycastTarget(false);
    Text& info = Label(scene, "Info", face.transform(), "", 26, Alignment::MiddleCenter);
    Corner(info.Rect(), {0.5f, 0}, {0, 4}).SetSizeDelta({kOfferButtonSize, 30});
    parts.rewardedTextInfo = &info;
    // The positive offset pushes the mark 4 past the face's corner both ways, so that it reads as
    // a tag on the button and not as part of the picture.
    RectTransform& adMark = Corner(Child(scene, "AdMark", face.transform(), {34, 34}), {1, 1}, {4, 4});
    adMark.sceneObject().AddComponent<Image>("icon_ad").SetRaycastTarget(false);
    // The bar is a child of the root and not of the face. The face is the one transform listed for
    // bouncing, so its icon, info text and mark move with it while the bar keeps still.
    parts.progressBarRewardedIcon = &Bar(scene, "Bar", root.transform(), {kOfferButtonSize - 8, 14}, false);
    Corner(RectOf(parts.progressBarRewardedIcon->sceneObject()), {0.5f, 0}, {0, 0});
    parts.bouncedTransforms = {&face.transform()};
    parts.bounceScale = 0.12f;
    // The curve goes from 0 to 1 over one unit of time. The size, length and pause of the bounce
    // are given apart from it, so each can be tuned without redrawing the curve.
    parts.bounceCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    parts.bounceTime = 0.6f;
    parts.bouncePause = 2.5f;
    root.sceneObject().AddComponent<Components::RewardedAdButtonView>(parts);
    return root.sceneObject();
}

// Builds a booster icon as two round images, one over the other, with the booster's picture on
// top. The root carries the empty image and a child carries the fill; the view gets both.
Components::BonusIconView& BonusIcon(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                                     const char* sprite) {
    RectTransform& root = Child(scene, name, parent, {72, 72});
    // The icon sits in a layout row, so its size is stated as a preference too and not just as the
    // rectangle's size.
    root.sceneObject().AddComponent<LayoutElement>().SetPreferredSize(72, 72);
    Image& empty = root.sceneObject().AddComponent<Image>("circle", Color{0.2f, 0.2f, 0.25f, 0.8f});
    empty.SetType(ImageType::Filled);
    empty.SetFillMethod(FillMethod::Radial360);
    empty.SetFillOrigin(FillOrigin::Top);
    // Both circles start at the top, but this one is set to run counter-clockwise while the fill
    // keeps the default direction. That lets the two sectors share the circle: a fill of 0.75 and
    // an empty part of 0.25 would meet at one edge.
    empty.SetFillClockwise(false);
    empty.SetRaycastTarget(false);
    RectTransform& fillRect = Child(scene, "Fill", root.transform(), {0, 0});
    fillRect.Stretch();
    Image& fill = fillRect.sceneObject().AddComponent<Image>("circle", kBarFill);
    fill.SetType(ImageType::Filled);
    fill.SetFillMethod(FillMethod::Radial360);
    fill.SetFillOrigin(FillOrigin::Top);
    fill.SetRaycastTarget(false);
    // A picture of 50 in a circle of 72 leaves a ring of 11 around it, where the fill can be seen.
    RectTransform& icon = Child(scene, "Icon", root.transform(), {50, 50});
    icon.sceneObject().AddComponent<Image>(sprite).SetRaycastTarget(false);
    // Both arguments are images, so swapping them would still compile; the order is fill first,
    // then empty.
    auto& view = root.sceneObject().AddComponent<Components::BonusIconView>(fill, empty);
    // The icon starts hidden. The view is returned so that its owner can bring it up.
    root.sceneObject().SetActive(false);
    return view;
}

// Builds the banner at the bottom centre of its parent, the layout's margin above the edge. It is
// returned active; the caller hides it.
Components::RewardedAdBannerView& Banner(Engine::Scene& scene, Engine::Transform& parent, const InterfaceLayout& layout) {
    RectTransform& root = Corner(Child(scene, "MultiplyLootBanner", parent, {600, 170}), {0.5f, 0}, {0, layout.margin});
    root.sceneObject().AddComponent<Image>("panel", kPopupPanel);
    Components::RewardedAdBannerView::Parts parts;
    Text& header = Label(scene, "Header", root.transform(), "", 36, Alignment::MiddleCenter);
    // The header is 480 wide in a panel of 600, so it ends at 540. The close button begins at 562,
    // which keeps a long header clear of it.
    Corner(header.Rect(), {0.5f, 1}, {0, -10}).SetSizeDelta({480, 46});
    header.SetColor(kInk);
    header.SetOutline(Color::Clear(), 0);
    parts.rewardHeader = &header;

    // Heights from the panel's foot: the bar takes 10 to 24, the two buttons 34 to 104, and the
    // header begins at 114. Changing one of them uses up the gap of 10 to the next.
    RectTransform& watch = Corner(Child(scene, "WatchButton", root.transform(), {240, 70}), {0, 0}, {30, 34});
    watch.sceneObject().AddComponent<Image>("button", kVideoButton);
    parts.watchButton = &watch.sceneObject().AddComponent<Button>();
    Corner(Child(scene, "Icon", watch.transform(), {44, 44}), {0, 0.5f}, {16, 0})
        .sceneObject()
        .AddComponent<Image>("icon_ad")
        .SetRaycastTarget(false);
    // The icon covers 16 to 60 of the button, so the label begins at 60 and is centred in what is
    // left.
    Label(scene, "Label", watch.transform(), "Watch", 30, Alignment::MiddleCenter).Rect().Stretch(60, 0, 8, 0);

    // Mirrors the watch button. With 30 at the sides and 240 for each button, 60 stay free between
    // them.
    RectTransform& buy = Corner(Child(scene, "BuyButton", root.transform(), {240, 70}), {1, 0}, {-30, 34});
    buy.sceneObject().AddComponent<Image>("button", kAccept);
    parts.buyButton = &buy.sceneObject().AddComponent<Button>();
    Corner(Child(scene, "Icon", buy.transform(), {44, 44}), {0, 0.5f}, {16, 0})
        .sceneObject()
        .AddComponent<Image>("icon_gem")
        .SetRaycastTarget(false);
    parts.priceGemsText = &Label(scene, "Price", buy.transform(), "", 30, Alignment::MiddleCenter);
    parts.priceGemsText->Rect().Stretch(60, 0, 8, 0);

    // Stands 16 outside the panel's corner on both axes, away from the buy button below it.
    RectTransform& close = Corner(Child(scene, "CloseButton", root.transform(), {54, 54}), {1, 1}, {16, 16});
    close.sceneObject().AddComponent<Image>("button_close");
    parts.closeButton = &close.sceneObject().AddComponent<Button>();

    // At 540 wide the bar lines up with the outer edges of the two buttons (600 less 30 on each
    // side).
    parts.progressBarTimeOut = &Bar(scene, "LifeTime", root.transform(), {540, 14}, false);
    Corner(RectOf(parts.progressBarTimeOut->sceneObject()), {0.5f, 0}, {0, 10});
    return root.sceneObject().AddComponent<Components::RewardedAdBannerView>(parts);
}

// A column of button slots on one side of the screen.
SceneObject& Placement(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, Vector2 anchor,
                       Vector2 offset) {
    // The height of 10 is a starting value; the size fitter below replaces it with the height of
    // the buttons in the column.
    RectTransform& column = Corner(Child(scene, name, parent, {kOfferButtonSize, 10}), anchor, offset);
    auto& layout = column.sceneObject().AddComponent<VerticalLayoutGroup>();
    layout.SetSpacing(12);
    // The buttons keep the size they were built with, 104 by 122. With the spacing of 12, one
    // begins 134 below the one before.
    layout.SetChildControlSize(false, false);
    layout.SetChildForceExpand(false, false);
    // The width is left alone and stays at the button's size; the height follows the content as
    // buttons come and go.
    column.sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::Unconstrained, FitMode::PreferredSize);
    return column.sceneObject();
}

// Fills the common popup frame from the top down: icon, description, then the reward. Measured
// from the panel's top these take 86 to 206, 214 to 278 and 290 to 350. The buttons begin at 390,
// so 40 are free above them.
SceneObject& BuildRewardedPopup(Engine::Scene& scene, const InterfaceLayout& layout) {
    PopupFrame frame = BuildPopupFrame(scene, "RewardedPopup", layout.rewardedTitle, {620, 500}, layout);
    Engine::Transform& panel = frame.panel->transform();
    Popups::RewardedPopup::Parts parts;
    RectTransform& icon = Corner(Child(scene, "Icon", panel, {120, 120}), {0.5f, 1}, {0, -86});
    parts.icon = &icon.sceneObject().AddComponent<Image>("icon_ad");
    parts.icon->SetPreserveAspect(true);
    Text& description = Label(scene, "Description", panel, "", 26, Alignment::MiddleCenter);
    Corner(description.Rect(), {0.5f, 1}, {0, -214}).SetSizeDelta({560, 64});
    // Wrapping lets a long description use the height of 64 instead of running past its width of
    // 560.
    description.SetWrap(true);
    description.SetColor(kInk);
    description.SetOutline(Color::Clear(), 0);
    parts.description = &description;

    // The plain value and the icon with a count stand in the same place, as two ways to show one
    // reward. The popup gets the root of each, so a whole variant can be switched together with
    // its children.
    RectTransform& value = Corner(Child(scene, "Value", panel, {300, 60}), {0.5f, 1}, {0, -290});
    parts.textValueRewarded = &Label(scene, "Text", value.transform(), "", 48, Alignment::MiddleCenter);
    parts.textValueRewarded->Rect().Stretch();
    parts.rootValueRewarded = &value.sceneObject();
    RectTransform& count = Corner(Child(scene, "Count", panel, {300, 60}), {0.5f, 1}, {0, -290});
    RectTransform& countIcon = Corner(Child(scene, "Icon", count.transform(), {56, 56}), {0, 0.5f}, {40, 0});
    parts.iconCountLootRewarded = &countIcon.sceneObject().AddComponent<Image>("icon_dollar");
    parts.iconCountLootRewarded->SetPreserveAspect(true);
    parts.textCountLootRewarded = &Label(scene, "Text", count.transform(), "", 44);
    Corner(parts.textCountLootRewarded->Rect(), {0, 0.5f}, {110, 0}).SetSizeDelta({180, 56});
    parts.rootCountLootRewarded = &count.sceneObject();

    // The buttons are 250 wide with centres at -140 and 140, so they cover -265 to -15 and 15 to
    // 265, with 30 between them.
    parts.adButton = &ActionButton(scene, "AdButton", panel, {250, 80}, layout.rewardedWatchText);
    Corner(parts.adButton->RectTransform(), {0.5f, 0}, {-140, 30});
    // The button's own text is left empty: the gem icon and the separate price label below take
    // its place.
    parts.hardBuyButton = &ActionButton(scene, "HardBuyButton", panel, {250, 80}, "");
    Corner(parts.hardBuyButton->RectTransform(), {0.5f, 0}, {140, 30});
    Engine::Transform& buy = parts.hardBuyButton->transform();
    Corner(Child(scene, "Icon", buy, {44, 44}), {0, 0.5f}, {20, 0}).sceneObject().AddComponent<Image>("icon_gem").SetRaycastTarget(false);
    parts.textGemsPriceRewarded = &Label(scene, "Price", buy, "", 34, Alignment::MiddleCenter);
    parts.textGemsPriceRewarded->Rect().Stretch(64, 0, 10, 0);

    // The component goes on the frame's root, and the frame's two closing controls are then tied
    // to it. Both the cross and the area around the panel close this popup.
    auto& popup = frame.root->AddComponent<Popups::RewardedPopup>(parts);
    popup.SetCloseButton(frame.closeButton->GetComponent<Button>());
    popup.SetCloseAreaButton(frame.closeArea->GetComponent<Button>());
    return *frame.root;
}

SceneObject& BuildDeathPopup(Engine::Scene& scene, const InterfaceLayout& layout) {
    PopupFrame frame = BuildPopupFrame(scene, "DeathPopup", layout.deathTitle, {640, 460}, layout);
    // Only a revival closes it: no close button, and the dimmed area takes touches without closing.
    frame.closeButton->SetActive(false);
    Engine::Transform& panel = frame.panel->transform();
    Popups::DeathPopup::Parts parts;
    // These two come from the layout and travel to the popup with the widget pointers, so they can
    // be changed without touching this builder.
    parts.delayBeforeShowButtonToBase = layout.deathDelayBeforeShowButtonToBase;
    parts.analyticsRewardedName = layout.deathAnalyticsRewardedName;
    Corner(Child(scene, "Icon", panel, {110, 110}), {0.5f, 1}, {0, -86})
        .sceneObject()
        .AddComponent<Image>("icon_heart")
        .SetPreserveAspect(true);

    // The two revival buttons stand side by side at 130 to 210 from the foot, one for a video and
    // one for gems. The return to base sits below them at 30 to 100.
    RectTransform& ad = Corner(Child(scene, "ReviveAdButton", panel, {260, 80}), {0.5f, 0}, {-145, 130});
    ad.sceneObject().AddComponent<Image>("button", kVideoButton);
    parts.reviveAdButton = &ad.sceneObject().AddComponent<Button>();
    Corner(Child(scene, "Icon", ad.transform(), {44, 44}), {0, 0.5f}, {18, 0}).sceneObject().AddComponent<Image>("icon_ad").SetRaycastTarget(false);
    Label(scene, "Label", ad.transform(), layout.deathWatchText, 30, Alignment::MiddleCenter).Rect().Stretch(64, 0, 8, 0);

    RectTransform& hard = Corner(Child(scene, "ReviveHardButton", panel, {260, 80}), {0.5f, 0}, {145, 130});
    hard.sceneObject().AddComponent<Image>("button", kAccept);
    parts.reviveHardButton = &hard.sceneObject().AddComponent<Button>();
    Corner(Child(scene, "Icon", hard.transform(), {44, 44}), {0, 0.5f}, {18, 0}).sceneObject().AddComponent<Image>("icon_gem").SetRaycastTarget(false);
    parts.hardPriceTagText = &Label(scene, "Price", hard.transform(), "", 34, Alignment::MiddleCenter);
    parts.hardPriceTagText->Rect().Stretch(64, 0, 8, 0);

    // The root and the button in it are separate objects. The popup receives the root to show or
    // hide, while the button stays active inside it and fills it by stretching.
    RectTransform& baseRoot = Corner(Child(scene, "ReviveOnBaseRoot", panel, {360, 70}), {0.5f, 0}, {0, 30});
    RectTransform& base = Child(scene, "ReviveOnBaseButton", baseRoot.transform(), {360, 70});
    base.Stretch();
    base.sceneObject().AddComponent<Image>("button", Color{0.55f, 0.58f, 0.66f, 1});
    parts.reviveOnBaseButton = &base.sceneObject().AddComponent<Button>();
    Label(scene, "Label", base.transform(), layout.deathBaseText, 28, Alignment::MiddleCenter).Rect().Stretch();
    parts.reviveOnBaseButtonRoot = &baseRoot.sceneObject();
    // Starts hidden, because the popup is given a delay before this choice is to appear. Left
    // active, it would be offered at once beside the paid revivals.
    baseRoot.sceneObject().SetActive(false);

    // Unlike the rewarded popup, this one gets no SetCloseButton or SetCloseAreaButton call.
    // Adding either would give the player a way out without reviving.
    frame.root->AddComponent<Popups::DeathPopup>(parts);
    return *frame.root;
}

}  // namespace

namespace Parts {

// Builds the offer area over the whole of its parent and returns its view. It instantiates the
// offer button's template, so RegisterOfferTemplates must have run on this scene before.
Components::RewardedAdsView& RewardedAdsArea(Engine::Scene& scene, Engine::Transform& parent,
                                             const InterfaceLayout& layout) {
    RectTransform& root = Child(scene, "RewardedAds", parent, {0, 0});
    root.Stretch();
    Components::RewardedAdsView::Parts parts;
    parts.rewardedAdButtonTemplate = kRewardedAdButtonTemplate;
    // Near the stock, below the backpack panel; and near the buildings' statistics, on the right.
    SceneObject& resources = Placement(scene, "ResourcesPoint", root.transform(), {0, 1}, {layout.margin, -214});
    // The right column mirrors the left one: its anchor is the other top corner and the margin is
    // negated to point inwards.
    SceneObject& specs = Placement(scene, "SpecsPoint", root.transform(), {1, 1}, {-layout.margin, -200});
    parts.rewardedResourcesButtonRoot = &resources;
    parts.rewardedSpecsButtonRoot = &specs;
    // One button is made at once in the resources column. The view gets both this button and the
    // template's name, with which more can be made.
    SceneObject& first = scene.Instantiate(kRewardedAdButtonTemplate, &resources.transform());
    // The lookup works because BuildRewardedAdButton puts the view on the template's root object;
    // moving it to a child would break this.
    parts.rewardedAdButtonView = first.GetComponent<Components::RewardedAdButtonView>();

    // Two icons of 72 with 12 between them need 156, which fits the width of 160. The centred row
    // keeps a single visible icon in the middle.
    RectTransform& boosters = Corner(Child(scene, "Boosters", root.transform(), {160, 72}), {0.5f, 1}, {0, -20});
    Row(boosters.sceneObject(), 12).SetChildAlignment(Alignment::MiddleCenter);
    parts.speedBonusIcon = &BonusIcon(scene, "SpeedBonus", boosters.transform(), "icon_boost_speed");
    parts.damageBonusIcon = &BonusIcon(scene, "DamageBonus", boosters.transform(), "icon_boost_damage");

    // The banner's root is the banner's own object: showing the root shows the banner again.
    Components::RewardedAdBannerView& banner = Banner(scene, root.transform(), layout);
    parts.multiplyLootBanner = &banner;
    parts.multiplyLootBannerRoot = &banner.sceneObject();
    // Hidden after it is built and stored, so the pointers in parts stay usable while nothing
    // shows on the game screen.
    banner.sceneObject().SetActive(false);
    return root.sceneObject().AddComponent<Components::RewardedAdsView>(parts);
}

}  // namespace Parts

// Registers the builders by template name; the objects are built later, on request. The popups'
// lambdas hold their own copy of the layout, so they do not depend on the caller's object living
// on, and later changes to that object do not reach them.
void RegisterOfferTemplates(Engine::Scene& scene, const InterfaceLayout& layout) {
    scene.RegisterTemplate(kRewardedAdButtonTemplate, [](Engine::Scene& s) -> SceneObject& { return BuildRewardedAdButton(s); });
    scene.RegisterTemplate(kRewardedPopupTemplate,
                           [layout](Engine::Scene& s) -> SceneObject& { return BuildRewardedPopup(s, layout); });
    scene.RegisterTemplate(kDeathPopupTemplate, [layout](Engine::Scene& s) -> SceneObject& { return BuildDeathPopup(s, layout); });
}

}  // namespace Tessaloom::Gorvex::UI
