#pragma once
// The game controller as the screens see it.

namespace Tessaloom::Gorvex::Meta {

class IMeta {
public:
    virtual ~IMeta() = default;
    // Shows the game screen, set up afresh, and gives the joystick back.
    virtual void ShowGameScreen() = 0;
    // Shows the shop, at its gems section when asked.
    virtual void OpenShop(bool isSectionGems) = 0;
};

}  // namespace Tessaloom::Gorvex::Meta
