#include "game/ui/Panel.h"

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
