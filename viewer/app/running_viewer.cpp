// One viewer per help file: a second start on the same name hands its topic to
// the viewer that runs already and ends. The name as written is what is
// compared; the file it names must be the same file too, so that two different
// files of one bare name (a path shortened at start-up, two folders) never
// share a viewer.
#include "startup.h"
#include "topic_table.h"

static char szSavedHelpFile[CCHHELPFILE];   // this instance's help file name while others' are read
static OFSTRUCT ofWanted;                   // the file this instance would open, found as OpenHelpFile finds it
static HWND hwndRunning;                    // the viewer found by the enumeration
static HWND hwndMainOfCount;                // this viewer's own window, left out of the count

static bool IsViewerWindow(HWND hwnd) {
    char szClass[40];
    return GetClassName(hwnd, szClass, sizeof szClass) && lstrcmp(szClass, "QuillHlp") == 0;
}

BOOL EnumViewerProc(HWND hwnd, LPARAM lParam) {
    if (!IsViewerWindow(hwnd)) return TRUE;
    HINSTANCE hInstance = reinterpret_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
    // Nothing copied means nothing learned: only a name read from the other
    // instance may match.
    if (GetInstanceData(hInstance, reinterpret_cast<BYTE*>(szHelpFile), CCHHELPFILE) != CCHHELPFILE) return TRUE;
    szHelpFile[CCHHELPFILE - 1] = '\0';   // another program's bytes end here, whatever they hold
    if (lstrcmp(szHelpFile, reinterpret_cast<LPCSTR>(lParam)) != 0) return TRUE;
    if (!IsInstanceFile(hInstance, ofWanted.szPathName)) return TRUE;
    hwndRunning = hwnd;
    return FALSE;
}

HWND FindRunningViewer(HINSTANCE, HINSTANCE) {
    lstrcpy(szSavedHelpFile, szHelpFile);
    hwndRunning = NULL;
    // A file that cannot be found is shown by nobody; this start reports it.
    if (OpenFile(szHelpFile, &ofWanted, OF_EXIST) == HFILE_ERROR) return NULL;
    if (!EnumWindows(EnumViewerProc, reinterpret_cast<LPARAM>(szSavedHelpFile))) return hwndRunning;
    lstrcpy(szHelpFile, szSavedHelpFile);
    return NULL;
}

void HandOverTopic(HWND hwnd) {
    BringWindowToTop(hwnd);
    SendMessage(hwnd, HM_SHOWTOPIC, 0, reinterpret_cast<LPARAM>(szStartTopic));
}

static BOOL CountViewerProc(HWND hwnd, LPARAM lParam) {
    if (hwnd != hwndMainOfCount && IsViewerWindow(hwnd)) ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}

int CountOtherViewers(HWND hwndSelf) {
    int n = 0;
    hwndMainOfCount = hwndSelf;
    EnumWindows(CountViewerProc, reinterpret_cast<LPARAM>(&n));
    return n;
}
