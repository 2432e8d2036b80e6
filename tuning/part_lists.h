// tuning/part_lists.h — showing one part object of a category and hiding the rest.
//
// The body-kit loader and the random body kit both work on flat lists of part objects that belong
// to the car model: in each category exactly one object is shown.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace tuning {

using PartList = std::vector<engine::ObjectRef>;

// Hides every object of `parts` (destroyed entries are skipped).
void hideAll(const PartList& parts);

// Shows `parts[index]`. An index outside a non-empty list shows part 0 instead and logs one line
// naming `owner` and `category`, so a list shortened after the shop stored an index still shows a
// whole car. An empty list shows nothing. Returns the index shown, -1 for none.
int showPart(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner);

// Hides every part of a non-empty list, then shows `parts[index]` as showPart() does; an empty list
// is left alone, so a model without that category keeps the rest of its kit.
void showOnly(const PartList& parts, int index, std::string_view category, const engine::SceneObject& owner);

struct NamedPartList {
    const PartList* parts;
    std::string_view category;
};
// Hides every part of each list, then shows entry `index` of each non-empty one (one wheel design
// on all four wheels). A missing entry shows part 0 and is one fault: logged once for all lists.
void showInEach(std::span<const NamedPartList> lists, int index, const engine::SceneObject& owner);

} // namespace tuning
