/*
 * Turns the skin catalogue into three grids of shop cards and refills them on demand. Awake splits
 * the catalogue into one list per type, and InitShop walks those lists, so the split has to come
 * first. For each entry it reuses or creates the child at the same index, places it and lets the
 * card read ownership and the worn skin from the save data. Cards call InitShop again after a
 * change, so filling must be repeatable on existing children.
 */
#include "game/screens/ShopPanel/ShopContainer.h"

#include <algorithm>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Prefab.h"
#include "game/data/ResourcesData.h"

void ShopContainer::Fields(FieldVisitor& v) {
    v("contentRegular", contentRegular);
    v("contentPremium", contentPremium);
    v("contentPrizeRoom", contentPrizeRoom);
    v("itemRegular", itemRegular);
    v("itemPremium", itemPremium);
    v("itemPrizeRoom", itemPrizeRoom);
    v("animators", animators);
    v("columns", columns);
    v("spacing", spacing);
}

void ShopContainer::Awake() {
    ListSkinRegular.clear();
    ListSkinPremium.clear();
    ListSkinPrizeRoom.clear();
    auto catalogue = ResourcesData::SkinCatalogue();
    if (!catalogue) return;
    for (const SkinsData& s : catalogue->skinDatas) {
        // Types other than Premium and PrizeRoom land in the regular list.
        if (s.skinType == SkinType::Premium)
            ListSkinPremium.push_back(s);
        else if (s.skinType == SkinType::PrizeRoom)
            ListSkinPrizeRoom.push_back(s);
        else
            ListSkinRegular.push_back(s);
    }
}

void ShopContainer::OnEnable() {
    InitShop();
}

std::shared_ptr<AnimatorController> ShopContainer::AnimatorFor(int skinId) const {
    // An id outside the animators list gives null, so the card is still filled, just without a
    // controller.
    if (skinId < 0 || static_cast<size_t>(skinId) >= animators.size()) return nullptr;
    return animators[static_cast<size_t>(skinId)].asset;
}

void ShopContainer::Place(Transform* item, int i, int count) {
    auto* rt = item->gameObject()->GetComponent<RectTransform>();
    // The columns check also guards the modulo and division below against zero.
    if (!rt || columns < 1) return;
    const int col = i % columns, row = i / columns;
    // Rows are centred on the parent's top edge; a short last row is centred too.
    const Vector2 cell = rt->sizeDelta;
    // Only the last row can hold fewer cards than columns. With 5 cards in 3 columns, card 4 has
    // col 1, row 1 and inRow 2; for 100-unit cells and a gap of 24, width is 224, x is -112 + 50 +
    // 124 = 62 and y is -50 - 124 = -174.
    const int inRow = std::min(columns, count - row * columns);
    const float width = static_cast<float>(inRow) * cell.x + static_cast<float>(inRow - 1) * spacing.x;
    rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {-width / 2 + cell.x / 2 + static_cast<float>(col) * (cell.x + spacing.x),
                            -cell.y / 2 - static_cast<float>(row) * (cell.y + spacing.y)};
}

template <class Item>
Item* ShopContainer::ChildItem(RectTransform* parent, int i) const {
    if (!parent || i < 0 || i >= parent->transform()->childCount()) return nullptr;
    return parent->transform()->GetChild(i)->gameObject()->template GetComponent<Item>();
}

template <class Item>
Item* ShopContainer::ItemAt(RectTransform* parent, const AssetRef<Prefab>& tmpl, int i, int count) {
    if (!parent) return nullptr;
    Transform* p = parent->transform();
    // InitShop asks for indices in ascending order, so one new child is enough to reach i. The
    // count is checked again after Instantiate because GetChild needs a valid index.
    if (i >= p->childCount()) {
        if (!tmpl) {
            Debug::LogError("ShopContainer: no item template for " + std::string(Item::kTypeName));
            return nullptr;
        }
        if (!Instantiate(*tmpl.get(), p) || i >= p->childCount()) return nullptr;
    }
    Transform* child = p->GetChild(i);
    // An earlier fill may have hidden this child as surplus.
    child->gameObject()->SetActive(true);
    Place(child, i, count);
    return child->gameObject()->template GetComponent<Item>();
}

void ShopContainer::InitShop() {
    // The sample pointer is always null and never dereferenced; it only carries the card type into
    // the generic lambda.
    auto fill = [this](auto* sample, RectTransform* parent, const AssetRef<Prefab>& tmpl,
                       const std::vector<SkinsData>& list) {
        using Item = std::remove_pointer_t<decltype(sample)>;
        for (size_t i = 0; i < list.size(); ++i) {
            Item* item = ItemAt<Item>(parent, tmpl, static_cast<int>(i), static_cast<int>(list.size()));
            if (!item) continue;
            // Named after the skin, so a path finds the card ("ShopPanel/objRegular/content/Skin3").
            item->gameObject()->name = "Skin" + std::to_string(list[i].id);
            if constexpr (std::is_same_v<Item, ItemPremium>)
                item->InitPremium(list[i], AnimatorFor(list[i].id), this);
            else
                item->Init(list[i], AnimatorFor(list[i].id), this);
        }
        // Children beyond the list are hidden rather than destroyed, so ItemAt can reuse them.
        // With 5 children and 3 entries, children 3 and 4 go inactive.
        if (parent)
            for (int i = static_cast<int>(list.size()); i < parent->transform()->childCount(); ++i)
                parent->transform()->GetChild(i)->gameObject()->SetActive(false);
    };
    fill(static_cast<ItemRegular*>(nullptr), contentRegular.get(), itemRegular, ListSkinRegular);
    fill(static_cast<ItemPremium*>(nullptr), contentPremium.get(), itemPremium, ListSkinPremium);
    fill(static_cast<ItemPrizeRoom*>(nullptr), contentPrizeRoom.get(), itemPrizeRoom, ListSkinPrizeRoom);
}

ItemRegular* ShopContainer::RegularItem(int position) const {
    return ChildItem<ItemRegular>(contentRegular.get(), position);
}
ItemPremium* ShopContainer::PremiumItem(int position) const {
    return ChildItem<ItemPremium>(contentPremium.get(), position);
}
ItemPrizeRoom* ShopContainer::PrizeRoomItem(int position) const {
    return ChildItem<ItemPrizeRoom>(contentPrizeRoom.get(), position);
}
