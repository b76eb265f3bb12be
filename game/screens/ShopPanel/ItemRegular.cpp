/*
 * Adds a worn marker to the shared card; each ShowFace resets it, which also ends a leftover
 * highlight.
 */
#include "game/screens/ShopPanel/ItemRegular.h"

#include "engine/assets/FieldVisitor.h"

void ItemRegular::Fields(FieldVisitor& v) {
    ShopItem::Fields(v);
    v("current", current);
}

void ItemRegular::SetHighlight(bool on) {
    if (current) current->SetActive(on);
}

void ItemRegular::ShowFace(Face f) {
    ShopItem::ShowFace(f);
    SetHighlight(f == Face::Worn);
}
