#pragma once
// What the player is told about the save itself, over the world and the HUD, below the popups:
// that the store was found damaged and how much of it was recovered (shown once, for a few
// seconds), and that progress is not being saved while writing fails (shown until it works
// again). Neither takes a touch, and both keep above the HUD's lower buttons and banner.
#include <string>

#include "engine/scene/Component.h"

namespace Engine {
class SceneObject;
}
namespace Engine::UI {
class Text;
}

namespace Tessaloom::Gorvex::UI::Components {

class SaveNoticesView final : public Engine::Component {
public:
    struct Parts {
        Engine::SceneObject* savingFails = nullptr;  // the panel, with its text
        Engine::SceneObject* saveDamaged = nullptr;
        Engine::UI::Text* saveDamagedText = nullptr;
        // The damaged-save message with "{0}" for the entries recovered and "{1}" for those the
        // file held, and the message for when that count could not be read.
        std::string saveDamagedFormat;
        std::string saveDamagedUnknownTotalFormat;
        float saveDamagedSeconds = 8;
        // Each notice's width where the screen has the room; narrower screens get narrower ones.
        float width = 760;
        // From the screen's lower edge to the lowest notice: clear of what the HUD puts there.
        float bottom = 0;
        float gap = 8;
    };
    explicit SaveNoticesView(Parts parts);

    void Awake() override;
    void Update() override;

    // Shows the damaged-save message for its time, from the first frame it can be seen (not
    // while another screen than the game's is up). `total` below 0: the damaged file's count of entries is unknown.
    void ShowSaveDamaged(int recovered, int total);
    bool SavingFailsShown() const;
    bool SaveDamagedShown() const;

private:
    void Place();

    Parts parts;
    bool damagedPending = false;
    double damagedUntil = -1;
};

}  // namespace Tessaloom::Gorvex::UI::Components
