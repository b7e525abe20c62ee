// The names of the tests themselves. CTest names each test after GoogleTest's name alone
// (NO_PRETTY_VALUES in tests/CMakeLists.txt), so that `ctest -R` and `--rerun-failed` find the
// same test in every build: a parameterised test must be named after its case rather than
// numbered, and its parameter, shown when it fails, must print as something a reader knows
// rather than as "40-byte object <...>" (addresses and padding, different in every build).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace GORVEX_TEST_FILE {

namespace {

bool EndsInANumber(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos || slash + 1 == name.size()) return false;
    for (std::size_t i = slash + 1; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

TEST(TestNames, EveryParameterisedTestIsNamedAfterItsCaseAndPrintsItsParameter) {
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    int parameterised = 0;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const testing::TestInfo& test = *suite.GetTestInfo(j);
            const std::string name = std::string(suite.name()) + "." + test.name();
            EXPECT_EQ(name.find("byte object"), std::string::npos) << name;
            if (!test.value_param()) continue;
            ++parameterised;
            EXPECT_FALSE(EndsInANumber(name))
                << name << " is numbered: give its INSTANTIATE_TEST_SUITE_P a name generator (TestSupport::CaseName)";
            const std::string parameter = test.value_param();
            EXPECT_EQ(parameter.find("byte object"), std::string::npos)
                << name << " prints its parameter as " << parameter << ": give the parameter's type a PrintTo";
        }
    }
    EXPECT_GT(parameterised, 0) << "the walk found no parameterised test at all";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
