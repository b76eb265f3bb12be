/*
 * Switches a guard's protection on and off, after cutting the zone loose from the guard's body.
 */
#include "game/gameplay/ShieldEnemy.h"

#include "engine/assets/FieldVisitor.h"
#include "game/gameplay/Enemy.h"

void ShieldEnemy::Fields(FieldVisitor& v) {
    v("enemy", enemy);
    v("effectShield", effectShield);
}

void ShieldEnemy::Start() {
    // With no guard assigned the parent stands in as the body.
    Transform* body = enemy ? enemy->transform() : transform()->parent();
    if (body && transform()->IsChildOf(body)) transform()->SetParent(body->parent(), true);
}

void ShieldEnemy::OnActiveShield() {
    if (enemy) enemy->SetProtectByShield(true);
    if (effectShield) effectShield->Play();
}

void ShieldEnemy::OnDeactiveShield() {
    if (enemy) enemy->SetProtectByShield(false);
}
