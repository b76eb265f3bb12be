/*
 * Shows the stored balance once in Start, then takes each new value from the GemChange event
 * instead of reading the save again.
 */
#include "game/ui/CurrencyGem.h"

#include "engine/assets/FieldVisitor.h"
#include "game/core/EventDispatcher.h"
#include "game/data/SaveData.h"

void CurrencyGem::Fields(FieldVisitor& v) {
    v("gemValue", gemValue);
    v("gemAnim", gemAnim);
    v("gemAnimState", gemAnimState);
}

void CurrencyGem::Start() {
    ShowValue(SaveData::Gem());
    EventDispatcher::Instance()->AddListener<EventKey::GemChange>(this, &CurrencyGem::OnGemChange);
    listening_ = true;
}

void CurrencyGem::OnDestroy() {
    // Still false when Start never ran, so there is no listener to remove.
    if (!listening_) return;
    if (auto* bus = EventDispatcher::Instance())
        bus->RemoveListener<EventKey::GemChange>(this, &CurrencyGem::OnGemChange);
}

void CurrencyGem::OnGemChange(const EventKey::GemChange& data) {
    ShowValue(data.gem);
}

void CurrencyGem::ShowValue(int gem) {
    if (gemValue) gemValue->text = std::to_string(gem);
    // Start comes through here too, so the animation also plays on the first display.
    if (gemAnim) gemAnim->Play(gemAnimState);
}
