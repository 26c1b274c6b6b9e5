// Find in the topic shown (SearchLaidText, laid_text.h). The text find reads is
// the topic's words in order, joined by one blank wherever the text has
// blanks, a tab or a line's end between them: what the scanner gives, the same
// at any width. It is read through the scanner from the record's line start
// before where the search begins, the words counted from there; only the
// match is laid out, to place it.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "help_scan.h"
#include "laid_text.h"
#include "layout_record.h"
#include "topic_layout.h"
#include "topic_paint.h"

namespace {

#define CCHSEARCHCHUNK 65536   // characters of the search text held at once

// ---- The exact reading: the scanner's words ----------------------------------------------------

// Where a match found in the text read begins, and the text positions it covers.
struct MATCH {
    SEARCHPOS at;
    TEXTPOS a, b;
};

// The words a stretch of the text holds, for the positions of its characters.
struct SEARCHWORD {
    int64_t at;   // where its first character is in the text (from the scan's start)
    int iWord;
    int cch;
};

// The search text from a recorded line start on, folded, a chunk at a time,
// read through the scanner; tells each match in order.
class ExactScan {
public:
    ExactScan(const std::string& needle, const char* rgFold) : needle_(needle), rgFold_(rgFold) {}

    // Reads from the line start on until the line that begins at offStop or
    // after it and the needle's length of text past it, or to the topic's end;
    // tells found(match) of each match until it answers false, and answers
    // false then.
    template <typename Found>
    bool Run(FILE* fp, const LINESTART& start, long offStop, Found found) {
        if (fseek(fp, start.off, SEEK_SET) != 0) return true;
        char line[CBLINE];
        HELPSCAN scan;
        BeginHelpScan(&scan, fp, line);
        text_.clear();
        words_.clear();
        base_ = 0;
        int iWord = start.iWord;
        bool fGap = iWord > 0;   // the line end before a line start that follows words
        int64_t tStop = -1;      // where the text stood once offStop was reached
        for (;;) {
            int kind = NextHelpPiece(&scan);
            if (kind == HP_WORD || kind == HP_LESS) {
                if (fGap && iWord > 0) text_.push_back(' ');
                fGap = false;
                const char* p = kind == HP_WORD ? scan.pWord : "<";
                int cch = kind == HP_WORD ? scan.cchWord : 1;
                words_.push_back(SEARCHWORD{base_ + static_cast<int64_t>(text_.size()), iWord++, cch});
                size_t n = text_.size();
                text_.resize(n + static_cast<size_t>(cch));
                for (int i = 0; i < cch; i++) text_[n + static_cast<size_t>(i)] = rgFold_[static_cast<uint8_t>(p[i])];
                if (tStop >= 0 && End() - tStop >= static_cast<int64_t>(needle_.size())) break;
                if (text_.size() >= CCHSEARCHCHUNK && !Look(false, found)) return false;
            } else if (kind == HP_BLANKS || kind == HP_TAB || kind == HP_LINE_END || kind == HP_EMPTY_LINE) {
                fGap = true;
                if (tStop < 0 && scan.iState == SCAN_LINE_START && scan.offNext >= offStop) tStop = End();
            } else if (kind == HP_TOPIC_END) {
                break;
            }
        }
        return Look(true, found);
    }

private:
    int64_t End() const { return base_ + static_cast<int64_t>(text_.size()); }

    // Where the character at index t of the text stands.
    SEARCHPOS PosAt(int64_t t) const {
        auto it = std::upper_bound(words_.begin(), words_.end(), t,
                                   [](int64_t i, const SEARCHWORD& w) { return i < w.at; });
        if (it == words_.begin()) return SEARCHPOS{words_.front().iWord, -1};
        const SEARCHWORD& w = *(it - 1);
        if (t < w.at + w.cch) return SEARCHPOS{w.iWord, static_cast<int>(t - w.at)};
        return SEARCHPOS{w.iWord + 1, -1};   // the blank after it
    }

    // The text position of index t: in a word, or the start of the next one.
    TEXTPOS TextPosAt(int64_t t) const {
        SEARCHPOS p = PosAt(t);
        return TEXTPOS{p.iWord, std::max(0, p.ich)};
    }

    // The matches that begin in the text held, but for its last characters
    // when more is to come: they may begin a match that the next chunk ends.
    template <typename Found>
    bool Look(bool fLast, Found found) {
        size_t n = needle_.size();
        if (text_.size() < n) return true;
        size_t iLastStart = text_.size() - n;
        for (size_t at = text_.find(needle_); at != std::string::npos && at <= iLastStart;
             at = text_.find(needle_, at + 1)) {
            int64_t t = base_ + static_cast<int64_t>(at);
            if (!found(MATCH{PosAt(t), TextPosAt(t), TextPosAt(t + static_cast<int64_t>(n))})) return false;
        }
        if (fLast) return true;
        // Keeps the characters from the first start not looked at, and the words they belong to.
        size_t iKeep = iLastStart + 1;
        int64_t tKeep = base_ + static_cast<int64_t>(iKeep);
        auto it = std::upper_bound(words_.begin(), words_.end(), tKeep,
                                   [](int64_t i, const SEARCHWORD& w) { return i < w.at; });
        if (it != words_.begin()) --it;
        words_.erase(words_.begin(), it);
        text_.erase(0, iKeep);
        base_ = tKeep;
        return true;
    }

    const std::string& needle_;
    const char* rgFold_;
    std::string text_;                // the text from base_ on
    std::vector<SEARCHWORD> words_;   // the words of text_, and the one its first character belongs to
    int64_t base_ = 0;
};

}  // namespace

int SearchLaidText(const std::string& needle, FOLDCHAR lpfnFold, SEARCHPOS from, int nDirection, SEARCHPOS* pFound,
                   TEXTPOS* pFrom, TEXTPOS* pTo) {
    // The text never holds two blanks in a row.
    if (needle.empty() || needle.find("  ") != std::string::npos) return 0;
    MEASUREAIM aim;
    aim.iWordPast = std::max(0, from.iWord);
    const LAYOUTRECORD* rec = ShownTopicRecord(aim);
    FILE* fp;
    HDC hdc;
    if (!rec || !BeginShownLayout(&fp, &hdc)) return 0;
    EndShownLayout(NULL, hdc);   // the text is read, not laid out
    char rgFold[256];
    for (int c = 0; c < 256; c++) rgFold[c] = lpfnFold(static_cast<char>(c));
    ExactScan scan(needle, rgFold);
    bool fFound = false, fBefore = false;
    MATCH found{};
    if (nDirection >= 0) {
        // From the line start before from to the end, then from the start.
        scan.Run(fp, rec->lines[LineStartBeforeWord(*rec, std::max(0, from.iWord))], LONG_MAX, [&](const MATCH& m) {
            if (m.at < from) return true;
            fFound = true;
            found = m;
            return false;
        });
        if (!fFound)
            scan.Run(fp, rec->lines[0], LONG_MAX, [&](const MATCH& m) {
                fFound = true;
                found = m;
                return false;
            });
    } else {
        // The last before from, else the last of all: the whole text is read.
        scan.Run(fp, rec->lines[0], LONG_MAX, [&](const MATCH& m) {
            if (fBefore && !(m.at < from)) return false;
            fFound = true;
            fBefore = m.at < from;
            found = m;
            return true;
        });
    }
    fclose(fp);
    if (!fFound) return 0;
    *pFound = found.at;
    *pFrom = found.a;
    *pTo = found.b;
    return 1;
}
