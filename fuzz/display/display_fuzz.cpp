// Lays out arbitrary help file bytes through the whole viewer on the headless
// screen: every topic (up to a few) is shown, scrolled, its hotspots are
// walked with Tab and Shift+Tab, followed by Enter and by clicks, and the frame
// runs for a few ticks. Nothing may read or write outside a table or a line.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "headless_screen.h"
#include "hotspot_window.h"
#include "show_topic.h"
#include "startup.h"
#include "topic_paint.h"
#include "topic_table.h"
#include "view_state.h"

namespace hl = win::headless;

#define MAXFUZZTOPICS 6      // topics shown per input, to keep each run short

static std::string HelpFilePath() {
    return "/tmp/quill-display-fuzz-" + std::to_string(getpid()) + ".qhl";
}

static void WalkTopic(int16_t n) {
    iCurTopic = n;
    ShowTopic(hwndMain, n);
    hl::Pump();
    for (int i = 0; i < 3; i++) hl::Press(VK_TAB);
    hl::PressWith(VK_SHIFT, VK_TAB);
    hl::RunFor(600);
    hl::Press(VK_NEXT);
    hl::Press(VK_END);
    hl::Press(VK_HOME);
    if (nSpots > 0) hl::Click(hwndMain, rcSpot[nSpots - 1].left, rcSpot[nSpots - 1].top);
    hl::Press(VK_RETURN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = HelpFilePath();
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp) return 0;
    fwrite(data, 1, size, fp);
    fclose(fp);

    hl::Install();
    ResetViewerApp();
    ResetHotspotWindow();
    ResetTopicDisplay();
    hl::SetIdleHandler([] {
        int16_t nShown = nTopics < MAXFUZZTOPICS ? nTopics : MAXFUZZTOPICS;
        for (int16_t n = 0; n < nShown; n++) WalkTopic(n);
        return false;
    });
    std::string cmdLine = path + " 0";
    WinMain(win::ProgramInstance(), NULL, cmdLine.data(), SW_SHOWNORMAL);
    hl::SetIdleHandler(nullptr);
    ResetViewerApp();
    hl::Uninstall();
    remove(path.c_str());
    return 0;
}
