// What the three shop items share: the skin's picture, its effect texts, the lock icon and the
// background of the face it shows (locked, unlocked, worn). A tap on an owned item wears it.
#pragma once

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/Engine.h"
#include "game/data/SkinsData.h"
#include "game/ui/RippleButton.h"

class ShopContainer;

class ShopItem : public Behaviour {
public:
    enum class Face { Locked, Unlocked, Worn };

    Ref<RippleButton> button;  // tap to wear
    Ref<Image> icon;
    Ref<Animator> animator;  // the skin's animated picture
    Ref<TextLabel> description;
    Ref<TextLabel> value;
    Ref<GameObject> iconLock;
    Ref<Image> BG;
    AssetRef<Sprite> colorLock, colorUnlock, colorCurrent;
    int id = 0;

    void Fields(FieldVisitor& v) override;

    // Fills the item for one catalogue entry and shows the face that matches ownership.
    void Init(const SkinsData& skin, std::shared_ptr<AnimatorController> controller,
              ShopContainer* container);
    Face face() const { return face_; }

protected:
    // Shows one face; the kinds add their own objects.
    virtual void ShowFace(Face f);
    void SetBackground(Image* bg, const AssetRef<Sprite>& sprite);
    Ref<ShopContainer> container_;

private:
    void Wear();
    Face face_ = Face::Locked;
};
