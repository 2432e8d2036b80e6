/*
 * Pins down how a balance is read from an in-memory save store and how a price is judged against a
 * balance. The first test takes one store from empty, through a value of the wrong type and real
 * balances, to erased; the second runs a table over the price check, which needs no store.
 */
#include "progress/money.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/save/save_store.h"
#include "progress/save_keys.h"

using progress::PriceCheck;

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(Money, EveryReaderStartsFromTheStartBalance) {
    auto store = engine::SaveStore::openInMemory();
    EXPECT_EQ(progress::readMoney(*store), 50000) << "a fresh store";
    EXPECT_EQ(progress::readMoney(*store), progress::kStartMoney);

    store->writeFloat(progress::keys::kMoney, 7.0f);
    EXPECT_EQ(progress::readMoney(*store), progress::kStartMoney) << "a float under the key is not a balance";

    // Zero and the debt tell a stored value from a missing one: a reader that took 0 for "nothing
    // saved" would hand back 50000 here.
    for (int stored : {0, 123, -40, kIntMax}) {
        store->writeInt(progress::keys::kMoney, stored);
        EXPECT_EQ(progress::readMoney(*store), stored) << "a stored balance, even 0, is kept";
    }

    store->eraseAll();
    EXPECT_EQ(progress::readMoney(*store), progress::kStartMoney) << "after the erase code";
}

TEST(Money, PriceCheckPaysWhatTheBalanceCoversAndNeverANegativePrice) {
    struct Case {
        const char* name;
        int balance, price;
        PriceCheck expected;
    };
    // The sign of the price is judged before the balance: kIntMax against -5000 is Negative,
    // although the balance would cover it. A zero price still fails from -10, because 0 is more
    // than -10.
    const Case cases[] = {
        {"free", 0, 0, PriceCheck::Affordable},
        {"exactly the balance", 20000, 20000, PriceCheck::Affordable},
        {"one more than the balance", 20000, 20001, PriceCheck::TooExpensive},
        {"anything from a debt", -10, 0, PriceCheck::TooExpensive},
        {"the largest price", kIntMax, kIntMax, PriceCheck::Affordable},
        {"minus one", 50000, -1, PriceCheck::Negative},
        {"minus one from nothing", 0, -1, PriceCheck::Negative},
        {"the lowest int, which would overflow", 50000, kIntMin, PriceCheck::Negative},
        {"negative although the balance is huge", kIntMax, -5000, PriceCheck::Negative},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(progress::checkPrice(c.balance, c.price), c.expected);
    }
}

} // namespace
