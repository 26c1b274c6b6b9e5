// The program's entry: answers its options, then hands the command line to
// the window layer, which opens the screen and runs WinMain.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "program_entry.h"
#include "standard_output.h"
#include "startup.h"

// Arguments are read in one pass: an option that prints or is unknown ends the run there, and the
// rest gather as words, the help file first and the topic after it. The first word is then fitted
// to the viewer's name limit, which may change the process's current folder, and quoted, in that
// order. Only then is a new argument array built over the words and handed on, so the options
// never reach the window layer. The usage text repeats limits and exit statuses that the code
// holds, and has to change along with them.
static const char kUsage[] =
    "Usage: quillhlp [OPTION]... [HELPFILE [TOPIC]]\n"
    "Shows a help file: its topic index, its topics and the hotspots between them.\n"
    "\n"
    "  HELPFILE  the help file to show (default quillhlp.qhl), the whole argument,\n"
    "            blanks and all; a name without a folder is looked for in the\n"
    "            current folder, beside the program and in the kit's installed\n"
    "            data folder; a path over 79 characters is opened from its\n"
    "            folder by its bare name\n"
    "  TOPIC     a topic number or a topic title to start on; further arguments\n"
    "            go on with the title, each after one blank, so a title needs no\n"
    "            quotes; without a topic the topic index is shown\n"
    "\n"
    "  -h, --help  show this text and end\n"
    "  --version   show the version and end\n"
    "  --          ends the options: what follows is HELPFILE and TOPIC, even\n"
    "              when it begins with '-'\n"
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
    "When the help file changes on disk, as an author saves it, the viewer reads\n"
    "its index again and shows the same topic (the index when no topic has its\n"
    "title now); while the file is gone or cannot be read, the window says so.\n"
    "\n"
    "The window's size, place and zoom are remembered in\n"
    "$XDG_STATE_HOME/quill/quillhlp.window (~/.local/state/quill/ by default)\n"
    "and fitted to the screen it opens on.\n"
    "\n"
    "Environment: QUILL_SCREEN=headless runs without a display (for scripts);\n"
    "QUILL_SCALE=N draws everything N times larger for this run (1 to 4; it is\n"
    "not remembered); without it the scale follows the desktop's density\n"
    "(GDK_SCALE, Xft.dpi, the display's DPI). SIGINT, SIGTERM and SIGHUP end the\n"
    "viewer as Quit does.\n"
    "\n"
    "Exit status: 0 when the viewer ends or has handed its topic to a running\n"
    "viewer; 1 when the help file cannot be found or read (after its box),\n"
    "when no display can be opened, or when this text cannot be written; 2 for an\n"
    "unknown option or an empty HELPFILE.\n";

// A help file name carries at most CCHHELPFILE - 1 characters. A file manager
// passes whole paths, often longer: such a file is opened from its own folder
// by its bare name, which is also the name another start of it will be
// compared by.
static void FitHelpFileName(std::string* name) {
    // The size leaves out the terminator, so a name of CCHHELPFILE - 1 characters still fits and
    // stays as typed, folder included.
    if (name->size() < CCHHELPFILE) return;
    std::error_code ec;
    std::filesystem::path file(*name);
    // With an error code the test does not throw; a missing file or a folder keeps its long name.
    if (!std::filesystem::is_regular_file(file, ec)) return;
    std::string bare = file.filename().string();
    // Tested before the folder changes, so a bare name that is itself too long leaves both the
    // name and the current folder as they were.
    if (bare.size() >= CCHHELPFILE) return;
    // The path is made absolute first, while a relative one still resolves against the old folder.
    // The change holds for the whole process: relative paths used later start from the help file's
    // folder.
    std::filesystem::current_path(std::filesystem::absolute(file, ec).parent_path(), ec);
    // The name is shortened only once the folder has changed; otherwise the bare name would be
    // looked for in the wrong place.
    if (ec) return;
    *name = bare;
}

// --help and --version: 0, or 1 when what they print cannot be written.
static int PrintAndEnd(const char* lpszText) {
    std::fputs(lpszText, stdout);
    // Standard output is buffered, so a failed write may show only when it is finished; the status
    // therefore comes from here and not from fputs.
    return common::FinishStandardOutput("quillhlp") ? 0 : 1;
}

int main(int argc, char** argv) {
    std::vector<std::string> words;   // the help file and the topic's words, each whole
    bool fOptionsEnded = false;       // after "--" nothing is an option
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        // A lone "-" and an empty argument count as words. Options are also recognised after the
        // help file, so a topic word starting with '-' needs "--" before it.
        if (fOptionsEnded || arg[0] != '-' || arg[1] == '\0') {
            words.push_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            // Only the first "--" is dropped; a second one is kept as a word.
            fOptionsEnded = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            // Ends at once: later arguments are not looked at, even unknown options.
            return PrintAndEnd(kUsage);
        } else if (std::strcmp(arg, "--version") == 0) {
            return PrintAndEnd("quillhlp " QUILL_VERSION "\n");
        } else {
            std::fprintf(stderr, "quillhlp: unknown option '%s' (quillhlp --help lists the options)\n", arg);
            return 2;
        }
    }
    // Tested before quoting, while an empty name is still an empty string. Having no words at all
    // is no error, and an empty topic word passes.
    if (!words.empty() && words[0].empty()) {
        std::fputs("quillhlp: the help file name is empty (quillhlp --help tells the arguments)\n", stderr);
        return 2;
    }
    if (!words.empty()) {
        // Fitting comes before quoting, because it measures the name and looks it up on disk as
        // typed.
        FitHelpFileName(&words[0]);
        // The words after it form the topic, joined by single blanks as a shell
        // split an unquoted title.
        words[0] = QuoteHelpFileName(words[0]);
    }
    // The array points into the strings of words, so words must neither grow nor be altered from
    // here on; it lives until main returns.
    std::vector<char*> args{argv[0]};
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    // The count takes in the program name but not the closing null: a file and two topic words
    // give 4, with 5 pointers in the array.
    return win::RunWindowsProgram(static_cast<int>(words.size()) + 1, args.data(), "quillhlp", ViewerWindowProcs);
}
