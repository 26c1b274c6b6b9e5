// A paint through the layout's record shows exactly what a layout of the whole
// topic shows: the same pixels (scroll bar and frame included), the same
// hotspot table (order, labels, split entries, the 25-entry limit), the same
// open flag, line count and reported errors, after the same sequence of
// topics, widths, full paints and scrolls. The files are the kit guide, the
// example and the malformed files the tests keep, and the fuzzers' corpora.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display_state.h"
#include "display_test_support.h"
#include "headless_screen.h"
#include "hotspot_window.h"
#include "layout_record.h"
#include "report_error.h"
#include "topic_layout.h"
#include "topic_paint.h"
#include "topic_table.h"
#include "view_state.h"

namespace fs = std::filesystem;
namespace hl = win::headless;

namespace {

const int kWidths[] = {400, 130, 700};   // the first is the window's size when opened
const int kHeight = 180;
const int kMaxTopics = 40;               // the guide has 35; the fuzz inputs few

std::string SourceDir() {
    const char* dir = std::getenv("QUILL_SOURCE_DIR");
    return dir ? dir : ".";
}

std::vector<fs::path> FilesToCompare() {
    std::vector<fs::path> files{SourceDir() + "/kit/quillhlp.qhl"};
    for (const char* dir :
         {"/viewer/document/testdata", "/tests/display/check", "/fuzz/display/corpus", "/fuzz/viewer/corpus"}) {
        std::vector<fs::path> more;
        for (const auto& entry : fs::directory_iterator(SourceDir() + dir))
            if (entry.is_regular_file()) more.push_back(entry.path());
        std::sort(more.begin(), more.end());
        files.insert(files.end(), more.begin(), more.end());
    }
    return files;
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What of the display is observed: all of it, or (while a topic's length is
// still an estimate) what the paint shows inside the client area and what the
// hotspot window holds, or only what is painted.
enum Seen { kAll, kClientAndSpots, kClient };

// Everything of the display a user or a test can observe, as one line.
std::string Observed(const std::string& step, Seen seen = kAll) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](uint32_t p) { hash = (hash ^ p) * 1099511628211ull; };
    if (seen == kAll) {
        if (const win::Surface* s = hl::SurfaceOf(hwndMain))
            for (uint32_t p : s->pixels) mix(p);
    } else {
        RECT rc;
        GetClientRect(hwndMain, &rc);
        for (int y = 0; y < rc.bottom; y++)
            for (int x = 0; x < rc.right; x++) mix(hl::PixelAt(hwndMain, x, y));
    }
    std::ostringstream out;
    out << step << ": pixels " << std::hex << hash << std::dec << " top " << iTopLine << " sel " << iSpotSel;
    if (seen == kAll) out << " lines " << cTotalLines;
    if (seen == kClient) return out.str();
    out << " spots " << nSpots << " open " << fSpotOpen << " errors";
    for (int id : reportedErrors) out << ' ' << id;
    out << " table";
    for (int i = 0; i < MAXSPOTS; i++)
        out << " [" << rcSpot[i].left << ',' << rcSpot[i].top << ',' << rcSpot[i].right << ','
            << rcSpot[i].bottom << ' ' << szSpotLabel[i] << ']';
    return out.str();
}

// The kit guide's body lines (every line after its index but the headings),
// repeated until they hold cb bytes.
std::vector<std::string> RepeatedGuide(size_t cb) {
    std::ifstream in(SourceDir() + "/kit/quillhlp.qhl", std::ios::binary);
    std::vector<std::string> guide, lines;
    bool fBody = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '<') fBody = true;
        if (fBody && !(line.size() >= 2 && line[0] == '<' && (line[1] == 'P' || line[1] == 'S'))) guide.push_back(line);
    }
    size_t cbLines = 0;
    for (size_t i = 0; cbLines < cb && !guide.empty(); i++) {
        lines.push_back(guide[i % guide.size()]);
        cbLines += lines.back().size() + 2;
    }
    return lines;
}

// Paragraphs of plain words, until they hold cb bytes.
std::vector<std::string> Paragraphs(size_t cb, const std::string& word = "plain") {
    std::vector<std::string> lines;
    size_t cbLines = 0;
    for (int i = 0; cbLines < cb; i++) {
        lines.push_back(i % 7 == 6 ? "" : word + " words of paragraph " + std::to_string(i / 7) + " in line " +
                                              std::to_string(i));
        cbLines += lines.back().size() + 2;
    }
    return lines;
}

std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

class LayoutRecordTest : public DisplayTest {
protected:
    // Scrolls as the main window does for one line code, by d lines, then paints.
    static void ScrollBy(int d) {
        int p = std::max(0, iTopLine + d);
        ScrollWindow(hwndMain, 0, -cyLine * (p - iTopLine), NULL, NULL);
        iTopLine = p;
        UpdateWindow(hwndMain);
        hl::Pump();
    }

    // Runs one fixed sequence over every topic at every width and returns what
    // was observed after each step.
    std::vector<std::string> Run(const std::string& bytes, bool fUseRecord) {
        TearDown();
        SetUp();
        SetLayoutRecordUse(fUseRecord);
        std::vector<std::string> seen;
        Open(bytes, kWidths[0], kHeight);
        for (int cx : kWidths) {
            hl::Resize(hwndMain, cx + (kWidths[0] - cxClientArea), kHeight + (kHeight - cyClientArea));
            hl::Pump();
            int16_t nShown = std::min<int16_t>(nTopics, kMaxTopics);
            for (int16_t n = 0; n < nShown; n++) {
                std::string at = "width " + std::to_string(cx) + " topic " + std::to_string(n);
                Show(n);
                seen.push_back(Observed(at + " shown"));
                ScrollBy(1);
                seen.push_back(Observed(at + " one line down"));
                ScrollBy(3);
                seen.push_back(Observed(at + " a wheel notch down"));
                ScrollBy(4 * cLinesPerPage / 5);
                seen.push_back(Observed(at + " a page down"));
                ScrollBy(-1);
                seen.push_back(Observed(at + " one line up"));
                Repaint(cTotalLines / 2);
                seen.push_back(Observed(at + " repainted in the middle"));
                ScrollBy(cTotalLines - cLinesPerPage + 2 - iTopLine);
                seen.push_back(Observed(at + " at the end"));
                ScrollBy(-3);
                seen.push_back(Observed(at + " a wheel notch up from the end"));
            }
        }
        return seen;
    }
};

TEST_F(LayoutRecordTest, PaintsThroughTheRecordShowWhatTheWholeLayoutShows) {
    std::vector<fs::path> files = FilesToCompare();
    ASSERT_GT(files.size(), 20u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::string bytes = Bytes(file);
        std::vector<std::string> whole = Run(bytes, false);
        std::vector<std::string> recorded = Run(bytes, true);
        ASSERT_EQ(recorded.size(), whole.size());
        for (size_t i = 0; i < whole.size(); i++) {
            ASSERT_EQ(recorded[i], whole[i]);
        }
    }
}

// Topics longer than a first paint measures: each paint shows what a layout
// of the whole topic shows while most of it is measured nowhere yet, scrolling
// into the part not measured, End before the measuring has finished, Tab, and
// the measuring between messages to the end.
class LazyLayoutTest : public LayoutRecordTest {
protected:
    static constexpr DWORD kMeasureMs = 60;   // enough time between messages to measure every topic here

    // Runs the sequence at every width. The lines scrolled to far down are the
    // first run's (with the record), a few hundred past what its paints had measured.
    std::vector<std::string> Run(const std::string& bytes, bool fUseRecord, bool fSpotsFar, std::vector<int32_t>* pFar) {
        TearDown();
        SetUp();
        SetLayoutRecordUse(fUseRecord);
        std::vector<std::string> seen;
        Open(bytes, kWidths[0], kHeight);
        // Until the count is known the scroll bar shows an estimate; hotspots
        // that only lie far below come into the table as the measuring reaches them.
        Seen before = fSpotsFar ? kClient : kClientAndSpots;
        for (const int& cx : kWidths) {
            hl::Resize(hwndMain, cx + (kWidths[0] - cxClientArea), kHeight + (kHeight - cyClientArea));
            hl::Pump();
            std::string at = "width " + std::to_string(cx);
            Show(1);
            Show(0);
            if (fUseRecord) {
                EXPECT_FALSE(layoutRecord.fComplete) << at << ": the first paint measures the page, not the topic";
            }
            seen.push_back(Observed(at + " shown", before));
            ScrollBy(1);
            ScrollBy(3);
            seen.push_back(Observed(at + " a line and a wheel notch down", before));
            if (fUseRecord) pFar->push_back(layoutRecord.Lines() + 300);
            int32_t iFar = (*pFar)[&cx - kWidths];
            Repaint(iFar);
            if (fUseRecord) {
                EXPECT_FALSE(layoutRecord.fComplete) << at << ": far down, still not to the end";
            }
            seen.push_back(Observed(at + " repainted far down", before));
            ScrollBy(-1);
            seen.push_back(Observed(at + " one line up from there", before));
            Repaint(0);
            hl::Press(VK_TAB);
            hl::Press(VK_TAB);
            hl::PressWith(VK_SHIFT, VK_TAB);
            seen.push_back(Observed(at + " tabbed", kClientAndSpots));
            // End, as the End key has it: the length first, then the last page.
            MeasureShownTopicToEnd();
            EXPECT_LT(iFar, LastTopLine()) << at << ": the line scrolled to is inside the topic";
            ScrollBy(LastTopLine() - iTopLine);
            seen.push_back(Observed(at + " at the end"));
            ScrollBy(-3);
            seen.push_back(Observed(at + " a wheel notch up from the end"));
            // Shown anew, and left to the time between messages.
            Show(1);
            Show(0);
            hl::RunFor(kMeasureMs, 1);
            if (fUseRecord) {
                EXPECT_TRUE(layoutRecord.fComplete) << at << ": measured between messages";
            }
            seen.push_back(Observed(at + " measured between messages"));
            ScrollBy(iFar);
            seen.push_back(Observed(at + " far down after it"));
        }
        return seen;
    }
};

TEST_F(LazyLayoutTest, PaintsBeforeTheLengthIsKnownShowWhatTheWholeLayoutShows) {
    const size_t cb = 3 * CBFIRSTMEASURE;
    struct Case {
        const char* why;
        std::vector<std::string> lines;
        bool fSpotsFar;   // hotspots only past the first paint's measuring
    } cases[] = {
        {"the guide's text: styles, hotspots and pictures", RepeatedGuide(cb), false},
        {"plain paragraphs", Paragraphs(cb), false},
        {"a hotspot begun on the first page that ends past the first measuring",
         Joined({Paragraphs(200), {"a <$>hotspot that runs on"}, Paragraphs(CBFIRSTMEASURE + 2000, "inside"),
                 {"to here<> and ends", ""}, Paragraphs(cb)}),
         false},
        {"hotspots only far below", Joined({Paragraphs(cb), {"<$>Next<> and <$>Long<B>er<> spots", ""}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string bytes = BuildHelpFile({{"<P>Long", c.lines}, {"<P>Next", {"the next topic", ""}}});
        std::vector<int32_t> far;
        std::vector<std::string> recorded = Run(bytes, true, c.fSpotsFar, &far);
        std::vector<std::string> whole = Run(bytes, false, c.fSpotsFar, &far);
        ASSERT_EQ(recorded.size(), whole.size());
        for (size_t i = 0; i < whole.size(); i++) ASSERT_EQ(recorded[i], whole[i]);
    }
}

// While the count is not known the scroll bar's range is an estimate, which
// the measuring only lowers, down to the count, so the scroll box never moves
// back under the reader.
TEST_F(LazyLayoutTest, TheEstimateOfTheLengthNeverGrows) {
    for (int cx : kWidths) {
        TearDown();
        SetUp();
        Open(BuildHelpFile({{"<P>Long", RepeatedGuide(4 * CBFIRSTMEASURE)}, {"<P>Next", {"x", ""}}}), cx, kHeight);
        Show(0);
        std::vector<int32_t> lengths{cTotalLines};
        for (int i = 0; i < 100 && !layoutRecord.fComplete; i++) {
            hl::RunFor(1, 1);
            lengths.push_back(cTotalLines);
        }
        ASSERT_TRUE(layoutRecord.fComplete);
        int32_t cLines = layoutRecord.Lines();
        EXPECT_EQ(cTotalLines, cLines);
        for (size_t i = 1; i < lengths.size(); i++) EXPECT_LE(lengths[i], lengths[i - 1]) << "width " << cx << " step " << i;
        EXPECT_GE(lengths.front(), cLines) << "width " << cx;
    }
}

// A hotspot begun while one is open far below what the first paint measured
// is reported when the measuring reaches it, and by every paint after, as
// every whole layout reports it.
TEST_F(LazyLayoutTest, AHotspotBegunWhileOneIsOpenFarBelowIsReportedWhenMeasured) {
    Open(BuildHelpFile({{"<P>Long", Joined({Paragraphs(2 * CBFIRSTMEASURE), {"<$>one <$$>two<>", ""}})},
                        {"<P>Next", {"x", ""}}}));
    Show(0);
    EXPECT_TRUE(reportedErrors.empty());
    hl::RunFor(kMeasureMs, 1);
    ASSERT_TRUE(layoutRecord.fComplete);
    EXPECT_EQ(reportedErrors, std::vector<int>{IDS_SPOTOPEN});
    Repaint(0);
    EXPECT_EQ(reportedErrors, (std::vector<int>{IDS_SPOTOPEN, IDS_SPOTOPEN}));
}

// What the record keeps does not grow with the topic's words or hotspots: one
// line start in CLINESCHECKPOINT lines of the file, and the messages of the
// first MAXSPOTS hotspots; a topic of 4 MB, zoomed and resized, keeps a few
// per cent of its bytes.
TEST_F(LazyLayoutTest, TheRecordKeepsALineStartInEveryFewLinesAndTheFirstHotspots) {
    std::vector<std::string> lines = RepeatedGuide(4 << 20);
    size_t cbTopic = 0;
    for (const std::string& line : lines) cbTopic += line.size() + 2;
    Open(BuildHelpFile({{"<P>Large", lines}, {"<P>Next", {"x", ""}}}), 700, 500);
    Show(0);
    auto check = [&](const char* step) {
        MeasureShownTopicToEnd();
        ASSERT_TRUE(layoutRecord.fComplete) << step;
        EXPECT_LE(layoutRecord.lines.size(), lines.size() / CLINESCHECKPOINT + 1) << step;
        EXPECT_LE(layoutRecord.events.size(), 3u * MAXSPOTS + 2 * CCHLABELWORDS * MAXSPOTS) << step;
        EXPECT_LT(RecordBytes(layoutRecord), cbTopic / 20) << step;
    };
    check("opened");
    SetScreenScale(2);
    hl::Pump();
    check("zoomed");
    hl::Resize(hwndMain, 500, 400);
    hl::Pump();
    check("resized");
    SetScreenScale(1);
    hl::Pump();
}

// A help file rewritten under the viewer is laid out again at the next paint,
// not drawn from what was learned of the old one.
TEST_F(LayoutRecordTest, AFileRewrittenInPlaceIsLaidOutAgain) {
    Open(BuildHelpFile({{"<P>T", {"one\r\n", "\r\n", "<$>Spot<>\r\n"}}}));
    Show(0);
    ASSERT_EQ(nSpots, 1);
    ASSERT_GT(rcSpot[0].top, YMARGIN);
    std::ofstream(ofHelp.szPathName, std::ios::binary | std::ios::trunc)
        << BuildHelpFile({{"<P>T", {"<$>Spot<>\r\n", "\r\n", "one two\r\n"}}});
    Repaint(0);
    ASSERT_EQ(nSpots, 1);
    EXPECT_EQ(rcSpot[0].top, YMARGIN) << "the hotspot is now on the first line";
}

}  // namespace
