// The remembered window: see window_memory.h.
#include "window_memory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Carries the main window's size, place and zoom from one run to the next as a few lines of text.
// At start-up the file is read and parsed into a WINDOWMEMORY, whose values replace those in the
// placement the desktop reports before it is handed back. At the end the current placement is
// formatted and written out. The parser is strict: one bad line refuses the whole text, and the
// struct may by then hold values from the lines before it, so it counts only after a result of 1.
static const char szMemoryName[] = "quillhlp.window";

static bool InRange(long n, long lo, long hi) { return n >= lo && n <= hi; }

// Reads count whole numbers into values: 1, or 0 when the text holds anything else.
static int ParseNumbers(const char* p, long* values, int count) {
    for (int i = 0; i < count; i++) {
        while (*p == ' ' || *p == '\t') p++;
        // strtol alone would also take a leading plus sign or skip other white space; here only a
        // minus sign or a digit may begin a number.
        if (!(*p == '-' || (*p >= '0' && *p <= '9'))) return 0;
        char* end;
        values[i] = std::strtol(p, &end, 10);
        // A lone minus sign converts nothing and leaves end at p. On overflow strtol returns the
        // limit of long, which this bound refuses without a look at errno.
        if (end == p || values[i] < -1000000 || values[i] > 1000000) return 0;
        p = end;
    }
    while (*p == ' ' || *p == '\t' || *p == '\r') p++;
    // Anything left over refuses the line: after the two numbers of "800 600 7", p stands at the
    // 7.
    return *p == '\0' ? 1 : 0;
}

// One line, into pwm: 1, or 0 when it is not one the file may hold.
static int ParseMemoryLine(const char* line, WINDOWMEMORY* pwm, bool* pfSize, bool* pfScale) {
    long v[2];
    if (line[0] == '\0' || line[0] == '#' || (line[0] == '\r' && line[1] == '\0')) return 1;
    // A known keyword with bad numbers fails here, matches no prefix below and ends at the final
    // return 0, as an unknown word does. A repeated line that is valid replaces the earlier
    // values.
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
    *pwm = WINDOWMEMORY{0, 0, false, 0, 0, 0};
    *piBadLine = 0;
    bool fSize = false, fScale = false;
    char szLine[CBWINDOWMEMORY];
    int iLine = 0;
    for (const char* p = lpszText; *p;) {
        const char* end = std::strchr(p, '\n');
        size_t cch = end ? static_cast<size_t>(end - p) : std::strlen(p);
        iLine++;
        // The terminator needs a byte too, so the longest line taken is 511 characters.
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
        // A last line without a line end moves p onto the terminator, which ends the loop. A line
        // end at the very end of the text does not count as one more line.
        p = end ? end + 1 : p + cch;
    }
    if (fSize) return 1;
    *piBadLine = iLine + 1;   // what is missing would have come after the last line
    return 0;
}

void FormatWindowMemory(const WINDOWMEMORY* pwm, char* lpBuf, int cbBuf) {
    int n = snprintf(lpBuf, static_cast<size_t>(cbBuf), "# the quillhlp window as it was last closed\nsize %d %d\n",
                     pwm->cx, pwm->cy);
    // snprintf returns the length the text would have needed, so n < cbBuf means that it fitted
    // and that lpBuf + n lies inside the buffer.
    if (pwm->fPosition && n > 0 && n < cbBuf)
        n += snprintf(lpBuf + n, static_cast<size_t>(cbBuf - n), "position %d %d\n", pwm->x, pwm->y);
    if (pwm->nScale && n > 0 && n < cbBuf) snprintf(lpBuf + n, static_cast<size_t>(cbBuf - n), "scale %d\n", pwm->nScale);
}

// 1 with the remembered window, 0 when there is none, -1 when the file was
// ignored (and said so on standard error unless fQuiet).
static int ReadWindowMemory(WINDOWMEMORY* pwm, bool fQuiet) {
    char szPath[1024];
    if (!GetUserStatePath(szMemoryName, szPath, sizeof szPath)) return 0;
    FILE* fp = std::fopen(szPath, "rb");
    // No file yet is the ordinary first start, so it is not reported.
    if (!fp && errno == ENOENT) return 0;
    char szWhy[160] = "";
    if (!fp) {
        snprintf(szWhy, sizeof szWhy, "cannot be read (%s); the window opens at its usual size", std::strerror(errno));
    } else {
        // One byte more than the longest file, so that a longer one shows itself by cb being 513.
        char szText[CBWINDOWMEMORY + 1];
        size_t cb = std::fread(szText, 1, sizeof szText, fp);
        bool fReadError = std::ferror(fp) != 0;
        std::fclose(fp);
        szText[cb < sizeof szText ? cb : sizeof szText - 1] = '\0';
        int iBadLine = 0;
        // The parser would stop at an embedded null and might accept the text before it, so length
        // and nulls are tested first.
        if (fReadError)
            snprintf(szWhy, sizeof szWhy, "cannot be read; the window opens at its usual size");
        else if (cb > CBWINDOWMEMORY || std::memchr(szText, '\0', cb) != nullptr)
            snprintf(szWhy, sizeof szWhy, "is not a remembered window; it is ignored");
        else if (!ParseWindowMemory(szText, pwm, &iBadLine))
            snprintf(szWhy, sizeof szWhy, "makes no sense at line %d; it is ignored", iBadLine);
        else
            return 1;
    }
    if (!fQuiet) std::fprintf(stderr, "quillhlp: %s %s\n", szPath, szWhy);
    return -1;
}

void RestoreWindow(HWND hwnd, int nOthers) {
    DESKTOPPLACE dp;
    if (!GetDesktopPlacement(hwnd, &dp)) return;   // no desktop: no place to come back to
    WINDOWMEMORY wm;
    bool fRemembered = ReadWindowMemory(&wm, false) == 1;
    if (fRemembered && wm.nScale && !std::getenv("QUILL_SCALE")) SetScreenScale(wm.nScale);
    bool fPosition = false;
    if (fRemembered) {
        dp.cx = wm.cx;
        dp.cy = wm.cy;
        if (wm.fPosition) dp.ptFrame = POINT{wm.x, wm.y};
        fPosition = wm.fPosition;
    }
    // With two others running, a frame at 120, 80 moves to 184, 144. CW_USEDEFAULT is a marker,
    // not a coordinate, so nothing may be added to it.
    if (nOthers > 0 && dp.ptFrame.x != CW_USEDEFAULT) {
        dp.ptFrame.x += CXWINDOWOFFSET * nOthers;
        dp.ptFrame.y += CXWINDOWOFFSET * nOthers;
        fPosition = true;
    }
    // Where nothing says where, the desktop places the window; it is fitted all the same.
    if (!fPosition) dp.ptFrame = POINT{CW_USEDEFAULT, CW_USEDEFAULT};
    SetDesktopPlacement(hwnd, &dp);
}

void RememberWindow(HWND hwnd) {
    DESKTOPPLACE dp;
    if (!GetDesktopPlacement(hwnd, &dp)) return;
    // Where the desktop tells no position, x and y hold the marker, but fPosition is false and
    // keeps them out of the file.
    WINDOWMEMORY wm{dp.cx, dp.cy, dp.ptFrame.x != CW_USEDEFAULT, dp.ptFrame.x, dp.ptFrame.y, 0};
    if (std::getenv("QUILL_SCALE")) {
        // The run's own scale is not the reader's zoom: the one remembered before stays.
        WINDOWMEMORY before;
        if (ReadWindowMemory(&before, true) == 1) wm.nScale = before.nScale;
    } else if (GetScreenScale() != GetStartScreenScale()) {
        // Otherwise nScale stays 0 and no scale line is written.
        wm.nScale = GetScreenScale();
    }
    char szText[CBWINDOWMEMORY];
    FormatWindowMemory(&wm, szText, sizeof szText);
    char szPath[1024];
    if (!GetUserStatePath(szMemoryName, szPath, sizeof szPath) ||
        !WriteWholeFile(szPath, szText, static_cast<UINT>(std::strlen(szText))))
        std::fprintf(stderr, "quillhlp: the window's size and place could not be kept in %s\n",
                     szPath[0] ? szPath : "the state folder");
}
