#pragma once
// Small OpenGL helpers shared by the 3D pass and the HUD. Need a current context.
#include <string>

namespace gobble::desktop {

// Compiles and links a program; 0 (with the driver's log in `error`) when it fails.
unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace gobble::desktop
