// suspension/array_extensions.h — empty every reference of a list at once.
#pragma once

#include <iterator>

#include "engine/core/object.h"

namespace suspension::ArrayExtensions {

// Sets every element of a list of object or component references (std::vector, std::array, a
// span of Ref<T>) to empty; the list keeps its length.
template <class List>
    requires requires(List& list) {
        { *std::begin(list) = nullptr };
    }
void ResetArray(List& array) {
    for (auto& reference : array) reference = nullptr;
}

} // namespace suspension::ArrayExtensions
