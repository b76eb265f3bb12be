// The camera rig: one for the whole run. At each level start it measures the level's
// ground and the main camera's view, jumps over the player, and then follows it from 5 units
// above, pulled towards the nearest regular guard when one is close so both are in view,
// always inside a rectangle that lets every edge of the ground reach the clear part of the
// screen (the view less the HUD's top band and the banner at the bottom).
//
// Framing rule (levels are built to it): everything of a level lies on its "Ground"
// rectangle (position ± scale / 2 on x and z), of any size. The cameras show at least
// viewWidth × viewHeight units (11.25 × 20, the UI canvas's 1080 × 1920 reference pixels at
// 96 pixels per unit): a screen taller than 9:16 shows more height, never less width. The
// top hudTopBand and the bottom BannerBand() units of the view are covered by the HUD and
// the banner; the rig's rectangle lets any edge of the ground reach the clear band's edge, so
// a player standing in any corner sees that corner, and a ground smaller than the clear band
// is centred in it.
//
// Layout (content/Prefabs/Managers/FollowPlayer.json):
//   FollowPlayer (this)
//     Main Camera  tag "MainCamera", Camera (orthographic, everything but the ViewMask layer)
//     MaskCamera   Camera (ViewMask layer only) + MaskCamera: the fog's view mask
#pragma once

#include "engine/assets/FieldVisitor.h"
#include "game/Engine.h"
#include "game/core/SingletonFreeAlive.h"

class FollowPlayer : public SingletonFreeAlive<FollowPlayer> {
    NB_COMPONENT(FollowPlayer)
public:
    static constexpr float kSmoothTime = 0.2f;  // seconds
    static constexpr float kHeight = 5.0f;      // world units above the followed point
    static constexpr float kRetryDelay = 0.2f;  // seconds from a retry to the jump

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
    float offsetBanner =
        -1.5f;  // world units at the bottom of the view left to the banner (negative: downwards), at least
    float bannerHeightDp = 60;  // the anchored banner's height, dp of a 411 dp wide screen
    float hudTopBand = 4.0f;    // world units at the top of the view under the HUD's top band
    float viewWidth = 11.25f;   // world units the cameras show across, at least
    float viewHeight = 20.0f;   // world units the cameras show from bottom to top, at least
    float playerMargin =
        2.0f;  // world units the player stays inside the clear band when a guard pulls the view

    void Fields(FieldVisitor& v) override {
        v("multipleTargetDistance", multipleTargetDistance);
        v("offsetBanner", offsetBanner);
        v("bannerHeightDp", bannerHeightDp);
        v("hudTopBand", hudTopBand);
        v("viewWidth", viewWidth);
        v("viewHeight", viewHeight);
        v("playerMargin", playerMargin);
    }

    void OnStartGame();
    void OnEndGame();
    void OnRetryLevel();

    // Critically damped spring towards `target` (smooth time in seconds, no speed limit).
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float dt);

    void OnAwake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Sets the orthographic size of the rig's cameras for the screen's shape (see the framing
    // rule above) and returns it.
    float FitCameras();
    // The part of the floor the main camera shows clear of the HUD and banner, for a camera
    // at (x, z) with the given orthographic size.
    Rect ClearView(float x, float z, float orthographicSize) const;
    // World units at the bottom of a view of this orthographic size hidden by the banner.
    float BannerBand(float orthographicSize) const;

private:
    Vector3 Clamped(Vector3 f) const;
};
