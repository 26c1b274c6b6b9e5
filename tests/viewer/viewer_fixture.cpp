/*
 * Gives a test a fresh headless screen, a temporary folder and a clean viewer, then runs WinMain
 * with the test's steps hung on the idle handler. The steps and the helpers share the viewer's
 * globals, such as hwndMain and History, so the helpers that ask a window make sense once WinMain
 * has created it. TearDown undoes SetUp and removes the folder with the files made in it.
 */
#include "viewer_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "history.h"
#include "startup.h"
#include "view_state.h"

namespace headless = win::headless;

void ViewerTest::SetUp() {
    headless::Install();
    ResetViewerApp();
    // mkdtemp writes the folder's real name over the X's, so it needs this writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-viewer-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);   // each test remembers its own window
}

void ViewerTest::TearDown() {
    // The idle handler refers to locals of RunViewer that are gone by now, so it is dropped first.
    headless::SetIdleHandler(nullptr);
    headless::SetMessageBoxResponder(nullptr);
    ResetViewerApp();
    headless::Uninstall();
    std::filesystem::remove_all(folder);
}

int ViewerTest::RunViewer(const std::string& cmdLine, const std::function<void()>& steps) {
    bool fRan = false;
    headless::SetIdleHandler([&] {
        if (!fRan) {
            // Set before the steps run, so that an idle call made from within them cannot start
            // them again.
            fRan = true;
            steps();
        }
        return false;
    });
    std::string line = cmdLine;
    return WinMain(win::ProgramInstance(), NULL, line.data(), SW_SHOWNORMAL);
}

std::string ViewerTest::HelpFile(const std::string& name, const std::string& bytes) {
    std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

std::string ViewerTest::KitGuide() const {
    const char* source = std::getenv("QUILL_SOURCE_DIR");
    return std::string(source ? source : ".") + "/kit/quillhlp.qhl";
}

std::string ViewerTest::Caption() const {
    return headless::Title(hwndMain);
}

bool ViewerTest::Grayed(int idCommand) const {
    return (GetMenuState(GetMenu(hwndMain), idCommand, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

std::vector<std::string> ViewerTest::ListEntries() const {
    std::vector<std::string> entries;
    int n = static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++) {
        char buf[256] = "";
        SendMessage(hwndList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        entries.push_back(buf);
    }
    return entries;
}

std::vector<int> ViewerTest::HistoryEntries() const {
    return std::vector<int>(History, History + nHistory);
}

std::vector<std::string> ViewerTest::BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : headless::Boxes()) texts.push_back(box.text);
    return texts;
}

void ViewerTest::Menu(char letter) {
    headless::PressWith(VK_MENU, letter);
}


std::string CrLf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}
