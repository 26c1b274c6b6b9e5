// qhltool: lists the topics of a help file, searches them, rebuilds its index
// section, renders a topic to PNG as the viewer paints it, and checks a file
// for an author.
#include "qhltool.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "report_error.h"
#include "standard_output.h"

const char* lpszToolFile = "";

static const char szUsage[] =
    "Usage: qhltool COMMAND FILE [ARGUMENT]... [OPTION]...\n"
    "\n"
    "Commands for a help file (.qhl):\n"
    "  topics FILE    list the topics: number, offset and list entry, tab-separated\n"
    "  search FILE WORDS...\n"
    "                 list the topics whose title and text hold every word, as the\n"
    "                 viewer's search (Ctrl+Shift+F) lists them, best first:\n"
    "                 number, title and matches, tab-separated; a word matches,\n"
    "                 whatever its case, where a word of the topic begins with it\n"
    "                 (tags, picture rows and heading marks are not text); exit\n"
    "                 status 1 when no topic holds them\n"
    "  rebuild FILE   rewrite the index section from the heading lines of the body,\n"
    "                 as the viewer's hidden command does; the file is left as it\n"
    "                 was when anything fails\n"
    "  render FILE TOPIC OUT.png [--width W] [--height H] [--top N]\n"
    "                 paint TOPIC (a number or a title) as the viewer paints a client\n"
    "                 area of W x H pixels (640 x 480; each from 1 to 8192) scrolled\n"
    "                 to display line N (0; from 0 to 2147483647, and past the\n"
    "                 topic's last line that line), write it as a PNG and print\n"
    "                 the layout: metrics, lines, page and one line per hotspot\n"
    "                 entry; an option's value follows it as the next word or\n"
    "                 after '=' (--width=320)\n"
    "  check FILE     print what an author should mend, one finding per line as\n"
    "                 FILE:LINE: message; exit status 1 when there are findings\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and end\n"
    "  --version      show the version and end\n"
    "  --             ends the options: the words after it are names, titles and\n"
    "                 words to search for, even when they begin with '-'\n"
    "\n"
    "Exit status: 0 when done; 1 when the file could not be read or rebuilt, when\n"
    "check found something to mend or a search nothing, or when standard output\n"
    "could not be written; 2 when the command line is not understood, with one\n"
    "line that says why.\n";

// The tool's words for the errors the viewer's code reports, after "qhltool: FILE: ".
static const struct {
    int idError;
    const char* lpszText;
} ToolErrors[] = {
    {IDS_FARINDEX, "index entry too far off (>30 lines)"},
    {IDS_NOTFOUND, "the file was not found"},
    {IDS_ISFOLDER, "a folder, not a help file"},
    {IDS_NOREAD, "the file cannot be read"},
    {IDS_NOTAFILE, "not a regular file"},
    {IDS_EMPTYFILE, "the file is empty"},
    {IDS_NOTTEXT, "the file is binary, not help text"},
    {IDS_BUSY, "the file is being changed by another program; try again when it is done"},
    {IDS_NOBODY, "no line begins with \"<\", so there are no topics to index; the file is unchanged"},
    {IDS_NOMEMORY, "out of memory for the topic titles"},
};

// The viewer shows its errors in a box; the tool writes them to standard error
// and counts them in the run's count, lpData.
static int WriteToolError(int idError, void* lpData) {
    ++*static_cast<int*>(lpData);
    for (const auto& error : ToolErrors) {
        if (error.idError == idError) {
            fprintf(stderr, "qhltool: %s: %s\n", lpszToolFile, error.lpszText);
            return 0;
        }
    }
    fprintf(stderr, "qhltool: %s: error #%d\n", lpszToolFile, idError);
    return 0;
}

// Says in one line on standard error what was wrong with the command line;
// returns EXIT_USAGE.
[[gnu::format(printf, 1, 2)]] static int UsageError(const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    fputs("qhltool: ", stderr);
    vfprintf(stderr, lpszFormat, args);
    fputs("; see qhltool --help\n", stderr);
    va_end(args);
    return EXIT_USAGE;
}

// The commands and the words each takes after it.
static const struct {
    const char* lpszName;
    int nMin, nMax;          // how many words; nMax -1 for any number
    const char* lpszWords;   // for the message when they do not fit
} Commands[] = {
    {"topics", 1, 1, "FILE"},
    {"search", 2, -1, "FILE WORDS..."},
    {"rebuild", 1, 1, "FILE"},
    {"check", 1, 1, "FILE"},
    {"render", 3, 3, "FILE TOPIC OUT.png"},
};

// render's options, each a whole number within its range.
static struct {
    const char* lpszName;
    long lMin, lMax;
    int n;             // the value: its default until the option is given
    bool fGiven;
} RenderOptions[] = {
    {"--width", 1, 8192, 640, false},
    {"--height", 1, 8192, 480, false},
    {"--top", 0, INT32_MAX, 0, false},
};

// A whole number from lMin to lMax, the whole text; false when it is none.
static bool ParseCount(const char* lpsz, long lMin, long lMax, int* pn) {
    char* pEnd;
    errno = 0;
    long l = strtol(lpsz, &pEnd, 10);
    if (*lpsz == '\0' || *pEnd != '\0' || errno == ERANGE || l < lMin || l > lMax) return false;
    *pn = static_cast<int>(l);
    return true;
}

// An option word at argv[*pi] (its value may be the next word, which *pi then
// passes): 0 when it was taken, -1 for --help and --version, which have been
// answered, EXIT_USAGE after saying what was wrong.
static int TakeOption(int argc, char** argv, int* pi, int* pStatus) {
    const char* lpszArg = argv[*pi];
    if (strcmp(lpszArg, "--help") == 0 || strcmp(lpszArg, "-h") == 0) {
        fputs(szUsage, stdout);
        *pStatus = EXIT_DONE;
        return -1;
    }
    if (strcmp(lpszArg, "--version") == 0) {
        printf("qhltool %s\n", QUILL_VERSION);
        *pStatus = EXIT_DONE;
        return -1;
    }
    const char* pEquals = strchr(lpszArg, '=');
    size_t cchName = pEquals ? static_cast<size_t>(pEquals - lpszArg) : strlen(lpszArg);
    for (auto& option : RenderOptions) {
        if (strlen(option.lpszName) != cchName || strncmp(lpszArg, option.lpszName, cchName) != 0) continue;
        const char* lpszValue = pEquals ? pEquals + 1 : *pi + 1 < argc ? argv[++*pi] : NULL;
        if (!lpszValue)
            return UsageError("%s needs a value, a whole number from %ld to %ld", option.lpszName, option.lMin,
                              option.lMax);
        if (!ParseCount(lpszValue, option.lMin, option.lMax, &option.n))
            return UsageError("%s %s: not a whole number from %ld to %ld", option.lpszName,
                              lpszValue, option.lMin, option.lMax);
        option.fGiven = true;
        return 0;
    }
    return UsageError("unknown option '%s'", lpszArg);
}

// Runs the command the words name, after saying what was wrong when they name
// none or do not fit it.
static int RunCommand(const std::vector<const char*>& words) {
    if (words.empty()) return UsageError("no command given");
    const char* lpszCommand = words[0];
    for (const auto& command : Commands) {
        if (strcmp(lpszCommand, command.lpszName) != 0) continue;
        int nWords = static_cast<int>(words.size()) - 1;
        if (nWords < command.nMin) return UsageError("%s needs %s", lpszCommand, command.lpszWords);
        if (command.nMax >= 0 && nWords > command.nMax)
            return UsageError("%s takes only %s; '%s' is one word too many", lpszCommand, command.lpszWords,
                              words[command.nMax + 1]);
        if (strcmp(lpszCommand, "render") != 0) {
            for (const auto& option : RenderOptions)
                if (option.fGiven) return UsageError("%s is an option of render only", option.lpszName);
        }
        if (strcmp(lpszCommand, "topics") == 0) return ListTopics(words[1]);
        if (strcmp(lpszCommand, "search") == 0)
            return SearchFile(words[1], nWords - 1, const_cast<char**>(words.data() + 2));
        if (strcmp(lpszCommand, "rebuild") == 0) return RebuildFile(words[1]);
        if (strcmp(lpszCommand, "check") == 0) return CheckHelpFile(words[1]);
        return RenderTopic(words[1], words[2], words[3], RenderOptions[0].n, RenderOptions[1].n,
                           RenderOptions[2].n);
    }
    return UsageError("unknown command '%s'", lpszCommand);
}

int main(int argc, char** argv) {
    std::vector<const char*> words;   // the command and its words, options taken out
    bool fOptionsEnded = false;       // after "--" every word is a name or a title
    for (int i = 1; i < argc; i++) {
        if (fOptionsEnded || argv[i][0] != '-' || argv[i][1] == '\0') {
            words.push_back(argv[i]);
        } else if (strcmp(argv[i], "--") == 0) {
            fOptionsEnded = true;
        } else {
            int status;
            int taken = TakeOption(argc, argv, &i, &status);
            if (taken == EXIT_USAGE) return EXIT_USAGE;
            if (taken < 0) return common::FinishStandardOutput("qhltool") ? status : EXIT_FAILED;
        }
    }
    int nErrors = 0;   // errors reported while the command ran
    SetErrorReporter(WriteToolError, &nErrors);
    int status = RunCommand(words);
    if (status == EXIT_USAGE) return EXIT_USAGE;
    // An error reported on the way fails the command even where its work got done.
    if (status == EXIT_DONE && nErrors > 0) status = EXIT_FAILED;
    return common::FinishStandardOutput("qhltool") ? status : EXIT_FAILED;
}
