// A guard's sight. Every 0.2 s (game clock) it looks for targets inside the circular
// sector in front of the eye that no wall hides, and tells its guard when the player is
// seen and when it is lost. After every frame it rebuilds the flat fan mesh that shows the
// sector clipped by the walls, tinted with the alert colour while the player is seen; with
// the null renderer (headless) nothing draws it, and it is built only on DrawFieldOfView.
//
// The cone object is a direct child of the guard's body (the object with the Enemy), so it
// turns and moves with the guard: its position is the eye and its forward axis (+z) the
// viewing direction. It carries a MeshFilter and a MeshRenderer next to this component.
// The renderer's material shows "_TintColor" as the cone's colour; the cone works on its own
// copy of that material.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/Engine.h"
#include "game/core/GameLayers.h"

class Enemy;
namespace nb {
class RayFan;
}

// One sight ray of the mesh: where it ends and whether a wall stopped it.
struct ViewCastInfo {
    bool hit = false;
    Vector3 point{};  // world position where the ray ends
    float dst = 0;    // length of the ray, world units
    float angle = 0;  // global angle of the ray, degrees about y from +z
};

// The last ray ends found on either side of a wall edge.
struct EdgeInfo {
    Vector3 pointA{};
    Vector3 pointB{};
};

class FieldOfView : public Behaviour {
    NB_COMPONENT(FieldOfView)
public:
    static constexpr float kDetectionDelay = 0.2f;  // seconds between two detections
    // The colour property the cone's shader shows.
    static constexpr const char* kColorProperty = "_TintColor";

    // Editor fields.
    Color alertColor{1.0f, 0.3f, 0.25f, 0.45f};
    float viewRadius = 6.0f;  // world units
    float viewAngle = 90.0f;  // full opening, degrees
    uint32_t targetMask = 1u << GameLayers::Player;
    uint32_t obstacleMask = 1u << GameLayers::Obstacle;
    float meshResolution = 0.5f;    // mesh rays per degree
    int edgeResolveIterations = 4;  // bisection steps per wall edge
    float edgeDstThreshold = 0.5f;  // world units of ray length that count as an edge

    // Run-time state.
    std::vector<Ref<GameObject>> visibleTargets;  // seen by the last detection
    bool justSawPlayer = false;                   // seen at the last detection and not yet lost
    Ref<MeshFilter> viewMeshFilter;
    Material* lightMat = nullptr;  // owned by this cone's MeshRenderer (its own copy)
    Color defaultColor = Color::white();
    Ref<Enemy> enemyScript;
    std::shared_ptr<Mesh> viewMesh;

    void Fields(FieldVisitor& v) override;

    Routine FindTargetsWithDelay(float delay);
    void FindVisibleTargets();
    // Rebuilds the mesh unless nothing it depends on changed since the last build: the cone's
    // pose, its fields and the colliders on the obstacle layers.
    void DrawFieldOfView();
    // Rebuilds the mesh unconditionally.
    void RebuildFieldOfViewMesh();
    ViewCastInfo ViewCast(float globalAngle) const;
    EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;
    // Unit direction (sin a, 0, cos a); a local angle first gets the cone's y rotation added.
    Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

    // Headless frames build the fans too (true), as a phone's would: the frame benchmarks
    // time the game's own work of a drawn frame. Off by default.
    static void BuildFansHeadless(bool on) { buildFansHeadless_ = on; }

    // Rays the shown mesh was built with (outline rays plus edge refinements).
    int lastRayCount() const { return lastRayCount_; }
    // Mesh builds so far (a draw that finds nothing changed builds nothing).
    int rebuildCount() const { return rebuildCount_; }

    void Start() override;
    void LateUpdate() override;

private:
    void SetLightColor(Color c);
    // ViewCast and FindEdge with the rays of one mesh (the eye and the fan are set up once).
    ViewCastInfo ViewCastFrom(const RayFan& fan, Vector3 eye, float globalAngle) const;
    EdgeInfo FindEdgeFrom(const RayFan& fan, Vector3 eye, ViewCastInfo minViewCast,
                          ViewCastInfo maxViewCast) const;
    mutable int lastRayCount_ = 0;
    // What the current mesh was built from; an equal key means the same rays and mesh.
    struct MeshKey {
        const Mesh* mesh = nullptr;
        Vector3 position{};
        Quaternion rotation{};
        Vector3 scale{};
        uint64_t shapes = 0;
        float viewRadius = 0, viewAngle = 0, meshResolution = 0, edgeDstThreshold = 0;
        int edgeResolveIterations = 0;
        uint32_t obstacleMask = 0;
        bool operator==(const MeshKey&) const = default;
    };
    MeshKey builtFor_;
    bool built_ = false;
    int rebuildCount_ = 0;
    static inline bool buildFansHeadless_ = false;
};
