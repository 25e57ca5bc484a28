// The cutscene object's own events and start-up: what the timeline's events reach in the stage,
// the hub and the tomb room, and when an instance goes away by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/WorldTest.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/follow/ItemFollow.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "levelgen/background/BackgroundElementGenerator.hpp"
#include "stage/StageController.hpp"
#include "stage/flow/TunnelLoop.hpp"
#include "story/cutscenes/CutsceneComponents.hpp"
#include "story/cutscenes/CutsceneEnding.hpp"
#include "story/cutscenes/CutsceneLinks.hpp"
#include "story/cutscenes/CutsceneObject.hpp"

namespace cutscene_object_test {

using CutsceneObject::ID;
using CutsceneLinks::TombRoomOp;

class CutsceneObjectTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // The hooks are one shared set and most of the lambdas below capture this fixture, so they
        // must not stay installed once the fixture is gone; TearDown replaces them. They record
        // their calls as text, which lets a test compare both the arguments and the order with a
        // plain list of strings.
        CutsceneLinks::Hooks& links = CutsceneLinks::Get();
        // Both flags always leave a mark: true, false gives "fireflies out -", and false, false
        // gives "fireflies - -". A call with neither flag set therefore still differs from no
        // call.
        links.setFireflyFlight = [this](bool disperse, bool comeBack) {
            calls.push_back(std::string("fireflies ") + (disperse ? "out" : "-") + (comeBack ? " back" : " -"));
        };
        links.hideFireflies = [this] { calls.push_back("fireflies hidden"); };
        links.placeRavadaVuzazi = [this](Level& room, engine::Vec2 at) {
            calls.push_back("ravada vuzazi in " + room.GetObject().Name() + " at " + std::to_string(static_cast<int>(at.x)) +
                            ", " + std::to_string(static_cast<int>(at.y)));
            return true;
        };
        links.tombRoomEvent = [this](Level& level, TombRoomOp op) {
            calls.push_back(std::string(CutsceneLinks::TombRoomOpName(op)) + " " + level.GetObject().Name());
            return true;
        };
        // The answer goes out through the reference and the return value says there is one. The
        // 640 is the x that the credits test expects on its sign.
        links.shopSignX = [](float& x) {
            x = 640.0f;
            return true;
        };
    }
    void TearDown() override
    {
        // Resets to default hooks and not to a saved copy, so whatever was installed before SetUp
        // does not come back.
        CutsceneLinks::Get() = CutsceneLinks::Hooks{};
        CutsceneEnding::Stand().drillBossOnWall = {};
    }
    CutsceneObject::Component& MakeCutscene(ID id, const std::string& name = "cutscene")
    {
        // The id is set after the component has been added, so nothing that runs during
        // AddComponent can see it. Tests that need creation logic for a given id call OnCreated()
        // themselves, while start-up logic sees the id because it runs in the first step.
        CutsceneObject::Component& c = world.CreateObject(name).AddComponent<CutsceneObject::Component>();
        c.m_ID = id;
        return c;
    }
    Level& AddLevel(const std::string& name, SpecialRoomType type, engine::Vec3 at = {})
    {
        Level& level = world.CreateObject(name).AddComponent<Level>();
        level.m_SpecialType = type;
        level.GetObject().SetPosition(at);
        // The order of the AddLevel calls becomes the order of stage.levels, and the tests rely on
        // it where the first matching room is chosen or rooms are handled in turn.
        stage.levels.push_back(&level);
        return level;
    }
    CutsceneReference& AddReference(CutsceneObject::Component& c, const std::string& name)
    {
        CutsceneReference& r = c.GetObject().CreateChild(name).AddComponent<CutsceneReference>();
        r.Reference = name;
        // The name alone is not enough for a lookup through the component's list, so the reference
        // is registered there as well.
        c.cutsceneReferences.push_back(&r);
        return r;
    }

    // Member initialisers run after the WorldTest base is built and before SetUp, so the world
    // already exists here and the controller is ready for AddLevel.
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    std::vector<std::string> calls;
};

// Every event of the table is called by its timeline name and reaches what it names: the hub's
// fireflies, the current tomb room or every tomb room of the stage in order, the decision room.
TEST_F(CutsceneObjectTest, EventsByNameReachTheHubTheTombRoomsAndTheDecisionRoom)
{
    AddLevel("start", SpecialRoomType::NONE);
    Level& tombA = AddLevel("tomb a", SpecialRoomType::TOMB_ROOM);
    AddLevel("decision", SpecialRoomType::DECISION_ROOM, {1000.0f, -2000.0f, 0.0f});
    AddLevel("tomb b", SpecialRoomType::TOMB_ROOM);
    // The two decision rooms have different origins, so the recorded position tells which one was
    // used. The first gives 1000 + 214 = 1214 and -2000 - 272 = -2272; this one would give 214 and
    // -5272.
    AddLevel("second decision", SpecialRoomType::DECISION_ROOM, {0.0f, -5000.0f, 0.0f});
    // With tomb a as the current room and tomb b elsewhere in the stage, an event for the current
    // room records one call and an event for all tomb rooms records two.
    stage.m_CurrentLevel = &tombA;
    CutsceneObject::Component& c = MakeCutscene(ID::ENCHANTRESS_END);
    struct Case {
        const char* event;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"DisperseFireflies", {"fireflies out -"}},
        {"ReturnFireflies", {"fireflies - back"}},
        {"ResetFireflies", {"fireflies - -"}},
        {"DisableBallOfVines", {"DisableBallOfVines tomb a"}},
        {"DisableTombRoomFrontColumns", {"DisableFrontColumns tomb a", "DisableFrontColumns tomb b"}},
        {"DisableTombRoomFrontWalls", {"DisableFrontWalls tomb a", "DisableFrontWalls tomb b"}},
        {"DisableTombRoomFloor", {"DisableFloor tomb a", "DisableFloor tomb b"}},
        {"DisableTombRoomTransition", {"DisableTransition tomb a", "DisableTransition tomb b"}},
        // The first decision room only, 248 - 34 right of and 272 below its origin.
        {"CutSnow2SpawnRavadaVuzazi", {"ravada vuzazi in decision at 1214, -2272"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.event);
        // Without this, the calls of the previous event would still be in the list and the exact
        // comparison would fail.
        calls.clear();
        EXPECT_TRUE(c.CallEvent(CutsceneObject::Component::kSelfTarget, k.event, ""));
        EXPECT_EQ(calls, k.calls);
    }
    calls.clear();
    // The static form needs no instance and must record the same call as the ResetFireflies event.
    CutsceneObject::ResetFirefliesStatic();
    EXPECT_EQ(calls, std::vector<std::string>{"fireflies - -"});
    // For these names the test checks the return value alone, meaning that the name is found in
    // the event table; their effects are not looked at here.
    for (const char* known : {"TryUnlockTimePlayedFeat", "DisableTowerOfDuskBackground", "SetZoridOzavuvEndOnWallState"}) {
        EXPECT_TRUE(c.CallEvent(CutsceneObject::Component::kSelfTarget, known, "")) << known;
    }
}

// Without a tomb room built, the ending's events say what they could not do and the list goes on;
// a stage without a decision room places nobody.
TEST_F(CutsceneObjectTest, WithoutTheirRoomsTheEventsLogByNameAndDoNothing)
{
    // Removes the hook that SetUp installed, so the two calls below find a tomb room in the stage
    // but nothing to pass the operation to.
    CutsceneLinks::Get().tombRoomEvent = {};
    Level& tomb = AddLevel("tomb", SpecialRoomType::TOMB_ROOM);
    stage.m_CurrentLevel = &tomb;
    CutsceneObject::Component& c = MakeCutscene(ID::ENCHANTRESS_END);
    engine::LogCapture log;
    c.DisableTombRoomFloor();
    c.DisableBallOfVines();
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "no tomb room events to DisableFloor"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "no tomb room events to DisableBallOfVines"));
    // The ravada vuzazi hook is still installed here, so the empty list shows that it was not
    // called at all when the stage has no decision room.
    CutsceneObject::CutSnow2SpawnRavadaVuzaziStatic();
    EXPECT_TRUE(calls.empty());
}

// "DK on wall" follows where the drill boss hangs, both when the player asks and from the timeline.
TEST_F(CutsceneObjectTest, TheDrillEndingReadsWhereTheBossHangs)
{
    CutsceneObject::Component& c = MakeCutscene(ID::ZORID_OZAVUV_END);
    // Going true, false, true makes the event write the value in both directions. If it could only
    // switch the flag on, the second round would fail.
    for (bool onWall : {true, false, true}) {
        CutsceneEnding::Stand().drillBossOnWall = [onWall] { return onWall; };
        c.CallEvent(CutsceneObject::Component::kSelfTarget, "SetZoridOzavuvEndOnWallState", "");
        EXPECT_EQ(c.GetBool("DK on wall"), onWall);
    }
    // The last round left the flag true, so the false expected below has to be written by the
    // call; leaving the old value alone would fail.
    CutsceneEnding::Stand().drillBossOnWall = {};
    c.SetZoridOzavuvEndOnWallState();
    EXPECT_FALSE(c.GetBool("DK on wall")) << "no drill boss: not on the wall";
}

// The tower rooms go dark, and the far layer of the first tower room's location only.
TEST_F(CutsceneObjectTest, TheTowerOfDuskLeavesThePicture)
{
    BackgroundElementGenerator& generator = world.CreateObject("background").AddComponent<BackgroundElementGenerator>();
    stage.m_BackgroundElementGenerator = &generator;
    Level& normal = AddLevel("normal", SpecialRoomType::NONE);
    Level& towerA = AddLevel("tower a", SpecialRoomType::ENDLESS_TOWER);
    Level& towerB = AddLevel("tower b", SpecialRoomType::ENDLESS_TOWER);
    // The location id is the key under which the generator's m_AreaList holds background elements,
    // so tower a goes with the elements of 4 and tower b with those of 5.
    towerA.m_LocationId = 4;
    towerB.m_LocationId = 5;
    // Makes an element and files it under its location, with the layer stored on the component.
    // Layer 0 is the far one that the event switches off.
    auto element = [&](int location, int layer) -> engine::SceneObject& {
        engine::SceneObject& o = world.CreateObject("element " + std::to_string(location) + "/" + std::to_string(layer));
        o.AddComponent<BackgroundElement>().m_ParalaxLayerIndex = layer;
        generator.m_AreaList[location].push_back(&o);
        return o;
    };
    engine::SceneObject& farA = element(4, 0);
    engine::SceneObject& nearA = element(4, 1);
    // The two elements that must stay each differ from the hidden one in a single way: nearA has
    // the same location but another layer, farB the same layer but another location.
    engine::SceneObject& farB = element(5, 0);
    MakeCutscene(ID::ENCHANTRESS_END).DisableTowerOfDuskBackground();
    EXPECT_TRUE(normal.GetObject().ActiveSelf());
    EXPECT_FALSE(towerA.GetObject().ActiveSelf());
    EXPECT_FALSE(towerB.GetObject().ActiveSelf());
    EXPECT_FALSE(farA.ActiveSelf());
    EXPECT_TRUE(nearA.ActiveSelf());
    EXPECT_TRUE(farB.ActiveSelf());
}

// The last credits scene hides the hub's fireflies when it is made (not its preview, skipped or
// extra versions); on its first frame the tower shows by the ending and the sign follows the shop's.
TEST_F(CutsceneObjectTest, TheLastCreditsSceneSetsTheHubUp)
{
    struct Case {
        const char* what;
        bool preview, skipped, additional;
        // True just where none of the three flags is set; the other cases set one flag each, so
        // each flag is shown to prevent the hiding by itself.
        bool hides;
    };
    const Case cases[] = {
        {"playing", false, false, false, true},
        {"preview", true, false, false, false},
        {"skipped version", false, true, false, false},
        {"extra actor", false, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        calls.clear();
        CutsceneObject::Component& c = MakeCutscene(ID::CREDITS_POST);
        // The flags have to be in place before OnCreated(), which decides there and then whether
        // to hide the fireflies.
        c.PREVIEW_MODE = k.preview;
        c.isSkippedVersion = k.skipped;
        c.isAdditionalObject = k.additional;
        c.OnCreated();
        EXPECT_EQ(calls, k.hides ? std::vector<std::string>{"fireflies hidden"} : std::vector<std::string>{});
        engine::Destroy(&c.GetObject());
    }
    calls.clear();
    MakeCutscene(ID::CUT_SNOW_1).OnCreated();
    EXPECT_TRUE(calls.empty()) << "only the last credits scene hides them";

    for (bool trueEnding : {true, false}) {
        SCOPED_TRACE(trueEnding ? "true ending" : "plain ending");
        CutsceneObject::Component& c = MakeCutscene(ID::CREDITS_POST);
        CutsceneReference& tower = AddReference(c, "TOD WITH TOP");
        CutsceneReference& sign = AddReference(c, "SIGN");
        sign.GetObject().SetPosition({10.0f, 20.0f, 3.0f});
        // Starts the tower in the opposite state to the expected one, so the check passes only if
        // start-up really switches it, on for the true ending and off for the plain one.
        tower.GetObject().SetActive(!trueEnding);
        // Must be set before the step, since start-up reads the flag there to decide about the
        // tower.
        c.SetBool("true ending", trueEnding);
        StepFixed(1);
        EXPECT_TRUE(c.HasInitialised);
        EXPECT_EQ(tower.GetObject().ActiveSelf(), trueEnding);
        // Only x comes from the shop sign hook, so 10, 20, 3 becomes 640, 20, 3; y and z keep the
        // sign's own values.
        EXPECT_EQ(sign.GetObject().Position().x, 640.0f);
        EXPECT_EQ(sign.GetObject().Position().y, 20.0f);
        EXPECT_EQ(sign.GetObject().Position().z, 3.0f);
        engine::Destroy(&c.GetObject());
    }
}

// The snow cutscenes open with the follow items back on; other cutscenes and the skipped
// versions leave them as they are.
TEST_F(CutsceneObjectTest, TheSnowCutscenesBringTheFollowItemsBack)
{
    engine::SceneObject& inventoryObject = world.CreateObject("Inventory Player 1");
    // The object stays off until the catalogue is set, so the inventory is first active with its
    // item table already in place.
    inventoryObject.SetActive(false);
    Inventory& inventory = inventoryObject.AddComponent<Inventory>();
    inventory.SetCatalogue(ItemTable::LoadShipped());
    inventoryObject.SetActive(true);
    ItemFollow& key = world.CreateObject("follow key").AddComponent<ItemFollow>();
    key.m_Type = ItemFollow::TYPE::KEY_GLASS;
    // An ASSERT, because without the key in the inventory the cases below would say nothing about
    // follow items.
    ASSERT_TRUE(inventory.PickUpFollowItem(key));
    struct Case {
        ID id;
        bool skippedVersion;
        bool back;
    };
    const Case cases[] = {{ID::CUT_SNOW_1, false, true}, {ID::CUT_SNOW_2, false, true}, {ID::CUT_SNOW_2, true, false},
                          {ID::CREDITS_PRE, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(CutsceneObject::IdName(k.id)) + (k.skippedVersion ? " skipped version" : ""));
        // Switched off again for each case, since an earlier snow case leaves the key on and would
        // hide a failure in the next one.
        key.GetObject().SetActive(false);
        CutsceneObject::Component& c = MakeCutscene(k.id);
        c.isSkippedVersion = k.skippedVersion;
        StepFixed(1);
        EXPECT_EQ(key.GetObject().ActiveSelf(), k.back);
        engine::Destroy(&c.GetObject());
        StepFixed(1);
    }
}

// A kept cutscene dies with the tunnel's end; a switched-off one does not hear it.
TEST_F(CutsceneObjectTest, KeptCutscenesGoWhenTheTunnelEnds)
{
    CutsceneObject::Component& kept = MakeCutscene(ID::VAULT_ENTRANCE, "kept");
    CutsceneObject::Component& off = MakeCutscene(ID::CUT_SNOW_2, "off");
    off.GetObject().SetActive(false);
    // Handles are used because the references kept and off may not be touched once their objects
    // are destroyed; a handle turns false instead.
    engine::Handle<engine::SceneObject> hk = &kept.GetObject(), ho = &off.GetObject();
    TunnelLoop::DestroyPersistentCutscenesEvent.Invoke();
    StepFixed(1);
    EXPECT_FALSE(hk);
    EXPECT_TRUE(ho);
    // Once switched on again, the same cutscene hears the event and goes, so having been off does
    // not cut it off for good.
    ho->SetActive(true);
    TunnelLoop::DestroyPersistentCutscenesEvent.Invoke();
    StepFixed(1);
    EXPECT_FALSE(ho);
}

// The enchantress's intro, once over, goes when the hero reaches the tower by another way than the
// tomb room; while it plays, or just past the tomb room, it stays.
TEST_F(CutsceneObjectTest, TheEnchantressIntroGoesOnceTheTowerIsReachedAnotherWay)
{
    Level& tomb = AddLevel("tomb", SpecialRoomType::TOMB_ROOM);
    Level& shaft = AddLevel("shaft", SpecialRoomType::NONE);
    Level& tower = AddLevel("tower", SpecialRoomType::ENDLESS_TOWER);
    struct Case {
        const char* what;
        Level* current;
        Level* previous;
        // Either flag makes the intro count as over: the skipped version goes although ended is
        // false. With both false it is still playing and stays.
        bool ended, skippedVersion;
        bool goes;
    };
    const Case cases[] = {
        {"ended, from the shaft", &tower, &shaft, true, false, true},
        {"skipped version, from the shaft", &tower, &shaft, false, true, true},
        {"ended, no room before", &tower, nullptr, true, false, true},
        {"still playing", &tower, &shaft, false, false, false},
        {"ended, from the tomb room", &tower, &tomb, true, false, false},
        {"ended, not in the tower", &shaft, &tomb, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        stage.m_CurrentLevel = k.current;
        // Written for each case and not undone, so a level keeps the previous room from the last
        // case that used it.
        k.current->m_PreviousLevel = k.previous;
        CutsceneObject::Component& c = MakeCutscene(ID::ENCHANTRESS_INTRO);
        c.HasEnded = k.ended;
        c.isSkippedVersion = k.skippedVersion;
        engine::Handle<engine::SceneObject> h = &c.GetObject();
        StepFixed(2);
        EXPECT_EQ(!h, k.goes);
        // In the cases where the intro goes, the handle is already empty; in the others the intro
        // is removed here, so that it cannot react during the next case.
        if (h) engine::Destroy(h.Get());
        StepFixed(1);
    }

    // Handing over fetches the ending and its four actors, once.
    using A = TemporaryAssetLoader::ASSET_ID;
    // Made after the cases above, so the asset groups are registered for the one handover below.
    TemporaryAssetLoader& loader = world.CreateObject("Temporary Asset Loader").AddComponent<TemporaryAssetLoader>();
    const std::filesystem::path cutscenes = engine::Paths::DataPath() / "cutscenes";
    const std::pair<A, std::filesystem::path> groups[] = {
        {A::ENCHANTRESS_END, cutscenes / "ENCHANTRESS_END.json"},
        {A::ADDITIONAL_OBJECT_AMULET, cutscenes / "actors" / "ADDITIONAL_OBJECT_AMULET.json"},
        {A::ADDITIONAL_OBJECT_ENCHANTRESS, cutscenes / "actors" / "ADDITIONAL_OBJECT_ENCHANTRESS.json"},
        {A::ADDITIONAL_OBJECT_RAVADA_VUZAZI, cutscenes / "actors" / "ADDITIONAL_OBJECT_RAVADA_VUZAZI.json"},
        {A::ADDITIONAL_OBJECT_DELVAR, cutscenes / "actors" / "ADDITIONAL_OBJECT_DELVAR.json"},
    };
    for (const auto& [id, file] : groups) loader.AddAsset(id, file);
    stage.m_CurrentLevel = &tower;
    // Needed again because the last case with the tower as current room left the tomb room here,
    // and coming from there the intro would stay and hand nothing over.
    tower.m_PreviousLevel = &shaft;
    MakeCutscene(ID::ENCHANTRESS_INTRO).HasEnded = true;
    // Several steps are run, and a count of 1 afterwards shows that the groups were not requested
    // again in a later step.
    StepFixed(3);
    for (const auto& [id, file] : groups) EXPECT_EQ(TemporaryAssetLoader::UserCount(id), 1) << TemporaryAssetLoader::AssetIdName(id);
    // The counts are read and released through static calls without the loader object, so each
    // group is given back here to leave no user behind for later tests.
    for (const auto& [id, file] : groups) TemporaryAssetLoader::UnloadAsset(id);
}

} // namespace cutscene_object_test
