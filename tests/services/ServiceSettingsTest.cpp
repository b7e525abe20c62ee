/*
 * Checks what loading the service settings does to the services.json of a directory. Without a
 * file, loading makes a receipt key and stores it in a file only the owner can read, and the next
 * load of that directory returns the same key. A file that doesn't parse is neither replaced nor
 * repaired: the key stays empty and an error is logged. Both tests capture the log, as neither the
 * key nor the file's text may appear in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "services/ServiceSettings.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

namespace fs = std::filesystem;

TEST(ServiceSettings, AnInstallWithoutAReceiptKeyMakesItsOwnOnceAndNeverLogsIt) {
    TestSupport::TempDir dir;
    Engine::Log::Capture capture;
    const auto first = Services::ServiceSettings::Load(dir.Path());
    ASSERT_EQ(first.receiptKey.size(), 64u);
    const fs::path file = dir.File("services.json");
    ASSERT_TRUE(fs::exists(file));
    // In octal, as chmod writes them.
    const auto octal = [](fs::perms p) {
        std::ostringstream out;
        out << std::oct << static_cast<unsigned>(p & fs::perms::all);
        return out.str();
    };
    EXPECT_EQ(octal(fs::status(file).permissions()), "600") << "a secret file is readable by its owner only";
    for (const auto& entry : capture.Entries()) EXPECT_EQ(entry.message.find(first.receiptKey), std::string::npos);

    const auto second = Services::ServiceSettings::Load(dir.Path());
    EXPECT_EQ(second.receiptKey, first.receiptKey) << "the key is made once per install";
    // A second, empty directory stands for another install and has to get a different key.
    EXPECT_NE(Services::ServiceSettings::Load(TestSupport::TempDir().Path()).receiptKey, first.receiptKey);
}

TEST(ServiceSettings, ASettingsFileThatDoesNotParseIsLeftAlone) {
    TestSupport::TempDir dir;
    {
        std::ofstream out(dir.File("services.json"));
        out << "{ \"attributionKey\": \"abc\", ";  // cut off
    }
    Engine::Log::Capture capture;
    const auto settings = Services::ServiceSettings::Load(dir.Path());
    EXPECT_TRUE(settings.receiptKey.empty());
    std::ifstream in(dir.File("services.json"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The text must be unchanged to the last character, so what the user wrote can still be mended
    // by hand.
    EXPECT_EQ(text, "{ \"attributionKey\": \"abc\", ");
    EXPECT_EQ(capture.Count(Engine::Log::Level::Error, "not a valid settings file"), 1);
    EXPECT_EQ(capture.Count(Engine::Log::Level::Error, "abc"), 0) << "the file's contents are not logged";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
