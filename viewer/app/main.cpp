// The program's entry: answers --help and --version, then hands the command
// line to the window layer, which opens the screen and runs WinMain.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "program_entry.h"
#include "startup.h"

static const char kUsage[] =
    "Usage: quillhlp [HELPFILE [TOPIC]]\n"
    "Shows a help file: its topic index, its topics and the hotspots between them.\n"
    "\n"
    "  HELPFILE  the help file to show (default quillhlp.qhl); a name without a\n"
    "            folder is looked for in the current folder, beside the program\n"
    "            and in the kit's installed data folder; a path with blanks or\n"
    "            over 79 characters is opened from its folder by its bare name\n"
    "  TOPIC     a topic number or a topic title to start on (the rest of the\n"
    "            line, blanks included); without one the topic index is shown\n"
    "\n"
    "A second quillhlp started on the same HELPFILE name, for the same file and on\n"
    "the same display, hands its TOPIC to the running viewer, brings it to the top\n"
    "and ends.\n"
    "\n"
    "In the viewer: the menu commands Index, Forward, Backward, Previous and Quit\n"
    "(Alt with the underlined letter, or F10); Enter or a double click opens the\n"
    "topic selected in the index; Tab and Shift+Tab move between hotspots, Enter\n"
    "or a click follows one; Up, Down, Page Up, Page Down, Home and End scroll.\n"
    "Also: Alt+Left, Backspace in a topic and the mouse's back button go back,\n"
    "Alt+Right and the forward button forward again, as in a browser; Ctrl+W and\n"
    "Ctrl+Q quit; Ctrl+F finds text in the topic (titles in the index), F3 and\n"
    "Shift+F3 the next and previous match, Escape closes the find line; dragging\n"
    "or a double click on a word selects text (the primary selection too) and\n"
    "Ctrl+C copies it, or the whole topic; Ctrl+plus, Ctrl+minus and Ctrl+0 zoom.\n"
    "Ctrl+Shift+F searches every topic: as words are typed, the index lists only\n"
    "the topics whose title and text hold them all (whatever their case, where a\n"
    "word begins), best first; Enter or a double click opens one with its first\n"
    "match marked, F3 and Shift+F3 go through its matches and on to the next and\n"
    "previous topic found, Escape brings back the whole index.\n"
    "\n"
    "The window's size, place and zoom are remembered in\n"
    "$XDG_STATE_HOME/quill/quillhlp.window (~/.local/state/quill/ by default)\n"
    "and fitted to the screen it opens on.\n"
    "\n"
    "Environment: QUILL_SCREEN=headless runs without a display (for scripts);\n"
    "QUILL_SCALE=N draws everything N times larger for this run (1 to 4; it is\n"
    "not remembered); without it the scale follows the desktop's density\n"
    "(GDK_SCALE, Xft.dpi, the display's DPI). SIGINT, SIGTERM and SIGHUP end the\n"
    "viewer as Quit does.\n";

// The command line carries a help file name up to its first blank and at most
// CCHHELPFILE - 1 characters. A file manager passes whole paths, often longer or
// with blanks in a folder's name: such a file is opened from its own folder by
// its bare name, which is also the name another start of it will be compared by.
static void FitHelpFileName(int argc, char** argv, std::string* bareName) {
    if (argc < 2) return;
    std::string path = argv[1];
    if (path.find(' ') == std::string::npos && path.size() < CCHHELPFILE) return;
    std::error_code ec;
    std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, ec)) return;
    std::string bare = file.filename().string();
    if (bare.find(' ') != std::string::npos || bare.size() >= CCHHELPFILE) return;
    std::filesystem::current_path(std::filesystem::absolute(file, ec).parent_path(), ec);
    if (ec) return;
    *bareName = bare;
    argv[1] = bareName->data();
}

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("quillhlp %s\n", QUILL_VERSION);
        return 0;
    }
    std::string bareName;
    FitHelpFileName(argc, argv, &bareName);
    return win::RunWindowsProgram(argc, argv, "quillhlp", ViewerWindowProcs);
}
