#include "engine/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <exception>
#include <iterator>
#include <map>
#include <set>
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

// A file whose bytes SQLite refuses: corrupt, not a database, or a header that names a file
// format no SQLite reads (damage too: no version of this game ever wrote one).
bool DamagedFile(int code, const char* message) {
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB ||
           (code == SQLITE_ERROR && message && std::string_view(message) == "unsupported file format");
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql, const std::string& path) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK) return;
        // Our statements are fixed: a plain SQL error preparing one ("no such column") means
        // a table of that name that is not ours, which is damage like any other bytes.
        if (DamagedFile(sqlite3_errcode(db), sqlite3_errmsg(db)) || (sqlite3_errcode(db) & 0xff) == SQLITE_ERROR)
            throw StoreDamagedException("The save file '" + path + "' is damaged: " + sqlite3_errmsg(db));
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
    if (rc == SQLITE_NOTADB) throw StoreDamagedException("The save file '" + path + "' is not a database: " + message);
    if (DamagedFile(rc, message.c_str()))
        throw StoreDamagedException("The save file '" + path + "' is damaged: " + message);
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

// Every entry, in the order of the table's tree (which is key order: the table has no rowids).
// A key not above the one before it is a damaged tree, which PRAGMA quick_check does not look
// for: a lookup or a write finds its way by the keys, so in such a tree a write can land where
// the next read of the same key does not look, and be lost without a failure.
PreferenceEntries ReadAll(sqlite3* db, const std::string& path) {
    PreferenceEntries entries;
    Statement all(db, "SELECT key, value FROM preferences ORDER BY key", path);
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        std::string key = ColumnText(all.get(), 0);
        if (!entries.empty() && key <= entries.back().first)
            throw StoreDamagedException("The save file '" + path + "' is damaged: its entries are out of key order");
        entries.emplace_back(std::move(key), ColumnText(all.get(), 1));
    }
    if (rc != SQLITE_DONE) {
        if (DamagedFile(sqlite3_errcode(db), sqlite3_errmsg(db)))
            throw StoreDamagedException("The save file '" + path + "' is damaged: " + sqlite3_errmsg(db));
        throw StorageException("Cannot read the save file '" + path + "': " + sqlite3_errmsg(db));
    }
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

// A log file that its store file cannot explain: SQLite would start an empty store over it.
std::string OrphanedLog(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto logSize = fs::file_size(path + "-wal", ec);
    if (ec || logSize == 0) return {};
    if (!fs::exists(path, ec)) return "a log without its save file";
    if (fs::file_size(path, ec) == 0 && !ec) return "a save file of 0 bytes beside a log of " + std::to_string(logSize) + " bytes";
    return {};
}

// The entries on the pages of a damaged file that still read on their own, found without
// the tree that links them: every page that is a page of the entries' tree (an index
// b-tree in SQLite's format, which a table without rowids is) and not on the list of
// freed pages, each of its cells parsed as a (key, value) record, following overflow pages
// where a value goes on. A page or cell that does not parse is passed over.
class PageScan {
public:
    explicit PageScan(std::string bytes) : data(std::move(bytes)) {}

    PreferenceEntries Entries() {
        PreferenceEntries out;
        if (data.size() < 100 || data.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return out;
        pageSize = Be16(16) == 1 ? 65536u : Be16(16);
        if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return out;
        usable = pageSize - static_cast<unsigned char>(data[20]);
        const std::size_t pages = data.size() / pageSize;
        std::set<std::size_t> freed = FreedPages(pages);
        for (std::size_t page = 1; page <= pages; ++page) {
            if (freed.count(page)) continue;
            const std::size_t base = (page - 1) * pageSize, header = page == 1 ? base + 100 : base;
            const unsigned type = static_cast<unsigned char>(data[header]);
            if (type != 0x0a && type != 0x02) continue;
            const bool interior = type == 0x02;
            const unsigned cells = Be16(header + 3);
            const std::size_t pointers = header + (interior ? 12 : 8);
            for (unsigned i = 0; i < cells && pointers + 2 * i + 2 <= base + pageSize; ++i) {
                const std::size_t cell = base + Be16(pointers + 2 * i) + (interior ? 4 : 0);
                if (cell < pointers || cell >= base + pageSize) continue;
                std::string payload;
                if (!Payload(cell, base + pageSize, payload)) continue;
                std::string key, value;
                if (Record(payload, key, value)) out.emplace_back(std::move(key), std::move(value));
            }
        }
        return out;
    }

private:
    unsigned Be16(std::size_t at) const {
        return (static_cast<unsigned char>(data[at]) << 8) | static_cast<unsigned char>(data[at + 1]);
    }
    std::uint32_t Be32(std::size_t at) const { return (Be16(at) << 16) | Be16(at + 2); }
    // A varint of at most nine bytes at `at`, before `end`.
    bool Varint(const std::string& bytes, std::size_t& at, std::size_t end, std::uint64_t& value) const {
        value = 0;
        for (int i = 0; i < 9; ++i) {
            if (at >= end) return false;
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            if (i == 8) {
                value = (value << 8) | byte;
                return true;
            }
            value = (value << 7) | (byte & 0x7f);
            if (!(byte & 0x80)) return true;
        }
        return true;
    }
    std::set<std::size_t> FreedPages(std::size_t pages) const {
        std::set<std::size_t> freed;
        std::size_t trunk = Be32(32);
        while (trunk >= 1 && trunk <= pages && freed.insert(trunk).second) {
            const std::size_t base = (trunk - 1) * pageSize;
            const std::uint32_t leaves = Be32(base + 4);
            for (std::uint32_t i = 0; i < leaves && 8 + 4 * i + 4 <= pageSize; ++i) freed.insert(Be32(base + 8 + 4 * i));
            trunk = Be32(base);
        }
        return freed;
    }
    bool Payload(std::size_t at, std::size_t pageEnd, std::string& out) const {
        std::uint64_t size = 0;
        if (!Varint(data, at, pageEnd, size) || size > (1u << 30)) return false;
        // How much of a payload an index page keeps in the cell itself.
        const std::size_t maxLocal = (usable - 12) * 64 / 255 - 23, minLocal = (usable - 12) * 32 / 255 - 23;
        std::size_t local = size;
        if (size > maxLocal) {
            local = minLocal + (size - minLocal) % (usable - 4);
            if (local > maxLocal) local = minLocal;
        }
        if (at + local > pageEnd) return false;
        out.assign(data, at, local);
        if (local == size) return true;
        if (at + local + 4 > pageEnd) return false;
        std::size_t next = Be32(at + local);
        std::set<std::size_t> seen;
        while (out.size() < size) {
            if (next < 1 || next * pageSize > data.size() || !seen.insert(next).second) return false;
            const std::size_t base = (next - 1) * pageSize;
            const std::size_t take = std::min<std::size_t>(usable - 4, size - out.size());
            out.append(data, base + 4, take);
            next = Be32(base);
        }
        return true;
    }
    // A record of two texts.
    bool Record(const std::string& payload, std::string& key, std::string& value) const {
        std::size_t at = 0;
        std::uint64_t headerSize = 0, keyType = 0, valueType = 0;
        if (!Varint(payload, at, payload.size(), headerSize) || headerSize > payload.size()) return false;
        if (!Varint(payload, at, headerSize, keyType) || !Varint(payload, at, headerSize, valueType) || at != headerSize)
            return false;
        if (keyType < 13 || keyType % 2 == 0 || valueType < 13 || valueType % 2 == 0) return false;
        const std::size_t keyLength = (keyType - 13) / 2, valueLength = (valueType - 13) / 2;
        if (headerSize + keyLength + valueLength != payload.size()) return false;
        key.assign(payload, headerSize, keyLength);
        value.assign(payload, headerSize + keyLength, valueLength);
        return true;
    }

    std::string data;
    std::size_t pageSize = 0;
    std::size_t usable = 0;
};

// A failure of the disk or of other processes rather than of the file's bytes: never a reason to
// set a player's save aside.
bool DiskTrouble(std::string_view message) {
    for (const char* trouble : {"disk is full", "disk I/O error", "unable to open", "database is locked",
                                "database table is locked", "No space left"})
        if (message.find(trouble) != std::string_view::npos) return true;
    return false;
}

// The file (if there is one) and its folder may both be written: a new file could take its place.
bool WritableHere(const std::string& filePath) {
    const std::string folder = std::filesystem::path(filePath).parent_path().string();
    if (access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) return false;
    return access(filePath.c_str(), F_OK) != 0 || access(filePath.c_str(), R_OK | W_OK) == 0;
}

// Every entry that still reads out of a damaged file: in key order from the start until a
// damaged page stops the walk, then from the end back down to it. `total` is the count of
// entries when the file still gives it, else -1.
PreferenceEntries Salvage(const std::string& filePath, int& total) {
    total = -1;
    PreferenceEntries entries;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(filePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return entries;
    }
    // A sound file holds every byte of its entries, so entries that add up to more than the
    // file are a damaged tree leading the walk in circles, not data.
    std::error_code sizeError;
    const auto fileSize = std::filesystem::file_size(filePath, sizeError);
    const std::size_t byteLimit = sizeError ? 0 : static_cast<std::size_t>(fileSize) + 4096;
    std::size_t walked = 0;
    const auto walk = [&](const char* sql, std::vector<std::pair<std::string, std::string>>& out, const std::string* stopAt,
                          bool ascending) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return;
        std::optional<std::string> last;
        while (true) {
            sqlite3_reset(stmt);
            if (last) sqlite3_bind_text(stmt, 1, last->data(), static_cast<int>(last->size()), SQLITE_TRANSIENT);
            else sqlite3_bind_null(stmt, 1);
            if (sqlite3_step(stmt) != SQLITE_ROW) break;
            std::string key = ColumnText(stmt, 0);
            if (stopAt && key <= *stopAt) break;
            // A damaged index can answer a key that does not move on: the walk would never end.
            if (last && (ascending ? key <= *last : key >= *last)) break;
            std::string value = ColumnText(stmt, 1);
            walked += key.size() + value.size();
            if (walked > byteLimit) break;
            out.emplace_back(key, std::move(value));
            last = std::move(key);
        }
        sqlite3_finalize(stmt);
    };
    walk("SELECT key, value FROM preferences WHERE ?1 IS NULL OR key > ?1 ORDER BY key LIMIT 1", entries, nullptr, true);
    PreferenceEntries fromEnd;
    const std::string* reached = entries.empty() ? nullptr : &entries.back().first;
    walk("SELECT key, value FROM preferences WHERE ?1 IS NULL OR key < ?1 ORDER BY key DESC LIMIT 1", fromEnd,
         reached ? reached : nullptr, false);
    entries.insert(entries.end(), fromEnd.rbegin(), fromEnd.rend());
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM preferences", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        total = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    // What the walks could not reach, from the pages themselves.
    std::ifstream in(filePath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, std::string> found(entries.begin(), entries.end());
    for (auto& [key, value] : PageScan(std::move(bytes)).Entries()) found.emplace(std::move(key), std::move(value));
    entries.assign(found.begin(), found.end());
    if (total >= 0 && total < static_cast<int>(entries.size())) total = static_cast<int>(entries.size());
    return entries;
}

}  // namespace

struct SqlitePreferenceStore::Impl {
    std::string path;
    bool log = true;
    sqlite3* db = nullptr;
    std::unique_ptr<Statement> get, has, set;
    std::optional<StoreRecovery> recovery;
    // Set while the file cannot be opened for writing: what it held when it was read, and why
    // writing failed. Opening it for writing is tried again with a save, at most this often.
    std::optional<std::map<std::string, std::string, std::less<>>> readOnly;
    std::string readOnlyReason;
    std::chrono::steady_clock::time_point nextReopen;
    static constexpr auto kReopenPeriod = std::chrono::milliseconds(250);

    void CloseMain() {
        get.reset();
        has.reset();
        set.reset();
        if (db) sqlite3_close(db);
        db = nullptr;
    }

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
    const bool log = journal == Journal::WriteAheadLog;

    impl->log = log;

    PreferenceEntries salvaged;
    if (const std::string damage = OrphanedLog(path); !damage.empty()) salvaged = SetAside(damage);
    try {
        OpenMain(log);
    } catch (const StoreDamagedException& e) {
        if (impl->recovery) throw;  // a new file that fails is no damage of the old one
        impl->CloseMain();
        salvaged = SetAside(e.what());
        OpenMain(log);
    } catch (const StorageException& e) {
        impl->CloseMain();
        if (impl->recovery) throw;
        // A file that fails to open in a folder where it could be written is damage, whatever
        // SQLite calls it ("attempt to write a readonly database" for a header that claims a
        // newer format, "out of memory" for a header that asks for absurd sizes, ...).
        if (WritableHere(path) && !DiskTrouble(e.what())) {
            salvaged = SetAside(e.what());
            OpenMain(log);
            FinishOpening(salvaged, log);
            return;
        }
        // A store or folder that may be read but not written (read-only, a full disk): the
        // game plays on what it holds, and saving fails until the file opens for writing.
        const std::exception_ptr cannotWrite = std::current_exception();
        PreferenceEntries held;
        try {
            held = ReadEntries(path);
        } catch (const StorageException&) {
            std::rethrow_exception(cannotWrite);  // it cannot be read either
        }
        impl->readOnly.emplace(held.begin(), held.end());
        impl->readOnlyReason = e.what();
        impl->nextReopen = std::chrono::steady_clock::now();
        Log::Warning("The save file '" + path + "' cannot be written (" + impl->readOnlyReason +
                     "); the game plays on what it holds and tries again to open it when it saves");
        return;
    }
    FinishOpening(salvaged, log);
}

void SqlitePreferenceStore::FinishOpening(const PreferenceEntries& salvaged, bool log) {
    const std::string& path = impl->path;
    if (impl->recovery) {
        if (!salvaged.empty()) SetAll(salvaged);
        const StoreRecovery& r = *impl->recovery;
        const char* lost = r.total < 0 ? "; what else it held is lost" : r.recovered < r.total ? "; the others are lost" : "";
        Log::Error("The save file '" + path + "' was damaged (" + r.reason + "); it is kept as '" + r.keptAs + "' and " +
                   r.Summary() + lost);
    }
    if (log) StartCheckpointer();
}

void SqlitePreferenceStore::StartCheckpointer() {
    const std::string& path = impl->path;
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

void SqlitePreferenceStore::OpenMain(bool log) {
    const std::string& path = impl->path;
    impl->db = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, "the save file");
    // SQLite opens a write-protected file for reading alone, and such a connection stays so.
    if (sqlite3_db_readonly(impl->db, "main") == 1)
        throw StorageException("Cannot open the save file '" + path + "' for writing: it is read-only");
    // The first statement reads the header: a file that is not a database fails here.
    Exec(impl->db, log ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", path);
    Exec(impl->db, kJournalSizeLimit, path);
    Exec(impl->db, log ? "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;" : "PRAGMA synchronous=FULL;", path);
    Exec(impl->db,
         "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;",
         path);
    // Every page of the file, read once at the start: damage shows here, not at the first
    // save that meets it.
    {
        Statement check(impl->db, "PRAGMA quick_check", path);
        const int rc = sqlite3_step(check.get());
        const std::string verdict = rc == SQLITE_ROW ? ColumnText(check.get(), 0) : sqlite3_errmsg(impl->db);
        if (verdict != "ok") throw StoreDamagedException("The save file '" + path + "' is damaged: " + verdict);
    }
    ReadAll(impl->db, path);
    impl->get = std::make_unique<Statement>(impl->db, "SELECT value FROM preferences WHERE key = ?1", path);
    impl->has = std::make_unique<Statement>(impl->db, "SELECT 1 FROM preferences WHERE key = ?1", path);
    impl->set = std::make_unique<Statement>(
        impl->db,
        "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        path);
}

PreferenceEntries SqlitePreferenceStore::SetAside(const std::string& reason) {
    namespace fs = std::filesystem;
    const std::string& path = impl->path;
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // A name no earlier damage took: what was kept aside is never overwritten.
    std::string keptAs = path + ".damaged-" + stamp;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(keptAs, ec)); ++n)
        keptAs = path + ".damaged-" + stamp + "-" + std::to_string(n);
    for (const char* side : {"", "-wal", "-shm"}) {
        if (!fs::exists(fs::symlink_status(path + side, ec))) continue;
        fs::rename(path + side, keptAs + side, ec);
        if (ec) throw StorageException("Cannot set the damaged save file '" + path + side + "' aside: " + ec.message());
    }
    StoreRecovery recovery;
    recovery.reason = reason;
    recovery.keptAs = keptAs;
    PreferenceEntries entries = Salvage(keptAs, recovery.total);
    recovery.recovered = static_cast<int>(entries.size());
    impl->recovery = std::move(recovery);
    return entries;
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::optional<std::string> SqlitePreferenceStore::Get(std::string_view key) const {
    if (impl->readOnly) {
        auto it = impl->readOnly->find(key);
        if (it == impl->readOnly->end()) return std::nullopt;
        return it->second;
    }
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
    if (impl->readOnly) return impl->readOnly->find(key) != impl->readOnly->end();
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
    if (impl->readOnly) ReopenForWriting();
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
    if (impl->readOnly) ReopenForWriting();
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

PreferenceEntries SqlitePreferenceStore::Entries() const {
    if (impl->readOnly) return {impl->readOnly->begin(), impl->readOnly->end()};
    return ReadAll(impl->db, impl->path);
}

void SqlitePreferenceStore::ReopenForWriting() {
    const auto now = std::chrono::steady_clock::now();
    if (now >= impl->nextReopen) {
        impl->nextReopen = now + Impl::kReopenPeriod;
        try {
            OpenMain(impl->log);
            impl->readOnly.reset();
            Log::Info("The save file '" + impl->path + "' opens for writing again");
            if (impl->log) StartCheckpointer();
            return;
        } catch (const StorageException& e) {
            impl->CloseMain();
            impl->readOnlyReason = e.what();
        }
    }
    throw StorageException(impl->readOnlyReason);
}

bool SqlitePreferenceStore::Writable() const { return !impl->readOnly; }

void SqlitePreferenceStore::RequestCheckpoint() {
    // A rollback journal has nothing to fold in, and no thread to ask.
    if (impl->checkpointer.joinable()) impl->RequestCheckpoint();
}

const std::string& SqlitePreferenceStore::FilePath() const { return impl->path; }

const std::optional<StoreRecovery>& SqlitePreferenceStore::Recovery() const { return impl->recovery; }

std::string StoreRecovery::Summary() const {
    const std::string of = total >= 0 ? " of " + std::to_string(total) : std::string();
    return std::to_string(recovered) + of + (recovered == 1 && total < 0 ? " entry was" : " entries were") + " recovered";
}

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
