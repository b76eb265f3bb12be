/*
 * Checks how a Rigidbody turns forces, sleep, kinematic mode and contact with walls or floors into
 * motion, and that the Box2D body behind it keeps its mass data current. Tests set up a body, push
 * it or change a setting, run a fixed number of steps and compare velocity and position with
 * values worked out from the 0.02 step. The tests that loop over cases reset the world each time,
 * so bodies must be made again after each reset. The last test reaches through PhysicsWorld to the
 * b2Body itself.
 */
#include <box2d/box2d.h>

#include <cstring>

#include "PhysicsTestUtil.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace nb;

namespace {

class RigidbodyTest : public nbtest::PhysicsTest {
protected:
    // The collider is a trigger, so nothing solid affects the motion and only the forces under
    // test count. The body starts at the origin.
    Rigidbody* Bullet(float mass) {
        auto* go = GameObject::Create("bullet");
        go->AddComponent<SphereCollider>()->isTrigger = true;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
};

TEST_F(RigidbodyTest, ContinuousForceGainsForceTimesStepOverMassInOneStep) {
    Rigidbody* rb = Bullet(2.0f);
    rb->AddForce({10, 0, 0}, ForceMode::Force);
    EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);  // nothing until the step
    Steps(1);
    // 10 × 0.02 ÷ 2 = 0.1.
    EXPECT_NEAR(rb->velocity().x, 10 * Time::fixedDeltaTime / 2.0f, 1e-6f);
    Steps(5);  // once only: it flies on at that speed
    EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-6f);
    // Six steps, not five: the step that applies the force also moves the body at its new speed,
    // giving 0.1 × 6 × 0.02 = 0.012.
    EXPECT_NEAR(rb->transform()->position().x, 0.1f * 6 * Time::fixedDeltaTime, 1e-4f);
}

TEST_F(RigidbodyTest, ForceModesDifferInMassAndTiming) {
    struct Case {
        ForceMode mode;
        float expectNow, expectAfterStep;
    } cases[] = {
        {ForceMode::Force, 0, 0.04f},         // 4 × 0.02 ÷ 2
        {ForceMode::Acceleration, 0, 0.08f},  // 4 × 0.02
        {ForceMode::Impulse, 2, 2},           // 4 ÷ 2
        {ForceMode::VelocityChange, 4, 4},
    };
    // Force and Acceleration wait for the step, while Impulse and VelocityChange show in
    // velocity() at once. The second check also catches an immediate mode being applied again by
    // the step.
    for (const Case& c : cases) {
        World::Reset();
        Rigidbody* rb = Bullet(2.0f);
        rb->AddForce({0, 0, 4}, c.mode);
        EXPECT_NEAR(rb->velocity().z, c.expectNow, 1e-5f) << static_cast<int>(c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().z, c.expectAfterStep, 1e-5f) << static_cast<int>(c.mode);
    }
}

TEST_F(RigidbodyTest, SleepStopsTheBodyUntilWokenOrPushed) {
    Rigidbody* rb = Bullet(1.0f);
    rb->SetVelocity({3, 0, 0});
    Steps(1);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // Taken after Sleep, so the three steps below must add nothing to it; at speed 3 they would
    // add 0.18.
    float x = rb->transform()->position().x;
    Steps(3);
    EXPECT_FLOAT_EQ(rb->transform()->position().x, x);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    // A push along z, across the earlier motion, so the new movement cannot be left over from the
    // old velocity.
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_GT(rb->transform()->position().z, 0.0f);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndIgnoreForces) {
    Rigidbody* rb = Bullet(1.0f);
    rb->isKinematic = true;
    // On a dynamic body of mass 1 this would give speed 100, or 4 along x over the two steps
    // below.
    rb->AddForce({100, 0, 0}, ForceMode::Impulse);
    rb->transform()->SetPosition({2, 1, 3});
    Steps(2);
    EXPECT_EQ(rb->transform()->position(), (Vector3{2, 1, 3}));
}

TEST_F(RigidbodyTest, ADynamicBodyIsStoppedByASolidWallButNotByTheFloor) {
    Box("ground", {0, -0.5f, 0}, {50, 1, 50})->tag = "Ground";
    Box("wall", {3, 0, 0}, {1, 2, 10});
    auto* go = GameObject::Create("crate");
    go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetVelocity({5, 0, 0});
    // One second at speed 5: an unhindered crate would reach x 5, past the wall.
    Steps(50);
    EXPECT_GT(go->transform()->position().x, 1.0f);   // the floor it overlaps did not hold it
    EXPECT_LT(go->transform()->position().x, 2.05f);  // the wall face is at 2.5, half a crate back
    // The crate overlaps the floor in height, yet it must be neither pushed up nor pulled down.
    EXPECT_FLOAT_EQ(go->transform()->position().y, 0.0f);
}

TEST_F(RigidbodyTest, OnlyTheFloorsTheGameNamesLetABodyThrough) {
    // A crate driven at a slab that lies across its way: a floor lets it pass, anything else stops it.
    struct Case {
        const char* what;
        const char* tag;
        int layer;
        bool passes;
    } cases[] = {
        {"floor by tag", "Ground", 0, true},
        {"floor by layer", "Untagged", nbtest::TestLayers::Ground, true},
        {"neither", "Untagged", 0, false},
        {"a tag the game did not name", "StepTut", 0, false},
    };
    // The slab's near face is at 7 - 5 = 2, so a blocked crate stops with its centre near 1.5,
    // under the 1.6 limit. One that passes travels for a second at speed 5 and ends near 5, over
    // the 4.0 limit.
    for (const Case& c : cases) {
        // SetUp names the floors once, so these cases also rely on that setting outlasting a world
        // reset.
        World::Reset();
        Box("slab", {7, 0, 0}, {10, 1, 10}, false, c.layer)->tag = c.tag;
        auto* go = GameObject::Create("crate");
        go->AddComponent<BoxCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetVelocity({5, 0, 0});
        Steps(50);
        float x = go->transform()->position().x;
        if (c.passes)
            EXPECT_GT(x, 4.0f) << c.what;
        else
            EXPECT_LT(x, 1.6f) << c.what;
    }
}

// However the body got where it is (Rigidbody or collider first, the rotation lock or the body
// type switched in play, the object off and on again), working its mass out from scratch now
// changes nothing, to the bit: no step leaves a stale mass, centre of mass or inertia behind.
TEST_F(RigidbodyTest, ABodysMassIsCurrentWhateverOrderItWasMadeIn) {
    // Reads the body's mass data, works it out again from its shapes and expects identical bits. A
    // failed ASSERT_NE leaves only this function, not the test.
    auto fullReset = [](Rigidbody* rb, const char* what) {
        b2Body* b = PhysicsWorld::Get().BodyOf(rb);
        ASSERT_NE(b, nullptr) << what;
        // Mass data matters only to dynamic bodies, so for other types nothing is compared.
        if (b->GetType() != b2_dynamicBody) return;
        b2MassData before, md;
        b->GetMassData(&before);
        b2Vec2 v = b->GetLinearVelocity(), p = b->GetWorldCenter();
        b->ResetMassData();
        b->GetMassData(&md);
        // Box2D derives mass and inertia from the shapes' densities. Inertia grows in proportion
        // to mass, so it is scaled by the same ratio: shapes weighing 1 under a Rigidbody of mass
        // 3 get three times the inertia. The guard avoids dividing by zero.
        if (md.mass > 0) md.I *= rb->mass / md.mass;
        md.mass = rb->mass;
        b->SetMassData(&md);
        b2MassData after;
        b->GetMassData(&after);
        b2Vec2 v2 = b->GetLinearVelocity(), p2 = b->GetWorldCenter();
        // A byte comparison is valid because b2MassData holds nothing but floats, with no padding
        // between them.
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0)
            << what << ": mass " << before.mass << " vs " << after.mass << ", I " << before.I << " vs "
            << after.I << ", centre " << before.center.x << "," << before.center.y << " vs " << after.center.x
            << "," << after.center.y;
        // Moving the centre of mass of a spinning body also changes its linear velocity, so a
        // stale centre would show up here.
        EXPECT_EQ(std::memcmp(&v, &v2, sizeof v), 0) << what;
        EXPECT_EQ(std::memcmp(&p, &p2, sizeof p), 0) << what;
    };
    auto* a = GameObject::Create("rigidbody first");
    a->transform()->SetPosition({1, 0, 2});
    Rigidbody* ra = a->AddComponent<Rigidbody>();
    ra->mass = 3;
    auto* sa = a->AddComponent<SphereCollider>();
    sa->center = {0.4f, 0, -0.3f};  // off the object's centre: the centre of mass moves with it
    // Checked with no step in between, so the collider and its later offset must already count.
    fullReset(ra, "rigidbody, then collider");

    auto* b = GameObject::Create("collider first");
    b->AddComponent<BoxCollider>()->center = {-0.5f, 0, 0.25f};
    Rigidbody* rb = b->AddComponent<Rigidbody>();
    rb->mass = 2;
    rb->isKinematic = true;
    // Lets the body really become kinematic first; without this step the switch back would change
    // nothing.
    Steps(1);
    rb->isKinematic = false;  // switched in play: picked up by the next step
    Steps(1);
    fullReset(rb, "kinematic made dynamic");

    // Gives the body motion, so that the lock is applied in flight and the velocity comparison has
    // something to compare.
    ra->SetVelocity({2, 0, 1});
    Steps(3);
    ra->freezeRotation = true;
    Steps(1);
    fullReset(ra, "rotation locked in flight");
    ra->freezeRotation = false;
    Steps(1);
    fullReset(ra, "rotation freed again");

    a->SetActive(false);
    a->transform()->SetPosition({-3, 0, 4});
    // The offset changes while the object is off, so switching it on must use the new centre and
    // not the one from before.
    sa->center = {0, 0, 0.6f};
    a->SetActive(true);
    fullReset(ra, "off, moved and reshaped, on again");
    Steps(2);
    fullReset(ra, "and stepped");
}

}  // namespace
