// The commands that read or rewrite a help file through the viewer's own code.
#include <cstdio>
#include <string>
#include <vector>

#include "find_help_file.h"
#include "qhltool.h"
#include "rebuild_index.h"
#include "report_error.h"
#include "topic_search.h"
#include "topic_table.h"
#include "view_state.h"

bool FindToolFile(const char* lpszFile) {
    lpszToolFile = lpszFile;
    int idError;
    if (!FindHelpFile(lpszFile, &ofHelp, &idError) || !CheckHelpText(&ofHelp, &idError)) {
        ReportError(idError);
        return false;
    }
    return true;
}

int ListTopics(const char* lpszFile) {
    if (!FindToolFile(lpszFile)) return EXIT_FAILED;
    LoadIndex(&ofHelp);
    for (int16_t i = 0; i < nTopics; i++) {
        char szEntry[CCHENTRY];
        CopyTopicEntry(i, szEntry);
        printf("%d\t%ld\t%s\n", i, static_cast<long>(lTopicOffset[i]), szEntry);
    }
    ResetTopicTable();
    return EXIT_DONE;
}

int RebuildFile(const char* lpszFile) {
    lpszToolFile = lpszFile;
    int idError;
    if (!FindHelpFile(lpszFile, &ofHelp, &idError)) {
        ReportError(idError);
        return EXIT_FAILED;
    }
    // The rebuild refuses a zero byte as it reads, so a large file is read once.
    RebuildFault fault;
    if (RebuildHelpText(&ofHelp, &fault)) return EXIT_DONE;
    // A file that no command takes (unreadable, empty, binary) is said so, as by the others.
    if (!CheckHelpText(&ofHelp, &idError)) {
        ReportError(idError);
        return EXIT_FAILED;
    }
    if (fault.idError == IDS_CREATEFILE) {
        // The tool says what the rebuild met, where the viewer's box only says that it failed.
        fprintf(stderr, "qhltool: %s: error creating file: %s; the file is unchanged\n", lpszToolFile,
                fault.lpszFault);
        return EXIT_FAILED;
    }
    ReportError(fault.idError);
    return EXIT_FAILED;
}

int SearchFile(const char* lpszFile, int argc, char** argv) {
    // The words are one search text, as the reader types it into the viewer's line.
    std::string text;
    for (int i = 0; i < argc; i++) text += (i ? " " : "") + std::string(argv[i]);
    if (text.size() >= CCHSEARCH) {
        fprintf(stderr, "qhltool: the words of a search hold at most %d characters, as the viewer's search line does\n",
                CCHSEARCH - 1);
        return EXIT_USAGE;
    }
    SEARCHWORDS words;
    if (ParseSearchWords(text.c_str(), &words) == 0) {
        fputs("qhltool: search needs a word to look for; see qhltool --help\n", stderr);
        return EXIT_USAGE;
    }
    if (!FindToolFile(lpszFile)) return EXIT_FAILED;
    LoadIndex(&ofHelp);
    std::vector<SEARCHHIT> hits;
    int idError;
    int fDone = SearchTopics(&ofHelp, &words, &hits, &idError);
    if (!fDone) ReportError(idError);
    for (const SEARCHHIT& hit : hits) {
        char szTitle[CCHENTRY];
        CopyTopicTitle(hit.iTopic, szTitle, sizeof szTitle);
        printf("%d\t%s\t%ld\n", hit.iTopic, szTitle, hit.cMatches);
    }
    ForgetTopicSearch();
    ResetTopicTable();
    if (fflush(stdout) != 0 || !fDone) return EXIT_FAILED;
    return hits.empty() ? EXIT_FAILED : EXIT_DONE;
}
