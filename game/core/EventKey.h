// The catalogue of game events. Each record carries `kTypeName`, the full type name that
// keys it on the bus and shows in the bus's debug lines.
#pragma once

#include "game/core/IEventParams.h"

struct EventKey {
    struct StartNewGame : IEventParams {
        static constexpr const char* kTypeName = "EventKey+StartNewGame";
        int enemyConditon = 0;  // kills needed to win
        bool isLevelFOG = false;
        StartNewGame() = default;
        StartNewGame(int condition, bool fog) : enemyConditon(condition), isLevelFOG(fog) {}
    };
    struct EndGame : IEventParams {
        static constexpr const char* kTypeName = "EventKey+EndGame";
        bool isWin = false;
        bool takenDamage = false;
        EndGame() = default;
        EndGame(bool win, bool damage) : isWin(win), takenDamage(damage) {}
    };
    struct OnHitEnemy : IEventParams {
        static constexpr const char* kTypeName = "EventKey+OnHitEnemy";
    };
    struct OnHitPlayer : IEventParams {
        static constexpr const char* kTypeName = "EventKey+OnHitPlayer";
    };
    struct GemChange : IEventParams {
        static constexpr const char* kTypeName = "EventKey+GemChange";
        int gem = 0;  // the new balance
        GemChange() = default;
        explicit GemChange(int g) : gem(g) {}
    };
    struct RetryLevel : IEventParams {
        static constexpr const char* kTypeName = "EventKey+RetryLevel";
    };
    struct RemoveAds : IEventParams {
        static constexpr const char* kTypeName = "EventKey+RemoveAds";
    };
    struct OnCollectKey : IEventParams {
        static constexpr const char* kTypeName = "EventKey+OnCollectKey";
        int totalKeys = 0;  // stored keys plus keys picked in the level
        OnCollectKey() = default;
        explicit OnCollectKey(int total) : totalKeys(total) {}
    };
    struct OnNextStepTut : IEventParams {
        static constexpr const char* kTypeName = "EventKey+OnNextStepTut";
    };
    struct OnOutTime : IEventParams {
        static constexpr const char* kTypeName = "EventKey+OnOutTime";
    };
    struct ActiveFog : IEventParams {
        static constexpr const char* kTypeName = "EventKey+ActiveFog";
    };
    struct DeActiveFog : IEventParams {
        static constexpr const char* kTypeName = "EventKey+DeActiveFog";
    };
};
