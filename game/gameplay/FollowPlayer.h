// The camera rig: one for the whole run. At each level start it measures the level's
// ground and the main camera's view, jumps over the player, and then follows it from 5 units
// above, pulled towards the nearest regular guard when one is close so both are in view,
// always inside a rectangle that also leaves room for the banner ad at the bottom.
//
// Layout (content/Prefabs/Managers/FollowPlayer.json):
//   FollowPlayer (this)
//     Main Camera  tag "MainCamera", Camera (orthographic, everything but the ViewMask layer)
//     MaskCamera   Camera (ViewMask layer only) + MaskCamera: the fog's view mask
#pragma once

#include "game/Engine.h"
#include "game/core/SingletonFreeAlive.h"

class FollowPlayer : public SingletonFreeAlive<FollowPlayer> {
    NB_COMPONENT(FollowPlayer)
public:
    static constexpr float kSmoothTime = 0.2f;   // seconds
    static constexpr float kHeight = 5.0f;       // world units above the followed point
    static constexpr float kRetryDelay = 0.2f;   // seconds from a retry to the jump

    float multipleTargetDistance = 13.0f;  // world units: a nearer guard pulls the view
    Ref<GameObject> player;
    Ref<GameObject> tempEnemy;
    Ref<GameObject> ground;
    Vector3 offset{};
    Vector3 nextPos{};
    Vector3 velocity{};
    Vector2 cameraBoundaryMax{};  // (largest x, largest z)
    Vector2 cameraBoundaryMin{};  // (smallest x, smallest z)
    bool isActive = false;
    float offsetBanner = -1.5f;  // world units the z range is shifted by

    void Fields(FieldVisitor& v) override {
        v("multipleTargetDistance", multipleTargetDistance);
        v("offsetBanner", offsetBanner);
    }

    void OnStartGame();
    void OnEndGame();
    void OnRetryLevel();

    // Critically damped spring towards `target` (smooth time in seconds, no speed limit).
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float dt);

    void OnAwake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Vector3 Clamped(Vector3 f) const;
};
