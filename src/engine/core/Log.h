#pragma once
// Three-level log. Output goes to standard error; a Capture records what is
// written while it lives, so tests can check exact messages.
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Log {

enum class Level { Info = 0, Warning = 1, Error = 2 };

struct Entry {
    Level level;
    std::string message;
};

void Write(Level level, std::string_view message);
inline void Info(std::string_view message) { Write(Level::Info, message); }
inline void Warning(std::string_view message) { Write(Level::Warning, message); }
inline void Error(std::string_view message) { Write(Level::Error, message); }

// Messages below this level are not printed (captures still see them).
void SetMinLevel(Level level);
Level MinLevel();
// "info", "warning" or "error"; false for anything else.
bool ParseLevel(std::string_view text, Level& out);

class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Entry>& Entries() const { return entries; }
    bool Contains(Level level, std::string_view message) const;
    // Entries of a level whose message contains the fragment.
    int Count(Level level, std::string_view fragment = {}) const;
    void Clear() { entries.clear(); }

private:
    friend void Write(Level, std::string_view);
    std::vector<Entry> entries;
};

}  // namespace Engine::Log
