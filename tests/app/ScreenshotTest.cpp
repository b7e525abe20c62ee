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
#include "content/ContentCopy.h"
#include "engine/graphics/RenderWorld.h"
#include "model/Records.h"
#include "persistence/Persistence.h"
#include "tutorial/FinishedTutorial.h"
#include "ui/Interface.h"

namespace GORVEX_TEST_FILE {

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

Engine::Vector2 Project(const Engine::Vector3& avatar, const Engine::Vector3& point);
double NotGroundAround(const unsigned char* rgb, int width, Engine::Vector2 at, int half);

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

    // The follow camera keeps the avatar in the middle of the view, looking at its feet: its
    // body rises from the centre, and there the picture is mostly not ground (a camera
    // looking elsewhere, or a flipped or empty read, fails). A first launch puts it at the
    // world's origin.
    const Engine::Vector2 body = Project({0, 0, 0}, {0, 1.1f, 0});
    EXPECT_GT(NotGroundAround(rgb, width, body, 20), 0.5) << "the avatar stands in the middle of the view";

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

// Where a world point shows in the 1280 x 720 picture of a follow camera behind an avatar
// standing at `avatar` (the bundled camera: 50 degrees of view, offset 0, 9, -7).
Engine::Vector2 Project(const Engine::Vector3& avatar, const Engine::Vector3& point) {
    const Engine::Vector3 offset{0, 9, -7};
    Engine::CameraRecord camera;
    camera.fieldOfView = 50;
    camera.world = glm::translate(Engine::Matrix4(1.0f), avatar + offset) *
                   glm::mat4_cast(Engine::LookRotation(-offset));
    const glm::vec4 clip = camera.Projection(1280.0f / 720) * camera.View() * glm::vec4(point, 1);
    const float x = clip.x / clip.w, y = clip.y / clip.w;
    return {(x * 0.5f + 0.5f) * 1280, (0.5f - y * 0.5f) * 720};
}

// Share of the pixels of a square around a projected point that are not ground.
double NotGroundAround(const unsigned char* rgb, int width, Engine::Vector2 at, int half) {
    // A square reaching out of the 1280 x 720 picture is a mistake of the test's geometry.
    if (at.x - half < 0 || at.y - half < 0 || at.x + half > 1280 || at.y + half > 720) {
        ADD_FAILURE() << "the square around " << at.x << ", " << at.y << " leaves the picture";
        return 0;
    }
    return 1 - ShareOfHueIn(rgb, width, static_cast<int>(at.x) - half, static_cast<int>(at.y) - half, 2 * half,
                            2 * half, Gorvex::App::kGroundColor);
}

// A level where, seen from where the avatar stands, a full block zone lies on the left and a
// single wolf (a zone one cell wide) on the right, both a little nearer the camera than the
// avatar, in the lower half of the picture that the HUD leaves free.
TEST_F(Screenshot, ShowsABlockZoneAndAMonsterWhereTheyStand) {
    using namespace Tessaloom::Gorvex;
    const Engine::Vector3 avatar{-15, 0, -20}, blocks{-21, 0, -21}, wolf{-9, 0, -21};
    TestSupport::ContentCopy content;
    nlohmann::json level = content.Read("level/level.json");
    for (auto& zone : level["blocksZones"]) zone.erase("groundColor");
    for (auto& zone : level["monstersZones"]) zone.erase("groundColor");
    auto& quarry = level["blocksZones"][0];
    quarry["position"] = {blocks.x, 0, blocks.z};
    quarry["zoneWidthInCells"] = 2;
    quarry["zoneHeightInCells"] = 2;
    quarry["weightOfVoid"] = 0;
    auto& wolves = level["monstersZones"][0];
    ASSERT_EQ(wolves["enemyInfo"], "wolf");
    wolves["position"] = {wolf.x, 0, wolf.z};
    wolves["monstersAmount"] = 1;
    wolves["zoneDiameterInCells"] = 1;
    content.Write("level/level.json", level);
    {
        Engine::SqlitePreferenceStore store(dir.string());
        Model::Persistence::SetStore(&store);
        Model::Persistence::SaveObj(Model::CharacterStatus(avatar.x, avatar.z, 100, Model::BackpackDTO()));
        Model::Persistence::SetStore(nullptr);
    }

    const fs::path png = dir / "zones.png";
    GameRun run = RunGame(dir, "--screenshot " + Quote(png.string()) + " --frames 90 --data-dir " +
                                   Quote(dir.string()) + " --content " + Quote(content.Path()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(png.string().c_str(), &width, &height, &channels, 3),
                                                           stbi_image_free);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    ASSERT_EQ(width, 1280);
    const unsigned char* rgb = pixels.get();

    // The zones fill their squares with something that is not ground; open ground between
    // them (the control) stays ground.
    EXPECT_GT(NotGroundAround(rgb, width, Project(avatar, blocks + Engine::Vector3{0, 0.4f, 0}), 40), 0.35)
        << "the blocks stand in their zone";
    // The wolf wanders up to a cell's half-width from the zone's centre.
    EXPECT_GT(NotGroundAround(rgb, width, Project(avatar, wolf + Engine::Vector3{0, 0.5f, 0}), 70), 0.08)
        << "the wolf stands in its zone";
    EXPECT_LT(NotGroundAround(rgb, width, Project(avatar, {-15, 0, -23.5f}), 30), 0.1) << "open ground";
}

TEST_F(Screenshot, FailsWithoutWritingWhenTheFileCannotBeMade) {
    const fs::path png = dir / "missing" / "s.png";
    GameRun run = RunGame(dir, "--screenshot " + Quote(png.string()) + " --frames 1 --data-dir " + Quote(dir.string()));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_FALSE(fs::exists(png));
    EXPECT_NE(run.output.find("screenshot"), std::string::npos) << run.output;
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
