// The program's entry: answers --help and --version, then hands the command
// line to the window layer, which opens the screen and runs WinMain.
#include <cstdio>
#include <cstring>

#include "screen/program_entry.h"

static const char kUsage[] =
    "Usage: quillhlp [HELPFILE [TOPIC]]\n"
    "Shows a help file: its topic index, its topics and the hotspots between them.\n"
    "\n"
    "  HELPFILE  the help file to show (default quillhlp.qhl); a name without a\n"
    "            folder is looked for in the current folder, beside the program\n"
    "            and in the kit's installed data folder\n"
    "  TOPIC     a topic number or a topic title to start on (the rest of the\n"
    "            line, blanks included); without one the topic index is shown\n"
    "\n"
    "A second quillhlp started on the same HELPFILE name hands its TOPIC to the\n"
    "running viewer, brings it to the top and ends.\n"
    "\n"
    "In the viewer: the menu commands Index, Forward, Backward, Previous and Quit\n"
    "(Alt with the underlined letter, or F10); Enter or a double click opens the\n"
    "topic selected in the index; Tab and Shift+Tab move between hotspots, Enter\n"
    "or a click follows one; Up, Down, Page Up, Page Down, Home and End scroll.\n"
    "\n"
    "Environment: QUILL_SCREEN=headless runs without a display (for scripts);\n"
    "QUILL_SCALE=N draws everything N times larger.\n";

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("quillhlp %s\n", QUILL_VERSION);
        return 0;
    }
    return win::RunWindowsProgram(argc, argv, "quillhlp");
}
