// What only the X display tells about the desktop, read through the X
// connection of the SDL screen: whether a window manager frames windows, and
// the font density the desktop set in its X resources.
#pragma once

struct SDL_Window;

namespace win::sdl {

// A window manager runs on the X display of this window: it frames windows and
// tells their frames a moment after it maps them. False off X11.
bool X11HasWindowManager(SDL_Window* window);
// Starts reading the X resources' Xft.dpi of the display named by DISPLAY on a
// thread of its own, before SDL starts (it makes Xlib safe for threads first).
void StartX11ResourceDpi();
// The X resources' Xft.dpi (as StartX11ResourceDpi read it, or read now); 0
// when none is set or SDL is not on X11. Once SDL has started, whether or not
// it found a display: it ends the connection the read made.
float X11ResourceDpi();

}  // namespace win::sdl
