// A stand-in entry until the window-system layer brings its own: builds the
// command line from the arguments, starts the headless screen and runs WinMain.
#include <filesystem>
#include <string>

#include "screen/headless/headless_screen.h"
#include "startup.h"

int main(int argc, char** argv) {
    std::string cmdLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) cmdLine += ' ';
        cmdLine += argv[i];
    }
    win::headless::Install();
    SetProgramFolder(std::filesystem::absolute(argv[0]).parent_path().c_str());
    return WinMain(win::ProgramInstance(), NULL, cmdLine.data(), SW_SHOWNORMAL);
}
