// The installer's failure messages: plain lines and the four boxes drawn with
// code page 437 frame characters.
#include <cstdio>
#include <cstring>

#include "dos.h"
#include "interpreter.h"

struct BoxText {
    int cch;                 // inner width: every text line is exactly this long
    const char* rgsz[3];     // the text lines, unused ones null
};

static const BoxText rgBoxes[] = {
    {54, {"  We have a serious problem in the main case of Keys  ", nullptr, nullptr}},
    {56, {"  We have a serious problem in the what to do section.  ", nullptr, nullptr}},
    {55, {"  We have a serious problem in the fatal error case.   ", nullptr, nullptr}},
    {37, {"  I've receive a memory error, your  ",
          "  PC may not have enough memory to   ",
          "  run the install.                   "}},
};

// One frame line: two tabs, the left character, cch times the fill, the right one.
static void PrintFrame(unsigned char chLeft, unsigned char chFill, unsigned char chRight, int cch) {
    char sz[2 + 1 + 64 + 1 + 2];
    int i = 0;
    sz[i++] = '\t';
    sz[i++] = '\t';
    sz[i++] = static_cast<char>(chLeft);
    for (int k = 0; k < cch && k < 64; k++) sz[i++] = static_cast<char>(chFill);
    sz[i++] = static_cast<char>(chRight);
    sz[i++] = '\n';
    sz[i] = '\0';
    DosPrint(sz);
}

void ShowBox(Box box) {
    const BoxText& b = rgBoxes[box];
    if (box == BOX_MEMORY) {
        DosClearScreen();
        DosPrint("\n\n\n\n\n\n");
    } else {
        DosPrint("\n\n");
    }
    PrintFrame(218, 196, 191, b.cch);
    for (const char* szText : b.rgsz) {
        if (!szText) break;
        char sz[2 + 1 + 64 + 1 + 2];
        std::snprintf(sz, sizeof sz, "\t\t\xB3%s\xB3\n", szText);
        DosPrint(sz);
    }
    PrintFrame(192, 196, 217, b.cch);
}

void FailIn(const char* szFunction) {
    char sz[80];
    std::snprintf(sz, sizeof sz, "Error in function %s!!\n", szFunction);
    DosPrint(sz);
}

void ReportEndOfInput() {
    DosPrint("\nERROR: NO MORE INPUT, THE INSTALLATION STOPS HERE\n");
}
