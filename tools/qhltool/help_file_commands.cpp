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
    int idError = FindHelpFile(lpszFile, &ofHelp);
    if (idError == 0) idError = CheckHelpText(&ofHelp);
    if (idError != 0) {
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
    RebuildResult result = RebuildHelpFile(&ofHelp);
    if (result.idError == IDS_CREATEFILE) {
        // The tool says what the rebuild met, where the viewer's box only says that it failed.
        fprintf(stderr, "qhltool: %s: error creating file: %s; the file is unchanged\n", lpszToolFile,
                result.lpszFault);
        return EXIT_FAILED;
    }
    if (result.idError) ReportError(result.idError);
    return result.idError ? EXIT_FAILED : EXIT_DONE;
}
