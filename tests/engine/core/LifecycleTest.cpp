/*
 * Exercises the engine's object model: when component callbacks run, how templates build
 * instances, how handles go stale and how component look-ups answer. Tracing components append
 * entries to the global g_Trace, and a test compares that list with the order it expects; the
 * fixture empties it before each test. Instantiating a template or activating an object runs awake
 * and enable at once, while start, fixed, update and late come when StepFixed or RunFrame advances
 * the world. Destroy likewise takes effect in a step, whereas DestroyImmediate does not wait.
 */
#include <algorithm>
#include <array>
#include <functional>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"

using namespace engine;

namespace {
// Shared by the tracing components. It only grows until cleared, so a test that compares the whole
// list clears it between phases.
std::vector<std::string> g_Trace;

class Tracer : public Component {
public:
    explicit Tracer(std::string tag = "T") : m_Tag(std::move(tag)) {}
    std::string m_Tag;
    bool throwInUpdate = false;

protected:
    void OnAwake() override { g_Trace.push_back(m_Tag + ".awake"); }
    void OnEnable() override { g_Trace.push_back(m_Tag + ".enable"); }
    void OnStart() override { g_Trace.push_back(m_Tag + ".start"); }
    void OnUpdate() override
    {
        g_Trace.push_back(m_Tag + ".update");
        if (throwInUpdate) throw EngineError("boom");
    }
    void OnFixedUpdate() override { g_Trace.push_back(m_Tag + ".fixed"); }
    void OnLateUpdate() override { g_Trace.push_back(m_Tag + ".late"); }
    void OnDisable() override { g_Trace.push_back(m_Tag + ".disable"); }
    void OnDestroy() override { g_Trace.push_back(m_Tag + ".destroy"); }
};

// Traces its bare tag once per fixed step, so the list shows the order in which the world steps
// its components.
class Ordered : public Component {
public:
    Ordered(std::string tag, int order) : m_Tag(std::move(tag)), m_Order(order) {}
    int ExecutionOrder() const override { return m_Order; }
    std::string m_Tag;
    int m_Order;

protected:
    void OnFixedUpdate() override { g_Trace.push_back(m_Tag); }
};

class LifecycleTest : public test::WorldTest {
protected:
    void SetUp() override { g_Trace.clear(); }
};
} // namespace

TEST_F(LifecycleTest, EnableRunsInsideInstantiationAndStartWaitsForTheFirstStep)
{
    Templates::Register("TracerThing", [](SceneObject& root, const Value&) {
        root.AddComponent<Tracer>("A");
        root.CreateChild("child").AddComponent<Tracer>("B");
    });
    // Both callbacks have run for the whole tree when this returns, the root's component before
    // the child's, and each component's awake directly before its enable.
    SceneObject& obj = Templates::Instantiate("TracerThing", {1, 2, 0});
    EXPECT_EQ(obj.Name(), "TracerThing(Clone)");
    EXPECT_EQ(obj.Position().XY(), Vec2(1, 2));
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"A.awake", "A.enable", "B.awake", "B.enable"}));
    g_Trace.clear();
    StepFixed(1);
    // One step goes phase by phase across the components: B has started before A gets its fixed
    // update, so a step callback can count on its neighbours' OnStart.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"A.start", "B.start", "A.fixed", "B.fixed", "A.update", "B.update",
                                                 "A.late", "B.late"}));
}

TEST_F(LifecycleTest, StartOnlyAfterFirstActivation)
{
    SceneObject& obj = world.CreateObject("sleeper");
    // Switched off before the component is added, so that nothing has woken when the three steps
    // run.
    obj.SetActive(false);
    obj.AddComponent<Tracer>("S");
    StepFixed(3);
    EXPECT_TRUE(g_Trace.empty());
    obj.SetActive(true);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"S.awake", "S.enable"}));
    StepFixed(1);
    EXPECT_EQ(g_Trace[2], "S.start");
    obj.SetActive(false);
    obj.SetActive(true);
    StepFixed(1);
    // Switching off and on again must not repeat awake or start, which happen once in a
    // component's life.
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "S.start"), 1);
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "S.awake"), 1);
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotEnabledOrStepped)
{
    SceneObject& obj = world.CreateObject("o");
    obj.SetActive(false);
    Tracer& t = obj.AddComponent<Tracer>("D");
    // Disabled while its object is still off, so the first activation finds it that way: awake
    // follows the object's state, while enable and the step callbacks also need the component's
    // own.
    t.SetEnabled(false);
    obj.SetActive(true);
    StepFixed(2);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"D.awake"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredAndHandlesGoStale)
{
    SceneObject& obj = world.CreateObject("victim");
    Tracer& t = obj.AddComponent<Tracer>("V");
    obj.CreateChild("kid");
    Handle<SceneObject> h(&obj);
    Handle<Tracer> ht(&t);
    StepFixed(1);
    g_Trace.clear();
    // After the next step obj and t refer to nothing, so from then on only the handles are asked.
    Destroy(&obj);
    EXPECT_TRUE(h);   // still there until the end of the frame
    StepFixed(1);
    EXPECT_FALSE(h);
    EXPECT_FALSE(ht);
    EXPECT_EQ(world.Find("victim"), nullptr);
    ASSERT_GE(g_Trace.size(), 2u);
    // Only the last two entries are compared, so other callbacks traced earlier in the step do not
    // matter.
    EXPECT_EQ(g_Trace[g_Trace.size() - 2], "V.disable");
    EXPECT_EQ(g_Trace.back(), "V.destroy");
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndTheLoopGoesOn)
{
    SceneObject& a = world.CreateObject("thrower");
    // Created first, so that its throw comes before the other object's update and would prevent it
    // if it left the loop.
    a.AddComponent<Tracer>("X").throwInUpdate = true;
    world.CreateObject("other").AddComponent<Tracer>("Y");
    LogCapture log;
    StepFixed(1);
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "'thrower': boom"));
    EXPECT_NE(std::find(g_Trace.begin(), g_Trace.end(), "Y.update"), g_Trace.end());
}

TEST_F(LifecycleTest, ExecutionOrderThenCreationOrder)
{
    SceneObject& o = world.CreateObject("o");
    o.AddComponent<Ordered>("late", 10);
    o.AddComponent<Ordered>("first", -5);
    o.AddComponent<Ordered>("a", 0);
    o.AddComponent<Ordered>("b", 0);
    StepFixed(1);
    // Lower orders step first, and equal ones, such as a and b at 0, keep the order in which they
    // were added.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"first", "a", "b", "late"}));
}

TEST_F(LifecycleTest, ReparentKeepsWorldPositionAndHierarchyQueries)
{
    SceneObject& parent = world.CreateObject("parent");
    parent.SetPosition(Vec2{10, 0});
    parent.SetLocalScale(Vec2{2, 2});
    SceneObject& obj = world.CreateObject("obj");
    obj.SetPosition(Vec2{14, 4});
    obj.SetParent(&parent);
    EXPECT_EQ(obj.Position().XY(), Vec2(14, 4));
    // The parent sits at (10, 0) with scale 2, so the world position (14, 4) becomes ((14 - 10) /
    // 2, (4 - 0) / 2) = (2, 2).
    EXPECT_EQ(obj.LocalPosition().XY(), Vec2(2, 2));
    EXPECT_EQ(obj.SiblingIndex(), 0);
    parent.CreateChild("Tombola");
    parent.CreateChild("Tomb stone");
    EXPECT_EQ(parent.FindChild("Tombola")->SiblingIndex(), 1);
    // Both new children begin with Tomb; the one with the lower sibling index wins.
    EXPECT_EQ(parent.FindChildWithPrefix("Tomb")->Name(), "Tombola");
    obj.AddComponent<Tracer>("P");
    parent.SetActive(false);
    // Look-ups skip switched-off objects unless true is passed; obj itself is still on, but its
    // parent is not.
    EXPECT_EQ(parent.GetComponentInChildren<Tracer>(), nullptr);
    EXPECT_NE(parent.GetComponentInChildren<Tracer>(true), nullptr);
    EXPECT_EQ(parent.GetComponentsInChildren<Tracer>(true).size(), 1u);
    EXPECT_NE(obj.GetComponentInParent<Tracer>(true), nullptr);
}

TEST_F(LifecycleTest, MissingTemplateIsAnErrorThatNamesIt)
{
    EXPECT_THROW(Templates::Instantiate("No Such Thing"), EngineError);
    LogCapture log;
    // Logs and returns null where Instantiate throws. The throw above must not use up the world's
    // one report of this name, because the log is captured only afterwards.
    EXPECT_EQ(Templates::TryInstantiate("No Such Thing"), nullptr);
    EXPECT_TRUE(log.Contains("'No Such Thing'"));
}

// Templates asked for often are found again quickly: an instance is still built by its name's
// current builder after many other templates joined the registry (and it grew) and after its own
// builder was registered anew; a name never registered stays missing, however often asked.
TEST_F(LifecycleTest, AnInstanceIsBuiltByItsNamesCurrentBuilder)
{
    // Each builder leaves its tag as the name of a single child, which builtBy reads back to tell
    // which builder ran. The tag is copied into the builder because that is called long after
    // marker has returned.
    const auto marker = [](std::string tag) {
        return [tag](SceneObject& root, const Value&) { root.CreateChild(tag); };
    };
    const auto builtBy = [](std::string_view name) -> std::string {
        SceneObject* obj = Templates::TryInstantiate(name);
        return obj && obj->ChildCount() == 1 ? obj->Child(0)->Name() : "none";
    };
    for (int i = 0; i < 6; ++i) Templates::Register("often " + std::to_string(i), marker("first " + std::to_string(i)));
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 6; ++i) EXPECT_EQ(builtBy("often " + std::to_string(i)), "first " + std::to_string(i));
    }
    for (int i = 0; i < 2000; ++i) Templates::Register("filler " + std::to_string(i), marker("filler"));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(builtBy("often " + std::to_string(i)), "first " + std::to_string(i));
    Templates::Register("often 5", marker("second 5"));
    EXPECT_EQ(builtBy("often 5"), "second 5");
    EXPECT_TRUE(Templates::Has("often 5"));
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Templates::Has("never registered"));
        EXPECT_EQ(builtBy("never registered"), "none");
    }
}

// A named instance is made under its parent with its own name from the start: it wakes when the
// parent is switched on, as a clone made there would; an empty name falls back to the clone's name.
TEST_F(LifecycleTest, ANamedInstanceIsMadeUnderItsParentWithItsName)
{
    Templates::Register("named piece", [](SceneObject& root, const Value&) { root.AddComponent<Tracer>("P"); });
    SceneObject& parent = world.CreateObject("room");
    parent.SetPosition({10, 0, 0});
    parent.SetActive(false);
    SceneObject* piece = Templates::TryInstantiateNamed("named piece", "Border", {}, &parent);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->Name(), "Border");
    EXPECT_EQ(piece->Parent(), &parent);
    EXPECT_EQ(parent.ChildCount(), 1);
    // The empty position means the world's origin, not the parent's: taken as a local one it would
    // give (10, 0, 0).
    EXPECT_EQ(piece->Position(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(g_Trace.empty()) << "nothing wakes under a switched-off parent";
    parent.SetActive(true);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"P.awake", "P.enable"}));
    SceneObject* unnamed = Templates::TryInstantiateNamed("named piece", "", {}, &parent);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->Name(), "named piece(Clone)");
    LogCapture log;
    EXPECT_EQ(Templates::TryInstantiateNamed("No Such Piece", "Border", {}, &parent), nullptr);
    EXPECT_TRUE(log.Contains("'No Such Piece'"));
    // These are Border and the unnamed piece; the failed request left no empty object behind.
    EXPECT_EQ(parent.ChildCount(), 2);
}

// An instance is called "TEMPLATE(Clone)" however it is asked: by its name, by a search among
// children or descendants, and after its template is changed; a name given later replaces it.
TEST_F(LifecycleTest, AnInstanceAnswersToItsClonesNameEveryWay)
{
    Templates::Register("crate", [](SceneObject& root, const Value&) { root.CreateChild("lid"); });
    Templates::Register("other", [](SceneObject&, const Value&) {});
    SceneObject& room = world.CreateObject("room");
    SceneObject& shelf = room.CreateChild("shelf");
    SceneObject* a = Templates::TryInstantiate("crate", {}, &shelf);
    SceneObject* b = Templates::TryInstantiate("crate", {}, &room);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->NameIs("crate(Clone)"));
    // Near misses: a cut suffix, the bare template name and a longer template name must all be
    // refused.
    EXPECT_FALSE(a->NameIs("crate(Clone"));
    EXPECT_FALSE(a->NameIs("crate"));
    EXPECT_FALSE(a->NameIs("crateX(Clone)"));
    // FindChild looks at direct children only, so it passes over a, which lies on the shelf, and
    // gives b.
    EXPECT_EQ(room.FindChild("crate(Clone)"), b);
    EXPECT_EQ(shelf.FindInDescendants("crate(Clone)"), a);
    EXPECT_EQ(room.FindChildWithPrefix("crate("), b);
    // Both crates have a lid. The search goes depth first: it finishes the shelf with a in it
    // before it reaches b, although b's lid is less deep.
    EXPECT_EQ(room.FindInDescendants("lid"), a->FindChild("lid"));
    EXPECT_EQ(a->Name(), "crate(Clone)");
    EXPECT_TRUE(a->NameIs("crate(Clone)"));
    const SceneObject* other = Templates::TryInstantiate("other");
    ASSERT_NE(other, nullptr);
    b->SetTemplateName(&other->TemplateName());
    EXPECT_EQ(b->Name(), "crate(Clone)") << "the name it had stays";
    EXPECT_EQ(b->TemplateName(), "other");
    b->SetName("box");
    EXPECT_EQ(b->Name(), "box");
    EXPECT_TRUE(b->NameIs("box"));
    EXPECT_EQ(room.FindChild("crate(Clone)"), nullptr);
    EXPECT_EQ(room.FindChild("box"), b);
}

// A spawner asking every step for a missing template is told once per world, not once per request.
TEST_F(LifecycleTest, AMissingTemplateIsReportedOncePerWorld)
{
    LogCapture log;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Templates::TryInstantiate("Never Registered"), nullptr);
    EXPECT_EQ(Templates::TryInstantiateInactive("Never Registered"), nullptr);
    EXPECT_EQ(log.Count("template 'Never Registered' is not registered"), 1);
}

// Each world is told again (a test's or a run's own world).
TEST_F(LifecycleTest, AMissingTemplateIsReportedAgainInTheNextWorld)
{
    // Uses the name the test above has already reported, so a record that outlived its world would
    // leave the count at 0. Run alone, this shows just the first report.
    LogCapture log;
    EXPECT_EQ(Templates::TryInstantiate("Never Registered"), nullptr);
    EXPECT_EQ(log.Count("template 'Never Registered' is not registered"), 1);
}

#include "engine/core/EventList.hpp"

namespace {
class Bell : public Component {
public:
    EventList onRing;
};
class Counter : public Component {
public:
    int total = 0;
};
} // namespace

TEST_F(LifecycleTest, DataBindsEventListsToNamedOperations)
{
    // The accessor's cast is unchecked and relies on the registry handing it a component of the
    // class it was registered for.
    EventLists::Register("(anonymous namespace)::Bell", "onRing", [](Component& c) { return &static_cast<Bell&>(c).onRing; });
    Operations::Register("(anonymous namespace)::Counter", "Add", [](Component& c, const EventArg& arg) {
        static_cast<Counter&>(c).total += std::holds_alternative<int>(arg) ? std::get<int>(arg) : 1;
    });
    SceneObject& root = world.CreateObject("door");
    Bell& bell = root.CreateChild("Hitbox").AddComponent<Bell>();
    Counter& counter = root.AddComponent<Counter>();
    // A binding end reads object path, colon, class, dot, member; an empty path means the root
    // itself. The third entry names no existing child and the fourth no registered operation.
    auto bindings = Value::Parse(R"([
        {"from": "Hitbox:(anonymous namespace)::Bell.onRing", "to": ":(anonymous namespace)::Counter.Add", "arg": 5},
        {"from": "Hitbox:(anonymous namespace)::Bell.onRing", "to": ":(anonymous namespace)::Counter.Add"},
        {"from": "Nope:(anonymous namespace)::Bell.onRing", "to": ":(anonymous namespace)::Counter.Add"},
        {"from": "Hitbox:(anonymous namespace)::Bell.onRing", "to": ":(anonymous namespace)::Counter.Missing"}])");
    LogCapture log;
    // The two bad entries are reported and left out while the others still bind. Positions are
    // counted from 0, so the third entry appears as binding 2.
    EXPECT_EQ(EventLists::BindFromData(root, *bindings, "door.json"), 2);
    EXPECT_TRUE(log.Contains("door.json: binding 2 \"from\" 'Nope"));
    EXPECT_TRUE(log.Contains("no operation 'Missing'"));
    bell.onRing.Invoke();
    // 5 comes from the first binding and 1 from the second, which carries no argument.
    EXPECT_EQ(counter.total, 6);
    Destroy(&counter);
    StepFixed(1);
    bell.onRing.Invoke();   // a gone target is skipped
}

namespace {
// Builds objects one after another in the same storage, so that handles to the old and the new
// one carry the same address without anything being freed.
struct ReusedStorage {
    alignas(SceneObject) unsigned char bytes[sizeof(SceneObject)];
    // Constructs in place, and nothing destroys the object by itself: the caller must run the
    // destructor before the next Make and before the storage goes out of scope.
    SceneObject* Make(const char* name) { return new (bytes) SceneObject(name); }
};

class HandleUser : public Component {
public:
    Handle<SceneObject> target;

protected:
    // Uses the target without checking it, so a dead handle raises its error inside a callback.
    void OnUpdate() override { target->SetName("touched"); }
};
} // namespace

TEST_F(LifecycleTest, HandlesKeepTheIdentityOfTheObjectTheyWereMadeFrom)
{
    ReusedStorage storage;
    SceneObject* old = storage.Make("old");
    Handle<SceneObject> oldHandle(old);
    Handle<SceneObject> oldCopy = oldHandle;
    // Ends the object but not its storage, so fresh gets the very address oldHandle was made from.
    // A handle judged by address alone would come back to life here.
    old->~SceneObject();
    SceneObject* fresh = storage.Make("fresh");
    Handle<SceneObject> freshHandle(fresh);
    EXPECT_FALSE(oldHandle);
    EXPECT_TRUE(freshHandle);
    EXPECT_FALSE(oldHandle == freshHandle);
    EXPECT_TRUE(oldHandle == oldCopy);   // two handles to the same dead object stay equal
    EXPECT_FALSE(oldHandle == fresh);
    std::unordered_set<Handle<SceneObject>> hit{oldHandle};
    // Hash and equality have to agree on identity: the fresh object's handle misses despite the
    // shared address, and a copy of the old one hits even though its object is dead.
    EXPECT_EQ(hit.count(freshHandle), 0u);
    EXPECT_EQ(hit.count(oldCopy), 1u);
    fresh->~SceneObject();

    // Converting to a base handle keeps the identity, so it equals a handle made afresh from the
    // base pointer.
    Handle<Component> asBase = Handle<Tracer>(&world.CreateObject("t").AddComponent<Tracer>());
    EXPECT_TRUE(asBase == Handle<Component>(asBase.Get()));
    EXPECT_TRUE(Handle<SceneObject>() == Handle<SceneObject>(nullptr));
}

TEST_F(LifecycleTest, UsingADeadHandleIsALoggedErrorNotACrash)
{
    Handle<SceneObject> dead(&world.CreateObject("gone"));
    DestroyImmediate(dead.Raw());
    // Caught by hand instead of with EXPECT_THROW because the message must name the handle's type.
    try {
        dead->Name();
        ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("SceneObject"), std::string::npos) << e.what();
    }
    EXPECT_THROW(*Handle<SceneObject>(), EngineError);

    LogCapture log;
    SceneObject& user = world.CreateObject("user");
    user.AddComponent<HandleUser>().target = dead;
    StepFixed(2);
    // Two steps give two entries: the failing update is logged under the object holding the handle
    // and runs again in the next step.
    EXPECT_EQ(log.Count("'user'"), 2);
    EXPECT_TRUE(log.Contains("destroyed"));
}

TEST_F(LifecycleTest, ChildAndRootOrderSurvivesDestroyingSome)
{
    SceneObject& parent = world.CreateObject("parent");
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 6; ++i) kids.push_back(&parent.CreateChild("k" + std::to_string(i)));
    std::vector<SceneObject*> roots;
    for (int i = 0; i < 6; ++i) roots.push_back(&world.CreateObject("r" + std::to_string(i)));
    for (int i : {0, 2, 3}) {
        Destroy(kids[static_cast<size_t>(i)]);
        Destroy(roots[static_cast<size_t>(i)]);
    }
    StepFixed(1);
    ASSERT_EQ(parent.ChildCount(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < parent.ChildCount(); ++i) {
        names.push_back(parent.Child(i)->Name());
        EXPECT_EQ(parent.Child(i)->SiblingIndex(), i);
    }
    for (const auto& c : parent.Children()) names.push_back(c->Name());
    for (SceneObject* r : world.ActiveScene().RootObjects()) names.push_back(r->Name());
    // The surviving children are listed twice, through Child and through Children, so both ways of
    // walking them must agree. Among the roots parent comes first because it was created before
    // the others.
    EXPECT_EQ(names, (std::vector<std::string>{"k1", "k4", "k5", "k1", "k4", "k5", "parent", "r1", "r4", "r5"}));

    // k5 moves to the front, r4 leaves the roots and joins behind k4, and k1 goes at once. That
    // makes r5 the third root, with index 2.
    kids[5]->SetSiblingIndex(0);
    roots[4]->SetParent(&parent);
    DestroyImmediate(kids[1]);
    names.clear();
    for (int i = 0; i < parent.ChildCount(); ++i) names.push_back(parent.Child(i)->Name());
    for (SceneObject* r : world.ActiveScene().RootObjects()) names.push_back(r->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"k5", "k4", "r4", "parent", "r1", "r5"}));
    EXPECT_EQ(roots[5]->SiblingIndex(), 2);
    EXPECT_EQ(world.Find("r4"), roots[4]);
}

TEST_F(LifecycleTest, HandlesFollowEachObjectWhileOthersComeAndGo)
{
    std::vector<SceneObject*> first;
    std::vector<Handle<SceneObject>> firstHandles;
    for (int i = 0; i < 6; ++i) {
        first.push_back(&world.CreateObject("first" + std::to_string(i)));
        firstHandles.emplace_back(first.back());
    }
    Tracer& tracer = first[1]->AddComponent<Tracer>("H");
    // A base-class handle to a component, to show that destroying the object also ends the handles
    // to what it carries.
    const Handle<Component> asBase = Handle<Tracer>(&tracer);
    for (int i : {0, 2, 3}) DestroyImmediate(first[static_cast<size_t>(i)]);
    // New objects take over what the destroyed ones left; the old handles must stay dead.
    std::vector<Handle<SceneObject>> later;
    for (int i = 0; i < 8; ++i) later.emplace_back(&world.CreateObject("later" + std::to_string(i)));
    const bool expectAlive[6] = {false, true, false, false, true, true};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<bool>(firstHandles[static_cast<size_t>(i)]), expectAlive[i]) << i;
    for (const Handle<SceneObject>& h : later) EXPECT_TRUE(h);
    EXPECT_TRUE(asBase);
    DestroyImmediate(first[1]);
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(firstHandles[1]);
    for (const Handle<SceneObject>& h : later) EXPECT_TRUE(h);
}

namespace {
// Components of a few sizes (the last beyond what pooled storage serves), each filling its
// payload with its own pattern.
template <size_t N>
class Payload : public Component {
public:
    explicit Payload(unsigned char mark) { bytes.fill(mark); }
    bool Intact(unsigned char mark) const
    {
        return std::all_of(bytes.begin(), bytes.end(), [&](unsigned char b) { return b == mark; });
    }
    std::array<unsigned char, N> bytes{};
};
} // namespace

TEST_F(LifecycleTest, ComponentsOfEverySizeKeepTheirOwnStorage)
{
    SceneObject& holder = world.CreateObject("holder");
    struct Made {
        std::function<bool()> intact;
        Component* component;
    };
    std::vector<Made> made;
    auto makeRound = [&](int round) {
        for (int i = 0; i < 40; ++i) {
            // Round 0 uses marks 0 to 39 and round 1 uses 40 to 79, so no two components share a
            // pattern and each mark fits a byte.
            const auto mark = static_cast<unsigned char>(round * 40 + i);
            // The check refers to the component itself, not to a copy, so it may be called only
            // while that component lives.
            auto add = [&](auto& c) { made.push_back({[&c, mark] { return c.Intact(mark); }, &c}); };
            switch (i % 4) {
            case 0: add(holder.AddComponent<Payload<1>>(mark)); break;
            case 1: add(holder.AddComponent<Payload<200>>(mark)); break;
            case 2: add(holder.AddComponent<Payload<900>>(mark)); break;
            default: add(holder.AddComponent<Payload<3000>>(mark)); break;
            }
        }
    };
    makeRound(0);
    // Even positions have i % 4 equal to 0 or 2, so the payloads of 1 and 900 bytes go and those
    // of 200 and 3000 stay.
    for (size_t i = 0; i < made.size(); i += 2) Destroy(made[i].component);
    // The step carries out the deferred destruction; without it round 1 would find no freed
    // storage to take over.
    StepFixed(1);
    std::vector<Made> kept;
    // Drops the checks that refer to destroyed components, leaving 20 survivors to stand beside
    // the 40 new ones.
    for (size_t i = 1; i < made.size(); i += 2) kept.push_back(made[i]);
    made = kept;
    makeRound(1);
    for (size_t i = 0; i < made.size(); ++i) EXPECT_TRUE(made[i].intact()) << i;
}

TEST_F(LifecycleTest, AnInactiveInstanceWakesWhenFirstSwitchedOn)
{
    Templates::Register("SleepyThing", [](SceneObject& root, const Value&) {
        root.AddComponent<Tracer>("A");
        root.CreateChild("child").AddComponent<Tracer>("B");
    });
    // The parent is switched on, so it is the instance's own switch that keeps it asleep.
    SceneObject* obj = Templates::TryInstantiateInactive("SleepyThing", {3, 4, 0}, &world.CreateObject("parent"));
    ASSERT_NE(obj, nullptr);
    EXPECT_FALSE(obj->ActiveSelf());
    EXPECT_FALSE(obj->ActiveInHierarchy());
    EXPECT_EQ(obj->Position().XY(), Vec2(3, 4));
    EXPECT_EQ(obj->TemplateName(), "SleepyThing");
    StepFixed(1);
    EXPECT_TRUE(g_Trace.empty());
    obj->SetActive(true);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"A.awake", "A.enable", "B.awake", "B.enable"}));
    g_Trace.clear();
    StepFixed(1);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"A.start", "B.start", "A.fixed", "B.fixed", "A.update", "B.update",
                                                 "A.late", "B.late"}));

    LogCapture log;
    EXPECT_EQ(Templates::TryInstantiateInactive("No Such Sleeper"), nullptr);
    EXPECT_TRUE(log.Contains("No Such Sleeper"));
}

namespace {
class LateOnly : public Component {
protected:
    void OnLateUpdate() override { g_Trace.push_back("late@" + std::to_string(Time::FrameCount())); }
};

class LateAdder : public Component {
protected:
    void OnStart() override { StartRoutine(AddLater()); }

private:
    Routine AddLater()
    {
        // The wait moves AddComponent into the following frame, after that frame's updates and
        // before its late updates.
        co_await NextFrame();
        g_Trace.push_back("added@" + std::to_string(Time::FrameCount()));
        GetObject().AddComponent<LateOnly>();
    }
};
} // namespace

TEST_F(LifecycleTest, AComponentAddedBetweenUpdateAndLateUpdateStepsFromTheNextFrame)
{
    // It has no OnStart, but it has a step: it still waits for the start pass before stepping.
    world.CreateObject("adder").AddComponent<LateAdder>();
    // One frame for OnStart, one for the routine to resume, one for the first late update, and one
    // to spare.
    for (int i = 0; i < 4; ++i) RunFrame(0.02);
    ASSERT_GE(g_Trace.size(), 2u);
    const uint64_t added = std::stoull(g_Trace[0].substr(g_Trace[0].find('@') + 1));
    // Had the component stepped at once, its entry would carry the same frame number; for example,
    // added@2 must be followed by late@3.
    EXPECT_EQ(g_Trace[1], "late@" + std::to_string(added + 1));
}

namespace {
// Interfaces reached by cross casts, at different offsets in the classes that carry them.
class IHeard {
public:
    virtual ~IHeard() = default;
    virtual int Heard() const = 0;
};
class IShown {
public:
    virtual ~IShown() = default;
    virtual int Shown() const = 0;
};
class Plain : public Component {};
class HeardOnly : public Component, public IHeard {
public:
    int Heard() const override { return 1; }
};
// IShown comes before IHeard here, so the IHeard part lies at a different offset than in
// HeardOnly. A cast remembered for one class must not be applied to the other.
class Both : public Component, public IShown, public IHeard {
public:
    int Heard() const override { return 2; }
    int Shown() const override { return 3; }
};
class DerivedBoth : public Both {
public:
    int Heard() const override { return 4; }
};
// Each N makes a distinct class, a cheap way to fill the look-up's memory.
template <int N>
class Filler : public Component {};
} // namespace

// GetComponent remembers which classes cast to what: every answer must stay the one dynamic_cast
// gives, for base classes and interfaces at any offset, however many classes pass through.
TEST_F(LifecycleTest, ComponentLookUpsAnswerAsACastWouldEveryTime)
{
    SceneObject& a = world.CreateObject("a");
    SceneObject& b = world.CreateObject("b");
    SceneObject& c = world.CreateObject("c");
    a.AddComponent<Plain>();
    HeardOnly& heard = a.AddComponent<HeardOnly>();
    Both& both = b.AddComponent<Both>();
    DerivedBoth& derived = c.AddComponent<DerivedBoth>();
    for (int round = 0; round < 3; ++round) {
        struct Case {
            SceneObject* object;
            // The compiler converts these expected pointers to the interface, so comparing them
            // also checks the address shift, not just whether something was found.
            const IHeard* heard;
            const IShown* shown;
            const Both* both;
        };
        const Case cases[] = {
            {&a, &heard, nullptr, nullptr},
            {&b, &both, &both, &both},
            {&c, &derived, &derived, &derived},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.object->Name() + " round " + std::to_string(round));
            EXPECT_EQ(k.object->GetComponent<IHeard>(), k.heard);
            EXPECT_EQ(k.object->GetComponent<IShown>(), k.shown);
            EXPECT_EQ(k.object->GetComponent<Both>(), k.both);
            // None of the three objects carries a Tracer: a negative answer must stay right as
            // well.
            EXPECT_EQ(k.object->GetComponent<Tracer>(), nullptr);
        }
        EXPECT_EQ(a.GetComponent<IHeard>()->Heard(), 1);
        EXPECT_EQ(c.GetComponent<IHeard>()->Heard(), 4);
        EXPECT_EQ(c.GetComponent<IShown>()->Shown(), 3);
        EXPECT_EQ(a.GetComponent<Plain>(), a.Components()[0].get());
        // More classes than the look-up remembers pass through between rounds.
        SceneObject& fill = world.CreateObject("fill");
        fill.AddComponent<Filler<0>>();
        fill.AddComponent<Filler<1>>();
        fill.AddComponent<Filler<2>>();
        fill.AddComponent<Filler<3>>();
        fill.AddComponent<Filler<4>>();
        fill.AddComponent<Filler<5>>();
        fill.AddComponent<Filler<6>>();
        fill.AddComponent<Filler<7>>();
        fill.AddComponent<Filler<8>>();
        EXPECT_EQ(fill.GetComponent<IHeard>(), nullptr);
        EXPECT_EQ(fill.GetComponents<Component>().size(), 9u);
        EXPECT_NE(fill.GetComponent<Filler<8>>(), nullptr);
        // The search includes the object itself; b has no children.
        EXPECT_EQ(b.GetComponentInChildren<IShown>(), &both);
        EXPECT_EQ(c.GetComponentsInChildren<IHeard>().size(), 1u);
    }
}
