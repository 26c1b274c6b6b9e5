// The viewer's own rebuild, as a reader gives it, for the tests that run it as a
// program (under strace, or beside another writer): the viewer starts on the
// headless screen with the help file named, a Ctrl double click on the top row
// asks, Yes is answered, and the program ends. Exit status 0 and "rebuilt" when
// the viewer reported nothing; 1 and the error boxes' texts otherwise.
#include <cstdio>
#include <string>

#include "headless_screen.h"
#include "startup.h"
#include "view_state.h"
#include "windows.h"

namespace headless = win::headless;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: viewer_rebuild HELPFILE\n");
        return 2;
    }
    headless::Install();
    headless::SetNoDesktop();
    ResetViewerApp();
    std::string errors;
    bool fAsked = false;
    headless::SetMessageBoxResponder([&](const headless::BoxRecord& box) {
        if (!fAsked && box.text == "Proceed with text recompile?") {
            fAsked = true;
            return IDYES;
        }
        errors += box.text + "\n";
        return IDOK;
    });
    bool fClicked = false;
    headless::SetIdleHandler([&] {
        if (!fClicked) {
            fClicked = true;
            headless::KeyDown(VK_CONTROL);
            headless::DoubleClick(hwndMain, 3, 0);
            headless::KeyUp(VK_CONTROL);
            headless::Pump();
        }
        return false;
    });
    std::string line = argv[1];
    WinMain(win::ProgramInstance(), nullptr, line.data(), SW_SHOWNORMAL);
    win::EndFileWatches();  // as the viewer's own start does: the watching thread ends before the program
    headless::SetIdleHandler(nullptr);
    headless::SetMessageBoxResponder(nullptr);
    if (!fAsked) errors += "the rebuild was never asked for\n";
    std::fputs(errors.empty() ? "rebuilt\n" : errors.c_str(), stdout);
    return errors.empty() ? 0 : 1;
}
