/*
 * Checks how the renderer picks between multisampling, edge smoothing and no antialiasing, and how
 * it words that pick for the log. The inputs are the game's settings, an override text, the
 * renderer's name and, in one test, a thread count. The tests call free functions and share
 * nothing but two sample renderer names. In a browser the name is first resolved from two
 * candidates by RendererName, and the result goes on to ChooseAntialiasing. The larger tests walk
 * tables whose rows each state the inputs and the wanted sample count or smoothing flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/render/AntialiasingChoice.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Antialiasing;
using Engine::ChooseAntialiasing;
using Engine::RendererSettings;

// Full driver strings rather than bare words, so a match has to work with version and bracket text
// around the telling part. Tables hold these same pointers, which one test relies on to tell the
// two apart.
constexpr const char* kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
constexpr const char* kGpu = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";

TEST(AntialiasingChoice, SoftwareRenderersAreToldFromGpus) {
    for (const char* software : {kLlvmpipe, "softpipe", "Software Rasterizer", "Mesa X11 swrast", "Google SwiftShader"})
        EXPECT_TRUE(Engine::IsSoftwareRenderer(software)) << software;
    for (const char* gpu : {kGpu, "NVIDIA GeForce RTX 3060/PCIe/SSE2", "AMD Radeon RX 6600 (radeonsi, navi23)", ""})
        EXPECT_FALSE(Engine::IsSoftwareRenderer(gpu)) << gpu;
}

// The override outranks the setting, and the renderer's name matters only once the two have
// settled on Auto. An override that cannot be read falls back to the setting.
TEST(AntialiasingChoice, SettingAndOverride) {
    // A null override stands for a variable that is not set. In the wanted results, 0 samples
    // means no multisampling, and no row wants samples and smoothing together.
    struct Case {
        const char* name;
        Antialiasing setting;
        int samples;
        const char* override;
        const char* renderer;
        int wantSamples;
        bool wantSmoothing;
    };
    // Counts in the override are rounded down and capped: "3" gives 2 and "64" gives 8, while "0"
    // and "1" both end as 0. Text must be a number to its end, so "4x" is dropped whole instead of
    // read as 4, and Auto on llvmpipe then gives smoothing. Case does not matter for words, as
    // "OFF" and "Auto" show.
    const Case cases[] = {
        {"auto on a GPU", Antialiasing::Auto, 4, nullptr, kGpu, 4, false},
        {"auto in software", Antialiasing::Auto, 4, nullptr, kLlvmpipe, 0, true},
        {"an empty variable is no override", Antialiasing::Auto, 4, "", kLlvmpipe, 0, true},
        {"the game's multisampling, even in software", Antialiasing::Multisample, 4, nullptr, kLlvmpipe, 4, false},
        {"the game's own sample count", Antialiasing::Multisample, 8, nullptr, kGpu, 8, false},
        {"the game turns it off", Antialiasing::None, 4, nullptr, kGpu, 0, false},
        {"the game smooths on a GPU", Antialiasing::EdgeSmoothing, 4, nullptr, kGpu, 0, true},
        {"the variable beats the game", Antialiasing::Multisample, 4, "none", kGpu, 0, false},
        {"off is none", Antialiasing::Auto, 4, "OFF", kLlvmpipe, 0, false},
        {"the variable asks for smoothing", Antialiasing::Auto, 4, "smooth", kGpu, 0, true},
        {"msaa takes the setting's count", Antialiasing::Auto, 2, "msaa", kLlvmpipe, 2, false},
        {"a count asks for multisampling", Antialiasing::Auto, 4, "4", kLlvmpipe, 4, false},
        {"back to auto over the game's setting", Antialiasing::Multisample, 4, "Auto", kLlvmpipe, 0, true},
        {"zero samples is none", Antialiasing::Auto, 4, "0", kGpu, 0, false},
        {"one sample is none", Antialiasing::Auto, 4, "1", kGpu, 0, false},
        {"counts round down to what drivers offer", Antialiasing::Auto, 4, "3", kGpu, 2, false},
        {"and stop at eight", Antialiasing::Auto, 4, "64", kGpu, 8, false},
        {"an unknown word is ignored", Antialiasing::Auto, 4, "lots", kGpu, 4, false},
        {"a trailing word is ignored", Antialiasing::Auto, 4, "4x", kLlvmpipe, 0, true},
        {"a negative count is ignored", Antialiasing::None, 4, "-4", kGpu, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RendererSettings settings;
        settings.antialiasing = c.setting;
        settings.samples = c.samples;
        // No thread count is passed, yet the software rows still expect smoothing, so leaving it
        // out must not act like a count that is too low.
        const Engine::AntialiasingChoice choice = ChooseAntialiasing(settings, c.override, c.renderer);
        EXPECT_EQ(choice.samples, c.wantSamples);
        EXPECT_EQ(choice.smoothing, c.wantSmoothing);
    }
}

// A software renderer smooths edges on its own only with threads enough for the pass to fit.
TEST(AntialiasingChoice, AutoSmoothsInSoftwareFromFourThreads) {
    struct Case {
        const char* name;
        const char* override;
        const char* renderer;
        int threads;
        bool wantSmoothing;
    };
    // The limit lies between 3 and 4. A count of 0 means not known and does not hold smoothing
    // back, and an explicit "smooth" wins even on 2 threads.
    const Case cases[] = {
        {"one thread", nullptr, kLlvmpipe, 1, false},
        {"three threads", nullptr, kLlvmpipe, 3, false},
        {"four threads", nullptr, kLlvmpipe, 4, true},
        {"sixteen threads", nullptr, kLlvmpipe, 16, true},
        {"not known", nullptr, kLlvmpipe, 0, true},
        {"asked for on two threads", "smooth", kLlvmpipe, 2, true},
        {"a GPU does not count threads", nullptr, kGpu, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = ChooseAntialiasing(RendererSettings{}, c.override, c.renderer, c.threads);
        EXPECT_EQ(choice.smoothing, c.wantSmoothing);
        // Compares pointers, not text, which works because the rows store kGpu itself. The 4 is
        // the default settings' sample count. Software gets 0 even where smoothing is withheld, so
        // one to three threads end with no antialiasing at all.
        EXPECT_EQ(choice.samples, c.renderer == kGpu ? 4 : 0);
    }
    EXPECT_NE(ChooseAntialiasing(RendererSettings{}, nullptr, kLlvmpipe, 2).reason.find("2 threads, too few"),
              std::string::npos);
}

// In a browser GL_RENDERER is often a placeholder; the unmasked renderer then decides.
// Headless Chromium draws with SwiftShader (or llvmpipe through ANGLE) behind "WebKit WebGL".
TEST(AntialiasingChoice, BehindABrowsersPlaceholderTheUnmaskedRendererDecides) {
    // ANGLE wraps the underlying renderer's name in its own text, so the telling word sits in the
    // middle of the string.
    constexpr const char* kSwiftShader =
        "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)";
    constexpr const char* kAngleLlvmpipe = "ANGLE (Mesa, llvmpipe (LLVM 15.0.7, 256 bits), OpenGL 4.5)";
    constexpr const char* kAngleGpu = "ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)";
    struct Case {
        const char* name;
        const char* glRenderer;
        const char* unmasked;
        const char* override;
        int wantSamples;
        bool wantSmoothing;
    };
    // A placeholder must match as a whole name, whatever its case: "webkit webgl" counts, "WebKit
    // WebGL 2" does not and is judged as a GPU by itself.
    const Case cases[] = {
        {"SwiftShader behind WebKit WebGL", "WebKit WebGL", kSwiftShader, nullptr, 0, true},
        {"plain SwiftShader name", "WebKit WebGL", "Google SwiftShader", nullptr, 0, true},
        {"llvmpipe through ANGLE", "WebKit WebGL", kAngleLlvmpipe, nullptr, 0, true},
        {"a GPU behind WebKit WebGL", "WebKit WebGL", kAngleGpu, nullptr, 4, false},
        {"Firefox's placeholder", "Mozilla", kSwiftShader, nullptr, 0, true},
        {"placeholder in other case", "webkit webgl", kSwiftShader, nullptr, 0, true},
        {"nothing unmasked: judged as a GPU", "WebKit WebGL", "", nullptr, 4, false},
        {"a real GL_RENDERER wins over the unmasked one", kGpu, kSwiftShader, nullptr, 4, false},
        {"not a placeholder, only like one", "WebKit WebGL 2", kSwiftShader, nullptr, 4, false},
        {"the variable still overrides", "WebKit WebGL", kSwiftShader, "msaa", 4, false},
        {"the variable turns it off", "WebKit WebGL", kSwiftShader, "none", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept as a view, so the text behind it has to outlive the checks below; the table's
        // strings are literals and do.
        const std::string_view name = Engine::RendererName(c.glRenderer, c.unmasked);
        const auto choice = ChooseAntialiasing(RendererSettings{}, c.override, name);
        EXPECT_EQ(choice.samples, c.wantSamples) << "judged as " << name;
        EXPECT_EQ(choice.smoothing, c.wantSmoothing) << "judged as " << name;
    }
}

TEST(AntialiasingChoice, SoftwareRendererThreadsComeFromTheVariableElseTheCores) {
    EXPECT_EQ(Engine::SoftwareRendererThreads("2", 16), 2);
    // The result is 1 and not 0 because ChooseAntialiasing takes 0 as not known and would smooth,
    // whereas 1 is too few.
    EXPECT_EQ(Engine::SoftwareRendererThreads("0", 16), 1) << "no helper threads: the caller draws";
    EXPECT_EQ(Engine::SoftwareRendererThreads(nullptr, 16), 16);
    EXPECT_EQ(Engine::SoftwareRendererThreads("", 8), 8);
    EXPECT_EQ(Engine::SoftwareRendererThreads("two", 8), 8) << "not a number";
    EXPECT_EQ(Engine::SoftwareRendererThreads("-3", 8), 8);
}

// The start-up log says what was chosen and why; a mistyped variable is named, not silently dropped.
TEST(AntialiasingChoice, LogLineNamesTheChoiceAndAnIgnoredOverride) {
    const RendererSettings settings;
    const auto ignored = ChooseAntialiasing(settings, "lots", kGpu);
    // Looks for a fragment, so the rest of the sentence can be reworded without breaking the test.
    EXPECT_NE(ignored.reason.find("GORVEX_ANTIALIASING=lots"), std::string::npos) << ignored.reason;
    // With "lots" dropped, the default settings decide, and on a GPU they give 4 samples.
    EXPECT_EQ(Engine::Describe(ignored), "4x multisampling");
    const auto software = ChooseAntialiasing(settings, nullptr, kLlvmpipe);
    EXPECT_NE(software.reason.find("software"), std::string::npos) << software.reason;
    EXPECT_EQ(Engine::Describe(software), "edge smoothing");
    EXPECT_EQ(Engine::Describe(ChooseAntialiasing(settings, "none", kGpu)), "no antialiasing");
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
