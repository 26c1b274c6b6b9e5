#include "x11_desktop.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <system_error>

#include "desktop_scale.h"

namespace win::sdl {

static bool OnX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

bool X11HasWindowManager(SDL_Window* window) {
    if (!OnX11() || !window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    // A window manager that follows the desktop conventions names its check window on the root.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}

// Xft.dpi as the display's resource string gives it, through a connection of
// our own: SDL's is tied to a window, and there is none yet.
struct ResourceRead {
    Display* display = nullptr;
    float dpi = 0;
};

static ResourceRead OpenAndRead() {
    ResourceRead r;
    r.display = XOpenDisplay(nullptr);
    if (r.display) r.dpi = ResourceDpi(XResourceManagerString(r.display));
    return r;
}

// The read runs while SDL starts: the connection's round trips and SDL's own
// start then overlap instead of following each other.
static std::future<ResourceRead> gResourceRead;

void StartX11ResourceDpi() {
    if (gResourceRead.valid() || !std::getenv("DISPLAY")) return;
    // Xlib is used from two threads at once from here on.
    if (!XInitThreads()) return;
    try {
        gResourceRead = std::async(std::launch::async, OpenAndRead);
    } catch (const std::system_error&) {
        // No thread: X11ResourceDpi reads it when asked.
    }
}

float X11ResourceDpi() {
    ResourceRead r;
    if (gResourceRead.valid())
        r = gResourceRead.get();
    else if (OnX11())
        r = OpenAndRead();
    // Closed only once SDL holds its own connection: a display server left
    // with no client resets itself, and a connection SDL made while ours was
    // closing would find it half reset, with no screen.
    if (r.display) XCloseDisplay(r.display);
    return OnX11() ? r.dpi : 0;
}

}  // namespace win::sdl
