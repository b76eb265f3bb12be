#include "game/gameplay/ShieldEnemy.h"

#include "game/gameplay/Enemy.h"

NB_REGISTER_COMPONENT(ShieldEnemy);

void ShieldEnemy::Fields(FieldVisitor& v) {
    v("enemy", enemy);
    v("effectShield", effectShield);
}

void ShieldEnemy::OnActiveShield() {
    if (enemy) enemy->SetProtectByShield(true);
    if (effectShield) effectShield->Play();
}

void ShieldEnemy::OnDeactiveShield() {
    if (enemy) enemy->SetProtectByShield(false);
}
