/*
 * Pairs list positions with names and checks a name list for entries that would mix up saved
 * progress. The roster takes over the vector at construction and its methods are const, so a
 * name's position is its index throughout. problems() relies on find() to spot repeats.
 */
#include "progress/car_identity.h"

namespace progress {

CarRoster::CarRoster(std::vector<std::string> names) : m_names(std::move(names)) {}

// The range test comes before the cast, because a negative index would become a huge size_t.
std::optional<CarIdentity> CarRoster::car(int index) const {
    if (index < 0 || index >= size()) return std::nullopt;
    return CarIdentity{index, m_names[static_cast<size_t>(index)]};
}

std::optional<CarIdentity> CarRoster::find(std::string_view name) const {
    for (int i = 0; i < size(); ++i)
        if (m_names[static_cast<size_t>(i)] == name) return CarIdentity{i, m_names[static_cast<size_t>(i)]};
    return std::nullopt;
}

std::vector<std::string> CarRoster::problems() const {
    std::vector<std::string> found;
    for (int i = 0; i < size(); ++i) {
        const std::string& name = m_names[static_cast<size_t>(i)];
        if (name.empty()) {
            found.push_back("car " + std::to_string(i) + " has no name; its name-keyed progress belongs to no car");
            // Skips the repeat test, so two empty names are reported as nameless, not as a pair.
            continue;
        }
        // Reported once, at the later car: the first keeps the keys it always had.
        const std::optional<CarIdentity> first = find(name);
        // find() returns the lowest match: three cars named "A" give two lines, 0 with 1 and 0
        // with 2.
        if (first && first->index != i)
            found.push_back("cars " + std::to_string(first->index) + " and " + std::to_string(i) +
                            " are both named \"" + name +
                            "\"; they share every purchase, stat and condition keyed by the name");
    }
    return found;
}

} // namespace progress
