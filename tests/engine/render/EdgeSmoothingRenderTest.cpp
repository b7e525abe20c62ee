// The game's picture with and without the edge smoothing pass, drawn by the real binary in
// Mesa's software renderer: the pass must soften the steps along edges and leave the rest.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    int At(int x, int y, int channel) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + channel]; }
    // How far apart two pixels are, the largest of the channels.
    int Step(int x0, int y0, int x1, int y1) const {
        int step = 0;
        for (int c = 0; c < 3; ++c) step = std::max(step, std::abs(At(x0, y0, c) - At(x1, y1, c)));
        return step;
    }
};

class EdgeSmoothing : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"SDL_VIDEODRIVER", "GORVEX_ANTIALIASING"})
            if (const char* old = std::getenv(name)) previous.emplace_back(name, old);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("GORVEX_ANTIALIASING");
        for (const auto& [name, value] : previous) setenv(name.c_str(), value.c_str(), 1);
    }

    // The first frames of a first launch, drawn with the mode given to the variable.
    std::optional<Picture> Draw(const char* mode, std::string& log) {
        setenv("GORVEX_ANTIALIASING", mode, 1);
        const std::string png = dir.File(std::string(mode) + ".png");
        const auto run = TestSupport::RunGorvex(
            {"--screenshot", png, "--frames", "10", "--data-dir", dir.File(mode), "--log-level", "info"});
        log = run.out + run.err;
        if (run.exitCode != 0) return std::nullopt;
        Picture picture;
        int channels = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> pixels(
            stbi_load(png.c_str(), &picture.width, &picture.height, &channels, 3), stbi_image_free);
        if (!pixels) return std::nullopt;
        picture.rgb.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(picture.width) * picture.height * 3);
        return picture;
    }

    TestSupport::TempDir dir;
    std::vector<std::pair<std::string, std::string>> previous;
};

TEST_F(EdgeSmoothing, SoftensEdgesAndLeavesFlatAreasAlone) {
    std::string hardLog, smoothLog;
    const auto hard = Draw("none", hardLog);
    ASSERT_TRUE(hard) << hardLog;
    const auto smooth = Draw("smooth", smoothLog);
    ASSERT_TRUE(smooth) << smoothLog;
    EXPECT_NE(hardLog.find("no antialiasing"), std::string::npos) << hardLog;
    EXPECT_NE(smoothLog.find("edge smoothing"), std::string::npos) << smoothLog;
    ASSERT_EQ(hard->width, smooth->width);
    ASSERT_EQ(hard->height, smooth->height);

    // Hard steps between neighbours (an edge drawn without smoothing jumps from one shape's
    // colour to the other's in one pixel) and pixels changed far from any edge.
    long hardSteps = 0, smoothSteps = 0, changedInFlat = 0, flat = 0, changed = 0;
    for (int y = 1; y + 1 < hard->height; ++y)
        for (int x = 1; x + 1 < hard->width; ++x) {
            if (hard->Step(x, y, x + 1, y) > 48) ++hardSteps;
            if (smooth->Step(x, y, x + 1, y) > 48) ++smoothSteps;
            int largest = 0;  // the local contrast of the unsmoothed picture around the pixel
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) largest = std::max(largest, hard->Step(x, y, x + dx, y + dy));
            int delta = 0;
            for (int c = 0; c < 3; ++c) delta = std::max(delta, std::abs(hard->At(x, y, c) - smooth->At(x, y, c)));
            if (delta > 0) ++changed;
            if (largest <= 2) {
                ++flat;
                if (delta > 2) ++changedInFlat;
            }
        }
    EXPECT_GT(changed, 1000) << "the pass changed next to nothing";
    EXPECT_LT(smoothSteps * 10, hardSteps * 8) << "hard steps: " << hardSteps << " without, " << smoothSteps << " with";
    EXPECT_GT(flat, hard->width * hard->height / 4) << "the picture should be mostly flat areas";
    EXPECT_LT(changedInFlat * 1000, flat) << changedInFlat << " of " << flat << " flat pixels changed";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
