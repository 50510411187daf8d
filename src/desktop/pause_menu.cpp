/*
 * Runs a pause overlay: it switches the engine's paused state, turns clicks, touches and keys into
 * a choice, and lists the rectangles and text that the HUD draws. Input handling only returns the
 * choice; the caller has to act on it by calling the resume or restart method. Volume presses are
 * the exception, as they are applied at once and reported as no choice. Hit testing and drawing
 * take their rectangles from the same layout functions, so moving a button there moves both its
 * picture and its press area. A separate search finds the button that ends a level screen.
 */
#include "desktop/pause_menu.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "level/level_manager.h"

namespace gobble::desktop {
namespace {

// Indexed by button number together with kButton, and ChoiceAt returns the number plus one, so the
// order here, the colours and the values of Choice must change together.
const char* kLabels[3] = {"RESUME", "RESTART LEVEL", "QUIT"};
const Color kButton[3] = {
    {0.2f, 0.65f, 0.3f, 0.97f}, {0.95f, 0.6f, 0.15f, 0.97f}, {0.85f, 0.25f, 0.2f, 0.97f}};

OverlayItem Box(CanvasRect r, Color fill) {
    OverlayItem item;
    item.rect = r;
    item.fill = fill;
    return item;
}

// Moves each channel 30% of the way to white and keeps alpha: 0.2 becomes 0.2 + 0.8 * 0.3 = 0.44.
Color Lighter(Color c) {
    return {c.r + (1 - c.r) * 0.3f, c.g + (1 - c.g) * 0.3f, c.b + (1 - c.b) * 0.3f, c.a};
}

}  // namespace

void PauseMenu::Pause() {
    // Repeated calls stop here, so the engine hears of each change once and the highlight is not
    // reset while the menu is up.
    if (paused_) return;
    paused_ = true;
    highlight_ = 0;
    engine_.ApplicationPause(true);
}

void PauseMenu::Resume() {
    if (!paused_) return;
    paused_ = false;
    engine_.ApplicationPause(false);
}

void PauseMenu::RestartLevel() {
    // Unpauses first so that the restarted level does not begin paused; this does nothing if the
    // menu is not up.
    Resume();
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function.
    gobble::RestartLevel(engine_);
}

CanvasRect PauseMenu::ButtonRect(int i) {
    // Canvas y grows upwards, so later buttons sit lower: centres at 1060, 850 and 640, with a gap
    // of 50 between buttons 160 high.
    return {Vec2(kCanvasWidth * 0.5f, 1060.0f - 210.0f * float(i)), Vec2(620, 160)};
}

PauseMenu::Choice PauseMenu::ChoiceAt(Vec2 canvas) const {
    for (int i = 0; i < buttonCount(); ++i)
        if (ButtonRect(i).Contains(canvas)) return Choice(i + 1);
    return Choice::None;
}

CanvasRect PauseMenu::VolumeRow(VolumeChannel channel) const {
    // Rows hang from the last button and so follow the button count: with three buttons, music is
    // centred at 640 - 175 = 465 and effects at 350.
    const float lastButton = ButtonRect(buttonCount() - 1).centre.y;
    const float y = lastButton - 175.0f - (channel == VolumeChannel::Effects ? 115.0f : 0.0f);
    return {Vec2(kCanvasWidth * 0.5f, y), Vec2(720, 100)};
}

CanvasRect PauseMenu::VolumeButton(VolumeChannel channel, int step) const {
    const CanvasRect row = VolumeRow(channel);
    return {Vec2(row.centre.x + (step < 0 ? 30.0f : 330.0f), row.centre.y), Vec2(110, 90)};
}

// True means the press landed on a volume button and is used up; without a volume store there are
// no such buttons to hit.
bool PauseMenu::PressVolume(Vec2 canvas) {
    if (!volumes_) return false;
    for (VolumeChannel c : {VolumeChannel::Music, VolumeChannel::Effects})
        for (int step : {-1, 1})
            if (VolumeButton(c, step).Contains(canvas)) {
                volumes_->SetVolume(c, volumes_->volume(c) + step * kVolumeStep);
                return true;
            }
    return false;
}

PauseMenu::Choice PauseMenu::OnEvent(const SDL_Event& e, Vec2 window, Vec2 drawable) {
    // Window points (top-left origin) as points on the HUD's canvas; a volume button changes
    // its volume and leaves the menu up.
    auto at = [&](float x, float y) {
        // Scales window points to drawable pixels and flips y. In a 400 x 800 window with an 800 x
        // 1600 drawable, (100, 200) becomes (200, 1200). The lower bound of 1 avoids dividing by
        // zero.
        Vec2 px(x * drawable.x / std::max(window.x, 1.0f),
                drawable.y - y * drawable.y / std::max(window.y, 1.0f));
        const Vec2 canvas = FitCanvas(int(drawable.x), int(drawable.y)).ToCanvas(px);
        if (PressVolume(canvas)) return Choice::None;
        return ChoiceAt(canvas);
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // A touch also arrives as a finger event; the mouse copy of it is left out.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
                return Choice::None;
            return at(float(e.button.x), float(e.button.y));
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // points to share the mouse's path.
            return at(e.tfinger.x * window.x, e.tfinger.y * window.y);
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_UP:
                    return OnKey(Key::Up);
                case SDLK_DOWN:
                    return OnKey(Key::Down);
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_SPACE:
                    return OnKey(Key::Choose);
                default:
                    return Choice::None;
            }
        default:
            return Choice::None;
    }
}

PauseMenu::Choice PauseMenu::OnKey(Key key) {
    switch (key) {
        case Key::Up:
            // Adding the count before taking one off keeps the remainder from going negative: with
            // three buttons, Up from 0 gives (0 + 3 - 1) % 3 = 2, the last one.
            highlight_ = (highlight_ + buttonCount() - 1) % buttonCount();
            break;
        case Key::Down:
            highlight_ = (highlight_ + 1) % buttonCount();
            break;
        case Key::Choose:
            return highlighted();
    }
    return Choice::None;
}

void PauseMenu::Draw(Hud& hud, int width, int height, const std::string& hint,
                     bool volumeKeys) const {
    // Items are listed from background to foreground: the dimming, the panel, then what stands on
    // it.
    std::vector<OverlayItem> items;
    OverlayItem dim;
    dim.fill = {0.03f, 0.03f, 0.08f, 0.6f};
    dim.wholeWindow = true;
    items.push_back(dim);
    // The panel reaches from above the title to below the last button (or volume row) and the
    // hint.
    const float top = 1420, bottom = volumes_ ? VolumeRow(VolumeChannel::Effects).centre.y - 190
                                              : ButtonRect(buttonCount() - 1).centre.y - 200;
    items.push_back(Box({Vec2(kCanvasWidth * 0.5f, (top + bottom) * 0.5f), Vec2(820, top - bottom)},
                        {1, 0.97f, 0.9f, 0.96f}));
    // A fill with zero alpha leaves just the text; the row names, percentages and hints do the
    // same.
    items.push_back({{Vec2(kCanvasWidth * 0.5f, 1300), Vec2(760, 160)},
                     {0, 0, 0, 0},
                     "PAUSED",
                     120,
                     {0.2f, 0.15f, 0.12f, 1}});
    for (int i = 0; i < buttonCount(); ++i) {
        Color fill = i == highlight_ ? Lighter(kButton[i]) : kButton[i];
        items.push_back({ButtonRect(i), fill, kLabels[i], 66, {1, 1, 1, 1}});
    }
    {
        // A frame round the highlighted button for the keyboard's Up, Down and Enter.
        CanvasRect r = ButtonRect(highlight_);
        // Sides 0 and 1 are the top and bottom bars, 2 and 3 the right and left ones. Each bar is
        // 10 thick and centred 10 outside the button, leaving a gap of 5; the extra 40 of length
        // makes the bars cross, which closes the corners.
        for (int side = 0; side < 4; ++side) {
            CanvasRect edge = r;
            const float t = 10;
            if (side < 2) {
                edge.size.y = t;
                edge.centre.y += (side == 0 ? 1 : -1) * (r.size.y * 0.5f + t);
                edge.size.x += 4 * t;
            } else {
                edge.size.x = t;
                edge.centre.x += (side == 2 ? 1 : -1) * (r.size.x * 0.5f + t);
                edge.size.y += 4 * t;
            }
            items.push_back(Box(edge, {0.2f, 0.15f, 0.12f, 1}));
        }
    }
    const Color ink{0.2f, 0.15f, 0.12f, 1}, hintInk{0.3f, 0.25f, 0.2f, 1};
    if (volumes_) {
        for (VolumeChannel c : {VolumeChannel::Music, VolumeChannel::Effects}) {
            const CanvasRect row = VolumeRow(c);
            const int percent = volumes_->volume(c);
            items.push_back({{row.centre - Vec2(190, 0), Vec2(340, 90)},
                             {0, 0, 0, 0},
                             c == VolumeChannel::Music ? "MUSIC" : "EFFECTS",
                             54,
                             ink});
            // Minus fades at 0 percent and plus, below, at 100, to show that the end of the range
            // is reached.
            const Color step{0.35f, 0.45f, 0.75f, percent > 0 ? 0.97f : 0.4f};
            items.push_back({VolumeButton(c, -1), step, "-", 72, {1, 1, 1, 1}});
            items.push_back({VolumeButton(c, 1),
                             {step.r, step.g, step.b, percent < 100 ? 0.97f : 0.4f},
                             "+",
                             72,
                             {1, 1, 1, 1}});
            items.push_back({{Vec2(row.centre.x + 180, row.centre.y), Vec2(130, 90)},
                             {0, 0, 0, 0},
                             std::to_string(percent) + "%",
                             46,
                             ink});
        }
        if (volumeKeys)
            items.push_back({{Vec2(kCanvasWidth * 0.5f, bottom + 110), Vec2(760, 50)},
                             {0, 0, 0, 0},
                             "[ ]: music volume    - =: effects volume",
                             30,
                             hintInk});
    }
    items.push_back(
        {{Vec2(kCanvasWidth * 0.5f, bottom + 60), Vec2(760, 60)}, {0, 0, 0, 0}, hint, 30, hintInk});
    hud.DrawOverlay(width, height, items);
}

// Returns the first match in the engine's object order, or null if there is none. The button and
// its image must be on the same object, and the label is compared exactly, so rewording either
// caption in the level screens must be repeated here.
UiButton* EnterButton(const Engine& engine) {
    for (const auto& o : engine.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        auto* button = o->GetComponent<UiButton>();
        auto* image = o->GetComponent<UiImage>();
        if (!button || !button->enabled() || !image) continue;
        if (image->label == "NEXT LEVEL" || image->label == "TRY AGAIN") return button;
    }
    return nullptr;
}

}  // namespace gobble::desktop
