/*
 * Plays scripted touches through the scene, one full frame for each step, and reads back what the
 * UI shows. The gestures are built from Press, MoveTo and Release, which all go through Frame, and
 * the last position is remembered between them.
 */
#include "engine/ui/UiTestDriver.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace Engine::UI {

SceneObject& UiTestDriver::Find(std::string_view path) const {
    // Without a slash the whole path is taken as the root object's name.
    const std::size_t slash = path.find('/');
    SceneObject* root = scene.Find(path.substr(0, slash));
    Transform* found = root ? &root->transform() : nullptr;
    if (found && slash != std::string_view::npos) found = found->Find(path.substr(slash + 1));
    if (!found) throw ArgumentException("No UI object at \"" + std::string(path) + "\"");
    if (!found->sceneObject().ActiveInHierarchy())
        throw ArgumentException("The UI object at \"" + std::string(path) + "\" is inactive");
    return found->sceneObject();
}

Vector2 UiTestDriver::CenterOf(std::string_view path) const {
    SceneObject& object = Find(path);
    // Layout has to be current before the rectangle is read, or the point could miss the object.
    Canvas::ForceUpdateCanvases(scene);
    return RectOf(object).ScreenRect().Center();
}

// A negative phase means a frame without touches. The list is cleared again afterwards so the
// touch does not leak into a frame run by someone else.
void UiTestDriver::Frame(int phase, Vector2 position) {
    Input& input = scene.GetInput();
    input.touches.clear();
    if (phase >= 0) input.touches.push_back({0, static_cast<TouchPhase>(phase), position});
    scene.Frame(step);
    input.touches.clear();
    last = position;
}

void UiTestDriver::Press(Vector2 p) { Frame(static_cast<int>(TouchPhase::Began), p); }
void UiTestDriver::MoveTo(Vector2 p) {
    Frame(static_cast<int>(p == last ? TouchPhase::Stationary : TouchPhase::Moved), p);
}
void UiTestDriver::Release() { Frame(static_cast<int>(TouchPhase::Ended), last); }

void UiTestDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) Frame(-1, last);
}

void UiTestDriver::Tap(Vector2 p) {
    Press(p);
    Release();
}

void UiTestDriver::Click(std::string_view path) { Tap(CenterOf(path)); }

void UiTestDriver::Drag(Vector2 from, Vector2 to, int steps) {
    Press(from);
    // From 0 to 80 in 8 steps moves 10 a frame and ends exactly on the target; with 0 steps the
    // release happens at the start.
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    Release();
}

std::string UiTestDriver::TextOf(std::string_view path) const {
    const Text* text = Find(path).GetComponent<Text>();
    if (!text) throw ArgumentException("The UI object at \"" + std::string(path) + "\" has no text");
    return text->GetText();
}

std::vector<std::string> UiTestDriver::VisibleTexts() const {
    std::vector<std::string> texts;
    // Building the list runs the layout first and leaves out texts that are transparent or clipped
    // away.
    for (const DrawCommand& c : scene.Service<UiSystem>().BuildDrawList().commands) {
        if (c.kind != DrawCommand::Kind::Text) continue;
        std::string joined;
        for (const TextLine& line : c.lines) joined += (joined.empty() ? "" : "\n") + line.text;
        texts.push_back(joined);
    }
    return texts;
}

}  // namespace Engine::UI
