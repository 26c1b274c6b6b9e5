/*
 * Turns requests and answers into byte strings and takes them apart again. A request goes through
 * EncodeRequest and Frame; at the other end RequestFrame gathers the pieces, its Wanted saying how
 * much to read and its Take judging what came, and DecodeRequest reads the payload. The field
 * order in an encoder must match its decoder exactly, since nothing in the bytes names a field.
 * Only RequestFrame keeps anything between calls.
 */
#include "wire.h"

#include <algorithm>
#include <cstring>

#include "little_endian.h"

namespace win::instances {

namespace {

// Reads fields from a payload, failing instead of reading past it.
struct Reader {
    const std::string& s;
    size_t at = 0;
    bool ok = true;
    uint64_t Take(size_t bytes) {
        // at never passes the end, so the subtraction cannot wrap, as at + bytes could for a huge
        // count. A failure sticks: later reads give 0 or an empty string, so a decoder can check
        // once, at its end.
        if (!ok || bytes > s.size() - at) {
            ok = false;
            return 0;
        }
        uint64_t v = common::ReadLittleEndian(s.data() + at, bytes);
        at += bytes;
        return v;
    }
    std::string Bytes(size_t n) {
        if (!ok || n > s.size() - at) {
            ok = false;
            return std::string();
        }
        std::string r = s.substr(at, n);
        at += n;
        return r;
    }
    std::string Counted() { return Bytes(static_cast<size_t>(Take(1))); }
    // Every byte taken and none missing.
    bool Whole() const { return ok && at == s.size(); }
};

// A name of up to 255 bytes, its length first.
void PutCounted(std::string& out, const std::string& text) {
    // The length has one byte, so a name of 300 bytes goes out as 255 and its first 255 bytes.
    out += static_cast<char>(std::min<size_t>(text.size(), 255));
    out += text.substr(0, 255);
}

}  // namespace

// ---- Frames --------------------------------------------------------------------
std::string Frame(const std::string& payload) {
    std::string frame;
    common::AppendLe32(frame, static_cast<uint32_t>(payload.size()));
    return frame + payload;
}

uint32_t FrameLength(const char* head) { return common::ReadLe32(head); }

size_t RequestFrame::Wanted() const {
    if (got_.size() < 4) return 4 - got_.size();
    // With 7 bytes held of a frame announcing 10, this gives 4 + 10 - 7 = 7. A complete frame
    // gives 0.
    return 4 + std::min<uint32_t>(FrameLength(got_.data()), kMaxFrame) - got_.size();
}

RequestFrame::State RequestFrame::Take(const char* bytes, size_t n) {
    got_.append(bytes, n);
    if (got_.size() < 4) return kIncomplete;
    uint32_t length = FrameLength(got_.data());
    if (length == 0 || length > kMaxFrame) return kBad;
    // Equality is enough only because the caller reads no more than Wanted(); a surplus byte would
    // leave the frame incomplete for good.
    return got_.size() == 4 + static_cast<size_t>(length) ? kComplete : kIncomplete;
}

// ---- Requests ------------------------------------------------------------------
std::string EncodeRequest(const Asked& a) {
    std::string out(1, static_cast<char>(a.kind));
    switch (a.kind) {
    case kEnum:
    case kClasses:
        break;
    case kRead:
        common::AppendLe32(out, a.offset);
        common::AppendLe32(out, a.cb);
        break;
    case kRaise:
        common::AppendLe32(out, a.id);
        break;
    case kSend:
        common::AppendLe32(out, a.id);
        common::AppendLe32(out, a.msg);
        common::AppendLe64(out, a.wParam);
        // An empty text is sent as length 0, so it stays distinct from no text. With the text "hi"
        // the request takes 1 + 4 + 4 + 8 + 4 + 2 = 23 bytes.
        common::AppendLe32(out, a.hasText ? static_cast<uint32_t>(a.text.size()) : kNoText);
        if (a.hasText) out += a.text;
        break;
    case kSameFile:
        common::AppendLe64(out, a.device);
        common::AppendLe64(out, a.inode);
        break;
    }
    return out;
}

bool DecodeRequest(const std::string& payload, Asked* a) {
    *a = Asked();
    Reader r{payload};
    // An empty payload reads as kind 0, which no case matches, so it is refused below.
    a->kind = static_cast<Request>(r.Take(1));
    switch (a->kind) {
    case kEnum:
    case kClasses:
        break;
    case kRead:
        a->offset = static_cast<uint32_t>(r.Take(4));
        a->cb = static_cast<uint32_t>(r.Take(4));
        break;
    case kRaise:
        a->id = static_cast<uint32_t>(r.Take(4));
        break;
    case kSend: {
        a->id = static_cast<uint32_t>(r.Take(4));
        a->msg = static_cast<uint32_t>(r.Take(4));
        a->wParam = r.Take(8);
        uint32_t textLen = static_cast<uint32_t>(r.Take(4));
        a->hasText = textLen != kNoText;
        if (a->hasText && textLen > kMaxText) return false;
        if (a->hasText) a->text = r.Bytes(textLen);
        break;
    }
    case kSameFile:
        a->device = r.Take(8);
        a->inode = r.Take(8);
        break;
    default:
        return false;
    }
    // One rule for every kind: all of its fields, and nothing after them.
    return r.Whole();
}

// ---- Answers -------------------------------------------------------------------
std::string Verdict(bool yes) { return std::string(1, yes ? '\1' : '\0'); }

bool IsYes(const std::string& answer) { return answer == Verdict(true); }

std::string EncodeWindows(const std::vector<std::pair<uint32_t, std::string>>& windows) {
    std::string list;
    uint32_t count = 0;
    for (auto& [id, cls] : windows) {
        // The 5 is 4 bytes of id and 1 of name length. The list may reach 4088 bytes, which leaves
        // room for the count before it; names of 11 bytes take 16 each, so 255 windows fit.
        if (list.size() + 5 + cls.size() > kMaxFrame - 8) break;
        common::AppendLe32(list, id);
        PutCounted(list, cls);
        count++;
    }
    std::string out;
    common::AppendLe32(out, count);
    return out + list;
}

bool DecodeWindows(const std::string& answer, std::vector<std::pair<uint32_t, std::string>>* windows) {
    windows->clear();
    Reader r{answer};
    uint32_t count = static_cast<uint32_t>(r.Take(4));
    // The count is only a claim: r.ok ends the loop at the first missing field, however large the
    // count is.
    for (uint32_t i = 0; r.ok && i < count; i++) {
        uint32_t id = static_cast<uint32_t>(r.Take(4));
        std::string cls = r.Counted();
        if (r.ok) windows->push_back({id, cls});
    }
    if (r.Whole()) return true;
    windows->clear();
    return false;
}

std::string EncodeData(const std::string& block) { return '\1' + block; }

bool DecodeData(const std::string& answer, void* out, size_t cb) {
    // The first byte matters when cb is 0: a refusal then has the right size as well.
    if (answer.size() != cb + 1 || answer[0] != '\1') return false;
    std::memcpy(out, answer.data() + 1, cb);
    return true;
}

std::string EncodeSent(bool sent, uint64_t result) {
    std::string out = Verdict(sent);
    common::AppendLe64(out, result);
    return out;
}

bool DecodeSent(const std::string& answer, uint64_t* result) {
    // Turns down both the one-byte refusal and a nine-byte answer that says not sent; *result is
    // then left untouched.
    if (answer.size() != 9 || answer[0] != '\1') return false;
    *result = common::ReadLe64(answer.data() + 1);
    return true;
}

std::string EncodeClasses(const std::vector<SharedClass>& classes) {
    std::string list;
    uint32_t count = 0;
    for (const SharedClass& c : classes) {
        // Built apart so that its size, names already cut, is known before it joins the list. A
        // record takes at most 3 * 256 + 5 * 4 + 8 = 796 bytes, so at least five fit.
        std::string rec;
        PutCounted(rec, c.name);
        common::AppendLe32(rec, c.style);
        common::AppendLe32(rec, c.procId);
        common::AppendLe32(rec, static_cast<uint32_t>(c.cbClsExtra));
        common::AppendLe32(rec, static_cast<uint32_t>(c.cbWndExtra));
        PutCounted(rec, c.iconName);
        common::AppendLe32(rec, c.cursorId);
        common::AppendLe64(rec, c.brush);
        PutCounted(rec, c.menuName);
        if (list.size() + rec.size() > kMaxFrame - 8) break;
        list += rec;
        count++;
    }
    std::string out;
    common::AppendLe32(out, count);
    return out + list;
}

bool DecodeClasses(const std::string& answer, std::vector<SharedClass>* classes) {
    classes->clear();
    Reader r{answer};
    uint32_t count = static_cast<uint32_t>(r.Take(4));
    for (uint32_t i = 0; r.ok && i < count; i++) {
        SharedClass c;
        c.name = r.Counted();
        c.style = static_cast<UINT>(r.Take(4));
        c.procId = static_cast<uint32_t>(r.Take(4));
        // Only the low 16 bits are kept: -1 goes out as 0xFFFFFFFF and arrives as 65535.
        c.cbClsExtra = static_cast<int>(r.Take(4) & 0xFFFF);
        c.cbWndExtra = static_cast<int>(r.Take(4) & 0xFFFF);
        c.iconName = r.Counted();
        c.cursorId = static_cast<UINT>(r.Take(4));
        c.brush = r.Take(8);
        c.menuName = r.Counted();
        if (r.ok) classes->push_back(c);
    }
    if (r.Whole()) return true;
    classes->clear();
    return false;
}

}  // namespace win::instances
