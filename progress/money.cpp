/*
 * Reads the balance with a start value as fallback and sorts prices by whether they can be paid.
 */
#include "progress/money.h"

#include "engine/save/save_store.h"
#include "progress/save_keys.h"

namespace progress {

int readMoney(const engine::SaveStore& store) {
    return store.readInt(keys::kMoney, kStartMoney);
}

PriceCheck checkPrice(int balance, int price) {
    // Tested first: against a balance of 0, -5 would otherwise pass as Affordable.
    if (price < 0) return PriceCheck::Negative;
    return price > balance ? PriceCheck::TooExpensive : PriceCheck::Affordable;
}

} // namespace progress
