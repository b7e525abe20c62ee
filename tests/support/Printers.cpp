/*
 * Turns the game's values into the text of test failure messages. GoogleTest finds a PrintTo by
 * argument-dependent lookup, so each overload has to stay in the namespace of the type it prints.
 * Enumerations take one of two ways: a switch picks the member's name and PrintMember writes it,
 * or the name comes from ToString. Floats in vectors and colours go through Shortest, and pointers
 * to scene objects and components through PrintObjectPointer, which asks for the run-time type.
 */
#include "support/Printers.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>

#include "app/SimSession.h"
#include "config/BlocksConfig.h"
#include "config/MonstersConfig.h"
#include "content/GameConfigLoader.h"
#include "content/MapBuilder.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/SpriteAtlas.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/world/MonsterBaseMachine.h"
#include "model/AbTestGroup.h"
#include "model/Enums.h"

namespace TestSupport {
namespace {

// The shortest text that reads back as the same float: two values that differ print
// differently, which a fixed precision does not promise.
std::string Shortest(float value) {
    // The shortest form of a float is far below 32 characters (-1.1754944e-38 takes 14), so the
    // error code needs no check. to_chars writes no terminating zero; the end of the text is
    // `result.ptr`. As an example, 0.1f gives "0.1".
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The member's name after the enumeration's, or the number of a value outside it.
template <typename E>
void PrintMember(std::ostream* out, const char* type, const char* member, E value) {
    // A null `member` means that no case of the caller's switch matched: a ShapeKind of value 99
    // prints as "ShapeKind(99)". The cast is needed because a scoped enumeration does not convert
    // to a number by itself, and a wide integer also keeps a byte-sized one from printing as a
    // character.
    if (member) *out << type << "::" << member;
    else *out << type << "(" << static_cast<long long>(value) << ")";
}

// The class name of a type without its namespaces.
std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer must release it with free, not
    // delete. When it fails the name stays in its mangled form, which is still enough to tell
    // types apart.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // The search for the last "::" stops at the first '<', so that namespaces inside template
    // arguments are not taken for the type's own: "Engine::Box<Engine::Object>" gives
    // "Box<Engine::Object>". Without a '<' the position is npos and the whole name is searched.
    const std::size_t template_ = name.find('<');
    const std::size_t colons = name.rfind("::", template_);
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace
}  // namespace TestSupport

using TestSupport::PrintMember;
using TestSupport::Shortest;

namespace glm {
void PrintTo(const vec2& v, std::ostream* out) { *out << "(" << Shortest(v.x) << ", " << Shortest(v.y) << ")"; }
void PrintTo(const vec3& v, std::ostream* out) {
    *out << "(" << Shortest(v.x) << ", " << Shortest(v.y) << ", " << Shortest(v.z) << ")";
}
// The scalar part is labelled, since four bare numbers would not show whether w stands first or
// last.
void PrintTo(const quat& q, std::ostream* out) {
    *out << "quat(w " << Shortest(q.w) << ", " << Shortest(q.x) << ", " << Shortest(q.y) << ", " << Shortest(q.z) << ")";
}
}  // namespace glm

namespace Engine {

void PrintTo(const Color& c, std::ostream* out) {
    *out << "Color(" << Shortest(c.r) << ", " << Shortest(c.g) << ", " << Shortest(c.b) << ", " << Shortest(c.a) << ")";
}

// A fixed text: nothing is read from the backend.
void PrintTo(const MixerAudioBackend&, std::ostream* out) { *out << "MixerAudioBackend (a device open)"; }

void PrintTo(const AudioClip& clip, std::ostream* out) { *out << "AudioClip \"" << clip.Name() << "\""; }

void PrintTo(const PlatformEvent& event, std::ostream* out) {
    using Kind = PlatformEvent::Kind;
    const char* name = nullptr;
    // There is no default case, here or in the other switches: `name` then stays null for an
    // unlisted value and PrintMember falls back to its number, and a compiler that warns about
    // unhandled enumerators can point out a new one.
    switch (event.kind) {
        case Kind::Quit: name = "Quit"; break;
        case Kind::Pause: name = "Pause"; break;
        case Kind::Resume: name = "Resume"; break;
        case Kind::SurfaceChanged: name = "SurfaceChanged"; break;
        case Kind::Key: name = "Key"; break;
    }
    PrintMember(out, "PlatformEvent::Kind", name, event.kind);
    // A Key event shows its key even when that is empty, as PlatformEvent::Kind::Key "", so that a
    // missing key is visible. The other kinds show the text only when there is some.
    if (event.kind == Kind::Key || !event.key.empty()) *out << " \"" << event.key << "\"";
}

// Writes the address, the class name and, where there is one, the scene object's name: 0x...
// (SceneObject "Wolf"). typeid on the dereferenced pointer gives the class of the object itself,
// not the `Object` the parameter is declared with.
void PrintObjectPointer(const Object* object, std::ostream* out) {
    if (!object) {
        *out << "nullptr";
        // Null has to leave here, because typeid of a dereferenced null pointer throws
        // std::bad_typeid.
        return;
    }
    *out << static_cast<const void*>(object) << " (" << TestSupport::ShortTypeName(typeid(*object));
    // A component is asked for its scene object only once it is attached; an unattached one prints
    // its address and class name alone, as does an object that is neither of the two.
    if (const auto* sceneObject = dynamic_cast<const SceneObject*>(object)) *out << " \"" << sceneObject->Name() << "\"";
    else if (const auto* component = dynamic_cast<const Component*>(object); component && component->Attached())
        *out << " on \"" << component->sceneObject().Name() << "\"";
    *out << ")";
}

// The class name is a fixed word here and the object's name comes through sceneObject(), so the
// transform is read and must be alive. Null is handled first, as in PrintObjectPointer.
void PrintTo(const Transform* transform, std::ostream* out) {
    if (!transform) {
        *out << "nullptr";
        return;
    }
    *out << static_cast<const void*>(transform) << " (Transform of \"" << transform->sceneObject().Name() << "\")";
}

namespace Log {
void PrintTo(Level level, std::ostream* out) {
    const char* name = nullptr;
    switch (level) {
        case Level::Info: name = "Info"; break;
        case Level::Warning: name = "Warning"; break;
        case Level::Error: name = "Error"; break;
    }
    // The prefix leaves out the namespace: a warning prints as "Level::Warning".
    PrintMember(out, "Level", name, level);
}
}  // namespace Log

namespace UI {
void PrintTo(ShapeKind kind, std::ostream* out) {
    const char* name = nullptr;
    switch (kind) {
        case ShapeKind::Rect: name = "Rect"; break;
        case ShapeKind::Circle: name = "Circle"; break;
        case ShapeKind::Polygon: name = "Polygon"; break;
        case ShapeKind::Line: name = "Line"; break;
        case ShapeKind::Arc: name = "Arc"; break;
        case ShapeKind::Star: name = "Star"; break;
        case ShapeKind::Text: name = "Text"; break;
    }
    PrintMember(out, "ShapeKind", name, kind);
}

void PrintTo(const SpriteAtlas& atlas, std::ostream* out) { *out << "SpriteAtlas of " << atlas.Count() << " sprites"; }
}  // namespace UI

}  // namespace Engine

namespace Services {
// The name comes from ToString, so there is no list of members here to keep in step with the
// enumeration; a value outside it shows as whatever ToString gives.
void PrintTo(ProductType value, std::ostream* out) { *out << "ProductType::" << ToString(value); }
void PrintTo(InitializationFailureReason value, std::ostream* out) {
    *out << "InitializationFailureReason::" << ToString(value);
}
void PrintTo(PurchaseFailureReason value, std::ostream* out) { *out << "PurchaseFailureReason::" << ToString(value); }
void PrintTo(PurchaseProcessingResult value, std::ostream* out) {
    const char* name = nullptr;
    switch (value) {
        case PurchaseProcessingResult::Complete: name = "Complete"; break;
        case PurchaseProcessingResult::Pending: name = "Pending"; break;
    }
    PrintMember(out, "PurchaseProcessingResult", name, value);
}
}  // namespace Services

namespace Gorvex::App {
// A step kind added to ScriptStep needs a case here too. Until it has one, it prints by number, as
// "ScriptStep::Kind(20)" would for the value 20.
void PrintTo(ScriptStep::Kind kind, std::ostream* out) {
    using Kind = ScriptStep::Kind;
    const char* name = nullptr;
    switch (kind) {
        case Kind::Wait: name = "Wait"; break;
        case Kind::Press: name = "Press"; break;
        case Kind::Move: name = "Move"; break;
        case Kind::Release: name = "Release"; break;
        case Kind::FingerDown: name = "FingerDown"; break;
        case Kind::FingerMove: name = "FingerMove"; break;
        case Kind::FingerUp: name = "FingerUp"; break;
        case Kind::Click: name = "Click"; break;
        case Kind::Key: name = "Key"; break;
        case Kind::Close: name = "Close"; break;
        case Kind::FocusLost: name = "FocusLost"; break;
        case Kind::FocusGained: name = "FocusGained"; break;
        case Kind::Shot: name = "Shot"; break;
        case Kind::Texts: name = "Texts"; break;
    }
    PrintMember(out, "ScriptStep::Kind", name, kind);
}

void PrintTo(const SimSession&, std::ostream* out) { *out << "SimSession (started)"; }
}  // namespace Gorvex::App

namespace Tessaloom::Gorvex {

namespace Model {
void PrintTo(ResourceType value, std::ostream* out) { *out << "ResourceType::" << ToString(value); }
void PrintTo(RewardType value, std::ostream* out) { *out << "RewardType::" << ToString(value); }
void PrintTo(SpecType value, std::ostream* out) { *out << "SpecType::" << ToString(value); }
void PrintTo(PowerUpType value, std::ostream* out) { *out << "PowerUpType::" << ToString(value); }
void PrintTo(AbTestGroup group, std::ostream* out) { *out << "AbTestGroup::" << ToString(group); }
}  // namespace Model

namespace Configuration {
// A block is shown by its id but an enemy by its skin, so two enemy entries with the same skin
// print alike.
void PrintTo(const BlockInfo& info, std::ostream* out) { *out << "BlockInfo \"" << info.Id() << "\""; }
void PrintTo(const EnemyInfo& info, std::ostream* out) { *out << "EnemyInfo with skin \"" << info.Skin() << "\""; }
}  // namespace Configuration

namespace Content {
void PrintTo(ModelVisual::Kind kind, std::ostream* out) {
    using Kind = ModelVisual::Kind;
    const char* name = nullptr;
    switch (kind) {
        case Kind::Plain: name = "Plain"; break;
        case Kind::BlockSkin: name = "BlockSkin"; break;
        case Kind::EnemySkin: name = "EnemySkin"; break;
        case Kind::CharacterSkin: name = "CharacterSkin"; break;
    }
    PrintMember(out, "ModelVisual::Kind", name, kind);
}

// Only the sizes are shown, to keep a failure message to one line. Two sets of content that differ
// inside but have equal counts therefore print the same text; the map printer below works the same
// way.
void PrintTo(const ConfigAssets& assets, std::ostream* out) {
    *out << "loaded content (" << assets.blockInfos.size() << " block kinds, " << assets.enemyInfos.size()
         << " monster kinds, " << assets.animators.size() << " animators, " << assets.poses.size() << " rigs)";
}

void PrintTo(const MapContent& map, std::ostream* out) {
    *out << "loaded map (" << map.buildings.size() << " buildings, " << map.mapZones.size() << " zones, "
         << map.models.size() << " models)";
}
}  // namespace Content

namespace Gameplay::Characters {
void PrintTo(CharacterState state, std::ostream* out) {
    const char* name = nullptr;
    switch (state) {
        case CharacterState::Idle: name = "Idle"; break;
        case CharacterState::JoystickMovement: name = "JoystickMovement"; break;
        case CharacterState::AutoMovement: name = "AutoMovement"; break;
        case CharacterState::Attack: name = "Attack"; break;
        case CharacterState::Death: name = "Death"; break;
    }
    PrintMember(out, "CharacterState", name, state);
}
}  // namespace Gameplay::Characters

namespace Gameplay::Spawners {
// Idle and Attack are also members of CharacterState, so the prefix is what tells them apart in a
// message: "MonsterState::Attack" against "CharacterState::Attack".
void PrintTo(MonsterState state, std::ostream* out) {
    const char* name = nullptr;
    switch (state) {
        case MonsterState::Idle: name = "Idle"; break;
        case MonsterState::MovementToPoint: name = "MovementToPoint"; break;
        case MonsterState::Pursuit: name = "Pursuit"; break;
        case MonsterState::Attack: name = "Attack"; break;
        case MonsterState::ReturningToZone: name = "ReturningToZone"; break;
        case MonsterState::Corpse: name = "Corpse"; break;
    }
    PrintMember(out, "MonsterState", name, state);
}
}  // namespace Gameplay::Spawners

}  // namespace Tessaloom::Gorvex
