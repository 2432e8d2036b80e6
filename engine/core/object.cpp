#include "engine/core/object.h"

#include <vector>

#include "engine/core/assert.h"

namespace engine {

namespace {

// Slot 0 stays empty so that a zero id is null. A freed slot's generation moves on, so every
// handle to the old occupant fails to resolve from then on, even after the slot is reused.
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::vector<uint32_t> free;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

ObjectId allocate(Object* object) {
    SlotTable& t = table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = object;
    return {index, t.slots[index].generation};
}

} // namespace

Object::Object() : m_id(allocate(this)) {}
Object::Object(const Object&) : m_id(allocate(this)) {}

Object::~Object() {
    SlotTable& t = table();
    ENGINE_ASSERT(m_id.index < t.slots.size() && t.slots[m_id.index].object == this);
    Slot& slot = t.slots[m_id.index];
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    t.free.push_back(m_id.index);
}

Object* resolveObject(ObjectId id) {
    if (id.index == 0) return nullptr;
    SlotTable& t = table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

bool isValid(ObjectId id) { return resolveObject(id) != nullptr; }

} // namespace engine
