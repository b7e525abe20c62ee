#pragma once
// Owns the interface's views: one visible screen at a time, created once and reused, and
// any number of popups above it, created fresh for each showing under the controller's own
// object. Templates are matched by their exact class: asking for a class never finds a
// template of one of its subclasses.
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "meta/purchasing/IPurchasePopups.h"
#include "ui/common/BasePopup.h"
#include "widgets/BaseView.h"
#include "utils/Singleton.h"


namespace Tessaloom::Gorvex::UI::Common {

class ScreenController final : public Utils::Singleton<ScreenController>, public Meta::Purchasing::IPurchasePopups {
public:
    void Awake() override;
    struct Prefab {
        std::type_index type;
        std::string templateName;
    };

    // Content: the template of each screen and popup class, and the canvas of the screens.
    template <class T>
    void AddScreenPrefab(std::string templateName) {
        screenPrefabs.push_back({typeid(T), std::move(templateName)});
    }
    template <class T>
    void AddPopupPrefab(std::string templateName) {
        popupPrefabs.push_back({typeid(T), std::move(templateName)});
    }
    void SetCanvas(Engine::UI::Canvas* value) { canvas = value; }
    Engine::UI::Canvas* Canvas() const { return canvas.Get(); }
    // Where screens are made, when not right under the canvas: a holder placed before the
    // controller's own object keeps every screen below the popups.
    void SetScreensParent(Engine::Transform* value) { screensParent = value ? &value->sceneObject() : nullptr; }

    template <class T>
    T& ShowScreen() {
        HideCurrentScreen();
        BaseScreen& screen = GetScreen(typeid(T));
        currentScreen = &screen;
        ShowScreen(screen);
        isGameScreenActive = IsGameScreen(typeid(T));
        return static_cast<T&>(screen);
    }

    template <class T>
    T& ShowPopup() {
        return static_cast<T&>(InstantiatePopup(typeid(T)));
    }

    // Closes the oldest shown popup of exactly that class; none, nothing happens.
    template <class T>
    void ClosePopup() {
        ClosePopup(typeid(T));
    }

    BaseScreen& GetScreen(const std::type_info& screenType);
    static void ShowScreen(BaseScreen& screen);
    static void HideScreen(BaseScreen& screen);
    void HideCurrentScreen();
    void ShowGameScreenFullView();
    void ShowGameScreenBackpackOnlyUiView();
    // Whether the joystick must wait: any screen but the game screen, or an open popup.
    bool IsUiBlockingGameplay();
    void RemoveClosedPopups();

    // --- the popups of a purchase, for the shop
    void ShowNotEnoughPopup(Meta::Purchasing::IapShopProduct& product) override;
    void ShowPurchaseBlocker() override;
    void ClosePurchaseBlocker() override;

    BaseScreen* CurrentScreen() const { return currentScreen.Get(); }
    const std::vector<Engine::Ref<BasePopup>>& CurrentPopups() const { return currentPopups; }

private:
    static bool IsGameScreen(const std::type_info& type);
    const Prefab& FindPrefab(const std::vector<Prefab>& prefabs, const std::type_info& type, const char* kind) const;
    // The component of exactly that class on the instance's root.
    static Engine::Component* ExactComponent(Engine::SceneObject& object, const std::type_info& type);
    BasePopup& InstantiatePopup(const std::type_info& type);
    void ClosePopup(const std::type_info& type);

    std::vector<Prefab> screenPrefabs;
    std::vector<Prefab> popupPrefabs;
    Engine::Ref<Engine::UI::Canvas> canvas;
    Engine::Ref<Engine::SceneObject> screensParent;
    struct CachedScreen {
        std::type_index type;
        Engine::Ref<BaseScreen> screen;
    };
    std::vector<CachedScreen> cachedScreens;
    Engine::Ref<BaseScreen> currentScreen;
    std::vector<Engine::Ref<BasePopup>> currentPopups;
    bool isGameScreenActive = false;
};

}  // namespace Tessaloom::Gorvex::UI::Common
