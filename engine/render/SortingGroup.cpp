/*
 * Hands the group's sorting order to a field visitor by name.
 */
#include "engine/render/SortingGroup.h"

#include "engine/assets/FieldVisitor.h"

namespace nb {

void SortingGroup::Fields(FieldVisitor& v) {
    v("sortingOrder", sortingOrder);
}

}  // namespace nb
