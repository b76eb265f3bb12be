/*
 * Carries one level from spawn to result: SpawnLevel raises isStart, the last kill or a death
 * raises isFinish, and a delayed step then announces EndGame. Kills and retries arrive as events,
 * deaths and keys as direct calls from the player, and results leave through EventDispatcher and
 * SaveData. Clear must run before SpawnLevel, which does not itself reset isFinish, the kill count
 * or the temporary gems and keys; NextLevel and Replay keep that order.
 */
#include "game/gameplay/GameController.h"

#include <cstdio>
#include <stdexcept>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/StateDump.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventKey.h"
#include "game/core/PoolExtensions.h"
#include "game/core/PoolManager.h"
#include "game/data/SaveData.h"
#include "game/gameplay/AudioManager.h"

namespace {
// After Clear() levelGO refers to a destroyed object and tests false, so levelLoaded is false and
// levelName null while levelPath still names the last level.
Json DumpState() {
    GameController* gc = GameController::Initialized() ? GameController::Instance() : nullptr;
    if (!gc) return Json{{"present", false}};
    Json j;
    j["present"] = true;
    j["currentLevel"] = gc->currentLevel;
    j["enemyCondition"] = gc->enemyCondition;
    j["enemyCount"] = gc->enemyCount;
    j["isStart"] = gc->isStart;
    j["isFinish"] = gc->isFinish;
    j["IsPause"] = gc->IsPause;
    j["takenDamage"] = gc->takenDamage;
    j["immortal"] = gc->immortal;
    j["tempGemInLevel"] = gc->tempGemInLevel;
    j["tempKeyInLevel"] = gc->tempKeyInLevel;
    j["levelPath"] = gc->loadedLevelPath();
    j["levelLoaded"] = static_cast<bool>(gc->levelGO);
    j["levelName"] = gc->levelGO ? Json(gc->levelGO->gameObject()->name) : Json(nullptr);
    return j;
}
}  // namespace

// Captures levelEpoch_ now and compares it when the timer fires: a win scheduled at epoch 4 does
// nothing once Clear() has made it 5. The Ref covers a controller destroyed in between.
void GameController::Delay(float seconds, std::function<void(GameController&)> fn) {
    Ref<GameController> self(this);
    const unsigned epoch = levelEpoch_;
    Tween::DelayedCall(seconds, [self, epoch, fn = std::move(fn)] {
        if (self && self->levelEpoch_ == epoch) fn(*self);
    });
}

void GameController::Pulse() {
    if (AudioManager* audio = AudioManager::Instance()) audio->HapticPulse();
}

void GameController::OnAwake() {
    StateDump::AddReporter("GameController", DumpState);
}

void GameController::Start() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBackgroundMusic();
    auto* bus = EventDispatcher::Instance();
    bus->AddListener<EventKey::OnHitEnemy>(this, &GameController::OnHitEnemy);
    bus->AddListener<EventKey::RetryLevel>(this, &GameController::OnRetry);
    if (bullet.asset || !bullet.path.empty()) PoolExtensions::RegisterPool(bullet, kBulletPoolSize);
}

// Replaces the kit's destruction step: the registration stays as it is.
void GameController::OnDestroy() {
    auto* bus = EventDispatcher::Instance();
    bus->RemoveListener<EventKey::OnHitEnemy>(this, &GameController::OnHitEnemy);
    bus->RemoveListener<EventKey::RetryLevel>(this, &GameController::OnRetry);
}

namespace {
// `draw(min, max)` is Random::Range or a look at what it would give; `bonus` is
// SaveData::levelBonus or a copy of it.
template <class Draw>
int PickLevelFile(int level, Draw&& draw, int& bonus) {
    // The pick is 0-based until the final + 1: index 0 gives file 1, index 49 gives file 50.
    int pick = level;
    if (level >= 50) {
        pick = draw(1, 50);
        if (level == 50) {
            // the first random level keeps its draw
        } else if (level % 10 == 0) {
            // Index 60, 70 and so on: a bonus of 10 plays file 11 and leaves 20, a bonus of 30
            // plays file 31 and wraps to 10. The draw above is spent all the same.
            pick = bonus;
            bonus = pick + 10;
            if (bonus > 30) bonus = 10;
        } else if (pick % 10 == 0) {
            pick = draw(1, 50);  // one more draw, taken whatever it is
        }
    }
    return pick + 1;
}
}  // namespace

int GameController::LevelFileNumber(int level) {
    return PickLevelFile(
        level, [](int min, int max) { return Random::Range(min, max); }, SaveData::levelBonus);
}

std::string GameController::UpcomingLevelPath(int level) {
    // The copy takes the bonus step in place of the save data, and drawn numbers the peeks 0, 1,
    // so a redraw looks one value further ahead.
    int bonus = SaveData::levelBonus;
    int drawn = 0;
    return LevelAssetPath(PickLevelFile(
        level, [&drawn](int min, int max) { return Random::PeekRange(min, max, drawn++); }, bonus));
}

std::string GameController::LevelAssetPath(int fileNumber) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03d", fileNumber);
    return std::string("Levels/Level_") + buf;
}

void GameController::SpawnLevel(int level) {
    // A new level starts unpaused and owns no delay of the one before.
    ++levelEpoch_;
    IsPause = false;
    // Call this once per spawn: it may spend random draws and advance SaveData::levelBonus, so a
    // second call could name another file.
    const int file = LevelFileNumber(level);
    currentLevel = level;
    const std::string path = LevelAssetPath(file);
    auto prefab = Resources::Load<Prefab>(path);
    if (!prefab) throw std::runtime_error("Level asset '" + path + "' is missing.");
    GameObject* root = Instantiate(*prefab);
    if (!root) throw std::runtime_error("Level asset '" + path + "' could not be instantiated.");
    auto* data = root->GetComponent<LevelData>();
    if (!data) {
        DestroyImmediate(root);
        throw std::runtime_error("Level asset '" + path + "' has no LevelData at its root.");
    }
    // Reached only when every check above has passed, so a throw leaves the previous path and
    // levelGO in place.
    loadedLevelPath_ = path;
    levelGO = data;
    enemyCondition = data->enemyCondition;
    const bool fog = data->isLevelFOG;
    EventDispatcher::Instance()->Dispatch(EventKey::StartNewGame{enemyCondition, fog});
    isStart = true;
    if (fog) {
        Delay(kFogDelay, [](GameController& gc) {
            EventDispatcher::Instance()->Dispatch(EventKey::ActiveFog{});
            gc.IsPause = true;
        });
    }
}

void GameController::OnHitEnemy() {
    enemyCount += 1;
    if (SaveData::Vibrate()) Pulse();
    if (AudioManager* audio = AudioManager::Instance()) audio->DeathSound();
    // Equality makes the win fire once: with a condition of 3, a fourth kill schedules nothing.
    if (enemyCount == enemyCondition) {
        isFinish = true;
        Delay(kWinDelay, [](GameController& gc) { gc.WinStep(); });
    }
}

// The branch reads LevelUnlocked() before unlock() raises it, so winning level 2 with 2 unlocked
// shows no interstitial although 3 is unlocked afterwards. Only a win on the newest unlocked level
// unlocks another. Keys are saved before EndGame goes out, so its listeners can read the new
// total.
void GameController::WinStep() {
    if (AudioManager* audio = AudioManager::Instance()) audio->ClearedSound();
    auto unlock = [this] {
        if (SaveData::LevelUnlocked() == currentLevel)
            SaveData::SetLevelUnlocked(SaveData::LevelUnlocked() + 1);
    };
    auto bankAndAnnounce = [this] {
        SaveData::SetKey(SaveData::Key() + tempKeyInLevel);
        EventDispatcher::Instance()->Dispatch(EventKey::EndGame{true, takenDamage});
    };
    if (SaveData::LevelUnlocked() >= 3) {
        unlock();
        bankAndAnnounce();
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial({});
        isFinish = true;
    } else {
        isFinish = true;
        unlock();
        bankAndAnnounce();
    }
    if (SaveData::CountShowRate() >= 1) SaveData::SetCountWinRate(SaveData::CountWinRate() + 1);
}

void GameController::OnPlayerDie() {
    if (SaveData::Vibrate()) Pulse();
    if (AudioManager* audio = AudioManager::Instance()) audio->DeathSound();
    isFinish = true;
    isStart = false;
    Delay(kLoseDelay, [](GameController& gc) {
        EventDispatcher::Instance()->Dispatch(EventKey::EndGame{false, gc.takenDamage});
    });
}

void GameController::OnCollectKey() {
    // The saved total stays untouched until WinStep: with 5 saved, the second key of the level
    // announces 7.
    tempKeyInLevel += 1;
    EventDispatcher::Instance()->Dispatch(EventKey::OnCollectKey{SaveData::Key() + tempKeyInLevel});
}

// Continues the same level, so enemyCount is kept. Player::FixedUpdate ends the immortality set
// here.
void GameController::OnRetry() {
    immortal = true;
    isStart = true;
    isFinish = false;
}

// Leaves currentLevel alone, because NextLevel and Replay read it right after this call.
void GameController::Clear() {
    ++levelEpoch_;
    isFinish = false;
    immortal = false;
    IsPause = false;
    if (levelGO) DestroyImmediate(levelGO->gameObject());
    // Bullets in flight and slash effects were spawned by the level: back into the pool.
    if (PoolManager::Initialized()) PoolManager::Instance()->RecycleAll();
    enemyCount = 0;
    isStart = false;
    takenDamage = false;
    tempGemInLevel = 0;
    tempKeyInLevel = 0;
}

void GameController::NextLevel() {
    Clear();
    SpawnLevel(currentLevel + 1);
    PoolExtensions::RecycleAll(bullet);
}

// From index 50 on SpawnLevel picks afresh, so a replay may load a different file.
void GameController::Replay() {
    Clear();
    SpawnLevel(currentLevel);
}

void GameController::Fields(FieldVisitor& v) {
    v("bullet", bullet);
}
