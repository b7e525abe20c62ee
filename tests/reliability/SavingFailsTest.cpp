// Saving that fails (a full disk, a read-only folder) is told once, tried again with every
// save, told again when it works; a headless run that ends unable to save exits 1.
#include <gtest/gtest.h>

#include <string>

#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "model/Records.h"
#include "persistence/Persistence.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Persistence;

namespace {

// Refuses commits while `full`.
class FillingDisk final : public Engine::IPreferenceStore {
public:
    std::optional<std::string> Get(std::string_view key) const override { return inner.Get(key); }
    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    void Set(std::string_view key, std::string_view value) override { SetAll({{std::string(key), std::string(value)}}); }
    // The attempt is counted even when it is refused, which lets a test see that saving is tried
    // again. The refusal comes before the first entry is written, so a failed batch leaves nothing
    // behind.
    void SetAll(const Engine::PreferenceEntries& entries) override {
        ++attempts;
        if (full) throw Engine::StorageException("database or disk is full");
        for (const auto& [key, value] : entries) inner.Set(key, value);
    }
    Engine::PreferenceEntries Entries() const override { return inner.Entries(); }

    Engine::MemoryPreferenceStore inner;
    // Switched by the tests while the store is in use, to fill the disk or make room in the middle
    // of a run.
    bool full = false;
    int attempts = 0;
};

// Saves every frame, as the autosave and the avatar's status do, and when the run pauses.
struct Saver : Engine::Component {
    int frames = 0;
    // The flag alternates from frame to frame, so no save repeats the content of the one before
    // it.
    void Update() override { Persistence::SaveObj(Model::GatesDTO("g", ++frames % 2 == 0), "Gates_1"); }
    void OnApplicationPause(bool paused) override {
        // SettingsData is saved here and not in Update, so finding its key in the store proves
        // that the pause's save got through.
        if (paused) Persistence::SaveObj(Model::SettingsData());
    }
};

TEST(SavingFails, AFailureIsToldOnceTriedAgainWithEverySaveAndItsEndToldOnce) {
    FillingDisk disk;
    Persistence::SetStore(&disk);
    Engine::Log::Capture log;
    disk.full = true;
    // The same content is saved 60 times on purpose: a failed save must not be taken for stored
    // and skipped the next time.
    for (int i = 0; i < 60; ++i) Persistence::SaveObj(Model::GatesDTO("g", true), "Gates_1");
    EXPECT_EQ(disk.attempts, 60) << "every save tries again";
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 1) << "one line, not one a save";
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "Saving failed (database or disk is full)"), 1);
    disk.full = false;
    Persistence::SaveObj(Model::GatesDTO("g", false), "Gates_1");
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "Saving works again"), 1);
    // A second outage after a recovery is news again, so the error count below goes from 1 to 2.
    disk.full = true;
    Persistence::SaveObj(Model::GatesDTO("g", true), "Gates_1");
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "Saving failed"), 2) << "each change of state is told";
    // The disk is a local of this test, so the global pointer to it must be gone before it is.
    Persistence::SetStore(nullptr);
}

// The exit code depends on whether saving works when the run ends, not on whether it ever failed:
// the third case starts on a full disk, logs its one error and still exits 0.
TEST(SavingFails, AHeadlessRunThatEndsUnableToSaveExitsOne) {
    struct Case {
        const char* name;
        bool fullFromTheStart;
        bool roomAgainAtFrame3;
        int exitCode;
    };
    for (const Case& c : {Case{"saving works", false, false, 0}, Case{"the disk is full", true, false, 1},
                          Case{"the disk had room again", true, true, 0}}) {
        SCOPED_TRACE(c.name);
        FillingDisk disk;
        disk.full = c.fullFromTheStart;
        Persistence::SetStore(&disk);
        Engine::Log::Capture log;
        Gorvex::App::Options options;
        options.mode = Gorvex::App::Mode::Headless;
        options.frames = 5;
        Engine::Scene scene;
        auto& saver = scene.CreateObject("saver").AddComponent<Saver>();
        struct Room : Engine::Component {
            FillingDisk* disk = nullptr;
            int frames = 0;
            void Update() override {
                // Makes room in the third of five frames, which leaves later frames and the pause
                // to save successfully.
                if (++frames == 3) disk->full = false;
            }
        };
        if (c.roomAgainAtFrame3) scene.CreateObject("room").AddComponent<Room>().disk = &disk;
        EXPECT_EQ(Gorvex::App::RunHeadless(options, scene), c.exitCode);
        // The run lasts its full five frames in each case; failing saves don't cut it short.
        EXPECT_EQ(saver.frames, 5);
        EXPECT_EQ(log.Count(Engine::Log::Level::Error, "Saving failed"), c.fullFromTheStart ? 1 : 0);
        if (c.exitCode == 0) {
            EXPECT_TRUE(disk.inner.HasKey("SettingsData")) << "the pause's save is stored";
        }
        // Reset on each pass, because the disk ends with the loop body.
        Persistence::SetStore(nullptr);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
