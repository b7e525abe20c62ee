#pragma once
// A scene with one canvas on a 1280 x 720 screen (one canvas unit per pixel),
// and builders for the few kinds of widget the UI tests need.
#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"

namespace UiTest {

using namespace Engine::UI;
using Engine::Vector2;

struct UiScene {
    Engine::Scene scene;
    RectTransform* canvas = nullptr;
    UiTestDriver ui{scene};

    explicit UiScene(int width = 1280, int height = 720) {
        scene.GetInput().screenWidth = width;
        scene.GetInput().screenHeight = height;
        canvas = &AddCanvas("Canvas");
    }

    RectTransform& AddCanvas(const std::string& name, int sortingOrder = 0) {
        Engine::SceneObject& root = scene.CreateObject(name);
        root.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
        return RectOf(root);
    }

    // A rectangle at a fixed place: its lower-left corner and size in canvas units.
    RectTransform& Box(const std::string& name, RectTransform& parent, Vector2 lowerLeft, Vector2 size) {
        RectTransform& rt = CreateUiObject(scene, name, &parent.transform(), size);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(lowerLeft);
        return rt;
    }

    Image& Panel(const std::string& name, RectTransform& parent, Vector2 lowerLeft, Vector2 size) {
        return Box(name, parent, lowerLeft, size).sceneObject().AddComponent<Image>("panel");
    }

    // An image, a button counting its clicks, and a label.
    Button& AddButton(const std::string& name, RectTransform& parent, Vector2 lowerLeft, Vector2 size, int& clicks) {
        RectTransform& rt = Box(name, parent, lowerLeft, size);
        rt.sceneObject().AddComponent<Image>("button");
        Button& button = rt.sceneObject().AddComponent<Button>();
        button.OnClick().AddUnowned([&clicks] { ++clicks; });
        RectTransform& label = CreateUiObject(scene, "Label", &rt.transform());
        label.Stretch();
        label.sceneObject().AddComponent<Text>(name, 24);
        return button;
    }
};

}  // namespace UiTest
