#include "engine/time/Time.h"

namespace Engine {

void Time::BeginFrame(double dt) {
    ++frameCount;
    if (fixedStep > 0) {
        dt = fixedStep;
        time = static_cast<double>(frameCount) * fixedStep;
    } else {
        time += dt;
    }
    deltaTime = static_cast<float>(dt);
    // The same smoothing weight the usual engines use, seeded by the first frame.
    smoothDeltaTime = frameCount == 1 ? deltaTime : smoothDeltaTime + (deltaTime - smoothDeltaTime) * 0.2f;
}

}  // namespace Engine
