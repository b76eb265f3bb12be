// The assassin the user steers. Holding the pointer on the floor walks the body towards
// it along the navigation mesh (the route is drawn as a line with an arrow head), holding
// it on a guard chases that guard, and a guard within dash range of a walking character is
// reached by a 0.2 s lunge. Touching a guard kills it (unless its shield protects it); the
// kill alerts the guards within hearing and spills gems. Bullets cost one health point; at
// zero the body goes down and the gems and keys of the level spill out.
//
// Layout of the player object (content/Prefabs/Player.json):
//   Player (this, a kinematic Rigidbody so the body's contacts reach this component)
//     Body      NavMeshAgent, tag "Player", trigger collider: the character's position
//     Visual    follows the body every frame
//       Picture   SpriteRenderer + Animator; GemLabel and KeyLabel (TextMesh) hang off it
//       FOG       the fog mask (layer ViewMask), hidden outside fog sequences
//       Glow      played when a key is picked up
//     PathLine  LineRenderer in world space
// The player lives and dies with its level: every level starts with fresh player state.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/Engine.h"
#include "game/core/EventKey.h"

class Player : public Behaviour {
    NB_COMPONENT(Player)
public:
    static constexpr float kDashDistance = 2.5f;  // world units from body to guard
    static constexpr float kDashSeconds = 0.2f;
    static constexpr float kShieldPushSeconds = 0.1f;
    static constexpr float kImmortalSeconds = 3.0f;  // length of the blink after a revive
    static constexpr float kGemLabelDelay = 0.65f;   // seconds from a kill to the "+N" label
    static constexpr float kLabelRise = 1.3f;        // local units the gem label floats up
    static constexpr float kKeyLabelRise = 2.1f;     // the key label ends one line above it
    static constexpr float kLabelRiseSeconds = 0.2f;
    static constexpr float kLabelHoldSeconds = 0.5f;
    static constexpr float kFogShowDelay = 3.0f;
    static constexpr float kFogOpenScale = 12.0f;
    static constexpr float kFogHoleScale = 3.5f;
    static constexpr float kFogScaleSeconds = 0.25f;
    static constexpr float kArrowHeadLength = 0.6f;  // world units of the path line's arrow head
    static constexpr float kAlertSpread = 1.5f;      // ± world units around the kill spot

    // Editor fields.
    AssetRef<Prefab> token;  // the gem pickup spilled by kills and by death
    AssetRef<Prefab> key;    // the key pickup spilled by death
    int tokensPerEnemy = 15;
    int tokensEnemyShield = 17;
    int tokensPerBonus = 10;
    int health = 5;
    float enemyHearingDistance = 10.0f;  // world units
    AssetRef<Sprite> spriteDead;
    Ref<NavMeshAgent> agent;  // its object is the body
    Ref<Animator> animator;
    Ref<SpriteRenderer> playerSprite;
    Ref<ParticleSystem> glow;  // may be absent
    Ref<TextMesh> gemCollectTxt;
    Ref<TextMesh> keyCollectTxt;
    Ref<GameObject> FOG;
    Ref<LineRenderer> line;
    Ref<Transform> visual;  // the node that carries the picture and the fog mask along with the body

    // Run-time state.
    int startHealth = 0;  // health at level start (after the skin effect), restored by a revive
    Vector3 startPos{};
    float cTime = 0;  // seconds into the current immortality window
    Color lastColor = Color::white();
    std::vector<Ref<GameObject>> listEnemy;  // dash candidates: guard bodies
    Ref<GameObject> enemyNearest;
    // Takes a guard off the lunge list and forgets the nearest guard (the end of a lunge).
    void DropLungeTarget(GameObject* guard);

    // The most recently created player.
    static Ref<Player> instance;

    void Fields(FieldVisitor& v) override;

    // One bullet hit.
    void DamagePlayer();
    // Full restart of the character at its start position.
    void Revive();
    // Spills `tokenCount` gems and the level's keys at the body.
    void ThrowOutTokens(int tokenCount);
    // The dash test: true when a lunge was started.
    bool CheckNearestEnemy();
    // Follows a guard, one destination per frame, while the level runs.
    Routine ChaseEnemy(Ref<GameObject> enemy);
    // One Bézier curve of degree n - 1 over the n points; n × round(smoothness) samples.
    static std::vector<Vector3> MakeSmoothCurve(const std::vector<Vector3>& arrayToCurve, float smoothness);
    // The path line's width keys for a route whose ends are `distance` apart.
    static AnimationCurve PathWidthCurve(float distance);
    // Applies the worn skin's effect on speed or health once.
    void ActiveEffect();

    void OnActiveFOG();
    void OnDeactiveFOG();
    void OnRetryLevel();
    void OnEndGame(const EventKey::EndGame& e);

    // The body (the agent's object); null when the agent is missing.
    GameObject* body() const;
    bool alive() const { return health > 0; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

private:
    void Steer();
    void DrawPath();
    void Face(Vector3 hitPoint);
    void KillEnemy(GameObject* enemy);
    void KillEnemyTut(GameObject* enemy);
    void PushBack(GameObject* shield);
    void CollectKey(GameObject* keyObject);
    void ShowLabel(const Ref<TextMesh>& label, const std::string& text, float rise);
    void FollowBody();
    Transform* SpawnParent() const;
    void SetPictureColor(Color c);

    AssetRef<Sprite> aliveSprite_;  // the picture at level start, put back by a revive
    bool listenersAdded_ = false;
};
