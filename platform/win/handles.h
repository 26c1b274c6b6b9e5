// The handle tables of the layer. A handle is a small integer that packs a kind,
// a generation and a slot index; a handle whose kind, slot or generation does not
// match a live object is refused, so stale and foreign handles are never used.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace win {

enum class HandleKind : uint32_t {
    Memory = 1,
    Instance = 2,
    Window = 3,
    Menu = 4,
    Icon = 5,
    Dc = 6,
    GdiObject = 7,
    RemoteWindow = 8,     // a top-level window of another program
    RemoteInstance = 9,   // another program's instance
};

// kind: 4 bits, generation: 12 bits, slot + 1: 16 bits.
inline uintptr_t PackHandle(HandleKind kind, uint32_t generation, uint32_t slot) {
    return (static_cast<uintptr_t>(kind) << 28) | ((generation & 0xFFF) << 16) | ((slot + 1) & 0xFFFF);
}

template <typename T>
class HandleTable {
public:
    explicit HandleTable(HandleKind kind) : kind_(kind) {}

    // Stores the object and returns its handle value; 0 when the table is full.
    uintptr_t Add(std::unique_ptr<T> object) {
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= 0xFFFF) return 0;
            slot = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& s = slots_[slot];
        s.generation = (s.generation + 1) & 0xFFF;
        if (s.generation == 0) s.generation = 1;
        s.object = std::move(object);
        return PackHandle(kind_, s.generation, slot);
    }

    // The live object behind a handle value, or nullptr.
    T* Get(uintptr_t handle) const {
        if ((handle >> 28) != static_cast<uintptr_t>(kind_) || (handle >> 32) != 0) return nullptr;
        uint32_t slotPlusOne = handle & 0xFFFF;
        uint32_t generation = (handle >> 16) & 0xFFF;
        if (slotPlusOne == 0 || slotPlusOne > slots_.size()) return nullptr;
        const Slot& s = slots_[slotPlusOne - 1];
        if (s.generation != generation || !s.object) return nullptr;
        return s.object.get();
    }

    // Removes the object; false when the handle is not live.
    bool Remove(uintptr_t handle) {
        if (!Get(handle)) return false;
        uint32_t slot = (handle & 0xFFFF) - 1;
        slots_[slot].object.reset();
        free_.push_back(slot);
        return true;
    }

    // Calls f(handle, object&) for every live object, in slot order.
    template <typename F>
    void ForEach(F f) const {
        for (uint32_t i = 0; i < slots_.size(); i++)
            if (slots_[i].object) f(PackHandle(kind_, slots_[i].generation, i), *slots_[i].object);
    }

    void Clear() {
        for (uint32_t i = 0; i < slots_.size(); i++) {
            if (slots_[i].object) {
                slots_[i].object.reset();
                free_.push_back(i);
            }
        }
    }

private:
    struct Slot {
        uint32_t generation = 0;
        std::unique_ptr<T> object;
    };
    HandleKind kind_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

template <typename H>
inline uintptr_t HandleValue(H h) {
    return reinterpret_cast<uintptr_t>(h);
}
template <typename H>
inline H MakeHandle(uintptr_t value) {
    return reinterpret_cast<H>(value);
}

}  // namespace win
