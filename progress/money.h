// progress/money.h — the one balance: its start value, how every reader reads it, and which prices
// can be paid from it.
//
//   const int balance = progress::readMoney(engine::saveStore());            // 50000 on a fresh store
//   switch (progress::checkPrice(balance, price)) { ... }
//
// Every reader of "Money" reads it here, so a new player sees one balance everywhere: the garage, the
// repair shop and the money code all start from kStartMoney until the first write.
#pragma once

namespace engine {
class SaveStore;
}

namespace progress {

// The balance of a store that holds no "Money" (a new player, or after the erase code).
inline constexpr int kStartMoney = 50000;

// "Money", or kStartMoney when the store holds none (or holds it as another type).
int readMoney(const engine::SaveStore& store);

enum class PriceCheck {
    Affordable,   // price 0 .. balance: pay it
    TooExpensive, // more than the balance: the shop's refusal
    Negative,     // below 0: refused with a log line by the payer; nothing is charged or granted
};

// Whether `price` can be paid from `balance`. A negative price (a console `set`, a designer's typo)
// is never paid: subtracting it would raise the balance, and the lowest int would overflow it.
PriceCheck checkPrice(int balance, int price);

} // namespace progress
