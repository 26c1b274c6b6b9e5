/* Preloaded into a program whose start is timed: when its first present to an
   SDL window has returned, writes the moment (CLOCK_MONOTONIC, nanoseconds, a
   64-bit number in the machine's order) to the descriptor named by
   QUILL_FIRST_PRESENT_FD and ends the program at once. */
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void PresentDone(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    int64_t ns = (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
    const char* fd = getenv("QUILL_FIRST_PRESENT_FD");
    if (fd && write(atoi(fd), &ns, sizeof ns) != (ssize_t)sizeof ns) _exit(3);
    _exit(0);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
    int (*real)(SDL_Window*, const SDL_Rect*, int) =
        (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, n);
    PresentDone();
    return result;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    int (*real)(SDL_Window*) = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int result = real(window);
    PresentDone();
    return result;
}
