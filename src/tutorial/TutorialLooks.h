#pragma once
// The tutorial's templates in the toolkit's look: the overlay with its messages and
// progress bar, the bouncing arrow over a building, and the monster detector.
#include <string>
#include <vector>

namespace Engine {
class Scene;
}

namespace Tessaloom::Gorvex::Tutorial {

inline constexpr const char* kTutorialCanvasTemplate = "Tutorial/Canvas";
inline constexpr const char* kTutorialArrowTemplate = "Tutorial/Arrow";
inline constexpr const char* kTutorialDetectorTemplate = "Tutorial/MonsterDetector";
inline constexpr const char* kTutorialScreenTemplate = "Tutorial/TutorialScreen";

struct TutorialOverlayLook {
    struct Message {
        std::string text;
        std::vector<std::string> parts;  // a message of parts when not empty
        float delayShowItem = 0.5f;
        float lifeTime = 5;
    };
    std::vector<Message> messages;
    std::string progressTitle = "Tutorial";
    int progressStages = 0;
    bool showProgress = true;
    float timeoutHideTextViewItem = 0.4f;
};

void RegisterTutorialTemplates(Engine::Scene& scene, const TutorialOverlayLook& look);

}  // namespace Tessaloom::Gorvex::Tutorial
