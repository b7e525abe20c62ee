/*
 * Builds icons by content name and writes formatted strings into a text component. The formatting
 * itself is left to FormatText, whose exceptions pass through to the caller before the text is
 * changed.
 */
#include "widgets/FormatViews.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "widgets/TextFormat.h"

namespace Tessaloom::Gorvex::UI::Common {

Engine::SceneObject& InstantiateIcon(Engine::Scene& scene, const std::string& name, Engine::Transform& parent) {
    Engine::SceneObject* icon = nullptr;
    if (scene.HasTemplate(name)) {
        icon = &scene.Instantiate(name, &parent);
    } else {
        icon = &Engine::UI::CreateUiObject(scene, name, &parent).sceneObject();
        auto& image = icon->AddComponent<Engine::UI::Image>(name);
        image.SetPreserveAspect(true);
        image.SetRaycastTarget(false);
    }
    Engine::UI::RectTransform& rt = Engine::UI::RectOf(*icon);
    // Anchors on the parent's opposite corners with zero offsets give the icon the parent's own
    // rect, 200 by 100 in a parent of that size. This also overrides whatever anchors, pivot and
    // offsets a template brought along.
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetOffsetMin({0, 0});
    rt.SetOffsetMax({0, 0});
    return *icon;
}

void TextFormatWrapper::SetValues(const std::vector<std::string>& args) { text->SetText(FormatText(stringFormat, args)); }

void TextFormatWrapper::SetText(const std::string& format, const std::vector<std::string>& args) {
    text->SetText(FormatText(format, args));
}

void TextFormatWrapper::SetValueWithoutFormat(std::string value) { text->SetText(std::move(value)); }

}  // namespace Tessaloom::Gorvex::UI::Common
