/*
 * Runs the game binary to its end and reports its output, exit code or signal, duration and peak
 * memory, and provides the temporary directories the tests work in. The child's output goes to
 * files in such a directory, not to pipes, so it cannot stall on a full pipe while the parent
 * waits; the files are read once it has ended.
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

}  // namespace

ProcessResult RunGorvex(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    TempDir io;
    const std::string outPath = io.File("out"), errPath = io.File("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argvStrings{GORVEX_BINARY};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken only once argvStrings is complete, since growing that vector could
    // move the strings and leave them dangling. The list must end with a null pointer; the
    // environment below follows the same pattern.
    for (std::string& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    ProcessResult result;
    pid_t pid = 0;
    result.spawnedAt = std::chrono::steady_clock::now();
    // posix_spawn returns 0 on success. Otherwise started stays false, and exitCode keeps its -1.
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

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gorvex-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, hence the writable string. If it fails, path
    // stays empty and the destructor removes nothing.
    if (char* made = mkdtemp(pattern.data())) path = made;
}

TempDir::~TempDir() {
    // The overload with an error code reports failure through it, so a failed removal does not
    // throw out of the destructor.
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

}  // namespace TestSupport
