// What only the X display tells about the desktop, read through the X
// connection of the SDL screen: whether a window manager frames windows, and
// the font density the desktop set in its X resources.
#pragma once

struct SDL_Window;

namespace win::sdl {

// A window manager runs on the X display of this window: it frames windows and
// tells their frames a moment after it maps them. False off X11.
bool X11HasWindowManager(SDL_Window* window);
// The X resources' Xft.dpi of the display SDL opened; 0 when none is set or off X11.
float X11ResourceDpi();

}  // namespace win::sdl
