/*
 * Refreshes the windowed mean once per Update; until the window fills, the sum is divided by the
 * samples held so far, so early readings are not pulled down.
 */
#include "ui/debug/FPSCounter.h"

#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Utils {

void FPSCounter::Update() {
    const float smooth = scene().GetTime().SmoothDeltaTime();
    if (!(smooth > 0)) return;  // no frame measured yet
    samples.push_back(1.0f / smooth);
    if (samples.size() > kSamples) samples.pop_front();
    double sum = 0;
    for (float sample : samples) sum += sample;
    averageFPS = static_cast<int>(static_cast<float>(sum / static_cast<double>(samples.size())));
}

}  // namespace Tessaloom::Gorvex::Utils
