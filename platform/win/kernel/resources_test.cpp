// The resource registry as a program sees it: strings copied within the
// buffer, icons and menus by name or id, stock cursors, and stale instances.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../handles.h"
#include "kernel.h"

namespace {

// Drives the registry through its public calls with one small constant table. The fixture resets
// the kernel and registers the table on a new instance before each test, then resets again
// afterwards. Icons and menus are compared by address, so a lookup has to return the table's own
// entry and not an equal copy. The later tests reset or register again halfway, to see which
// handles and answers survive.
const STRINGRESOURCE kStrings[] = {
    {8, "The file %2.44s was not found"},
    {16, "Not a help file"},
    {20, ""},
    {21, nullptr},
};
// The flags are the window layer's (1 is MF_GRAYED there); the kernel only keeps them.
const MENUITEMRESOURCE kHelpItems[] = {{37, "&Back", 0}, {38, "&Index", 1}};
// One menu is named by text and one by id, so both sides of the name comparison are used; they
// share the same items.
const MENURESOURCE kMenus[] = {{"QuillHlp", kHelpItems, 2}, {MAKEINTRESOURCE(5), kHelpItems, 1}};
const char* const kRows[] = {"kk", "k."};
const ICONPALETTEENTRY kPalette[] = {{'k', RGB(0, 0, 0)}};
// Covers the three forms a name can take: text, an id, and an id written as text.
const ICONRESOURCE kIcons[] = {
    {"QuillHlp", 2, 2, kRows, kPalette, 1},
    {MAKEINTRESOURCE(7), 2, 2, kRows, kPalette, 1},
    {"#9", 2, 2, kRows, kPalette, 1},
};
// Each count has to match its array, as the searches trust it.
const RESOURCETABLE kTable = {kStrings, 4, kMenus, 2, kIcons, 3};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::ResetKernel();
        hInstance = win::ProgramInstance();
        RegisterResources(hInstance, &kTable);
    }
    void TearDown() override { win::ResetKernel(); }
    HINSTANCE hInstance = nullptr;
};

TEST_F(ResourcesTest, LoadStringCopiesWithinTheBufferAndAlwaysTerminates) {
    const struct {
        const char* why;
        UINT id;
        int cbBuffer;
        int length;
        const char* text;
    } cases[] = {
        {"fits the viewer's 50 characters", 8, 50, 29, "The file %2.44s was not found"},
        {"fits exactly with its terminator", 16, 16, 15, "Not a help file"},
        {"one short: the last character goes", 16, 15, 14, "Not a help fil"},
        {"room for the terminator only", 16, 1, 0, ""},
        {"no string with that id", 99, 50, 0, ""},
        {"an empty string", 20, 50, 0, ""},
        {"an entry without text", 21, 50, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        char buffer[64];
        // The filler makes an overrun visible: the byte at index cbBuffer must still be '#'. The
        // buffer has 64 bytes so that this index exists for the largest case, 50.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(LoadString(hInstance, c.id, buffer, c.cbBuffer), c.length);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[c.cbBuffer], '#') << "nothing written past cbBuffer";
    }
    // With size 0 there is no room even for the terminator, so the call has to return before
    // writing it.
    char untouched[4] = "abc";
    EXPECT_EQ(LoadString(hInstance, 8, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc") << "a zero-sized buffer is not written";
    EXPECT_EQ(LoadString(hInstance, 8, nullptr, 50), 0);
}

TEST_F(ResourcesTest, IconsAndMenusAreFoundByNameOrId) {
    const struct {
        const char* why;
        LPCSTR name;
        const ICONRESOURCE* icon;
    } icons[] = {
        {"by name", "QuillHlp", &kIcons[0]},
        {"by name in another case", "QUILLHLP", &kIcons[0]},
        {"by id", MAKEINTRESOURCE(7), &kIcons[1]},
        {"by id written as #7", "#7", &kIcons[1]},
        {"an entry named #9, by id", MAKEINTRESOURCE(9), &kIcons[2]},
        {"no such name", "Other", nullptr},
        {"no such id", MAKEINTRESOURCE(8), nullptr},
    };
    for (const auto& c : icons) {
        SCOPED_TRACE(c.why);
        HICON h = LoadIcon(hInstance, c.name);
        // For the names that do not exist, LoadIcon gives a null handle, and IconResource has to
        // answer null for that too.
        EXPECT_EQ(win::IconResource(h), c.icon);
        if (!c.icon) continue;
        // The kind of a handle sits in the bits from 28 upwards.
        EXPECT_EQ(win::HandleValue(h) >> 28, static_cast<uintptr_t>(win::HandleKind::Icon));
        EXPECT_EQ(LoadIcon(hInstance, c.name), h) << "the same icon, the same handle";
    }

    EXPECT_EQ(win::FindMenuResource(hInstance, "quillhlp"), &kMenus[0]);
    EXPECT_EQ(win::FindMenuResource(hInstance, MAKEINTRESOURCE(5)), &kMenus[1]);
    EXPECT_EQ(win::FindMenuResource(hInstance, "Missing"), nullptr);
    EXPECT_EQ(win::FindMenuResource(hInstance, nullptr), nullptr);
}

TEST_F(ResourcesTest, StockCursorsAndTheApplicationIconNeedNoInstance) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(cross, nullptr);
    // Both cursors have owner 0 and no icon, so only the cursor id keeps their handles apart.
    EXPECT_NE(arrow, cross);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(win::CursorId(arrow), 32512u);
    EXPECT_EQ(win::CursorId(cross), 32515u);
    EXPECT_EQ(win::IconResource(arrow), nullptr) << "a cursor is not an icon";
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    // Stock cursors go by id only; a text name is refused even with no instance given.
    EXPECT_EQ(LoadCursor(nullptr, "Arrow"), nullptr);

    const ICONRESOURCE* application = win::IconResource(LoadIcon(nullptr, IDI_APPLICATION));
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->cx, 32);
    EXPECT_EQ(application->cy, 32);
    // Looks at the last row, so a table with too few rows or a row of the wrong length would show
    // here.
    EXPECT_EQ(std::strlen(application->rows[31]), 32u);
    EXPECT_EQ(LoadIcon(nullptr, "QuillHlp"), nullptr) << "the program's icon needs its instance";
}

TEST_F(ResourcesTest, OnlyTheLiveProgramInstanceIsAnswered) {
    // Both handles are taken before the reset, so that the checks below can see them go stale.
    HICON icon = LoadIcon(hInstance, "QuillHlp");
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    win::ResetKernel();
    HINSTANCE stale = hInstance;
    HINSTANCE live = win::ProgramInstance();
    // The new handle must differ in value from the old one, or the stale handle would pass as the
    // live instance.
    ASSERT_NE(live, stale);
    EXPECT_EQ(win::ProgramInstance(), live) << "one instance per process";
    EXPECT_EQ(win::IconResource(icon), nullptr) << "icon handles went with the reset";
    EXPECT_EQ(win::CursorId(arrow), 0u);

    BYTE data[80] = {42};
    const struct {
        const char* why;
        HINSTANCE h;
    } refused[] = {
        {"an instance from before the reset", stale},
        {"no instance", nullptr},
        {"a window handle's value", win::MakeHandle<HINSTANCE>(win::PackHandle(win::HandleKind::Window, 1, 0))},
        {"a memory handle's value", win::MakeHandle<HINSTANCE>(win::PackHandle(win::HandleKind::Memory, 1, 0))},
        {"garbage", win::MakeHandle<HINSTANCE>(0xDEADBEEF)},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.why);
        // Registering through a refused handle has to do nothing. The LoadIcon check after the
        // loop shows that the table did not land on the live instance either.
        RegisterResources(r.h, &kTable);
        char buffer[50] = "x";
        EXPECT_EQ(LoadString(r.h, 8, buffer, sizeof buffer), 0);
        // The buffer held "x", so the empty string shows that it is terminated even when the
        // instance is refused.
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(LoadIcon(r.h, "QuillHlp"), nullptr);
        EXPECT_EQ(win::FindMenuResource(r.h, "QuillHlp"), nullptr);
        EXPECT_EQ(GetInstanceData(r.h, data, sizeof data), 0);
    }
    EXPECT_EQ(LoadIcon(live, "QuillHlp"), nullptr) << "the new instance registered nothing";

    // The result is the byte count asked for, 80, and the data keeps its 42 because nothing is
    // moved.
    EXPECT_EQ(GetInstanceData(live, data, sizeof data), 80) << "this instance: a copy onto itself";
    EXPECT_EQ(data[0], 42);
    EXPECT_EQ(GetInstanceData(live, data, 0), 0);
}

TEST_F(ResourcesTest, RegisteringAgainReplacesTheTable) {
    // Loaded before the table is replaced, to show later that the handle no longer leads to the
    // old entry.
    HICON old = LoadIcon(hInstance, "QuillHlp");
    const STRINGRESOURCE other[] = {{16, "Replaced"}};
    // Only strings are given; the null arrays with count 0 have to be searched as empty lists.
    const RESOURCETABLE table = {other, 1, nullptr, 0, nullptr, 0};
    // The registry keeps this pointer, so both local tables have to live through all the lookups
    // below.
    RegisterResources(hInstance, &table);
    char buffer[50];
    EXPECT_EQ(LoadString(hInstance, 16, buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, "Replaced");
    // Id 8 was only in the first table, so finding nothing shows that tables are replaced and not
    // merged.
    EXPECT_EQ(LoadString(hInstance, 8, buffer, sizeof buffer), 0);
    EXPECT_EQ(win::IconResource(old), nullptr) << "the old table's icons went stale";
    EXPECT_EQ(LoadIcon(hInstance, "QuillHlp"), nullptr);
    EXPECT_EQ(win::FindMenuResource(hInstance, "QuillHlp"), nullptr);
}

}  // namespace
