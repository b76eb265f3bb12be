// Component lookups and activeInHierarchy keep answers between calls; these cases change what
// they depend on between two calls and expect the new answer.
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "tests/engine/SceneTestUtil.h"

using namespace nb;

namespace {

struct Tagged {
    virtual ~Tagged() = default;
    int mark = 7;
};
class Plain : public Behaviour {
    NB_COMPONENT(Plain)
};
// The interface comes first, so its part does not start where the Component part does.
class WithInterface : public Tagged, public Behaviour {
    NB_COMPONENT(WithInterface)
};
class Derived : public WithInterface {
    NB_COMPONENT(Derived)
public:
    int updates = 0;
    void Update() override { ++updates; }
};
class Quiet : public Behaviour {
    NB_COMPONENT(Quiet)
};

class LookupCacheTest : public nbtest::SceneTest {};

TEST_F(LookupCacheTest, ComponentLookupsAgreeWithTheRuntimeCast) {
    GameObject* go = GameObject::Create("a");
    auto* plain = go->AddComponent<Plain>();
    auto* with = go->AddComponent<WithInterface>();
    auto* derived = go->AddComponent<Derived>();
    // Twice: the second pass is answered from what the first one learnt.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(go->GetComponent<Plain>(), plain);
        EXPECT_EQ(go->GetComponent<WithInterface>(), with);
        EXPECT_EQ(go->GetComponent<Derived>(), derived);
        EXPECT_EQ(go->GetComponent<Quiet>(), nullptr);
        EXPECT_EQ(go->GetComponent<Tagged>(), static_cast<Tagged*>(with));
        std::vector<Tagged*> tagged = go->GetComponents<Tagged>();
        ASSERT_EQ(tagged.size(), 2u);
        EXPECT_EQ(tagged[0], dynamic_cast<Tagged*>(static_cast<Component*>(with)));
        EXPECT_EQ(tagged[1], dynamic_cast<Tagged*>(static_cast<Component*>(derived)));
        EXPECT_EQ(tagged[1]->mark, 7);
        EXPECT_EQ(go->GetComponents<WithInterface>().size(), 2u);
        EXPECT_EQ(go->GetComponents<Behaviour>().size(), 3u);
    }
}

TEST_F(LookupCacheTest, ActiveInHierarchyFollowsEveryChange) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid");
    GameObject* leaf = GameObject::Create("leaf");
    GameObject* other = GameObject::Create("other");
    mid->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(mid->transform());
    EXPECT_TRUE(leaf->activeInHierarchy());

    root->SetActive(false);  // an ancestor two levels up
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_EQ(leaf->GetComponentInChildren<Transform>(), nullptr);
    root->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());

    other->SetActive(false);
    leaf->transform()->SetParent(other->transform());  // moved under an inactive parent
    EXPECT_FALSE(leaf->activeInHierarchy());
    leaf->transform()->SetParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy());

    Ref<GameObject> m(mid);
    DestroyImmediate(root);
    EXPECT_FALSE(m);
    EXPECT_TRUE(leaf->activeInHierarchy());
}

TEST_F(LookupCacheTest, OnlyBehavioursWithAnUpdateAreUpdatedAndEachStillIs) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Quiet>();
    auto* d1 = go->AddComponent<Derived>();
    GameObject* go2 = GameObject::Create("b");
    go2->AddComponent<Quiet>();
    auto* d2 = go2->AddComponent<Derived>();
    Frames(3);
    EXPECT_EQ(d1->updates, 3);
    EXPECT_EQ(d2->updates, 3);
    go2->SetActive(false);
    Frames(2);
    go2->SetActive(true);
    Frames(1);
    EXPECT_EQ(d1->updates, 6);
    EXPECT_EQ(d2->updates, 4);
}

}  // namespace
