// The viewer's entry point: start-up in a fixed order, then the message loop.
//
// Windows of one viewer instance:
//
//   hwndMain     class QuillHlp   MainWndProc      the main window: menu, caption, scroll bar;
//                                                  paints the topic shown (main_window.cpp)
//     hwndList   class listbox    TopicListProc    the topic index, child id 15, shown while
//                                                  iCurTopic is -1 (topic_list.cpp)
//     hwndSensor class sensor     SensorWndProc    the hotspot window, never visible
//                                                  (topic_display.h)
//     hwndFind   class findline   FindLineProc     the find line along the bottom, made by the first
//                                                  Ctrl+F (find_line.h)
//     hwndSearch class searchline SearchLineProc   the search line in its place, made by the first
//                                                  Ctrl+Shift+F (search_line.h)
#include <cstring>

#include "copy_text.h"
#include "error_trace.h"
#include "find_help_file.h"
#include "find_line.h"
#include "laid_text.h"
#include "history.h"
#include "live_reload.h"
#include "main_window.h"
#include "report_error.h"
#include "resources.h"
#include "search_line.h"
#include "show_topic.h"
#include "startup.h"
#include "topic_display.h"
#include "topic_list.h"
#include "topic_table.h"
#include "view_state.h"
#include "window_memory.h"

char szHelpFile[CCHHELPFILE];
char szStartTopic[CCHSTARTTOPIC];
HINSTANCE hInst;

const WNDPROC ViewerWindowProcs[] = {MainWndProc, SensorWndProc, FindLineProc, SearchLineProc, NULL};

static int RegisterViewerClasses(HINSTANCE hInstance) {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_DBLCLKS | CS_BYTEALIGNCLIENT;   // double clicks start the rebuild
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(hInstance, "QuillHlp");
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszMenuName = "QuillHlp";
    wc.lpszClassName = "QuillHlp";
    if (!RegisterClass(&wc)) return 0;

    wc = {};
    wc.style = CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = SensorWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(NULL, IDC_CROSS);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = "sensor";
    if (!RegisterClass(&wc)) return 0;
    return RegisterFindLineClass(hInstance) && RegisterSearchLineClass(hInstance);
}

int OpenHelpFile(LPOFSTRUCT lpof) {
    int idError;
    if (!FindHelpFile(szHelpFile, lpof, &idError)) {
        ReportError(idError);
        return 0;
    }
    // An empty file, or one with a zero byte, is said to be so, and then shown
    // for what its index holds: nothing, or the topics it names. Only a file
    // that cannot be read at all leaves nothing to show.
    if (!CheckHelpText(lpof, &idError)) {
        ReportError(idError);
        if (idError != IDS_EMPTYFILE && idError != IDS_NOTTEXT) return 0;
    }
    return 1;
}

static void CreateViewerWindows(HINSTANCE hInstance) {
    hwndMain = CreateWindow("QuillHlp", "QuillHlp", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, hInstance, NULL);
    hwndList = CreateTopicList(hwndMain, 1, 1, 8, 8, IDLIST, "listbox", "");
    hwndSensor = CreateWindow("sensor", "sensors", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, hwndMain, NULL, hInstance, NULL);
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow) {
    SetErrorReporter(ShowErrorBox, NULL);
    RegisterViewerResources(hInstance);
    ParseCommandLine(lpszCmdLine);
    // Other viewers read the name and may ask whether this one shows their file; nothing else.
    ShareInstanceData(reinterpret_cast<const BYTE*>(szHelpFile), CCHHELPFILE);
    if (!hPrevInstance) {
        if (!RegisterViewerClasses(hInstance)) return 0;
    } else {
        HWND hwndRunning = FindRunningViewer(hInstance, hPrevInstance);
        if (hwndRunning) {
            HandOverTopic(hwndRunning);
            return 0;
        }
    }
    hInst = hInstance;
    if (!OpenHelpFile(&ofHelp)) return 1;   // a file that cannot be found or read fails the start, after its box
    SetInstanceFile(ofHelp.szPathName);
    CreateViewerWindows(hInstance);
    RestoreWindow(hwndMain, CountOtherViewers(hwndMain));
    if (LoadIndex(&ofHelp)) FillTopicList();
    WatchHelpFile(hwndMain);
    iCurTopic = FindTopic(szStartTopic);
    ShowTopic(hwndMain, iCurTopic);
    ShowWindow(hwndMain, nCmdShow);

    MSG msg;
    while (GetMessage(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (IsWindow(hwndMain)) RememberWindow(hwndMain);   // Quit ends the loop with the window still there
    return static_cast<int>(msg.wParam);
}

void ResetViewerApp() {
    memset(szHelpFile, 0, sizeof szHelpFile);
    memset(szStartTopic, 0, sizeof szStartTopic);
    hInst = NULL;
    lpfnListProc = NULL;
    iListSel = -1;
    ResetTopicTable();
    ResetHistory();
    ResetViewState();
    ResetLaidText();
    ResetFindLine();
    ResetSearchLine();
    ResetCopyText();
    ResetLiveReload();
}
