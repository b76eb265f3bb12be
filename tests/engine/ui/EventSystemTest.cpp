/*
 * Checks which UI element receives a pointer press, release, click or hover, and that the canvas
 * walk behind drawing and raycasts places elements correctly. Small scenes are built from boxes,
 * pointer input is fed in, and the frames that follow route it. A probe component writes the
 * events it gets into one shared list, which the routing fixture empties before each test and the
 * tests compare in order. The remaining tests count button clicks, or use the event type and the
 * canvas walk directly.
 */
#include <cstring>
#include <string>
#include <vector>

#include "UITestUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

using namespace nb;
using nbtest::UITest;

namespace {
// Shared by every probe, so one list shows both who got an event and in what order across objects.
std::vector<std::string> gEvents;

// Records every pointer event it gets, prefixed with its object's name.
class PointerProbe : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
    NB_COMPONENT(PointerProbe)
public:
    void OnPointerDown(PointerEventData&) override { gEvents.push_back(gameObject()->name + ".down"); }
    void OnPointerUp(PointerEventData&) override { gEvents.push_back(gameObject()->name + ".up"); }
    void OnPointerClick(PointerEventData&) override { gEvents.push_back(gameObject()->name + ".click"); }
    void OnPointerEnter(PointerEventData&) override { gEvents.push_back(gameObject()->name + ".enter"); }
    void OnPointerExit(PointerEventData&) override { gEvents.push_back(gameObject()->name + ".exit"); }
};
// Initialised before main() runs, so the probe type is registered before a test adds it. Nothing
// reads the constant, hence maybe_unused.
[[maybe_unused]] const bool kPointerProbeRegistered = nb::ComponentRegistry::Add<PointerProbe>();

using Events = std::vector<std::string>;

class PointerRouting : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        gEvents.clear();
    }
    // Only presses, releases and clicks (hover noise left out).
    static Events Presses() {
        // Keeps the order of what remains, so tests can compare the whole press sequence.
        Events out;
        for (auto& e : gEvents)
            if (e.find(".enter") == std::string::npos && e.find(".exit") == std::string::npos)
                out.push_back(e);
        return out;
    }
};
}  // namespace

TEST_F(PointerRouting, PressAndReleaseOnTheSameElementClicks) {
    Box("a", {0, 0}, {200, 200})->AddComponent<PointerProbe>();
    Tap(Center());
    EXPECT_EQ(Presses(), (Events{"a.down", "a.up", "a.click"}));
}

TEST_F(PointerRouting, ReleaseOutsideGivesUpButNoClick) {
    Box("a", {0, 0}, {200, 200})->AddComponent<PointerProbe>();
    // The box reaches 100 to each side of the centre, so a release 300 to the right is outside.
    // The pressed element still gets its up event, which lets it leave its pressed state.
    Tap(Center(), Center() + Vector2{300, 0});
    EXPECT_EQ(Presses(), (Events{"a.down", "a.up"}));
}

TEST_F(PointerRouting, PressOutsideAndReleaseInsideDoesNothing) {
    Box("a", {0, 0}, {200, 200})->AddComponent<PointerProbe>();
    // Neither half may reach the box: the press missed it, and a release belongs to what was
    // pressed.
    Tap(Center() + Vector2{300, 0}, Center());
    EXPECT_EQ(Presses(), Events{});
}

TEST_F(PointerRouting, OnlyTheTopmostElementReceives) {
    Box("under", {0, 0}, {400, 400})->AddComponent<PointerProbe>();
    Box("over", {0, 0}, {200, 200})->AddComponent<PointerProbe>();  // later sibling draws on top
    Tap(Center());
    EXPECT_EQ(Presses(), (Events{"over.down", "over.up", "over.click"}));

    // Outside the top element the one below is hit.
    gEvents.clear();
    // 150 from the centre is beyond the upper box's half width of 100 but within the lower one's
    // 200.
    Tap(Center() + Vector2{150, 0});
    EXPECT_EQ(Presses(), (Events{"under.down", "under.up", "under.click"}));
}

TEST_F(PointerRouting, SiblingOrderDecidesWhichIsOnTop) {
    auto* a = Box("a", {0, 0}, {200, 200});
    a->AddComponent<PointerProbe>();
    Box("b", {0, 0}, {200, 200})->AddComponent<PointerProbe>();
    // Created first, a lies under b; moving it to the end of the sibling list puts it on top.
    a->transform()->SetAsLastSibling();
    Tap(Center());
    EXPECT_EQ(Presses(), (Events{"a.down", "a.up", "a.click"}));
}

TEST_F(PointerRouting, HiddenOrNonBlockingCoversLetThePressThrough) {
    Box("under", {0, 0}, {400, 400})->AddComponent<PointerProbe>();
    auto* cover = Box("cover", {0, 0}, {400, 400});
    cover->AddComponent<PointerProbe>();

    // Each case removes the cover from raycasts in a different way and then undoes just that, so
    // the cases can share one scene.
    struct Case {
        const char* what;
        std::function<void()> hide, restore;
    } cases[] = {
        {"inactive object", [&] { cover->SetActive(false); }, [&] { cover->SetActive(true); }},
        {"disabled image", [&] { cover->GetComponent<Image>()->SetEnabled(false); },
         [&] { cover->GetComponent<Image>()->SetEnabled(true); }},
        {"no raycast target", [&] { cover->GetComponent<Image>()->raycastTarget = false; },
         [&] { cover->GetComponent<Image>()->raycastTarget = true; }},
        {"group not blocking", [&] { cover->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         [&] { DestroyImmediate(cover->GetComponent<CanvasGroup>()); }},
    };
    for (auto& c : cases) {
        gEvents.clear();
        c.hide();
        Tap(Center());
        EXPECT_EQ(Presses(), (Events{"under.down", "under.up", "under.click"})) << c.what;
        c.restore();
        // The second tap shows that the cover takes presses again, so the change made by this case
        // was what let the first one through, and the next case starts from the same state.
        gEvents.clear();
        Tap(Center());
        EXPECT_EQ(Presses(), (Events{"cover.down", "cover.up", "cover.click"})) << c.what << " restored";
    }
}

TEST_F(PointerRouting, HigherSortingOrderCanvasIsOnTop) {
    auto* popup = GameObject::Create("Popup");
    popup->AddComponent<RectTransform>();
    popup->AddComponent<Canvas>()->sortingOrder = 10;
    popup->AddComponent<CanvasScaler>();
    // Stretched over its whole canvas, so it would take the tap if the popup were on top.
    Element("modal", popup, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<PointerProbe>();
    // Canvas order must win over creation order: 20 here beats the popup's 10, so the small box
    // gets the press.
    canvas->GetComponent<Canvas>()->sortingOrder = 20;  // created first, but sorted later
    Box("hud", {0, 0}, {100, 100})->AddComponent<PointerProbe>();
    Tap(Center());
    EXPECT_EQ(Presses(), (Events{"hud.down", "hud.up", "hud.click"}));
}

TEST_F(PointerRouting, EventsBubbleToTheNearestHandlingAncestor) {
    auto* button = Box("button", {0, 0}, {300, 300});
    button->AddComponent<PointerProbe>();
    auto* icon = Box("icon", {0, 0}, {100, 100}, button);  // a raycast-target image with no handler
    // The tap hits the icon, which has no handler, so the press climbs to its parent, and the
    // click is formed there as well.
    Tap(Center());
    EXPECT_EQ(Presses(), (Events{"button.down", "button.up", "button.click"}));
    (void)icon;
}

TEST_F(PointerRouting, HoverSendsEnterAndExit) {
    Box("a", {0, 0}, {200, 200})->AddComponent<PointerProbe>();
    // A corner outside the box. Each move is followed by its own frame, since without one the
    // pointer would seem never to have passed over the box.
    Input::MovePointer({10, 10});
    Frame();
    Input::MovePointer(Center());
    Frame();
    Input::MovePointer({10, 10});
    Frame();
    EXPECT_EQ(gEvents, (Events{"a.enter", "a.exit"}));
}

// With no hover handler in the scene an idle pointer is not raycast: one that appears under
// a resting pointer, or a press held over an element that is then covered, must still be seen.
TEST_F(PointerRouting, HoverAndReleaseSeeElementsThatAppearUnderARestingPointer) {
    GameObject* a = Box("a", {0, 0}, {200, 200});
    Input::MovePointer(Center());
    Frame();
    // The pointer doesn't move here; the first hover handler appearing must be enough to start
    // raycasting again.
    a->AddComponent<PointerProbe>();
    Frame();
    EXPECT_EQ(gEvents, (Events{"a.enter"}));
    // Removes the only hover handler, so that the second half runs in the state where an idle
    // pointer is not raycast.
    DestroyImmediate(a->GetComponent<PointerProbe>());
    EXPECT_EQ(IPointerEnterHandler::live(), 0);

    gEvents.clear();
    GameObject* b = Box("b", {0, 0}, {200, 200});
    b->AddComponent<Button>();
    int clicks = 0;
    b->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Input::SetPointer(true, Center());
    Frame();
    Frame();  // held, nothing under it moves
    // Appears while the button is held. A release that trusted the hit found at the press would
    // still click the button.
    Box("cover", {0, 0}, {400, 400});
    Input::SetPointer(false, Center());
    Frame();
    EXPECT_EQ(clicks, 0) << "released over the cover, not the button";
    // With the cover gone, the same press and release must click, which shows that the cover alone
    // prevented it before.
    DestroyImmediate(GameObject::Find("cover"));
    Input::SetPointer(true, Center());
    Frame();
    Frame();
    Input::SetPointer(false, Center());
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, IsPointerOverUIFollowsTheRaycast) {
    Box("a", {0, 0}, {200, 200});
    Input::MovePointer(Center());
    // No frame has run since the move, so the answer has to come from the current pointer position
    // and not from the last routed frame.
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    Input::MovePointer({5, 5});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    // The raw pointer is not swallowed: world code still sees the press over UI.
    Input::SetPointer(true, Center());
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(PointerRouting, AHandlerThatThrowsIsLoggedAndRoutingGoesOn) {
    auto* b = Box("b", {0, 0}, {200, 200})->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([] { throw std::runtime_error("boom"); });
    Tap(Center());
    // Exactly one entry: the exception is logged once and goes no further than the listener call.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([&] { ++clicks; });
    // A full tap after the failure shows that no half-finished press state was left behind.
    Tap(Center());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, ButtonClicksOnlyWhileInteractable) {
    auto* go = Box("b", {0, 0}, {200, 200});
    auto* b = go->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Tap(Center());
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    Tap(Center());
    EXPECT_EQ(clicks, 1);
    // A non-interactable group above disables it just the same.
    b->interactable = true;
    // The group sits on the canvas, above the button, whose own flag is true at this point.
    canvas->AddComponent<CanvasGroup>()->interactable = false;
    Tap(Center());
    EXPECT_EQ(clicks, 1);
    // The tint is checked after one more frame, so the button has had an update in which to take
    // on the disabled colour.
    Frame();
    EXPECT_EQ(go->GetComponent<Image>()->tint, b->disabledColor);
}

TEST(UIEventTest, ListenersMayRemoveThemselvesWhileInvoked) {
    UIEvent<int> e;
    std::vector<int> got;
    int self = 0;
    // The callback needs its own id, which is known only after AddListener() returns, so it reads
    // self by reference.
    self = e.AddListener([&](int v) {
        got.push_back(v);
        e.RemoveListener(self);
    });
    e.AddListener([&](int v) { got.push_back(v * 10); });
    e.Invoke(1);
    e.Invoke(2);
    // Removing itself during the first Invoke() must not make the second listener miss that call:
    // 1 and 10 come from the first, and only 20 from the second.
    EXPECT_EQ(got, (std::vector<int>{1, 10, 20}));
    e.RemoveAllListeners();
    EXPECT_EQ(e.listenerCount(), 0);
}

// The canvas walk places each element from its parent's placement; drawing and raycasts use
// that instead of each element's own LocalToScreen. Rotations, scales, stretch anchors and an
// object without a RectTransform in the chain must give the same values to the bit.
TEST_F(UITest, TheCanvasWalkPlacesElementsExactlyAsTheirOwnTransformsDo) {
    GameObject* panel = Element("panel", nullptr, {0.1f, 0.2f}, {0.9f, 0.7f}, {13.3f, -7.1f}, {-20, 10});
    panel->transform()->SetLocalScale({1.3f, 0.7f, 1});
    panel->transform()->SetLocalEulerAngles({0, 0, 17});
    GameObject* holder = GameObject::Create("holder");  // no RectTransform: placement passes through
    holder->transform()->SetParent(panel->transform(), false);
    GameObject* row = Element("row", holder, {0, 0}, {1, 0.5f}, {5, 5}, {-40, 0});
    row->transform()->SetLocalEulerAngles({0, 0, -33});
    GameObject* icon = Box("icon", {31.7f, 12.9f}, {77, 41}, row);
    // An off-centre pivot makes rotation and scale shift the rectangle too, so an error in how the
    // pivot is applied can't cancel out.
    icon->GetComponent<RectTransform>()->pivot = {0.2f, 0.9f};
    icon->transform()->SetLocalScale({0.5f, 2.5f, 1});
    Box("side", {-300, 400}, {150, 150});

    // The first pass checks the scene as built, the second after its ancestors have moved.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        int visits = 0;
        for (Canvas* c : CanvasTraversal::RootCanvases())
            CanvasTraversal::ForEachGraphic(c, [&](const UIVisit& v) {
                ++visits;
                const Affine2D m = v.rect->LocalToScreen();
                const Rect r = v.rect->rect();
                // Comparing the bytes is stricter than ==: even 0 and -0 differ, so both ways of
                // placing must do the same arithmetic in the same order.
                EXPECT_EQ(std::memcmp(&v.toScreen, &m, sizeof m), 0) << v.graphic->gameObject()->name;
                EXPECT_EQ(std::memcmp(&v.localRect, &r, sizeof r), 0) << v.graphic->gameObject()->name;
                // A grid of 46 by 81 points, 24 apart, over an area of 1080 by 1920. A failed
                // ASSERT leaves only this lambda call, and the walk goes on with the next graphic.
                for (float x = 0; x <= 1080; x += 24)
                    for (float y = 0; y <= 1920; y += 24)
                        ASSERT_EQ(v.graphic->Raycast({x, y}, v.toScreen, v.localRect),
                                  v.rect->ContainsScreenPoint({x, y}));
            });
        // Panel, row, icon and side; the holder has no graphic and is passed through without a
        // visit.
        EXPECT_EQ(visits, 4);
        // The next walk sees a changed ancestor.
        panel->GetComponent<RectTransform>()->anchoredPosition += Vector2{111.5f, -42.25f};
        // Moving the plain holder must carry the row and icon along although it has no rectangle
        // of its own.
        holder->transform()->SetLocalPosition({3, 4, 0});
    }
}
