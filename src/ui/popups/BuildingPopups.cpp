/*
 * Fills the building and gate popups with model data and turns their button presses into level-ups
 * or callbacks. The presenter has the screen controller show a popup, then calls its Setup, which
 * stores the pointers and callbacks the later handlers use. In the building popup a level-up, of
 * the building or of a single row, goes back through UpdateHeader, so the price and the button
 * follow the new state. The purchase dialogs compare cost with resources once, in Setup, and leave
 * the purchase itself to the caller's callback.
 */
#include "ui/popups/BuildingPopups.h"

#include <cmath>

#include "config/SpecsConfig.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "gameplay/buildings/SpecBuilding.h"
#include "model/Player.h"
#include "ui/common/ScreenController.h"
#include "gameplay/views/ResourceViews.h"
#include "ui/components/SpecView.h"
#include "widgets/Widgets.h"

namespace Tessaloom::Gorvex::UI::Popups {

void BaseBuildingPopup::Awake() {
    BasePopupClosingEvent::Awake();
    if (parts.upgradeButton)
        AddOnEnableSubscription(*parts.upgradeButton, parts.upgradeButton->Clicked(), [this] {
            // A press that comes before Setup finds no building and is ignored.
            if (!building) return;
            building->LevelUp();
            UpdatePopup();
        });
}

// The three pointers must be set before UpdateHeader, which dereferences them without a check, and
// headerHeight must be read before CreateSpecViews, which needs it for the panel height.
void BaseBuildingPopup::Setup(Model::IPlayerResources& resources, std::function<void()> closingCallback,
                              Gameplay::Buildings::SpecBuilding& specBuilding, const Configuration::SpecsConfig& config) {
    playerResources = &resources;
    BasePopupClosingEvent::Setup(std::move(closingCallback));
    building = &specBuilding;
    specsConfig = &config;
    if (parts.nameLabel) parts.nameLabel->SetText(building->BuildingName());
    UpdateHeader();
    headerHeight = parts.headerTransform ? parts.headerTransform->SizeDelta().y : 0;
    CreateSpecViews();
}

// Without an animator the duration is 0, so whoever waits for the closing animation goes on at
// once.
float BaseBuildingPopup::CloseAnimationDuration() const {
    return Animator() ? Animator()->CurrentStateLength() : 0;
}

void BaseBuildingPopup::UpdateHeader() {
    if (parts.levelStars) parts.levelStars->Setup(building->Level());
    if (parts.increaseValue) {
        // Rounds before the cast, because the cast alone cuts the fraction off: a product of
        // 28.999999 has to read 29, not 28.
        const long long percent = static_cast<long long>(std::nearbyint(specsConfig->BuildingLevelUpIncrease() * 100));
        parts.increaseValue->SetText(building->BuildingGoal(), {std::to_string(percent)});
    }
    if (parts.specLevelsProgressbar)
        parts.specLevelsProgressbar->Setup(building->SpecLevelsSum(), building->SpecLevelsMax());
    // At the top level there is no next price to ask for, so an empty Loot stands in for it.
    const Model::Loot price = building->IsMaxLevel() ? Model::Loot() : building->LevelUpPrice();
    if (parts.priceView) parts.priceView->Setup(price, *playerResources);
    if (parts.upgradeButton) {
        // The order of the two conditions matters: LevelUpPrice is asked for here only once
        // CanBeUpgraded has said yes.
        parts.upgradeButton->SetInteractable(building->CanBeUpgraded() &&
                                             playerResources->Resources() >= building->LevelUpPrice());
        parts.upgradeButton->SetText(building->IsMaxLevel() ? specsConfig->ButtonTextMax()
                                                            : specsConfig->ButtonTextUpgrade());
    }
}

// Replaces the children of the row root with one row per spec, then resizes the panel to hold
// them. Without a root nothing happens; without a panel the rows are built and the size is left
// alone.
void BaseBuildingPopup::CreateSpecViews() {
    if (!parts.rootShopSpecViews) return;
    // Every child goes, rows of an earlier Setup and authored ones alike, and specViews is emptied
    // with them so that no pointer to an old row is kept.
    for (Engine::Transform* child : parts.rootShopSpecViews->transform().Children()) scene().Destroy(child->sceneObject());
    specViews.clear();
    float rowHeight = 0;
    for (const auto& [type, spec] : building->Specs()) {
        Engine::SceneObject& row = scene().Instantiate(parts.prefabSpecView, &parts.rootShopSpecViews->transform());
        auto* view = row.GetComponent<Components::SpecView>();
        if (!view) continue;
        // The height of the last row built stands for all of them in the sum below, so the rows
        // are expected to be equally tall.
        rowHeight = Engine::UI::RectOf(row).SizeDelta().y;
        view->Setup(*spec, specsConfig->GetViewInfo(type), *playerResources, *specsConfig);
        // The row passes itself along, which lets the handler tell it from the others.
        view->SpecUpgraded().Add(*this, [this](Components::SpecView& upgraded) { SpecViewOnSpecUpgraded(upgraded); });
        specViews.push_back(view);
    }
    if (!parts.popupPanelTransform) return;
    const float rows = static_cast<float>(specViews.size());
    const float top = parts.contentLayout ? parts.contentLayout->GetPadding().top : 0;
    const float bottom = parts.contentLayout ? parts.contentLayout->GetPadding().bottom : 0;
    const float spacing = parts.contentLayout ? parts.contentLayout->Spacing() : 0;
    // The panel around the rows (its title bar, the header, the margins under the rows) stays
    // as authored; the header's height alone left out the title bar and the bottom margin, and
    // the last row hung below the panel.
    const float around = parts.popupPanelTransform->Size().y - parts.rootShopSpecViews->Size().y;
    // With 100 around the rows, a header of 80, paddings of 10 and 10, and three rows of 50 spaced
    // by 5, this gives 100 + 10 + 10 + 150 + 10 = 280. The inner max keeps the spacing term at
    // zero when there are no rows, instead of subtracting one gap.
    const float needed = std::max(around, headerHeight) + top + bottom + rowHeight * rows + spacing * std::max(rows - 1, 0.0f);
    // Shrinks to fit, and grows too: a building with more rows than the authored panel holds
    // would hang its last row below the panel. The popup scales the panel down to the screen.
    if (parts.popupPanelTransform->SizeDelta().y != needed)
        parts.popupPanelTransform->SetSizeWithCurrentAnchors(Engine::UI::Axis::Vertical, needed);
}

void BaseBuildingPopup::UpdatePopup() {
    UpdateHeader();
    for (Components::SpecView* view : specViews) view->UpdateView();
}

// The row that raised the event is recognised by its address and skipped, so it has to bring its
// own view up to date. The others are refreshed because the upgrade may have changed the resources
// they were drawn with.
void BaseBuildingPopup::SpecViewOnSpecUpgraded(Components::SpecView& specView) {
    UpdateHeader();
    for (Components::SpecView* view : specViews)
        if (view != &specView) view->UpdateView();
}

// The button is enabled when the resources cover the cost, an exact match included. The comparison
// is made once, so a later change of resources needs another Setup.
void BuildingPurchaseDialogPopup::Setup(const std::string& buildingName, const std::string& description,
                                        const Model::Loot& cost, const Model::Loot& characterResource,
                                        std::function<void()> purchase, std::function<void()> cancel) {
    purchaseCallback = std::move(purchase);
    cancelCallback = std::move(cancel);
    if (parts.buildOverlaidButton) parts.buildOverlaidButton->SetInteractable(characterResource >= cost);
    if (parts.price) parts.price->Setup(cost, characterResource);
    if (parts.buildingName) parts.buildingName->SetText(buildingName);
    if (parts.description) parts.description->SetText(description);
}

// Does not call the base class: running the callback is the whole effect here, and an empty
// callback makes it do nothing. The callback is kept, so a second call would run it again.
void BuildingPurchaseDialogPopup::ClosePopupWithConfirmation() {
    if (purchaseCallback) purchaseCallback();
}

void BuildingPurchaseDialogPopup::ClosePopupWithCancellation() {
    if (cancelCallback) cancelCallback();
}

void BuildingPurchaseIconDialogPopup::Setup(const std::string& buildingName, const std::string& description,
                                            const Configuration::TemplateName& prefabTransformIcon,
                                            const Model::Loot& cost, const Model::Loot& characterResource,
                                            std::function<void()> purchase, std::function<void()> cancel) {
    BuildingPurchaseDialogPopup::Setup(buildingName, description, cost, characterResource, std::move(purchase),
                                       std::move(cancel));
    // The base Setup has already run, so a missing icon root or an empty template name costs the
    // dialog only its icon.
    if (!rootIcon || prefabTransformIcon.empty()) return;
    Common::InstantiateIcon(scene(), prefabTransformIcon, rootIcon->transform());
}

void OpenGatesPurchaseDialogPopup::Setup(const Model::Loot& cost, const Model::Loot& playerResources,
                                         std::function<void()> openGatesCallback, std::function<void()> cancelCallback) {
    // When openLook is given, the state is set on it and openButton is not touched directly;
    // otherwise the plain button takes it.
    if (openLook) openLook->SetInteractable(playerResources >= cost);
    else openButton->SetInteractable(playerResources >= cost);
    simplePriceView->Setup(cost, playerResources);
    opened = openButton->OnClick().Subscribe([this] { OnOpenButtonClicked(); });
    onOpenGates = std::move(openGatesCallback);
    BasePopupClosingEvent::Setup(std::move(cancelCallback));
}

// The listeners go first, so a second press while the popup closes cannot open the gates twice.
// Clear empties the button's whole click event, not just this popup's handler. Close comes last,
// so the open callback runs before the closing one.
void OpenGatesPurchaseDialogPopup::OnOpenButtonClicked() {
    openButton->OnClick().Clear();
    if (onOpenGates) onOpenGates();
    Close();
}

namespace {
// May be null; each presenter method then returns without showing a popup or running a callback.
Common::ScreenController* Controller() { return Common::ScreenController::Instance(); }
}  // namespace

// The closing callback is stored in the popup, so it refers back through a Ref rather than a plain
// reference. The animation length is asked for only when the popup closes, and 0 is passed if the
// popup is already gone.
void BuildingPopupsPresenter::ShowBaseBuildingPopup(Model::Player& player, ClosedCallback onClosed,
                                                    Gameplay::Buildings::SpecBuilding& building,
                                                    const Configuration::SpecsConfig& specsConfig) {
    if (!Controller()) return;
    BaseBuildingPopup& popup = Controller()->ShowPopup<BaseBuildingPopup>();
    Engine::Ref<BaseBuildingPopup> self(&popup);
    popup.Setup(
        player,
        [self, onClosed] {
            if (onClosed) onClosed(self ? self->CloseAnimationDuration() : 0);
        },
        building, specsConfig);
}

// The icon variant serves buildings without an icon too: an empty iconPrefab just leaves the icon
// out.
void BuildingPopupsPresenter::ShowBuildingPurchaseDialog(const std::string& buildingName,
                                                         const std::string& buildingDescription,
                                                         const Configuration::TemplateName& iconPrefab,
                                                         const Model::Loot& cost, const Model::Loot& resources,
                                                         std::function<void()> onPurchase,
                                                         std::function<void()> onCancel) {
    if (!Controller()) return;
    Controller()->ShowPopup<BuildingPurchaseIconDialogPopup>().Setup(buildingName, buildingDescription, iconPrefab, cost,
                                                                      resources, std::move(onPurchase),
                                                                      std::move(onCancel));
}

void BuildingPopupsPresenter::ShowOpenGatesPurchaseDialog(const Model::Loot& cost, const Model::Loot& resources,
                                                          std::function<void()> onOpen, std::function<void()> onCancel) {
    if (!Controller()) return;
    Controller()->ShowPopup<OpenGatesPurchaseDialogPopup>().Setup(cost, resources, std::move(onOpen),
                                                                   std::move(onCancel));
}

}  // namespace Tessaloom::Gorvex::UI::Popups
