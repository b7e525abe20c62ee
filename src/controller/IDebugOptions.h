#pragma once
// The developer options as the game controller sees them: it hands them its references once
// it has started and takes them back as it goes. The options act on the tutorial as well, so
// they stand above the controller; the game's assembly hands them to it (content/Game.cpp).
namespace Engine {
class Component;
}
namespace Tessaloom::Gorvex::Configuration {
class GameConfig;
}
namespace Tessaloom::Gorvex::Model {
class Player;
}
namespace Tessaloom::Gorvex::Gameplay::Characters {
class Character;
class FollowCamera;
}  // namespace Tessaloom::Gorvex::Gameplay::Characters
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class Map;
}
namespace Tessaloom::Gorvex::AnalyticsSystems {
class AbTest;
}

namespace Tessaloom::Gorvex::Meta {

class Meta;

class IDebugOptions {
public:
    // The references must outlive the game (or be handed over again); any may be null.
    virtual void Setup(const Configuration::GameConfig* gameConfig, Model::Player* player,
                       Gameplay::Characters::Character* character, Gameplay::Characters::FollowCamera* followCamera,
                       Engine::Component* uiCamera, Engine::Component* additionalFxCamera, Meta* meta,
                       AnalyticsSystems::AbTest* abTest, Gameplay::Buildings::Map* map) = 0;
    // Forgets every reference.
    virtual void Reset() = 0;
    // The game controller that handed the references over; null before.
    virtual const Meta* Game() const = 0;

protected:
    ~IDebugOptions() = default;
};

}  // namespace Tessaloom::Gorvex::Meta
