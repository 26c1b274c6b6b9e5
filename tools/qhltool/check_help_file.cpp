// qhltool check: the author's lint. It reads the help file as the viewer does
// and prints what the viewer would show wrongly, drop or report, one finding
// per line as FILE:LINE: message, in the order of the lines.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "char_class.h"
#include "help_line.h"
#include "text_common.h"
#include "hotspot_window.h"
#include "inline_bitmap.h"
#include "find_help_file.h"
#include "qhltool.h"
#include "rebuild_index.h"
#include "report_error.h"
#include "topic_paint.h"
#include "topic_table.h"

#define CBLINEREAD 255       // bytes of a line the viewer reads at once, line end included
#define CCHROWLINE 254       // characters of a bitmap row line the viewer reads at once
#define MAXSPOTENTRIES 25    // hotspot table entries the viewer keeps per topic

// One line of the file, without its line end.
struct SourceLine {
    std::string text;
    size_t cbRaw;      // with its line end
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
// The titles of the headings read so far, each with its heading line.
static std::vector<std::pair<std::string, size_t>> titlesSeen;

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

static bool ReadLines(const char* lpszFile) {
    FILE* fp = fopen(lpszFile, "rb");
    if (!fp) return false;
    lines.clear();
    iZeroLine = SIZE_MAX;
    SourceLine line{"", 0, false};
    int ch;
    while ((ch = getc(fp)) != EOF) {
        line.cbRaw++;
        if (ch == '\0' && iZeroLine == SIZE_MAX) iZeroLine = lines.size();
        if (ch == '\n') {
            if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
            line.fEnded = true;
            lines.push_back(line);
            line = SourceLine{"", 0, false};
        } else {
            line.text += static_cast<char>(ch);
        }
    }
    if (line.cbRaw > 0) lines.push_back(line);
    bool fRead = !ferror(fp);
    fclose(fp);
    return fRead;
}

// The text as TrimLine leaves it.
static std::string Trimmed(const std::string& text) {
    size_t cch = text.size();
    while (cch > 0 && (text[cch - 1] == '\r' || text[cch - 1] == '\n' || text[cch - 1] == ' ')) cch--;
    return text.substr(0, cch);
}

static size_t FirstBodyLine() {
    size_t i = 0;
    while (i < lines.size() && (lines[i].text.empty() || lines[i].text[0] != '<')) i++;
    return i;
}

// ---- Lines and the index section ------------------------------------------------------

static void CheckLineLengths() {
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].cbRaw > CBLINEREAD)
            Finding(i, "the line is %zu bytes long; the viewer reads it in pieces of %d", lines[i].cbRaw, CBLINEREAD);
    if (!lines.empty() && !lines.back().fEnded) Finding(lines.size() - 1, "the last line has no line end and is never shown");
}

// The index lines, and the line of each topic's entry.
static std::vector<size_t> CheckIndexLines(size_t iBody) {
    std::vector<size_t> entryLines;
    for (size_t i = 0; i < iBody; i++) {
        const std::string& text = lines[i].text;
        if (text.empty() || !IsDecimalDigit(text[0])) continue;
        if (entryLines.size() == MAXTOPICS) Finding(i, "more than %d topics: this one and those after it are left out", MAXTOPICS);
        entryLines.push_back(i);
        size_t p = 0;
        while (p < text.size() && IsDecimalDigit(text[p])) p++;
        while (p < text.size() && IsWhiteSpace(text[p])) p++;
        if (text.size() - p > CCHHEADING)
            Finding(i, "the heading text is %zu characters long; only %d are kept", text.size() - p, CCHHEADING);
    }
    return entryLines;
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
static void CheckIndexIsRebuilt(size_t iBody) {
    if (iBody >= lines.size()) return;
    long lBody = 0;
    for (size_t i = 0; i < iBody; i++) lBody += static_cast<long>(lines[i].cbRaw);
    FILE* src = fopen(ofHelp.szPathName, "rb");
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
    if (TopicTitled(szCheckLabel) < 0) Finding(iSpotLine, "the hotspot label \"%s\" equals no topic title", szCheckLabel);
}

static void AddCheckWord(size_t iLine, const std::string& word) {
    cSpotWords++;
    if (!AddLabelWord(szCheckLabel, word.c_str()))
        Finding(iLine, "the word \"%s\" is left out of the hotspot label, which would pass %d characters",
                word.c_str(), CCHLABELWORDS);
}

// Ends the topic being read, at a heading line or at the end of the file.
static void EndCheckTopic() {
    if (cTopicEntries > MAXSPOTENTRIES)
        Finding(iTopicLine, "the topic may need %d hotspot entries; the viewer keeps %d", cTopicEntries, MAXSPOTENTRIES);
    // The viewer's hotspot window keeps the open hotspot across layouts: the
    // next topic laid out adds its first words to this label and records it
    // as its own first entry at this topic's position.
    if (fCheckSpotOpen)
        Finding(iSpotLine, "the hotspot is still open when the topic ends; the viewer carries it into the next "
                           "topic it shows, as a stale label and an extra entry");
    cTopicEntries = 0;
    fCheckSpotOpen = false;
}

static void CheckHeading(size_t iLine) {
    EndCheckTopic();
    iTopicLine = iLine;
    std::string heading = Trimmed(lines[iLine].text);
    if (heading.size() > 3) {
        size_t p = 3;
        while (p < heading.size() && IsWhiteSpace(heading[p])) p++;
        heading.erase(3, p - 3);
    }
    if (heading.size() > CCHHEADING)
        Finding(iLine, "the heading text is %zu characters long; the index keeps %d", heading.size(), CCHHEADING);
    // The title as a rebuilt index stores it. Hotspots and look-ups by title
    // take the first topic of a title, so a later one is reached only from the list.
    std::string title = heading.substr(0, CCHHEADING);
    title.erase(0, std::min<size_t>(3, title.size()));
    for (const auto& [seen, iSeenLine] : titlesSeen)
        if (seen == title) {
            Finding(iLine, "the title \"%s\" is already that of the heading on line %zu; hotspots and look-ups "
                           "by title always show that topic", title.c_str(), iSeenLine + 1);
            break;
        }
    titlesSeen.push_back({title, iLine});
}

// Reads the bitmap whose "," or "." is at text[p] as the viewer does, from line
// *piLine on; returns the text and position where the layout goes on.
static std::string CheckBitmap(size_t* piLine, std::string text, size_t* pp) {
    size_t iStart = *piLine;
    char buf[CBLINE];
    common::CopyBounded(buf, sizeof buf, text.c_str() + *pp);
    char* p = buf;
    while (*p && !IsHexDigit(*p)) p++;
    BYTE row[CBROWBUFFER];
    int cb;
    char* pStop;
    while ((pStop = ParseHexRow(p, row, &cb)) == NULL) {
        size_t i = *piLine + 1;
        if (i >= lines.size() || !lines[i].fEnded) {
            Finding(iStart, "the bitmap is not closed before the end of the file");
            *piLine = lines.size() - 1;
            *pp = 0;
            return "";
        }
        if (IsHeadingLine(lines[i].text.c_str())) {
            Finding(iStart, "the bitmap is not closed before the next heading");
            *pp = 0;
            return "";
        }
        if (lines[i].text.size() > CCHROWLINE)
            Finding(i, "the bitmap row is longer than %d bytes and is read as two rows", CBROWMAX);
        *piLine = i;
        text = Trimmed(lines[i].text);
        common::CopyBounded(buf, sizeof buf, text.c_str());
        p = buf;
    }
    while (*pStop && !(pStop > buf && pStop[-1] == '>')) pStop++;
    *pp = static_cast<size_t>(pStop - buf);
    return std::string(buf);
}

// Reads the tag whose "<" is at text[*pp]; returns the text the scan goes on in.
static std::string CheckTag(size_t* piLine, const std::string& text, size_t* pp) {
    size_t q = *pp + 1;
    int cDollars = 0;
    if (fCheckSpotOpen) EndCheckSpot();
    for (; q < text.size() && text[q] != '>'; q++) {
        if (text[q] == '$') {
            if (++cDollars == 2) Finding(*piLine, "a second \"$\" in one tag (error 19)");
            BeginCheckSpot(*piLine);
        } else if (text[q] == ',' || text[q] == '.') {
            *pp = q;
            return CheckBitmap(piLine, text, pp);
        }
    }
    if (q >= text.size()) Finding(*piLine, "the tag is not closed on its line");
    *pp = q < text.size() ? q + 1 : q;
    return text;
}

// Scans one body line as the layout splits it into words, blanks, tabs and tags.
static void CheckBodyLine(size_t* piLine) {
    std::string text = Trimmed(lines[*piLine].text);
    // Only the upper-case marks begin a topic; the layout draws this line as
    // text of the topic before.
    if (text.size() >= 2 && text[0] == '<' && (text[1] == 'p' || text[1] == 's'))
        Finding(*piLine, "\"%.2s\" does not begin a topic: a heading begins with \"<%c\", upper case; "
                         "the viewer shows this line as text of the topic before", text.c_str(), common::ToUpperAscii(text[1]));
    size_t p = 0;
    while (p < text.size()) {
        char ch = text[p];
        if (ch == ' ' || ch == '\t') {
            p++;
        } else if (ch == '<' && text.compare(p, 3, "<<>") == 0) {
            p += 3;   // a literal "<" adds nothing to a label
        } else if (ch == '<') {
            text = CheckTag(piLine, text, &p);
        } else {
            size_t pEnd = text.find_first_of(" \t<", p);
            if (pEnd == std::string::npos) pEnd = text.size();
            if (fCheckSpotOpen) AddCheckWord(*piLine, text.substr(p, pEnd - p));
            p = pEnd;
        }
    }
}

static void CheckBody(size_t iBody) {
    cTopicEntries = 0;
    titlesSeen.clear();
    fCheckSpotOpen = false;
    iTopicLine = iBody;
    for (size_t i = iBody; i < lines.size(); i++) {
        if (!lines[i].fEnded) break;   // never laid out; reported with the line lengths
        if (IsHeadingLine(lines[i].text.c_str()))
            CheckHeading(i);
        else
            CheckBodyLine(&i);
    }
    EndCheckTopic();
}

// ---- The command ------------------------------------------------------------------------------

// A file the viewer refuses (no byte, or not text at all) or opens as an empty
// index (no heading). Returns whether the rest of the check makes sense.
static bool CheckIsHelpText() {
    if (lines.empty()) {
        Finding(0, "the file is empty: it holds no topic, and the viewer will not open it");
        return false;
    }
    if (iZeroLine != SIZE_MAX) {
        Finding(iZeroLine, "a zero byte: the file is not text, as a help file is, so the viewer will not open it and the rest is not checked");
        return false;
    }
    for (const SourceLine& line : lines)
        if (IsHeadingLine(line.text.c_str())) return true;
    Finding(0, "no line begins with \"<P\" or \"<S\": the file holds no topic, and the viewer shows an empty index");
    return true;
}

int CheckHelpFile(const char* lpszFile) {
    lpszToolFile = lpszCheckFile = lpszFile;
    findings.clear();
    // An empty or binary file is a finding of its own, so only its opening is tested here.
    int idError = IDS_NOREAD;
    if (!FindHelpFile(lpszFile, &ofHelp, &idError) || !ReadLines(ofHelp.szPathName)) {
        ReportError(idError);
        return EXIT_FAILED;
    }
    if (CheckIsHelpText()) {
        LoadIndex(&ofHelp);
        size_t iBody = FirstBodyLine();
        CheckLineLengths();
        std::vector<size_t> entryLines = CheckIndexLines(iBody);
        CheckHeadingDistances(entryLines);
        CheckIndexIsRebuilt(iBody);
        CheckBody(iBody);
        ResetTopicTable();
    }
    if (!PrintFindings()) return EXIT_FAILED;
    return findings.empty() ? EXIT_DONE : EXIT_FAILED;
}
