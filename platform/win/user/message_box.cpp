// The message box: a top-level window of the layer's own, drawn black on white
// like the rest of the layer, with its caption as the host window's title, run
// as a modal loop. While it is up, input meant for the program's other windows
// is dropped (input.cpp, message_queue.cpp), while paints, timers and other
// programs' requests go on; a message another program sends meanwhile is
// delivered when the last box closes (remote_windows.cpp).
#include <algorithm>
#include <string>
#include <vector>

#include "../screen/screen.h"
#include "mnemonic.h"
#include "window_internal.h"

namespace win {

namespace {

// Builds a box window from the text and button flags, runs a nested message loop until a button is
// chosen, and returns that button's id. MessageBox creates the window, pushes a frame for it on
// g_modal and shows it; the window procedure turns keys and clicks into Answer calls, which only
// write the id into that frame. RunModalLoop finds the id there on its next turn, and MessageBox
// then removes the frame, destroys the window and gives the focus back. Boxes can nest, so frames
// are looked up by window handle and the last one is the innermost.
constexpr const char* kBoxClass = "msgbox";
constexpr int kMargin = 16;           // around the text and the buttons
constexpr int kButtonGap = 12;
constexpr int kButtonMinCx = 72;
constexpr int kMaxTextCx = 420;       // longer lines wrap at word boundaries
constexpr int kMinBoxCx = 200;

struct Button {
    int id;
    const char* label;   // "&" marks the mnemonic
    RECT rect;
};

struct BoxState : ControlState {
    std::vector<std::string> lines;
    std::vector<Button> buttons;
    int focus = 0;        // the button Enter and Space press
    int pressed = -1;     // the button the mouse holds down
    int escape = IDOK;    // the answer of Escape and of closing the box
    int lineCy = 16;
};

// ---- Module state -------------------------------------------------------------
struct ModalFrame {
    HWND box;
    // Zero can stand for this because the button ids start at 1.
    int answer;   // 0 while unanswered
};
std::vector<ModalFrame> g_modal;   // boxes up, the innermost last

// Null until CreateBox attaches the state, so the messages sent during window creation go to
// DefWindowProc.
BoxState* StateOf(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w ? dynamic_cast<BoxState*>(w->control.get()) : nullptr;
}

std::vector<Button> ButtonsFor(UINT flags) {
    // The low four bits hold the button set. An unknown set falls back to a single OK, so there is
    // at least one button, which the focus arithmetic in OnKey needs.
    switch (flags & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK", {}}, {IDCANCEL, "Cancel", {}}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort", {}}, {IDRETRY, "&Retry", {}}, {IDIGNORE, "&Ignore", {}}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes", {}}, {IDNO, "&No", {}}, {IDCANCEL, "Cancel", {}}};
    case MB_YESNO: return {{IDYES, "&Yes", {}}, {IDNO, "&No", {}}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry", {}}, {IDCANCEL, "Cancel", {}}};
    default: return {{IDOK, "OK", {}}};
    }
}

int TextCx(HDC hdc, const std::string& s) { return LOWORD(GetTextExtent(hdc, s.c_str(), static_cast<int>(s.size()))); }

// The text in lines: its own line ends, then wrapped between words.
std::vector<std::string> WrapText(HDC hdc, const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Text with CR LF line ends would otherwise keep the CR in the measured and drawn line.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        std::string line;
        size_t i = 0;
        // Runs once even for an empty paragraph, and once more for the empty word after a trailing
        // space.
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string tried = line.empty() ? word : line + " " + word;
            // A word is moved down only when the line already holds something, so a single word
            // wider than the limit gets a line of its own uncut, and LayOut widens the box for it.
            // A line of 400 pixels followed by a 50-pixel word breaks before the word.
            if (!line.empty() && TextCx(hdc, tried) > kMaxTextCx) {
                out.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        // Pushed even when empty, so blank lines in the text keep their height.
        out.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Measures text and buttons and sizes the box to hold them.
void LayOut(HWND hwnd, BoxState* st) {
    HDC hdc = GetDC(hwnd);
    // The font PaintBox draws with has to be selected before measuring, or the sizes would not
    // match the painted text.
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    st->lineCy = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
    Window* w = FindWindowRecord(hwnd);
    st->lines = WrapText(hdc, w ? w->text : std::string());
    int textCx = 0;
    for (const std::string& l : st->lines) textCx = std::max(textCx, TextCx(hdc, l));
    // All buttons share one width, that of the widest label plus padding, but at least the
    // minimum.
    int buttonCx = kButtonMinCx;
    for (const Button& b : st->buttons) buttonCx = std::max(buttonCx, TextCx(hdc, ParseMnemonic(b.label).shown) + 24);
    int buttonCy = st->lineCy + 10;
    int n = static_cast<int>(st->buttons.size());
    // Three buttons of 72 pixels take 3 * 72 + 2 * 12 = 240. With the margins that asks for a box
    // 272 wide, and the row then starts at x 16.
    int rowCx = n * buttonCx + (n - 1) * kButtonGap;
    int cx = std::max({kMinBoxCx, textCx + 2 * kMargin, rowCx + 2 * kMargin});
    int textCy = static_cast<int>(st->lines.size()) * st->lineCy;
    // Two text lines of 16 pixels and a 26-pixel button row give 16 + 32 + 16 + 26 + 16 = 106.
    int cy = kMargin + textCy + kMargin + buttonCy + kMargin;
    ReleaseDC(hwnd, hdc);
    int x = (cx - rowCx) / 2, y = kMargin + textCy + kMargin;
    for (Button& b : st->buttons) {
        b.rect = RECT{x, y, x + buttonCx, y + buttonCy};
        x += buttonCx + kButtonGap;
    }
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // Only the size changes here; MessageBox has the screen place the box afterwards.
    MoveWindow(hwnd, rc.left, rc.top, cx, cy, TRUE);
}

// Draws four bars inside the rectangle. Right and bottom are exclusive edges, so those bars start
// a full width before them.
void Frame(HDC hdc, const RECT& r, int width) {
    int cx = r.right - r.left, cy = r.bottom - r.top;
    PatBlt(hdc, r.left, r.top, cx, width, BLACKNESS);
    PatBlt(hdc, r.left, r.bottom - width, cx, width, BLACKNESS);
    PatBlt(hdc, r.left, r.top, width, cy, BLACKNESS);
    PatBlt(hdc, r.right - width, r.top, width, cy, BLACKNESS);
}

void PaintButton(HDC hdc, const BoxState* st, int i) {
    const Button& b = st->buttons[i];
    bool pressed = st->pressed == i;
    RECT r = b.rect;
    // A held button is drawn inverted: black face, with white text and underline.
    PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, pressed ? BLACKNESS : WHITENESS);
    Frame(hdc, r, st->focus == i ? 2 : 1);   // the button Enter presses has the heavy frame
    MnemonicText label = ParseMnemonic(b.label);
    const std::string& text = label.shown;
    int cx = TextCx(hdc, text);
    int x = (r.left + r.right - cx) / 2, y = (r.top + r.bottom - st->lineCy) / 2;
    SetTextColor(hdc, pressed ? RGB(255, 255, 255) : RGB(0, 0, 0));
    TextOut(hdc, x, y, text.c_str(), static_cast<int>(text.size()));
    if (label.iMark >= 0) {
        // The underline starts after the measured width of the text before the marked letter and
        // is as wide as that letter.
        int before = TextCx(hdc, text.substr(0, label.iMark));
        int letter = TextCx(hdc, text.substr(label.iMark, 1));
        PatBlt(hdc, x + before, y + st->lineCy - 2, letter, 1, pressed ? WHITENESS : BLACKNESS);
    }
    if (st->focus == i) {
        RECT f{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
        DrawFocusFrame(hdc, f);
    }
}

void PaintBox(HWND hwnd, BoxState* st) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    RECT rc;
    GetClientRect(hwnd, &rc);
    Frame(hdc, rc, 1);
    int y = kMargin;
    for (const std::string& l : st->lines) {
        TextOut(hdc, kMargin, y, l.c_str(), static_cast<int>(l.size()));
        y += st->lineCy;
    }
    for (int i = 0; i < static_cast<int>(st->buttons.size()); i++) PaintButton(hdc, st, i);
    EndPaint(hwnd, &ps);
}

void Answer(HWND hwnd, int id) {
    // The first answer stays: a second key or click before the loop looks again cannot replace it.
    // The window is not destroyed here, since its handlers are still running.
    for (ModalFrame& f : g_modal)
        if (f.box == hwnd && f.answer == 0) f.answer = id;
}

// Takes client coordinates, and gives -1 for the gaps between buttons and for the text area.
int ButtonAt(const BoxState* st, POINT pt) {
    for (int i = 0; i < static_cast<int>(st->buttons.size()); i++)
        if (PtInRect(&st->buttons[i].rect, pt)) return i;
    return -1;
}

void OnKey(HWND hwnd, BoxState* st, WPARAM vk) {
    int n = static_cast<int>(st->buttons.size());
    switch (vk) {
    case VK_RETURN:
    case VK_SPACE: Answer(hwnd, st->buttons[st->focus].id); return;
    case VK_ESCAPE: Answer(hwnd, st->escape); return;
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT: {
        // Shift with Tab goes backward like the left arrow; a negative GetKeyState means the key
        // is down.
        bool back = vk == VK_LEFT || (vk == VK_TAB && GetKeyState(VK_SHIFT) < 0);
        // Stepping by n - 1 goes back by one without a negative value: with 3 buttons, 0 goes to
        // 2.
        st->focus = (st->focus + (back ? n - 1 : 1)) % n;
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    }
    for (const Button& b : st->buttons)
        if (int key = ParseMnemonic(b.label).key; key && static_cast<WPARAM>(key) == vk) {
            Answer(hwnd, b.id);
            return;
        }
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    BoxState* st = StateOf(hwnd);
    if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT: PaintBox(hwnd, st); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:   // Alt with a mnemonic
        OnKey(hwnd, st, wParam);
        return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP:
    case WM_CHAR:
    // The key-down message has already done the work; these are swallowed so that DefWindowProc
    // does not act on the same key.
    case WM_SYSCHAR: return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        st->pressed = ButtonAt(st, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (st->pressed >= 0) {
            st->focus = st->pressed;
            // With the capture set, the button release arrives here even when the mouse has left
            // the box.
            SetCapture(hwnd);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP: {
        // Saved before it is cleared, because the release counts only if it falls on the button
        // that was pressed; sliding off cancels the click.
        int was = st->pressed;
        st->pressed = -1;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
        if (was >= 0 && ButtonAt(st, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == was)
            Answer(hwnd, st->buttons[was].id);
        return 0;
    }
    // Closing only records an answer; MessageBox destroys the window after the loop ends.
    case WM_CLOSE: Answer(hwnd, st->escape); return 0;   // the host's close button
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void EnsureBoxClass() {
    // The class is registered on first use, and later boxes find it already there.
    if (FindRegisteredClass(kBoxClass)) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = BoxProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kBoxClass;
    RegisterClass(&wc);
}

HWND CreateBox(LPCSTR text, LPCSTR caption, UINT flags) {
    EnsureBoxClass();
    HWND box = CreateWindow(kBoxClass, caption, WS_POPUP | WS_CAPTION, 0, 0, kMinBoxCx, 100, nullptr, nullptr,
                            ProgramInstance(), nullptr);
    Window* w = FindWindowRecord(box);
    if (!w) return nullptr;
    auto st = std::make_unique<BoxState>();
    st->buttons = ButtonsFor(flags);
    int def = (flags & MB_DEFBUTTON2) ? 1 : 0;
    // Keeps the default inside the button set: asking for the second button in a box with only OK
    // leaves the focus on 0.
    st->focus = std::min(def, static_cast<int>(st->buttons.size()) - 1);
    st->escape = SafeBoxAnswer(flags);
    BoxState* raw = st.get();
    // The window record owns the state from here on; the raw pointer taken above is still valid
    // for LayOut.
    w->control = std::move(st);
    // Must come before LayOut, which wraps the window's text. The caption given at creation is
    // replaced here, so the title is passed to the screen separately.
    w->text = text;   // the caption is the host's title; the window text the box shows
    if (Screen* s = CurrentScreen()) s->WindowTitleChanged(box, caption);
    LayOut(box, raw);
    return box;
}

// Runs the box until it is answered, the program is asked to end, or input can
// never come again.
int RunModalLoop(HWND box, int safe) {
    Screen* s = CurrentScreen();
    for (;;) {
        // Searched afresh on each turn instead of keeping a reference, because a dispatched
        // message may open another box and make the vector move its elements.
        for (const ModalFrame& f : g_modal)
            if (f.box == box && f.answer) return f.answer;
        if (QuitPending() || !IsWindow(box)) return safe;
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            // Drains the queue and rechecks the answer after each message, so presenting and
            // waiting happen only when nothing is pending.
            continue;
        }
        if (!s) return safe;
        s->Present();
        // The wait is limited to the next timer's due time, so timers keep running while the box
        // is up.
        if (!s->WaitForInput(TimeToNextTimer())) return safe;
    }
}

}  // namespace

// Gives the answer used when nobody chooses a button. Sets with Cancel give that; a plain yes or
// no question gives No.
int SafeBoxAnswer(UINT flags) {
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

HWND ModalBox() { return g_modal.empty() ? nullptr : g_modal.back().box; }

// Compares without regard to case, as window class names do.
bool IsBoxClass(LPCSTR className) { return className && lstrcmpi(className, kBoxClass) == 0; }

void ResetMessageBoxes() { g_modal.clear(); }

}  // namespace win

using namespace win;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    if (!text) text = "";
    if (!caption) caption = "";
    int safe = SafeBoxAnswer(flags);
    Screen* s = CurrentScreen();
    // A program that is ending asks nobody: the box answers what Escape would.
    if (!s || QuitPending()) return safe;
    // A missing or unknown owner is replaced by the active window, and a child window by its
    // top-level window.
    if (!owner || !FindWindowRecord(owner)) owner = GetActiveWindow();
    owner = owner ? TopLevelOf(owner) : nullptr;

    // Remembered before the box takes the focus, so that it can be given back at the end.
    HWND focus = GetFocus();
    HWND box = CreateBox(text, caption, flags);
    // If the window cannot be created, the screen shows a box by its own means, and nothing here
    // needs undoing.
    if (!box) return s->MessageBox(owner, text, caption, flags);
    // An active menu bar or a mouse capture would otherwise carry on under the box.
    LeaveMenuMode();
    ReleaseCapture();
    // Pushed before the box is shown, so that ModalBox already reports it and Answer has a frame
    // to write to while the following calls send messages.
    g_modal.push_back(ModalFrame{box, 0});
    s->PlaceBox(box, owner);
    ShowWindow(box, SW_SHOWNORMAL);
    BringWindowToTop(box);
    SetFocus(box);
    UpdateWindow(box);

    int answer = s->AnswerBox(box, owner, text, caption, flags);
    // The loop runs only if the screen gave no answer itself; 0 means it left the question to this
    // window.
    if (answer == 0) answer = RunModalLoop(box, safe);

    // Done before the window is destroyed and the focus moves, so that ModalBox no longer names
    // this box during the messages those steps send.
    g_modal.erase(std::remove_if(g_modal.begin(), g_modal.end(), [&](const ModalFrame& f) { return f.box == box; }),
                  g_modal.end());
    DestroyWindow(box);
    // The window that had the focus may have been destroyed while the box was up.
    if (focus && IsWindow(focus) && GetFocus() != focus) SetFocus(focus);
    // With an outer box still open, raising the owner could cover it, so this waits until the last
    // box has closed.
    if (owner && IsWindow(owner) && !ModalBox()) BringWindowToTop(owner);
    return answer;
}
