/*
 * Shows screens and popups by class, making them from registered templates. A screen is looked up
 * in a cache before one is instantiated, and hiding it only deactivates its object; a popup is
 * instantiated for each showing and listed in currentPopups. Popups can close without telling the
 * controller, so that list may hold closed or destroyed ones until RemoveClosedPopups runs. The
 * shop reaches its popups here through IPurchasePopups.
 */
#include "ui/common/ScreenController.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "ui/popups/BlockUIPopup.h"
#include "ui/popups/NotEnoughPopup.h"
#include "ui/screens/GameScreen.h"
#include "utils/TypeName.h"

namespace Tessaloom::Gorvex::UI::Common {

void ScreenController::Awake() {
    // The shop finds the live controller's popups through its own interface, exactly when
    // Instance() would find the controller.
    Meta::Purchasing::IPurchasePopups::SetSource(
        []() -> Meta::Purchasing::IPurchasePopups* { return Singleton::Instance(); });
    Singleton::Awake();
}

void ScreenController::ShowNotEnoughPopup(Meta::Purchasing::IapShopProduct& product) {
    ShowPopup<Popups::NotEnoughPopup>().Setup(product);
}

void ScreenController::ShowPurchaseBlocker() { ShowPopup<Popups::BlockUIPopup>(); }

// Does nothing when no blocker is shown.
void ScreenController::ClosePurchaseBlocker() { ClosePopup<Popups::BlockUIPopup>(); }

bool ScreenController::IsGameScreen(const std::type_info& type) { return type == typeid(Screens::GameScreen); }

const ScreenController::Prefab& ScreenController::FindPrefab(const std::vector<Prefab>& prefabs,
                                                             const std::type_info& type, const char* kind) const {
    // The first match wins, so a second template added for the same class is never used.
    for (const Prefab& prefab : prefabs)
        if (prefab.type == type) return prefab;
    throw Engine::KeyNotFoundException(std::string("No ") + kind + " template of class " +
                                       Utils::ShortTypeName(type) + "; add one to the screen controller.");
}

// Callers static_cast the result to the class they asked for, which holds because the match is on
// the exact dynamic type. The throw means the template was registered under a class that its root
// object does not carry.
Engine::Component* ScreenController::ExactComponent(Engine::SceneObject& object, const std::type_info& type) {
    for (const auto& component : object.Components())
        if (const Engine::Component& c = *component; typeid(c) == type) return component.get();
    throw Engine::KeyNotFoundException("The template " + object.Name() + " has no " + Utils::ShortTypeName(type) +
                                       " on its root object.");
}

BaseScreen& ScreenController::GetScreen(const std::type_info& screenType) {
    for (const CachedScreen& cached : cachedScreens)
        if (cached.type == screenType) {
            if (cached.screen) return *cached.screen;
            break;  // the first of the class is gone: make a new one
        }
    const Prefab& prefab = FindPrefab(screenPrefabs, screenType, "screen");
    // The holder comes first, then the canvas, and the controller's own object is the last resort.
    Engine::Transform* parent = screensParent ? &screensParent->transform()
                                : canvas         ? &canvas->transform()
                                                 : &transform();
    Engine::SceneObject& object = scene().Instantiate(prefab.templateName, parent);
    auto* screen = static_cast<BaseScreen*>(ExactComponent(object, screenType));
    cachedScreens.push_back({screenType, Engine::Ref<BaseScreen>(screen)});
    return *screen;
}

void ScreenController::ShowScreen(BaseScreen& screen) { screen.sceneObject().SetActive(true); }
void ScreenController::HideScreen(BaseScreen& screen) { screen.sceneObject().SetActive(false); }

void ScreenController::HideCurrentScreen() {
    if (!currentScreen) return;
    HideScreen(*currentScreen);
    // Only the reference is dropped; the inactive object stays in the cache for a later GetScreen.
    currentScreen.Reset();
}

BasePopup& ScreenController::InstantiatePopup(const std::type_info& type) {
    // Pruned on each new showing too, so dead references don't pile up when nobody asks
    // IsUiBlockingGameplay.
    RemoveClosedPopups();
    const Prefab& prefab = FindPrefab(popupPrefabs, type, "popup");
    // The newest is the last child, drawn above the older ones.
    Engine::SceneObject& object = scene().Instantiate(prefab.templateName, &transform());
    auto* popup = static_cast<BasePopup*>(ExactComponent(object, type));
    currentPopups.emplace_back(popup);
    return *popup;
}

// The list is in order of creation, so the oldest match goes first: with shown popups of the class
// at positions 1 and 3, this closes 1 and leaves 3.
void ScreenController::ClosePopup(const std::type_info& type) {
    for (auto it = currentPopups.begin(); it != currentPopups.end(); ++it) {
        BasePopup* popup = it->Get();
        if (!popup || !popup->IsShowed() || typeid(*popup) != type) continue;
        // Erased before Close(), which can run a popup's own callback; if that callback shows or
        // closes another popup, the list changes and the iterator would no longer be valid.
        currentPopups.erase(it);
        popup->Close();
        return;
    }
}

// A popup still playing its closing animation already has IsShowed() false, so it is dropped here
// too and stops blocking gameplay as soon as it starts to close.
void ScreenController::RemoveClosedPopups() {
    std::vector<Engine::Ref<BasePopup>> open;
    for (const Engine::Ref<BasePopup>& popup : currentPopups)
        if (popup && popup->IsShowed()) open.push_back(popup);
    currentPopups = std::move(open);
}

bool ScreenController::IsUiBlockingGameplay() {
    RemoveClosedPopups();
    // False until ShowScreen<T>() has shown the game screen, so gameplay is blocked before any
    // screen is up.
    if (!isGameScreenActive) return true;
    return !currentPopups.empty();
}

void ScreenController::ShowGameScreenFullView() {
    if (!currentScreen) return;
    // Tested before GetScreen, which could otherwise instantiate a game screen while another
    // screen is showing.
    if (const BaseScreen& screen = *currentScreen.Get(); !IsGameScreen(typeid(screen))) return;
    static_cast<Screens::GameScreen&>(GetScreen(typeid(Screens::GameScreen))).SetupFullUiView();
}

void ScreenController::ShowGameScreenBackpackOnlyUiView() {
    if (!currentScreen) return;
    if (const BaseScreen& screen = *currentScreen.Get(); !IsGameScreen(typeid(screen))) return;
    static_cast<Screens::GameScreen&>(GetScreen(typeid(Screens::GameScreen))).SetupBackpackOnlyUiView();
}

}  // namespace Tessaloom::Gorvex::UI::Common
