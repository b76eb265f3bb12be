#include "game/ui/Panel.h"

#include "engine/scene/InstanceRegistry.h"

// Screens are looked up by the bot and the tools many times a frame: the registry answers
// without a visit to every object.
Panel::Panel() {
    nb::InstanceRegistry<Panel>::Add(this);
}
Panel::~Panel() {
    nb::InstanceRegistry<Panel>::Remove(this);
}

void Panel::Show(std::any /*data*/, bool isDuplicated) {
    duplicated = isDuplicated;
    gameObject()->SetActive(true);
}

void Panel::Hide(std::any /*data*/) {
    if (duplicated)
        Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

void Panel::Back() {
    if (PhysicBackEnable()) Hide({});
}
