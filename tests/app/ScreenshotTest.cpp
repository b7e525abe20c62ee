// Runs the real game binary in screenshot mode and looks at the picture.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/Environment.h"
#include "tutorial/FinishedTutorial.h"
#include "ui/Interface.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct GameRun {
    int exitCode = -1;
    std::string output;
};

// The binary with these arguments, its standard output and error kept for the failure message.
GameRun RunGame(const fs::path& dir, const std::string& arguments) {
    const fs::path log = dir / "output.txt";
    // In the sanitizer build, Mesa's software GL driver is unloaded before the leak check
    // runs, so its allocations cannot be told from ours: the rendering child skips that check.
    const std::string command = "LSAN_OPTIONS=detect_leaks=0 " + Quote(GORVEX_BINARY) + " " + arguments + " > " +
                                Quote(log.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    GameRun run;
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gorvex-screenshot-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The picture of free play: the first minutes' tutorial hides the HUD.
        TutorialTest::WriteFinishedTutorial(dir.string());
    }
    void TearDown() override {
        std::error_code ignored;
        if (!dir.empty()) fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

// Hue in degrees and saturation of an RGB colour in [0, 1].
void HueSaturation(float r, float g, float b, float& hue, float& saturation) {
    float high = std::max({r, g, b}), low = std::min({r, g, b}), range = high - low;
    saturation = high > 0 ? range / high : 0;
    if (range <= 0) {
        hue = 0;
        return;
    }
    if (high == r) hue = 60 * std::fmod((g - b) / range + 6, 6.0f);
    else if (high == g) hue = 60 * ((b - r) / range + 2);
    else hue = 60 * ((r - g) / range + 4);
}

float HueDistance(float a, float b) {
    float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// Share of the pixels with about the hue of the colour (lighting changes
// brightness, not hue, under a near-white sun).
bool HasHueOf(const unsigned char* pixel, float wantHue, float wantSaturation) {
    float hue, saturation;
    HueSaturation(pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, hue, saturation);
    return saturation > wantSaturation * 0.6f && HueDistance(hue, wantHue) < 12;
}

double ShareOfHue(const unsigned char* rgb, int count, const Engine::Color& color) {
    float wantHue, wantSaturation;
    HueSaturation(color.r, color.g, color.b, wantHue, wantSaturation);
    int matching = 0;
    for (int i = 0; i < count; ++i)
        if (HasHueOf(rgb + i * 3, wantHue, wantSaturation)) ++matching;
    return static_cast<double>(matching) / count;
}

// The same share inside a rectangle given by its top-left pixel and size.
double ShareOfHueIn(const unsigned char* rgb, int width, int left, int top, int w, int h, const Engine::Color& color) {
    float wantHue, wantSaturation;
    HueSaturation(color.r, color.g, color.b, wantHue, wantSaturation);
    int matching = 0;
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x)
            if (HasHueOf(rgb + (y * width + x) * 3, wantHue, wantSaturation)) ++matching;
    return static_cast<double>(matching) / (w * h);
}

// The camera's background colour, the sky.
constexpr Engine::Color kSky{0.42f, 0.64f, 0.92f};

TEST_F(Screenshot, RendersTheGameToAPng) {
    const fs::path png = dir / "s.png";
    GameRun run = RunGame(dir, "--screenshot " + Quote(png.string()) + " --frames 30 --data-dir " + Quote(dir.string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(fs::exists(png)) << run.output;

    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(png.string().c_str(), &width, &height, &channels, 3),
                                                           stbi_image_free);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    const int count = width * height;
    const unsigned char* rgb = pixels.get();

    std::set<int> colours;
    for (int i = 0; i < count; ++i) colours.insert(rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2]);
    EXPECT_GT(colours.size(), 500u) << "shading, fog and edges give many colours; a blank frame has one";

    const double ground = ShareOfHue(rgb, count, Gorvex::App::kGroundColor);
    EXPECT_GT(ground, 0.3) << "the ground fills most of the view";
    EXPECT_LT(ground, 0.95) << "but not all of it";

    // The follow camera keeps the avatar in the middle of the view: there the picture
    // is mostly not ground (a camera looking elsewhere, or a flipped or empty read, fails).
    const double groundInTheMiddle =
        ShareOfHueIn(rgb, width, width / 2 - 30, height / 2 - 40, 60, 80, Gorvex::App::kGroundColor);
    EXPECT_LT(groundInTheMiddle, 0.5) << "the avatar stands in the middle of the view";

    // The game screen is drawn over the 3D view: its stock strip's panel fills the top-left
    // corner (the canvas is at its reference size here, one unit per pixel), where the sky
    // would be without it.
    const Engine::Vector2 offset = Tessaloom::Gorvex::UI::kHudStockStripOffset;
    const Engine::Vector2 probe = Tessaloom::Gorvex::UI::kHudStockStripProbe;
    const double strip = ShareOfHueIn(rgb, width, static_cast<int>(offset.x), static_cast<int>(offset.y),
                                      static_cast<int>(probe.x), static_cast<int>(probe.y),
                                      Tessaloom::Gorvex::UI::kHudPanelColor);
    EXPECT_GT(strip, 0.3) << "the HUD panel's colour covers the stock strip";
    const double skyThere = ShareOfHueIn(rgb, width, static_cast<int>(offset.x), static_cast<int>(offset.y),
                                         static_cast<int>(probe.x), static_cast<int>(probe.y), kSky);
    EXPECT_LT(skyThere, 0.2) << "the sky does not show through the HUD";
    EXPECT_LT(ShareOfHue(rgb, count, Tessaloom::Gorvex::UI::kHudPanelColor), 0.2) << "the HUD leaves the view free";
}

TEST_F(Screenshot, FailsWithoutWritingWhenTheFileCannotBeMade) {
    const fs::path png = dir / "missing" / "s.png";
    GameRun run = RunGame(dir, "--screenshot " + Quote(png.string()) + " --frames 1 --data-dir " + Quote(dir.string()));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_FALSE(fs::exists(png));
    EXPECT_NE(run.output.find("screenshot"), std::string::npos) << run.output;
}

}  // namespace
