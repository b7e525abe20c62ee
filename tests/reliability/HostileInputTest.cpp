// Hostile texts where the game reads JSON: content files, stored documents, the service and
// remote settings. None may abort the game or exhaust its stack; each is refused where it
// stands (content), set aside (a document) or leaves the defaults (settings), with one line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameConfigLoader.h"
#include "engine/core/Log.h"
#include "engine/storage/JsonText.h"
#include "engine/storage/PreferenceStore.h"
#include "model/DocumentRepair.h"
#include "model/Player.h"
#include "model/Records.h"
#include "persistence/Persistence.h"
#include "services/ServiceSettings.h"
#include "services/remote/RemoteConfig.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace fs = std::filesystem;
using namespace Tessaloom::Gorvex;
using Engine::Log::Level;

namespace {

// Nested(2) gives "[[1]]", and a depth of 0 gives `inner` alone. The text is built flat, without
// recursion, so even a depth of 100000 costs the test itself no stack. A negative depth would turn
// into a huge size in the cast.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

// Binary mode keeps the bytes as they are, which the exact comparisons below rely on. A file that
// cannot be opened reads as an empty string, just like an empty file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the text is flushed before the next statement reads the file or starts a process on it. A
// failed write is not reported.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(HostileInput, TheJsonReaderRefusesDeepNestingAndNumbersBeyondDoublesNamingWhere) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
        std::string path;  // of the problem
        std::string what;  // a fragment of it
    };
    // An opening bracket or brace counts as one level each, so Nested(70) inside an object is 71
    // deep. Paths are JSON Pointers: one step per enclosing container, array elements by index
    // from 0, and a slash inside a key written as ~1, which turns "x/y" into /x~1y.
    const std::vector<Case> cases{
        {"nesting at the limit", Nested(64), true, "", ""},
        {"nesting one beyond it", Nested(65), false, "/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0", "nesting deeper than 64 levels"},
        {"nesting of a hundred thousand", Nested(100000), false, "", "nesting deeper than 64 levels"},
        {"objects nest too", R"({"a":)" + Nested(70) + "}", false, "", "nesting deeper"},
        {"the largest double", R"({"a":[0,1.7976931348623157e308]})", true, "", ""},
        {"a number beyond", R"({"a":[0,1e309]})", false, "/a/1", "a number beyond the range of a double"},
        {"a negative number beyond", R"({"b":{"c":-2e400}})", false, "/b/c", "beyond the range"},
        {"a key with a slash", R"({"x/y":1e999})", false, "/x~1y", "beyond the range"},
        {"trailing text", R"({"a":1} x)", false, "", "is not valid JSON"},
        {"no text", "", false, "", "is not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new problem for each case, so that nothing reported for an earlier text can satisfy
        // the checks of a later one.
        Engine::JsonProblem problem;
        const auto value = Engine::ReadJsonText(c.text, problem);
        EXPECT_EQ(value.has_value(), c.accepted) << problem.Describe();
        if (c.accepted) continue;
        // An empty expected path means the path is not compared, not that it must be empty. The
        // very deep texts and the syntax errors use this and are judged by the message alone.
        if (!c.path.empty()) {
            EXPECT_EQ(problem.path, c.path);
        }
        EXPECT_NE(problem.what.find(c.what), std::string::npos) << problem.what;
    }
}

TEST(HostileInput, ContentWithANumberBeyondDoublesOrDeepNestingIsRefusedNamingFileAndPath) {
    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
        std::string line;  // the start of the problem line
    };
    // Replacing zero characters is an insertion. The bad value goes in right after the first colon
    // and the old value moves to a new key, giving {"healthB": 1e999 ,"was":<old value> and so on.
    // The text stays well formed that way, so the refusal can only come from the number or the
    // depth and not from broken syntax.
    const std::vector<Case> cases{
        {"a number beyond doubles",
         [](std::string text) { return text.replace(text.find(':') + 1, 0, " 1e999 ,\"was\":"); },
         "config/formulas.json: /healthB: (file): a number beyond the range of a double"},
        {"nesting a hundred thousand deep",
         [](std::string text) { return text.replace(text.find(':') + 1, 0, Nested(100000) + ",\"was\":"); },
         "config/formulas.json: /healthB/0/0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        // Each case damages its own copy of the shipped content, so the source folder stays intact
        // and the cases do not add up.
        fs::copy(GORVEX_SOURCE_DATA_DIR, dir.Path(), fs::copy_options::recursive);
        const std::string file = dir.File("config/formulas.json");
        // The insertion lands after whichever key comes first, while the expected lines name
        // healthB. Comparing the position of that key with that of the first quote in the file
        // stops the test here if the content is ever reordered.
        ASSERT_EQ(ReadAll(file).find("\"healthB\""), ReadAll(file).find('"')) << "the test expects healthB first";
        Write(file, c.damage(ReadAll(file)));
        const auto loaded = Content::LoadGameConfig(dir.Path());
        ASSERT_FALSE(loaded.Ok());
        // One damaged value must give one problem, not a trail of follow-up ones. Being an ASSERT,
        // it also guards the call to front() below.
        ASSERT_EQ(loaded.problems.size(), 1u);
        // rfind with position 0 matches only at the start, so this is a prefix test. The deep case
        // needs that, since its path goes on after /healthB/0/0/0.
        EXPECT_EQ(loaded.problems.front().rfind(c.line, 0), 0u) << loaded.problems.front();
    }
}

TEST(HostileInput, ADamagedPublisherFileStopsTheStartLikeOtherContent) {
    TestSupport::TempDir dir;
    fs::copy(GORVEX_SOURCE_DATA_DIR, dir.File("content"), fs::copy_options::recursive);
    const std::string file = dir.File("content/config/publisher.json");
    const std::string text = ReadAll(file);
    // Cutting a JSON object in half loses its closing brace, so what is left cannot parse wherever
    // the cut happens to fall.
    Write(file, text.substr(0, text.size() / 2));
    const auto run = TestSupport::RunGorvex(
        {"--headless", "--frames", "2", "--content", dir.File("content"), "--data-dir", dir.File("data")});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("config/publisher.json: /: (file): is not valid JSON"), std::string::npos) << run.err;
    // The content and data folders are separate, so a preferences.db here could only come from the
    // launch that was just refused.
    EXPECT_FALSE(fs::exists(dir.File("data/preferences.db"))) << "nothing is read or written before the content is sound";
}

TEST(HostileInput, AStoredDocumentNestedTooDeepIsSetAsideAsUnreadable) {
    Engine::MemoryPreferenceStore store;
    Model::Persistence::SetStore(&store);
    Engine::Log::Capture log;
    // The order matters, because both cases share one store. The first text takes the name
    // PlayerData.unreadable, and the second must go under .2 instead of overwriting it. The second
    // is 66 levels deep, the object plus 65 arrays, just past the limit.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"resources":)" + Nested(100000) + "}", "PlayerData.unreadable"},
        {R"({"deathCount":)" + Nested(65) + "}", "PlayerData.unreadable.2"},
    };
    for (const auto& [text, keptUnder] : cases) {
        store.Set("PlayerData", text);
        std::optional<Model::Player> loaded;
        EXPECT_FALSE(Model::Persistence::TryLoadObj(loaded, "PlayerData"));
        // The whole text must survive byte for byte. Comparing inside EXPECT_TRUE keeps a failure
        // from printing a document of some 200,000 characters.
        EXPECT_TRUE(store.Get(keptUnder) == text) << keptUnder;
    }
    EXPECT_EQ(log.Count(Level::Error, "nesting deeper than 64 levels"), 2);
    // The store is a local of this test, so it has to be detached before it goes out of scope. The
    // checks above are all EXPECTs, which do not return early; an ASSERT among them could skip
    // this line and leave a dangling pointer behind.
    Model::Persistence::SetStore(nullptr);
}

// services.json as a careless player or a hostile one leaves it.
TEST(HostileInput, ServiceSettingsKeepWhatReadsAndNeverWriteANewKeyOverTheConfiguredOne) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> prepare;  // the data folder
        std::string receiptKey;                               // after loading
        int errors;
        int warnings;  // beyond the one for a missing key
        bool fileUnchanged;
    };
    const std::string file = "/services.json";
    const std::vector<Case> cases{
        {"one field of the wrong type",
         [&](const std::string& d) { Write(d + file, R"({"receiptKey":"k-123","storeCurrencyCode":7})"); }, "k-123", 0, 1, true},
        {"a receipt key of the wrong type is left alone",
         [&](const std::string& d) { Write(d + file, R"({"receiptKey":["k-123"],"storeCurrencyCode":"EUR"})"); }, "", 0, 1, true},
        {"nesting too deep", [&](const std::string& d) { Write(d + file, R"({"receiptKey":)" + Nested(100000) + "}"); }, "", 1,
         0, true},
        {"a number beyond doubles", [&](const std::string& d) { Write(d + file, R"({"adsVideoSeconds":1e999})"); }, "", 1, 0, true},
        {"a folder", [&](const std::string& d) { fs::create_directory(d + file); }, "", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        c.prepare(dir.Path());
        // In the folder case there is no text to read, so `before` stays empty and the comparison
        // at the end of the loop is skipped by the same test for a regular file.
        const std::string before = fs::is_regular_file(dir.Path() + file) ? ReadAll(dir.Path() + file) : "";
        Engine::Log::Capture log;
        const Services::ServiceSettings settings = Services::ServiceSettings::Load(dir.Path());
        EXPECT_EQ(settings.receiptKey, c.receiptKey);
        EXPECT_EQ(settings.storeCurrencyCode == "USD" || settings.storeCurrencyCode == "EUR", true);
        EXPECT_EQ(log.Count(Level::Error), c.errors);
        // A load that ends without a receipt key logs one warning for that, which is taken off
        // before comparing. With the key stored as an array, two warnings are logged and 2 - 1 = 1
        // is expected; with "k-123" read, nothing is taken off.
        EXPECT_EQ(log.Count(Level::Warning) - (settings.receiptKey.empty() ? 1 : 0), c.warnings);
        if (c.fileUnchanged && fs::is_regular_file(dir.Path() + file)) {
            EXPECT_EQ(ReadAll(dir.Path() + file), before);
        }
    }
}

TEST(HostileInput, TheReceiptKeyFileIsOwnerOnlyAndNeverWrittenThroughAPlantedLink) {
    TestSupport::TempDir dir;
    const std::string target = dir.File("elsewhere.txt");
    Write(target, "the player's own file");
    fs::create_directory(dir.File("data"));
    // Links planted where the key file is written and where it goes.
    fs::create_symlink(target, dir.File("data/services.json.new"));
    // The umask clears bits from the mode a file is created with, so a usual mask could hide a
    // mode that was too wide. With 0 the bits checked below come from the loading code alone. The
    // mask belongs to the whole process, hence the restore straight after the load.
    const mode_t mask = ::umask(0);  // the widest the process could ask for
    const Services::ServiceSettings settings = Services::ServiceSettings::Load(dir.File("data"));
    ::umask(mask);
    // The data folder held no settings, so this key was made during the load.
    EXPECT_EQ(settings.receiptKey.size(), 64u);
    EXPECT_EQ(ReadAll(target), "the player's own file");
    struct stat st{};
    // lstat looks at the name itself, where stat would follow a link and report its target. Only
    // this way can the regular file check below notice a link left at services.json.
    ASSERT_EQ(::lstat(dir.File("data/services.json").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(ReadAll(dir.File("data/services.json")).find(settings.receiptKey), std::string::npos);
    // The next start reads the same key.
    EXPECT_EQ(Services::ServiceSettings::Load(dir.File("data")).receiptKey, settings.receiptKey);
}

TEST(HostileInput, RemoteSettingsThatCannotBeReadGiveOneErrorAndNoValues) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> prepare;
    };
    const std::vector<Case> cases{
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
        {"nesting too deep", [](const std::string& p) { Write(p, R"({"ab_group":)" + Nested(100000) + "}"); }},
        {"a number beyond doubles", [](const std::string& p) { Write(p, R"({"ab_group":1e999})"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        c.prepare(dir.File(Services::RemoteConfig::kFileName));
        Engine::Log::Capture log;
        // The second argument stands for the values given on the command line. They must survive
        // an unreadable file, so a size of 1 means that "given" is there and nothing was taken
        // from the file.
        const auto values = Services::RemoteConfig::Load(dir.Path(), {{"given", "1"}});
        EXPECT_EQ(values.size(), 1u) << "only the command line's";
        EXPECT_EQ(log.Count(Level::Error), 1);
    }
}

TEST(HostileInput, ControlCharactersFromSettingsAreEscapedInLogLines) {
    TestSupport::TempDir dir;
    // A key that would clear the terminal and forge a line of its own.
    Write(dir.File(Services::RemoteConfig::kFileName), "{\"ab\\u001b[2J\\n[error] forged\":[1]}");
    const auto run = TestSupport::RunGorvex({"--headless", "--frames", "2", "--data-dir", dir.Path(), "--log-level", "warning"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("\n[error] forged"), std::string::npos) << run.err;
    // The key must still be shown, with its control characters spelled out as visible text.
    // Without this check, dropping the key from the log altogether would pass the two checks
    // above.
    EXPECT_NE(run.err.find("ab\\x1b[2J\\n[error] forged"), std::string::npos) << run.err;
}

TEST(HostileInput, ABuildingRecordOfTheWrongShapeIsFittedToItsUpgrades) {
    using Model::SpecType;
    const std::vector<Model::SpecInfo> offered{{SpecType::Damage, 1}, {SpecType::MaxHp, 2}};
    struct Case {
        const char* name;
        std::vector<std::pair<SpecType, int>> stored;
        std::vector<std::pair<SpecType, int>> fitted;
        std::vector<std::string> repairs;
    };
    // A fitted record has one entry per offered upgrade. Of two entries for the same upgrade the
    // first wins, not the higher: Damage at 2 and then 7 stays at 2. The index in a repair line is
    // the position in the stored list, so the foreign upgrade between two good ones is reported as
    // specs[1].
    const std::vector<Case> cases{
        {"a record that fits", {{SpecType::Damage, 3}, {SpecType::MaxHp, 1}}, {{SpecType::Damage, 3}, {SpecType::MaxHp, 1}}, {}},
        {"no upgrades at all", {}, {{SpecType::Damage, 0}, {SpecType::MaxHp, 0}},
         {"\"specs\" is without Damage; the upgrade is added at level 0",
          "\"specs\" is without MaxHp; the upgrade is added at level 0"}},
        {"an upgrade of another building",
         {{SpecType::Damage, 2}, {SpecType::MoneyMineSpeed, 9}, {SpecType::MaxHp, 1}},
         {{SpecType::Damage, 2}, {SpecType::MaxHp, 1}},
         {"\"specs[1].type\" is MoneyMineSpeed; not an upgrade of this building; left out"}},
        {"an upgrade listed twice", {{SpecType::Damage, 2}, {SpecType::Damage, 7}, {SpecType::MaxHp, 1}},
         {{SpecType::Damage, 2}, {SpecType::MaxHp, 1}}, {"\"specs[1].type\" is Damage; listed again; the later entry is left out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Model::SpecDTO> stored;
        for (const auto& [type, level] : c.stored) stored.emplace_back(type, level);
        Model::ActiveBuildingDTO record(true, 2, stored);
        Model::DocumentRepair::Repairs repairs;
        Model::DocumentRepair::RepairBuildingSpecs(record, offered, repairs);
        std::vector<std::pair<SpecType, int>> fitted;
        for (const auto& spec : record.Specs()) fitted.emplace_back(spec.Type(), spec.Level());
        EXPECT_EQ(fitted, c.fitted);
        // The whole list is compared, so the order and number of the repair lines count too, and a
        // record that already fits must produce none.
        EXPECT_EQ(repairs, c.repairs);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
