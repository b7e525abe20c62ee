/*
 * Starts the game's binary, waits for it to end and gathers its output, exit state, run time and
 * peak memory. Both public functions build a complete environment list and pass it to Spawn. The
 * child writes to files in a temporary directory rather than to pipes, so a long output cannot
 * fill a pipe and block it while the parent waits.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace TestSupport {
namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// rfind with position 0 can match only at the start, so it is a prefix test.
bool Steers(const std::string& name) {
    return name.rfind("GORVEX_", 0) == 0 || name.rfind("LC_", 0) == 0 || name == "LANG" || name == "LANGUAGE" ||
           name == "TZ";
}

std::vector<std::string> Inherited() {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) entries.emplace_back(*e);
    return entries;
}

// `base` with each of `added` replacing the entry of its name (the first of two entries of one
// name is the one getenv finds).
std::vector<std::string> Merged(std::vector<std::string> base, const std::vector<std::string>& added) {
    for (const std::string& entry : added) {
        const std::string name = NameOf(entry);
        // Whole names are compared, so adding "TZ=UTC" removes "TZ=CET" but leaves "TZDIR=..."
        // alone.
        std::erase_if(base, [&](const std::string& e) { return NameOf(e) == name; });
        base.push_back(entry);
    }
    return base;
}

ProcessResult Spawn(const std::vector<std::string>& args, std::vector<std::string> envStrings) {
    // Must live until both files are read below, as its destructor deletes them.
    TempDir io;
    const std::string outPath = io.File("out"), errPath = io.File("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argvStrings{GORVEX_BINARY};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    // These pointers refer into `argvStrings`, which must not change until the spawn; `envp`
    // depends on `envStrings` in the same way. Both arrays end with a null pointer, as posix_spawn
    // requires.
    std::vector<char*> argv;
    for (std::string& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    ProcessResult result;
    pid_t pid = 0;
    result.spawnedAt = std::chrono::steady_clock::now();
    // If the spawn fails, `started` stays false and `exitCode` stays -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        result.started = true;
        int status = 0;
        rusage usage{};
        // wait4 gives this child's own figures, not the largest of every child so far.
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - result.spawnedAt).count();
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
        result.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

}  // namespace

ProcessResult RunGorvex(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    return Spawn(args, Merged(Inherited(), env));
}

ProcessResult RunGorvexPinned(const std::vector<std::string>& args) {
    std::vector<std::string> entries = Inherited();
    // Removal comes first because Steers also matches TZ and LC_ALL, which are then added with
    // fixed values.
    std::erase_if(entries, [](const std::string& e) { return Steers(NameOf(e)); });
    return Spawn(args, Merged(std::move(entries), {"TZ=UTC", "LC_ALL=C"}));
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gorvex-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so it needs a writable string. On failure `path` stays
    // empty and the destructor removes nothing.
    if (char* made = mkdtemp(pattern.data())) path = made;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed deletion there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

}  // namespace TestSupport
