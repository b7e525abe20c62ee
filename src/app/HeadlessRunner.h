#pragma once
#include <optional>

#include "app/Options.h"
#include "content/GameConfigLoader.h"
#include "content/Game.h"
#include "engine/scene/Scene.h"
#include "ui/Interface.h"

namespace Gorvex::App {

// The game data of options.contentDir: its configuration and the interface's layout. Bad data
// is logged, one line a problem, and gives nullopt: the game must not start on it.
struct LoadedContent {
    Tessaloom::Gorvex::Content::GameConfigLoadResult config;
    Tessaloom::Gorvex::UI::InterfaceLayout layout;
};
std::optional<LoadedContent> LoadContent(const Options& options);

// Opens the saves of options.dataDir for a game of that content, with the layout and the
// remote values the options give. False, with the error logged, when the store cannot open.
bool OpenGame(const Options& options, LoadedContent& content,
              std::optional<Tessaloom::Gorvex::Controller::GameContext>& game);

// Runs options.frames frames at a fixed step without a display, then delivers the
// pause notification (the game saves as on a phone sent to the background).
// Returns 1 when a guard caught an exception during the run, else 0.
int RunHeadless(const Options& options, Engine::Scene& scene);

// Builds the scene for the options and runs the mode they select.
int Run(const Options& options);

}  // namespace Gorvex::App
