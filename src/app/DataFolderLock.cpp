#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace Gorvex::App {

namespace {

// The process id the holder wrote, or empty.
std::string Holder(int fd) {
    char buffer[32] = {};
    const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
    std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char c : text)
        if (c < '0' || c > '9') return {};
    return text;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the data folder " + folder + ": " + ec.message();
        return nullptr;
    }
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    // Not through a link placed there, and not inherited by the processes the game starts.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A read-only folder or lock file (the game then plays without saving): a lock taken
    // through a descriptor for reading excludes the others all the same.
    const bool readOnly = fd < 0 && (errno == EACCES || errno == EROFS);
    if (readOnly) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = "cannot lock the data folder " + folder + ": " + std::strerror(errno);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        const std::string holder = Holder(fd);
        close(fd);
        if (cause == EWOULDBLOCK)
            error = "the data folder " + folder + " is in use by another Gorvex" +
                    (holder.empty() ? std::string() : " (process " + holder + ")") + "; close it first";
        else
            error = "cannot lock the data folder " + folder + ": " + std::strerror(cause);
        return nullptr;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    if (readOnly) return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds all the same; only the holder's name in a refusal would be missing.
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

bool DataFolderLock::HoldForProcess(const std::string& folder, std::string& error) {
    static std::vector<std::pair<std::string, std::unique_ptr<DataFolderLock>>> held;
    for (const auto& [name, lock] : held)
        if (name == folder) return true;
    std::unique_ptr<DataFolderLock> lock = Acquire(folder, error);
    if (!lock) return false;
    held.emplace_back(folder, std::move(lock));
    return true;
}

DataFolderLock::~DataFolderLock() { close(fd); }

}  // namespace Gorvex::App
