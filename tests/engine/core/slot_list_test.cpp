// The slot list under the scene's objects and the frame's components: order, slots that always name
// their own entry, and compaction that waits for walks.
#include "engine/core/detail/slot_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

using engine::detail::ListWalk;

struct Item {
    int name = 0;
    uint32_t slot = UINT32_MAX;
};
uint32_t& slotOf(Item& item) { return item.slot; }
using Items = engine::detail::SlotList<Item, std::unique_ptr<Item>, &slotOf>;

// The names of the entries in order, holes skipped; fails when an entry's slot is not its index.
std::vector<int> namesOf(const Items& list) {
    std::vector<int> names;
    for (size_t slot = 0; slot < list.size(); ++slot) {
        if (!list[slot]) continue;
        EXPECT_EQ(list[slot]->slot, slot) << "item " << list[slot]->name;
        names.push_back(list[slot]->name);
    }
    return names;
}

TEST(SlotList, OrderAndSlotsHoldThroughARandomRunOfRemovesAndCompactions) {
    Items list;
    std::vector<Item*> live; // the model, in the order added
    std::mt19937 rng(7);
    int next = 0;
    for (int step = 0; step < 5000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        switch (rng() % 4) {
        case 0:
        case 1: {
            auto item = std::make_unique<Item>();
            item->name = next++;
            live.push_back(item.get());
            list.add(std::move(item));
            break;
        }
        case 2:
            if (!live.empty()) {
                const size_t i = rng() % live.size();
                std::unique_ptr<Item> taken = list.remove(*live[i]);
                ASSERT_EQ(taken.get(), live[i]) << "remove hands back the very entry";
                EXPECT_EQ(taken->slot, Items::kNoSlot);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        default: list.compact(); break;
        }
        std::vector<int> expected;
        for (Item* item : live) expected.push_back(item->name);
        ASSERT_EQ(namesOf(list), expected);
    }
}

TEST(SlotList, AnItemOutOfTheListHasNoSlotToRemoveBy) {
    // Not owning, so the items outlive clear(), as the frame's components outlive a reset.
    engine::detail::SlotList<Item, Item*, &slotOf> list;
    Item kept{1};
    Item outside{2};
    list.add(&kept);
    EXPECT_EQ(list.remove(outside), nullptr);
    EXPECT_EQ(list[0], &kept);
    list.clear();
    EXPECT_EQ(kept.slot, Items::kNoSlot);
    EXPECT_EQ(list.remove(kept), nullptr) << "cleared: nothing left to take";
    list.add(&kept);
    EXPECT_EQ(kept.slot, 0u);
}

TEST(SlotList, CompactionWaitsUntilEveryWalkHasEnded) {
    Items list;
    std::vector<Item*> items;
    for (int i = 0; i < 8; ++i) {
        auto item = std::make_unique<Item>();
        item->name = i;
        items.push_back(item.get());
        list.add(std::move(item));
    }
    {
        ListWalk outer(list);
        {
            ListWalk inner(list);
            for (int i = 0; i < 6; ++i) list.remove(*items[static_cast<size_t>(i)]);
            list.compact();
        }
        list.compact();
        EXPECT_EQ(list.size(), 8u) << "a walk is still running: its indices must keep meaning the same entries";
        EXPECT_EQ(list[6].get(), items[6]);
    }
    list.compact();
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(namesOf(list), (std::vector<int>{6, 7}));
}

} // namespace
