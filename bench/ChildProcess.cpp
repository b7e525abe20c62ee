#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Paths.h"

extern char** environ;

namespace BenchSupport {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

ChildRun RunGorvex(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    ScratchDir io;
    const std::string outPath = io.File("out"), errPath = io.File("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argvStrings{GORVEX_BINARY};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    ChildRun run;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        run.started = true;
        int status = 0;
        rusage usage{};
        // wait4 gives this child's own figures, not the largest of every child so far.
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
        run.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    // The child read the same monotonic clock as steady_clock here.
    const std::string stamp = "startup: first frame at ";
    if (const std::size_t at = run.err.find(stamp); run.started && at != std::string::npos) {
        const long long ns = std::atoll(run.err.c_str() + at + stamp.size());
        const auto spawned = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        run.firstFrameSeconds = static_cast<double>(ns - spawned) / 1e9;
    }
    return run;
}

std::string HowItEnded(const ChildRun& run) {
    if (!run.started) return "did not start";
    if (run.signal != 0) return "was killed by signal " + std::to_string(run.signal);
    return "exited with " + std::to_string(run.exitCode);
}

std::string ContentDir() { return Gorvex::App::FindContentDir().value_or(std::string()); }

}  // namespace BenchSupport
