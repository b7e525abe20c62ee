// The interface's tunable values as the shipped data gives them, and a bad gift cycle.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ui/Interface.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;

namespace {

// Load reports trouble through its error argument, so an empty string is the sign that the shipped
// file was accepted. The index into giftDayResources is the place in the cycle, which is why order
// is checked as well as content.
TEST(InterfaceLayout, TheShippedValuesLoadWithTheGiftCycle) {
    std::string error;
    const UI::InterfaceLayout layout =
        UI::InterfaceLayout::Load(std::string(GORVEX_SOURCE_DATA_DIR) + "/ui/interface.json", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(layout.giftDayResources[0], Model::ResourceType::Dollars);
    EXPECT_EQ(layout.giftDayResources[1], Model::ResourceType::Meat);
    EXPECT_EQ(layout.giftDayResources[2], Model::ResourceType::Coins);
    EXPECT_GT(layout.deathDelayBeforeShowButtonToBase, 0);
}

TEST(InterfaceLayout, AGiftCycleThatIsNotThreeResourcesIsReportedWithTheFile) {
    const auto path = std::filesystem::temp_directory_path() / "gorvex-interface-layout-test.json";
    // The first list is too short. The second has three names, but its last, Wood, is refused, so
    // Coins at index 2 shows that nothing of the list was kept.
    for (const char* days : {R"(["Dollars", "Meat"])", R"(["Dollars", "Meat", "Wood"])"}) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load opens the file. Opening it again truncates the previous case.
        std::ofstream(path) << R"({"giftDayResources": )" << days << "}";
        std::string error;
        const UI::InterfaceLayout layout = UI::InterfaceLayout::Load(path.string(), error);
        EXPECT_NE(error.find(path.string()), std::string::npos) << days;
        EXPECT_EQ(layout.giftDayResources[2], Model::ResourceType::Coins) << days << ": the defaults stay";
    }
    std::filesystem::remove(path);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
