// A gem counter: shows the stored balance and follows every GemChange with a pop.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/TextLabel.h"
#include "game/Engine.h"
#include "game/core/EventKey.h"

class CurrencyGem : public Behaviour {
    NB_COMPONENT(CurrencyGem)
public:
    Ref<TextLabel> gemValue;
    Ref<Animator> gemAnim;             // plays gemAnimState once per change
    std::string gemAnimState = "Pop";  // the one-shot state of gemAnim

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void OnDestroy() override;
    void OnGemChange(const EventKey::GemChange& data);

private:
    void ShowValue(int gem);
    bool listening_ = false;
};
