// qhltool check: the author's lint. It reads the help file through the
// viewer's own readers (the lines, the index lines and the scanner of a topic's
// text) and prints what the viewer would show wrongly, drop or report, one
// finding per line as FILE:LINE: message, in the order of the lines.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "find_help_file.h"
#include "help_line.h"
#include "help_scan.h"
#include "hotspot_window.h"
#include "qhltool.h"
#include "rebuild_index.h"
#include "read_turn.h"
#include "report_error.h"
#include "text_common.h"
#include "topic_paint.h"
#include "topic_table.h"

// One line of the file as it is stored, line end included.
struct SourceLine {
    long off;          // where it begins
    size_t cbRaw;      // its bytes, with its line end
    bool fEnded;       // it has a line end
};

// A finding, kept until the check ends so that all are printed in line order.
struct CheckFinding {
    size_t iLine;
    std::string text;
};

// ---- Check state, valid during one check ------------------------------------------
static const char* lpszCheckFile;
static std::vector<SourceLine> lines;
static size_t iZeroLine;   // the first line that holds a zero byte; SIZE_MAX when none does
static std::vector<CheckFinding> findings;
// The hotspot being read: its label as the viewer builds it, its words, its line.
static bool fCheckSpotOpen;
static char szCheckLabel[CCHSPOTLABEL + 1];
static int cSpotWords;
static size_t iSpotLine;
// The topic being read: its heading line and the table entries its hotspots may take.
static size_t iTopicLine;
static int cTopicEntries;
// The titles of the headings read so far, each with its first heading line.
static std::unordered_map<std::string, size_t> titlesSeen;
// The titles of the index's topics, for a hotspot's label (as TopicTitled
// compares them, byte for byte), looked up without a pass over every topic.
static std::unordered_set<std::string> topicTitles;

static void Finding(size_t iLine, const char* lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    char szText[512];   // the longest finding quotes a line of at most 255 bytes
    vsnprintf(szText, sizeof szText, lpszFormat, args);
    va_end(args);
    findings.push_back(CheckFinding{iLine, szText});
}

static bool PrintFindings() {
    std::stable_sort(findings.begin(), findings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.iLine < b.iLine; });
    for (const CheckFinding& finding : findings) printf("%s:%zu: %s\n", lpszCheckFile, finding.iLine + 1, finding.text.c_str());
    return fflush(stdout) == 0;
}

// The file's lines as stored: where each begins, for the line numbers of the
// findings, and what the viewer's readers cannot see (a line's whole length, a
// zero byte, a last line without its line end).
static bool ReadLines(const char* lpszFile) {
    FILE* fp = fopen(lpszFile, "rb");
    if (!fp) return false;
    lines.clear();
    iZeroLine = SIZE_MAX;
    SourceLine line{0, 0, false};
    long off = 0;
    int ch;
    while ((ch = getc(fp)) != EOF) {
        off++;
        line.cbRaw++;
        if (ch == '\0' && iZeroLine == SIZE_MAX) iZeroLine = lines.size();
        if (ch == '\n') {
            line.fEnded = true;
            lines.push_back(line);
            line = SourceLine{off, 0, false};
        }
    }
    if (line.cbRaw > 0) lines.push_back(line);
    bool fRead = !ferror(fp);
    fclose(fp);
    return fRead;
}

// The line that holds the byte at off.
static size_t LineAt(long off) {
    auto it = std::upper_bound(lines.begin(), lines.end(), off, [](long o, const SourceLine& l) { return o < l.off; });
    return it == lines.begin() ? 0 : static_cast<size_t>(it - lines.begin()) - 1;
}

// The file read as the viewer's readers read it; NULL when it cannot be opened again.
static FILE* OpenChecked() {
    return fopen(ofHelp.szPathName, "rb");
}

// ---- Lines and the index section ------------------------------------------------------

static void CheckLineLengths() {
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].cbRaw > CBLINE - 1)
            Finding(i, "the line is %zu bytes long; the viewer reads it in pieces of %d", lines[i].cbRaw, CBLINE - 1);
    if (!lines.empty() && !lines.back().fEnded) Finding(lines.size() - 1, "the last line has no line end and is never shown");
}

// Reads the index section as the topic table does, up to the first line that
// begins the body: fills the line of each topic's entry and returns where the
// body begins, -1 when no line does.
static long CheckIndexLines(std::vector<size_t>* pEntryLines) {
    FILE* fp = OpenChecked();
    if (!fp) return -1;
    char line[CBLINE];
    long off = 0, lBody = -1;
    int cb;
    while ((cb = ReadHelpLine(fp, line, CBLINE)) > 0) {
        if (BeginsBody(line)) {
            lBody = off;
            break;
        }
        size_t i = LineAt(off);
        off += cb;
        if (!IsIndexLine(line)) continue;
        if (pEntryLines->size() == MAXTOPICS)
            Finding(i, "more than %d topics: this one and those after it are left out", MAXTOPICS);
        pEntryLines->push_back(i);
        int32_t lOffset;
        char szHeading[CCHHEADING + 1];
        int cchHeading = ScanIndexLine(line, &lOffset, szHeading);
        if (cchHeading > CCHHEADING)
            Finding(i, "the heading text is %d characters long; only %d are kept", cchHeading, CCHHEADING);
    }
    fclose(fp);
    return lBody;
}

static void CheckHeadingDistances(const std::vector<size_t>& entryLines) {
    FILE* fp = ReopenHelpFile();
    if (!fp) return;
    for (int16_t n = 0; n < nTopics && static_cast<size_t>(n) < entryLines.size(); n++) {
        char szTitle[CCHENTRY];
        CopyTopicTitle(n, szTitle, sizeof szTitle);
        int cLines = FindHeadingLine(fp, n);
        if (cLines == 0)
            Finding(entryLines[n], "the heading of \"%s\" does not follow its offset", szTitle);
        else if (cLines > CSEEKLINES)
            Finding(entryLines[n], "the heading of \"%s\" is not within %d lines of its offset (error 1)", szTitle, CSEEKLINES);
    }
    fclose(fp);
}

// Whether the index section is byte for byte what a rebuild would write.
static void CheckIndexIsRebuilt(long lBody) {
    if (lBody < 0) return;
    FILE* src = OpenChecked();
    FILE* dst = tmpfile();
    bool fSame = false;
    LPCSTR lpszFault;   // a failed write shows as a stale index; its reason is not the author's
    if (src && dst && fseek(src, lBody, SEEK_SET) == 0 && WriteIndex(src, dst, &lpszFault)) {
        long cbIndex = ftell(dst);
        std::string index(static_cast<size_t>(cbIndex), '\0'), old(static_cast<size_t>(lBody), '\0');
        rewind(dst);
        rewind(src);
        fSame = cbIndex == lBody && fread(index.data(), 1, index.size(), dst) == index.size() &&
                fread(old.data(), 1, old.size(), src) == old.size() && index == old;
    }
    if (!fSame) Finding(0, "the index section is not what a rebuild would write (qhltool rebuild)");
    if (src) fclose(src);
    if (dst) fclose(dst);
}

// ---- The body ---------------------------------------------------------------------------

static void BeginCheckSpot(size_t iLine) {
    fCheckSpotOpen = true;
    szCheckLabel[0] = '\0';
    cSpotWords = 0;
    iSpotLine = iLine;
}

static void EndCheckSpot() {
    fCheckSpotOpen = false;
    cTopicEntries += cSpotWords > 1 ? 2 : 1;   // a hotspot of several words may wrap and take two
    if (!topicTitles.count(szCheckLabel)) Finding(iSpotLine, "the hotspot label \"%s\" equals no topic title", szCheckLabel);
}

static void AddCheckWord(size_t iLine, const std::string& word) {
    cSpotWords++;
    if (!AddLabelWord(szCheckLabel, word.c_str()))
        Finding(iLine, "the word \"%s\" is left out of the hotspot label, which would pass %d characters",
                word.c_str(), CCHLABELWORDS);
}

// Ends the topic being read, at a heading line or at the end of the file.
static void EndCheckTopic() {
    if (cTopicEntries > MAXSPOTS)
        Finding(iTopicLine, "the topic may need %d hotspot entries; the viewer keeps %d", cTopicEntries, MAXSPOTS);
    // The viewer's hotspot window keeps the open hotspot across layouts: the
    // next topic laid out adds its first words to this label and records it
    // as its own first entry at this topic's position.
    if (fCheckSpotOpen)
        Finding(iSpotLine, "the hotspot is still open when the topic ends; the viewer carries it into the next "
                           "topic it shows, as a stale label and an extra entry");
    cTopicEntries = 0;
    fCheckSpotOpen = false;
}

// A heading line, as the rebuild indexes it and the topic table reads the index line back.
static void CheckHeading(size_t iLine, const char* lpszLine) {
    EndCheckTopic();
    iTopicLine = iLine;
    char szHeading[CBLINE];
    common::CopyBounded(szHeading, sizeof szHeading, lpszLine);
    MakeIndexHeading(szHeading);
    if (strlen(szHeading) > CCHHEADING)
        Finding(iLine, "the heading text is %zu characters long; the index keeps %d", strlen(szHeading), CCHHEADING);
    // The title as the index stores it. Hotspots and look-ups by title take the
    // first topic of a title, so a later one is reached only from the list.
    int32_t lOffset;
    char szStored[CCHHEADING + 1];
    ScanIndexLine(szHeading, &lOffset, szStored);
    std::string title = HeadingTitle(szStored);
    auto [seen, fFirst] = titlesSeen.emplace(title, iLine);
    if (!fFirst)
        Finding(iLine, "the title \"%s\" is already that of the heading on line %zu; hotspots and look-ups "
                       "by title always show that topic", title.c_str(), seen->second + 1);
}

// The rows of the picture whose tag, on line iTagLine, the scan has just given.
static void CheckPicture(HELPSCAN* scan, size_t iTagLine) {
    size_t iCutLine = SIZE_MAX;    // the last row came from a row line the read limit cut
    size_t iCutShown = SIZE_MAX;   // the line a cut was last reported on
    while (NextHelpPiece(scan) == HP_PICTURE_ROW) {
        // The rest of a cut row line is read as a row of its own.
        if (iCutLine != SIZE_MAX && iCutLine != iCutShown) {
            Finding(iCutLine, "the bitmap row is longer than %d bytes and is read as two rows", CBROWMAX);
            iCutShown = iCutLine;
        }
        iCutLine = scan->fRowLineRead && scan->fLineCut ? LineAt(scan->offLine) : SIZE_MAX;
    }
    if (scan->fAtEnd) {
        Finding(iTagLine, "the bitmap is not closed before the end of the file");
    } else if (scan->fRowLineRead && IsHeadingLine(scan->line)) {
        // The viewer reads the heading as a row and goes on into its topic as
        // this one's text; the heading is checked as the topic it begins.
        Finding(iTagLine, "the bitmap is not closed before the next heading");
        CheckHeading(LineAt(scan->offLine), scan->line);
        SkipLineRest(scan);
    }
}

// The tag the scan has just given, on line iLine.
static void CheckTag(HELPSCAN* scan, size_t iLine) {
    const HELPTAG& tag = scan->tag;
    // Only the upper-case marks begin a topic; the layout draws this line as
    // text of the topic before.
    if (scan->pPiece == scan->line && (scan->line[1] == 'p' || scan->line[1] == 's'))
        Finding(iLine, "\"%.2s\" does not begin a topic: a heading begins with \"<%c\", upper case; "
                       "the viewer shows this line as text of the topic before", scan->line,
                       common::ToUpperAscii(scan->line[1]));
    if (fCheckSpotOpen) EndCheckSpot();
    for (int i = 0; i < tag.cSpots; i++) BeginCheckSpot(iLine);
    if (tag.cSpots >= 2) Finding(iLine, "a second \"$\" in one tag (error 19)");
    if (tag.chPicture)
        CheckPicture(scan, iLine);
    else if (!tag.fClosed)
        Finding(iLine, "the tag is not closed on its line");
}

// Reads the body from lBody as the layout reads each topic of it.
static void CheckBody(long lBody) {
    cTopicEntries = 0;
    titlesSeen.clear();
    topicTitles.clear();
    for (int16_t t = 0; t < nTopics; t++) {
        char szTitle[CCHENTRY];
        CopyTopicTitle(t, szTitle, sizeof szTitle);
        topicTitles.insert(szTitle);
    }
    fCheckSpotOpen = false;
    iTopicLine = LineAt(lBody);
    FILE* fp = OpenChecked();
    if (!fp || fseek(fp, lBody, SEEK_SET) != 0) {
        if (fp) fclose(fp);
        return;
    }
    char line[CBLINE];
    HELPSCAN scan;
    BeginHelpScan(&scan, fp, line);
    for (;;) {
        int kind = NextHelpPiece(&scan);
        if (kind == HP_TOPIC_END && scan.fAtEnd) break;   // a last line without its line end is never laid out
        size_t iLine = LineAt(scan.offLine);
        if (kind == HP_TOPIC_END)
            CheckHeading(iLine, scan.line);
        else if (kind == HP_TAG)
            CheckTag(&scan, iLine);
        else if (kind == HP_WORD && fCheckSpotOpen)
            AddCheckWord(iLine, std::string(scan.pWord, static_cast<size_t>(scan.cchWord)));
    }
    fclose(fp);
    EndCheckTopic();
}

// Whether a line, as the viewer reads lines, is a heading.
static bool HoldsAHeading() {
    FILE* fp = OpenChecked();
    if (!fp) return false;
    char line[CBLINE];
    bool fHeading = false;
    while (!fHeading && ReadHelpLine(fp, line, CBLINE) > 0) fHeading = IsHeadingLine(line);
    fclose(fp);
    return fHeading;
}

// ---- The command ------------------------------------------------------------------------------

// A file the viewer opens only after saying it is no help text (no byte, or a
// zero byte), or opens as an empty index (no heading). Returns whether the rest of the check makes sense.
static bool CheckIsHelpText() {
    if (lines.empty()) {
        Finding(0, "the file is empty: it holds no topic, and the viewer says so and shows an empty index");
        return false;
    }
    if (iZeroLine != SIZE_MAX) {
        Finding(iZeroLine, "a zero byte: the file is not text, as a help file is; the viewer says so as it opens it, and the rest is not checked");
        return false;
    }
    if (HoldsAHeading()) return true;
    Finding(0, "no line begins with \"<P\" or \"<S\": the file holds no topic, and the viewer shows an empty index");
    return true;
}

int CheckHelpFile(const char* lpszFile) {
    lpszToolFile = lpszCheckFile = lpszFile;
    findings.clear();
    // An empty or binary file is a finding of its own, so only its opening is tested here.
    int idError = IDS_NOREAD;
    if (!FindHelpFile(lpszFile, &ofHelp, &idError)) {
        ReportError(idError);
        return EXIT_FAILED;
    }
    // One turn for every read of the check, so that all of them see one version of the file.
    ReadTurn turn(ofHelp.szPathName);
    if (turn.Refused()) idError = IDS_BUSY;
    if (turn.Refused() || !ReadLines(ofHelp.szPathName)) {
        ReportError(idError);
        return EXIT_FAILED;
    }
    if (CheckIsHelpText()) {
        LoadIndex(&ofHelp);
        CheckLineLengths();
        std::vector<size_t> entryLines;
        long lBody = CheckIndexLines(&entryLines);
        CheckHeadingDistances(entryLines);
        CheckIndexIsRebuilt(lBody);
        if (lBody >= 0) CheckBody(lBody);
        ResetTopicTable();
    }
    if (!PrintFindings()) return EXIT_FAILED;
    return findings.empty() ? EXIT_DONE : EXIT_FAILED;
}
