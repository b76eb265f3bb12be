// The content validator: the shipped levels pass, and each broken fixture level fails with
// a message that names the asset and the object at fault.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/tools/LevelValidator.h"
#include "tests/game/GameFixture.h"

namespace {

// The trailing slash matters: tests append a bare file name to this, and one passes it unchanged
// to check the whole folder.
const std::string kBroken = std::string(NB_SOURCE_DIR) + "/tests/fixtures/broken/Levels/";

// Puts one failure on each line and gives an empty string for a report without failures. It serves
// as the message of failed checks and as text to search for a name that must be absent.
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
    // The asset count includes the levels, so a larger number shows that other content was checked
    // as well.
    EXPECT_GT(report.assetsChecked, report.levelsChecked);
}

// The object and message are matched as substrings, so they need only the part that identifies the
// fault.
struct BrokenCase {
    const char* name;  // the fault, as the test is named
    const char* file;
    const char* object;   // expected in the failure's object path ("" = the level root)
    const char* message;  // expected in the failure's message
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BrokenLevelTest : public LevelValidatorTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLevelTest, FailsNamingTheAssetAndTheObject) {
    const BrokenCase& c = GetParam();
    auto report = LevelValidator::ValidatePath(kBroken + c.file);
    // Stops here on a passing report, since the loop below would have nothing to look at.
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.levelsChecked, 1);
    bool found = false;
    for (const auto& f : report.failures) {
        EXPECT_NE(f.asset.find(c.file), std::string::npos) << f.ToString();
        // Message and object must match within the same failure. Other failures are allowed
        // because some fixtures hold several faults: Level_008 serves three cases, Level_011 and
        // Level_012 two each.
        if (f.message.find(c.message) != std::string::npos && f.object.find(c.object) != std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found) << "wanted '" << c.object << "': '" << c.message << "' in\n" << Lines(report);
}

// The last argument names each test after its case. The names must be unique and made of
// characters gtest accepts, which rules out the file names: they repeat and contain a dot.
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

// The parameterised cases tolerate extra failures; here the counts are exact, so a wrongly
// reported guard or key fails the test.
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
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(report.failures.size(), 1u) << Lines(report);
    EXPECT_NE(report.failures[0].object.find("Enemy_Sealed"), std::string::npos);
}

TEST_F(LevelValidatorTest, AFolderChecksEveryFileAndAMissingPathFails) {
    auto folder = LevelValidator::ValidatePath(kBroken);
    // The sixteen cases above share twelve files, and a level counts as checked even when it
    // fails. Adding a fixture to this folder means raising the number.
    EXPECT_EQ(folder.levelsChecked, 12);
    auto missing = LevelValidator::ValidatePath(kBroken + "Level_999.json");
    // A wrong path must yield a failure of its own; an empty report would look like content that
    // passed.
    ASSERT_EQ(missing.failures.size(), 1u);
    EXPECT_NE(missing.failures[0].message.find("no such file"), std::string::npos);
}

// Needs no game running, so it uses no fixture. At least one digit is required, more than three
// are fine, and a letter among the digits rejects the name.
TEST(LevelFileName, OnlyLevelNumbersCount) {
    EXPECT_TRUE(LevelValidator::IsLevelFileName("Level_001.json"));
    EXPECT_TRUE(LevelValidator::IsLevelFileName("Level_1234.json"));
    EXPECT_FALSE(LevelValidator::IsLevelFileName("Level_.json"));
    EXPECT_FALSE(LevelValidator::IsLevelFileName("Level_01a.json"));
    EXPECT_FALSE(LevelValidator::IsLevelFileName("FloorTile.json"));
}

}  // namespace

namespace bad_content {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string. The braces stand for the default iterator,
// which marks the end of the stream.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Changes the first match only, on a copy of the text. A pattern that is not found fails the test,
// which also exposes a fixture that was empty or has been reworded.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Owns a temporary content folder for the length of one test.
struct TempContent {
    TempContent() {
        // The process id keeps test programs running side by side apart. Tests within one process
        // get the same path, so leftovers are removed first.
        root = fs::temp_directory_path() / ("nb_badcontent_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Levels");
    }
    ~TempContent() {
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The parent folder must exist already; only the root and Levels are created. The temporary
    // stream closes at the end of the statement, so the text is on disk before the validator reads
    // it.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    fs::path root;
};

// Numbers a level cannot hold, and assets of the wrong shape: each is a failure naming its
// file and field, and the check goes on to the next file.
TEST_F(LevelValidatorTest, BadNumbersAreFailuresNamingTheirFileAndField) {
    TempContent dir;
    // This fixture has a fault of its own, a condition of 3 with 2 killable guards, so the test
    // looks for particular messages instead of counting failures.
    const std::string level = ReadText(kBroken + "Level_005.json");
    // The numbers fail at different stages: 1e999 is too large even for a double, while
    // 1000000000000 fits a double but exceeds a 32-bit integer's 2147483647. The scale case
    // replaces three values by their exact text, so it depends on the fixture's line breaks and
    // indentation.
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    } cases[] = {
        {"Level_012.json", Replace(level, "\"enemyCondition\": 3", "\"enemyCondition\": 1e999"),
         "unreadable JSON"},
        {"Level_013.json", Replace(level, "\"enemyCondition\": 3", "\"enemyCondition\": 1000000000000"),
         "enemyCondition: number 1000000000000 is out of range"},
        {"Level_014.json", Replace(level, "\"enemyCondition\": 3", "\"enemyCondition\": -1e300"),
         "out of range"},
        {"Level_015.json", Replace(level, "12,\n    1,\n    20", "1e300,\n    1,\n    20"),
         "scale/0: number"},
        {"Atlas.json", "{\"frames\": {}, \"texture\": 5}", "cannot be checked"},
    };
    for (const Case& c : cases)
        dir.Write(std::string(c.file).starts_with("Level") ? std::string("Levels/") + c.file : c.file,
                  c.text);
    auto report = LevelValidator::ValidatePath(dir.root.string());
    // Four levels and one atlas: the count reaches 5 only if checking goes on after each bad file.
    EXPECT_EQ(report.assetsChecked, 5) << Lines(report);
    for (const Case& c : cases) {
        bool found = false;
        for (const auto& f : report.failures)
            found = found || (f.ToString().find(c.file) != std::string::npos &&
                              f.ToString().find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << c.file << ": wanted '" << c.message << "' in\n" << Lines(report);
    }
}

// Root reads every folder, so the unreadable one is tried as an ordinary user in a child.
TEST_F(LevelValidatorTest, AFolderThatCannotBeReadFailsInsteadOfPassingEmpty) {
    TempContent dir;
    // Puts a real level in the folder, so that skipping it unread would wrongly look like an
    // empty, passing folder.
    dir.Write("Levels/Level_005.json", ReadText(kBroken + "Level_005.json"));
    // Opens the root to other users, because the child may change its user and must still be able
    // to enter it. Only Levels is then closed.
    fs::permissions(dir.root, fs::perms::all, fs::perm_options::replace);
    fs::permissions(dir.root / "Levels", fs::perms::none, fs::perm_options::replace);
    pid_t pid = fork();
    if (pid == 0) {
        // The group is changed first, since a process that has given up root can no longer do so.
        // Exit code 99 tells a failed switch apart from a wrong report. A user other than root
        // skips the switch.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        auto report = LevelValidator::ValidatePath(dir.root.string());
        bool named = !report.ok() && report.failures.size() == 1 &&
                     report.failures[0].ToString().find("Levels: folder cannot be read") != std::string::npos;
        // Expectations in the child would not reach the parent, so the result travels as the exit
        // code. _exit also skips destructors; a normal return would let the child delete the
        // folder its parent still owns.
        _exit(named ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Restored before the assertions, which may leave the test early: the destructor repairs only
    // the root's permissions and could not empty a closed Levels folder.
    fs::permissions(dir.root / "Levels", fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace bad_content
