// Other running programs of this layer, for the same user: their top-level
// windows can be enumerated, named, raised and sent a message with a text.
//
// Each program with a top-level window listens on a Unix-domain socket in a
// private per-user folder ($XDG_RUNTIME_DIR/quill, or /tmp/quill-UID), which
// must be a directory of the user's own with mode 0700. Only peers of the same
// user are answered; every request is length-bounded and validated, and
// nothing in it is used as an address. A program that died leaves a socket
// nobody answers, which the next enumeration removes. A lock file makes the
// look-up of running programs and the publishing of a new window one step, so
// that programs starting at once do not both miss each other.
//
// Programs see only those on the same display: the registry has one folder per
// display (SetDisplay), so a program started on another display finds none
// there and runs on its own.
//
// While a program shows a message box, it still answers every request at once;
// a message sent to one of its windows is then answered as accepted (result 1)
// and delivered when the box has closed (the window manager's side, LocalSide).
//
// The requests (one frame each, a 32-bit little-endian length and at most
// 4096 bytes): enumerate the top-level windows, read the one block of data the
// program shares (the viewer shares its help file name, 80 bytes, and the read
// must ask for exactly that block), ask whether the program shows the file of a
// device and inode (answered yes or no, nothing else of it given out), raise a
// window, send a message with a text, list the window classes. Each is exactly
// its kind's fields (and a message's text): one of any other length, cut short
// or with bytes after it, is refused, as is a kind that does not exist.
//
// Each connection is read on its own with a deadline far below the asker's
// wait, so a client that connects and stalls holds up nobody else.
//
// When the folder is unsafe (another owner, a mode other than 0700, a symbolic
// link) the program says so in one line on standard error and runs on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../win_types.h"

namespace win::instances {

struct RemoteWindow {
    int pid;
    uint32_t id;            // the window's handle value in its own program
    std::string className;
};

// Names the display this program's windows are on (set before the first
// look-up or publishing; empty, the default, shares one folder for all). Any
// text: it is made into a safe folder name.
void SetDisplay(const std::string& display);

// The private folder of this display, created if needed; empty with a reason
// when it is unsafe.
std::string RegistryFolder(std::string* error);

// Serialises look-ups with publishing: taken by the first enumeration, released
// when this program publishes its first top-level window or ends.
void HoldStartLock();
void ReleaseStartLock();

// Starts answering other programs (once; later calls do nothing).
void Publish();
// Stops answering and removes this program's socket.
void Withdraw();

// Top-level windows of the user's other programs.
std::vector<RemoteWindow> EnumRemote();
// Bytes of the block another program shares, from `offset` into it; false when
// they cannot be read (the other program gives out only its whole block).
bool ReadRemoteData(int pid, uint32_t offset, void* out, int cb);
// Whether another program shows the file of this device and inode.
bool RemoteShowsFile(int pid, uint64_t device, uint64_t inode);
bool RaiseRemote(int pid, uint32_t id);
// Sends a message whose lParam is a zero-terminated text (or 0), waiting a
// bounded time for the answer; false when it could not be delivered.
bool SendRemote(int pid, uint32_t id, UINT msg, WPARAM wParam, const char* text, LRESULT* result);

// A window class as another instance of the same program registered it. Its
// procedure is never an address: it is named by its place in the program's own
// table of window procedures (ExportWindowProcs in the window manager), which
// is the same table in every instance, as classes are only taken from a
// program running the very same executable file; the importing side refuses a
// place its table does not have.
struct SharedClass {
    std::string name;
    UINT style;
    uint32_t procId;           // the procedure's place in the program's table
    int cbClsExtra, cbWndExtra;
    std::string iconName;      // the icon resource's name, empty for none
    UINT cursorId;             // a stock cursor id, 0 for none
    uint64_t brush;            // a system colour + 1, or 0
    std::string menuName;
};
// The classes this program registered, for the answering side.
void SetLocalClasses(std::vector<SharedClass> (*classes)());
// Another running instance of this same executable: its pid and its classes.
bool FindPreviousInstance(int* pid, std::vector<SharedClass>* classes);

// Called by the message loop: answers the requests that are waiting.
void ServeRequests();

// How the window manager answers requests from other programs.
struct LocalSide {
    std::vector<std::pair<uint32_t, std::string>> (*topLevelWindows)();
    bool (*raise)(uint32_t id);
    bool (*send)(uint32_t id, UINT msg, WPARAM wParam, const char* text, LRESULT* result);
    void (*wake)();   // wakes the message loop from another thread
    std::string (*sharedData)();                              // the block other programs may read
    bool (*showsFile)(uint64_t device, uint64_t inode);       // whether the program shows that file
};
void SetLocalSide(const LocalSide& side);

}  // namespace win::instances
