#pragma once
namespace Engine {
class TweenManager {
public:
    void Step(float /*dt*/) {}
    void KillAll() {}
};
}  // namespace Engine
