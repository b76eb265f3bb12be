// The content check behind `nightblade validate`: loads level assets and the other JSON
// assets of the content folder and checks what the game relies on when it spawns them.
//
// A level must have: a LevelData at its root; exactly one active "Ground" (with a
// collider and a positive extent) and one active "Player"; walls ("Obstacle") inside the
// ground; every guard, key and tutorial point on the navigation mesh and reachable from the
// player's start; an enemyCondition above 0 and not above the killable guards; consistent
// tutorial data (hints, steps, "StepTut" zones, tutorial guard points); and fairness
// (LevelFairness: no cone sees the start, no key in a cone or a shield zone). Every referenced
// asset (nested prefabs, sprites, clips) must exist: a missing one fails instantiation.
//
// The validator instantiates into the current World and resets it between assets, so it
// must not run inside a live game.
#pragma once

#include <string>
#include <vector>

struct ValidationFailure {
    std::string asset;    // resource path ("Levels/Level_007") or file path
    std::string object;   // path of the object in the asset ("Level_007/Guards/Enemy_03"), may be empty
    std::string message;  // what is wrong

    std::string ToString() const;
};

class LevelValidator {
public:
    struct Report {
        std::vector<ValidationFailure> failures;
        int assetsChecked = 0;
        int levelsChecked = 0;
        bool ok() const { return failures.empty(); }
    };

    // Every level asset of <content>/Levels plus every other JSON asset of the content folder.
    static Report ValidateContent();
    // A level file, or a folder: its Level_NNN.json files are checked as levels, other
    // JSON files as prefabs or data. Paths outside the resource store are loaded through
    // a search folder pushed for the duration of the check.
    static Report ValidatePath(const std::string& path);

    // One level by resource path ("Levels/Level_001").
    static std::vector<ValidationFailure> ValidateLevel(const std::string& resourcePath);
    // One non-level asset by resource path: parses it and, when it is an object tree or a
    // scene, instantiates it.
    static std::vector<ValidationFailure> ValidateAsset(const std::string& resourcePath);

    // True for file names of the form Level_<digits>.json.
    static bool IsLevelFileName(const std::string& fileName);
};
