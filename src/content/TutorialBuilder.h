#pragma once
// Puts the level's tutorial into a scene: the driver on the object named "Tutorial", its
// chain of steps and building steps, the tutorial's block zone and the overlay's templates.
namespace Engine {
class Scene;
}
namespace Tessaloom::Gorvex::Configuration {
class GameConfig;
}
namespace Tessaloom::Gorvex::Content {
struct LevelTutorial;
}
namespace Tessaloom::Gorvex::Meta {
class Meta;
}
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class Map;
}
namespace Tessaloom::Gorvex::Gameplay::Characters {
class CharacterStateMachine;
class FollowCamera;
class Joystick;
}  // namespace Tessaloom::Gorvex::Gameplay::Characters

namespace Tessaloom::Gorvex::Tutorial {

class Tutorial;

struct TutorialSceneReferences {
    ::Tessaloom::Gorvex::Meta::Meta* meta = nullptr;
    Gameplay::Buildings::Map* map = nullptr;
    Gameplay::Characters::CharacterStateMachine* character = nullptr;
    Gameplay::Characters::Joystick* joystick = nullptr;
    Gameplay::Characters::FollowCamera* followCamera = nullptr;
};

// The content and the configuration must outlive the scene. A building step naming a
// building the map does not have raises ArgumentException.
Tutorial& BuildTutorial(Engine::Scene& scene, const Content::LevelTutorial& content,
                        const Configuration::GameConfig& config, const TutorialSceneReferences& references);

}  // namespace Tessaloom::Gorvex::Tutorial
