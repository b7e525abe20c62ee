#pragma once
// Runs the built game as a child process, as a player or a script would.
#include <chrono>
#include <string>
#include <vector>

namespace TestSupport {

struct ProcessResult {
    int exitCode = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
    bool started = false;
    int signal = 0;  // the signal that ended it, if one did
    std::chrono::steady_clock::time_point spawnedAt;
    double seconds = 0;    // spawn to exit, wall clock
    double peakRssMb = 0;  // the child's own high-water mark (wait4's ru_maxrss)
};

// Runs GORVEX_BINARY with the arguments (no shell involved) and collects its output; `env`
// entries (NAME=VALUE) are added to this process's environment, replacing a variable of the
// same name.
ProcessResult RunGorvex(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// The same with none of the surroundings that steer a run: no GORVEX_* variable (scripted
// store and ads failures, keys), the time zone UTC and the C locale, whatever the shell that
// started the tests had. For runs whose output is compared with a recording.
ProcessResult RunGorvexPinned(const std::vector<std::string>& args);

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

}  // namespace TestSupport
