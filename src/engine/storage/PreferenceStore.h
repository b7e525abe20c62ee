#pragma once
// The preference store: string values under string keys, where the game keeps its save
// documents. The SQLite store keeps them in one file of the data directory; the memory
// store serves tests.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"

namespace Engine {

// The store cannot be opened, read or written (the message says which file and why).
class StorageException : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "StorageException"; }
};

// The store's file is damaged (not a database, a page that does not read), as opposed to
// one that cannot be opened at all (permissions, a full disk, a lock).
class StoreDamagedException : public StorageException {
public:
    using StorageException::StorageException;
    const char* TypeName() const noexcept override { return "StoreDamagedException"; }
};

using PreferenceEntries = std::vector<std::pair<std::string, std::string>>;

// What opening the store did about a damaged file.
struct StoreRecovery {
    std::string reason;    // why the file was taken for damaged
    std::string keptAs;    // where it was moved, with its log files beside it
    int recovered = 0;     // entries read out of it into the new store
    int total = -1;        // entries it held, or -1 when that could not be read
    // "N of M entries were recovered" (or "N entries were recovered" when M is unknown).
    std::string Summary() const;
};

class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;
    // The value under the key, or nullopt when none is stored.
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // Replaces any earlier value. Once this returns, the write is committed: it survives
    // the process being killed. Raises StorageException when it cannot be written.
    virtual void Set(std::string_view key, std::string_view value) = 0;
    // Stores every entry in one transaction: once this returns all of them are committed;
    // when it raises StorageException (or the process dies during it) none of them is.
    // The default writes them one by one, which suits a store whose writes cannot fail.
    virtual void SetAll(const PreferenceEntries& entries) {
        for (const auto& [key, value] : entries) Set(key, value);
    }
    // Every entry, sorted by key in byte order.
    virtual PreferenceEntries Entries() const = 0;
    // A hint that the game is pausing: a good moment to fold the write-ahead log into the
    // database. Never blocks the caller.
    virtual void RequestCheckpoint() {}
};

class MemoryPreferenceStore final : public IPreferenceStore {
public:
    std::optional<std::string> Get(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    void Set(std::string_view key, std::string_view value) override;
    PreferenceEntries Entries() const override;
    // Writes so far, for tests that check what was stored when.
    int WriteCount() const { return writeCount; }

private:
    std::map<std::string, std::string, std::less<>> values;
    int writeCount = 0;
};

// SQLite in WAL mode with synchronous=NORMAL: a committed write survives a crash of the
// process. Automatic checkpoints are off, since one stalls a write for milliseconds; a
// background thread with its own connection checkpoints passively every few seconds, when
// asked and when the log has grown long, so the game thread never waits on the disk for it.
// It tries again until a checkpoint catches up with the writes: only then does the log
// start over from its beginning (with the next write, which also cuts the file back to a
// megabyte), so the log stays short however long the game runs.
//
// Where no thread can be started (the browser build, GORVEX_NO_THREADS) the store keeps a
// rollback journal instead: each write is committed to the one database file, which is all
// there is between writes, so whatever copies the file to lasting storage between frames
// copies a whole commit.
class SqlitePreferenceStore final : public IPreferenceStore {
public:
    static constexpr const char* kFileName = "preferences.db";

    enum class Journal {
        WriteAheadLog,  // with the background checkpoint thread
        Rollback,       // no thread, no side files between writes
    };
#if defined(GORVEX_NO_THREADS) && GORVEX_NO_THREADS
    static constexpr Journal kDefaultJournal = Journal::Rollback;
#else
    static constexpr Journal kDefaultJournal = Journal::WriteAheadLog;
#endif

    // Opens the store of the data directory, creating the directory and the file on first
    // use. A damaged file (not a database, a page that does not read, a file of 0 bytes
    // beside a log, a log without its file) is set aside and what reads of it recovered
    // (see Recovery). A file that reads but cannot be opened for writing (a read-only file
    // or folder, a full disk) is read whole and served from memory: every write fails with
    // StorageException until a write (tried at most four times a second) finds it writable
    // again. Raises StorageException when the directory cannot be created or the file
    // cannot be read.
    explicit SqlitePreferenceStore(const std::string& directory, Journal journal = kDefaultJournal);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::optional<std::string> Get(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    void Set(std::string_view key, std::string_view value) override;
    void SetAll(const PreferenceEntries& entries) override;
    PreferenceEntries Entries() const override;
    void RequestCheckpoint() override;

    const std::string& FilePath() const;
    // False while the file could not be opened for writing.
    bool Writable() const;
    // Set when the file was damaged: it was moved aside (preferences.db.damaged-YYYYMMDD-HHMMSS,
    // with its log files), every entry that still read out of it went into a new store, and
    // one error line said what was lost.
    const std::optional<StoreRecovery>& Recovery() const;
    // Checkpoints the background thread has completed (that moved the whole log), for tests.
    int CompletedCheckpoints() const;

    // Every entry of an existing store file, read without writing, creating or changing
    // anything (not even SQLite's side files). A missing file gives no entries.
    static PreferenceEntries ReadEntries(const std::string& filePath);

private:
    void OpenMain(bool log);
    void StartCheckpointer();
    // Opens the file for writing when a try is due; raises StorageException while it cannot.
    void ReopenForWriting();
    // Moves the damaged file and its log files aside and reads out what still reads.
    PreferenceEntries SetAside(const std::string& reason);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Engine
