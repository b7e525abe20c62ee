#include "engine/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include <stdlib.h>

#include "engine/core/Log.h"

namespace Engine {

// ---------------------------------------------------------------- memory store

std::optional<std::string> MemoryPreferenceStore::Get(std::string_view key) const {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void MemoryPreferenceStore::Set(std::string_view key, std::string_view value) {
    values.insert_or_assign(std::string(key), std::string(value));
    ++writeCount;
}

PreferenceEntries MemoryPreferenceStore::Entries() const { return {values.begin(), values.end()}; }

// ---------------------------------------------------------------- SQLite store

namespace {

constexpr auto kCheckpointPeriod = std::chrono::seconds(3);
// A log this long (in pages) asks for a checkpoint at once rather than at the next period.
constexpr int kCheckpointFrames = 256;
// The log file is cut back to this size when it starts over from its beginning.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=1048576";
// A checkpoint that writes meanwhile kept from catching up is tried again this often, up to
// so many times; the log starts over only after one that caught up with every write.
constexpr auto kCatchUpPause = std::chrono::milliseconds(2);
constexpr int kCatchUpTries = 50;

class Statement {
public:
    Statement(sqlite3* db, const char* sql, const std::string& path) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            throw StorageException("Cannot read the save file '" + path + "': " + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt; }

private:
    sqlite3_stmt* stmt = nullptr;
};

// Resets a statement however the step that used it ended.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

void Bind(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

void Exec(sqlite3* db, const char* sql, const std::string& path) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc == SQLITE_OK) return;
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    if (rc == SQLITE_NOTADB) throw StorageException("The save file '" + path + "' is not a database: " + message);
    throw StorageException("Cannot open the save file '" + path + "': " + message);
}

sqlite3* OpenConnection(const std::string& path, int flags, const char* what) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw StorageException(std::string("Cannot open ") + what + " '" + path + "': " + message);
    }
    sqlite3_busy_timeout(db, 2000);
    return db;
}

PreferenceEntries ReadAll(sqlite3* db, const std::string& path) {
    PreferenceEntries entries;
    Statement all(db, "SELECT key, value FROM preferences ORDER BY key", path);
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW)
        entries.emplace_back(ColumnText(all.get(), 0), ColumnText(all.get(), 1));
    if (rc != SQLITE_DONE) throw StorageException("Cannot read the save file '" + path + "': " + sqlite3_errmsg(db));
    return entries;
}

// A file: URI for the path (percent-encoding what URIs reserve).
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            static constexpr char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

}  // namespace

struct SqlitePreferenceStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    std::unique_ptr<Statement> get, has, set;

    std::thread checkpointer;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool requested = false;
    std::atomic<int> completed{0};
    // Set by the game thread when its log has grown long; cleared by the checkpointer.
    std::atomic<bool> longLog{false};

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (checkpointer.joinable()) checkpointer.join();
        get.reset();
        has.reset();
        set.reset();
        // The last connection to close folds the log into the database and removes it.
        if (db) sqlite3_close(db);
    }

    // After each commit of the game's connection, with the frames now in the log.
    static int OnCommit(void* self, sqlite3*, const char*, int logFrames) {
        auto& impl = *static_cast<Impl*>(self);
        if (logFrames >= kCheckpointFrames && !impl.longLog.exchange(true)) impl.RequestCheckpoint();
        return SQLITE_OK;
    }

    void RequestCheckpoint() {
        {
            std::lock_guard lock(mutex);
            requested = true;
        }
        wake.notify_all();
    }

    // Passive checkpoints never wait for the game's writes and never make them wait, but a
    // write during one leaves frames behind, and the log only starts over (at the next
    // write) once a checkpoint has moved every frame. So this tries again, briefly, until
    // one catches up. False when the stop came first.
    bool Checkpoint(sqlite3* own, std::unique_lock<std::mutex>& lock) {
        for (int attempt = 0; attempt < kCatchUpTries; ++attempt) {
            lock.unlock();
            // A log size of -1 means that nothing ran (the connection did not see the log).
            int logFrames = -1, moved = -1;
            const int rc = sqlite3_wal_checkpoint_v2(own, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &moved);
            lock.lock();
            if (rc == SQLITE_OK && logFrames >= 0 && moved == logFrames) {
                ++completed;
                return true;
            }
            if (wake.wait_for(lock, kCatchUpPause, [this] { return stop; })) return false;
        }
        return true;
    }

    void RunCheckpointer(sqlite3* own) {
        std::unique_lock lock(mutex);
        while (!stop) {
            wake.wait_for(lock, kCheckpointPeriod, [this] { return stop || requested; });
            if (stop) break;
            requested = false;
            longLog = false;
            if (!Checkpoint(own, lock)) break;
        }
        lock.unlock();
        sqlite3_close(own);
    }
};

SqlitePreferenceStore::SqlitePreferenceStore(const std::string& directory, Journal journal)
    : impl(std::make_unique<Impl>()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec || !fs::is_directory(directory, ec))
        throw StorageException("Cannot create the data directory '" + directory +
                               "': " + (ec ? ec.message() : std::string("it is not a directory")));
    impl->path = (fs::path(directory) / kFileName).string();
    const std::string& path = impl->path;

    impl->db = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, "the save file");
    // The first statement reads the header: a file that is not a database fails here.
    const bool log = journal == Journal::WriteAheadLog;
    Exec(impl->db, log ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", path);
    Exec(impl->db, kJournalSizeLimit, path);
    Exec(impl->db, log ? "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;" : "PRAGMA synchronous=FULL;", path);
    Exec(impl->db,
         "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;",
         path);
    impl->get = std::make_unique<Statement>(impl->db, "SELECT value FROM preferences WHERE key = ?1", path);
    impl->has = std::make_unique<Statement>(impl->db, "SELECT 1 FROM preferences WHERE key = ?1", path);
    impl->set = std::make_unique<Statement>(
        impl->db,
        "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        path);
    if (!log) return;

    sqlite3* own = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, "the save file");
    // A connection finds the log only once it has read the database: before that its
    // checkpoints do nothing at all, and the log would grow for as long as the game runs.
    try {
        Exec(own, "PRAGMA journal_mode=WAL", path);
    } catch (...) {
        sqlite3_close(own);
        throw;
    }
    impl->checkpointer = std::thread([this, own] { impl->RunCheckpointer(own); });
    // After the automatic checkpoints are off: setting that pragma replaces the hook.
    sqlite3_wal_hook(impl->db, &Impl::OnCommit, impl.get());
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::optional<std::string> SqlitePreferenceStore::Get(std::string_view key) const {
    sqlite3_stmt* stmt = impl->get->get();
    ResetOnExit reset{stmt};
    Bind(stmt, 1, key);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return ColumnText(stmt, 0);
    if (rc == SQLITE_DONE) return std::nullopt;
    throw StorageException("Cannot read '" + std::string(key) + "' from the save file '" + impl->path +
                           "': " + sqlite3_errmsg(impl->db));
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
    sqlite3_stmt* stmt = impl->has->get();
    ResetOnExit reset{stmt};
    Bind(stmt, 1, key);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StorageException("Cannot read '" + std::string(key) + "' from the save file '" + impl->path +
                           "': " + sqlite3_errmsg(impl->db));
}

void SqlitePreferenceStore::Set(std::string_view key, std::string_view value) {
    sqlite3_stmt* stmt = impl->set->get();
    ResetOnExit reset{stmt};
    Bind(stmt, 1, key);
    Bind(stmt, 2, value);
    // One statement: committed when the step is done, or with the transaction SetAll opened.
    if (sqlite3_step(stmt) != SQLITE_DONE)
        throw StorageException("Cannot write '" + std::string(key) + "' to the save file '" + impl->path +
                               "': " + sqlite3_errmsg(impl->db));
}

void SqlitePreferenceStore::SetAll(const PreferenceEntries& entries) {
    if (entries.size() == 1) return Set(entries.front().first, entries.front().second);
    // Immediate: the write lock is taken at the start, so a busy database fails before any
    // entry is written rather than at the commit.
    char* error = nullptr;
    if (sqlite3_exec(impl->db, "BEGIN IMMEDIATE", nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(impl->db);
        sqlite3_free(error);
        throw StorageException("Cannot write to the save file '" + impl->path + "': " + message);
    }
    try {
        for (const auto& [key, value] : entries) Set(key, value);
        if (sqlite3_exec(impl->db, "COMMIT", nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : sqlite3_errmsg(impl->db);
            sqlite3_free(error);
            throw StorageException("Cannot commit to the save file '" + impl->path + "': " + message);
        }
    } catch (...) {
        // A failed COMMIT can leave the transaction open; a rollback of none is harmless.
        sqlite3_exec(impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

PreferenceEntries SqlitePreferenceStore::Entries() const { return ReadAll(impl->db, impl->path); }

void SqlitePreferenceStore::RequestCheckpoint() {
    // A rollback journal has nothing to fold in, and no thread to ask.
    if (impl->checkpointer.joinable()) impl->RequestCheckpoint();
}

const std::string& SqlitePreferenceStore::FilePath() const { return impl->path; }

int SqlitePreferenceStore::CompletedCheckpoints() const { return impl->completed.load(); }

namespace {

PreferenceEntries ReadEntriesAt(const std::string& filePath, const std::string& uri) {
    sqlite3* db = OpenConnection(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, "the save file");
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};
    Statement exists(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'", filePath);
    const int rc = sqlite3_step(exists.get());
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) {
        if (sqlite3_errcode(db) == SQLITE_NOTADB)
            throw StorageException("The save file '" + filePath + "' is not a database: " + sqlite3_errmsg(db));
        throw StorageException("Cannot read the save file '" + filePath + "': " + sqlite3_errmsg(db));
    }
    return ReadAll(db, filePath);
}

// A private copy of the file and its log, removed with the object.
struct ScratchCopy {
    std::filesystem::path dir;
    ~ScratchCopy() {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
};

}  // namespace

PreferenceEntries SqlitePreferenceStore::ReadEntries(const std::string& filePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(filePath, ec)) return {};
    // Without a log beside it the file holds everything and can be read as immutable, which
    // opens no side file. With a log and its index (a running game, or one that was killed)
    // both are read as they are.
    if (!fs::exists(filePath + "-wal", ec)) return ReadEntriesAt(filePath, FileUri(filePath, "mode=ro&immutable=1"));
    if (fs::exists(filePath + "-shm", ec)) return ReadEntriesAt(filePath, FileUri(filePath, "mode=ro&readonly_shm=1"));
    // A log without its index cannot be read without creating the index beside it: read a
    // private copy instead (no game runs then, since a running one keeps the index).
    std::string pattern = (fs::temp_directory_path() / "gorvex-saves-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw StorageException("Cannot make a scratch copy of '" + filePath + "'");
    ScratchCopy scratch{pattern};
    const fs::path copy = scratch.dir / kFileName;
    fs::copy_file(filePath, copy, ec);
    if (!ec) fs::copy_file(filePath + "-wal", copy.string() + "-wal", ec);
    if (ec) throw StorageException("Cannot make a scratch copy of '" + filePath + "': " + ec.message());
    return ReadEntriesAt(filePath, FileUri(copy.string(), "mode=ro"));
}

}  // namespace Engine
