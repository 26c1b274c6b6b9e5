// The bytes between two programs of this layer: frames, the fields inside them
// (little-endian), and every request and answer written and taken apart. The
// asking side, the listener and the channel fuzzer all go through these, so the
// two ends of a connection cannot read one layout two ways.
//
// A frame is a 32-bit length and that many bytes. A request is one kind byte
// and the fields of its kind; an answer to a request that is refused, of any
// kind, is the one byte 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "instances.h"

namespace win::instances {

const uint32_t kMaxFrame = 4096;          // bytes of one request or answer
const uint32_t kMaxText = 1024;           // bytes of a message's text
const uint32_t kNoText = 0xFFFFFFFFu;     // a message's text length when it has none (lParam 0)

enum Request : uint8_t { kEnum = 1, kRead = 2, kRaise = 3, kSend = 4, kClasses = 5, kSameFile = 6 };

// ---- Frames --------------------------------------------------------------------
std::string Frame(const std::string& payload);
// The length a frame's first four bytes announce.
uint32_t FrameLength(const char* head);

// A request's frame as it arrives, in pieces of any size.
class RequestFrame {
public:
    enum State { kIncomplete, kComplete, kBad };
    // How many bytes to read next: never past the frame's end, so that what a
    // client sends after its request stays unread.
    size_t Wanted() const;
    // Takes bytes just read (at most Wanted()); kBad when the frame announces
    // nothing or more than kMaxFrame.
    State Take(const char* bytes, size_t n);
    std::string Payload() const { return got_.size() > 4 ? got_.substr(4) : std::string(); }

private:
    std::string got_;   // the frame so far, its length first
};

// ---- Requests ------------------------------------------------------------------
// A request taken apart: its kind and the fields of that kind (the others 0).
struct Asked {
    Request kind = kEnum;
    uint32_t id = 0;                  // raise, send: the window
    uint32_t offset = 0, cb = 0;      // read: where in the shared block, how many bytes
    uint32_t msg = 0;                 // send: the message
    uint64_t wParam = 0;
    bool hasText = false;             //       and its text, which ends at its first zero there
    std::string text;
    uint64_t device = 0, inode = 0;   // same file
};
std::string EncodeRequest(const Asked& asked);
// False for a kind that does not exist, and for a payload of any other length
// than its kind's fields (with a message, its text) make: cut short or with
// bytes after them.
bool DecodeRequest(const std::string& payload, Asked* asked);

// ---- Answers -------------------------------------------------------------------
// Yes (1) or no (0): a raise, a same-file question, and every refusal.
std::string Verdict(bool yes);
bool IsYes(const std::string& answer);

// The top-level windows: each id and class name, as many as one frame holds.
std::string EncodeWindows(const std::vector<std::pair<uint32_t, std::string>>& windows);
bool DecodeWindows(const std::string& answer, std::vector<std::pair<uint32_t, std::string>>* windows);

// The shared block, whole.
std::string EncodeData(const std::string& block);
// The block when the answer holds exactly cb bytes of it.
bool DecodeData(const std::string& answer, void* out, size_t cb);

// Whether a message was delivered, and the receiving procedure's result.
std::string EncodeSent(bool sent, uint64_t result);
bool DecodeSent(const std::string& answer, uint64_t* result);

// The window classes, as many as one frame holds.
std::string EncodeClasses(const std::vector<SharedClass>& classes);
bool DecodeClasses(const std::string& answer, std::vector<SharedClass>* classes);

}  // namespace win::instances
