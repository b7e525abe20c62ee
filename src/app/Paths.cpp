/*
 * Finds the two directories the program works with, taking the first usable candidate in a fixed
 * order.
 */
#include "app/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Gorvex::App {
namespace fs = std::filesystem;

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset; with neither variable the saves go under
    // the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "gorvex").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "gorvex").string();
    return (fs::current_path() / "gorvex-data").string();
}

std::optional<std::string> FindContentDir() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path dir = exe.parent_path();
        // For /opt/g/bin/gorvex this tries /opt/g/bin/data, then /opt/g/share/gorvex/data.
        for (const fs::path& candidate : {dir / "data", dir / ".." / "share" / "gorvex" / "data"})
            if (fs::is_directory(candidate, error)) return fs::weakly_canonical(candidate, error).string();
    }
    fs::path source = GORVEX_SOURCE_DATA_DIR;
    if (fs::is_directory(source, error)) return source.string();
    return std::nullopt;
}

}  // namespace Gorvex::App
