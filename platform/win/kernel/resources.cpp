// The resource registry: each program instance registers one static table of
// strings, menus and icons; LoadString, LoadIcon and the class menus read it.
// Icons and cursors are handles of the Icon kind over the registered entries.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../handles.h"
#include "kernel_internal.h"

namespace {

// Keeps a pointer to each registered instance's resource table and answers lookups by searching it
// from the front. A lookup goes from the instance handle through TableOf to a matching entry:
// strings are copied out, menus are returned as pointers into the table, and icons get a handle
// whose object points at the entry. Registering again first drops the instance's icon handles,
// because they point into the table being replaced. Tables are not copied, so each must outlive
// its registration.
struct Registration {
    uintptr_t instance;
    const RESOURCETABLE* table;
};

// The three fields together are the key by which IconHandle recognises an icon or cursor it has
// already handed out.
struct IconObject {
    uintptr_t owner;             // the instance whose table holds the icon; 0 for the layer's own
    const ICONRESOURCE* icon;    // nullptr for a cursor
    UINT cursorId;               // the IDC_ id of a stock cursor, else 0
};

// The layer's own icon for IDI_APPLICATION: a small window with a caption bar.
constexpr const char kIconEdge[] = "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk";
constexpr const char kIconBar[] = "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk";
constexpr const char kIconBody[] = "kwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwk";
// Each string is a row and each letter a pixel, looked up in kApplicationPalette. The number of
// rows has to match the height in kApplicationIcon, because IconPixels reads that many pointers
// from here.
constexpr const char* const kApplicationRows[32] = {
    kIconEdge, kIconBar,  kIconBar,  kIconBar,  kIconBar,  kIconBar,  kIconEdge, kIconBody,
    kIconBody, kIconBody, kIconBody, kIconBody, kIconBody, kIconBody, kIconBody, kIconBody,
    kIconBody, kIconBody, kIconBody, kIconBody, kIconBody, kIconBody, kIconBody, kIconBody,
    kIconBody, kIconBody, kIconBody, kIconBody, kIconBody, kIconBody, kIconBody, kIconEdge,
};
constexpr ICONPALETTEENTRY kApplicationPalette[] = {
    {'k', RGB(0, 0, 0)}, {'b', RGB(0, 0, 128)}, {'w', RGB(255, 255, 255)}};
// The last number is the palette's length and has to follow it, or some letters would find no
// colour.
const ICONRESOURCE kApplicationIcon = {MAKEINTRESOURCE(32512), 32, 32, kApplicationRows,
                                      kApplicationPalette, 3};

constexpr UINT kStockCursors[] = {32512, 32513, 32514, 32515, 32649};  // IDC_ARROW ... IDC_CROSS, IDC_HAND

// ---- Module state ----------------------------------------------------------
// One registration per instance that registered a table.
std::vector<Registration> gRegistrations;
// Icon and cursor handles made so far; loading the same one again finds it here.
win::HandleTable<IconObject> gIcons(win::HandleKind::Icon);

// Liveness is checked first, so a registration can answer only while its instance is the current
// one.
const RESOURCETABLE* TableOf(HINSTANCE hInstance) {
    if (!win::IsLiveInstance(hInstance)) return nullptr;
    for (const Registration& r : gRegistrations)
        if (r.instance == win::HandleValue(hInstance)) return r.table;
    return nullptr;
}

// The id of a "#123" name; -1 when it is not one.
long NumberedName(LPCSTR name) {
    // strtol would accept a sign or leading spaces, so the first character after '#' has to be a
    // digit: "#-5" and "# 5" are not ids.
    if (name[0] != '#' || name[1] < '0' || name[1] > '9') return -1;
    char* end = nullptr;
    long id = std::strtol(name + 1, &end, 10);
    // Text after the digits or a value above 65535 disqualifies the name: "#7x" and "#70000" both
    // give -1.
    return (*end == '\0' && id <= 0xFFFF) ? id : -1;
}

// An id is a small number stored in the pointer, so it must be recognised before anything reads it
// as text. MAKEINTRESOURCE(7) matches "#7" from either side, and the -1 for other names equals no
// id. Two text names are compared as text, so "#9" does not match "#09".
bool NameMatches(LPCSTR entry, LPCSTR wanted) {
    if (!entry || !wanted) return false;
    bool entryIsId = IS_INTRESOURCE(entry), wantedIsId = IS_INTRESOURCE(wanted);
    if (entryIsId && wantedIsId) return entry == wanted;
    if (entryIsId) return NumberedName(wanted) == static_cast<long>(reinterpret_cast<uintptr_t>(entry));
    if (wantedIsId) return NumberedName(entry) == static_cast<long>(reinterpret_cast<uintptr_t>(wanted));
    return lstrcmpi(entry, wanted) == 0;
}

// Treats a null array or a negative count as an empty list, so the search loops need no checks of
// their own.
template <typename T>
int Count(const T* items, int n) {
    return (items && n > 0) ? n : 0;
}

uintptr_t IconHandle(uintptr_t owner, const ICONRESOURCE* icon, UINT cursorId) {
    uintptr_t found = 0;
    gIcons.ForEach([&](uintptr_t h, const IconObject& o) {
        // The walk runs over the whole table, so the test on found keeps the first match.
        if (!found && o.owner == owner && o.icon == icon && o.cursorId == cursorId) found = h;
    });
    if (found) return found;
    return gIcons.Add(std::make_unique<IconObject>(IconObject{owner, icon, cursorId}));
}

// The handles are gathered first and removed afterwards, so the table does not change while
// ForEach walks it.
void DropIconsOf(uintptr_t owner) {
    std::vector<uintptr_t> stale;
    gIcons.ForEach([&](uintptr_t h, const IconObject& o) {
        if (o.owner == owner) stale.push_back(h);
    });
    for (uintptr_t h : stale) gIcons.Remove(h);
}

}  // namespace

void RegisterResources(HINSTANCE hInstance, const RESOURCETABLE* table) {
    if (!win::IsLiveInstance(hInstance)) return;
    uintptr_t instance = win::HandleValue(hInstance);
    DropIconsOf(instance);
    for (Registration& r : gRegistrations) {
        if (r.instance == instance) {
            // A null table is stored too; TableOf then returns null and lookups for this instance
            // find nothing.
            r.table = table;
            return;
        }
    }
    gRegistrations.push_back({instance, table});
}

int LoadString(HINSTANCE hInstance, UINT id, LPSTR lpBuffer, int cbBuffer) {
    if (!lpBuffer || cbBuffer <= 0) return 0;
    // Terminated before the lookup, so a stale instance or an unknown id leaves an empty string
    // and not old bytes.
    lpBuffer[0] = '\0';
    const RESOURCETABLE* table = TableOf(hInstance);
    if (!table) return 0;
    for (int i = 0; i < Count(table->strings, table->nStrings); i++) {
        const STRINGRESOURCE& s = table->strings[i];
        // An entry without text does not end the search; a later one with the same id can still
        // answer.
        if (s.id != id || !s.text) continue;
        size_t length = std::strlen(s.text);
        size_t copied = length < static_cast<size_t>(cbBuffer - 1) ? length : static_cast<size_t>(cbBuffer - 1);
        std::memcpy(lpBuffer, s.text, copied);
        lpBuffer[copied] = '\0';
        return static_cast<int>(copied);
    }
    return 0;
}

HICON LoadIcon(HINSTANCE hInstance, LPCSTR name) {
    if (!name) return nullptr;
    if (!hInstance) {
        // Compared as a pointer value, so only the id itself is accepted here and the text
        // "#32512" is not.
        if (name != IDI_APPLICATION) return nullptr;
        return win::MakeHandle<HICON>(IconHandle(0, &kApplicationIcon, 0));
    }
    const RESOURCETABLE* table = TableOf(hInstance);
    if (!table) return nullptr;
    for (int i = 0; i < Count(table->icons, table->nIcons); i++) {
        const ICONRESOURCE& icon = table->icons[i];
        if (NameMatches(icon.name, name))
            return win::MakeHandle<HICON>(IconHandle(win::HandleValue(hInstance), &icon, 0));
    }
    return nullptr;
}

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR name) {
    if (hInstance || !name || !IS_INTRESOURCE(name)) return nullptr;
    UINT id = LOWORD(reinterpret_cast<uintptr_t>(name));
    for (UINT stock : kStockCursors)
        if (stock == id) return win::MakeHandle<HCURSOR>(IconHandle(0, nullptr, id));
    return nullptr;
}

namespace win {

std::vector<uint32_t> IconPixels(const ICONRESOURCE* icon) {
    std::vector<uint32_t> pixels;
    if (!icon || icon->cx <= 0 || icon->cy <= 0 || !icon->rows) return pixels;
    // Pixels start at 0, fully transparent. Short or null rows and letters missing from the
    // palette leave them so.
    pixels.assign(static_cast<size_t>(icon->cx) * icon->cy, 0);
    for (int y = 0; y < icon->cy; y++) {
        const char* row = icon->rows[y];
        for (int x = 0; row && x < icon->cx && row[x]; x++)
            for (int k = 0; k < icon->nPalette; k++)
                if (icon->palette[k].key == row[x]) {
                    // COLORREF keeps red in its lowest byte, while the result is 0xAARRGGBB:
                    // RGB(0, 0, 128) becomes 0xFF000080.
                    COLORREF c = icon->palette[k].color;
                    pixels[static_cast<size_t>(y) * icon->cx + x] =
                        0xFF000000u | static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
                }
    }
    return pixels;
}

// Null stands for a cursor as well as for a stale or unknown handle.
const ICONRESOURCE* IconResource(HICON hIcon) {
    const IconObject* o = gIcons.Get(HandleValue(hIcon));
    return o ? o->icon : nullptr;
}

UINT CursorId(HCURSOR hCursor) {
    const IconObject* o = gIcons.Get(HandleValue(hCursor));
    return o ? o->cursorId : 0;
}

const MENURESOURCE* FindMenuResource(HINSTANCE hInstance, LPCSTR name) {
    const RESOURCETABLE* table = TableOf(hInstance);
    if (!table || !name) return nullptr;
    for (int i = 0; i < Count(table->menus, table->nMenus); i++)
        if (NameMatches(table->menus[i].name, name)) return &table->menus[i];
    return nullptr;
}

void ResetResources() {
    gRegistrations.clear();
    gIcons.Clear();
}

}  // namespace win
