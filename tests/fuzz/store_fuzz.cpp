// A store file of random pages opened the way the game opens its store at start: the store
// opens (a damaged file set aside, what reads of it recovered), the documents the start reads
// load or are set aside, every entry reads, and a write goes through and reads back.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "engine/storage/PreferenceStore.h"
#include "model/GameTime.h"
#include "model/Player.h"
#include "model/Records.h"
#include "persistence/Persistence.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "gorvex-store-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Tessaloom::Gorvex::Model::Persistence;
    namespace fs = std::filesystem;
    FuzzSupport::QuietLog();
    const std::string& folder = Folder();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    {
        std::ofstream out(folder + "/" + Engine::SqlitePreferenceStore::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        Engine::SqlitePreferenceStore store(folder);
        Persistence::SetStore(&store);
        std::optional<Tessaloom::Gorvex::Gameplay::GameTimeData> time;
        Persistence::TryLoadObj(time);
        std::optional<Tessaloom::Gorvex::Model::Player> player;
        Persistence::TryLoadObj(player);
        std::optional<Tessaloom::Gorvex::Model::CharacterStatus> status;
        Persistence::TryLoadObj(status);
        for (const auto& [key, value] : store.Entries()) (void)store.Get(key);
        Persistence::SaveObj(Tessaloom::Gorvex::Model::SettingsData());
        if (Persistence::SavingFails()) FuzzSupport::Violated("the opened store takes a write");
        if (!store.Get(Persistence::SETTINGS_DATA_KEY)) FuzzSupport::Violated("a write reads back");
        Persistence::SetStore(nullptr);
    }
    return 0;
}
