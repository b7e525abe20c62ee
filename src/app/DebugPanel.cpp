/*
 * Presents the developer options as rows for the engine's options window and keeps whether that
 * window is open. Allowed works out the permission the panel is meant to be built with, Toggle
 * changes the open state under it, and Draw turns a live SROptions into rows. The rows are
 * callbacks into that object, so values are read and changed there, with no copy kept in between.
 */
#include "app/DebugPanel.h"

#include <cstdio>

#include "engine/scene/Guard.h"
#include "debug/SROptions.h"

namespace Gorvex::App {

using Tessaloom::Gorvex::Utils::SROptions;
using Kind = Engine::PanelOption::Kind;

// The choice is made at compile time: without NDEBUG the flag is not read at all, and the cast to
// void keeps the unused parameter from raising a warning.
bool DebugPanel::Allowed(const Options& options) {
#ifndef NDEBUG
    (void)options;
    return true;
#else
    return options.debugPanel;
#endif
}

// open starts false and Draw does nothing while it is, so without permission the panel can never
// appear.
void DebugPanel::Toggle() {
    if (allowed) open = !open;
}

void DebugPanel::Draw(SROptions& options) {
    if (!open) return;
    // The rows are built anew for each drawn frame. open goes by address so that the panel can
    // change it too, and the next Toggle starts from that state.
    Engine::DrawOptionsPanel(kTitle, BuildOptions(options), &open);
}

std::vector<Engine::PanelOption> DebugPanel::BuildOptions(SROptions& o) {
    // Rounds to a whole number without an exponent: 1234567.6 becomes "1234568". Text beyond 47
    // characters is cut to fit the buffer.
    auto number = [](double value) {
        char text[48];
        std::snprintf(text, sizeof text, "%.0f", value);
        return std::string(text);
    };
    auto value = [](const char* category, const char* name, std::function<std::string()> text) {
        Engine::PanelOption option;
        option.kind = Kind::Value;
        option.category = category;
        option.name = name;
        option.text = std::move(text);
        return option;
    };
    auto edit = [](const char* category, const char* name, std::function<float()> get, std::function<void(float)> set,
                   float step) {
        Engine::PanelOption option;
        option.kind = Kind::Number;
        option.category = category;
        option.name = name;
        option.get = std::move(get);
        // The setter is guarded like the actions below. The name is captured as a bare pointer, so
        // callers must pass text that outlives the row, as the string literals here do.
        option.set = [name, set = std::move(set)](float v) { Engine::Guarded([&] { set(v); }, name); };
        option.step = step;
        return option;
    };
    auto action = [](const char* category, const char* name, std::function<void()> invoke) {
        Engine::PanelOption option;
        option.kind = Kind::Action;
        option.category = category;
        option.name = name;
        // The panel draws outside the frame's guard: a failing action is logged, not fatal.
        option.invoke = [name, invoke = std::move(invoke)] { Engine::Guarded(invoke, name); };
        return option;
    };
    // Each callback holds o by reference, so the list must not be used after the SROptions object
    // is gone. number is copied in instead, because it is a local that ends with this call.
    return {
        value("Resources", "TotalCash", [&o, number] { return number(o.TotalCash()); }),
        value("Resources", "TotalMeat", [&o, number] { return number(o.TotalMeat()); }),
        value("Resources", "TotalCoins", [&o, number] { return number(o.TotalCoins()); }),
        edit("Camera", "CameraHeight", [&o] { return o.CameraHeight(); }, [&o](float v) { o.SetCameraHeight(v); }, 0.5f),
        edit("Camera", "CameraXRotation", [&o] { return o.CameraXRotation(); },
             [&o](float v) { o.SetCameraXRotation(v); }, 1.0f),
        edit("Resources", "UploadBackpackMultiplexer", [&o] { return o.UploadBackpackMultiplexer(); },
             [&o](float v) { o.SetUploadBackpackMultiplexer(v); }, 1.0f),
        action("Resources", "AddMoney", [&o] { o.AddMoney(); }),
        action("Resources", "AddHard", [&o] { o.AddHard(); }),
        action("Character", "NextSkin", [&o] { o.NextSkin(); }),
        action("Backpack", "AddResourcesBackpack", [&o] { o.AddResourcesBackpack(); }),
        action("Backpack", "AddResourcesBackpackHundred", [&o] { o.AddResourcesBackpackHundred(); }),
        action("Backpack", "AddResourcesBackpackThousand", [&o] { o.AddResourcesBackpackThousand(); }),
        action("Backpack", "UploadResourcesBackpack", [&o] { o.UploadResourcesBackpack(); }),
        action("Character", "HitCharacter", [&o] { o.HitCharacter(); }),
        action("Time", "AddFiveSeconds", [&o] { o.AddFiveSeconds(); }),
        action("Time", "AddMinute", [&o] { o.AddMinute(); }),
        action("Time", "AddHour", [&o] { o.AddHour(); }),
        action("Tutorial", "CompleteTutorial", [&o] { o.CompleteTutorial(); }),
        action("Tutorial", "ClearTutorial", [&o] { o.ClearTutorial(); }),
        action("Camera", "ResetCameraValue", [&o] { o.ResetCameraValue(); }),
        action("Camera", "ShowHideUI", [&o] { o.ShowHideUI(); }),
        action("Camera", "ShowHideInGameUI", [&o] { o.ShowHideInGameUI(); }),
        value("AB Testing", "ABTestingStatus", [&o] { return o.ABTestingStatus(); }),
        value("AB Testing", "ABTestingValue", [&o] { return o.ABTestingValue(); }),
        action("AB Testing", "ChangeAbTest", [&o] { o.ChangeAbTest(); }),
    };
}

}  // namespace Gorvex::App
