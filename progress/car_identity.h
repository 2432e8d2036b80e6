// progress/car_identity.h — which car a per-car save key belongs to: its index and its name, paired.
//
// The save file knows a car twice: by its index in the garage's roster ("3CarUnlocked",
// "3HoodSelected") and by its designer-set name ("Alpha_Life", "Alpha_Hood_1"). The catalogue pairs
// them (its list order is the index), and every per-car list of a shop or loader pairs them again by
// position. A CarIdentity carries both halves, so the key builders of save_keys.h pick the half their
// family is keyed by; a CarRoster holds one list's pairing and names what would break the save file.
//
//   const progress::CarRoster roster(namesInListOrder);
//   if (auto car = roster.car(CarSelected)) store.readFloat(keys::life(*car), keys::kLifeIntact);
//   for (const std::string& p : roster.problems()) engine::logWarning("GARAGE: repair list: " + p);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progress {

struct CarIdentity {
    int index = 0;    // position in the garage's roster, 0 first
    std::string name; // the designer-set name of that car in the list it came from
};

class CarRoster {
public:
    CarRoster() = default;
    // names[i] is car i.
    explicit CarRoster(std::vector<std::string> names);

    int size() const { return static_cast<int>(m_names.size()); }
    // Car `index`; nullopt outside 0 .. size() - 1.
    std::optional<CarIdentity> car(int index) const;
    // The first car called `name` (exact, case-sensitive, as keys compare); nullopt when none is.
    std::optional<CarIdentity> find(std::string_view name) const;

    // What would corrupt the name-keyed keys, one sentence each, for the caller's log line with its
    // module prefix: an empty name (keys such as "_Life" belong to no car) or a name given to two cars
    // (they would share every purchase, stat and condition). Empty when the roster is sound.
    std::vector<std::string> problems() const;

private:
    std::vector<std::string> m_names;
};

} // namespace progress
