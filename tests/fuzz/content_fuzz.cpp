// The content loader: a copy of the shipped content where one file (picked by the input's
// first byte) is replaced by the rest of the input. Loading must either succeed or list its
// problems; it never crashes, hangs or trips a sanitizer.
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "content/GameConfigLoader.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array kFiles{
    "config/blocks.json",  "config/character.json", "config/formulas.json", "config/game.json",
    "config/icons.json",   "config/monsters.json",  "config/prices.json",   "config/publisher.json",
    "config/rewarded_ads.json", "config/shop.json", "config/specs.json",    "config/vfxs.json",
    "level/buildings.json", "level/level.json",     "animation/avatar.json", "animation/gates.json",
    "animation/wolf.json", "poses/avatar.json",     "poses/wolf.json",
};

struct ContentCopy {
    fs::path root;
    std::array<std::string, kFiles.size()> originals;

    ContentCopy() {
        root = fs::temp_directory_path() / ("gorvex-fuzz-content-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::copy(GORVEX_SOURCE_DATA_DIR, root, fs::copy_options::recursive);
        for (std::size_t i = 0; i < kFiles.size(); ++i) {
            std::ifstream in(root / kFiles[i], std::ios::binary);
            originals[i].assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    ~ContentCopy() { fs::remove_all(root); }

    void Write(std::size_t file, std::string_view text) const {
        std::ofstream(root / kFiles[file], std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::QuietLog();
    static ContentCopy content;
    if (size == 0) return 0;
    const std::size_t file = data[0] % kFiles.size();
    content.Write(file, FuzzSupport::Text(data + 1, size - 1));
    const auto result = Tessaloom::Gorvex::Content::LoadGameConfig(content.root.string());
    if (result.Ok() != (result.assets != nullptr)) FuzzSupport::Violated("assets are set exactly when there are no problems");
    content.Write(file, content.originals[file]);
    return 0;
}
