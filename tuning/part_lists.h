// tuning/part_lists.h — showing one part object of a category and hiding the rest.
//
// The body-kit loader and the random body kit both work on flat lists of part objects that belong
// to the car model: in each category exactly one object is shown.
#pragma once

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

} // namespace tuning
