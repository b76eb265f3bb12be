/*
 * Plays one chest's part: a pulsing closed face, the tap that trades a key for a reward, and the
 * reset to closed. OpenBox drives the tap, with BeOpen showing the reward and granting a skin, and
 * GetPrizeBox paying gems. The panel must have set main and drawn its rewards before a tap, and it
 * calls ResetData for a new showing. The closed picture is recorded once from background so that
 * the reset can put it back.
 */
#include "game/screens/PrizeBoxPanel/SlotPrizeBox.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/data/SaveData.h"
#include "game/screens/PrizeBoxPanel/PrizeBoxPanel.h"

void SlotPrizeBox::Fields(FieldVisitor& v) {
    v("btn", btn);
    v("background", background);
    v("open", open);
    v("boxClose", boxClose);
    v("reward", reward);
    v("gem", gem);
    v("numberGem", numberGem);
    v("rewardBox", rewardBox);
}

void SlotPrizeBox::Awake() {
    RecordClosedBackground();
}

// Tried from Awake, ResetData and BeOpen, because the sprite may not be set at the earlier calls.
// The first one found is kept, so the opened picture cannot replace it later.
void SlotPrizeBox::RecordClosedBackground() {
    if (closedRecorded_ || !background || !background->sprite) return;
    closedBackground_ = background->sprite;
    closedRecorded_ = true;
}

void SlotPrizeBox::Start() {
    Ref<SlotPrizeBox> self(this);
    if (btn)
        btn->onClick.AddListener([self] {
            if (self) self->OpenBox();
        });
}

void SlotPrizeBox::OnEnable() {
    if (isOpened || !boxClose) return;
    Ref<GameObject> face = boxClose;
    pulseDelay_ = Tween::DelayedCall(
        Random::Range(kPulseDelayMin, kPulseDelayMax), [self = Ref<SlotPrizeBox>(this), face] {
            // Checked again because the chest may have been opened or destroyed during the delay.
            if (!self || !face || self->isOpened) return;
            self->tweenScale = DOScale(face->transform(), kPulseScale, kPulseTime)
                                   .SetEase(Ease::InBounce)
                                   .SetLoops(-1, LoopType::Yoyo);
        });
}

void SlotPrizeBox::OnDisable() {
    StopPulse();
}

void SlotPrizeBox::StopPulse() {
    if (pulseDelay_) pulseDelay_.Kill(false);
    if (tweenScale) tweenScale.Kill(false);
    // A pulse killed midway leaves the face enlarged, so the scale is put back to 1.
    if (boxClose) boxClose->transform()->SetLocalScale(Vector3::one());
}

void SlotPrizeBox::ResetData() {
    RecordClosedBackground();
    if (background && closedRecorded_) background->sprite = closedBackground_;
    if (boxClose) boxClose->SetActive(true);
    if (reward) reward->SetActive(false);
    if (btn) btn->interactable = true;
}

void SlotPrizeBox::OpenBox() {
    if (SaveData::Key() <= 0 || !main) return;
    // Opening does not look at isOpened (it outlives the showing); the dead button keeps a
    // second tap on this chest from spending another key.
    if (btn) btn->interactable = false;
    // The key is spent before main->OnOpenBox, which reads the count: on the last key it must see
    // 0 to offer the ad or close.
    SaveData::SetKey(SaveData::Key() - 1);
    const PrizeBoxData data = main->GetBox();
    BeOpen(data);
    GetPrizeBox(data);
    main->OnOpenBox();
    isOpened = true;
    StopPulse();
}

void SlotPrizeBox::BeOpen(const PrizeBoxData& data) {
    if (reward) reward->SetActive(true);
    if (boxClose) boxClose->SetActive(false);
    const bool isGem = data.TypePrize == ClassifyPrizeBox::Gem;
    if (gem) gem->SetActive(isGem);
    if (numberGem) {
        numberGem->gameObject()->SetActive(isGem);
        if (isGem) numberGem->text = std::to_string(data.Value);
    }
    if (rewardBox) rewardBox->gameObject()->SetActive(!isGem);
    RecordClosedBackground();
    if (background && open) background->sprite = open;
    if (!isGem) {
        if (rewardBox) rewardBox->SetSprite(SaveData::GetIconSinById(data.Value));
        SaveData::BuySkin(data.Value);
        SaveData::SetCurrentSkin(data.Value);
    }
}

void SlotPrizeBox::GetPrizeBox(const PrizeBoxData& data) {
    if (data.TypePrize != ClassifyPrizeBox::Gem) return;  // the skin was granted by BeOpen
    SaveData::SetGem(SaveData::Gem() + data.Value);
    if (main) main->FlyGems(gameObject());
}
