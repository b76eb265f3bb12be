// Bullets: the pool of 100, one push per spawn, a health point per hit on the player,
// recycling on the player and on walls, and flying through everything else.
#include "engine/assets/Prefab.h"
#include "engine/physics/Rigidbody.h"
#include "fixtures/guards/GuardsFixture.h"
#include "game/core/PoolExtensions.h"

using namespace nb;

namespace {

class BulletTest : public nbtest::GuardsFixture {
protected:
    void SetUp() override {
        GuardsFixture::SetUp();
        ASSERT_TRUE(SpawnFixture("Guards_Range"));
        Frames(1);  // GameController fills the pool; the player starts
        tmpl = BulletTemplate();
        ASSERT_TRUE(tmpl);
        ASSERT_TRUE(ThePlayer());
    }
    GameObject* Fire(Vector3 at, float yaw) {
        return PoolExtensions::Spawn(AssetRef<Prefab>(nullptr, "Prefabs/Bullet"), at,
                                     Quaternion::Euler(0, yaw, 0), true);
    }
    GameObject* tmpl = nullptr;
};

TEST_F(BulletTest, PoolHoldsAHundredAndSpawnsReuseThem) {
    EXPECT_EQ(PoolManager::Instance()->PooledCount(tmpl), GameController::kBulletPoolSize);
    size_t objects = World::Get().liveObjectCount();
    GameObject* b = Fire({0, 0, 0}, 90);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(PoolManager::Instance()->PooledCount(tmpl), GameController::kBulletPoolSize - 1);
    EXPECT_EQ(World::Get().liveObjectCount(), objects);  // no new object in play
}

TEST_F(BulletTest, OneHitCostsTheRealPlayerOneHealthPointAndRecyclesTheBullet) {
    int health = ThePlayer()->health;
    GameObject* b = Fire({0, 0, 0}, 0);  // the player stands at (0, 0, 3)
    ASSERT_TRUE(b);
    Seconds(0.6f);
    EXPECT_EQ(ThePlayer()->health, health - 1);
    EXPECT_TRUE(GameController::Instance()->TakenDamage());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(PoolManager::Instance()->PooledCount(tmpl), GameController::kBulletPoolSize);
    EXPECT_EQ(PoolManager::Instance()->PooledAt(tmpl, GameController::kBulletPoolSize - 1),
              b);  // at the back
}

TEST_F(BulletTest, WallsTaggedObstacleStopBulletsAndOtherCollidersDoNot) {
    int health = ThePlayer()->health;
    GameObject* toWall = Fire({0, 0, 0}, 180);     // the wall at z = -3
    GameObject* toCrate = Fire({0, 0, 0.3f}, 90);  // an untagged trigger crate at x = 3, then open floor
    ASSERT_TRUE(toWall && toCrate);
    Seconds(0.6f);
    EXPECT_FALSE(toWall->activeSelf());
    EXPECT_TRUE(toCrate->activeSelf());
    EXPECT_GT(toCrate->transform()->position().x, 3.5f);  // through the crate and the ground
    EXPECT_EQ(ThePlayer()->health, health);
}

TEST_F(BulletTest, EverySpawnGetsOneFreshPushAlongItsOwnForward) {
    GameObject* b = Fire({0, 0, 0}, 180);
    ASSERT_TRUE(b);
    Frames(2);
    Vector3 v1 = b->GetComponent<Rigidbody>()->velocity();
    // speed × frame time over one 0.02 s step of a 1 kg body: 36000 / 60 × 0.02 = 12 units/s.
    EXPECT_NEAR(v1.z, -12.0f, 0.01f);
    EXPECT_NEAR(v1.x, 0, 1e-3f);
    Seconds(0.6f);  // into the wall and back to the pool
    ASSERT_FALSE(b->activeSelf());
    // Reused copy, new direction: only the new push counts.
    for (int i = 0; i < GameController::kBulletPoolSize; ++i) {
        GameObject* c = Fire({-5, 0, 5}, 90);
        if (c == b) break;
    }
    ASSERT_TRUE(b->activeSelf());
    Frames(2);
    Vector3 v2 = b->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v2.x, v1.magnitude(), v1.magnitude() * 0.05f);
    EXPECT_NEAR(v2.z, 0, 1e-3f);
}

// The push is the same at every frame rate: 36000 / 60 × 0.02 s over a 1 kg body = 12 units/s.
TEST_F(BulletTest, BulletsFlyAtTheSameSpeedAtEveryFrameRate) {
    for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f}) {
        SCOPED_TRACE(1.0f / dt);
        Frames(2, dt);
        GameObject* b = Fire({0, 0, 0}, 180);
        ASSERT_TRUE(b);
        Frames(2, dt);
        EXPECT_NEAR(b->GetComponent<Rigidbody>()->velocity().magnitude(), 12.0f, 0.01f);
        PoolExtensions::Recycle(b);
    }
}

}  // namespace
