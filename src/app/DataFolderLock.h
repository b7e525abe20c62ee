#pragma once
// One running game per data folder. Two games (or a game and `gorvex sim`) on one folder
// would each load the saves, play on, and write over each other's documents, which can grant
// what was never paid. The lock is an advisory lock on a file in the folder, which the system
// drops when its process ends however it ends, so a killed game never leaves the folder locked.
#include <memory>
#include <string>

namespace Gorvex::App {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "gorvex.lock";

    // Creates the folder if needed and takes its lock. nullptr when another process holds it
    // or the folder cannot be used, with one line saying so (naming the folder and the holder).
    static std::unique_ptr<DataFolderLock> Acquire(const std::string& folder, std::string& error);
    // Acquire, held until the process ends; true at once when this process holds it already.
    static bool HoldForProcess(const std::string& folder, std::string& error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd(fd) {}
    int fd;
};

}  // namespace Gorvex::App
