/*
 * Runs the gift chest: it shakes while waiting, then opens to give gems or a skin the player does
 * not own. InitGift resets the chest and chooses the gift, OnEnable starts the idle shake and the
 * delayed refusal button, and the open button starts a chain of tweens ending in RevealGift, which
 * hands the gift over and later hides the panel. opening_ blocks both buttons' handlers once the
 * chain starts and is cleared only by InitGift, so that must run before another opening. Callbacks
 * hold a Ref and test it before use, as the panel may be gone by then.
 */
#include "game/screens/GifBoxPanel/GifBoxPanel.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/data/ResourcesData.h"
#include "game/data/SaveData.h"
#include "game/screens/ResultPanel/ResultPanel.h"
#include "game/ui/CoinBurst.h"
#include "game/ui/UICharAnim.h"
#include "game/ui/UIManagerSystem.h"

namespace {
void SetShown(const Ref<RippleButton>& b, bool shown) {
    if (b) b->gameObject()->SetActive(shown);
}
void SetShown(const Ref<RectTransform>& rt, bool shown) {
    if (rt) rt->gameObject()->SetActive(shown);
}
void SetShown(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
// Rotation about z alone keeps a shake in the plane of the screen.
Vector3 AboutZ(float degrees) {
    return {0, 0, degrees};
}
}  // namespace

void GifBoxPanel::Fields(FieldVisitor& v) {
    Panel::Fields(v);
    v("buttonOpen", buttonOpen);
    v("buttonNoThank", buttonNoThank);
    v("Box", Box);
    v("capBox", capBox);
    v("objSkin", objSkin);
    v("anim", anim);
    v("iconSkin", iconSkin);
    v("bgSkin", bgSkin);
    v("spriteEquip", spriteEquip);
    v("iconLock", iconLock);
    v("textEffect", textEffect);
    v("textEffectValue", textEffectValue);
    v("objGemBonus", objGemBonus);
    v("effectCoin", effectCoin);
    v("gemTarget", gemTarget);
}

void GifBoxPanel::Start() {
    Ref<GifBoxPanel> self(this);
    if (buttonNoThank)
        buttonNoThank->onClick.AddListener([self] {
            if (self) self->OnNoThank();
        });
    if (buttonOpen)
        buttonOpen->onClick.AddListener([self] {
            if (self) self->OnGetGif();
        });
    // The resting positions are recorded before the opening moves anything, so that InitGift can
    // put the parts back for the next gift.
    if (capBox) posCap = capBox->anchoredPosition;
    if (objSkin) posSkin = objSkin->anchoredPosition;
    if (objGemBonus) posGem = objGemBonus->anchoredPosition;
    isInit = true;
}

void GifBoxPanel::OnEnable() {
    transform()->SetAsLastSibling();  // over the result screen, whatever was created first
    SetShown(buttonNoThank, false);
    // A delay left from an earlier showing would otherwise bring the button up too soon.
    if (nothankTween) nothankTween.Kill(false);
    Ref<RippleButton> button = buttonNoThank;
    nothankTween = Tween::DelayedCall(kNoThanksDelay, [button] { SetShown(button, true); });
    TweenDefault();
}

void GifBoxPanel::OnDisable() {
    StopIdle();
    if (nothankTween) nothankTween.Kill(false);
}

void GifBoxPanel::InitGift(bool giftSkin) {
    opening_ = false;
    SetShown(buttonOpen, true);
    SetShown(objGemBonus, false);
    // Until Start has run, the saved positions hold nothing useful and the parts still stand where
    // they were authored.
    if (isInit) {
        if (capBox) {
            capBox->anchoredPosition = posCap;
            capBox->transform()->SetLocalRotation({});
        }
        if (Box) Box->transform()->SetLocalRotation({});
        if (objSkin) objSkin->anchoredPosition = posSkin;
        if (objGemBonus) objGemBonus->anchoredPosition = posGem;
    }
    if (Box) Box->transform()->SetLocalScale(Vector3::one());
    SetShown(capBox, true);
    // The skin is hidden by scale, not by deactivating it; RevealGift sets the scale back to one.
    if (objSkin) objSkin->transform()->SetLocalScale(Vector3::zero());
    SetShown(spriteEquip, false);
    SetShown(iconLock, false);

    isGiftSkin = giftSkin;
    outOfSkin = false;
    if (!isGiftSkin) {
        valueGift = kGiftGems;
        return;
    }
    std::vector<int> pool;
    // percentage is filled in step with pool, so the position drawn from the weights also selects
    // the skin id. Owned skins and prize-room skins stay out of both.
    percentage.clear();
    maxRandom = 0;
    auto catalogue = ResourcesData::SkinCatalogue();
    if (catalogue)
        for (const SkinsData& skin : catalogue->skinDatas)
            if (skin.skinType != SkinType::PrizeRoom && !SaveData::SkinOwned(skin.id)) {
                pool.push_back(skin.id);
                percentage.push_back(skin.valuePercent);
                maxRandom += skin.valuePercent;
            }
    // A missing catalogue ends here too, so the code below can use it without a test. outOfSkin
    // makes RevealGift take the gem path although a skin was asked for.
    if (pool.empty()) {
        valueGift = kGiftGems;
        outOfSkin = true;
        return;
    }
    rewardSkinId = pool[static_cast<size_t>(WeightedSkinDraw(percentage))];
    const SkinsData* skin = catalogue->At(rewardSkinId);
    if (iconSkin) iconSkin->SetSprite(SaveData::GetIconSinById(rewardSkinId));
    // A valueEffect of 15 reads "+15%"; a skin not found by its id reads "+0%".
    if (textEffectValue) textEffectValue->text = "+" + std::to_string(skin ? skin->valueEffect : 0) + "%";
    if (textEffect) textEffect->text = EffectTypeName(skin ? skin->effectType : EffectType::Standard);
}

// Plays one round of the idle shake and schedules the next: when the chest's shake completes, a
// pause of kIdlePause follows and this method is called again. The loop ends by itself if the
// panel is inactive or opening when the pause runs out.
void GifBoxPanel::TweenDefault() {
    StopIdle();
    if (!Box || !capBox) return;
    lidShake_ = DOShakeRotation(capBox->transform(), 0.42f, AboutZ(25), 15, -30, true).SetEase(Ease::Flash);
    Ref<GifBoxPanel> self(this);
    defaultTween = DOShakeRotation(Box->transform(), 0.4f, AboutZ(30), 20, 30, true)
                       .SetEase(Ease::Flash)
                       .OnComplete([self] {
                           if (!self) return;
                           self->idleDelay_ = Tween::DelayedCall(kIdlePause, [self] {
                               if (self && self->isActiveAndEnabled() && !self->opening_)
                                   self->TweenDefault();
                           });
                       });
}

void GifBoxPanel::StopIdle() {
    // The pending pause and both shakes are stopped before the rotations are reset, since a
    // running shake would turn the parts again.
    if (idleDelay_) idleDelay_.Kill(false);
    if (lidShake_) lidShake_.Kill(false);
    if (defaultTween) defaultTween.Kill(false);
    // A shake stopped half-way would leave the chest tilted for the opening.
    if (capBox) capBox->transform()->SetLocalRotation({});
    if (Box) Box->transform()->SetLocalRotation({});
}

void GifBoxPanel::OnGetGif() {
    if (opening_) return;
    // The idle shake must end first, because the opening animates the same chest.
    StopIdle();
    EffectBoxGift();
}

void GifBoxPanel::OnNoThank() {
    if (opening_) return;
    Hide();
    if (UIManagerSystem* ui = UIManagerSystem::Instance())
        ui->Show<ResultPanel>({}, UIManagerSystem::ShowType::KeepCurrent);
}

// Squashes the chest, shakes it, stretches it back and lifts the lid, each step started by the
// completion of the one before: 0.3 + 0.4 + 0.3 + 0.3 = 1.3 seconds until RevealGift.
void GifBoxPanel::EffectBoxGift() {
    opening_ = true;
    SetShown(buttonNoThank, false);
    SetShown(buttonOpen, false);
    // Otherwise the refusal button could still appear in the middle of the opening.
    if (nothankTween) nothankTween.Kill(false);
    // Without a chest or lid there is nothing to animate, but the gift is still given.
    if (!Box || !capBox) {
        RevealGift();
        return;
    }
    Ref<GifBoxPanel> self(this);
    Transform* box = Box->transform();
    DOScale(box, Vector3{1, 0.7f, 1}, 0.3f).SetEase(Ease::Flash).OnComplete([self] {
        if (!self || !self->Box) return;
        Transform* b = self->Box->transform();
        DOShakeRotation(b, 0.4f, AboutZ(60), 45, 30, true).SetEase(Ease::Flash).OnComplete([self] {
            if (!self || !self->Box) return;
            DOScale(self->Box->transform(), Vector3::one(), 0.3f).SetEase(Ease::Flash).OnComplete([self] {
                if (!self || !self->capBox) return;
                self->Rise(self->capBox, kLidRise, 0.3f, [self] {
                    if (self) self->RevealGift();
                });
            });
        });
    });
}

// Moves a part up by an offset from where it stands now, so 20 raised by 100 ends at 120. Repeated
// calls add up, which is why InitGift restores the positions. A missing part runs the follow-up at
// once, so the sequence goes on.
void GifBoxPanel::Rise(const Ref<RectTransform>& rt, float by, float time, std::function<void()> then) {
    if (!rt) {
        if (then) then();
        return;
    }
    Ref<RectTransform> r = rt;
    const Vector2 end = r->anchoredPosition + Vector2{0, by};
    Tween::To<Vector2>([r] { return r ? r->anchoredPosition : Vector2{}; },
                       [r](Vector2 p) {
                           if (r) r->anchoredPosition = p;
                       },
                       end, time)
        .SetEase(Ease::Flash)
        .SetTarget(r.get())
        .OnComplete(std::move(then));
}

void GifBoxPanel::RevealGift() {
    SetShown(capBox, false);
    Ref<GifBoxPanel> self(this);
    // InitGift has set valueGift for both cases that reach this branch.
    if (!isGiftSkin || outOfSkin) {
        SetShown(objGemBonus, true);
        ShowEffectCoin();
        Rise(objGemBonus, kRewardRise, kRewardRiseTime, [self] {
            Tween::DelayedCall(kGemsCloseDelay, [self] {
                if (!self) return;
                // The gems are added only when the closing delay ends, just before the panel
                // hides, whereas a skin is bought and put on as soon as it is revealed.
                SaveData::SetGem(SaveData::Gem() + self->valueGift);
                self->Hide();
            });
        });
        return;
    }
    SetShown(iconLock, true);
    SaveData::BuySkin(rewardSkinId);
    SaveData::SetCurrentSkin(rewardSkinId);
    if (objSkin) objSkin->transform()->SetLocalScale(Vector3::one());
    if (anim) anim->Play(UICharAnim::StateName(rewardSkinId));
    // Swaps the lock for the equipped mark on its own timer, independent of the rise below. The
    // closing delay starts only once that rise is complete.
    Tween::DelayedCall(kEquipDelay, [self] {
        if (!self) return;
        SetShown(self->iconLock, false);
        SetShown(self->spriteEquip, true);
    });
    Rise(objSkin, kRewardRise, kRewardRiseTime, [self] {
        Tween::DelayedCall(kSkinCloseDelay, [self] {
            if (self) self->Hide();
        });
    });
}

// The coins start from the parent of the first coin; with no coins, or a parent without a
// RectTransform, the origin stays at its default.
void GifBoxPanel::ShowEffectCoin() {
    Vector2 origin{};
    if (!effectCoin.empty() && effectCoin.front()) {
        Transform* parent = effectCoin.front()->transform()->parent();
        if (auto* prt = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr)
            origin = prt->position();
    }
    CoinBurst::Fly(effectCoin, origin, kCoinSpread, gemTarget);
}
