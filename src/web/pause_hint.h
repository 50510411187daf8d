#pragma once
// The line under the pause menu's buttons in the browser, in the words of the device in hand:
// a phone or tablet is tapped and has the page's sound button; a computer also has Esc and M.
#include <string>

namespace gobble::web {

// `touch`: the screen is touched rather than pointed at with a mouse.
std::string PauseLine(bool touch, bool muted);

// Whether the page is on a touch screen (its main pointer is a finger).
bool TouchScreen();

}  // namespace gobble::web
