// Owns the life of one level at a time: picks and spawns the level asset, announces its
// start, counts kills against the level's condition, decides win and loss after fixed
// delays, banks keys and unlocks the next level on a win, and resets on Clear().
//
// Delays run on the unscaled clock (Tween::DelayedCall) and belong to the level that started them:
// Clear() and the next SpawnLevel() void every pending win, loss and fog delay, so a level
// that has been left can neither win, lose, restart nor pause anything. A win step that has
// already run stays banked.
#pragma once

#include <functional>
#include <string>

#include "game/Engine.h"
#include "game/core/SingletonFreeAlive.h"
#include "game/gameplay/LevelData.h"

class GameController : public SingletonFreeAlive<GameController> {
    NB_COMPONENT(GameController)
public:
    static constexpr float kWinDelay = 1.0f;   // seconds from the last kill to the win step
    static constexpr float kLoseDelay = 1.5f;  // seconds from death to the loss announcement
    static constexpr float kFogDelay = 0.15f;  // seconds from a fog level's spawn to ActiveFog
    static constexpr int kBulletPoolSize = 100;

    Ref<LevelData> levelGO;   // the spawned level's root; kept (destroyed) after Clear until the next spawn
    AssetRef<Prefab> bullet;  // the guards' bullet template
    int currentLevel = 0;     // 0-based; screens show it plus one
    int enemyCondition = 0;
    int enemyCount = 0;
    bool isStart = false;
    int tempGemInLevel = 0;
    int tempKeyInLevel = 0;
    bool isFinish = false;
    bool IsPause = false;
    bool takenDamage = false;
    bool immortal = false;

    void Fields(FieldVisitor& v) override;

    int CurrentLevel() const { return currentLevel; }
    void SetCurrentLevel(int v) { currentLevel = v; }
    bool IsStart() const { return isStart; }
    void SetIsStart(bool v) { isStart = v; }
    int TempGemInLevel() const { return tempGemInLevel; }
    void SetTempGemInLevel(int v) { tempGemInLevel = v; }
    int TempKeyInLevel() const { return tempKeyInLevel; }
    void SetTempKeyInLevel(int v) { tempKeyInLevel = v; }
    bool IsFinish() const { return isFinish; }
    void SetIsFinish(bool v) { isFinish = v; }
    bool TakenDamage() const { return takenDamage; }
    void SetTakenDamage(bool v) { takenDamage = v; }
    bool Immortal() const { return immortal; }
    void SetImmortal(bool v) { immortal = v; }

    // Loads and starts the level with index `level`; callers Clear() first. A missing
    // level asset raises an error and announces nothing.
    void SpawnLevel(int level);
    void OnHitEnemy();
    void OnPlayerDie();
    void OnCollectKey();
    void OnRetry();
    void Clear();
    void NextLevel();
    void Replay();
    void ResumeGame() { IsPause = false; }
    void PauseGame() { IsPause = true; }

    // The file number (1 to 50) of the asset to play for a level index. From index 50 on it
    // draws from Random, and every tenth index above 50 takes SaveData::levelBonus's cycle.
    static int LevelFileNumber(int level);
    // "Levels/Level_" + the file number padded to three digits.
    static std::string LevelAssetPath(int fileNumber);
    // The asset SpawnLevel(level) would load if nothing draws from Random before it; changes
    // nothing (for loading ahead).
    static std::string UpcomingLevelPath(int level);

    // Path of the asset loaded by the last SpawnLevel (empty before any).
    const std::string& loadedLevelPath() const { return loadedLevelPath_; }

    void OnAwake() override;
    void Start() override;
    void OnDestroy() override;

    // Counts level changes (Clear and SpawnLevel); a delay runs only if none came in between.
    unsigned levelEpoch() const { return levelEpoch_; }

private:
    void WinStep();
    // Runs `fn` after `seconds` unless the level is cleared or replaced in the meantime.
    void Delay(float seconds, std::function<void(GameController&)> fn);
    static void Pulse();
    std::string loadedLevelPath_;
    unsigned levelEpoch_ = 0;
};
