#pragma once
// Tuning values of the tutorial's steps: the tutorial zone's block set, the building camera
// tour and the arrow over an affordable building.
#include <string>

#include "engine/tween/Curve.h"

namespace Tessaloom::Gorvex::Configuration {
class BlocksConfig;
}

namespace Tessaloom::Gorvex::Tutorial {

class TutorialConfig {
public:
    struct Fields {
        float destroyGatesTime = 3;
        const Configuration::BlocksConfig* blocksConfig = nullptr;  // owned by the game's configuration
        Engine::AnimationCurve buildingsCameraCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
        float buildingsCameraSpeed = 12;
        float buildingsCameraWaitUiTime = 2.5f;
        std::string arrowPrefab;  // template name
        float buildingArrowJumpHeight = 3.5f;
        float buildingArrowJumpPeriod = 1;
    };

    TutorialConfig() = default;
    explicit TutorialConfig(Fields fields) : fields(std::move(fields)) {}

    float DestroyGatesTime() const { return fields.destroyGatesTime; }
    const Configuration::BlocksConfig* BlocksConfig() const { return fields.blocksConfig; }
    const Engine::AnimationCurve& BuildingsCameraCurve() const { return fields.buildingsCameraCurve; }
    float BuildingsCameraSpeed() const { return fields.buildingsCameraSpeed; }
    float BuildingsCameraWaitUiTime() const { return fields.buildingsCameraWaitUiTime; }
    const std::string& ArrowPrefab() const { return fields.arrowPrefab; }
    float BuildingArrowJumpHeight() const { return fields.buildingArrowJumpHeight; }
    float BuildingArrowJumpPeriod() const { return fields.buildingArrowJumpPeriod; }

private:
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Tutorial
