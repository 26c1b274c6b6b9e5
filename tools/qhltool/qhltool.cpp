// qhltool: lists the topics of a help file, searches them, rebuilds its index
// section, renders a topic to PNG as the viewer paints it, and checks a file
// for an author.
#include "qhltool.h"

#include <cstdio>
#include <cstring>

#include "report_error.h"

const char* lpszToolFile = "";

static const char szUsage[] =
    "usage: qhltool COMMAND FILE\n"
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
    "                 area of W x H pixels (640 x 480) scrolled to display line N (0;\n"
    "                 past the topic's last line, that line), write it as a PNG\n"
    "                 and print the layout: metrics, lines, page and one line per\n"
    "                 hotspot entry\n"
    "  check FILE     print what an author should mend, one finding per line as\n"
    "                 FILE:LINE: message; exit status 1 when there are findings\n"
    "  --help         show this text\n"
    "\n"
    "Exit status: 0 when done, 1 when the file could not be read or rebuilt, or\n"
    "a search found nothing, 2 when the command line is not understood.\n";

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

// Runs the command the words name; EXIT_USAGE when they name none.
static int RunCommand(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "topics") == 0) return ListTopics(argv[2]);
    if (argc >= 4 && strcmp(argv[1], "search") == 0) return SearchFile(argv[2], argc - 3, argv + 3);
    if (argc == 3 && strcmp(argv[1], "rebuild") == 0) return RebuildFile(argv[2]);
    if (argc == 3 && strcmp(argv[1], "check") == 0) return CheckHelpFile(argv[2]);
    if (argc >= 2 && strcmp(argv[1], "render") == 0) return RenderCommand(argc - 2, argv + 2);
    return EXIT_USAGE;
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        fputs(szUsage, stdout);
        return EXIT_DONE;
    }
    int nErrors = 0;   // errors reported while the command ran
    SetErrorReporter(WriteToolError, &nErrors);
    int status = RunCommand(argc, argv);
    if (status == EXIT_USAGE) {
        fputs(szUsage, stderr);
        return EXIT_USAGE;
    }
    // An error reported on the way fails the command even where its work got done.
    return status == EXIT_DONE && nErrors > 0 ? EXIT_FAILED : status;
}
