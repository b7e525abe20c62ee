// A store whose file or folder cannot be written (read-only, a full disk) still opens: the
// game plays on what it holds, every write fails, and once the file can be written again
// the next write reopens it and goes through. The data folder's lock holds there too.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/DataFolderLock.h"
#include "engine/storage/PreferenceStore.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace fs = std::filesystem;
using Engine::SqlitePreferenceStore;

namespace {

// Runs `body` in a child process that permissions bind (the user nobody when the tests run as
// root, whom no mode keeps from writing); the child's problems come back as its exit code and
// on standard error. The child starts before this process opens any store, so no store
// thread is forked with it.
int InChildBoundByPermissions(const std::string& dir, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0) {
            const std::string parent = fs::path(dir).parent_path().string();
            if (chmod(parent.c_str(), 0755) != 0 || chown(dir.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 ||
                setuid(65534) != 0)
                _exit(90);
        }
        try {
            _exit(body());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            _exit(91);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

#define CHILD_CHECK(condition)                                            \
    do {                                                                  \
        if (!(condition)) {                                               \
            std::fprintf(stderr, "line %d: %s\n", __LINE__, #condition); \
            return __LINE__ % 200 + 1;                                    \
        }                                                                 \
    } while (0)

bool Throws(const std::function<void()>& write) {
    try {
        write();
    } catch (const Engine::StorageException&) {
        return true;
    }
    return false;
}

TEST(ReadOnlyStore, AStoreThatCannotBeWrittenIsReadAndReopensForWritingOnceItCan) {
    struct Case {
        const char* name;
        bool folderReadOnly;  // else only the file
    };
    for (const Case& c : {Case{"the folder is read-only", true}, Case{"the file is read-only", false}}) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        const std::string data = dir.File("data");
        fs::create_directory(data);
        const std::string file = data + "/" + SqlitePreferenceStore::kFileName;
        const int problem = InChildBoundByPermissions(data, [&] {
            std::string error;
            {
                auto lock = Gorvex::App::DataFolderLock::Acquire(data, error);
                SqlitePreferenceStore store(data);
                store.SetAll({{"a", "1"}, {"b", "2"}});
            }
            chmod(file.c_str(), 0444);
            if (c.folderReadOnly) chmod(data.c_str(), 0555);
            // The folder is still held against a second game, through a lock file it cannot write.
            auto lock = Gorvex::App::DataFolderLock::Acquire(data, error);
            CHILD_CHECK(lock != nullptr);
            CHILD_CHECK(Gorvex::App::DataFolderLock::Acquire(data, error) == nullptr);
            CHILD_CHECK(error.find("in use by another Gorvex") != std::string::npos);
            {
                SqlitePreferenceStore store(data);
                CHILD_CHECK(!store.Writable());
                CHILD_CHECK(store.Get("a") == std::optional<std::string>("1"));
                CHILD_CHECK(store.HasKey("b") && !store.HasKey("c"));
                CHILD_CHECK((store.Entries() == Engine::PreferenceEntries{{"a", "1"}, {"b", "2"}}));
                CHILD_CHECK(Throws([&] { store.Set("a", "9"); }));
                CHILD_CHECK(Throws([&] { store.SetAll({{"a", "9"}, {"c", "3"}}); }));
                CHILD_CHECK(store.Get("a") == std::optional<std::string>("1"));
                // Writable again: a write after the pause between tries reopens the file.
                chmod(data.c_str(), 0755);
                chmod(file.c_str(), 0644);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                CHILD_CHECK(!Throws([&] { store.SetAll({{"a", "9"}, {"c", "3"}}); }));
                CHILD_CHECK(store.Writable());
                CHILD_CHECK(store.Get("c") == std::optional<std::string>("3"));
            }
            SqlitePreferenceStore reopened(data);
            CHILD_CHECK((reopened.Entries() == Engine::PreferenceEntries{{"a", "9"}, {"b", "2"}, {"c", "3"}}));
            return 0;
        });
        EXPECT_EQ(problem, 0) << "the child's problem is on standard error";
    }
}

TEST(ReadOnlyStore, AFileThatCannotBeReadEitherStillFailsToOpen) {
    TestSupport::TempDir dir;
    const std::string data = dir.File("data");
    fs::create_directory(data);
    const std::string file = data + "/" + SqlitePreferenceStore::kFileName;
    const int problem = InChildBoundByPermissions(data, [&] {
        { SqlitePreferenceStore store(data); }
        chmod(file.c_str(), 0);
        CHILD_CHECK(Throws([&] { SqlitePreferenceStore store(data); }));
        return 0;
    });
    EXPECT_EQ(problem, 0) << "the child's problem is on standard error";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
