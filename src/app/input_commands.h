#pragma once
// What a headless run does with an input script's commands (`press`, `pause`, `resume`,
// `restart`; platform/input/input_script.h): the same calls the window makes for a tap on a
// HUD button and for the pause menu.
#include <string>

#include "platform/input/input_script.h"
#include "platform/scene/engine.h"

namespace gobble::app {

// Does `command` to the engine, before the step of its frame. A press for a button that is not
// shown (the replay went another way than the recorded run) does nothing and says so on stderr,
// with the script's `name` and the frame.
void RunInputCommand(Engine& engine, const InputEvent& command, const std::string& name);

// Takes and does every command of `script` due before the engine's coming step.
void RunDueInputCommands(Engine& engine, InputScriptPointer& script, const std::string& name);

}  // namespace gobble::app
