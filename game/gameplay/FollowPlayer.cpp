/*
 * Frames a level and then moves the camera rig after the player. The start handler finds the
 * ground and player by tag, derives the rectangle the rig may move in, and jumps there; until that
 * has succeeded, the per-frame update returns early. Each active frame picks a point to follow,
 * clamps it to the rectangle as nextPos, and eases the rig towards it with a velocity kept between
 * frames. The rectangle is measured once per start, so it relies on the ground and screen shape
 * found then.
 */
#include "game/gameplay/FollowPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/StateDump.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/gameplay/GameController.h"

namespace {
Json V3(Vector3 v) {
    return Json::array({v.x, v.y, v.z});
}

// The rig is looked up on each call because OnDestroy leaves this reporter registered; without a
// rig the dump says only that it is absent.
Json DumpState() {
    FollowPlayer* rig = FollowPlayer::Initialized() ? FollowPlayer::Instance() : nullptr;
    if (!rig) return Json{{"present", false}};
    return Json{{"present", true},
                {"isActive", rig->isActive},
                {"position", V3(rig->transform()->position())},
                {"nextPos", V3(rig->nextPos)},
                {"boundaryMin", Json::array({rig->cameraBoundaryMin.x, rig->cameraBoundaryMin.y})},
                {"boundaryMax", Json::array({rig->cameraBoundaryMax.x, rig->cameraBoundaryMax.y})},
                {"tempEnemy", rig->tempEnemy ? Json(rig->tempEnemy->name) : Json(nullptr)}};
}

// Lower bound when below it, else the smaller of value and upper bound (an inverted range
// therefore gives the upper bound, as the level's numbers may produce).
float ClampRange(float v, float lo, float hi) {
    return v < lo ? lo : std::min(v, hi);
}
}  // namespace

void FollowPlayer::OnAwake() {
    StateDump::AddReporter("FollowPlayer", DumpState);
    auto* bus = EventDispatcher::Instance();
    bus->AddListener<EventKey::StartNewGame>(this, &FollowPlayer::OnStartGame);
    bus->AddListener<EventKey::EndGame>(this, &FollowPlayer::OnEndGame);
    bus->AddListener<EventKey::RetryLevel>(this, &FollowPlayer::OnRetryLevel);
}

// Mirrors OnAwake: a listener added there needs its removal here, with the same event and method.
void FollowPlayer::OnDestroy() {
    auto* bus = EventDispatcher::Instance();
    bus->RemoveListener<EventKey::StartNewGame>(this, &FollowPlayer::OnStartGame);
    bus->RemoveListener<EventKey::EndGame>(this, &FollowPlayer::OnEndGame);
    bus->RemoveListener<EventKey::RetryLevel>(this, &FollowPlayer::OnRetryLevel);
    SingletonFreeAlive<FollowPlayer>::OnDestroy();
}

// An orthographic size is half the view's height, so the larger of two needs wins: half of
// viewHeight, or the half-height at which viewWidth still fits across. With the default fields,
// 1080 x 1920 pixels gives 10 for both, while 1080 x 2400 gives 5.625 * 2400 / 1080 = 12.5.
float FollowPlayer::FitCameras() {
    const float w = static_cast<float>(std::max(1, Screen::width));
    const float hgt = static_cast<float>(std::max(1, Screen::height));
    const float size = std::max(viewHeight * 0.5f, viewWidth * 0.5f * hgt / w);
    // The mask camera must match the main camera pixel for pixel, so both get the same size.
    for (Camera* cam : GetComponentsInChildren<Camera>()) cam->orthographicSize = size;
    return size;
}

float FollowPlayer::BannerBand(float orthographicSize) const {
    const float w = static_cast<float>(std::max(1, Screen::width));
    const float h = static_cast<float>(std::max(1, Screen::height));
    // Dp become pixels by the screen's width, then world units by the view's height of twice the
    // size. At 1080 x 1920 and size 10, 60 dp is about 157.7 pixels or 1.64 units, which beats the
    // 1.5 minimum from offsetBanner.
    const float bannerPixels = bannerHeightDp * w / 411.0f;
    return std::max(std::fabs(offsetBanner), bannerPixels * 2.0f * orthographicSize / h);
}

// The Rect's y axis stands for world z. The two bands differ in depth, so the result is not
// centred on z: at 1080 x 1920 and size 10, a camera at z = 0 has a clear band from about -8.36 to
// 6.
Rect FollowPlayer::ClearView(float x, float z, float orthographicSize) const {
    const float aspect =
        static_cast<float>(std::max(1, Screen::width)) / static_cast<float>(std::max(1, Screen::height));
    const float halfW = orthographicSize * aspect;
    const float bottom = z - orthographicSize + BannerBand(orthographicSize);
    const float top = z + orthographicSize - hudTopBand;
    return {x - halfW, bottom, 2.0f * halfW, top - bottom};
}

void FollowPlayer::OnStartGame() {
    GameObject* g = GameObject::FindGameObjectWithTag("Ground");
    GameObject* p = GameObject::FindGameObjectWithTag("Player");
    if (!g || !p) {
        // A level without its ground or player cannot be framed; the rig stays idle.
        Debug::LogError(std::string("FollowPlayer: the level has no active ") +
                        (g ? "\"Player\"" : "\"Ground\"") + " object");
        isActive = false;
        return;
    }
    ground = g;
    const float h = FitCameras();
    const Vector3 gp = g->transform()->position();
    const Vector3 gs = g->transform()->localScale();
    // The clear band of a camera at the ground's centre; the rig may move until the band's
    // edges meet the ground's edges, or stays centred on an axis where the band is larger.
    const Rect band = ClearView(gp.x, gp.z, h);
    // Each limit is the centre shifted by the gap between a ground edge and the matching band
    // edge. A ground 20 wide at x = 0 under a band of ±5.625 allows ±4.375. A ground 10 deep under
    // a band from -8.36 to 6 gives lo 3.36 and hi -1, which cross, so both become 1.18 and the
    // band's middle sits on the ground's.
    auto range = [](float groundMin, float groundMax, float bandMin, float bandMax, float centre, float& lo,
                    float& hi) {
        lo = centre + (groundMin - bandMin);
        hi = centre + (groundMax - bandMax);
        if (lo > hi) lo = hi = (lo + hi) * 0.5f;
    };
    const float hx = std::fabs(gs.x) * 0.5f;
    const float hz = std::fabs(gs.z) * 0.5f;
    range(gp.x - hx, gp.x + hx, band.xMin(), band.xMax(), gp.x, cameraBoundaryMin.x, cameraBoundaryMax.x);
    range(gp.z - hz, gp.z + hz, band.yMin(), band.yMax(), gp.z, cameraBoundaryMin.y, cameraBoundaryMax.y);

    player = p;
    const Vector3 pp = p->transform()->position();
    nextPos = {ClampRange(pp.x, cameraBoundaryMin.x, cameraBoundaryMax.x), pp.y + kHeight,
               ClampRange(pp.z, cameraBoundaryMin.y, cameraBoundaryMax.y)};
    transform()->SetPosition(nextPos);
    // Speed left from the previous level would otherwise carry the rig away from the spot it just
    // jumped to.
    velocity = {};
    offset = {0, kHeight, 0};
    isActive = true;
}

void FollowPlayer::OnEndGame() {
    isActive = false;
    ground = nullptr;
    player = nullptr;
}

void FollowPlayer::OnRetryLevel() {
    // The call fires after a delay, so it holds a Ref and tests it in case the rig is destroyed
    // meanwhile.
    Ref<FollowPlayer> self(this);
    Tween::DelayedCall(kRetryDelay, [self] {
        if (self) self->OnStartGame();
    });
}

Vector3 FollowPlayer::Clamped(Vector3 f) const {
    return {ClampRange(f.x, cameraBoundaryMin.x, cameraBoundaryMax.x), f.y,
            ClampRange(f.z + offset.z, cameraBoundaryMin.y, cameraBoundaryMax.y)};
}

void FollowPlayer::LateUpdate() {
    if (!isActive) return;
    // The jump happens at the start event, but following waits until the controller reports the
    // game as started.
    GameController* gc = GameController::Initialized() ? GameController::Instance() : nullptr;
    if (!gc || !gc->IsStart()) return;
    if (!player) return;  // the level went away without an end event
    const Vector3 pp = player->transform()->position();
    Vector3 f = pp;
    const std::vector<GameObject*> guards = GameObject::FindGameObjectsWithTag("Enemy");
    if (!guards.empty()) {
        GameObject* nearest = guards.front();
        float best = Vector3::Distance(pp, nearest->transform()->position());
        for (GameObject* e : guards) {
            const float d = Vector3::Distance(pp, e->transform()->position());
            // The strict comparison keeps the earlier guard in the list when two are equally near.
            if (d < best) {
                best = d;
                nearest = e;
            }
        }
        tempEnemy = nearest;
        if (best < multipleTargetDistance) {
            f = (pp + nearest->transform()->position()) * 0.5f;
            // The pull never takes the player out of the clear band: on a narrow screen the
            // midpoint of a guard 12 units away would.
            const float h = FitCameras();
            const Rect view = ClearView(0, 0, h);
            // Flooring at zero keeps the limits in order, as std::clamp requires. With a
            // half-width of 5.625 and a margin of 2, the view's centre stays within 3.625 of the
            // player, so a guard 12 units to the side pulls it by 3.625 instead of 6.
            const float mx = std::max(0.0f, view.width * 0.5f - playerMargin);
            f.x = std::clamp(f.x, pp.x - mx, pp.x + mx);
            const float above = std::max(0.0f, view.yMax() - playerMargin);   // band top over the camera
            const float below = std::max(0.0f, -view.yMin() - playerMargin);  // band bottom under it
            f.z = std::clamp(f.z, pp.z - above, pp.z + below);
        }
    }
    // The z part stays 0 here because Clamped adds offset.z itself; adding it twice would double
    // the shift.
    f = f + Vector3{offset.x, offset.y, 0};
    nextPos = Clamped(f);
    transform()->SetPosition(
        SmoothDamp(transform()->position(), nextPos, velocity, kSmoothTime, Time::deltaTime));
}

Vector3 FollowPlayer::SmoothDamp(Vector3 current, Vector3 target, Vector3& vel, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = current - target;
    const Vector3 temp = (vel + change * omega) * dt;
    vel = (vel - temp * omega) * k;
    Vector3 result = target + (change + temp) * k;
    // A positive dot product means the step went past the target as seen from the start point, so
    // it lands exactly there and drops its speed instead of swinging back.
    if (Vector3::Dot(target - current, result - target) > 0) {
        result = target;
        vel = {};
    }
    return result;
}
