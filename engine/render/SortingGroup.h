// Makes every renderer below this object sort as one unit at this group's order, so a
// character's picture, labels and effects stay together against other characters.
#pragma once

#include "engine/scene/Component.h"

namespace nb {

class SortingGroup : public Behaviour {
    NB_COMPONENT(SortingGroup)
public:
    int sortingOrder = 0;
    void Fields(FieldVisitor& v) override;
};

}  // namespace nb
