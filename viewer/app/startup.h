// Start-up of the viewer: the command line, the single instance per help file,
// the existence test of the help file and the creation of the windows.
#pragma once

#include <string>

#include "windows.h"

#define CCHHELPFILE 80       // szHelpFile: 79 characters and the terminator
#define CCHSTARTTOPIC 60     // szStartTopic: 59 characters and the terminator
#define HM_SHOWTOPIC (WM_USER + 10)   // to a running viewer: wParam 0, lParam its topic name; result 1

extern char szHelpFile[CCHHELPFILE];       // the help file as named on the command line, or the default
extern char szStartTopic[CCHSTARTTOPIC];   // the topic named on the command line; empty when none
extern HINSTANCE hInst;                    // this instance, for creating windows and loading strings

// The program's result, its exit status: 1 when the help file cannot be found or read
// (after its box), 0 when a class cannot be registered or the topic was handed
// over, otherwise the wParam of WM_QUIT.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow);
// The procedures of the viewer's own classes, ending with a null. A later
// viewer registers no classes: it takes the first one's, each procedure named
// by its place here, which is the same in every viewer of one build.
extern const WNDPROC ViewerWindowProcs[];

// Fills szHelpFile and szStartTopic; returns the parts found: 0 (the default
// name was taken), 1 (a file name) or 2 (a file name and a topic). The name
// ends at a blank or CR, or is written in double quotes (a doubled quote
// inside them is one), blanks and all, as main writes a name that needs them;
// the topic is the rest of the line after the one blank that ends the name.
int ParseCommandLine(LPCSTR lpszCmdLine);
// A help file name as the command line carries it: as it is, or in double
// quotes when it holds a blank, a CR or a quote (each quote then doubled).
// main writes the first argument so, which takes every argument whole.
std::string QuoteHelpFileName(const std::string& name);

// Tests that szHelpFile exists and can be read, and fills lpof with its full
// path; 1, or 0 after reporting why not: error 8 when it does not exist, one of
// its own errors for a folder, a FIFO or device and a file that cannot be read.
// An empty file and one holding a zero byte are reported with their own errors
// too, and answer 1: the viewer shows their index, empty or not.
int OpenHelpFile(LPOFSTRUCT lpof);

// The main window of a running viewer of the same help file name, or NULL.
HWND FindRunningViewer(HINSTANCE hInstance, HINSTANCE hPrevInstance);
BOOL EnumViewerProc(HWND hwnd, LPARAM lParam);
// The main windows of the other viewers running, of any help file.
int CountOtherViewers(HWND hwndSelf);
// Brings that viewer to the top and hands it szStartTopic.
void HandOverTopic(HWND hwnd);

// Returns the start-up state, and that of the other modules of the viewer
// application, to program start.
void ResetViewerApp();
