#pragma once
// How the renderer smooths the 3D world's edges, chosen once at start. No GL here, so tests
// can check it.
#include <string>
#include <string_view>

#include "engine/render/GlRenderer.h"

namespace Engine {

// Software rasterizers by their renderer string: Mesa's (llvmpipe, softpipe, the old swrast)
// and SwiftShader, which browsers fall back to without a GPU.
bool IsSoftwareRenderer(std::string_view glRenderer);

// Whether the GL_RENDERER string is what browsers give in place of the GPU's name
// ("WebKit WebGL", "Mozilla"): headless Chromium and privacy settings hide the device.
bool IsWebGlPlaceholder(std::string_view glRenderer);

// The name to judge the renderer by: behind a browser's placeholder, the unmasked renderer
// (WEBGL_debug_renderer_info's, empty when the browser gives none), else GL_RENDERER's.
std::string_view RendererName(std::string_view glRenderer, std::string_view unmaskedRenderer);

struct AntialiasingChoice {
    int samples = 0;         // of multisampling: 0 (none), 2, 4 or 8
    bool smoothing = false;  // the edge smoothing pass (never with samples)
    std::string reason;      // for the start-up log
};

// The threads a software renderer needs before its edge smoothing pass fits a frame: at
// 1280x720 on two, the pass alone costs about half of the 16.7 ms a frame may take.
inline constexpr int kSmoothingThreads = 4;

// The settings' choice unless the override (GORVEX_ANTIALIASING's text, or null) names one.
// An override the renderer does not know is ignored, and the reason says so. Auto on a
// software renderer smooths edges when it draws with at least kSmoothingThreads threads
// (0: not known, taken as enough), and leaves them be on fewer.
AntialiasingChoice ChooseAntialiasing(const RendererSettings& settings, const char* override,
                                      std::string_view glRenderer, int softwareThreads = 0);

// The threads Mesa's software renderer draws with: LP_NUM_THREADS's number when set (the
// text of the variable, or null; 0 is the caller's thread alone), else the machine's cores.
int SoftwareRendererThreads(const char* lpNumThreads, unsigned cores);

// "4x multisampling", "edge smoothing" or "no antialiasing".
std::string Describe(const AntialiasingChoice& choice);

}  // namespace Engine
