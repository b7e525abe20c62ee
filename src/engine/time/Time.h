#pragma once
#include <cstdint>

namespace Engine {

// Game time of the running scene. Engine time is a double: under a fixed step it
// is exactly frameCount x step, so waits do not drift with accumulated rounding.
class Time {
public:
    float DeltaTime() const { return deltaTime; }
    float SmoothDeltaTime() const { return smoothDeltaTime; }
    double TimeSinceStart() const { return time; }
    std::int64_t FrameCount() const { return frameCount; }

    int TargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(int rate) { targetFrameRate = rate; }

    // Starts the next frame. A positive fixed step makes time frameCount x step.
    void BeginFrame(double dt);
    void SetFixedStep(double step) { fixedStep = step; }
    double FixedStep() const { return fixedStep; }

private:
    float deltaTime = 0;
    float smoothDeltaTime = 0;
    double time = 0;
    std::int64_t frameCount = 0;
    int targetFrameRate = -1;
    double fixedStep = 0;
};

}  // namespace Engine
