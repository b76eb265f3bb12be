// The vision cone: what it sees (sector, radius, walls) and the fan mesh it draws.
#include <cmath>
#include <functional>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "fixtures/guards/GuardsFixture.h"

using namespace nb;

namespace {

class FieldOfViewTest : public nbtest::GuardsFixture {
protected:
    void SetUp() override {
        GuardsFixture::SetUp();
        ASSERT_TRUE(SpawnFixture("Guards_Sight"));
        guard = Guard("Guard");
        ASSERT_TRUE(guard);
        // The guard stands still: its patrol would turn the cone between the cases.
        guard->SetEnabled(false);
        fov = guard->fieldOfView.get();
        ASSERT_TRUE(fov);
        target = Child("Target");
        wall = Child("Wall");
        ASSERT_TRUE(target && wall);
        Frames(1);  // Start: mesh, material, detection loop
        Place(guard->transform(), {0, 0, 0}, 0);
    }
    static void Place(Transform* t, Vector3 p, float yaw) {
        t->SetPosition(p);
        t->SetRotation(Quaternion::Euler(0, yaw, 0));
    }
    // Outline distance of a mesh vertex from the eye, in the cone's local space.
    static float Flat(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

    Enemy* guard = nullptr;
    FieldOfView* fov = nullptr;
    GameObject* target = nullptr;
    GameObject* wall = nullptr;
};

struct SightCase {
    const char* what;
    float viewAngle;   // full opening, degrees
    float bearing;     // target direction, degrees from the cone's forward
    float distance;    // from the eye
    bool wallBetween;  // a wall across the line of sight
    bool seen;
};

TEST_F(FieldOfViewTest, SeesOnlyStrictlyInsideHalfTheAngleWithinTheRadiusAndUnhidden) {
    const SightCase cases[] = {
        {"straight ahead", 80, 0, 3, false, true},
        {"just inside the half angle", 80, 39.5f, 3, false, true},
        {"just outside the half angle", 80, 40.5f, 3, false, false},
        {"exactly at the half angle", 180, 90, 3, false, false},
        {"a hair past the half angle opening", 180.2f, 90, 3, false, true},
        {"behind", 80, 180, 2, false, false},
        {"inside the radius", 80, 0, 4.9f, false, true},
        {"beyond the radius", 80, 0, 5.2f, false, false},
        {"behind a wall", 80, 10, 4, true, false},
        {"on the eye itself", 80, 0, 0, false, true},
    };
    fov->viewRadius = 5;
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.what);
        fov->viewAngle = c.viewAngle;
        fov->justSawPlayer = false;
        float a = c.bearing * Mathf::Deg2Rad;
        target->transform()->SetPosition({std::sin(a) * c.distance, 0, std::cos(a) * c.distance});
        // The wall crosses the line of sight half way, or stands far off.
        Vector3 mid{std::sin(a) * c.distance * 0.5f, 0.5f, std::cos(a) * c.distance * 0.5f};
        wall->transform()->SetPosition(c.wallBetween ? mid : Vector3{50, 0.5f, 50});
        wall->transform()->SetRotation(Quaternion::Euler(0, c.bearing, 0));
        Frames(1);  // physics takes up moved colliders once per frame
        // The timed detection may have set the guard turning: put it back.
        guard->StopAllRoutines();
        Place(guard->transform(), {0, 0, 0}, 0);
        fov->justSawPlayer = false;
        fov->FindVisibleTargets();
        EXPECT_EQ(fov->visibleTargets.size(), c.seen ? 1u : 0u);
        EXPECT_EQ(fov->justSawPlayer, c.seen);
        if (c.seen) {
            EXPECT_EQ(fov->visibleTargets.front().get(), target);
        }
    }
}

TEST_F(FieldOfViewTest, AlertColourWhileSeenAndDefaultColourOnceLost) {
    Material* m = fov->lightMat;
    ASSERT_TRUE(m);
    Color normal = fov->defaultColor;
    target->transform()->SetPosition({0, 0, 3});
    fov->FindVisibleTargets();
    Color c = m->GetColor(FieldOfView::kColorProperty);
    EXPECT_FLOAT_EQ(c.r, fov->alertColor.r);
    EXPECT_FLOAT_EQ(c.g, fov->alertColor.g);
    EXPECT_FLOAT_EQ(c.a, fov->alertColor.a);
    target->transform()->SetPosition({0, 0, -3});
    fov->FindVisibleTargets();
    c = m->GetColor(FieldOfView::kColorProperty);
    EXPECT_FLOAT_EQ(c.g, normal.g);
    EXPECT_FLOAT_EQ(c.a, normal.a);
    EXPECT_FALSE(fov->justSawPlayer);
    // The cone's colour is its own: the shared material asset keeps the default.
    auto shared = Resources::Load<Material>("Prefabs/Effects/ConeLight");
    ASSERT_TRUE(shared);
    EXPECT_NE(shared.get(), m);
}

TEST_F(FieldOfViewTest, FanWithoutWallsIsAPlainSectorOfTheRadius) {
    fov->viewAngle = 90;
    fov->viewRadius = 5;
    fov->meshResolution = 0.2f;                 // 18 steps of 5 degrees
    Place(guard->transform(), {1, 0, -2}, 30);  // the mesh is local: pose must not matter
    fov->DrawFieldOfView();
    const Mesh& mesh = *fov->viewMeshFilter->mesh;
    EXPECT_EQ(mesh.name, "View Mesh");
    ASSERT_EQ(mesh.vertices.size(), 18u + 2u);  // eye + 19 outline points, no edge points
    EXPECT_EQ(mesh.triangleCount(), 18);
    EXPECT_EQ(fov->lastRayCount(), 19);
    EXPECT_NEAR(mesh.vertices[0].magnitude(), 0, 1e-6f);
    for (size_t k = 1; k < mesh.vertices.size(); ++k) {
        Vector3 v = mesh.vertices[k];
        float expected = (-45.0f + 5.0f * static_cast<float>(k - 1)) * Mathf::Deg2Rad;
        EXPECT_NEAR(v.x, 5 * std::sin(expected), 1e-3f) << k;
        EXPECT_NEAR(v.z, 5 * std::cos(expected), 1e-3f) << k;
        EXPECT_NEAR(v.y, 0, 1e-3f) << k;
    }
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        EXPECT_EQ(mesh.triangles[t * 3], 0);
        EXPECT_EQ(mesh.triangles[t * 3 + 1], t + 1);
        EXPECT_EQ(mesh.triangles[t * 3 + 2], t + 2);
    }
}

TEST_F(FieldOfViewTest, FanFollowsAWallCornerWithRefinedEdgePoints) {
    fov->viewAngle = 90;
    fov->viewRadius = 5;
    fov->meshResolution = 0.2f;
    fov->edgeResolveIterations = 6;
    // A thin wall from x = 0.25 to 3 and z = 2 to 2.2: the ray at 5 degrees passes its left
    // end, the ray at 10 degrees stops on its near face; the grazing bearing of its far-left
    // corner (0.25, 2.2) is about 6.5 degrees.
    wall->transform()->SetPosition({1.625f, 0.5f, 2.1f});
    wall->transform()->SetRotation(Quaternion::identity());
    wall->transform()->SetLocalScale({2.75f, 1, 0.2f});
    Frames(1);  // physics takes up moved colliders once per frame
    Place(guard->transform(), {0, 0, 0}, 0);
    fov->DrawFieldOfView();
    const Mesh& mesh = *fov->viewMeshFilter->mesh;
    // One edge (miss -> hit): two refined points besides the 19 outline points.
    ASSERT_EQ(mesh.vertices.size(), 1u + 19u + 2u);
    EXPECT_EQ(fov->lastRayCount(), 19 + 6);
    EXPECT_EQ(mesh.triangleCount(), 20);
    // Outline: rays up to 5 degrees run to the radius, rays from 10 degrees stop on the face.
    auto outline = [&](int ray) {  // vertex of outline ray i (the edge points sit after ray 10)
        return mesh.vertices[1 + ray + (ray > 10 ? 2 : 0)];
    };
    EXPECT_NEAR(Flat(outline(10)), 5, 1e-3f);  // 5 degrees: open
    EXPECT_NEAR(outline(11).z, 2, 1e-3f);      // 10 degrees: on the face
    EXPECT_NEAR(outline(18).z, 2, 1e-3f);      // 45 degrees: on the face
    // The refined pair straddles the corner's bearing within one bisection step (5 / 2^6 degrees).
    Vector3 a = mesh.vertices[12];  // near side: the last open ray
    Vector3 b = mesh.vertices[13];  // far side: the first ray on the wall
    float corner = std::atan2(0.25f, 2.2f) * Mathf::Rad2Deg;
    float step = 5.0f / 64.0f;
    EXPECT_NEAR(Flat(a), 5, 1e-3f);
    EXPECT_NEAR(std::atan2(a.x, a.z) * Mathf::Rad2Deg, corner, step + 1e-3f);
    EXPECT_NEAR(std::atan2(b.x, b.z) * Mathf::Rad2Deg, corner, step + 1e-3f);
    EXPECT_NEAR(b.x, 0.25f, 0.01f);  // on the wall's left face, next to the corner
    EXPECT_GT(b.z, 2.15f);
    EXPECT_LT(std::atan2(a.x, a.z), std::atan2(b.x, b.z));
}

// Under a turned, unevenly scaled parent the fan still lies in the cone's own space (as the
// transform maps each ray's end), and its triangles follow the vertex count as walls come and go.
TEST_F(FieldOfViewTest, FanIsLocalUnderAScaledTurnedParentAndItsTrianglesFollowTheCount) {
    fov->viewAngle = 90;
    fov->viewRadius = 5;
    fov->meshResolution = 0.2f;
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({2, 0, -1});
    holder->transform()->SetRotation(Quaternion::Euler(0, 35, 0));
    holder->transform()->SetLocalScale({2, 1, 0.5f});
    guard->transform()->SetParent(holder->transform(), false);
    guard->transform()->SetLocalPosition({0.5f, 0, 1});
    guard->transform()->SetLocalRotation(Quaternion::Euler(0, -10, 0));
    wall->transform()->SetPosition({50, 0.5f, 50});
    Frames(1);
    auto fanIsValid = [&](const Mesh& m) {
        size_t n = m.vertices.size();
        if (n < 3 || m.triangles.size() != (n - 2) * 3) return false;
        for (size_t t = 0; t + 2 < n; ++t)
            if (m.triangles[t * 3] != 0 || m.triangles[t * 3 + 1] != static_cast<int>(t + 1) ||
                m.triangles[t * 3 + 2] != static_cast<int>(t + 2))
                return false;
        return m.Valid();
    };
    fov->RebuildFieldOfViewMesh();
    const Mesh& mesh = *fov->viewMesh;
    ASSERT_EQ(mesh.vertices.size(), 20u);
    EXPECT_TRUE(fanIsValid(mesh));
    const Transform* t = fov->transform();
    float base = t->eulerAngles().y - 45;
    for (size_t k = 1; k < mesh.vertices.size(); ++k) {
        Vector3 want = t->InverseTransformPoint(fov->ViewCast(base + 5.0f * static_cast<float>(k - 1)).point);
        EXPECT_NEAR(mesh.vertices[k].x, want.x, 1e-4f) << k;
        EXPECT_NEAR(mesh.vertices[k].y, want.y, 1e-4f) << k;
        EXPECT_NEAR(mesh.vertices[k].z, want.z, 1e-4f) << k;
    }
    // A wall across part of the cone adds edge points; taking it away drops them again.
    Vector3 ahead = t->position() + t->forward() * 2.5f;
    wall->transform()->SetPosition({ahead.x + 1, 0.5f, ahead.z});
    Frames(1);
    fov->RebuildFieldOfViewMesh();
    EXPECT_GT(mesh.vertices.size(), 20u);
    EXPECT_TRUE(fanIsValid(mesh));
    wall->transform()->SetPosition({50, 0.5f, 50});
    Frames(1);
    fov->RebuildFieldOfViewMesh();
    EXPECT_EQ(mesh.vertices.size(), 20u);
    EXPECT_TRUE(fanIsValid(mesh));
}

TEST_F(FieldOfViewTest, FindEdgeLeavesAnUnreachedSideAtZero) {
    fov->viewRadius = 5;
    fov->edgeResolveIterations = 3;
    fov->edgeDstThreshold = 0.5f;
    // Both ends open: every step stops on the near side, so pointB is never reached.
    EdgeInfo e = fov->FindEdge(fov->ViewCast(-10), fov->ViewCast(10));
    EXPECT_GT(e.pointA.magnitude(), 4.9f);
    EXPECT_EQ(e.pointB, Vector3::zero());
}

TEST_F(FieldOfViewTest, TooFewStepsDrawNothing) {
    fov->viewAngle = 1;
    fov->meshResolution = 0.2f;  // 0.2 steps round to 0
    fov->DrawFieldOfView();
    EXPECT_TRUE(fov->viewMeshFilter->mesh->vertices.empty());
    EXPECT_EQ(fov->lastRayCount(), 0);
}

TEST_F(FieldOfViewTest, DirFromAngleAddsTheConeYawForLocalAngles) {
    Place(guard->transform(), {0, 0, 0}, 90);
    Vector3 global = fov->DirFromAngle(0, true);
    Vector3 local = fov->DirFromAngle(0, false);
    EXPECT_NEAR(global.z, 1, 1e-5f);
    EXPECT_NEAR(local.x, 1, 1e-4f);
    EXPECT_NEAR(local.z, 0, 1e-4f);
}

// The fan is rebuilt only when something it depends on changed; a stale fan would show the
// player a cone that no longer matches what the guard sees.
TEST_F(FieldOfViewTest, FanIsRebuiltOnlyWhenTheGuardTheWallsOrTheFieldsChange) {
    fov->viewAngle = 90;
    fov->viewRadius = 5;
    fov->meshResolution = 0.2f;
    wall->transform()->SetPosition({0, 0.5f, 3});
    target->transform()->SetPosition({40, 0, 40});  // out of sight: the guard never turns to it
    Frames(2);
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool rebuilds;
    };
    const Change changes[] = {
        {"nothing", [] {}, false},
        {"the guard moves",
         [&] {
             guard->transform()->SetPosition({0.5f, 0, 0});
         },
         true},
        {"the guard turns", [&] { guard->transform()->SetRotation(Quaternion::Euler(0, 20, 0)); }, true},
        {"a wall moves",
         [&] {
             wall->transform()->SetPosition({1, 0.5f, 3});
         },
         true},
        {"a wall is switched off", [&] { wall->SetActive(false); }, true},
        {"a wall comes back", [&] { wall->SetActive(true); }, true},
        {"the radius changes", [&] { fov->viewRadius = 4; }, true},
        {"a collider off the wall layers moves",
         [&] {
             target->transform()->SetPosition({42, 0, 40});
         },
         false},
    };
    fov->DrawFieldOfView();
    for (const Change& c : changes) {
        c.apply();
        int before = fov->rebuildCount();
        Frames(1);
        fov->DrawFieldOfView();
        EXPECT_EQ(fov->rebuildCount() - before, c.rebuilds ? 1 : 0) << c.what;
    }
    // The kept fan is the one a fresh build gives.
    std::vector<Vector3> kept = fov->viewMesh->vertices;
    fov->RebuildFieldOfViewMesh();
    ASSERT_EQ(fov->viewMesh->vertices.size(), kept.size());
    for (size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(fov->viewMesh->vertices[k], kept[k]) << k;
}

// With the null renderer nothing draws the fan, so frames leave it alone; the next request
// builds the one that matches the cone's pose at that moment.
TEST_F(FieldOfViewTest, HeadlessFramesLeaveTheFanToTheNextRequest) {
    fov->DrawFieldOfView();
    const int built = fov->rebuildCount();
    guard->transform()->SetPosition({1, 0, 0.5f});
    guard->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
    Frames(3);
    EXPECT_EQ(fov->rebuildCount(), built);
    fov->DrawFieldOfView();
    EXPECT_EQ(fov->rebuildCount(), built + 1);
    std::vector<Vector3> drawn = fov->viewMesh->vertices;
    fov->RebuildFieldOfViewMesh();
    EXPECT_EQ(fov->viewMesh->vertices, drawn);
    // Asked to, headless frames build it as drawn ones do.
    FieldOfView::BuildFansHeadless(true);
    guard->transform()->SetPosition({0, 0, 1});
    const int before = fov->rebuildCount();
    Frames(1);
    FieldOfView::BuildFansHeadless(false);
    EXPECT_EQ(fov->rebuildCount(), before + 1);
}

}  // namespace
