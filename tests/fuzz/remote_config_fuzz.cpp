// The remote configuration file as the game reads it at start, and the A/B group its values
// may assign.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "analytics/AbTestGroup.h"
#include "services/remote/RemoteConfig.h"

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps fuzzers running in parallel from overwriting each other's file.
struct DataDir {
    fs::path path = fs::temp_directory_path() / ("gorvex-fuzz-remote-" + std::to_string(::getpid()));
    DataDir() { fs::create_directories(path); }
    ~DataDir() { fs::remove_all(path); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Tessaloom::Gorvex::AnalyticsSystems;
    FuzzSupport::QuietLog();
    // Static, so the directory is created on the first input, reused by later ones and removed at
    // normal process exit.
    static DataDir dir;
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before Load opens it. Truncation keeps the tail of a longer earlier input
    // out of this one.
    std::ofstream(dir.path / Services::RemoteConfig::kFileName, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto values = Services::RemoteConfig::Load(dir.path.string(), {{"override", "A"}});
    if (values.at("override") != "A") FuzzSupport::Violated("the command line's values win");
    for (const auto& [key, value] : values) {
        // Each value goes through both readers: this one takes a fallback name and returns a group
        // in every case, while TryParseAbTestGroup may return none.
        const auto group = static_cast<std::int32_t>(RemoteAbTestGroup(value, "none"));
        if (group < 0 || group > 4) FuzzSupport::Violated("a remote value assigns a group outside the enumeration");
        if (const auto parsed = TryParseAbTestGroup(value)) {
            const auto n = static_cast<std::int32_t>(*parsed);
            if (n < 0 || n > 4) FuzzSupport::Violated("a parsed group outside the enumeration");
        }
    }
    return 0;
}
