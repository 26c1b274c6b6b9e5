// The search of every topic: see topic_search.h. One reader of a topic's words
// serves both questions: the search keeps the words of every topic and counts
// the matches in them, the viewer's walk through one topic is told where each
// match is among the layout's words.
#include "topic_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "find_help_file.h"
#include "help_line.h"
#include "help_scan.h"
#include "read_turn.h"
#include "report_error.h"
#include "topic_table.h"

namespace {

// ---- The reader's words of every topic, read by the first search -------------------------------
// Folded, each after a zero byte (which no word holds, and where a word begins),
// topic after topic.
struct SEARCHTEXT {
    bool fValid;
    // What it was read from: the file as it was, and the table's offsets and headings.
    std::string path;
    dev_t dev;
    ino_t ino;
    off_t size;
    int64_t mtime;
    uint64_t uTable;
    std::string text;
    std::vector<size_t> rgibTopic;   // topic n's words are text[rgibTopic[n], rgibTopic[n + 1])
};
SEARCHTEXT searchText;

// ---- The reader's words of one topic, as the scanner gives them ------------------------------

// Whether a character (folded or not) is a letter or a digit, in the viewer's
// character set: where one meets another kind of character, a word begins.
constexpr bool IsWordCharacter(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0) return c != 0xD7 && c != 0xF7;   // the accented letters, but for the signs of times and division
    return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

struct CharTables {
    char rgchFold[256];
    bool rgfWord[256];
    constexpr CharTables() : rgchFold(), rgfWord() {
        for (int c = 0; c < 256; c++) {
            bool fCapital = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
            rgchFold[c] = static_cast<char>(fCapital ? c + 0x20 : c);
            rgfWord[c] = IsWordCharacter(static_cast<unsigned char>(c));
        }
    }
};
constexpr CharTables tables;

inline char Fold(char ch) { return tables.rgchFold[static_cast<unsigned char>(ch)]; }
inline bool IsWordChar(char ch) { return tables.rgfWord[static_cast<unsigned char>(ch)]; }

// A word as the reader sees it: the pieces of one line drawn one after the
// other with nothing but tags between them, folded.
struct READERWORD {
    char sz[CBLINE];              // cch characters: a word never leaves its line
    int cch;
    int32_t iFirstPiece;          // the layout's word its first character is in
    int cPieces;
    int16_t rgichPiece[CBLINE];   // where each of its pieces begins in sz
};

// Appends a piece, folded, as the layout's word iPiece.
inline void AddPiece(READERWORD* rw, int32_t iPiece, const char* p, int cch) {
    if (rw->cPieces == 0) rw->iFirstPiece = iPiece;
    rw->rgichPiece[rw->cPieces++] = static_cast<int16_t>(rw->cch);
    char* q = rw->sz + rw->cch;
    for (int i = 0; i < cch; i++) q[i] = Fold(p[i]);
    rw->cch += cch;
}

// Tells found(fMatched, ichFrom, ichTo) of each place in the folded text where
// a word of the search matches: from ichFrom to ichTo is the longest that does
// there, and fMatched has a bit for each that does.
template <typename Found>
inline void MatchWordsIn(const SEARCHWORDS& words, const char* sz, int cch, Found& found) {
    for (int i = 0; i < cch; i++) {
        uint32_t fBegins = words.rgfBegins[static_cast<unsigned char>(sz[i])];
        if (!fBegins) continue;
        if (i > 0 && IsWordChar(sz[i]) == IsWordChar(sz[i - 1])) continue;   // not where a word begins
        uint32_t fMatched = 0;
        int wLongest = -1;
        for (; fBegins; fBegins &= fBegins - 1) {
            int w = __builtin_ctz(fBegins);
            int n = words.rgcch[w];
            if (n > cch - i || memcmp(sz + i, words.rgszWord[w], static_cast<size_t>(n)) != 0) continue;
            fMatched |= 1u << w;
            if (wLongest < 0 || n > words.rgcch[wLongest]) wLongest = w;
        }
        if (fMatched) found(fMatched, i, i + words.rgcch[wLongest]);
    }
}

// Reads a topic's text from the stream's position (the line after its
// heading) to its end and tells word(rw) of each word as the reader sees it.
template <typename Word>
void ScanReaderWords(FILE* fp, Word word) {
    char line[CBLINE];
    HELPSCAN scan;
    BeginHelpScan(&scan, fp, line);
    READERWORD rw;
    rw.cch = rw.cPieces = 0;
    rw.iFirstPiece = 0;
    int32_t iPiece = 0;
    auto endWord = [&] {
        if (rw.cch == 0) return;
        word(rw);
        rw.cch = rw.cPieces = 0;
    };
    for (;;) {
        int kind = NextHelpPiece(&scan);
        switch (kind) {
        case HP_WORD:
        case HP_LESS: {
            const char* p = kind == HP_WORD ? scan.pWord : "<";
            int cch = kind == HP_WORD ? scan.cchWord : 1;
            if (rw.cch + cch >= CBLINE) endWord();   // the pieces of one line always fit; held to it all the same
            AddPiece(&rw, iPiece++, p, cch);
            break;
        }
        case HP_TAG:
            // A tag between two words draws them as one; a picture stands between them.
            if (scan.tag.chPicture) endWord();
            break;
        case HP_TOPIC_END: endWord(); return;
        default: endWord(); break;   // blanks, a tab, a line's end, a picture's rows
        }
    }
}

// The help file, reopened for a search, reading in large blocks; NULL with
// *pidError set when it cannot be.
FILE* OpenForSearch(LPOFSTRUCT lpof, int* pidError) {
    HFILE hFile = OpenFile(NULL, lpof, OF_REOPEN | OF_READ);
    if (hFile == HFILE_ERROR) {
        *pidError = OpenErrorId(lpof);
        return NULL;
    }
    FILE* fp = fdopen(hFile, "rb");
    if (!fp) {
        _lclose(hFile);
        *pidError = IDS_NOREAD;
        return NULL;
    }
    setvbuf(fp, NULL, _IOFBF, CBSEARCHREAD);
    return fp;
}

// Matches the words in topic n's title, as blank-separated words of its own.
template <typename Found>
void MatchTitle(const SEARCHWORDS& words, int16_t n, Found& found) {
    char szTitle[CCHENTRY];
    CopyTopicTitle(n, szTitle, sizeof szTitle);
    for (char* p = szTitle; *p; p++) *p = Fold(*p);
    for (char* p = szTitle; *p;) {
        if (*p == ' ' || *p == '\t') {
            p++;
            continue;
        }
        char* q = p;
        while (*q && *q != ' ' && *q != '\t') q++;
        MatchWordsIn(words, p, static_cast<int>(q - p), found);
        p = q;
    }
}

// A digest of the topic table: its offsets and its stored headings.
uint64_t DigestOfTable() {
    uint64_t u = 14695981039346656037ull;
    auto mix = [&u](const void* p, size_t cb) {
        for (size_t i = 0; i < cb; i++) u = (u ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    };
    mix(&nTopics, sizeof nTopics);
    mix(lTopicOffset.data(), sizeof lTopicOffset[0] * static_cast<size_t>(std::max<int16_t>(nTopics, 0)));
    const char* lpTitles = GlobalLock(hTitleBlock);
    if (lpTitles) {
        mix(lpTitles, cbTitles);
        GlobalUnlock(hTitleBlock);
    }
    return u;
}

// Keeps the reader's words of every topic of the file lpof names, reading
// them unless they were read from the file as it is and the table as it is:
// 1, or 0 with *pidError set when the file cannot be read.
int ReadSearchText(LPOFSTRUCT lpof, int* pidError) {
    ReadTurn turn(lpof->szPathName);
    if (turn.Refused()) {
        *pidError = IDS_BUSY;
        return 0;
    }
    FILE* fp = OpenForSearch(lpof, pidError);
    if (!fp) return 0;
    struct stat st;
    memset(&st, 0, sizeof st);
    fstat(fileno(fp), &st);
    int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    uint64_t uTable = DigestOfTable();
    SEARCHTEXT& t = searchText;
    if (t.fValid && t.path == lpof->szPathName && t.dev == st.st_dev && t.ino == st.st_ino && t.size == st.st_size &&
        t.mtime == mtime && t.uTable == uTable) {
        fclose(fp);
        return 1;
    }
    t = SEARCHTEXT{true, lpof->szPathName, st.st_dev, st.st_ino, st.st_size, mtime, uTable, std::string(), {}};
    t.text.reserve(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0));
    for (int16_t n = 0; n < nTopics; n++) {
        t.rgibTopic.push_back(t.text.size());
        FindHeadingLine(fp, n);
        ScanReaderWords(fp, [&](const READERWORD& rw) {
            t.text.push_back('\0');
            t.text.append(rw.sz, static_cast<size_t>(rw.cch));
        });
    }
    t.rgibTopic.push_back(t.text.size());
    fclose(fp);
    return 1;
}

// The places from p to pEnd where a word begins with the word sought (cch
// characters); with fAny, 1 at the first.
long CountWordStarts(const char* p, const char* pEnd, const char* lpszWord, int cch, bool fAny) {
    long c = 0;
    size_t n = static_cast<size_t>(cch);
    while (static_cast<size_t>(pEnd - p) >= n) {
        const char* q = static_cast<const char*>(memmem(p, static_cast<size_t>(pEnd - p), lpszWord, n));
        if (!q) break;
        // A zero byte stands before each of the reader's words.
        if (q[-1] == '\0' || IsWordChar(q[-1]) != IsWordChar(q[0])) {
            c++;
            if (fAny) break;
        }
        p = q + 1;
    }
    return c;
}

}  // namespace

char FoldSearchChar(char ch) { return Fold(ch); }

int ParseSearchWords(const char* lpszText, SEARCHWORDS* words) {
    memset(words, 0, sizeof *words);
    for (const char* p = lpszText; *p && words->cWords < MAXSEARCHWORDS;) {
        if (*p == ' ' || *p == '\t') {
            p++;
            continue;
        }
        char* w = words->rgszWord[words->cWords];
        int cch = 0;
        for (; *p && *p != ' ' && *p != '\t'; p++)
            if (cch < CCHSEARCH - 1) w[cch++] = Fold(*p);
        w[cch] = '\0';
        bool fAgain = false;   // a word typed twice is searched once
        for (int k = 0; k < words->cWords; k++) fAgain = fAgain || strcmp(words->rgszWord[k], w) == 0;
        if (fAgain) {
            memset(w, 0, CCHSEARCH);
            continue;
        }
        words->rgcch[words->cWords] = cch;
        words->rgfBegins[static_cast<unsigned char>(w[0])] |= 1u << words->cWords;
        words->cWords++;
    }
    return words->cWords;
}

int SearchTopics(LPOFSTRUCT lpof, const SEARCHWORDS* words, std::vector<SEARCHHIT>* hits, int* pidError) {
    hits->clear();
    if (words->cWords == 0) return 1;
    if (!ReadSearchText(lpof, pidError)) return 0;
    // Where one word begins another, every match of the longer is one of the
    // shorter at the same place: the places are those of the words that begin
    // with no other.
    uint32_t fShortest = 0;
    for (int w = 0; w < words->cWords; w++) {
        bool fLonger = false;
        for (int v = 0; v < words->cWords; v++)
            fLonger = fLonger || (v != w && words->rgcch[v] < words->rgcch[w] &&
                                  memcmp(words->rgszWord[v], words->rgszWord[w], words->rgcch[v]) == 0);
        if (!fLonger) fShortest |= 1u << w;
    }
    const uint32_t fAll = words->cWords == 32 ? ~0u : (1u << words->cWords) - 1;
    for (int16_t n = 0; n < nTopics; n++) {
        uint32_t fTitle = 0;
        long cMatches = 0;
        auto inTitle = [&](uint32_t fMatched, int, int) {
            fTitle |= fMatched;
            cMatches++;
        };
        MatchTitle(*words, n, inTitle);
        uint32_t fFound = fTitle;
        const char* pText = searchText.text.data() + searchText.rgibTopic[n];
        const char* pEnd = searchText.text.data() + searchText.rgibTopic[n + 1];
        for (int w = 0; w < words->cWords; w++) {
            bool fCount = (fShortest >> w) & 1;
            if (!fCount && ((fFound >> w) & 1)) continue;   // found already, and its places are counted
            long c = CountWordStarts(pText, pEnd, words->rgszWord[w], words->rgcch[w], !fCount);
            if (c > 0) fFound |= 1u << w;
            if (fCount) cMatches += c;
        }
        if ((fFound & fAll) == fAll) hits->push_back(SEARCHHIT{n, __builtin_popcount(fTitle), cMatches});
    }
    std::stable_sort(hits->begin(), hits->end(), [](const SEARCHHIT& a, const SEARCHHIT& b) {
        return a.cTitleWords != b.cTitleWords ? a.cTitleWords > b.cTitleWords : a.cMatches > b.cMatches;
    });
    return 1;
}

int FindTopicMatches(LPOFSTRUCT lpof, int16_t n, const SEARCHWORDS* words, std::vector<SEARCHMATCH>* matches,
                     int* pidError) {
    matches->clear();
    if (words->cWords == 0 || ValidTopic(n) < 0) return 1;
    FILE* fp = OpenForSearch(lpof, pidError);
    if (!fp) return 0;
    FindHeadingLine(fp, n);
    ScanReaderWords(fp, [&](const READERWORD& rw) {
        auto found = [&](uint32_t, int ichFrom, int ichTo) {
            // The pieces of the word that hold the match's first and last character.
            const int16_t* pBegin = rw.rgichPiece;
            const int16_t* pEnd = rw.rgichPiece + rw.cPieces;
            int iFrom = static_cast<int>(std::upper_bound(pBegin, pEnd, ichFrom) - pBegin) - 1;
            int iTo = static_cast<int>(std::upper_bound(pBegin, pEnd, ichTo - 1) - pBegin) - 1;
            matches->push_back(SEARCHMATCH{rw.iFirstPiece + iFrom, ichFrom - rw.rgichPiece[iFrom],
                                           rw.iFirstPiece + iTo, ichTo - rw.rgichPiece[iTo]});
        };
        MatchWordsIn(*words, rw.sz, rw.cch, found);
    });
    fclose(fp);
    return 1;
}

void ForgetTopicSearch() {
    searchText = SEARCHTEXT();
}
