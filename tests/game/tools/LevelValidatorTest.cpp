// The content validator: the shipped levels pass, and each broken fixture level fails with
// a message that names the asset and the object at fault.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/GameFixture.h"
#include "game/tools/LevelValidator.h"

namespace {

const std::string kBroken = std::string(NB_SOURCE_DIR) + "/tests/fixtures/broken/Levels/";

std::string Lines(const LevelValidator::Report& r) {
    std::string s;
    for (const auto& f : r.failures) s += f.ToString() + "\n";
    return s;
}

class LevelValidatorTest : public nbtest::GameFixture {};

TEST_F(LevelValidatorTest, AllFiftyLevelsAndEveryContentAssetPass) {
    auto report = LevelValidator::ValidateContent();
    EXPECT_TRUE(report.ok()) << Lines(report);
    EXPECT_EQ(report.levelsChecked, 50);
    EXPECT_GT(report.assetsChecked, report.levelsChecked);
}

struct BrokenCase {
    const char* name;  // the fault, as the test is named
    const char* file;
    const char* object;   // expected in the failure's object path ("" = the level root)
    const char* message;  // expected in the failure's message
};

class BrokenLevelTest : public LevelValidatorTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLevelTest, FailsNamingTheAssetAndTheObject) {
    const BrokenCase& c = GetParam();
    auto report = LevelValidator::ValidatePath(kBroken + c.file);
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.levelsChecked, 1);
    bool found = false;
    for (const auto& f : report.failures) {
        EXPECT_NE(f.asset.find(c.file), std::string::npos) << f.ToString();
        if (f.message.find(c.message) != std::string::npos && f.object.find(c.object) != std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found) << "wanted '" << c.object << "': '" << c.message << "' in\n" << Lines(report);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenLevelTest,
    ::testing::Values(
        BrokenCase{"TwoGrounds", "Level_001.json", "TwoGrounds/Ground2",
                   "exactly one active \"Ground\", found 2"},
        BrokenCase{"NoPlayer", "Level_002.json", "NoPlayer", "one active \"Player\", found 0"},
        BrokenCase{"GuardSealedBehindWalls", "Level_003.json", "GuardBehindWalls/Enemy_Sealed",
                   "not reachable"},
        BrokenCase{"WallOutsideTheGround", "Level_004.json", "WallOutside/Wall_Out",
                   "wall outside the ground"},
        BrokenCase{"ConditionAboveTheKillableGuards", "Level_005.json", "ConditionTooHigh",
                   "above the 2 killable guards"},
        BrokenCase{"MissingPrefab", "Level_006.json", "", "missing prefab 'Prefabs/NoSuchGuard'"},
        BrokenCase{"GuardOffTheMesh", "Level_007.json", "GuardOffMesh/Enemy_Far", "off the navigation mesh"},
        BrokenCase{"TutorialGuardWithoutPoints", "Level_008.json", "TutorialMismatch/EnemyTut_0",
                   "without points"},
        BrokenCase{"MoreTutorialStepsThanHints", "Level_008.json", "TutorialMismatch",
                   "2 tutorial steps (stepTuts) for 1 hints"},
        BrokenCase{"TutorialStepsWithoutZones", "Level_008.json", "TutorialMismatch",
                   "for 0 \"StepTut\" zones"},
        BrokenCase{"ConditionZero", "Level_009.json", "ConditionZero", "cannot be won"},
        BrokenCase{"GuardSeesTheStart", "Level_010.json", "GuardFacingStart/Enemy_Watching",
                   "sees the player's start"},
        BrokenCase{"KeyInAGuardsCone", "Level_011.json", "KeysGuarded/Key_InCone",
                   "in the cone of KeysGuarded/Enemy_Post"},
        BrokenCase{"KeyInAShieldZone", "Level_011.json", "KeysGuarded/Key_InShield",
                   "in the shield zone of KeysGuarded/Shielded"},
        BrokenCase{"MisspelledLevelField", "Level_012.json", "Misspelled",
                   "unknown field 'isLevelFogg' in LevelData"},
        BrokenCase{"MisspelledColliderField", "Level_012.json", "Misspelled/Ground",
                   "unknown field 'centre' in BoxCollider"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST_F(LevelValidatorTest, FairnessFaultsAreTheOnlyOnesAndWallsHideWhatIsBehindThem) {
    // The guard behind a wall faces the start too, but cannot see it; the key clear of both
    // guards passes.
    auto facing = LevelValidator::ValidatePath(kBroken + "Level_010.json");
    ASSERT_EQ(facing.failures.size(), 1u) << Lines(facing);
    EXPECT_NE(facing.failures[0].object.find("Enemy_Watching"), std::string::npos);
    auto keys = LevelValidator::ValidatePath(kBroken + "Level_011.json");
    EXPECT_EQ(keys.failures.size(), 2u) << Lines(keys);
    EXPECT_EQ(Lines(keys).find("Key_Fair"), std::string::npos) << Lines(keys);
}

TEST_F(LevelValidatorTest, OnlyTheFaultyGuardIsReported) {
    // The free guard of the sealed-box fixture is reachable; only the sealed one fails.
    auto report = LevelValidator::ValidatePath(kBroken + "Level_003.json");
    ASSERT_EQ(report.failures.size(), 1u) << Lines(report);
    EXPECT_NE(report.failures[0].object.find("Enemy_Sealed"), std::string::npos);
}

TEST_F(LevelValidatorTest, AFolderChecksEveryFileAndAMissingPathFails) {
    auto folder = LevelValidator::ValidatePath(kBroken);
    EXPECT_EQ(folder.levelsChecked, 12);
    auto missing = LevelValidator::ValidatePath(kBroken + "Level_999.json");
    ASSERT_EQ(missing.failures.size(), 1u);
    EXPECT_NE(missing.failures[0].message.find("no such file"), std::string::npos);
}

TEST(LevelFileName, OnlyLevelNumbersCount) {
    EXPECT_TRUE(LevelValidator::IsLevelFileName("Level_001.json"));
    EXPECT_TRUE(LevelValidator::IsLevelFileName("Level_1234.json"));
    EXPECT_FALSE(LevelValidator::IsLevelFileName("Level_.json"));
    EXPECT_FALSE(LevelValidator::IsLevelFileName("Level_01a.json"));
    EXPECT_FALSE(LevelValidator::IsLevelFileName("FloorTile.json"));
}

}  // namespace
