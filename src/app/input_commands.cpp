/*
 * Replays an input script's commands against the engine during a run without a window.
 * RunDueInputCommands takes from the script what is due for the coming frame and hands each
 * command to RunInputCommand, which turns it into a button click, a pause change or a level
 * restart. Pointer events pass through untouched.
 */
#include "app/input_commands.h"

#include <cstdio>

#include "level/level_manager.h"
#include "platform/render/render.h"

namespace gobble::app {
namespace {

// The button a tap could press on the object named `name`: shown, with its button enabled.
UiButton* ShownButton(const Engine& engine, const std::string& name) {
    // The first match in engine order wins. An object of that name that is hidden, being destroyed
    // or without an enabled button does not end the search, so a usable namesake further on is
    // still found.
    for (const auto& o : engine.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy() || o->name() != name) continue;
        if (auto* b = o->GetComponent<UiButton>(); b && b->enabled()) return b;
    }
    return nullptr;
}

}  // namespace

void RunInputCommand(Engine& engine, const InputEvent& command, const std::string& name) {
    switch (command.kind) {
        case InputEvent::Kind::Press:
            if (UiButton* b = ShownButton(engine, command.button))
                b->Click();
            else
                std::fprintf(stderr, "gobble: %s: frame %llu: no button \"%s\" is shown to press\n",
                             name.c_str(), (unsigned long long)command.frame,
                             command.button.c_str());
            break;
        case InputEvent::Kind::Pause:
            engine.ApplicationPause(true);
            break;
        case InputEvent::Kind::Resume:
            engine.ApplicationPause(false);
            break;
        case InputEvent::Kind::Restart:
            RestartLevel(engine);
            break;
        case InputEvent::Kind::Down:
        case InputEvent::Kind::Move:
        case InputEvent::Kind::Up:
            break;  // the pointer's, sampled in the step
    }
}

void RunDueInputCommands(Engine& engine, InputScriptPointer& script, const std::string& name) {
    // frameCount() is the number of frames already stepped, so the coming one is that plus 1:
    // before the first step it is 0 and the commands of frame 1 are asked for. The loop lets
    // several commands share a frame.
    while (const InputEvent* c = script.NextCommand(engine.frameCount() + 1))
        RunInputCommand(engine, *c, name);
}

}  // namespace gobble::app
