// What the player is told about the save, read off the running game's screen: a damaged
// store's recovery once (never again after a restart), and that progress is not being saved
// for as long as writing fails. Both notices fit the screen and cover none of the HUD's
// buttons, upright, landscape and 4:3.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/Game.h"
#include "content/GameConfigLoader.h"
#include "controller/Meta.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "persistence/Persistence.h"
#include "publisher/PellorySettings.h"
#include "support/GameFixtures.h"
#include "support/Process.h"
#include "ui/Interface.h"
#include "ui/UiGame.h"
#include "ui/components/SaveNotices.h"
#include "meta/ads/RewardedAdsController.h"
#include "ui/components/ads/RewardedAdButtons.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
namespace fs = std::filesystem;

namespace {

// Showing compares whole texts, so this must equal the notice word for word, apart from line
// breaks.
constexpr const char* kSavingFailsText = "Progress is not being saved. The game keeps trying.";

// A load error is only recorded as a failed expectation: the caller still gets whatever layout
// Load returned, and the test carries on with it.
UI::InterfaceLayout ShippedLayout() {
    std::string error;
    UI::InterfaceLayout layout = UI::InterfaceLayout::Load(std::string(GORVEX_SOURCE_DATA_DIR) + "/ui/interface.json", error);
    EXPECT_EQ(error, "");
    return layout;
}

// Whether the text shows, on one line or wrapped onto more.
bool Showing(const Engine::UI::UiTestDriver& ui, const std::string& text) {
    // Each text is taken by value because its line breaks are replaced before comparing: "not
    // being\nsaved" is compared as "not being saved". The match is on the full text, not on a part
    // of it.
    for (std::string shown : ui.VisibleTexts()) {
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        if (shown == text) return true;
    }
    return false;
}

// Used in failure messages, one quoted text to a line, so a failed check shows what was on the
// screen instead.
std::string Texts(const Engine::UI::UiTestDriver& ui) {
    std::string out;
    for (const std::string& t : ui.VisibleTexts()) out += "\n  \"" + t + "\"";
    return out;
}

// One start of the game on a data directory, as the window starts it.
struct Launch {
    explicit Launch(const std::string& dataDir)
        : context(dataDir, TestSupport::MakeTestGameConfig()) {
        // The screen size and the layout are set before BuildGame, so the interface is built with
        // them already in place.
        world.scene.GetInput().screenWidth = 1280;
        world.scene.GetInput().screenHeight = 720;
        context.SetInterfaceLayout(ShippedLayout());
        Controller::BuildGame(world.scene, context);
    }
    ~Launch() {
        // The pause is sent while the game's objects still exist. Clear then empties the scene
        // while the context is alive, because the members are destroyed only after this body has
        // run.
        world.scene.ApplicationPause(true);
        world.scene.Clear();
    }
    // The order of these members matters: the world is made first and destroyed last, and both
    // BuildGame and the test driver work on its scene.
    TestSupport::ClockedScene world;
    Controller::GameContext context;
    Engine::UI::UiTestDriver ui{world.scene};
};

// A store of many entries with a page in the middle overwritten.
void DamagedStore(const std::string& dir) {
    {
        // The inner block ends the store's life before the file is changed underneath it, so the
        // damage is not made while this store still has it open.
        Engine::SqlitePreferenceStore store(dir);
        Engine::PreferenceEntries entries;
        // The values alone take 200 * 300 = 60000 bytes, more than 14 blocks of 4096, so the block
        // in the middle lies well inside the file.
        for (int i = 0; i < 200; ++i) entries.emplace_back("entry" + std::to_string(1000 + i), std::string(300, 'v'));
        store.SetAll(entries);
    }
    const std::string file = dir + "/" + Engine::SqlitePreferenceStore::kFileName;
    // Opening for both reading and writing keeps the contents; a stream opened only for writing
    // would empty the file first.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // Integer division rounds the middle down to the start of a block. For a file of 77824 bytes,
    // half is 38912, which holds 9 whole blocks, so writing starts at 36864.
    f.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2 / 4096 * 4096));
    f << std::string(4096, '\xA5');
}

// The first launch lives in its own block, so it is paused, cleared and destroyed before the
// second one opens the same directory. The expected text is kept outside the block to be looked
// for again.
TEST(SaveNotices, ADamagedSaveIsToldOnceAndNotAgainAfterARestart) {
    TestSupport::TempDir dir;
    DamagedStore(dir.Path());
    std::string told;
    {
        Launch first(dir.Path());
        const auto* store = dynamic_cast<const Engine::SqlitePreferenceStore*>(&first.context.Store());
        // Both parts are needed before going on: the store must be the SQLite one and it must have
        // recovered something, or the lines below would dereference null or an empty result.
        ASSERT_TRUE(store && store->Recovery());
        const Engine::StoreRecovery& r = *store->Recovery();
        // How many entries survive depends on the damage, so the expected text is built from the
        // store's own report. A negative total means the original count is not known, and the text
        // then leaves it out.
        told = r.total >= 0 ? "Your save was damaged; " + std::to_string(r.recovered) + " of " + std::to_string(r.total) +
                                  " entries were recovered"
                            : "Your save was damaged; " + std::to_string(r.recovered) + " entries were recovered";
        first.ui.Step(2);
        EXPECT_TRUE(Showing(first.ui, told)) << "shown: " << Texts(first.ui);
        // At 60 steps a second the notice is still up after about 7 s and gone after about 9 s, so
        // its time must run out between the two.
        first.ui.Step(60 * 7);
        EXPECT_TRUE(Showing(first.ui, told)) << "still shown before its time is up";
        first.ui.Step(60 * 2);
        EXPECT_FALSE(Showing(first.ui, told)) << "gone once its time is up";
        first.ui.Step(60 * 10);
        EXPECT_FALSE(Showing(first.ui, told)) << "and it stays gone";
    }
    Launch second(dir.Path());
    // Looking once a second for ten seconds covers more than the time the first notice stayed up,
    // so one that came late would be seen too.
    for (int second_ = 0; second_ < 10; ++second_) {
        second.ui.Step(60);
        ASSERT_FALSE(Showing(second.ui, told)) << "after a restart, at " << second_ + 1 << " s";
        // A second recovery could report other numbers and so not equal the first text. Searching
        // for the word alone catches that as well.
        for (const std::string& text : second.ui.VisibleTexts())
            ASSERT_EQ(text.find("damaged"), std::string::npos) << "after a restart: \"" << text << "\"";
    }
}

TEST(SaveNotices, TheRecoveredCountIsToldWithTheCountTheFileHeldWhenItIsKnown) {
    struct Case {
        int recovered, total;
        const char* shown;
    };
    // The three cases are a partial recovery, one where nothing was recovered but the total is
    // still told, and an unknown total, passed as -1.
    for (const Case& c : {Case{3, 5, "Your save was damaged; 3 of 5 entries were recovered"},
                          Case{0, 12, "Your save was damaged; 0 of 12 entries were recovered"},
                          Case{7, -1, "Your save was damaged; 7 entries were recovered"}}) {
        SCOPED_TRACE(c.shown);
        // A new game for each case keeps the notice of the one before off the screen.
        UiTest::UiGame game(ShippedLayout());
        UI::Components::SaveNoticesView* notices = UI::SaveNotices(game.scene());
        ASSERT_NE(notices, nullptr);
        notices->ShowSaveDamaged(c.recovered, c.total);
        game.Step(2);
        EXPECT_TRUE(Showing(game.ui, c.shown)) << "shown: " << Texts(game.ui);
    }
}

// Refuses every commit while `full`.
class FillingDisk final : public Engine::IPreferenceStore {
public:
    // The flag belongs to the test and is held by reference, so the disk can be filled and freed
    // while the context owns the store. It must outlive the store.
    explicit FillingDisk(bool& full) : full(full) {}
    // Reads never look at the flag: a full disk refuses writes, but what was stored before can
    // still be read.
    std::optional<std::string> Get(std::string_view key) const override { return inner.Get(key); }
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    // A single write goes through SetAll, so the check for a full disk stands in one place for
    // both ways of writing.
    void Set(std::string_view key, std::string_view value) override { SetAll({{std::string(key), std::string(value)}}); }
    void SetAll(const Engine::PreferenceEntries& entries) override {
        // Thrown before the first entry is written, so a refused commit leaves the stored entries
        // as they were, with no part of the batch applied.
        if (full) throw Engine::StorageException("database or disk is full");
        for (const auto& [key, value] : entries) inner.Set(key, value);
    }
    Engine::PreferenceEntries Entries() const override { return inner.Entries(); }

private:
    bool& full;
    Engine::MemoryPreferenceStore inner;
};

// The flag is declared before the context because the context's initializer hands a reference to
// it to the store. It is therefore set when BuildGame makes its first saves, and it is destroyed
// after the store.
struct FailingGame {
    explicit FailingGame(bool fullFromTheStart) : full(fullFromTheStart) {
        context.SetInterfaceLayout(ShippedLayout());
        world.scene.GetInput().screenWidth = 1280;
        world.scene.GetInput().screenHeight = 720;
        Controller::BuildGame(world.scene, context);
        ui.Step(2);
    }
    // The scene is emptied here, while the context its objects were built with still exists.
    ~FailingGame() { world.scene.Clear(); }
    bool full;
    TestSupport::ClockedScene world;
    // The autosave writes every second.
    Controller::GameContext context{std::make_unique<FillingDisk>(full), TestSupport::MakeTestGameConfig(1000)};
    Engine::UI::UiTestDriver ui{world.scene};
};

TEST(SaveNotices, ProgressNotSavedShowsWhileSavingFailsAndGoesOnceItWorksAgain) {
    {
        SCOPED_TRACE("the disk fills during play");
        FailingGame game(false);
        EXPECT_FALSE(Showing(game.ui, kSavingFailsText)) << "saving works";
        // Only the flag changes; the game finds out at its next write, so the notice is not
        // expected before time has passed.
        game.full = true;
        game.ui.Step(70);  // past the next autosave
        EXPECT_TRUE(Model::Persistence::SavingFails());
        EXPECT_TRUE(Showing(game.ui, kSavingFailsText)) << "shown: " << Texts(game.ui);
        game.ui.Step(60 * 5);
        EXPECT_TRUE(Showing(game.ui, kSavingFailsText)) << "for as long as it fails";
        game.full = false;
        // The same wait as before: 60 steps for the one-second autosave and 10 to spare. One write
        // that succeeds is enough to take the notice down.
        game.ui.Step(70);
        EXPECT_FALSE(Model::Persistence::SavingFails());
        EXPECT_FALSE(Showing(game.ui, kSavingFailsText)) << "saving works again";
    }
    {
        SCOPED_TRACE("the disk is full from the start");
        // Here the store refuses writes while the game is being built. The constructor runs only
        // two steps, so the notice has to come from those failures and not from a later autosave.
        FailingGame game(true);
        EXPECT_TRUE(Showing(game.ui, kSavingFailsText)) << "the first saves, made while the game was set up, failed: "
                                                        << Texts(game.ui);
        game.full = false;
        game.ui.Step(70);
        EXPECT_FALSE(Showing(game.ui, kSavingFailsText));
    }
}

// The other tests use small test content. This one loads the bundled content, so the notice has to
// show alongside what the tutorial puts on the screen.
TEST(SaveNotices, ProgressNotSavedShowsDuringTheBundledTutorialsFirstSteps) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    // The message is evaluated only if the check fails, so the first problem is not asked for when
    // loading went well.
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    bool full = true;
    TestSupport::ClockedScene world;
    Controller::GameContext context(std::make_unique<FillingDisk>(full), loaded.assets);
    context.SetInterfaceLayout(ShippedLayout());
    world.scene.GetInput().screenWidth = 1280;
    world.scene.GetInput().screenHeight = 720;
    // With the publisher's services, as a launch has them.
    Pellory::Internal::PellorySettings::SetResourcesRoot(GORVEX_SOURCE_DATA_DIR);
    // The capture starts before the game is built, so errors logged during setup are counted too.
    Engine::Log::Capture log;
    Controller::BuildGame(world.scene, context);
    Engine::UI::UiTestDriver ui(world.scene);
    ui.Step(60 * 10);
    EXPECT_TRUE(Showing(ui, kSavingFailsText)) << "a first launch that cannot save: " << Texts(ui);
    // Everything the game keeps in the store (the documents, the publisher's counters, the
    // notifications) fails as one, told once.
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 1);
    // With the total above also at 1, the only error in the whole run is this one.
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "Saving failed"), 1);
    world.scene.Clear();
    // The resources root is set through a static call and would outlast this test, so it is set
    // again before leaving.
    Pellory::Internal::PellorySettings::SetResourcesRoot("");
}

std::string Describe(const Engine::UI::Rect& r) {
    std::ostringstream s;
    s << "[" << r.XMin() << ", " << r.YMin() << " .. " << r.XMax() << ", " << r.YMax() << "]";
    return s.str();
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: 0..10 and
// 10..20 fail the test because 10 < 10 is false.
bool Overlap(const Engine::UI::Rect& a, const Engine::UI::Rect& b) {
    return a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax();
}

// Every button the game screen shows, with its path.
void Buttons(const Engine::Transform& at, const std::string& path,
             std::vector<std::pair<std::string, Engine::UI::Rect>>& out) {
    for (const Engine::Transform* child : at.Children()) {
        Engine::SceneObject& o = child->sceneObject();
        // An inactive object hides everything below it, so the whole branch is left out, not just
        // the object.
        if (!o.ActiveInHierarchy()) continue;
        const std::string here = path + "/" + o.Name();
        if (o.GetComponent<Engine::UI::Button>()) out.emplace_back(here, Engine::UI::RectOf(o).ScreenRect());
        // The search goes on below a button as well, so buttons nested in other buttons are listed
        // too.
        Buttons(*child, here, out);
    }
}

TEST(SaveNotices, BothNoticesFitTheScreenAndCoverNoneOfTheHudsButtons) {
    struct Screen {
        int width, height;
    };
    for (const Screen size : {Screen{1280, 720}, Screen{720, 1280}, Screen{1024, 768}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // The disk stays full for the whole case, which keeps the saving notice up while the
        // damage notice is shown beside it.
        bool full = true;
        TestSupport::ClockedScene world;
        Controller::GameContext context(std::make_unique<FillingDisk>(full), TestSupport::MakeTestGameConfig());
        UI::InterfaceLayout layout = ShippedLayout();
        layout.initializedAfterTutorialStep = 0;  // the full HUD, as past the tutorial
        context.SetInterfaceLayout(layout);
        world.scene.GetInput().screenWidth = size.width;
        world.scene.GetInput().screenHeight = size.height;
        world.scene.GetInput().dpi = 320;
        Meta::Meta& meta = Controller::BuildGame(world.scene, context);
        Engine::UI::UiTestDriver ui(world.scene);
        ui.Step(60);  // the full HUD unlocks
        // Four-digit numbers make the text longer than those in the test above, which is harder to
        // fit on the narrow upright screen.
        UI::SaveNotices(world.scene)->ShowSaveDamaged(1234, 5678);
        // The upload banner, with its buttons, shows at the bottom at times: keep clear of it too.
        // Shown here for a minute; the test content gives it no life of its own.
        Engine::Transform* banner = world.scene.Find("GameScreen")->transform().Find("RewardedAds/MultiplyLootBanner");
        ASSERT_TRUE(banner);
        ASSERT_TRUE(meta.RewardedAdsController() && meta.RewardedAdsController()->MultiplyLootRewardedAd());
        banner->sceneObject().SetActive(true);
        banner->sceneObject().GetComponent<UI::Components::RewardedAdBannerView>()->Setup(
            *meta.RewardedAdsController()->MultiplyLootRewardedAd(), *meta.Player(), 60, *meta.GetShop(), *meta.AbTest());
        ui.Step(2);
        // The banner must still be up after the two steps. If it had closed, its buttons would be
        // missing from the list and the notices could cover them unnoticed.
        ASSERT_TRUE(banner->sceneObject().ActiveInHierarchy());
        ASSERT_TRUE(Showing(ui, kSavingFailsText)) << Texts(ui);
        ASSERT_TRUE(Showing(ui, "Your save was damaged; 1234 of 5678 entries were recovered")) << Texts(ui);

        std::vector<std::pair<std::string, Engine::UI::Rect>> buttons;
        Buttons(world.scene.Find("Screens")->transform(), "Screens", buttons);
        // Two, four and three make nine. Without this minimum, an empty list would let the overlap
        // checks below pass without comparing anything.
        ASSERT_GE(buttons.size(), 9u) << "the settings and shop buttons, four plus buttons and the banner's three";
        const Engine::UI::Rect screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
        for (const char* name : {"SavingFails", "SaveDamaged"}) {
            SCOPED_TRACE(name);
            Engine::SceneObject* panel = world.scene.Find(name);
            ASSERT_TRUE(panel);
            const Engine::UI::Rect r = Engine::UI::RectOf(*panel).ScreenRect();
            EXPECT_GE(r.XMin(), screen.XMin());
            EXPECT_GE(r.YMin(), screen.YMin());
            EXPECT_LE(r.XMax(), screen.XMax()) << Describe(r);
            EXPECT_LE(r.YMax(), screen.YMax()) << Describe(r);
            for (const auto& [path, button] : buttons)
                EXPECT_FALSE(Overlap(r, button)) << Describe(r) << " covers " << path << " " << Describe(button);
            const auto& textRect = *panel->transform().Find("Text")->sceneObject().GetComponent<Engine::UI::RectTransform>();
            const auto& text = *textRect.sceneObject().GetComponent<Engine::UI::Text>();
            // The text may be shrunk to fit, so its height at the nominal size is scaled by the
            // same ratio. With a nominal size of 40 fitted to 30, the scale is 0.75 and a height
            // of 100 counts as 75. One unit is allowed for rounding.
            const float scale = text.FittedFontSize(textRect.Size()) / text.FontSize();
            EXPECT_LE(text.PreferredHeight() * scale, textRect.Size().y + 1) << "\"" << text.GetText() << "\" leaves its panel";
        }
        const Engine::UI::Rect a = Engine::UI::RectOf(*world.scene.Find("SavingFails")).ScreenRect();
        const Engine::UI::Rect b = Engine::UI::RectOf(*world.scene.Find("SaveDamaged")).ScreenRect();
        // Each notice was checked against the buttons only, so the two are compared with each
        // other here.
        EXPECT_FALSE(Overlap(a, b)) << "one above the other: " << Describe(a) << " " << Describe(b);
        // The context is declared after the world and so is destroyed first. Clearing the scene
        // here removes the game's objects while the context still exists.
        world.scene.Clear();
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
