// Any bytes as a help file: the index is read, topics are looked up, listed and
// searched (the topics found each once, best first, with as many matches as a
// walk through the topic finds), and the rebuild either refuses the file,
// leaving it as it was, or writes an index whose offsets lead to heading lines
// and which a second rebuild keeps.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "help_line.h"
#include "rebuild_index.h"
#include "report_error.h"
#include "test_files.h"
#include "text_common.h"
#include "topic_search.h"
#include "topic_table.h"

// Refusals are expected here; what the fuzzer checks is the file afterwards.
static int IgnoreError(int, void*) {
    return 0;
}

// A folder of the process's own, removed when it ends.
static std::string HelpPath() {
    static ScratchFolder folder("quill-fuzz");
    return folder / "help.qhl";
}

static void Check(bool fHolds, const char* what) {
    if (!fHolds) {
        std::fprintf(stderr, "help_file_fuzz: %s\n", what);
        std::abort();
    }
}

// A search for the words the file begins with, and for a word of one letter.
static void CheckSearch(const char* lpszText) {
    char szWords[CCHSEARCH];
    common::CopyBounded(szWords, sizeof szWords, lpszText);
    for (const char* lpszWords : {static_cast<const char*>(szWords), "e"}) {
        SEARCHWORDS words;
        if (ParseSearchWords(lpszWords, &words) == 0) continue;
        std::vector<SEARCHHIT> hits;
        int idError;
        Check(SearchTopics(&ofHelp, &words, &hits, &idError) == 1, "the search could not read the file");
        std::vector<bool> seen(static_cast<size_t>(nTopics), false);
        for (size_t k = 0; k < hits.size(); k++) {
            const SEARCHHIT& hit = hits[k];
            Check(hit.iTopic >= 0 && hit.iTopic < nTopics && !seen[static_cast<size_t>(hit.iTopic)],
                  "a topic found twice, or no topic of the table");
            seen[static_cast<size_t>(hit.iTopic)] = true;
            Check(k == 0 || hits[k - 1].cTitleWords > hit.cTitleWords ||
                      (hits[k - 1].cTitleWords == hit.cTitleWords && hits[k - 1].cMatches >= hit.cMatches),
                  "the topics found are not best first");
            std::vector<SEARCHMATCH> matches;
            Check(FindTopicMatches(&ofHelp, hit.iTopic, &words, &matches, &idError) == 1, "the walk could not read");
            for (const SEARCHMATCH& m : matches)
                Check(m.iWordFrom >= 0 && m.ichFrom >= 0 && m.ichFrom < CBLINE && m.ichTo > 0 && m.ichTo < CBLINE &&
                          (m.iWordTo > m.iWordFrom || (m.iWordTo == m.iWordFrom && m.ichTo > m.ichFrom)),
                      "a match out of its words");
            if (hit.cTitleWords == 0)
                Check(static_cast<long>(matches.size()) == hit.cMatches, "the walk and the search count apart");
        }
    }
    ForgetTopicSearch();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetErrorReporter(IgnoreError, NULL);
    const std::string path = HelpPath();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    OpenFile(path.c_str(), &ofHelp, OF_EXIST);

    LoadIndex(&ofHelp);
    Check(nTopics >= 0 && lTopicOffset.size() == static_cast<size_t>(nTopics) &&
              offTitle.size() == static_cast<size_t>(nTopics),
          "the tables do not hold the topic count");
    char szEntry[CCHENTRY];
    for (int16_t i = 0; i < nTopics; i++) CopyTopicEntry(i, szEntry);
    char szName[CCHENTRY] = "";
    common::CopyBounded(szName, sizeof szName, bytes.c_str());   // the name ends at a zero byte
    int16_t n = FindTopic(szName);
    Check(n >= -1 && n < nTopics, "FindTopic gave no topic of the table");
    CheckSearch(szName);

    if (RebuildHelpFile(&ofHelp, NULL)) {
        const std::string rebuilt = ReadBytes(path);
        LoadIndex(&ofHelp);
        for (int16_t i = 0; i < nTopics; i++) {
            size_t off = static_cast<size_t>(lTopicOffset[i]);
            Check(off < rebuilt.size() && IsHeadingLine(rebuilt.c_str() + off),
                  "an index offset does not lead to a heading line");
        }
        Check(RebuildHelpFile(&ofHelp, NULL) && ReadBytes(path) == rebuilt, "a second rebuild changed the file");
    } else {
        Check(ReadBytes(path) == bytes, "a refused rebuild changed the file");
    }
    ResetTopicTable();
    return 0;
}
