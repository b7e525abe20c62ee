// The shop screen's templates: the screen with its scrolling column of three groups, the
// three kinds of product card and the daily gift popup.
#include "engine/animation/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/Interface.h"
#include "ui/InterfaceParts.h"
#include "gameplay/views/ResourceViews.h"
#include "widgets/Widgets.h"
#include "ui/components/ads/IconViews.h"
#include "ui/components/shop/ShopProductViews.h"
#include "ui/popups/GiftRewardedPopup.h"
#include "ui/screens/ShopScreen.h"

namespace Tessaloom::Gorvex::UI {
namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Vector2;
using namespace Engine::UI;
using namespace Parts;

// The height of a wide card. It sets the built size and the preferred height, and NarrowCardFit
// goes back to it when a card becomes wide again.
constexpr float kCardHeight = 100;
constexpr float kHeaderHeight = 52;
constexpr Color kCardPanel{0.82f, 0.85f, 0.93f, 1};
constexpr Color kBadge{0.95f, 0.55f, 0.15f, 1};
// Slightly see-through, so a trace of what lies behind the shop remains visible.
constexpr Color kShopBackground{0.10f, 0.08f, 0.20f, 0.96f};

// A list row of the given height: layout groups take it at that height.
RectTransform& Card(Engine::Scene& scene, const std::string& name) {
    // The width of 1100 is a starting value; in the shop the group's layout sets the width of its
    // cards.
    RectTransform& root = CreateUiObject(scene, name, nullptr, {1100, kCardHeight});
    root.sceneObject().AddComponent<Image>("panel", kCardPanel);
    // A width of -1 states no preference and leaves it to the group. NarrowCardFit looks this
    // element up to change the height, so a card without it would keep its old height when its
    // parts are stacked.
    root.sceneObject().AddComponent<LayoutElement>().SetPreferredSize(-1, kCardHeight);
    return root;
}

// A label in the dark ink colour with its outline removed, for text on the light card and popup
// panels.
Text& InkLabel(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, const std::string& text,
               float size, Alignment alignment = Alignment::MiddleLeft) {
    Text& label = Label(scene, name, parent, text, size, alignment);
    label.SetColor(kInk);
    label.SetOutline(Color::Clear(), 0);
    return label;
}

// A tag on a card's corner over its picture, clear of the amount and of the buy button
// whatever the card's width.
SceneObject& Badge(Engine::Scene& scene, const std::string& name, Engine::Transform& parent, const std::string& text,
                   Vector2 anchor, Vector2 offset) {
    RectTransform& badge = Corner(Child(scene, name, parent, {132, 28}), anchor, offset);
    badge.sceneObject().AddComponent<Image>("pill", kBadge).SetRaycastTarget(false);
    Label(scene, "Label", badge.transform(), text, 17, Alignment::MiddleCenter).Rect().Stretch();
    // Badges start hidden. The object itself is returned so that the product's view can switch the
    // pill and its text as one.
    badge.sceneObject().SetActive(false);
    return badge.sceneObject();
}

// The buy button of a card: a price with the icon of what it is paid in.
struct BuyButtonParts {
    // Plain pointers to widgets in the card, which this struct does not own. BuyButton sets all
    // four before it returns; the null defaults are just the state before that.
    Button* button = nullptr;
    Text* price = nullptr;
    Image* icon = nullptr;
    RectTransform* rect = nullptr;
};
// Builds the button at the card's right edge, centred in height. It takes up 246 from that edge,
// 16 of gap and 230 of button, and the other parts of a card are placed by that number.
BuyButtonParts BuyButton(Engine::Scene& scene, Engine::Transform& parent, const char* icon) {
    BuyButtonParts parts;
    RectTransform& rt = Corner(Child(scene, "BuyButton", parent, {230, 70}), {1, 0.5f}, {-16, 0});
    rt.sceneObject().AddComponent<Image>("button", kAccept);
    parts.button = &rt.sceneObject().AddComponent<Button>();
    parts.rect = &rt;
    RectTransform& iconRect = Corner(Child(scene, "Icon", rt.transform(), {44, 44}), {0, 0.5f}, {18, 0});
    parts.icon = &iconRect.sceneObject().AddComponent<Image>(icon);
    parts.icon->SetPreserveAspect(true);
    parts.icon->SetRaycastTarget(false);
    parts.price = &Label(scene, "Price", rt.transform(), "", 30, Alignment::MiddleCenter);
    // The label begins at 62, where the icon ends (18 + 44), so a price shrinks before it can run
    // over the icon.
    parts.price->Rect().Stretch(62, 0, 8, 0);
    parts.price->SetBestFit(true, 16);  // "19.99 USD" in a narrow card's button
    // While pressed, the button shrinks along this curve from full size to 0.92 in 0.08. The
    // component needs the button pointer, so it is added after the button.
    rt.sceneObject().AddComponent<Components::Buttons::ButtonClickAnimation>(
        Engine::AnimationCurve::Linear(0, 1, 0.08f, 0.92f), parts.button);
    return parts;
}

// A card too narrow for its one line (a 320-point phone held upright) stacks its parts in a
// taller card instead; each part's narrow place is given, its wide place is where it was built.
// Checked each frame the card is shown, so that turning the phone switches it.
class NarrowCardFit final : public Engine::Component {
public:
    // Compared with the card's own width and not the screen's. At 600 a pack card's amount has
    // just 46 left (600 - 120 - 434), so there is little point in keeping one line below that.
    static constexpr float kNarrowest = 600;  // card width, canvas units
    // Everything that fixes a rectangle within its parent. All five values are stored, since a
    // stacked place may differ from the wide one in its anchors and pivot as well as in its
    // numbers.
    struct Place {
        RectTransform* rect;
        Vector2 anchorMin, anchorMax, pivot, position, size;
    };

    // Create this after all the listed parts have their wide places: the constructor reads those
    // places from the rectangles as they stand and saves them for the way back.
    NarrowCardFit(float narrowHeight, std::vector<Place> narrow) : narrowHeight(narrowHeight), narrow(std::move(narrow)) {
        // The member is named through this because the parameter of the same name has just been
        // moved from; looping over the parameter would find nothing to rely on.
        for (const Place& p : this->narrow)
            wide.push_back({p.rect, p.rect->AnchorMin(), p.rect->AnchorMax(), p.rect->Pivot(), p.rect->AnchoredPosition(),
                            p.rect->SizeDelta()});
    }

    void LateUpdate() override {
        // A width of exactly 600 still counts as wide. Only the width is tested, and this
        // component changes only the card's height, so a switch does not set off the opposite one
        // in the next frame.
        const bool isNarrow = RectOf(sceneObject()).Size().x < kNarrowest;
        // Parts are rewritten only when the state changes. The flag starts as false, which matches
        // the card as built, so a wide card is left untouched.
        if (isNarrow == narrowShown) return;
        narrowShown = isNarrow;
        for (const Place& p : isNarrow ? narrow : wide) {
            // The anchors and the pivot go first, because the position and the size have meaning
            // only in relation to them.
            p.rect->SetAnchors(p.anchorMin, p.anchorMax);
            p.rect->SetPivot(p.pivot);
            p.rect->SetAnchoredPosition(p.position);
            p.rect->SetSizeDelta(p.size);
        }
        // The new height goes through the layout element, so the group moves the cards below to
        // suit. Setting the rectangle directly would be undone by the layout.
        if (auto* element = sceneObject().GetComponent<LayoutElement>())
            element->SetPreferredSize(-1, isNarrow ? narrowHeight : kCardHeight);
    }

private:
    float narrowHeight;
    // The two lists name the same rectangles in the same order, so each part moved for the narrow
    // card has a saved place to return to.
    std::vector<Place> narrow, wide;
    bool narrowShown = false;
};

// Points in a parent's rectangle, from 0 to 1, with y counted upwards. The narrow places use them
// for anchors and pivots alike.
constexpr Vector2 kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0}, kBottomRight{1, 0}, kRightMiddle{1, 0.5f};

// A resource pack or a gem pack: the picture, the amount, the free part and the badges.
Components::Shop::HardPriceProductView::Parts PackCard(Engine::Scene& scene, RectTransform& root, const char* priceIcon) {
    // Builds the inside of a card and returns the pointers, but adds no product view: the two
    // callers finish the parts in their own way and add different views.
    Components::Shop::HardPriceProductView::Parts parts;
    // The picture covers 16 to 100 from the left edge, so the amount, which begins at 120, stays
    // 20 clear of it.
    RectTransform& picture = Corner(Child(scene, "Picture", root.transform(), {84, 84}), {0, 0.5f}, {16, 0});
    parts.productPicture = &picture.sceneObject().AddComponent<Image>("icon_gem_big");
    parts.productPicture->SetPreserveAspect(true);
    parts.productPicture->SetRaycastTarget(false);
    // Right of the amount, just before the buy button (which stands 16 from the card's right
    // edge, 230 wide), so that a narrow card (an upright screen) does not hide it under the button.
    constexpr float kFreeRight = 258, kFreeWidth = 170;
    Text& amount = Label(scene, "Amount", root.transform(), "", 40);
    // The amount ends where the free part begins and shrinks to fit there: on an upright
    // screen "1.2K" at full size would run under the free part.
    amount.Rect().SetAnchors({0, 0.5f}, {1, 0.5f});
    // The anchors span the card's width, so these offsets are distances from its edges. The amount
    // runs from 120 on the left to 434 (258 + 170 + 6) before the right edge: 546 wide in a card
    // of 1100, and less as the card narrows.
    amount.Rect().SetOffsetMin({120, -25});
    amount.Rect().SetOffsetMax({-(kFreeRight + kFreeWidth + 6), 25});
    amount.SetBestFit(true, 24);
    parts.productAmountLabel = &amount;

    // The pill covers 258 to 428 from the right edge. The buy button ends at 246, so 12 remain
    // between them.
    RectTransform& free = Corner(Child(scene, "Free", root.transform(), {kFreeWidth, 44}), {1, 0.5f}, {-kFreeRight, 0});
    free.sceneObject().AddComponent<Image>("pill", kAccept).SetRaycastTarget(false);
    // Inside the pill of 170, the plus takes 10 to 34 and the value 38 to 108. The caption is
    // right-aligned and stops 12 before the end.
    Text& plus = Label(scene, "Plus", free.transform(), "+", 26, Alignment::MiddleRight);
    Corner(plus.Rect(), {0, 0.5f}, {10, 0}).SetSizeDelta({24, 40});
    Text& freeValue = Label(scene, "Value", free.transform(), "", 26);
    Corner(freeValue.Rect(), {0, 0.5f}, {38, 0}).SetSizeDelta({70, 40});
    InkLabel(scene, "Caption", free.transform(), "FREE", 20, Alignment::MiddleRight).Rect().Stretch(0, 0, 12, 0);
    // The number and the whole pill are passed separately, so a product with no free part can lose
    // the plus and the caption along with the value.
    parts.productFreeAmountLabel = &freeValue;
    parts.productFreeAmountRoot = &free.sceneObject();

    // On a wide card the badges take the upper and the lower left corner, so each can appear
    // without covering the other.
    parts.bestValueIcon = &Badge(scene, "BestValue", root.transform(), "BEST VALUE", {0, 1}, {6, -2});
    parts.mostPopularIcon = &Badge(scene, "MostPopular", root.transform(), "POPULAR", {0, 0}, {6, 2});

    BuyButtonParts buy = BuyButton(scene, root.transform(), priceIcon);
    parts.buyButton = buy.button;
    parts.buyPriceLabel = buy.price;
    parts.productIcon = buy.icon;

    // Stacked: the amount over the free part right of a smaller picture, the badges along the
    // card's foot, the button 180 wide.
    RectTransform& best = RectOf(*parts.bestValueIcon);
    RectTransform& popular = RectOf(*parts.mostPopularIcon);
    // Added last, since it saves the places made above. From the top, the amount takes 8 to 54 and
    // the free part 56 to 96; the card of 130 then has 34 left for a badge of 28. The amount's
    // width is relative to the card: at 500 it is 500 - 286 = 214, running from 82 to 296, and the
    // button begins at 304.
    root.sceneObject().AddComponent<NarrowCardFit>(
        130.0f, std::vector<NarrowCardFit::Place>{
                    {&picture, kTopLeft, kTopLeft, kTopLeft, {12, -16}, {60, 60}},
                    {&amount.Rect(), kTopLeft, kTopRight, {0, 1}, {82, -8}, {-(82 + 16 + 180 + 8), 46}},
                    {&free, kTopLeft, kTopLeft, kTopLeft, {82, -56}, {kFreeWidth, 40}},
                    {&best, kBottomLeft, kBottomLeft, kBottomLeft, {6, 2}, best.SizeDelta()},
                    {&popular, kBottomLeft, kBottomLeft, kBottomLeft, {6, 2}, popular.SizeDelta()},
                    {buy.rect, kRightMiddle, kRightMiddle, kRightMiddle, {-16, 0}, {180, 64}},
                });
    return parts;
}

SceneObject& BuildResourcesProductView(Engine::Scene& scene) {
    RectTransform& root = Card(scene, "ResourcesProductView");
    // The parts go straight to the view. The price is shown beside a gem icon, so PackCard's
    // layout needs no change here.
    root.sceneObject().AddComponent<Components::Shop::ResourcesProductView>(PackCard(scene, root, "icon_gem"));
    return root.sceneObject();
}

// Builds on the same pack card, then adapts its buy button for a price in money and adds a sign
// for waiting.
SceneObject& BuildGemsProductView(Engine::Scene& scene) {
    RectTransform& root = Card(scene, "GemsProductView");
    Components::Shop::HardPriceProductView::Parts parts = PackCard(scene, root, "icon_gem");
    // A money price carries no icon: the label takes the whole button.
    parts.productIcon->sceneObject().SetActive(false);
    // Replaces the left inset of 62 that BuyButton kept for the icon. The icon is switched off and
    // not removed, so its pointer in parts still leads to an object. The label is stretched, so it
    // also follows the button when a narrow card makes it smaller.
    parts.buyPriceLabel->Rect().Stretch(8, 0, 8, 0);
    Engine::Transform& button = parts.buyButton->transform();
    // A ring inside the button, hidden at first. It is handed to the view next to the common
    // parts, because those have no field for it.
    RectTransform& loader = Child(scene, "Loader", button, {44, 44});
    loader.sceneObject().AddComponent<Image>("ring", Color::White()).SetRaycastTarget(false);
    loader.sceneObject().SetActive(false);
    root.sceneObject().AddComponent<Components::Shop::GemsProductView>(parts, loader.sceneObject());
    return root.sceneObject();
}

// This card shows a level and two bonuses instead of an amount, so it is laid out on its own and
// shares just the card, the buy button and the narrow fitting with the packs.
SceneObject& BuildPowerUpProductView(Engine::Scene& scene) {
    RectTransform& root = Card(scene, "PowerUpProductView");
    Components::Shop::PowerUpProductView::Parts parts;
    RectTransform& icon = Corner(Child(scene, "Icon", root.transform(), {80, 80}), {0, 0.5f}, {16, 0});
    parts.powerUpIcon = &icon.sceneObject().AddComponent<Image>("icon_powerup_dollars");
    parts.powerUpIcon->SetPreserveAspect(true);
    parts.powerUpIcon->SetRaycastTarget(false);
    parts.headerLabel = &InkLabel(scene, "Header", root.transform(), "", 30);
    // The header begins 20 right of the icon (16 + 80 + 20) and shrinks down to 18 to fit its
    // width of 330.
    Corner(parts.headerLabel->Rect(), {0, 1}, {116, -10}).SetSizeDelta({330, 40});
    parts.headerLabel->SetBestFit(true, 18);
    // The level sits on a dark pill over the icon's foot: on a narrow (upright) card the lower
    // line has room for the bonus now and next only.
    RectTransform& badge = Corner(Child(scene, "LevelBadge", root.transform(), {72, 28}), {0, 0}, {20, 6});
    badge.sceneObject().AddComponent<Image>("pill", kTrack).SetRaycastTarget(false);
    // The label is a child of the card and not of the pill behind it. The two must be moved
    // together, which is why each has its own entry in the narrow places; the label is 2 narrower
    // on each side.
    parts.levelValueLabel = &Label(scene, "Level", root.transform(), "", 22, Alignment::MiddleCenter);
    Corner(parts.levelValueLabel->Rect(), {0, 0}, {22, 6}).SetSizeDelta({68, 28});
    parts.levelValueLabel->SetBestFit(true, 14);
    // The bonus now and next on the card's lower line, right-aligned before the buy button, so
    // that they keep clear of it on a narrow card.
    parts.currentBonusLabel = &Label(scene, "Bonus", root.transform(), "", 26, Alignment::MiddleRight);
    // Counted from the right edge, the lower line is: next bonus 258 to 348, arrow 352 to 380,
    // current bonus 384 to 454. The buy button ends at 246, so moving one of them means moving
    // those to its left.
    Corner(parts.currentBonusLabel->Rect(), {1, 0}, {-384, 12}).SetSizeDelta({70, 32});
    parts.currentBonusLabel->SetBestFit(true, 14);
    Text& arrow = Label(scene, "Arrow", root.transform(), ">", 26, Alignment::MiddleCenter);
    Corner(arrow.Rect(), {1, 0}, {-352, 12}).SetSizeDelta({28, 32});
    arrow.SetColor(kAccept);
    // The next bonus has a root of its own around the label, so that it can be hidden without
    // touching the current one.
    RectTransform& next = Corner(Child(scene, "Next", root.transform(), {90, 32}), {1, 0}, {-258, 12});
    parts.nextBonusLabel = &Label(scene, "Value", next.transform(), "", 26, Alignment::MiddleLeft);
    parts.nextBonusLabel->SetBestFit(true, 14);
    parts.nextBonusLabel->Rect().Stretch();
    parts.nextBonusLabel->SetColor(kAccept);
    parts.nextBonusRoot = &next.sceneObject();

    BuyButtonParts buy = BuyButton(scene, root.transform(), "icon_gem");
    parts.buyButton = buy.button;
    parts.buyPriceLabel = buy.price;
    // The view takes the icon's object here and not its image, so that the icon can be switched on
    // and off.
    parts.costIconObject = &buy.icon->sceneObject();
    // Two colours for the view to choose from; the label itself is built without either being
    // applied here.
    parts.enabledTextColor = Color::White();
    parts.disabledTextColor = Color{0.75f, 0.76f, 0.80f, 1};
    root.sceneObject().AddComponent<Components::Shop::PowerUpProductView>(parts);

    // Stacked: the header from 88 to the right edge; the bonus line from 88; the button 150 wide.
    const Vector2 topLeft = kTopLeft, bottomLeft = kBottomLeft, bottomRight = kBottomRight;
    // The header is anchored to both sides: an offset of 36 and a size of -104 put its left edge
    // at 88 and its right edge 16 before the card's. It may pass above the button because its foot
    // is 70 from the card's bottom and the button's top is 66. The bonus line ends at 270; in a
    // card 500 wide the button begins at 334.
    root.sceneObject().AddComponent<NarrowCardFit>(120.0f, std::vector<NarrowCardFit::Place>{
        {&icon, topLeft, topLeft, topLeft, {18, -10}, {56, 56}},
        {&badge, bottomLeft, bottomLeft, bottomLeft, {10, 10}, {72, 28}},
        {&parts.levelValueLabel->Rect(), bottomLeft, bottomLeft, bottomLeft, {12, 10}, {68, 28}},
        {&parts.headerLabel->Rect(), topLeft, {1, 1}, {0.5f, 1}, {36, -10}, {-104, 40}},
        {&parts.currentBonusLabel->Rect(), bottomLeft, bottomLeft, bottomLeft, {88, 16}, {70, 32}},
        {&arrow.Rect(), bottomLeft, bottomLeft, bottomLeft, {160, 16}, {28, 32}},
        {&next, bottomLeft, bottomLeft, bottomLeft, {190, 16}, {80, 32}},
        {buy.rect, bottomRight, bottomRight, bottomRight, {-16, 10}, {150, 56}},
    });
    return root.sceneObject();
}

// A group's title; scrolling to it brings its top to the top of the list.
RectTransform& GroupHeader(Engine::Scene& scene, const std::string& name, Engine::Transform& parent,
                           const std::string& text) {
    Text& label = Label(scene, name, parent, text, 36);
    RectTransform& rt = label.Rect();
    rt.SetPivot({0.5f, 0});
    // The title has a fixed height and takes its width from the column.
    rt.sceneObject().AddComponent<LayoutElement>().SetPreferredSize(-1, kHeaderHeight);
    return rt;
}

// An empty column for the cards of one kind. Its root is handed to the shop screen, and the column
// sizes whatever is placed in it.
RectTransform& Group(Engine::Scene& scene, const std::string& name, Engine::Transform& parent) {
    RectTransform& group = Child(scene, name, parent, {0, 0});
    auto& column = group.sceneObject().AddComponent<VerticalLayoutGroup>();
    column.SetSpacing(10);
    // The cards get the group's width and their own preferred height, so a card that turns narrow
    // and asks for 120 or 130 is given it. Only the width is stretched to fill.
    column.SetChildControlSize(true, true);
    column.SetChildForceExpand(true, false);
    return group;
}

// The shop's title sits in the span between the stock strip and the gift button, shrinking to
// fit it; where even the smallest size does not fit (a narrow phone upright), it is left out:
// the cards say what the screen is.
class TitleBetween final : public Engine::Component {
public:
    static constexpr float kGap = 12;
    TitleBetween(RectTransform& left, RectTransform& right, Text& title) : left(&left), right(&right), title(&title) {}

    // Measured each frame, because the stock strip and the screen can both change their width
    // while the shop is open. The component sits on the screen's root and not on the title, so it
    // goes on running while the title is hidden and can bring it back.
    void LateUpdate() override {
        if (!left || !right || !title) return;
        // Canvas rectangles put objects with different parents into one coordinate space, so their
        // edges can be compared.
        const Rect l = left->CanvasRect(), r = right->CanvasRect();
        const Rect area = RectOf(sceneObject()).CanvasRect();
        const float x0 = l.XMax() + kGap, x1 = r.XMin() - kGap;
        // Scales the title's width to the smallest font size. A title 330 wide at size 44 needs
        // 330 * 28 / 44 = 210, so a span of 210 or more shows it. The first test rejects a span
        // that is empty or reversed.
        const bool fits = x1 > x0 && title->PreferredWidth() * kSmallest / title->FontSize() <= x1 - x0;
        Engine::SceneObject& label = title->sceneObject();
        if (label.ActiveSelf() != fits) label.SetActive(fits);
        if (!fits) return;
        RectTransform& rt = title->Rect();
        // The title is anchored to the screen's centre, so its place is measured from there. A
        // span from 500 to 900 on a screen 1600 wide starting at 0 gives a width of 400 and a
        // middle of 700 - 800 = -100.
        const float width = x1 - x0, middle = (x0 + x1) / 2 - (area.x + area.width / 2);
        // Written only when different, so a screen at rest does not disturb the layout. Comparing
        // exactly is enough: unchanged inputs give the same number again.
        if (rt.SizeDelta().x != width) rt.SetSizeDelta({width, rt.SizeDelta().y});
        if (rt.AnchoredPosition().x != middle) rt.SetAnchoredPosition({middle, rt.AnchoredPosition().y});
    }

    // Also passed to the title's best fit in BuildShopScreen. The two must agree, or the title
    // would be shown where it cannot shrink enough, or hidden where it could.
    static constexpr float kSmallest = 28;

private:
    Engine::Ref<RectTransform> left, right;
    Engine::Ref<Text> title;
};

// Builds the fixed parts of the shop: the stock strip, title and buttons at the top, and below
// them a scrolling column. The product groups are left empty; the screen gets their roots and the
// names of the card templates.
SceneObject& BuildShopScreen(Engine::Scene& scene, const InterfaceLayout& layout) {
    RectTransform& root = CreateUiObject(scene, "ShopScreen");
    root.Stretch();
    root.sceneObject().AddComponent<Image>("", kShopBackground);
    Screens::ShopScreen::Parts parts;

    Components::CharacterResourcesView& stock = StockStrip(scene, root.transform(), layout);
    stock.DisplayButtons(false);  // the shop is already open
    parts.characterResourcesView = &stock;
    Text& title = Label(scene, "Title", root.transform(), layout.shopTitle, 44, Alignment::MiddleCenter);
    // The horizontal place and the width hold only until TitleBetween first fits the title; the
    // offset from the top and the height of 56 stay.
    Corner(title.Rect(), {0.5f, 1}, {120, -22}).SetSizeDelta({300, 56});
    title.SetBestFit(true, TitleBetween::kSmallest);

    RectTransform& close = Corner(Child(scene, "CloseButtonRoot", root.transform(), {72, 72}), {1, 1},
                                  {-layout.margin, -layout.margin * 0.75f});
    parts.closeButton = &RoundButton(scene, "CloseButton", close.transform(), "icon_close", 72);

    // The extra 88 is the close button's 72 and a gap of 16, which puts the gift button just left
    // of it.
    RectTransform& gift = Corner(Child(scene, "GiftButtonRoot", root.transform(), {72, 72}), {1, 1},
                                 {-layout.margin - 88, -layout.margin * 0.75f});
    Button& giftButton = RoundButton(scene, "GiftButton", gift.transform(), "icon_gift", 72);
    // The gift button is the right limit, being the one nearer to the title; the stock strip is
    // the left. If another button is added to the left of the gift, it should be passed here
    // instead.
    root.sceneObject().AddComponent<TitleBetween>(RectOf(stock.sceneObject()), gift, title);
    parts.giftButton = &giftButton;
    RectTransform& marker = Corner(Child(scene, "Marker", gift.transform(), {28, 28}), {1, 1}, {4, 4});
    marker.sceneObject().AddComponent<Image>("circle", kNotEnough).SetRaycastTarget(false);
    Label(scene, "Label", marker.transform(), "!", 22, Alignment::MiddleCenter).Rect().Stretch();
    // The marker starts hidden and is passed to the gift icon's view, which shares the object with
    // the button's root.
    marker.sceneObject().SetActive(false);
    // Relies on the round button's picture being its first child. Moving that child lets the
    // picture swell while the button's touch area keeps its size.
    Engine::Transform& giftIcon = *giftButton.transform().GetChild(0);
    // A quick swell and settle.
    const Engine::AnimationCurve bounce{{0, 1}, {0.15f, 1.25f}, {0.4f, 1}};
    // The curve rises from 1 to 1.25 at 0.15 and is back at 1 by 0.4, so the icon ends each bounce
    // at its own size. The period between bounces comes from the layout.
    parts.dailyGiftRewardedIconView = &gift.sceneObject().AddComponent<Components::DailyGiftRewardedIconView>(
        marker.sceneObject(), giftIcon, bounce, layout.giftBouncePeriod);

    RectTransform& list = Child(scene, "Products", root.transform(), {0, 0});
    // The larger inset of 112 keeps the list below the row with the title and the buttons.
    list.Stretch(layout.margin, layout.margin, layout.margin, 112);
    list.sceneObject().AddComponent<Image>("panel", Color{1, 1, 1, 0.12f});
    // Clips the cards at the list's edge; without it they would scroll over the title row.
    list.sceneObject().AddComponent<RectMask>();
    ScrollRect& scroll = list.sceneObject().AddComponent<ScrollRect>();
    RectTransform& content = CreateUiObject(scene, "Content", &list.transform(), {0, 0});
    // The content is tied to the list's top edge across its full width, with the pivot at the top,
    // so it grows downwards as cards are added. A size of zero here means exactly the list's
    // width; the fitter sets the height.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    auto& column = content.sceneObject().AddComponent<VerticalLayoutGroup>();
    column.SetPadding({16, 16, 8, 16});
    column.SetSpacing(10);
    column.SetChildControlSize(true, true);
    column.SetChildForceExpand(true, false);
    // The scroll range depends on this: the content's height follows the headers and groups, and
    // so takes in cards that are added or change height later.
    content.sceneObject().AddComponent<ContentSizeFitter>().SetFit(FitMode::Unconstrained, FitMode::PreferredSize);
    scroll.SetContent(&content);
    parts.productsScrollRect = &scroll;
    parts.productsContentRectTransform = &content;

    // The column shows its children in the order they are made, so each header must be built just
    // before its group. The first two headers are also kept in parts as places to scroll to.
    parts.rootFirstProducts = &GroupHeader(scene, "ResourcesHeader", content.transform(), layout.shopResourcesHeader);
    parts.softProductsRoot = &Group(scene, "ResourcesProducts", content.transform());
    parts.rootGemsProducts = &GroupHeader(scene, "GemsHeader", content.transform(), layout.shopGemsHeader);
    parts.hardProductsRoot = &Group(scene, "GemsProducts", content.transform());
    GroupHeader(scene, "PowerUpsHeader", content.transform(), layout.shopPowerUpsHeader);
    parts.powerUpProductsRoot = &Group(scene, "PowerUpProducts", content.transform());
    // These are template names and not built cards, so the card templates must be registered on
    // the scene by the time the screen makes its products.
    parts.resourcesProductView = kResourcesProductViewTemplate;
    parts.gemsProductView = kGemsProductViewTemplate;
    parts.powerUpProductView = kPowerUpProductViewTemplate;

    root.sceneObject().AddComponent<Screens::ShopScreen>(parts);
    return root.sceneObject();
}

// Builds the popup in the common frame: a row of days at the top, the reward under it, then a
// status line and the open button.
SceneObject& BuildGiftRewardedPopup(Engine::Scene& scene, const InterfaceLayout& layout) {
    PopupFrame frame = BuildPopupFrame(scene, "GiftRewardedPopup", layout.giftTitle, {720, 560}, layout);
    Engine::Transform& panel = frame.panel->transform();
    Popups::GiftRewardedPopup::Parts parts;
    parts.configRewardsTypes = layout.giftDayResources;

    // Three days of 160 with gaps of 30 need 540, which fits the width of 560. A longer cycle
    // would need a wider row or smaller days.
    RectTransform& days = Corner(Child(scene, "Days", panel, {560, 170}), {0.5f, 1}, {0, -90});
    Row(days.sceneObject(), 30).SetChildAlignment(Alignment::MiddleCenter);
    for (int i = 0; i < Popups::GiftRewardedPopup::kDaysInCycle; ++i) {
        RectTransform& day = Child(scene, "Day" + std::to_string(i + 1), days.transform(), {160, 170});
        day.sceneObject().AddComponent<Image>("panel", kCardPanel);
        RectTransform& icon = Corner(Child(scene, "Icon", day.transform(), {100, 100}), {0.5f, 1}, {0, -12});
        Image& image = icon.sceneObject().AddComponent<Image>("icon_gift");
        image.SetPreserveAspect(true);
        image.SetRaycastTarget(false);
        // The icons are stored from index 0 while the names and labels count from 1: index 0
        // belongs to "Day 1".
        parts.daysIcons[static_cast<std::size_t>(i)] = &image;
        Text& label = InkLabel(scene, "Label", day.transform(), "Day " + std::to_string(i + 1), 26, Alignment::MiddleCenter);
        Corner(label.Rect(), {0.5f, 0}, {0, 8}).SetSizeDelta({150, 36});
    }

    // The days end 260 below the panel's top and the reward takes 276 to 346. In a panel of 560
    // that leaves it above the status line, which reaches 180 from the foot.
    RectTransform& reward = Corner(Child(scene, "Reward", panel, {300, 70}), {0.5f, 1}, {0, -276});
    RectTransform& big = Corner(Child(scene, "Icon", reward.transform(), {64, 64}), {0, 0.5f}, {40, 0});
    parts.giftBigIcon = &big.sceneObject().AddComponent<Image>("icon_gift");
    parts.giftBigIcon->SetPreserveAspect(true);
    parts.rewardedCount = &InkLabel(scene, "Count", reward.transform(), "", 36);
    Corner(parts.rewardedCount->Rect(), {0, 0.5f}, {120, 0}).SetSizeDelta({170, 50});

    // This panel and the next one take the same place and are meant to replace each other. Go by
    // their content and not by their names: openGiftPanel holds the caption with the time left,
    // and waitOpenGiftPanel holds the text saying the gift is ready.
    RectTransform& waiting = Corner(Child(scene, "OpenGiftPanel", panel, {500, 60}), {0.5f, 0}, {0, 120});
    Text& caption = InkLabel(scene, "Caption", waiting.transform(), layout.giftNextInText, 28, Alignment::MiddleRight);
    Corner(caption.Rect(), {0, 0.5f}, {0, 0}).SetSizeDelta({280, 50});
    parts.textTime = &InkLabel(scene, "Time", waiting.transform(), "", 32);
    Corner(parts.textTime->Rect(), {1, 0.5f}, {0, 0}).SetSizeDelta({200, 50});
    parts.openGiftPanel = &waiting.sceneObject();

    RectTransform& ready = Corner(Child(scene, "WaitOpenGiftPanel", panel, {500, 60}), {0.5f, 0}, {0, 120});
    InkLabel(scene, "Caption", ready.transform(), layout.giftReadyText, 30, Alignment::MiddleCenter).Rect().Stretch();
    // The popup starts with the time showing. With both panels active the two texts would lie over
    // each other.
    ready.sceneObject().SetActive(false);
    parts.waitOpenGiftPanel = &ready.sceneObject();

    // The button reaches from 28 to 104 above the foot, which leaves 16 to the status line at 120.
    parts.openButton = &ActionButton(scene, "OpenButton", panel, {260, 76}, layout.giftOpenText);
    Corner(parts.openButton->RectTransform(), {0.5f, 0}, {0, 28});

    // As with the rewarded popup, the component is added to the frame's root first, and then both
    // the cross and the area around the panel are set to close it.
    auto& popup = frame.root->AddComponent<Popups::GiftRewardedPopup>(parts);
    popup.SetCloseButton(frame.closeButton->GetComponent<Button>());
    popup.SetCloseAreaButton(frame.closeArea->GetComponent<Button>());
    return *frame.root;
}

}  // namespace

// Registers the screen, its cards and the gift popup together, so the template names the shop
// screen holds can be resolved. The two builders that need the layout keep a copy of it; the card
// builders use constants alone and capture nothing.
void RegisterShopTemplates(Engine::Scene& scene, const InterfaceLayout& layout) {
    scene.RegisterTemplate(kShopScreenTemplate, [layout](Engine::Scene& s) -> SceneObject& { return BuildShopScreen(s, layout); });
    scene.RegisterTemplate(kResourcesProductViewTemplate, [](Engine::Scene& s) -> SceneObject& { return BuildResourcesProductView(s); });
    scene.RegisterTemplate(kGemsProductViewTemplate, [](Engine::Scene& s) -> SceneObject& { return BuildGemsProductView(s); });
    scene.RegisterTemplate(kPowerUpProductViewTemplate, [](Engine::Scene& s) -> SceneObject& { return BuildPowerUpProductView(s); });
    scene.RegisterTemplate(kGiftRewardedPopupTemplate,
                           [layout](Engine::Scene& s) -> SceneObject& { return BuildGiftRewardedPopup(s, layout); });
}

}  // namespace Tessaloom::Gorvex::UI
