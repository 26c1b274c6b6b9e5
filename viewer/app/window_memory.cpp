// The remembered window: see window_memory.h.
#include "window_memory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char szMemoryName[] = "quillhlp.window";

static bool InRange(long n, long lo, long hi) { return n >= lo && n <= hi; }

// Reads count whole numbers into values: 1, or 0 when the text holds anything else.
static int ParseNumbers(const char* p, long* values, int count) {
    for (int i = 0; i < count; i++) {
        while (*p == ' ' || *p == '\t') p++;
        if (!(*p == '-' || (*p >= '0' && *p <= '9'))) return 0;
        char* end;
        values[i] = std::strtol(p, &end, 10);
        if (end == p || values[i] < -1000000 || values[i] > 1000000) return 0;
        p = end;
    }
    while (*p == ' ' || *p == '\t' || *p == '\r') p++;
    return *p == '\0' ? 1 : 0;
}

// One line, into pwm: 1, or 0 when it is not one the file may hold.
static int ParseMemoryLine(const char* line, WINDOWMEMORY* pwm, bool* pfSize, bool* pfScale) {
    long v[2];
    if (line[0] == '\0' || line[0] == '#' || (line[0] == '\r' && line[1] == '\0')) return 1;
    if (std::strncmp(line, "size ", 5) == 0 && ParseNumbers(line + 5, v, 2) && InRange(v[0], 1, 32767) &&
        InRange(v[1], 1, 32767)) {
        pwm->cx = static_cast<int>(v[0]);
        pwm->cy = static_cast<int>(v[1]);
        *pfSize = true;
        return 1;
    }
    if (std::strncmp(line, "position ", 9) == 0 && ParseNumbers(line + 9, v, 2) && InRange(v[0], -32768, 32767) &&
        InRange(v[1], -32768, 32767)) {
        pwm->x = static_cast<int>(v[0]);
        pwm->y = static_cast<int>(v[1]);
        pwm->fPosition = true;
        return 1;
    }
    if (std::strncmp(line, "scale ", 6) == 0 && ParseNumbers(line + 6, v, 1) && InRange(v[0], 1, 4)) {
        pwm->nScale = static_cast<int>(v[0]);
        *pfScale = true;
        return 1;
    }
    return 0;
}

int ParseWindowMemory(const char* lpszText, WINDOWMEMORY* pwm, int* piBadLine) {
    *pwm = WINDOWMEMORY{0, 0, false, 0, 0, 1};
    *piBadLine = 0;
    bool fSize = false, fScale = false;
    char szLine[CBWINDOWMEMORY];
    int iLine = 0;
    for (const char* p = lpszText; *p;) {
        const char* end = std::strchr(p, '\n');
        size_t cch = end ? static_cast<size_t>(end - p) : std::strlen(p);
        iLine++;
        if (cch >= sizeof szLine) {
            *piBadLine = iLine;
            return 0;
        }
        std::memcpy(szLine, p, cch);
        szLine[cch] = '\0';
        if (!ParseMemoryLine(szLine, pwm, &fSize, &fScale)) {
            *piBadLine = iLine;
            return 0;
        }
        p = end ? end + 1 : p + cch;
    }
    if (fSize && fScale) return 1;
    *piBadLine = iLine + 1;   // what is missing would have come after the last line
    return 0;
}

void FormatWindowMemory(const WINDOWMEMORY* pwm, char* lpBuf, int cbBuf) {
    int n = snprintf(lpBuf, static_cast<size_t>(cbBuf), "# the quillhlp window as it was last closed\nsize %d %d\n",
                     pwm->cx, pwm->cy);
    if (pwm->fPosition && n > 0 && n < cbBuf)
        n += snprintf(lpBuf + n, static_cast<size_t>(cbBuf - n), "position %d %d\n", pwm->x, pwm->y);
    if (n > 0 && n < cbBuf) snprintf(lpBuf + n, static_cast<size_t>(cbBuf - n), "scale %d\n", pwm->nScale);
}

// 1 with the remembered window, 0 when there is none, -1 when the file was ignored (and said so).
static int ReadWindowMemory(WINDOWMEMORY* pwm) {
    char szPath[1024];
    if (!GetUserStatePath(szMemoryName, szPath, sizeof szPath)) return 0;
    FILE* fp = std::fopen(szPath, "rb");
    if (!fp) {
        if (errno == ENOENT) return 0;
        std::fprintf(stderr, "quillhlp: %s cannot be read (%s); the window opens at its usual size\n", szPath,
                     std::strerror(errno));
        return -1;
    }
    char szText[CBWINDOWMEMORY + 1];
    size_t cb = std::fread(szText, 1, sizeof szText, fp);
    bool fReadError = std::ferror(fp) != 0;
    std::fclose(fp);
    szText[cb < sizeof szText ? cb : sizeof szText - 1] = '\0';
    int iBadLine = 0;
    if (fReadError) {
        std::fprintf(stderr, "quillhlp: %s cannot be read; the window opens at its usual size\n", szPath);
        return -1;
    }
    if (cb > CBWINDOWMEMORY || std::memchr(szText, '\0', cb) != nullptr) {
        std::fprintf(stderr, "quillhlp: %s is not a remembered window; it is ignored\n", szPath);
        return -1;
    }
    if (!ParseWindowMemory(szText, pwm, &iBadLine)) {
        std::fprintf(stderr, "quillhlp: %s makes no sense at line %d; it is ignored\n", szPath, iBadLine);
        return -1;
    }
    return 1;
}

void RestoreWindow(HWND hwnd, int nOthers) {
    WINDOWMEMORY wm;
    bool fRemembered = ReadWindowMemory(&wm) == 1;
    // A scale asked for at this start wins over the remembered one.
    if (fRemembered && !std::getenv("QUILL_SCALE")) SetScreenScale(wm.nScale);
    RECT rc;
    if (!GetDesktopPlacement(hwnd, &rc)) return;
    if (fRemembered) {
        LONG x = wm.fPosition ? wm.x : rc.left, y = wm.fPosition ? wm.y : rc.top;
        rc = RECT{x, y, x + wm.cx, y + wm.cy};
    }
    if (nOthers > 0 && rc.left != CW_USEDEFAULT) OffsetRect(&rc, CXWINDOWOFFSET * nOthers, CXWINDOWOFFSET * nOthers);
    if (fRemembered || nOthers > 0) SetDesktopPlacement(hwnd, &rc);
}

void RememberWindow(HWND hwnd) {
    RECT rc;
    if (!GetDesktopPlacement(hwnd, &rc)) return;
    WINDOWMEMORY wm{static_cast<int>(rc.right - rc.left), static_cast<int>(rc.bottom - rc.top), rc.left != CW_USEDEFAULT,
                    static_cast<int>(rc.left), static_cast<int>(rc.top), GetScreenScale()};
    char szText[CBWINDOWMEMORY];
    FormatWindowMemory(&wm, szText, sizeof szText);
    char szPath[1024];
    if (!GetUserStatePath(szMemoryName, szPath, sizeof szPath) ||
        !WriteWholeFile(szPath, szText, static_cast<UINT>(std::strlen(szText))))
        std::fprintf(stderr, "quillhlp: the window's size and place could not be kept in %s\n",
                     szPath[0] ? szPath : "the state folder");
}
