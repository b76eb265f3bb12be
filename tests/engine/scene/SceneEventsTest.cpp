/*
 * Checks scene-change notification by loading scenes through a stub loader while four listeners
 * record, unsubscribe, throw or must stay silent. The strings in heard show the call order and
 * whether the new scene's objects could already be found.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneEvents.h"
#include "tests/engine/SceneTestUtil.h"

using namespace nb;

namespace {
class SceneEventsTest : public nbtest::SceneTest {};
}  // namespace

TEST_F(SceneEventsTest, ListenersHearEachLoadOnceItsObjectsExistAndAFailingOneStopsNoOther) {
    World::Get().SetSceneLoader([](const std::string& name) {
        GameObject::Create("root of " + name);
        return true;
    });
    std::vector<std::string> heard;
    int second = 0;
    int first = SceneEvents::AddActiveSceneChanged([&](const std::string& previous, const std::string& next) {
        heard.push_back(previous + ">" + next + (GameObject::Find("root of " + next) ? "" : " (empty)"));
        // second is captured by reference because its id is assigned after this lambda is
        // registered. On the second load the id is already gone, and removing it again must do no
        // harm.
        SceneEvents::RemoveActiveSceneChanged(second);  // a listener may drop another
    });
    second = SceneEvents::AddActiveSceneChanged(
        [&](const std::string&, const std::string&) { heard.push_back("dropped"); });
    int failing = SceneEvents::AddActiveSceneChanged(
        [](const std::string&, const std::string&) { throw std::runtime_error("listener fault"); });
    int last = SceneEvents::AddActiveSceneChanged(
        [&](const std::string&, const std::string& next) { heard.push_back("last " + next); });

    World::Get().LoadSceneNow("Splash");
    World::Get().LoadSceneNow("GameScene");
    EXPECT_EQ(heard,
              (std::vector<std::string>{">Splash", "last Splash", "Splash>GameScene", "last GameScene"}));
    EXPECT_EQ(errors.size(), 2u) << "each fault is logged";

    // These lambdas hold references to locals, so they must be unsubscribed before the test
    // returns.
    for (int id : {first, failing, last}) SceneEvents::RemoveActiveSceneChanged(id);
    heard.clear();
    World::Get().LoadSceneNow("Splash");
    EXPECT_TRUE(heard.empty());
}
