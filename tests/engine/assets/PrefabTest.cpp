/*
 * Checks that JSON prefabs become live object trees, with references linked, nested prefabs
 * overridden and faults reported by file and position. Each fixture test writes small JSON files
 * into its own scratch folder, which is set as the content root, loads them through Resources and
 * instantiates them. The Linker component receives the values and references, so its fields show
 * what the loader did. The later tests cover the layer and component registries, whose entries are
 * shared by the whole process.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "tests/engine/SceneTestUtil.h"

using namespace nb;

namespace {

// Holds plain values, a list, and references to an object, a component and an asset, so one
// component exercises these kinds of prefab field.
class Linker : public Behaviour {
    NB_COMPONENT(Linker)
public:
    float speed = 1;
    std::vector<int> points;
    Ref<GameObject> target;
    Ref<Linker> peer;
    AssetRef<Prefab> spawn;
    // Records whether target was already linked when Awake ran; checking target after Instantiate
    // could not show that.
    bool awokeWithTarget = false;
    void Awake() override { awokeWithTarget = static_cast<bool>(target); }
    // These names are the keys used in the JSON and also appear in error positions, as in
    // /components/0/speed.
    void Fields(FieldVisitor& v) override {
        v("speed", speed);
        v("points", points);
        v("target", target);
        v("peer", peer);
        v("spawn", spawn);
    }
};
// Registration happens during static initialization, so prefabs can name "Linker" as a type before
// any test body runs. The constant only exists to trigger it.
[[maybe_unused]] const bool kLinkerRegistered = nb::ComponentRegistry::Add<Linker>();

class PrefabTest : public nbtest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("nb_prefab_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Prefabs");
        Resources::SetContentRoot(dir_.string());
    }
    void TearDown() override {
        // The content root stops pointing at the folder before the folder is deleted.
        Resources::SetContentRoot("");
        std::filesystem::remove_all(dir_);
        SceneTest::TearDown();
    }
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(dir_ / (path + ".json")) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(PrefabTest, PrefabReferencesResolveInsideTheTreeBeforeAwake) {
    Write("Prefabs/Pair", R"({"name":"Pair","components":[{"type":"Linker","speed":3,"points":[1,2],
        "target":"#b","peer":"#b"}],
        "children":[{"name":"B","id":"b","tag":"Enemy","position":[1,0,2],"components":[{"type":"Linker"}]}]})");
    auto prefab = Resources::Load<Prefab>("Prefabs/Pair");
    ASSERT_TRUE(prefab);
    GameObject* a = Instantiate(*prefab);
    ASSERT_NE(a, nullptr);
    auto* l = a->GetComponent<Linker>();
    EXPECT_EQ(l->speed, 3);
    EXPECT_EQ(l->points, (std::vector<int>{1, 2}));
    ASSERT_TRUE(l->target);
    EXPECT_EQ(l->target->name, "B");
    // Both fields were written as "#b", an object id. For a component field that id leads to the
    // component of the field's type on that object.
    EXPECT_EQ(l->peer.get(), l->target->GetComponent<Linker>());
    EXPECT_TRUE(l->awokeWithTarget);
    EXPECT_EQ(l->target->transform()->localPosition(), (Vector3{1, 0, 2}));
}

TEST_F(PrefabTest, CloningALiveTreeRemapsInnerReferencesAndKeepsOuterOnes) {
    auto* outside = GameObject::Create("outside");
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(root->transform());
    auto* l = root->AddComponent<Linker>();
    // The target lies inside the tree to be cloned and the peer outside it, which is the
    // difference the checks below depend on.
    l->target = child;
    l->peer = outside->AddComponent<Linker>();
    l->speed = 7;
    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    auto* cl = copy->GetComponent<Linker>();
    EXPECT_EQ(cl->speed, 7);
    ASSERT_TRUE(cl->target);
    // The copy must point at its own child, not at the original one, while the outer peer stays
    // the same object.
    EXPECT_NE(cl->target.get(), child);
    EXPECT_EQ(cl->target->transform()->parent(), copy->transform());
    EXPECT_EQ(cl->peer.get(), outside->GetComponent<Linker>());
}

TEST_F(PrefabTest, NestedPrefabsTakeOverrides) {
    Write("Prefabs/Guard", R"({"name":"Guard","tag":"Enemy","components":[{"type":"Linker","speed":2}],
        "children":[{"name":"Cone","components":[{"type":"Linker","speed":9}]}]})");
    // An override key is a component type, with a child path in front if needed. "Linker" changes
    // G1 itself from 2 to 5 and leaves its Cone at 9; "Cone/Linker" changes the Cone of G2 from 9
    // to 4 and leaves G2 at 2.
    Write("Prefabs/Level", R"({"name":"Level","children":[
        {"prefab":"Prefabs/Guard","name":"G1","position":[3,0,0],"overrides":{"Linker":{"speed":5,"spawn":"Prefabs/Guard"}}},
        {"prefab":"Prefabs/Guard","name":"G2","overrides":{"Cone/Linker":{"speed":4}}}]})");
    GameObject* lvl = Instantiate(*Resources::Load<Prefab>("Prefabs/Level"));
    ASSERT_NE(lvl, nullptr);
    auto* g1 = lvl->transform()->Find("G1");
    auto* g2 = lvl->transform()->Find("G2");
    ASSERT_TRUE(g1 && g2);
    EXPECT_EQ(g1->GetComponent<Linker>()->speed, 5);
    // A prefab named in a field loads through the store like any other asset.
    ASSERT_TRUE(g1->GetComponent<Linker>()->spawn);
    EXPECT_EQ(g1->GetComponent<Linker>()->spawn->path, "Prefabs/Guard");
    EXPECT_EQ(g2->GetComponent<Linker>()->speed, 2);
    EXPECT_EQ(g2->Find("Cone")->GetComponent<Linker>()->speed, 4);
    EXPECT_EQ(g1->Find("Cone")->GetComponent<Linker>()->speed, 9);
    // The tag was given in the nested prefab and not overridden, so it carries over, while the
    // name was replaced by G1.
    EXPECT_EQ(g1->gameObject()->tag, "Enemy");
}

TEST_F(PrefabTest, BadAssetsAreClearErrorsNotCrashes) {
    // Positions in the expected text follow the JSON from its root, with list indexes counted from
    // 0: in [1,"two"] the bad entry is /points/1.
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {R"({"name":"X","components":[{"type":"Linker","speed":"fast"}]})",
         "/components/0/speed: expected a number"},
        {R"({"name":"X","components":[{"type":"Nope"}]})", "unknown component type 'Nope'"},
        {R"({"name":"X","components":[{"type":"Linker","target":"#missing"}]})",
         "no object with id 'missing'"},
        {R"({"name":"X","children":[{"name":"Y","components":[{"type":"Linker","target":"#gone"}]}]})",
         "/children/0/components/0/target: no object with id 'gone' in this prefab (on object 'X/Y')"},
        // A file cannot know live instance ids; one that resolves by chance would point anywhere.
        {R"({"name":"X","components":[{"type":"Linker","target":"$1"}]})",
         "names a live object by instance id"},
        {R"({"name":"X","components":[{"type":"Linker","target":"B"}]})",
         "expected an object reference \"#id\", found \"B\""},
        {R"({"name":"X","children":[{"prefab":"Prefabs/Absent"}]})", "missing prefab 'Prefabs/Absent'"},
        {R"({"name":"X","layer":"Nowhere"})", "unknown layer 'Nowhere'"},
        {R"({"name":"X","components":[{"type":"Linker","points":[1,"two"]}]})",
         "/components/0/points/1: expected an integer"},
        {R"({"name":"X","children":[{"name":"Y","position":[0,"up",0]}]})",
         "/children/0/position/1: expected a number"},
        {R"({"name":"X", "components": [ )", "malformed JSON"},
    };
    int i = 0;
    for (auto& c : cases) {
        // Each case has its own path, which lets the last check tie the error to the file that
        // caused it.
        std::string path = "Prefabs/Bad" + std::to_string(i++);
        Write(path, c.json);
        // Cleared so that errors.back() can only come from this case.
        errors.clear();
        auto prefab = Resources::Load<Prefab>(path);
        size_t before = World::Get().liveObjectCount();
        // A fault may show up while loading, which gives null, or only when instantiating. Either
        // way an error must be logged and no objects left over.
        if (prefab) {
            EXPECT_EQ(Instantiate(*prefab), nullptr) << c.json;
        }
        EXPECT_EQ(World::Get().liveObjectCount(), before) << "partial tree left behind for " << c.json;
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_NE(errors.back().find(c.expect), std::string::npos) << errors.back();
        EXPECT_NE(errors.back().find(path), std::string::npos)
            << "error must name the file: " << errors.back();
    }
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/NotThere"), nullptr);
}

TEST_F(PrefabTest, ProblemsInsideARepeatedPrefabNameTheFileTheyAreIn) {
    Write("Prefabs/Tile", R"({"name":"T","components":[{"type":"Linker","speed":2,"colour":"red"}]})");
    // The second tile is given a bad override, so one load holds faults in both files: the unknown
    // key in Tile and the wrong list entry in Floor.
    Write("Prefabs/Floor", R"({"name":"F","children":[{"prefab":"Prefabs/Tile"},
        {"prefab":"Prefabs/Tile","overrides":{"Linker":{"points":[1,"two"]}}}]})");
    std::vector<std::string> unknown;
    FieldVisitor::SetUnknownFieldHandler(
        [&](const std::string& file, const std::string& where, const std::string& key) {
            unknown.push_back(file + " " + where + " " + key);
        });
    errors.clear();
    EXPECT_EQ(Instantiate(*Resources::Load<Prefab>("Prefabs/Floor")), nullptr);
    // The handler refers to the local vector, so it is removed before that vector goes out of
    // scope.
    FieldVisitor::SetUnknownFieldHandler({});
    const std::string tile = (dir_ / "Prefabs" / "Tile.json").string();
    // Tile is used twice, so its unknown key is reported twice, with the position counted from the
    // root of Tile and not of Floor.
    EXPECT_EQ(unknown,
              (std::vector<std::string>{tile + " /components/0 colour", tile + " /components/0 colour"}));
    ASSERT_FALSE(errors.empty());
    // The bad value is written in Floor, so the error names Floor even though the field belongs to
    // a component from Tile.
    EXPECT_NE(errors.back().find((dir_ / "Prefabs" / "Floor.json").string() +
                                 ": at /children/1/overrides/Linker/points/1: expected an integer"),
              std::string::npos)
        << errors.back();
}

TEST_F(PrefabTest, ALayerTheGameRegistersCanBeNamedAndClashesAreRefused) {
    // Layers 20 and 21 are free in the engine; the names are this test's own.
    ASSERT_TRUE(Layers::Register(20, "TestCrates"));
    ASSERT_TRUE(Layers::Register(20, "TestCrates")) << "registering again is harmless";
    struct Case {
        int layer;
        const char* name;
        const char* why;
    } refused[] = {
        {20, "TestBarrels", "already named 'TestCrates'"},
        {21, "TestCrates", "already layer 20"},
        {Layers::UI, "TestHud", "already named 'UI'"},
        {32, "TestHigh", "outside 0..31"},
        {-1, "TestLow", "outside 0..31"},
        {21, "", "needs a name"},
    };
    for (const Case& c : refused) {
        std::string error;
        EXPECT_FALSE(Layers::Register(c.layer, c.name, &error)) << c.layer << " " << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    // Layer 21 was refused twice above and must still have no name.
    EXPECT_EQ(Layers::LayerToName(21), "");
    EXPECT_EQ(Layers::NameToLayer("TestCrates"), 20);
    // A name that is not registered adds no bit, so the mask holds just bit 20 and the UI bit.
    EXPECT_EQ(Layers::GetMask({"TestCrates", "UI", "Nowhere"}), (1u << 20) | (1u << Layers::UI));

    Write("Prefabs/Crate", R"({"name":"Crate","layer":"TestCrates"})");
    auto prefab = Resources::Load<Prefab>("Prefabs/Crate");
    ASSERT_TRUE(prefab);
    GameObject* crate = Instantiate(*prefab);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->layer, 20);
}

}  // namespace

namespace other {
// A second class under a name already taken by the test component above.
class Linker : public Behaviour {
    NB_COMPONENT(Linker)
};
}  // namespace other

TEST(ComponentRegistryTest, ASecondTypeUnderATakenNameIsRefusedAndTheFirstStays) {
    EXPECT_TRUE(ComponentRegistry::Add<Linker>());  // the same type again is harmless
    // A clash is reported by throwing std::logic_error, so reaching the line after Add is itself a
    // failure.
    try {
        ComponentRegistry::Add<other::Linker>();
        ADD_FAILURE() << "a second type under a taken name was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("'Linker'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("other::Linker"), std::string::npos)
            << "names both types: " << e.what();
    }
    // Create hands over a raw pointer, which the unique_ptr takes so that it is freed. The cast
    // proves the first type is still the one registered.
    std::unique_ptr<Component> made(ComponentRegistry::Create("Linker"));
    EXPECT_NE(dynamic_cast<Linker*>(made.get()), nullptr);
    // An unknown name gives null and does not throw, unlike a clash in Add.
    EXPECT_EQ(ComponentRegistry::Create("NoSuchComponent"), nullptr);
}
