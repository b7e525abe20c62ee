/*
 * Settles how edges are smoothed from the game's settings, an optional text override and the
 * driver's name, with results that depend on the arguments alone. ChooseAntialiasing first lets a
 * recognised override replace the setting, then resolves the outcome to a sample count, the
 * smoothing pass or neither. GlRenderer::Initialize prepares its inputs: RendererName picks the
 * name to judge by, and SoftwareRendererThreads supplies the thread count that matters only for
 * Auto on a software renderer.
 */
#include "engine/render/AntialiasingChoice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace Engine {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// 0 and 1 both mean none; anything else is rounded down to a count GL drivers offer.
int Normalized(int samples) {
    // Tested from the top down, so 6 gives 4 and 16 gives 8; negative counts fall through to 0.
    if (samples >= 8) return 8;
    if (samples >= 4) return 4;
    if (samples >= 2) return 2;
    return 0;
}

// The override as a setting, or nothing when it names none.
std::optional<RendererSettings> Parse(const std::string& text, RendererSettings settings) {
    // Matching is exact, so the caller lowers the text first. Since settings is a copy, "msaa"
    // keeps the game's own sample count.
    if (text == "auto") settings.antialiasing = Antialiasing::Auto;
    else if (text == "none" || text == "off") settings.antialiasing = Antialiasing::None;
    else if (text == "smooth") settings.antialiasing = Antialiasing::EdgeSmoothing;
    else if (text == "msaa") settings.antialiasing = Antialiasing::Multisample;
    else {
        int samples = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), samples);
        // from_chars stops at the first character that is no digit, so "4x" parses as 4 but is
        // refused because end falls short of the text's end.
        if (error != std::errc() || end != text.data() + text.size() || samples < 0) return std::nullopt;
        settings.antialiasing = Antialiasing::Multisample;
        settings.samples = samples;
    }
    return settings;
}

}  // namespace

bool IsSoftwareRenderer(std::string_view glRenderer) {
    const std::string name = Lower(glRenderer);
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

bool IsWebGlPlaceholder(std::string_view glRenderer) {
    const std::string name = Lower(glRenderer);
    // Compares the whole name, unlike the substring search above, so a longer name that merely
    // contains "webgl" still counts as real.
    return name == "webkit webgl" || name == "mozilla" || name == "webgl";
}

std::string_view RendererName(std::string_view glRenderer, std::string_view unmaskedRenderer) {
    // The result views one of the arguments' characters, so that string must outlive it.
    return IsWebGlPlaceholder(glRenderer) && !unmaskedRenderer.empty() ? unmaskedRenderer : glRenderer;
}

int SoftwareRendererThreads(const char* lpNumThreads, unsigned cores) {
    if (lpNumThreads && *lpNumThreads) {
        const std::string_view text(lpNumThreads);
        int threads = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
        if (error == std::errc() && end == text.data() + text.size() && threads >= 0)
            return std::max(threads, 1);  // none: it draws on the caller's thread alone
    }
    // Also reached when the text is malformed or negative, such as "two" or "-1". A core count of
    // 0 passes through and is later read as unknown.
    return static_cast<int>(cores);
}

AntialiasingChoice ChooseAntialiasing(const RendererSettings& settings, const char* override,
                                      std::string_view glRenderer, int softwareThreads) {
    RendererSettings chosen = settings;
    std::string reason = "the game's setting";
    if (override && *override) {
        if (auto parsed = Parse(Lower(override), settings)) {
            chosen = *parsed;
            reason = "GORVEX_ANTIALIASING";
        } else {
            reason = "GORVEX_ANTIALIASING=" + std::string(override) + " is not known, ignored; the game's setting";
        }
    }
    AntialiasingChoice choice;
    switch (chosen.antialiasing) {
        case Antialiasing::Auto:
            if (IsSoftwareRenderer(glRenderer)) {
                choice.smoothing = softwareThreads <= 0 || softwareThreads >= kSmoothingThreads;
                reason += ", auto on a software renderer";
                if (softwareThreads > 0)
                    reason += " drawing with " + std::to_string(softwareThreads) + " thread" +
                              (softwareThreads == 1 ? "" : "s") +
                              (choice.smoothing ? "" : ", too few for the edge smoothing pass to fit a frame");
            } else {
                choice.samples = 4;
                reason += ", auto";
            }
            break;
        case Antialiasing::None: break;
        case Antialiasing::EdgeSmoothing: choice.smoothing = true; break;
        // EnsureTarget later caps this count at the driver's GL_MAX_SAMPLES.
        case Antialiasing::Multisample: choice.samples = Normalized(chosen.samples); break;
    }
    choice.reason = reason;
    return choice;
}

std::string Describe(const AntialiasingChoice& choice) {
    if (choice.samples > 1) return std::to_string(choice.samples) + "x multisampling";
    return choice.smoothing ? "edge smoothing" : "no antialiasing";
}

}  // namespace Engine
