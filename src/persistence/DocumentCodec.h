#pragma once
// Text form of every stored document. The field tables live in DocumentCodec.cpp, so the
// JSON library stays out of the headers: one table per record drives its writing, its strict
// and lenient reading, and its repairs.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Exceptions.h"
#include "model/DocumentRepair.h"

namespace Tessaloom::Gorvex::Model {
class Player;
class CharacterStatus;
class SettingsData;
class ActiveBuildingDTO;
class MineBuildingDTO;
class GatesDTO;
}  // namespace Tessaloom::Gorvex::Model
namespace Tessaloom::Gorvex::Gameplay {
class GameTimeData;
namespace Spawners {
struct SpawnerZoneSaveData;
}
}  // namespace Tessaloom::Gorvex::Gameplay

namespace Tessaloom::Gorvex::Serialization {

// A stored text that is not a document of the expected shape.
class DocumentFormatError : public Engine::Exception {
public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "DocumentFormatError"; }
};

// Write gives compact JSON with the record's keys in its field order. Read fills a freshly
// created object: unknown keys are ignored, missing keys keep the object's values; a text
// that is not such a document raises DocumentFormatError.
// ReadRepaired reads leniently and mends what it can: a field (or a list entry) that cannot be
// read keeps the object's value and is listed in `repairs` as "<field>: <reason>" instead of
// failing the whole document (NaN and Infinity tokens, which JSON lacks, count as damaged
// numbers), then each field's rule mends a value the game cannot use, listed the same way
// (see Model::DocumentRepair). A text that is no JSON object still fails.
template <class T>
struct DocumentCodec {
    static std::string Write(const T& document);
    static void Read(std::string_view text, T& document);
    static void ReadRepaired(std::string_view text, T& document, std::vector<std::string>& repairs,
                             const Model::RepairContext& context = {});
};

extern template struct DocumentCodec<Model::Player>;
extern template struct DocumentCodec<Model::CharacterStatus>;
extern template struct DocumentCodec<Model::SettingsData>;
extern template struct DocumentCodec<Model::ActiveBuildingDTO>;
extern template struct DocumentCodec<Model::MineBuildingDTO>;
extern template struct DocumentCodec<Model::GatesDTO>;
extern template struct DocumentCodec<Gameplay::GameTimeData>;
extern template struct DocumentCodec<Gameplay::Spawners::SpawnerZoneSaveData>;

}  // namespace Tessaloom::Gorvex::Serialization
