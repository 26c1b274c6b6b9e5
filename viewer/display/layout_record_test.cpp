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

// Everything of the display a user or a test can observe, as one line.
std::string Observed(const std::string& step) {
    const win::Surface* s = hl::SurfaceOf(hwndMain);
    uint64_t hash = 1469598103934665603ull;
    if (s)
        for (uint32_t p : s->pixels) hash = (hash ^ p) * 1099511628211ull;
    std::ostringstream out;
    out << step << ": pixels " << std::hex << hash << std::dec << " lines " << cTotalLines << " top " << iTopLine
        << " spots " << nSpots << " open " << fSpotOpen << " sel " << iSpotSel << " errors";
    for (int id : reportedErrors) out << ' ' << id;
    out << " table";
    for (int i = 0; i < MAXSPOTS; i++)
        out << " [" << rcSpot[i].left << ',' << rcSpot[i].top << ',' << rcSpot[i].right << ','
            << rcSpot[i].bottom << ' ' << szSpotLabel[i] << ']';
    return out.str();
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
