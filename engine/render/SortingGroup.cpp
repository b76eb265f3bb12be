#include "engine/render/SortingGroup.h"

#include "engine/assets/FieldVisitor.h"

namespace nb {

NB_REGISTER_COMPONENT(SortingGroup);

void SortingGroup::Fields(FieldVisitor& v) {
    v("sortingOrder", sortingOrder);
}

}  // namespace nb
