/*
 * Tests the relic box of the display, from the bare rules for using and swapping a relic to the
 * slot drawn by a real canvas. RelicRules is asked with plain facts, without a world. The fixture
 * then builds an inventory and a canvas, Carry puts one relic in the hero's hands, and UpdateItem
 * or UpdateMagicCounter redraws the box from it. Other tests reach the same box through flying
 * trails, mud scrubbing and the links by which doors, stage and hero call the canvas. Much of that
 * state is static, so tests that change it put it back at their end.
 */
#include <gtest/gtest.h>

#include "foundation/text/TextComponent.hpp"

#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/links/StageLink.hpp"
#include "gear/relics/wands/FireRod.hpp"
#include "gear/relics/wands/WindRod.hpp"
#include "items/Inventory.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "items/ItemsLinks.hpp"
#include "items/ItemTable.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/UpgradeItem.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "levelgen/Level.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "ui/UICanvas.hpp"
#include "ui/UiInstall.hpp"
#include "ui/hud/RelicContainerShake.hpp"
#include "ui/hud/RelicRules.hpp"
#include "ui/hud/TrailEffectSequence.hpp"
#include "foundation/effects/UIOverlayPopOn.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
// The tint of the relic's picture while it cannot be used.
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
// The colour of the magic digits when the relic holds its full magic and no curse applies.
constexpr engine::Color kFullMagic{0.15f, 0.7f, 1.0f, 1.0f};

// A relic in hand in an ordinary level of stage 1: usable.
RelicUseFacts Usable()
{
    // Fields not set here keep the defaults of the struct. The "ordinary" row shows that these
    // allow use, so a refusal in another row comes from what that row changes.
    RelicUseFacts f;
    f.stageNumber = 1;
    f.relicId = "TROWEL";
    f.magic = 3;
    f.magicTotal = 6;
    return f;
}

TEST(RelicRulesTest, EachConditionRefusesUseAndTheRestAllowIt)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, since none of the lambdas captures anything.
        void (*change)(RelicUseFacts&);
        bool useable;
    };
    // Limits are tested on both sides: two trowels out are fine and three are not. Magic -1 means
    // no relic and 0 an empty one, and an infinite zone makes the empty one usable. The level 99
    // rod differs from the plain one: it needs its full magic, 6 of 6, but allows one rod out and
    // refuses at two.
    const Case cases[] = {
        {"ordinary", [](RelicUseFacts&) {}, true},
        {"shop holds the slot", [](RelicUseFacts& f) { f.itemShopState = true; }, false},
        {"paused", [](RelicUseFacts& f) { f.paused = true; }, false},
        {"dialogue box", [](RelicUseFacts& f) { f.shopOrDialogueOrNewItemBoxOpen = true; }, false},
        {"roulette", [](RelicUseFacts& f) { f.rouletteRunning = true; }, false},
        {"camera pans", [](RelicUseFacts& f) { f.cameraPanning = true; }, false},
        {"warp door", [](RelicUseFacts& f) { f.insideWarpDoor = true; }, false},
        {"hub", [](RelicUseFacts& f) { f.stageNumber = 0; }, false},
        {"boss still talking", [](RelicUseFacts& f) { f.bossDialoguePending = true; }, false},
        {"hero in a cell", [](RelicUseFacts& f) { f.heroInBlockingState = true; }, false},
        {"heroes dead", [](RelicUseFacts& f) { f.heroesDead = true; }, false},
        {"hive net", [](RelicUseFacts& f) { f.heroInHiveNet = true; }, false},
        {"tomb room", [](RelicUseFacts& f) { f.blockedRoom = true; }, false},
        {"no relic", [](RelicUseFacts& f) { f.magic = -1; }, false},
        {"no magic", [](RelicUseFacts& f) { f.magic = 0; }, false},
        {"no magic, infinite zone", [](RelicUseFacts& f) { f.magic = 0; f.infiniteMagic = true; }, true},
        {"three trowels out", [](RelicUseFacts& f) { f.trowelsOut = 3; }, false},
        {"two trowels out", [](RelicUseFacts& f) { f.trowelsOut = 2; }, true},
        {"fire rod out", [](RelicUseFacts& f) { f.relicId = "FIRE_ROD"; f.fireRodsOut = 1; }, false},
        {"no fire rod out", [](RelicUseFacts& f) { f.relicId = "FIRE_ROD"; }, true},
        {"level 99 rod, one out, full", [](RelicUseFacts& f) { f.relicId = "FIRE_ROD_LVL_99"; f.magic = 6; f.fireRodsOut = 1; }, true},
        {"level 99 rod, two out", [](RelicUseFacts& f) { f.relicId = "FIRE_ROD_LVL_99"; f.magic = 6; f.fireRodsOut = 2; }, false},
        {"level 99 rod, below total", [](RelicUseFacts& f) { f.relicId = "FIRE_ROD_LVL_99"; f.magic = 5; }, false},
        {"two wind rods out", [](RelicUseFacts& f) { f.relicId = "WIND_ROD"; f.windRodsOut = 2; }, false},
        {"coffer while inside", [](RelicUseFacts& f) { f.relicId = "COFFER"; f.heroInsideCoffer = true; }, false},
        {"second mobile gear", [](RelicUseFacts& f) { f.relicId = "MOBILE_GEAR"; f.heroHasMobileGear = true; }, false},
        {"relic dud", [](RelicUseFacts& f) { f.heroPlaysRelicDud = true; }, false},
        {"ghost cast, shovel out", [](RelicUseFacts& f) { f.relicId = "GHOST_CAST"; f.shovelThrown = true; }, false},
        {"trowel, shovel out", [](RelicUseFacts& f) { f.shovelThrown = true; }, true},
    };
    for (const Case& c : cases) {
        // The facts are built anew for each row, so changes do not add up.
        RelicUseFacts f = Usable();
        c.change(f);
        EXPECT_EQ(RelicRules::Useable(f), c.useable) << c.what;
    }
}

TEST(RelicRulesTest, SwappingIgnoresPauseOnRequestAndWaitsForTheSwapAnimation)
{
    RelicUseFacts f = Usable();
    f.paused = true;
    EXPECT_FALSE(RelicRules::Swappable(f, false));
    // The second argument lifts the pause alone; the running swap animation below still refuses.
    EXPECT_TRUE(RelicRules::Swappable(f, true));
    f.swapAnimationPlaying = true;
    EXPECT_FALSE(RelicRules::Swappable(f, true));
}

// The fixture plays in stage 1, because stage 0 is the hub, where no relic may be used. The
// inventory is filled before the canvas is built.
class RelicSlotTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // StageNumber returns a reference to shared state, so the old value is kept here and
        // written back in TearDown.
        m_OldStage = StageLink::StageNumber();
        StageLink::StageNumber() = 1;
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        // The object stays off until the catalogue is set, so the inventory never runs without its
        // items.
        o.SetActive(false);
        m_Inventory = &o.AddComponent<Inventory>();
        m_Inventory->SetCatalogue(ItemTable::LoadShipped());
        o.SetActive(true);
        m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
    }
    void TearDown() override
    {
        StageLink::StageNumber() = m_OldStage;
        SaveManager::ResetForTests();
    }
    // The hero's one relic, replacing any carried before.
    RelicCollectible& Carry(std::string_view id, int points, int mud = -1)
    {
        for (RelicCollectible* held : m_Inventory->CarriedRelics()) m_Inventory->RemoveCurrentRelicWithID(held->Item()->m_ID);
        RelicCollectible& relic = world.CreateObject(std::string(id)).AddComponent<RelicCollectible>();
        // The mud value is the index of the cover: -1 is a clean relic, and scrubbing goes from 0
        // through 1 and 2 to -1.
        relic.SetItem(m_Inventory->GetItemByID(id), mud);
        relic.SetMagicPoints(points);
        m_Inventory->PickupRelicCollectible(relic, false, false);
        return relic;
    }
    void Frames(int n, double dt = 1.0 / 60.0)
    {
        for (int i = 0; i < n; ++i) RunFrame(dt);
    }
    int m_OldStage = 0;
    Inventory* m_Inventory = nullptr;
    UICanvas* m_Canvas = nullptr;
};

TEST_F(RelicSlotTest, MagicCounterShowsTheHeldRelicsMagic)
{
    RelicCollectible& relic = Carry("FIRE_ROD", 5);
    const int max = Inventory::GetCurrentMaxMagic(1);
    // If the maximum were 5, the first reading would already be a full relic and have the other
    // colour.
    ASSERT_GT(max, 5);
    m_Canvas->UpdateMagicCounter();
    EXPECT_EQ(m_Canvas->m_MagicText->getStringValue(), "05");
    EXPECT_EQ(m_Canvas->m_MagicText->color, engine::Color::White());
    relic.SetMagicPoints(max);
    m_Canvas->UpdateMagicCounter();
    // One-digit values get a leading zero, so a maximum of 6 reads "06" and one of 12 reads "12".
    EXPECT_EQ(m_Canvas->m_MagicText->getStringValue(), (max <= 9 ? "0" : "") + std::to_string(max));
    EXPECT_EQ(m_Canvas->m_MagicText->color, kFullMagic);
}

TEST_F(RelicSlotTest, SlotShowsTheRelicItsBadgeAndItsMud)
{
    struct Case {
        const char* id;   // nullptr: an empty slot
        int mud;
        bool icon, badge, mudShown;
    };
    // The badge depends on the relic and on the mud: the clean BLITZSHARPER has one, the FIRE_ROD
    // has none, and mud on the BLITZSHARPER hides it.
    const Case cases[] = {
        {nullptr, -1, false, false, false},
        {"FIRE_ROD", -1, true, false, false},
        {"BLITZSHARPER", -1, true, true, false},
        {"BLITZSHARPER", 1, true, false, true},
    };
    for (const Case& c : cases) {
        const UpgradeItem* item = nullptr;
        if (c.id) item = Carry(c.id, 3, c.mud).Item();
        m_Canvas->UpdateItem(item);
        const char* what = c.id ? c.id : "empty";
        EXPECT_EQ(m_Canvas->m_ItemSymbol->IsEnabled(), c.icon) << what;
        EXPECT_EQ(m_Canvas->m_RelicLevel->GetObject().ActiveSelf(), c.badge) << what;
        EXPECT_EQ(m_Canvas->m_RelicMudCover->GetObject().ActiveSelf(), c.mudShown) << what;
        // An empty slot and a clean relic both have index -1, so the canvas needs no separate flag
        // for mud.
        EXPECT_EQ(m_Canvas->m_MudCoverIndex, c.mud) << what;
        if (c.id) {
            EXPECT_TRUE(m_Canvas->runUsedRelicIDs.count(c.id)) << what;
        }
    }
}

TEST_F(RelicSlotTest, AnUnusableRelicIsGreyAndItsButtonDead)
{
    struct Case {
        int stage, magic;
        bool usable;
    };
    const Case cases[] = {{1, 3, true}, {1, 0, false}, {0, 3, false}};
    for (const Case& c : cases) {
        // The stage is set before the slot is redrawn, because UpdateItem works out the button's
        // state from it.
        StageLink::StageNumber() = c.stage;
        m_Canvas->UpdateItem(Carry("FIRE_ROD", c.magic).Item());
        // The rule is asked directly first; the next two checks read what the redraw stored from
        // it.
        EXPECT_EQ(m_Canvas->ShouldItemBeUseable(), c.usable) << "stage " << c.stage << " magic " << c.magic;
        EXPECT_EQ(m_Canvas->m_ItemButtonInteractable, c.usable);
        EXPECT_EQ(m_Canvas->m_ItemSymbol->GetColor(), c.usable ? engine::Color::White() : kGrey);
    }
    // A shop holding the slot refuses even a usable relic; closing it gives it back.
    StageLink::StageNumber() = 1;
    m_Canvas->SetItemShopState(true);
    EXPECT_FALSE(m_Canvas->m_ItemButtonInteractable);
    // No UpdateItem follows, so a live button here shows that SetItemShopState looks at the slot
    // again by itself.
    m_Canvas->SetItemShopState(false);
    EXPECT_TRUE(m_Canvas->m_ItemButtonInteractable);
}

// A hero flare out refuses a second fire rod, two gusts out a third: the objects' counts refresh
// the slot as they are made and as they go.
TEST_F(RelicSlotTest, RelicObjectsOutRefuseTheirRelicUntilTheyGo)
{
    // Spawn works from registered templates, so both are registered before the first flare or gust
    // is made.
    FireRod::RegisterTemplates();
    WindRod::RegisterTemplates();
    m_Canvas->UpdateItem(Carry("FIRE_ROD", 5).Item());
    ASSERT_TRUE(m_Canvas->m_ItemButtonInteractable);
    engine::SceneObject* flare = FireRod::Spawn(FireRod::kTemplate, true, {0.0f, 200.0f, 0.0f}, 1);
    ASSERT_NE(flare, nullptr);
    // Nothing is redrawn by hand after the spawn. This line asks the rule, the next one the stored
    // button state, which changes only if the flare's count refreshed the slot.
    EXPECT_FALSE(m_Canvas->ShouldItemBeUseable());
    EXPECT_FALSE(m_Canvas->m_ItemButtonInteractable) << "refreshed as the flare was made";
    engine::Destroy(flare);
    // Destroy takes effect later, so a step has to run before the flare is gone and the slot is
    // refreshed.
    StepFixed();
    EXPECT_TRUE(m_Canvas->m_ItemButtonInteractable) << "refreshed as it went";

    m_Canvas->UpdateItem(Carry("WIND_ROD", 5).Item());
    engine::SceneObject* first = WindRod::Spawn(WindRod::kTemplate, true, {0.0f, 200.0f, 0.0f}, nullptr, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(m_Canvas->m_ItemButtonInteractable) << "one gust out";
    // The limit for gusts is two: with one out the button stays live, with the second it goes
    // dead.
    engine::SceneObject* second = WindRod::Spawn(WindRod::kTemplate, false, {0.0f, 200.0f, 0.0f}, nullptr, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(m_Canvas->m_ItemButtonInteractable) << "two gusts out";
    second->SetActive(false);
    engine::Destroy(second);
    StepFixed();
    EXPECT_TRUE(m_Canvas->m_ItemButtonInteractable);
    // The second gust was switched off and then destroyed, but may be counted down only once. One
    // gust is still out, so the total must be 1 and not 0.
    EXPECT_EQ(WindRod::TotalPlayerWindRods, 1);
    // The total is static, so the first gust has to go as well or it would still be counted in
    // later tests.
    engine::Destroy(first);
    StepFixed();
}

// The hero spun into a warp door cannot use his relic: the door's refresh greys the slot, and its
// return makes it usable again.
TEST_F(RelicSlotTest, AWarpDoorsRefreshGreysTheSlotWhileTheHeroIsInside)
{
    UiInstall::InstallLinks();
    ASSERT_TRUE(DoorLinks::Get().refreshItemDisplay);
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    stage.m_Player = &hero;
    m_Canvas->UpdateItem(Carry("FIRE_ROD", 3).Item());
    ASSERT_TRUE(m_Canvas->m_ItemButtonInteractable);
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "spun in" : "set back");
        // The flag is set before the refresh, because the refresh is what makes the slot look at
        // the hero again.
        hero.m_InsideWarpDoor = inside;
        DoorLinks::Get().refreshItemDisplay();
        EXPECT_EQ(m_Canvas->m_ItemButtonInteractable, !inside);
        EXPECT_EQ(m_Canvas->m_ItemSymbol->GetColor(), inside ? kGrey : engine::Color::White());
    }
    // The stage must not keep a pointer to the hero past the test, and the door links are shared,
    // so both are cleared.
    stage.m_Player = nullptr;
    DoorLinks::Reset();
}

TEST_F(RelicSlotTest, MudComesOffLayerByLayerOrAllAtOnceAndTheMagicRefills)
{
    std::vector<std::string> unlocked;
    // The hook holds a reference to the local list, so it is taken out again at the end of the
    // test, before the list is gone.
    StageFlowLinks::LevelHooks().unlockFeat = [&unlocked](const std::string& feat) { unlocked.push_back(feat); };
    struct Case {
        bool allAtOnce;
        std::vector<int> indices;   // after each scrub
        std::vector<std::string> feats;   // only a scrub of all layers at once (the hero in water) earns the feat
    };
    // Layer by layer takes three scrubs (0 to 1, to 2, to -1) and earns nothing; all at once takes
    // one scrub and unlocks the feat.
    const Case cases[] = {{false, {1, 2, -1}, {}}, {true, {-1}, {"GRIMEY"}}};
    for (const Case& c : cases) {
        unlocked.clear();
        // The relic starts with no magic, so the full value checked after the last scrub can only
        // come from the refill.
        RelicCollectible& relic = Carry("FIRE_ROD", 0, 0);
        m_Canvas->UpdateItem(relic.Item());
        ASSERT_EQ(m_Canvas->m_MudCoverIndex, 0);
        for (size_t i = 0; i < c.indices.size(); ++i) {
            m_Canvas->ClearMudCover(c.allAtOnce);
            EXPECT_EQ(m_Canvas->m_MudCoverIndex, c.indices[i]) << "scrub " << i;
            // The index is kept in the relic as well as in the canvas, and the two must agree
            // after each scrub; otherwise the next redraw would bring back old mud.
            EXPECT_EQ(relic.MudCoverIndex(), c.indices[i]) << "scrub " << i;
            EXPECT_EQ(m_Canvas->m_RelicMudCover->GetObject().ActiveSelf(), c.indices[i] >= 0) << "scrub " << i;
        }
        EXPECT_EQ(relic.MagicPoints(), Inventory::GetMaxMagicForItem(*relic.Item(), 1));
        EXPECT_EQ(unlocked, c.feats) << "all at once " << c.allAtOnce;
    }
    StageFlowLinks::LevelHooks().unlockFeat = nullptr;
}

TEST_F(RelicSlotTest, RefusedUseShakesTheBoxThroughItsOffsetsOnce)
{
    RelicContainerShake& shake = *m_Canvas->m_RelicContainerShake;
    // Two known offsets replace the box's own, so each position can be worked out by hand.
    shake.m_Positions = {{2.0f, 0.0f}, {-2.0f, 1.0f}};
    shake.m_Speed = 10.0f;   // one offset per 0.1 s
    engine::RectTransform& rect = engine::RectOf(shake.GetObject());
    const engine::Vec2 rest = shake.m_StartPos;
    m_Canvas->CantUseItemFeedback();
    struct Step {
        float dt;
        engine::Vec2 offset;
        bool shaking;
    };
    // The times add up to 0.05, 0.15 and 0.25 s. At 0.1 s an offset these fall on the first
    // offset, the second, and past the end, where the box is back at rest.
    const Step steps[] = {{0.05f, {2.0f, 0.0f}, true}, {0.1f, {-2.0f, 1.0f}, true}, {0.1f, {0.0f, 0.0f}, false}};
    for (const Step& s : steps) {
        shake.Step(s.dt);
        // Offsets count from the resting place and not from the last position, so a shake cannot
        // leave the box displaced.
        EXPECT_EQ(rect.AnchoredPosition(), rest + s.offset);
        EXPECT_EQ(shake.IsShaking(), s.shaking);
        shake.Shake();   // ignored while one runs
        if (s.shaking) {
            EXPECT_GT(shake.m_Timer, 0.0f);
        }
    }
}

TEST_F(RelicSlotTest, TrailsFlyAtTheSameSpeedAtAnyFrameRate)
{
    for (double fps : {30.0, 60.0, 120.0}) {
        TrailEffectSequence& trail = TrailEffectSequence::Create(m_Canvas->GetObject());
        // The target is so far away that the trail cannot arrive within the half second, which
        // would end the count early.
        trail.Launch("", {0.0f, 0.0f, 0.0f}, {100000.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.0f, 11.0f, {});
        const int frames = static_cast<int>(fps / 2.0);   // half a second
        for (int i = 0; i < frames; ++i) trail.Advance(static_cast<float>(1.0 / fps));
        // 0.5 / 0.017 is 29.4, so 29 whole sub-steps run on top of a timer that starts at 1. The
        // rest of a frame must be carried over: at 120 fps a frame of 0.0083 s is shorter than one
        // sub-step, and without the carry the trail would never move.
        EXPECT_EQ(trail.m_MoveTimer, 1 + 29) << fps << " fps";   // 0.5 s of 0.017 s sub-steps
        EXPECT_EQ(trail.m_ParticlesMade, 29) << fps << " fps";
    }
}

TEST_F(RelicSlotTest, TheHerosTrailsAndMaxMagicContainersGoThroughTheCanvas)
{
    // Building the canvas must have made its own link the current one; otherwise the calls below
    // would end in the recorder.
    ASSERT_EQ(&HeroHudLink::Current(), &m_Canvas->m_HeroHud);
    // The recorder may hold entries from before, so its size is compared with this one and not
    // with zero.
    const size_t recordedTrails = HeroHudLink::Recorder().trails.size();
    int arrivals = 0;
    HeroHudLink::Current().LaunchTrail({0.0f, 0.0f}, {10.0f, 0.0f}, {1.0f, 1.0f}, 10.0f, 11.0f, [&arrivals] { ++arrivals; });
    Frames(60);
    EXPECT_EQ(arrivals, 1) << "a real trail flew and arrived";
    EXPECT_EQ(HeroHudLink::Recorder().trails.size(), recordedTrails) << "not the stand-in";

    Carry("FIRE_ROD", 3);
    const int level = m_Inventory->MaxMagicLevel();
    const size_t recordedMagic = HeroHudLink::Recorder().magicAddingSequences.size();
    HeroHudLink::Current().StartAddingSequenceForMagicCounter({-100.0f, -50.0f});
    EXPECT_EQ(m_Inventory->MaxMagicLevel(), level) << "only on arrival";
    // Four seconds of frames are run to let the trail cross from its start to the counter.
    Frames(240);
    EXPECT_EQ(m_Inventory->MaxMagicLevel(), level + 1) << "the container raised the maximum magic";
    EXPECT_EQ(HeroHudLink::Recorder().magicAddingSequences.size(), recordedMagic);
}

TEST_F(RelicSlotTest, ATrailStartingAtItsTargetCallsBackAtOnceWithoutParticles)
{
    int calls = 0;
    TrailEffectSequence& trail = TrailEffectSequence::Create(m_Canvas->GetObject());
    // The handle turns false when the trail is destroyed, which the plain reference cannot show.
    // The reference must not be used after the frame below.
    engine::Handle<TrailEffectSequence> handle(&trail);
    // The two points are 10 units apart, yet with these values the first Advance already counts as
    // the arrival, before any particle is made.
    trail.Launch("", {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {-1.0f, -1.0f, 0.0f}, 20.0f, 11.0f, [&calls] { ++calls; });
    trail.Advance(0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(trail.m_ParticlesMade, 0);
    // The trail has arrived but goes only in the next frame, so it can still be advanced here and
    // must not call back a second time.
    trail.Advance(0.5f);
    EXPECT_EQ(calls, 1);
    RunFrame(1.0 / 60.0);
    EXPECT_FALSE(handle);   // gone on arrival
}

TEST_F(RelicSlotTest, CollectedRelicShowsInTheSlotWhenItsTrailArrives)
{
    // The second round takes the relic away in mid-flight: the arrival must still call back and
    // end the collecting state, but the slot has to stay empty.
    for (bool stillHeld : {true, false}) {
        m_Canvas->UpdateItem(nullptr);
        RelicCollectible& relic = Carry("FIRE_ROD", 3);
        int calls = 0;
        m_Canvas->StartAddingSequenceForRelic({-150.0f, -80.0f, 0.0f}, relic, [&calls] { ++calls; }, false);
        EXPECT_TRUE(m_Canvas->IsCollectingRelic());
        // While a relic is being collected, UpdateItem accepts the item but does not show it, or
        // the picture would be there before its trail.
        m_Canvas->UpdateItem(relic.Item());   // the pickup's own redraw: empty while the trail flies
        EXPECT_FALSE(m_Canvas->m_ItemSymbol->IsEnabled());
        if (!stillHeld) {
            m_Inventory->RemoveCurrentRelicWithID("FIRE_ROD");
            // The slot's own item is cleared along with the inventory's, so nothing is left for
            // the arrival to show.
            m_Canvas->m_CurrentItem = nullptr;
        }
        Frames(300);
        EXPECT_EQ(calls, 1) << stillHeld;
        EXPECT_FALSE(m_Canvas->IsCollectingRelic()) << stillHeld;
        EXPECT_EQ(m_Canvas->m_ItemSymbol->IsEnabled(), stillHeld);
    }
}

TEST_F(RelicSlotTest, ShowingARelicCountsItWieldedOncePerSlotAndOncePerRun)
{
    // SaveContext is given the addresses of these two locals, so both pointers are set back to
    // null at the end of the test.
    savetest::FakeSession session;
    savetest::FakeProgress progress;
    SaveContext::SetSession(&session);
    SaveContext::SetProgress(&progress);
    RunHistory::Load();
    DigResults& stats = world.CreateObject("Stats").AddComponent<DigResults>();
    // The relic's place in the catalogue is also its bit in the saved record of used relics; a
    // negative index could not be used as a bit.
    const int bit = m_Inventory->GetItemIndex(*m_Inventory->GetItemByID("FIRE_ROD"));
    ASSERT_GE(bit, 0);
    struct Step {
        const char* what;
        const char* id;
        bool newCanvas;   // a new run's canvas forgets the relics of the last
        int lifetime, run;
    };
    // The lifetime count goes by the saved bits, so the fire rod adds to it once, whatever canvas
    // shows it. The run count goes by the canvas's own set, which a new canvas starts empty. Since
    // only the canvas is replaced and not the run's history, the last row reads 3 and not 1.
    const Step steps[] = {
        {"first fire rod", "FIRE_ROD", false, 1, 1},
        {"shown again", "FIRE_ROD", false, 1, 1},
        {"another relic", "TROWEL", false, 2, 2},
        {"fire rod in a new run", "FIRE_ROD", true, 2, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.newCanvas) {
            // The old canvas has to be gone before the next is built, so it is destroyed at once
            // and not at the end of a frame. m_Canvas is set anew because it would point at the
            // destroyed one.
            engine::DestroyImmediate(&m_Canvas->GetObject());
            m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
        }
        m_Canvas->UpdateItem(Carry(s.id, 3).Item());
        EXPECT_EQ(stats.TotalRelicsWielded(), s.lifetime);
        EXPECT_EQ(RunHistory::Current()->GetInt(RunHistory::INT::ID::RELICS_WIELDED), s.run);
        // The bit asked for is the fire rod's in each step: once set, it must survive the trowel
        // and the new canvas.
        EXPECT_TRUE(SaveManager::GetBitValue(UICanvas::kUsedItemsKey, bit));
    }
    SaveContext::SetSession(nullptr);
    SaveContext::SetProgress(nullptr);
}

TEST_F(RelicSlotTest, ThePotionShowsWhatKindOfMagicIsLeft)
{
    const engine::Color genie{0.0f, 1.0f, 92.0f / 255.0f, 1.0f};
    const engine::Color curseFull{201.0f / 255.0f, 127.0f / 255.0f, 1.0f, 1.0f};
    const int max = Inventory::GetMaxMagicForItem(*m_Inventory->GetItemByID("FIRE_ROD"), 1);
    struct Case {
        const char* what;
        int points;       // -1: no relic
        int geniePoints;  // > 0: the relic runs on genie magic
        bool curse;
        std::string text;
        engine::Color color;
        const char* potion;
        float potionX;
    };
    // Genie magic comes before the relic's own: 3 points with 40 genie points read "40". An empty
    // relic shows the empty potion even under the curse. The curse changes the potion for any
    // magic left, but the digits' colour only when full. Three digits move the potion 7 units to
    // the left, from -45 to -52.
    const Case cases[] = {
        {"no relic", -1, 0, false, "00", engine::Color::White(), "potion empty", -45.0f},
        {"empty", 0, 0, false, "00", engine::Color::White(), "potion empty", -45.0f},
        {"some", 3, 0, false, "03", engine::Color::White(), "potion full", -45.0f},
        {"full", max, 0, false, (max <= 9 ? "0" : "") + std::to_string(max), kFullMagic, "potion full", -45.0f},
        {"full, fewer-magic curse", max, 0, true, (max <= 9 ? "0" : "") + std::to_string(max), curseFull, "potion less magic curse", -45.0f},
        {"some, fewer-magic curse", 1, 0, true, "01", engine::Color::White(), "potion less magic curse", -45.0f},
        {"empty, fewer-magic curse", 0, 0, true, "00", engine::Color::White(), "potion empty", -45.0f},
        {"genie", 3, 40, false, "40", genie, "potion genie", -45.0f},
        {"genie, three digits", 3, 100, false, "100", genie, "potion genie", -52.0f},
    };
    // The curse only counts in a zirovemare run inside a stage.
    savetest::FakeSession session;
    session.stage = 1;
    session.SetGameMode(ISessionState::GameMode::ZIROVEMARE);
    SaveContext::SetSession(&session);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The feature is set in each row, on or off, so the curse of one row cannot reach the
        // next.
        DifficultySettings::SetFeature(DifficultySettings::ID::LESS_MAGIC_POINTS, c.curse);
        if (c.points < 0) {
            for (RelicCollectible* held : m_Inventory->CarriedRelics()) m_Inventory->RemoveCurrentRelicWithID(held->Item()->m_ID);
        } else {
            RelicCollectible& relic = Carry("FIRE_ROD", c.points);
            relic.UseGenieMagic = c.geniePoints > 0;
            relic.SetGenieMagicPoints(c.geniePoints);
        }
        m_Canvas->UpdateMagicCounter();
        EXPECT_EQ(m_Canvas->m_MagicText->getStringValue(), c.text);
        EXPECT_EQ(m_Canvas->m_MagicText->color, c.color);
        EXPECT_EQ(m_Canvas->m_PotionObject->GetSprite()->name, c.potion);
        EXPECT_FLOAT_EQ(engine::RectOf(m_Canvas->m_PotionObject->GetObject()).AnchoredPosition().x, c.potionX);
    }
    // The feature and the session are shared state; the session is also a local, so its pointer
    // must not stay behind.
    DifficultySettings::SetFeature(DifficultySettings::ID::LESS_MAGIC_POINTS, false);
    SaveContext::SetSession(nullptr);
}

TEST_F(RelicSlotTest, AnInfiniteMagicZoneShowsTheSymbolWithOneBurst)
{
    ItemsRunState state;
    // The provider returns a copy of the local state at each call, so changing the state below is
    // enough to move the zone. It is replaced by an empty one before the local goes.
    ItemsRunLink::SetProvider([&state] { return state; });
    Carry("FIRE_ROD", 2);
    struct Step {
        bool zone;
        bool symbol, digits;
        int bursts;
    };
    // A burst belongs to entering a zone, not to being in one: staying in keeps the count at 1,
    // leaving adds nothing, and coming back makes it 2.
    const Step steps[] = {{false, false, true, 0}, {true, true, false, 1}, {true, true, false, 1}, {false, false, true, 1}, {true, true, false, 2}};
    for (const Step& s : steps) {
        state.hasLevel = true;
        state.levelIsInfiniteMagicZone = s.zone;
        m_Canvas->UpdateMagicCounter();
        EXPECT_EQ(m_Canvas->m_InfiniteMagicSymbol->ActiveSelf(), s.symbol);
        EXPECT_EQ(m_Canvas->m_InfiniteMagicContainer->ActiveSelf(), s.symbol);
        // Digits and symbol take turns: exactly one of them is shown at any step.
        EXPECT_EQ(m_Canvas->m_MagicText->GetObject().ActiveSelf(), s.digits);
        EXPECT_EQ(m_Canvas->m_InfiniteMagicBursts, s.bursts);
    }
    EXPECT_TRUE(m_Canvas->m_InfiniteMagicBurst->ActiveSelf());
    Frames(40);   // the burst plays out
    EXPECT_FALSE(m_Canvas->m_InfiniteMagicBurst->ActiveSelf());
    ItemsRunLink::SetProvider({});
}
} // namespace

namespace {
// The reveal of a grimey relic pops the white overlay over the box twice and spreads nine twinkles
// around it, drawing their places from the system generator only; scrubbing a layer off draws nothing.
TEST_F(RelicSlotTest, RevealingAGrimeyRelicFlashesTheBoxTwiceWithNineTwinkles)
{
    RelicCollectible& relic = Carry("FIRE_ROD", 0, 0);
    m_Canvas->UpdateItem(relic.Item());
    // A carried relic is put away, as taking it does; a lying one's sparkles are run draws.
    relic.GetObject().SetActive(false);
    // Counts the draws from the run's generator from here on. It is made after the relic is put
    // away, so the relic's own sparkles are not counted.
    engine::RandomDrawRecorder draws;
    UIOverlayPopOn* overlay = m_Canvas->m_RelicWhiteOverlay.Get();
    ASSERT_NE(overlay, nullptr);
    // From cover 0 this takes off one layer only. The relic is still muddy, so there is no reveal,
    // and two seconds of frames must show neither twinkle nor flash.
    m_Canvas->ClearMudCover(false);
    Frames(120);
    EXPECT_EQ(m_Canvas->m_GrimeyTwinklesMade, 0);
    EXPECT_FALSE(overlay->GetObject().ActiveSelf());
    EXPECT_EQ(draws.Count(), 0);

    m_Canvas->ClearMudCover(true);
    EXPECT_EQ(m_Canvas->m_GrimeyTwinklesMade, 1);   // the first at once
    EXPECT_TRUE(overlay->GetObject().ActiveSelf());
    EXPECT_FALSE(overlay->IsFinished());
    // A new pop shows as the overlay's alpha coming back up.
    int pops = 1;
    // The first pop has already begun, which is why the count starts at 1.
    float lastAlpha = overlay->m_Alpha;
    for (int i = 0; i < 240; ++i) {
        RunFrame(1.0 / 60.0);
        // Within a pop the alpha holds or falls, so a rise from one frame to the next can only be
        // a new pop.
        if (overlay->m_Alpha > lastAlpha) ++pops;
        lastAlpha = overlay->m_Alpha;
    }
    EXPECT_TRUE(overlay->IsFinished());
    EXPECT_EQ(pops, 2);
    EXPECT_EQ(m_Canvas->m_GrimeyTwinklesMade, UICanvas::kGrimeyTwinkles);
    // Effects must not use up the run's random numbers, or showing them would change what the run
    // draws later.
    EXPECT_EQ(draws.Count(), 0);
}
} // namespace

namespace {
// Wearing the conjurer's coat shows the coat's box, the second-relic frame and the swap prompt (the
// controller glyph, or the touch prompt and button), dimmed while the hero holds one relic only.
TEST_F(RelicSlotTest, TheConjurersCoatShowsItsFrameAndASwapPromptDimmedUntilASwapIsPossible)
{
    struct Case {
        const char* what;
        bool worn;
        bool touch;
        int relics;
        float alpha;   // the frame's and the prompt's
    };
    const Case cases[] = {
        {"one relic", true, false, 1, 0.4f},
        {"two relics", true, false, 2, 1.0f},
        {"two relics, touch layout", true, true, 2, 1.0f},
        {"taken off", false, false, 2, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The layout is read from the save when the coat's parts are shown, so it is set before
        // SetConjurersCoatUIActive.
        SaveManager::SetInt(UICanvas::kIosUiKey, c.touch ? 1 : 0);
        Carry("FIRE_ROD", 3);
        // Carry has just removed all relics of the row before, so the hero now holds one, or two
        // with this one.
        if (c.relics == 2) {
            RelicCollectible& second = world.CreateObject("second").AddComponent<RelicCollectible>();
            second.SetItem(m_Inventory->GetItemByID("TROWEL"), -1);
            m_Inventory->PickupRelicCollectible(second, false, false);
        }
        m_Canvas->SetConjurersCoatUIActive(c.worn);
        const engine::Sprite* box = m_Canvas->m_RelicContainer->GetSprite().get();
        // The box may have no sprite, so the pointer is tested before its name; a missing sprite
        // counts as not being the coat's.
        EXPECT_EQ(box != nullptr && box->name == "relic container conjurers coat", c.worn);
        EXPECT_EQ(m_Canvas->m_RelicContainer_ConjurersCoat->GetObject().ActiveSelf(), c.worn);
        EXPECT_EQ(m_Canvas->m_RelicContainer_SwapPrompt->GetObject().ActiveSelf(), c.worn && !c.touch);
        EXPECT_EQ(m_Canvas->m_RelicContainer_SwapPrompt_iOS->GetObject().ActiveSelf(), c.worn && c.touch);
        EXPECT_EQ(m_Canvas->m_SwapItemButton_iOS->GetObject().ActiveSelf(), c.worn && c.touch);
        // With the coat off, frame and prompts are hidden and their alpha does not matter; the 1.0
        // in that row is not looked at.
        if (!c.worn) continue;
        const auto* frame = m_Canvas->m_RelicContainer_ConjurersCoat->GetObject().GetComponent<engine::UiImage>();
        EXPECT_FLOAT_EQ(frame->GetColor().a, c.alpha);
        // Only one of the two prompts is visible, so the alpha is read from the one that fits the
        // layout.
        engine::UiImage* prompt = c.touch ? m_Canvas->m_RelicContainer_SwapPrompt_iOS.Get() : m_Canvas->m_RelicContainer_SwapPrompt.Get();
        EXPECT_FLOAT_EQ(prompt->GetColor().a, c.alpha);
    }
    SaveManager::SetInt(UICanvas::kIosUiKey, 0);
}

// While the second-relic frame plays its swap, no other swap is allowed.
TEST_F(RelicSlotTest, NoSwapWhileTheFramePlaysItsSwap)
{
    Carry("FIRE_ROD", 3);
    m_Canvas->SetConjurersCoatUIActive(true);
    // One relic is enough for a yes here: having no second one dims the prompt but does not make
    // this call refuse. The refusal below therefore comes from the animation alone.
    EXPECT_TRUE(m_Canvas->ShouldItemBeSwappable(false));
    m_Canvas->m_RelicContainer_ConjurersCoat->PlayAnimation(UICanvas::kSwapAnimation, true);
    EXPECT_FALSE(m_Canvas->ShouldItemBeSwappable(false));
}
} // namespace

// A relics well's bottom: the relic the slot shows becomes the hero's for good; an empty slot gives
// nothing and leaves the reward to come.
TEST_F(RelicSlotTest, TheRelicRoomRewardKeepsTheShownRelicForGood)
{
    auto& reward = LevelEntryLinks::Get().relicRoomReward;
    ASSERT_TRUE(reward);
    engine::SceneObject& levelObject = world.CreateObject("Level relics(0)");
    Level& level = levelObject.AddComponent<Level>();
    m_Canvas->UpdateItem(nullptr);
    // The slot's item is cleared directly as well, because the reward goes by m_CurrentItem.
    m_Canvas->m_CurrentItem = nullptr;
    EXPECT_FALSE(reward(level));
    const UpgradeItem* rod = m_Inventory->GetItemByID("FIRE_ROD");
    ASSERT_NE(rod, nullptr);
    // The rod is taken from the permanent items first, so that finding it there afterwards proves
    // the reward gave it.
    m_Inventory->RemovePermItem(*rod);
    ASSERT_FALSE(m_Inventory->DoesPlayerHavePermItem("FIRE_ROD"));
    // Only the slot's item is set and no relic is carried, so the reward depends on what the slot
    // shows and not on what the inventory holds.
    m_Canvas->m_CurrentItem = rod;
    EXPECT_TRUE(reward(level));
    EXPECT_TRUE(m_Inventory->DoesPlayerHavePermItem("FIRE_ROD"));
}

// The stage's pause, its decay flash and an open pop-up reach the canvas.
TEST_F(RelicSlotTest, TheStageStepsCanvasHooksAreTheCanvases)
{
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    // All four hooks are checked before the first call, since calling an empty one would fail in
    // the middle of the test.
    ASSERT_TRUE(hooks.pausedGame && hooks.unpausedGame && hooks.messagePopupOpen && hooks.gemCounterDecayed);
    hooks.pausedGame();
    hooks.unpausedGame();
    EXPECT_FALSE(hooks.messagePopupOpen());
    hooks.gemCounterDecayed(engine::Color{173.0f / 255.0f, 0.0f, 1.0f, 1.0f}, 10, 15, 5);
    // The flash timer stands at 1 right after the call, with no frame run, so the hook has reached
    // this canvas and started the flash.
    EXPECT_EQ(m_Canvas->GemCounterFlashTimerFrames(), 1);
}
