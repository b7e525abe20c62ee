// The video service's switches: from services.json, overridden by the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "services/ServiceSettings.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

// Sets an environment variable for the scope of a test.
class ScopedEnv {
public:
    // The final 1 makes setenv replace a value that is already there.
    ScopedEnv(const char* name, const char* value) : name(name) { setenv(name, value, 1); }
    ~ScopedEnv() { unsetenv(name); }

private:
    // Only the pointer is kept for the destructor, so the name must outlive this object; the
    // string literals used below do.
    const char* name;
};

// Loads the same directory twice, first with the file alone and then with two variables set on top
// of it. The first half relies on neither variable being set in the environment the tests run in.
TEST(AdsSettingsTest, TheFileSetsTheVideoServiceAndTheEnvironmentOverridesIt) {
    TestSupport::TempDir dir;
    {
        std::ofstream out(dir.File("services.json"));
        out << R"({"receiptKey":"k","adsRewardedAdUnitId":"unit-7","adsLoadDelaySeconds":0.25,)"
            << R"("adsVideoSeconds":12,"adsExpireSeconds":30,"adsLoadFailures":3,"adsVideoOutcome":"abort"})";
    }
    const auto fromFile = Services::ServiceSettings::Load(dir.Path());
    EXPECT_EQ(fromFile.adsRewardedAdUnitId, "unit-7");
    EXPECT_EQ(fromFile.adsLoadDelaySeconds, 0.25);
    EXPECT_EQ(fromFile.adsVideoSeconds, 12);
    EXPECT_EQ(fromFile.adsExpireSeconds, 30);
    EXPECT_EQ(fromFile.adsLoadFailures, 3);
    EXPECT_EQ(fromFile.adsVideoOutcome, "abort");

    // Set only after the first load, so fromFile shows the file's values. The failure count then
    // goes from 3 to a negative number and the outcome from "abort" to "complete".
    ScopedEnv failure("GORVEX_ADS_FAILURE", "load");
    ScopedEnv video("GORVEX_ADS_VIDEO", "complete");
    const auto overridden = Services::ServiceSettings::Load(dir.Path());
    EXPECT_LT(overridden.adsLoadFailures, 0);  // every load fails
    EXPECT_EQ(overridden.adsVideoOutcome, "complete");
}

// Uses a default-constructed object without calling Load, so neither a file nor the environment
// can affect these values.
TEST(AdsSettingsTest, WithoutSettingsVideosLoadAndThePlayerDecides) {
    const Services::ServiceSettings settings;
    EXPECT_EQ(settings.adsLoadFailures, 0);
    EXPECT_TRUE(settings.adsVideoOutcome.empty());
    EXPECT_GT(settings.adsVideoSeconds, 0);
    EXPECT_FALSE(settings.adsRewardedAdUnitId.empty());
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
