#pragma once
// How the renderer smooths the 3D world's edges, chosen once at start. No GL here, so tests
// can check it.
#include <string>
#include <string_view>

#include "engine/render/GlRenderer.h"

namespace Engine {

// Mesa's software rasterizers (llvmpipe, softpipe, the old swrast) by their GL_RENDERER string.
bool IsSoftwareRenderer(std::string_view glRenderer);

struct AntialiasingChoice {
    int samples = 0;         // of multisampling: 0 (none), 2, 4 or 8
    bool smoothing = false;  // the edge smoothing pass (never with samples)
    std::string reason;      // for the start-up log
};

// The settings' choice unless the override (GORVEX_ANTIALIASING's text, or null) names one.
// An override the renderer does not know is ignored, and the reason says so.
AntialiasingChoice ChooseAntialiasing(const RendererSettings& settings, const char* override,
                                      std::string_view glRenderer);

// "4x multisampling", "edge smoothing" or "no antialiasing".
std::string Describe(const AntialiasingChoice& choice);

}  // namespace Engine
