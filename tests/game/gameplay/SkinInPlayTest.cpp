/*
 * Checks that a skin bought and worn through SaveData reaches the character in the next level
 * spawned. The bare values are measured first with the starting skin, then a speed skin and a
 * health skin are worn in turn and compared with them. Wear has to come before Play, because the
 * player picks up look and effect when its level is spawned.
 */
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/ResourcesData.h"
#include "game/data/SaveData.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/Player.h"
#include "tests/game/GameFixture.h"

using namespace nb;
using namespace nbtest;

namespace {

class SkinInPlayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Resources::PushSearchPath(NB_SOURCE_DIR "/tests/fixtures/player");
        NavMesh::ClearCache();
        SaveData::ResetLaunchValues();
        SaveData::UnloadRecords();
        AddTopDownCamera();
        gc = GameController::Instance();
        SaveData::LoadAll();
        Frames(1);
    }
    // Drops the bought and worn skins along with the launch values, so that they do not carry over
    // into the next test.
    void TearDown() override {
        SaveData::UnloadRecords();
        SaveData::ResetLaunchValues();
        Resources::PopSearchPath();
        GameFixture::TearDown();
    }
    Player* Play() {
        gc->Clear();
        gc->SpawnLevel(0);
        Frames(2);
        return Player::instance.get();
    }
    // Owns and wears the first catalogue skin with this effect; its entry.
    const SkinsData& Wear(EffectType effect) {
        // Entries with a value of 0 are passed over because they would raise nothing, and the
        // comparison with the bare values would prove nothing. The returned reference points into
        // the catalogue.
        for (const SkinsData& s : ResourcesData::SkinCatalogue()->skinDatas)
            if (s.effectType == effect && s.valueEffect > 0) {
                SaveData::BuySkin(s.id);
                EXPECT_TRUE(SaveData::SetCurrentSkin(s.id));
                return s;
            }
        ADD_FAILURE() << "no skin with that effect";
        return ResourcesData::SkinCatalogue()->skinDatas[0];
    }
    GameController* gc = nullptr;
};

TEST_F(SkinInPlayTest, TheWornSkinDressesTheCharacterAndItsEffectIsFeltInTheLevel) {
    Player* p = Play();
    ASSERT_TRUE(p);
    const float baseSpeed = p->agent->speed;
    const int baseHealth = p->health;
    EXPECT_EQ(p->playerSprite->sprite.path, "art/characters/player_0");

    const SkinsData& fast = Wear(EffectType::Speed);
    p = Play();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->playerSprite->sprite.path, "art/characters/player_" + std::to_string(fast.id));
    EXPECT_FLOAT_EQ(p->agent->speed, baseSpeed + std::ceil(baseSpeed * fast.valueEffect / 100.0f));
    EXPECT_EQ(p->health, baseHealth);
    auto motion = ResourcesData::SkinCatalogue()->animators[static_cast<size_t>(fast.id)].asset;
    EXPECT_EQ(p->animator->runtimeAnimatorController(), motion);

    const SkinsData& tough = Wear(EffectType::Health);
    p = Play();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->playerSprite->sprite.path, "art/characters/player_" + std::to_string(tough.id));
    // The bonus is a percentage rounded up to whole points: 20 percent of 5 health adds 1 and
    // gives 6.
    EXPECT_EQ(p->health, baseHealth + static_cast<int>(std::ceil(baseHealth * tough.valueEffect / 100.0f)));
    EXPECT_GT(p->health, baseHealth);
    // The speed skin worn before must leave no trace: effects replace one another and do not add
    // up.
    EXPECT_FLOAT_EQ(p->agent->speed, baseSpeed);
}

}  // namespace
