// The adaptive resolution on a desktop: the world drawn into a smaller target and scaled up
// to the window, rendered for real (SDL's offscreen driver without a display).
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/WindowRunner.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"

namespace GORVEX_TEST_FILE {

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// Renders the environment (ground, camera, sun) and a row of boxes on it at 640 x 360, the
// world at `scale` of it. The boxes give the world edges of its own: the ground alone is a
// smooth gradient whatever the resolution.
Picture Render(float scale, const fs::path& png) {
    Engine::Scene scene;
    Gorvex::App::BuildEnvironment(scene);
    for (int i = 0; i < 5; ++i) {
        Engine::SceneObject& box = scene.CreateObject("Box");
        box.transform().SetPosition({-4.0f + 2.0f * static_cast<float>(i), 0.5f, 2.0f});
        box.transform().SetLocalRotation(Engine::Euler(0, 20.0f * static_cast<float>(i), 0));
        box.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Cube, Engine::Color(0.35f, 0.3f, 0.28f, 1));
    }
    scene.GetInput().screenWidth = 640;
    scene.GetInput().screenHeight = 360;
    if (scale < 1)
        scene.Service<Engine::Screen>().SetResolution(static_cast<int>(640 * scale), static_cast<int>(360 * scale), true);
    Gorvex::App::Options options;
    options.mode = Gorvex::App::Mode::Screenshot;
    options.screenshotPath = png.string();
    options.frames = 2;
    options.width = 640;
    options.height = 360;
    EXPECT_EQ(Gorvex::App::RunScreenshot(options, scene), 0);
    Picture picture;
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load(png.string().c_str(), &picture.width, &picture.height, &channels, 3), stbi_image_free);
    if (pixels) picture.rgb.assign(pixels.get(), pixels.get() + picture.width * picture.height * 3);
    scene.Clear();
    return picture;
}

// How much of the picture is the ground's green.
double GroundShare(const Picture& p) {
    int green = 0;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        if (p.rgb[i + 1] > p.rgb[i] + 20 && p.rgb[i + 1] > p.rgb[i + 2] + 20) ++green;
    return static_cast<double>(green) / (p.width * p.height);
}

// Neighbouring pixels along the rows that differ: a world drawn at a quarter of the
// resolution and scaled up has fewer, softer edges.
int Edges(const Picture& p) {
    int edges = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 1; x < p.width; ++x) {
            const unsigned char* a = &p.rgb[(y * p.width + x - 1) * 3];
            const unsigned char* b = a + 3;
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) ++edges;
        }
    return edges;
}

TEST(SceneScale, ALowerResolutionDrawsTheWorldSmallerAndScalesItUpToTheWholeWindow) {
    // Both pictures with their edges smoothed, whatever the machine's cores make of auto:
    // a hard edge scaled up four times would count as several.
    ::setenv("GORVEX_ANTIALIASING", "smooth", 1);
    const fs::path dir = fs::temp_directory_path() / ("gorvex-scale-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const Picture full = Render(1.0f, dir / "full.png");
    const Picture quarter = Render(0.25f, dir / "quarter.png");
    fs::remove_all(dir);
    ::unsetenv("GORVEX_ANTIALIASING");
    ASSERT_EQ(full.width, 640);
    ASSERT_EQ(quarter.width, 640);
    ASSERT_EQ(quarter.height, 360);
    // The same view fills the window either way...
    EXPECT_GT(GroundShare(full), 0.2);
    EXPECT_NEAR(GroundShare(quarter), GroundShare(full), 0.05);
    // ...but drawn from fewer pixels.
    EXPECT_NE(full.rgb, quarter.rgb);
    EXPECT_LT(Edges(quarter), Edges(full));
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
