#pragma once
// The frame-rate probe of the adaptive resolution: every frame it samples 1 / the smoothed
// frame duration, keeps the last 60 samples and reports their mean truncated to an integer.
// Single precision throughout, so a steady 60 frames a second reads 59.
#include <cstddef>
#include <deque>

#include "engine/scene/Component.h"

namespace Tessaloom::Gorvex::Utils {

class FPSCounter final : public Engine::Component {
public:
    static constexpr std::size_t kSamples = 60;

    void Update() override;
    int AverageFPS() const { return averageFPS; }

private:
    std::deque<float> samples;
    int averageFPS = 0;
};

}  // namespace Tessaloom::Gorvex::Utils
