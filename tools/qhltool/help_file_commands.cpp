// The commands that read or rewrite a help file through the viewer's own code.
#include <cstdio>

#include "find_help_file.h"
#include "qhltool.h"
#include "rebuild_index.h"
#include "report_error.h"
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
    return fflush(stdout) == 0 ? EXIT_DONE : EXIT_FAILED;
}

int RebuildFile(const char* lpszFile) {
    if (!FindToolFile(lpszFile)) return EXIT_FAILED;
    RebuildFault fault;
    if (RebuildHelpFile(&ofHelp, &fault)) return EXIT_DONE;
    if (fault.idError == IDS_CREATEFILE) {
        // The tool says what the rebuild met, where the viewer's box only says that it failed.
        fprintf(stderr, "qhltool: %s: error creating file: %s; the file is unchanged\n", lpszToolFile,
                fault.lpszFault);
        return EXIT_FAILED;
    }
    ReportError(fault.idError);
    return EXIT_FAILED;
}
