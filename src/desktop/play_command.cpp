/*
 * Plays the demo scene through the ordinary Play loop; the loader owns a copy of its options and
 * builds the same scene for every scene number.
 */
#include "desktop/demo_scene.h"
#include "desktop/desktop.h"

namespace gobble::desktop {

int PlayDemoScene(Engine& engine, const PlayOptions& options, int pile) {
    DemoSceneOptions demo;
    demo.pile = pile;
    engine.SetSceneLoader([demo](Engine& e, int) {
        BuildDemoScene(e, demo);
        return true;
    });
    if (!engine.LoadSceneNow(0)) return 1;
    int code = Play(engine, options);
    // Play can return before a single frame has run, for instance when no window opens.
    if (engine.frameCount() > 0) engine.ApplicationQuit();
    return code;
}

}  // namespace gobble::desktop
