// The page's program: starts the game and hands its frames to the browser's animation-frame
// loop. The page (index.html)
// calls the exported functions below.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game_types.h"
#include "web/web_game.h"

namespace {

gobble::app::Options g_options;
gobble::web::WebGame* g_game = nullptr;
std::string g_status;

void Frame() {
    g_game->Frame();
}

// Tells the page that the game could not start, with the reason.
// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(void, ShowFailure, (const char* reason), {
    var text = UTF8ToString(reason);
    console.error("gobble: " + text);
    if (Module.gobbleFailed) Module.gobbleFailed(text);
});
// clang-format on

}  // namespace

extern "C" {

void gobble_web_start() {
    auto* game = new gobble::web::WebGame(g_options);
    std::string error;
    if (!game->Start(error)) {
        ShowFailure(error.c_str());
        return;  // the half-started game is left as it is: the page shows the failure
    }
    g_game = game;
    emscripten_set_main_loop(Frame, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void gobble_web_set_hidden(int hidden) {
    if (g_game) g_game->SetHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void gobble_web_toggle_mute() {
    if (g_game) g_game->ToggleMute();
}

EMSCRIPTEN_KEEPALIVE void gobble_web_quit() {
    if (!g_game) return;
    emscripten_cancel_main_loop();
    delete g_game;  // the clean quit: the quit bookkeeping and a last save
    g_game = nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* gobble_web_status() {
    g_status = g_game ? g_game->Status() : "{}";
    return g_status.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    gobble::RegisterGameTypes();
    std::string error;
    if (!gobble::web::ParseWebArgs(std::vector<std::string>(argv + 1, argv + argc), g_options,
                                   error)) {
        ShowFailure(error.c_str());
        return 0;
    }
    gobble_web_start();
    return 0;  // the runtime stays: the browser calls the frames
}
