// engine/core/detail/component_lists.h — the scene's components by concrete type, for finding by type.
//
// Every scene component (not Transforms, not templates' components) sits in the list of its
// concrete type, in creation order, so finding all cameras walks the cameras and nothing else.
// A query type T (a base such as Collider too) is answered by the lists of the concrete types that
// are a T, merged by creation order. Which lists those are is worked out once per pair of query
// type and concrete type and then kept, even through resetEngine(): a class's bases never change.
//
// A destroyed component's entry turns null and stays until compact(), and compact() waits while a
// walk is running, so a walk keeps its place whatever its callback creates or destroys. A list is
// only compacted once a quarter of it is holes (detail/slot_list.h: worthCompacting).
#pragma once

#include <cstdint>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.h"

namespace engine::detail {

class ComponentLists {
public:
    static constexpr uint32_t kNoList = UINT32_MAX;

    // A component joins its type's list when it is registered (its creation order is set).
    void add(Component& component);
    // Its entry reads null from now on; harmless for a component that is in no list.
    void remove(Component& component);
    // Drops the null entries of the lists worth it, unless a walk is running (then at the next call).
    void compact();
    // Empties every list (resetEngine); the query cache stays valid and walks in progress end.
    void clear();

    // The concrete lists whose type is a T, where `isType` tells whether a component is a T.
    // Valid until the next add(): a new concrete type may join.
    std::span<const uint32_t> listsFor(std::type_index queryType, TypeTest isType);
    const std::vector<Component*>& entries(uint32_t list) const { return m_lists[list].entries; }
    // Moves on with every clear(): a walk whose callback reset the engine stops there.
    uint64_t generation() const { return m_generation; }

    // Walks in progress (nested walks count each).
    void beginWalk() { ++m_walks; }
    void endWalk() { --m_walks; }

private:
    struct TypeList {
        std::vector<Component*> entries; // creation order; null = destroyed, until compact()
        size_t holes = 0;
        // Queries made while this list was empty, so with no component to test them on: they are
        // tested on the next component that joins.
        std::vector<uint32_t> untested;
    };
    struct Query {
        TypeTest isType = nullptr;
        std::vector<uint32_t> lists;
    };

    std::vector<TypeList> m_lists;
    std::unordered_map<std::type_index, uint32_t> m_listOfType;
    std::vector<Query> m_queries;
    std::unordered_map<std::type_index, uint32_t> m_queryOfType;
    uint64_t m_generation = 0;
    int m_walks = 0;
};

} // namespace engine::detail
