// Find in the topic shown (SearchLaidText, laid_text.h). The text find reads is
// the topic's words in order, joined by one blank wherever the text has
// blanks, a tab or a line's end between them: what the scanner gives, the same
// at any width. A match is looked for in two steps. The file's bytes are
// looked through at the speed of a plain scan for the places a match can be:
// where the needle's first run of characters without a blank stands as it is,
// and where such a run could be split by a tag between two words written
// together. Only the recorded lines around those places are read again
// through the scanner, which decides, and counts the words of the match from
// the record's line start before it. What lies past what is measured is
// measured first, so every match has a line start before it.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "help_scan.h"
#include "laid_text.h"
#include "layout_record.h"
#include "topic_layout.h"
#include "topic_paint.h"

namespace {

#define CBRAWBLOCK (1 << 18)   // bytes of the file looked through at once
#define CBRAWAHEAD 1024        // of them, those only looked ahead into: a tag, or the rest of the needle's run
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

// ---- The quick look through the bytes -----------------------------------------------------------

// A byte that ends a word for the scanner, as it stands in the file: a blank,
// a tab, a line's end (LF, or the CR of a CR LF) or a zero byte.
bool EndsWord(const char* p, const char* pEnd) {
    return *p == ' ' || *p == '\t' || *p == '\n' || *p == '\0' || (*p == '\r' && p + 1 < pEnd && p[1] == '\n');
}

class TopicSearch {
public:
    TopicSearch(const std::string& needle, FOLDCHAR lpfnFold) : needle_(needle) {
        for (int c = 0; c < 256; c++) rgFold_[c] = lpfnFold(static_cast<char>(c));
        // The first run without a blank, after a blank the needle may begin with.
        size_t iRun = needle.empty() || needle[0] != ' ' ? 0 : 1;
        run_ = needle.substr(iRun, needle.find(' ', iRun) - iRun);
        // A run holding "<" is "<<>" in the file: those needles are read through the scanner alone.
        fQuick_ = !run_.empty() && run_.find('<') == std::string::npos;
        memset(rgfBeforeLast_, 0, sizeof rgfBeforeLast_);
        for (size_t i = 0; i + 1 < run_.size(); i++) {
            rgfBeforeLast_[static_cast<uint8_t>(run_[i])] = true;
            pairs_.push_back(static_cast<uint16_t>(static_cast<uint8_t>(run_[i]) << 8 | static_cast<uint8_t>(run_[i + 1])));
        }
    }

    // The matches from the record's line start iStart to the topic's end, in
    // order, each told found(match) once, until it answers false. False when
    // the record is gone meanwhile.
    template <typename Found>
    bool Run(size_t iStart, Found found) {
        const LAYOUTRECORD& rec = layoutRecord;
        FILE* fp;
        HDC hdc;
        if (!BeginShownLayout(&fp, &hdc)) return false;
        EndShownLayout(NULL, hdc);   // the text is read, not laid out: the stream, and its turn, are kept
        fp_ = fp;
        lastTold_ = SEARCHPOS{INT_MIN, INT_MIN};
        iLastRead_ = SIZE_MAX;
        bool fAlive = true;
        auto tell = [&](const MATCH& m) {
            if (!(lastTold_ < m.at)) return true;   // told already, by a reading that ran on
            lastTold_ = m.at;
            return found(m);
        };
        if (fQuick_)
            fAlive = LookThrough(rec.lines[iStart].off, tell);
        else
            ExactScan(needle_, rgFold_).Run(fp_, rec.lines[iStart], LONG_MAX, tell);
        EndShownLayout(fp_, NULL);
        return fAlive && rec.fValid;
    }

private:
    // The bytes from off to the topic's end looked through; each place a
    // match may be has its recorded lines read exactly.
    template <typename Found>
    bool LookThrough(long off, Found& tell) {
        std::vector<char> block(CBRAWBLOCK);
        const LAYOUTRECORD& rec = layoutRecord;
        char chBefore = '\n';   // the byte before the block
        if (off > 0 && fseek(fp_, off - 1, SEEK_SET) == 0 && fread(&chBefore, 1, 1, fp_) != 1) chBefore = '\n';
        for (;;) {
            if (rec.fComplete && off >= rec.offTopicEnd) return true;
            if (fseek(fp_, off, SEEK_SET) != 0) return true;
            size_t cb = fread(block.data(), 1, block.size(), fp_);
            if (cb == 0) return true;
            size_t cbLook = cb < block.size() ? cb : cb - CBRAWAHEAD;
            if (rec.fComplete) cbLook = std::min<size_t>(cbLook, static_cast<size_t>(rec.offTopicEnd - off));
            // What this block may hold has line starts before it: measured past it first.
            if (!rec.fComplete && rec.front.next.off < off + static_cast<long>(cbLook)) {
                MEASUREAIM aim;
                aim.offPast = off + static_cast<long>(cbLook);
                if (!MeasureShownTopic(aim) || !rec.fValid) return false;
                if (rec.fComplete) cbLook = std::min<size_t>(cbLook, static_cast<size_t>(std::max(0L, rec.offTopicEnd - off)));
            }
            int result = LookThroughBlock(block.data(), cbLook, cb, off, chBefore, tell);
            if (result <= 0) return result == 0;
            if (cbLook == 0 || cb < block.size()) return true;
            chBefore = block[cbLook - 1];
            off += static_cast<long>(cbLook);
        }
    }

    // The places in p[0 .. cbLook) (p holds cb bytes, the file's from off on):
    // 1 to go on, 0 when found has had enough, -1 when the record went.
    template <typename Found>
    int LookThroughBlock(const char* p, size_t cbLook, size_t cb, long off, char chBefore, Found& tell) {
        uint8_t c0 = static_cast<uint8_t>(run_[0] | 0x20);
        uint8_t c1 = run_.size() > 1 ? static_cast<uint8_t>(run_[1] | 0x20) : 0;
        size_t i = 0;
#ifdef __SSE2__
        const __m128i v0 = _mm_set1_epi8(static_cast<char>(c0)), v1 = _mm_set1_epi8(static_cast<char>(c1));
        const __m128i vCase = _mm_set1_epi8(0x20), vLess = _mm_set1_epi8('<');
        for (; i + 17 <= cb && i < cbLook; i += 16) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i m = _mm_cmpeq_epi8(_mm_or_si128(a, vCase), v0);
            if (run_.size() > 1) {
                __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
                m = _mm_and_si128(m, _mm_cmpeq_epi8(_mm_or_si128(b, vCase), v1));
            }
            unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(m, _mm_cmpeq_epi8(a, vLess))));
            while (bits) {
                size_t k = i + static_cast<size_t>(__builtin_ctz(bits));
                bits &= bits - 1;
                if (k >= cbLook) break;
                int result = AtPlace(p, k, cb, off, k > 0 ? p[k - 1] : chBefore, tell);
                if (result <= 0) return result;
            }
        }
#endif
        for (; i < cbLook; i++) {
            bool fPlace = p[i] == '<' || (static_cast<uint8_t>(p[i] | 0x20) == c0 &&
                                          (run_.size() == 1 || (i + 1 < cb && static_cast<uint8_t>(p[i + 1] | 0x20) == c1)));
            if (!fPlace) continue;
            int result = AtPlace(p, i, cb, off, i > 0 ? p[i - 1] : chBefore, tell);
            if (result <= 0) return result;
        }
        return 1;
    }

    // A byte at p[k] that the quick look stopped at: the needle's run begins
    // there, or a tag that may split it.
    template <typename Found>
    int AtPlace(const char* p, size_t k, size_t cb, long off, char chBefore, Found& tell) {
        bool fMay = p[k] == '<' ? MaySplitRun(p, k, cb, chBefore) : RunStandsAt(p, k, cb);
        if (!fMay) return 1;
        const LAYOUTRECORD& rec = layoutRecord;
        long offAt = off + static_cast<long>(k);
        if (rec.fComplete && offAt >= rec.offTopicEnd) return 1;
        size_t iLine = LineStartAtOffset(rec, offAt);
        if (iLine == iLastRead_) return 1;   // those lines are read already
        iLastRead_ = iLine;
        // The lines of that line start, up to the next one's (or where the
        // measuring stands), and the needle's length past them.
        long offStop = iLine + 1 < rec.lines.size() ? rec.lines[iLine + 1].off
                       : rec.fComplete             ? rec.offTopicEnd
                                                   : rec.front.next.off;
        LINESTART start = rec.lines[iLine];
        return ExactScan(needle_, rgFold_).Run(fp_, start, offStop, tell) ? 1 : 0;
    }

    // Whether the needle's run stands at p[k], folded (looking past the bytes held counts as yes).
    bool RunStandsAt(const char* p, size_t k, size_t cb) const {
        for (size_t j = 0; j < run_.size(); j++) {
            if (k + j >= cb) return true;
            if (rgFold_[static_cast<uint8_t>(p[k + j])] != run_[j]) return false;
        }
        return true;
    }

    // Whether the tag at p[k] ("<") can stand inside the needle's run in the
    // text read: a character of the run before it, and the next after the tags
    // that follow it, with no blank or line's end between. A picture, or a tag
    // that runs past the bytes held, may; a literal "<" may not, since the run
    // holds none. This only narrows where the scanner reads: the scanner decides.
    bool MaySplitRun(const char* p, size_t k, size_t cb, char chBefore) const {
        const char* pEnd = p + cb;
        const char* pBefore = k > 0 ? p + k - 1 : &chBefore;
        if (EndsWord(pBefore, k > 0 ? pEnd : pBefore + 1)) return false;
        uint8_t chLeft = static_cast<uint8_t>(rgFold_[static_cast<uint8_t>(*pBefore)]);
        if (!rgfBeforeLast_[chLeft]) return false;
        const char* q = p + k;
        for (;;) {
            if (q + 2 < pEnd && q[1] == '<' && q[2] == '>') return false;   // a literal "<"
            const char* r = q + 1;
            while (r < pEnd && *r != '>' && *r != ',' && *r != '.' && *r != '\n' && *r != '\0') r++;
            if (r >= pEnd || *r == ',' || *r == '.') return true;   // past what is held, or a picture
            if (*r != '>') return false;   // not closed on its line: it ends there, at the line's end
            const char* pNext = r + 1;
            if (pNext >= pEnd) return true;
            if (*pNext == '<') {
                q = pNext;
                continue;
            }
            if (EndsWord(pNext, pEnd)) return false;
            uint16_t pair = static_cast<uint16_t>(chLeft << 8 | static_cast<uint8_t>(rgFold_[static_cast<uint8_t>(*pNext)]));
            return std::find(pairs_.begin(), pairs_.end(), pair) != pairs_.end();
        }
    }

    std::string needle_;
    char rgFold_[256];
    std::string run_;             // the needle's first run of characters without a blank, folded
    bool fQuick_;                 // the quick look can find every place the run stands
    bool rgfBeforeLast_[256];     // the characters of the run but its last
    std::vector<uint16_t> pairs_; // the run's pairs of characters in a row
    FILE* fp_ = nullptr;
    SEARCHPOS lastTold_{};        // the last match told
    size_t iLastRead_ = SIZE_MAX; // the line start whose lines were read last
};

}  // namespace

int SearchLaidText(const std::string& needle, FOLDCHAR lpfnFold, SEARCHPOS from, int nDirection, SEARCHPOS* pFound,
                   TEXTPOS* pFrom, TEXTPOS* pTo) {
    // The text never holds two blanks in a row.
    if (needle.empty() || needle.find("  ") != std::string::npos) return 0;
    MEASUREAIM aim;
    aim.iWordPast = std::max(0, from.iWord);
    const LAYOUTRECORD* rec = ShownTopicRecord(aim);
    if (!rec) return 0;
    TopicSearch search(needle, lpfnFold);
    bool fFound = false, fBefore = false;
    MATCH found{};
    if (nDirection >= 0) {
        // From the line start before from to the end, then from the start.
        search.Run(LineStartBeforeWord(*rec, std::max(0, from.iWord)), [&](const MATCH& m) {
            if (m.at < from) return true;
            fFound = true;
            found = m;
            return false;
        });
        if (!fFound && layoutRecord.fValid)
            search.Run(0, [&](const MATCH& m) {
                fFound = true;
                found = m;
                return false;
            });
    } else {
        // The last before from, else the last of all: the whole text is read.
        search.Run(0, [&](const MATCH& m) {
            if (fBefore && !(m.at < from)) return false;
            fFound = true;
            fBefore = m.at < from;
            found = m;
            return true;
        });
    }
    if (!fFound || !layoutRecord.fValid) return 0;
    *pFound = found.at;
    *pFrom = found.a;
    *pTo = found.b;
    return 1;
}
