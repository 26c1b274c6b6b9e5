// The fonts a start remembers for the next one: used when they still hold,
// refused whole when anything about them does not, and replaced (with every
// font in use moved over) when the font configuration now answers otherwise.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "fonts.h"
#include "gdi_test_canvas.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

class RememberedFonts : public Canvas {
protected:
    void SetUp() override {
        Make(120, 24);
        SetBkMode(hdc, TRANSPARENT);
        folder = fs::temp_directory_path() / ("quill-remembered-fonts-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "fonts").string();
    }
    void TearDown() override {
        win::RememberFontsIn("");
        Canvas::TearDown();
        fs::remove_all(folder);
    }

    // The pixels of a word in the stock font, on a fresh white surface.
    std::vector<uint32_t> Drawn() {
        std::fill(surface.pixels.begin(), surface.pixels.end(), kWhite);
        HGDIOBJ old = SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
        TextOut(hdc, 4, 3, "Quill Help", 10);
        SelectObject(hdc, old);
        return surface.pixels;
    }
    std::string StockFaceName() {
        LOGFONT lf{};
        GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
        return lf.lfFaceName;
    }
    // A start of the layer, which first takes what the file remembers (as the
    // screen does, before any font is used); whether it took it.
    bool Restart(const std::string& remembered) {
        win::ResetGdi();
        bool taken = win::RememberFontsIn(remembered);
        Make(120, 24);
        SetBkMode(hdc, TRANSPARENT);
        return taken;
    }
    // What the font configuration gives, with nothing remembered.
    std::vector<uint32_t> LookedUp() {
        Restart("");
        return Drawn();
    }
    // A file's line as the viewer writes it, for a font file as it is now.
    static std::string Line(const std::string& key, const std::string& file, const std::string& family) {
        FT_Library library;
        FT_Face face;
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
        int units = face->units_per_EM, cell = face->ascender - face->descender;
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        struct stat st;
        EXPECT_EQ(stat(file.c_str(), &st), 0);
        std::ostringstream line;
        line << key << "\t0\t0\t" << file << "\t0\t" << family << "\t0\t0\t" << units << "\t" << cell << "\t"
             << st.st_dev << "\t" << st.st_ino << "\t" << st.st_size << "\t" << st.st_mtim.tv_sec << "."
             << std::string(9 - std::to_string(st.st_mtim.tv_nsec).size(), '0') << st.st_mtim.tv_nsec << "\n";
        return line.str();
    }
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs the check to its end, as the screen does once the window is up.
    static bool Check() {
        win::StartFontCheck(nullptr);
        for (int i = 0; i < 2000 && !win::FontCheckReady(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(win::FontCheckReady());
        return win::FinishFontCheck();
    }

    fs::path folder;
    std::string path;
};

TEST_F(RememberedFonts, AStartRemembersAndTheNextUsesTheSameFont) {
    std::vector<uint32_t> lookedUp = LookedUp();
    // A start with nothing remembered writes what it found once checked.
    EXPECT_FALSE(Restart(path));
    Drawn();
    EXPECT_FALSE(Check());
    std::string written = Read(path);
    ASSERT_NE(written.find(std::string("sans-serif\t0\t0\t") + kSans), std::string::npos) << written;

    ASSERT_TRUE(Restart(path));
    EXPECT_EQ(Drawn(), lookedUp);
    EXPECT_EQ(StockFaceName(), "DejaVu Sans");
    EXPECT_FALSE(Check());   // the font configuration agrees: no repaint
    EXPECT_EQ(Drawn(), lookedUp);

    // A style first used after the check is remembered at the program's end.
    LOGFONT lf{};
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirect(&lf);
    ASSERT_NE(bold, nullptr);
    DeleteObject(bold);
    EXPECT_EQ(Read(path).find("dejavu sans\t1\t0\t"), std::string::npos);
    win::KeepFontsRemembered();
    EXPECT_NE(Read(path).find("dejavu sans\t1\t0\t/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
              std::string::npos)
        << Read(path);
}

// Whatever is wrong with the file, nothing of it is used and the fonts are the
// font configuration's.
TEST_F(RememberedFonts, AFileThatDoesNotHoldIsRefusedWhole) {
    std::vector<uint32_t> lookedUp = LookedUp();
    std::string copy = (folder / "Copy.ttf").string(), planted = (folder / "planted.ttf").string();
    const std::string header = "quill-fonts 1\n";
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"no file", [&] { fs::remove(path); }},
        {"not ours", [&] { Write("fonts 1\n" + Line("sans-serif", kSans, "DejaVu Sans")); }},
        {"a header alone", [&] { Write(header); }},
        {"a line cut short", [&] { Write(header + "sans-serif\t0\t0\t" + kSans + "\n"); }},
        {"a good line and a bad one",
         [&] { Write(header + Line("sans-serif", kSans, "DejaVu Sans") + "x\t2\t0\n"); }},
        {"a font file since changed",
         [&] {
             fs::copy_file(kSerif, copy, fs::copy_options::overwrite_existing);
             Write(header + Line("sans-serif", copy, "DejaVu Serif"));
             std::ofstream(copy, std::ios::app) << "more";
         }},
        {"a font file since removed",
         [&] {
             fs::copy_file(kSerif, copy, fs::copy_options::overwrite_existing);
             Write(header + Line("sans-serif", copy, "DejaVu Serif"));
             fs::remove(copy);
         }},
        {"a planted file that is no font",
         [&] {
             std::ofstream(planted, std::ios::binary) << std::string(4096, 'x');
             std::string line = Line("sans-serif", kSans, "DejaVu Sans");
             // The planted file's own identity, so only its content can refuse it.
             struct stat st;
             stat(planted.c_str(), &st);
             std::string id = std::to_string(st.st_dev) + "\t" + std::to_string(st.st_ino) + "\t" +
                              std::to_string(st.st_size) + "\t" + std::to_string(st.st_mtim.tv_sec) + ".";
             std::string ns = std::to_string(st.st_mtim.tv_nsec);
             id += std::string(9 - ns.size(), '0') + ns;
             size_t at = line.find(kSans);
             line.replace(at, std::strlen(kSans), planted);
             size_t idAt = 0;
             for (int tabs = 0; tabs < 10; tabs++) idAt = line.find('\t', idAt) + 1;
             Write(header + line.substr(0, idAt) + id + "\n");
         }},
        {"a device, never read", [&] { Write(header + "sans-serif\t0\t0\t/dev/zero\t0\tDejaVu Sans\t0\t0\t2048\t2384\t0\t0\t0\t0.0\n"); }},
        {"a file too large to be ours", [&] { Write(header + std::string(70 * 1024, '#')); }},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_FALSE(Restart(path)) << c.what;
        EXPECT_TRUE(Drawn() == lookedUp) << c.what;
        EXPECT_EQ(StockFaceName(), "DejaVu Sans") << c.what;
    }
}

// The reader changed the desktop's fonts since: the first present shows the
// remembered one, the check moves every font in use to the new answer, and the
// file remembers that one from then on.
TEST_F(RememberedFonts, AnAnswerThatDiffersReplacesTheFontsInUse) {
    std::vector<uint32_t> lookedUp = LookedUp();
    Write("quill-fonts 1\n" + Line("sans-serif", kSerif, "DejaVu Serif"));
    ASSERT_TRUE(Restart(path));
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));   // a DC holding the font across the check
    std::vector<uint32_t> remembered = Drawn();
    EXPECT_NE(remembered, lookedUp);
    EXPECT_EQ(StockFaceName(), "DejaVu Serif");

    EXPECT_TRUE(Check());
    EXPECT_EQ(StockFaceName(), "DejaVu Sans");
    EXPECT_EQ(Drawn(), lookedUp);
    std::fill(surface.pixels.begin(), surface.pixels.end(), kWhite);
    TextOut(hdc, 4, 3, "Quill Help", 10);   // through the font the DC kept selected
    EXPECT_EQ(surface.pixels, lookedUp);
    EXPECT_NE(Read(path).find(std::string("sans-serif\t0\t0\t") + kSans), std::string::npos);
}

}  // namespace
