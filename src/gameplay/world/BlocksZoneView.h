#pragma once
// The countdown over a block zone to its next gem block. Holds what it shows; its look
// comes with the interface.
#include "engine/Component.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

class BlocksZoneView final : public Engine::Component {
public:
    // Seconds until the next gem block comes back.
    void Setup(float seconds) { this->seconds = seconds; }
    float Seconds() const { return seconds; }
    bool Shown() const;
    void Show();
    void Hide();

private:
    float seconds = 0;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
