// Host key codes to the platform's virtual keys.
#pragma once

#include <SDL2/SDL.h>

namespace win::sdl {

// The virtual-key code of a host key, 0 for keys the platform has no code for.
inline int VirtualKeyFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_TAB: return 0x09;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_EQUALS:
    case SDLK_PLUS: return 0xBB;       // VK_OEM_PLUS
    case SDLK_MINUS: return 0xBD;      // VK_OEM_MINUS
    case SDLK_SEMICOLON: return 0xBA;  // VK_OEM_1
    case SDLK_COMMA: return 0xBC;      // VK_OEM_COMMA
    case SDLK_PERIOD: return 0xBE;     // VK_OEM_PERIOD
    case SDLK_SLASH: return 0xBF;      // VK_OEM_2
    case SDLK_BACKQUOTE: return 0xC0;  // VK_OEM_3
    case SDLK_LEFTBRACKET: return 0xDB;   // VK_OEM_4
    case SDLK_BACKSLASH: return 0xDC;     // VK_OEM_5
    case SDLK_RIGHTBRACKET: return 0xDD;  // VK_OEM_6
    case SDLK_QUOTE: return 0xDE;         // VK_OEM_7
    case SDLK_KP_PLUS: return 0x6B;    // VK_ADD
    case SDLK_KP_MINUS: return 0x6D;   // VK_SUBTRACT
    case SDLK_KP_0: return 0x60;       // VK_NUMPAD0
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 0x11;
    case SDLK_LALT:
    case SDLK_RALT: return 0x12;
    }
    return 0;
}

}  // namespace win::sdl
