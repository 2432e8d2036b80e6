// engine/core/detail/slot_list.h — an ordered list whose entries know their place in it.
//
// The scene's objects and the frame's components are kept in creation order, and taking one out
// must not cost a search through all of them. Each item holds its slot (its index here, read and
// written through `slotOf`); remove() empties that slot and leaves the hole where it is, so the
// other items keep their slots and a walk by index keeps its place. compact() closes the holes
// later, when no walk is running and enough of them have piled up to pay for the pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/assert.h"

namespace engine::detail {

// A pass over a list costs its length: waiting until a quarter of it is holes spreads that pass
// over at least a quarter as many removals, and a walk meanwhile skips at most one hole for every
// three entries. The per-type component lists follow the same rule.
constexpr bool worthCompacting(size_t holes, size_t size) { return holes > 0 && holes * 4 >= size; }

// Entry: a pointer to Item (raw or owning); slotOf(item) is the item's slot, kNoSlot when out.
template <class Item, class Entry, uint32_t& (*slotOf)(Item&)>
class SlotList {
public:
    static constexpr uint32_t kNoSlot = UINT32_MAX;

    // At the end, after every entry already in.
    void add(Entry entry) {
        ENGINE_ASSERT(slotOf(*entry) == kNoSlot && "added to the list twice");
        slotOf(*entry) = static_cast<uint32_t>(m_entries.size());
        m_entries.push_back(std::move(entry));
    }
    // Leaves a hole in the item's slot and hands back what held it (empty for an item not in the list).
    Entry remove(Item& item) {
        const uint32_t slot = slotOf(item);
        if (slot == kNoSlot) return Entry{};
        ENGINE_ASSERT(slot < m_entries.size() && std::to_address(m_entries[slot]) == &item && "stale slot");
        Entry taken = std::move(m_entries[slot]);
        m_entries[slot] = Entry{};
        slotOf(item) = kNoSlot;
        ++m_holes;
        return taken;
    }
    // Closes the holes, keeping the order, unless a walk is running or there are too few to bother.
    void compact() {
        if (m_walks > 0 || !worthCompacting(m_holes, m_entries.size())) return;
        size_t kept = 0;
        for (Entry& entry : m_entries) {
            if (!entry) continue;
            slotOf(*entry) = static_cast<uint32_t>(kept);
            if (&m_entries[kept] != &entry) m_entries[kept] = std::move(entry);
            ++kept;
        }
        m_entries.resize(kept);
        m_holes = 0;
    }
    // Takes every entry out (owning entries free their items), leaving each item with no slot.
    // Walks in progress see an empty list.
    void clear() {
        for (Entry& entry : m_entries)
            if (entry) slotOf(*entry) = kNoSlot;
        m_entries.clear();
        m_holes = 0;
    }

    // Holes included: the bound of a walk by index. A hole reads as a null entry.
    size_t size() const { return m_entries.size(); }
    const Entry& operator[](size_t slot) const { return m_entries[slot]; }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    // A walk by index holds slots: compact() waits until every walk (nested ones too) has ended.
    void beginWalk() { ++m_walks; }
    void endWalk() { --m_walks; }

private:
    std::vector<Entry> m_entries;
    size_t m_holes = 0;
    int m_walks = 0;
};

// Holds a walk open for as long as it lives.
template <class List>
class ListWalk {
public:
    explicit ListWalk(List& list) : m_list(list) { m_list.beginWalk(); }
    ~ListWalk() { m_list.endWalk(); }
    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;

private:
    List& m_list;
};

} // namespace engine::detail
