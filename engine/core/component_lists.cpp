// The per-type component lists and the walk that finds by type through them.
//
// walkComponentsOfType(T)
//   | listsFor(T)        the concrete lists that are a T (cached; new types tested as they come)
//   | cursor per list    each list's end is fixed now: what is created during the walk waits
//   | repeat             the oldest live head of all cursors goes to the callback
#include "engine/core/detail/component_lists.h"

#include <algorithm>
#include <array>

#include "engine/core/assert.h"
#include "engine/core/detail/slot_list.h"
#include "engine/core/detail/world.h"

namespace engine::detail {

// ---- Lists ----

void ComponentLists::add(Component& component) {
    ENGINE_ASSERT(ComponentAccess::typeList(component) == kNoList && "component registered twice");
    const auto [found, isNewType] =
        m_listOfType.try_emplace(std::type_index(typeid(component)), static_cast<uint32_t>(m_lists.size()));
    const uint32_t list = found->second;
    if (isNewType) {
        m_lists.emplace_back();
        for (uint32_t q = 0; q < m_queries.size(); ++q) m_lists[list].untested.push_back(q);
    }
    TypeList& typeList = m_lists[list];
    for (uint32_t q : typeList.untested)
        if (m_queries[q].isType(&component)) m_queries[q].lists.push_back(list);
    typeList.untested.clear();
    ComponentAccess::typeList(component) = list;
    ComponentAccess::listSlot(component) = static_cast<uint32_t>(typeList.entries.size());
    typeList.entries.push_back(&component);
}

void ComponentLists::remove(Component& component) {
    const uint32_t list = ComponentAccess::typeList(component);
    if (list == kNoList) return;
    TypeList& typeList = m_lists[list];
    const uint32_t slot = ComponentAccess::listSlot(component);
    ENGINE_ASSERT(slot < typeList.entries.size() && typeList.entries[slot] == &component);
    typeList.entries[slot] = nullptr;
    ++typeList.holes;
    ComponentAccess::typeList(component) = kNoList;
}

void ComponentLists::compact() {
    // A running walk holds indices into the lists; the holes wait for the next call.
    if (m_walks > 0) return;
    for (TypeList& typeList : m_lists) {
        // Not every list with a hole, every frame: a trickle of destroys would pass the whole
        // list each frame.
        if (!worthCompacting(typeList.holes, typeList.entries.size())) continue;
        std::erase(typeList.entries, nullptr);
        for (uint32_t slot = 0; slot < typeList.entries.size(); ++slot)
            ComponentAccess::listSlot(*typeList.entries[slot]) = slot;
        typeList.holes = 0;
    }
}

void ComponentLists::clear() {
    for (TypeList& typeList : m_lists) {
        for (Component* c : typeList.entries)
            if (c) ComponentAccess::typeList(*c) = kNoList;
        typeList.entries.clear();
        typeList.holes = 0;
    }
    ++m_generation;
}

std::span<const uint32_t> ComponentLists::listsFor(std::type_index queryType, TypeTest isType) {
    const auto [found, isNewQuery] = m_queryOfType.try_emplace(queryType, static_cast<uint32_t>(m_queries.size()));
    const uint32_t q = found->second;
    if (isNewQuery) {
        m_queries.push_back({isType, {}});
        for (uint32_t list = 0; list < m_lists.size(); ++list) {
            TypeList& typeList = m_lists[list];
            // Any entry will do: all share one concrete type. Destroyed ones are nulled before they
            // are freed, so a non-null entry is still a whole object.
            auto sample = std::find_if(typeList.entries.begin(), typeList.entries.end(),
                                       [](Component* c) { return c != nullptr; });
            if (sample == typeList.entries.end()) typeList.untested.push_back(q);
            else if (isType(*sample)) m_queries[q].lists.push_back(list);
        }
    }
    return m_queries[q].lists;
}

// ---- The walk ----

namespace {

struct Cursor {
    uint32_t list = 0;
    uint32_t next = 0;
    uint32_t end = 0; // the list's size when the walk began
};

struct WalkScope {
    ComponentLists& lists;
    explicit WalkScope(ComponentLists& l) : lists(l) { lists.beginWalk(); }
    ~WalkScope() { lists.endWalk(); }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
};

bool live(Component* c) { return c && !ComponentAccess::destroyed(*c); }

void walk(ComponentLists& lists, std::span<Cursor> cursors, bool includeInactive, ComponentVisitor visit) {
    WalkScope scope(lists);
    const uint64_t generation = lists.generation();
    for (;;) {
        // Each list is in creation order, so the oldest of the heads is the next in creation order.
        // Heads are looked up again each time: the callback may have destroyed one or grown a list.
        Component* oldest = nullptr;
        Cursor* from = nullptr;
        for (Cursor& cursor : cursors) {
            const std::vector<Component*>& entries = lists.entries(cursor.list);
            while (cursor.next < cursor.end && !live(entries[cursor.next])) ++cursor.next;
            if (cursor.next == cursor.end) continue;
            Component* head = entries[cursor.next];
            if (!oldest || ComponentAccess::order(*head) < ComponentAccess::order(*oldest)) {
                oldest = head;
                from = &cursor;
            }
        }
        if (!oldest) return;
        ++from->next;
        if (!includeInactive && !ComponentAccess::owner(*oldest)->activeInHierarchy()) continue;
        if (!visit.call(visit.context, *oldest)) return;
        // The callback reset the engine: the lists it emptied are not the ones the cursors counted.
        if (lists.generation() != generation) return;
    }
}

} // namespace

void walkComponentsOfType(std::type_index type, TypeTest isType, bool includeInactive, ComponentVisitor visit) {
    ComponentLists& lists = world().componentLists;
    const std::span<const uint32_t> matching = lists.listsFor(type, isType);
    auto fill = [&](std::span<Cursor> cursors) {
        for (size_t i = 0; i < matching.size(); ++i)
            cursors[i] = {matching[i], 0, static_cast<uint32_t>(lists.entries(matching[i]).size())};
    };
    // A query spans one concrete type, or a few for a base type: the cursors fit on the stack.
    // Only a base of many types (Component itself) pays for an allocation.
    constexpr size_t kOnStack = 16;
    if (matching.size() <= kOnStack) {
        std::array<Cursor, kOnStack> cursors;
        const std::span<Cursor> used(cursors.data(), matching.size());
        fill(used);
        walk(lists, used, includeInactive, visit);
    } else {
        std::vector<Cursor> cursors(matching.size());
        fill(cursors);
        walk(lists, cursors, includeInactive, visit);
    }
}

} // namespace engine::detail
