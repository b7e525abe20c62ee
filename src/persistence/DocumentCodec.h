#pragma once
// Text form of every stored document. The field tables live in DocumentCodec.cpp, so the
// JSON library stays out of the headers.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Exceptions.h"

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
// that is not such a document raises DocumentFormatError. Given `damaged`, a field (or a list
// entry) that cannot be read keeps the object's value and is listed there as
// "<field>: <reason>" instead of failing the whole document; NaN and Infinity tokens, which
// JSON lacks, count as damaged numbers. A text that is no JSON object still fails.
template <class T>
struct DocumentCodec;

#define GORVEX_DOCUMENT_CODEC(Type)                      \
    template <>                                          \
    struct DocumentCodec<Type> {                         \
        static std::string Write(const Type& document);  \
        static void Read(std::string_view text, Type& document, std::vector<std::string>* damaged = nullptr); \
    }

GORVEX_DOCUMENT_CODEC(Model::Player);
GORVEX_DOCUMENT_CODEC(Model::CharacterStatus);
GORVEX_DOCUMENT_CODEC(Model::SettingsData);
GORVEX_DOCUMENT_CODEC(Model::ActiveBuildingDTO);
GORVEX_DOCUMENT_CODEC(Model::MineBuildingDTO);
GORVEX_DOCUMENT_CODEC(Model::GatesDTO);
GORVEX_DOCUMENT_CODEC(Gameplay::GameTimeData);
GORVEX_DOCUMENT_CODEC(Gameplay::Spawners::SpawnerZoneSaveData);

#undef GORVEX_DOCUMENT_CODEC

}  // namespace Tessaloom::Gorvex::Serialization
