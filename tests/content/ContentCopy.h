#pragma once
// A writable copy of the bundled data, for tests that load edited content.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Process.h"

namespace TestSupport {

class ContentCopy {
public:
    ContentCopy() {
        std::filesystem::copy(GORVEX_SOURCE_DATA_DIR, dir.Path(), std::filesystem::copy_options::recursive);
    }
    const std::string& Path() const { return dir.Path(); }

    nlohmann::json Read(const std::string& file) const {
        std::ifstream in(dir.File(file));
        return nlohmann::json::parse(in);
    }
    void Write(const std::string& file, const nlohmann::json& json) const { WriteText(file, json.dump(2)); }
    void WriteText(const std::string& file, const std::string& text) const {
        std::ofstream out(dir.File(file), std::ios::trunc);
        out << text;
    }
    // Sets (or, with a discarded value, removes) the value at a JSON pointer of a file.
    void Edit(const std::string& file, const std::string& pointer, const nlohmann::json& value) const {
        nlohmann::json json = Read(file);
        const nlohmann::json::json_pointer ptr(pointer);
        if (value.is_discarded()) {
            nlohmann::json& parent = json[ptr.parent_pointer()];
            if (parent.is_array())
                parent.erase(std::stoul(ptr.back()));
            else
                parent.erase(ptr.back());
        } else
            json[ptr] = value;
        Write(file, json);
    }

private:
    TempDir dir;
};

}  // namespace TestSupport
