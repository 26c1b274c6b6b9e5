// The real screen: one host window per top-level window through SDL2.
#pragma once

#include <string>

namespace win::sdl {

// Opens the display and makes this screen current. On failure returns false
// with a reason in `error` (for example when there is no display at all).
bool Install(std::string* error);
void Uninstall();

}  // namespace win::sdl
