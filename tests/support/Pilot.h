#pragma once
// Plays the game through its input only, as a player's thumb would: the stick deflected
// toward a point until the avatar gets there, and the stick released. Frames run as the
// pilot goes.
#include <cmath>
#include <functional>

#include "engine/platform/Input.h"
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"
#include "gameplay/characters/Joystick.h"

namespace TestSupport {

class Pilot {
public:
    // `frame` runs one frame of the game.
    Pilot(Engine::Scene& scene, Tessaloom::Gorvex::Gameplay::Characters::Joystick& stick, Engine::Transform& avatar,
          std::function<void()> frame)
        : scene(scene), stick(stick), avatar(avatar), frame(std::move(frame)) {}

    // Deflects the stick toward the point (on the ground) until the avatar is within
    // `within` of it; keeps the finger down. False when `limitFrames` passed first.
    bool WalkTo(const Engine::Vector3& target, float within = 0.5f, int limitFrames = 60 * 60) {
        auto& touches = scene.GetInput().touches;
        if (!pressed) {
            touches = {{0, Engine::TouchPhase::Began, kCentre}};
            frame();
            pressed = true;
        }
        for (int i = 0; i < limitFrames; ++i) {
            Engine::Vector3 d = target - avatar.Position();
            d.y = 0;
            const float distance = std::sqrt(d.x * d.x + d.z * d.z);
            if (distance <= within) return true;
            // Screen x is world x and screen y (up) world z; a full deflection runs.
            const float reach = stick.MaxD() > 0 ? stick.MaxD() * 0.95f : 50.0f;
            const Engine::Vector2 at = stick.StartPosition() + Engine::Vector2(d.x / distance, d.z / distance) * reach;
            touches = {{0, Engine::TouchPhase::Moved, at}};
            frame();
        }
        return false;
    }

    // Holds the stick deflected fully along the ground direction for `frames` frames,
    // wherever the avatar gets; keeps the finger down.
    void Hold(const Engine::Vector3& direction, int frames) {
        auto& touches = scene.GetInput().touches;
        if (!pressed) {
            touches = {{0, Engine::TouchPhase::Began, kCentre}};
            frame();
            pressed = true;
        }
        const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
        const float reach = stick.MaxD() > 0 ? stick.MaxD() * 0.95f : 50.0f;
        for (int i = 0; i < frames; ++i) {
            const Engine::Vector2 at =
                stick.StartPosition() + Engine::Vector2(direction.x / length, direction.z / length) * reach;
            touches = {{0, Engine::TouchPhase::Moved, at}};
            frame();
        }
    }

    // Lifts the finger where it is.
    void Release() {
        auto& touches = scene.GetInput().touches;
        if (pressed) {
            const Engine::Vector2 at = touches.empty() ? kCentre : touches.front().position;
            touches = {{0, Engine::TouchPhase::Ended, at}};
            frame();
        }
        touches.clear();
        pressed = false;
        frame();
    }

    // A tap where the thumb rests: down in one frame, up in the next.
    void Tap() {
        auto& touches = scene.GetInput().touches;
        touches = {{0, Engine::TouchPhase::Began, kCentre}};
        frame();
        touches = {{0, Engine::TouchPhase::Ended, kCentre}};
        frame();
        touches.clear();
        pressed = false;
    }

    // Walks to the point, lifts the finger and stands there until the condition holds
    // (the avatar acts on its own while it stands); whether it held within the limit.
    bool StandAt(const Engine::Vector3& target, float within, const std::function<bool()>& condition,
                 int limitFrames) {
        if (!WalkTo(target, within)) return false;
        Release();
        return WaitUntil(condition, limitFrames);
    }

    // Runs frames until the condition holds, at most `limitFrames`; whether it held.
    bool WaitUntil(const std::function<bool()>& condition, int limitFrames) {
        for (int i = 0; i < limitFrames; ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }

private:
    static constexpr Engine::Vector2 kCentre{400, 300};
    Engine::Scene& scene;
    Tessaloom::Gorvex::Gameplay::Characters::Joystick& stick;
    Engine::Transform& avatar;
    std::function<void()> frame;
    bool pressed = false;
};

}  // namespace TestSupport
