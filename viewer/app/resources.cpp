// The viewer's resources: the menu bar of five commands, the error texts and
// the icon, a page of help text with a quill across it.
#include "resources.h"

#include "live_reload.h"
#include "main_window.h"
#include "view_state.h"

// The string table. Ids 0, 2, 3, 4, 16, 19 and 20 have no text: they are shown as "error #%d".
// Each text fits the 50-character format buffer, and with 44 characters of a
// name the 80-character message.
static const STRINGRESOURCE Strings[] = {
    {1, "index entry too far off (>30 lines)"},
    {5, "too many files;some not shown"},
    {6, "illegal file name"},
    {7, "file %% exists; overwrite?"},
    {8, "The file %2.44s was not found"},
    {9, "error creating file"},
    {10, "illegal search name: "},
    {11, "bad directory"},
    {12, "Open"},
    {13, "Load"},
    {14, "Save"},
    {15, "couldn't find the keyword"},
    // A help file that exists but cannot be shown says why, not "not found".
    {21, "%2.44s is a folder, not a help file"},
    {22, "The file %2.44s cannot be read"},
    {23, "%2.44s is not a regular file"},
    {24, "The file %2.44s is empty"},
    {25, "The file %2.44s is binary, not help text"},
    // A rebuild by another program (qhltool's) kept the file past the wait.
    {26, "%2.43s is being changed by another program"},
    // Under one of those when the file shown goes away or changes into such a file.
    {IDS_SHOWNAGAIN, "It is shown again as soon as it can be."},
};

static const MENUITEMRESOURCE MenuItems[] = {
    {IDM_INDEX, "&Index!", 0},
    {IDM_FORWARD, "&Forward!", 0},
    {IDM_BACKWARD, "&Backward!", 0},
    {IDM_PREVIOUS, "&Previous!", 0},
    {IDM_QUIT, "&Quit!", 0},
};

static const MENURESOURCE Menus[] = {
    {"QuillHlp", MenuItems, sizeof MenuItems / sizeof MenuItems[0]},
};

// 32 by 32: a white page with ruled text lines and a turned corner, a dark
// quill lying across it from the lower left to the upper right.
static const char* const IconRows[] = {
    "................................",
    "...........................kk...",
    "..........................kqqk..",
    "....kkkkkkkkkkkkkkkkk....kqqqk..",
    "....kwwwwwwwwwwwwwwwkk..kqqqk...",
    "....kwwwwwwwwwwwwwwwkwk.kqqk....",
    "....kwwbbbbbbbbbwwwwkwwkqqqk....",
    "....kwwwwwwwwwwwwwwwkkkqqqk.....",
    "....kwwbbbbbbbbbbbbwwwkqqk......",
    "....kwwwwwwwwwwwwwwwwkqqqk......",
    "....kwwbbbbbbbbbbbbwkqqqk.......",
    "....kwwwwwwwwwwwwwwwkqqk........",
    "....kwwbbbbbbbbbbbwkqqqk........",
    "....kwwwwwwwwwwwwwkqqqkk........",
    "....kwwbbbbbbbbbbwkqqkwk........",
    "....kwwwwwwwwwwwkqqqkwwk........",
    "....kwwbbbbbbbbbkqqkbwwk........",
    "....kwwwwwwwwwwkqqqkwwwk........",
    "....kwwbbbbbbbkqqqkbbwwk........",
    "....kwwwwwwwwwkqqkwwwwwk........",
    "....kwwbbbbbbkqqqkbbbwwk........",
    "....kwwwwwwwwkqqkwwwwwwk........",
    "....kwwbbbbbkqqkbbbbbwwk........",
    "....kwwwwwwwkqkwwwwwwwwk........",
    "....kwwbbbbkqkbbbbbbbwwk........",
    "....kwwwwwwkkwwwwwwwwwwk........",
    "....kwwwwwkkwwwwwwwwwwwk........",
    "....kwwwwwkwwwwwwwwwwwwk........",
    "....kkkkkkkkkkkkkkkkkkkk........",
    "................................",
    "................................",
    "................................",
};

static const ICONPALETTEENTRY IconPalette[] = {
    {'k', RGB(0, 0, 0)},          // outlines
    {'w', RGB(255, 255, 255)},    // the page
    {'b', RGB(0, 0, 128)},        // lines of text
    {'q', RGB(128, 64, 0)},       // the quill
};

static const ICONRESOURCE Icons[] = {
    {"QuillHlp", 32, 32, IconRows, IconPalette, sizeof IconPalette / sizeof IconPalette[0]},
};

const RESOURCETABLE ViewerResources = {
    Strings, sizeof Strings / sizeof Strings[0],
    Menus, sizeof Menus / sizeof Menus[0],
    Icons, sizeof Icons / sizeof Icons[0],
};

void RegisterViewerResources(HINSTANCE hInstance) {
    RegisterResources(hInstance, &ViewerResources);
}
