// Text measurement: the headless metrics agree with the font the renderer
// draws, lines wrap inside their rectangle, best fit shrinks to fit.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <filesystem>

#include "UiFixture.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiSystem.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace UiTest;

// Compares two independent measurements of the same font file: the text component's own and
// ImGui's.
TEST(UiText, PreferredWidthIsWhatTheRendererDraws) {
    if (!std::filesystem::exists(TextMetrics::kUiFontPath)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    ImGuiContext* context = ImGui::CreateContext();
    ImFont* font = ImGui::GetIO().Fonts->AddFontFromFileTTF(TextMetrics::kUiFontPath, 48);
    ASSERT_NE(font, nullptr);
    // The atlas has to be built before the font can measure anything, since the glyph widths are
    // filled in here.
    ASSERT_TRUE(ImGui::GetIO().Fonts->Build());

    UiScene s;
    Text& text = CreateUiObject(s.scene, "Label", &s.canvas->transform()).sceneObject().AddComponent<Text>();
    // Drawn at the baked size and scaled from it, as the renderer does for other sizes;
    // the arrow is not in the atlas and measures as the '?' drawn instead.
    for (const char* sample : {"12,500", "Upgrade!", "Level 10 / 25 (max)", "Ñandú çà", "→ x2", "$ WWW iii"}) {
        // 48 is the size the font was baked at, so its widths are used unscaled; 20 scales them by
        // 20/48.
        for (float size : {48.0f, 20.0f}) {
            text.SetText(sample);
            text.SetFontSize(size);
            const float drawn = font->CalcTextSizeA(size, FLT_MAX, 0, sample).x;
            EXPECT_NEAR(text.PreferredWidth(), drawn, 0.01f) << sample << " at " << size;
        }
    }
    // The font size is still 20 from the last pass of the loop, hence the 20 below. With several
    // lines the preferred width is that of the widest one.
    text.SetText("short\nthe longest line\nmid");
    EXPECT_NEAR(text.PreferredWidth(), font->CalcTextSizeA(20, FLT_MAX, 0, "the longest line").x, 0.01f);
    ImGui::DestroyContext(context);
}

TEST(UiText, WrappedLinesFitTheRectangleAndCountInThePreferredHeight) {
    UiScene s;
    RectTransform& box = s.Box("Description", *s.canvas, {100, 100}, {200, 300});
    Text& text = box.sceneObject().AddComponent<Text>("How much damage you can take before you fall", 24);
    text.SetWrap(true);
    text.SetAlignment(Alignment::UpperLeft);

    const DrawList& list = s.scene.Service<UiSystem>().BuildDrawList();
    ASSERT_EQ(list.commands.size(), 1u);
    const auto& lines = list.commands[0].lines;
    // More than one line is needed both to prove wrapping and because lines[1] is read below.
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const TextLine& line : lines) {
        EXPECT_LE(line.width, 200) << line.text;
        EXPECT_EQ(line.topLeft.x, 100) << "aligned left";
        joined += (joined.empty() ? "" : " ") + line.text;
    }
    // Joining with single spaces restores the text, so a break consumes the space it falls on and
    // no word is lost or split.
    EXPECT_EQ(joined, text.GetText());
    // The y axis points up: the box starts at 100 and is 300 high, so its top is at 400 and the
    // second line lies one font size lower, at 376.
    EXPECT_EQ(lines[0].topLeft.y, 400) << "the first line starts at the top";
    EXPECT_EQ(lines[1].topLeft.y, 400 - 24);
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 24.0f * static_cast<float>(lines.size()));
}

TEST(UiText, BestFitShrinksACounterThatOutgrowsItsBox) {
    UiScene s;
    RectTransform& box = s.Box("Counter", *s.canvas, {0, 0}, {100, 40});
    Text& text = box.sceneObject().AddComponent<Text>("7", 32);
    text.SetBestFit(true, 8);
    // Builds a new draw list on each call, so it reflects the text set just before.
    auto drawnSize = [&] { return s.scene.Service<UiSystem>().BuildDrawList().commands.at(0).fontSize; };

    EXPECT_EQ(drawnSize(), 32) << "a short number keeps its size";
    text.SetText("999,999,999");
    EXPECT_LT(drawnSize(), 32);
    // Reads the list left by the drawnSize call above, so the order of these two checks matters.
    EXPECT_LE(s.scene.Service<UiSystem>().LastDrawList().commands.at(0).lines.at(0).width, 100);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
