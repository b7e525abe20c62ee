#pragma once
// How the tests' failure messages show the game's values: enumerations by member name, vectors
// and colours by their components, loaded content by what it holds, and a pointer to a scene
// object or component by its object's name and its type besides the address (GoogleTest would
// show "1-byte object <02>" and bare addresses).
//
// Every test file sees these declarations (tests/CMakeLists.txt includes this header in each):
// GoogleTest picks a printer where it instantiates one, and a printer that only some files saw
// would print one type two ways, of which the linker keeps either.
//
// The enumerations are declared here rather than included, so that this header stays light
// and does not follow the headers as they move; a changed underlying type fails to compile here.
#include <cstdint>
#include <glm/fwd.hpp>
#include <iosfwd>
#include <type_traits>

#include "app/WindowScript.h"       // ScriptStep::Kind, a member enumeration
#include "content/WorldTemplates.h"  // ModelVisual::Kind, a member enumeration
#include "engine/scene/Object.h"
#include "services/store/StoreTypes.h"

namespace glm {
void PrintTo(const vec2& value, std::ostream* out);
void PrintTo(const vec3& value, std::ostream* out);
void PrintTo(const quat& value, std::ostream* out);
}  // namespace glm

namespace Engine {
struct Color;
class Transform;
class MixerAudioBackend;
class AudioClip;
struct PlatformEvent;
void PrintTo(const Color& color, std::ostream* out);
void PrintTo(const MixerAudioBackend& mixer, std::ostream* out);
void PrintTo(const AudioClip& clip, std::ostream* out);
void PrintTo(const PlatformEvent& event, std::ostream* out);

// A pointer to a scene object or a component: "0x... (Enemy on "Wolf")". The object is read,
// so the pointer must be to a live one: a test that compares a pointer to a destroyed object
// has found a fault, and the sanitizer run reports it where it is read.
void PrintObjectPointer(const Object* object, std::ostream* out);
// (A convertibility test rather than is_base_of, which fails on a type declared but not defined.)
template <typename T>
    requires std::is_convertible_v<T*, const Object*>
void PrintTo(T* object, std::ostream* out) {
    PrintObjectPointer(object, out);
}
void PrintTo(const Transform* transform, std::ostream* out);
inline void PrintTo(Transform* transform, std::ostream* out) { PrintTo(static_cast<const Transform*>(transform), out); }

namespace Log {
enum class Level;
void PrintTo(Level level, std::ostream* out);
}  // namespace Log

namespace UI {
enum class ShapeKind;
class SpriteAtlas;
void PrintTo(ShapeKind kind, std::ostream* out);
void PrintTo(const SpriteAtlas& atlas, std::ostream* out);
}  // namespace UI
}  // namespace Engine

namespace Services {
void PrintTo(ProductType value, std::ostream* out);
void PrintTo(InitializationFailureReason value, std::ostream* out);
void PrintTo(PurchaseFailureReason value, std::ostream* out);
void PrintTo(PurchaseProcessingResult value, std::ostream* out);
}  // namespace Services

namespace Gorvex::App {
class SimSession;
void PrintTo(ScriptStep::Kind kind, std::ostream* out);
void PrintTo(const SimSession& session, std::ostream* out);
}  // namespace Gorvex::App

namespace Tessaloom::Gorvex {
namespace Model {
enum class ResourceType : std::uint8_t;
enum class RewardType : std::uint8_t;
enum class SpecType : std::int32_t;
enum class PowerUpType : std::int32_t;
void PrintTo(ResourceType value, std::ostream* out);
void PrintTo(RewardType value, std::ostream* out);
void PrintTo(SpecType value, std::ostream* out);
void PrintTo(PowerUpType value, std::ostream* out);
enum class AbTestGroup : std::int32_t;
void PrintTo(AbTestGroup group, std::ostream* out);
}  // namespace Model

namespace Configuration {
class BlockInfo;
class EnemyInfo;
void PrintTo(const BlockInfo& info, std::ostream* out);
void PrintTo(const EnemyInfo& info, std::ostream* out);
}  // namespace Configuration

namespace Content {
struct ConfigAssets;
struct MapContent;
void PrintTo(ModelVisual::Kind kind, std::ostream* out);
void PrintTo(const ConfigAssets& assets, std::ostream* out);
void PrintTo(const MapContent& map, std::ostream* out);
}  // namespace Content

namespace Gameplay::Characters {
enum class CharacterState : std::int32_t;
void PrintTo(CharacterState state, std::ostream* out);
}  // namespace Gameplay::Characters

namespace Gameplay::Spawners {
enum class MonsterState : std::int32_t;
void PrintTo(MonsterState state, std::ostream* out);
}  // namespace Gameplay::Spawners
}  // namespace Tessaloom::Gorvex
