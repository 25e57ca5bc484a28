/*
 * Exercises the life of a relic as a world object: lying, falling, resting on a pedestal, being
 * taken, stacked or thrown out, and giving its magic. The tests build relics and pedestals from
 * registered templates, call their methods directly and advance time with StepFixed, then read
 * back inventory, sound, canvas, log or stage state. Two fixtures supply the inventory, the hero
 * and a recording canvas; the second adds an input service so that the hero can be locked.
 * Table-driven tests reset the inventory or destroy leftovers between rows, because the rows share
 * one world. Static flags, story callbacks and the screen-size override outlive a single test, so
 * whoever sets them puts them back.
 */
#include <gtest/gtest.h>

#include "foundation/effects/EffectTemplates.hpp"
#include "foundation/effects/scenery/GrateWithLightBeam.hpp"

#include "items/ItemsTestSupport.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/armour/ArmourLinks.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/portals/Teleportable.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/relics/RelicPedestal.hpp"
#include "levelgen/generator/KeyElement.hpp"
#include "levelgen/Level.hpp"

using itemstest::ItemsTest;
using itemstest::RecordingCanvas;

namespace {

// The members at the bottom are initialised in declaration order before the constructor body runs,
// so the canvas exists before the inventory and the inventory before the hero. Keep that order
// when adding members. The templates are registered after that, which is early enough because the
// helpers instantiate them only from inside a test.
class RelicPickupTest : public ItemsTest {
protected:
    RelicPickupTest()
    {
        RelicCollectible::RegisterTemplate();
        RelicPedestal::RegisterTemplate();
        // This flag is static and survives the fixture. It is cleared on the way in and again in
        // the destructor, so that a screwdriver taken in one test does not count as a later one in
        // the next.
        RelicCollectible::s_ScrewdriverPickedUp = false;
    }
    ~RelicPickupTest() override { RelicCollectible::s_ScrewdriverPickedUp = false; }

    // A relic lying in the level, ready to be taken (its "appear" past the cool-down).
    RelicCollectible& LyingRelic(std::string_view id, bool grimey = false, bool genie = false)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(RelicCollectible::kTemplateName, {0.0f, 40.0f, 0.0f});
        RelicCollectible& relic = *o.GetComponent<RelicCollectible>();
        // The second argument is 0 for a grimey relic and -1 for an ordinary one. The genie choice
        // is a separate field, set after the item.
        relic.SetItem(inv->GetItemByID(id), grimey ? 0 : -1);
        relic.UseGenieMagic = genie;
        // With the animator off, no "appear" animation holds the relic back, so Collect can
        // succeed at once. The cool-down test starts that animation again on purpose to get the
        // refusal.
        relic.Anim()->SetEnabled(false);
        return relic;
    }
    // A relic already carried, with its points.
    RelicCollectible& Carried(std::string_view id, int points)
    {
        // Goes through the inventory's own hand-over, so the relic ends up carried just as in
        // play. The points are written afterwards and replace whatever the hand-over gave, for
        // example the 6 of a plain FIRE_ROD.
        RelicCollectible* relic = Inventory::CreateAndGiveRelicPickup(*hero, *inv->GetItemByID(id), false, false, {}, false,
                                                                     false, false, false, false);
        EXPECT_NE(relic, nullptr);
        relic->SetMagicPoints(points);
        return *relic;
    }
    void WearCoat() { inv->WearArmour(inv->GetItemByID(Inventory::kConjurersCoat), false, false); }
    // Collects with each option off. The result tells whether the relic was taken, so a refused
    // call can simply be repeated after a step, as the cool-down test does in its loop.
    bool Take(RelicCollectible& relic) { return relic.Collect(*hero, false, false, {}, false, false, false); }
    // Keeps the order of CarriedRelics, which the coat test relies on: the current relic comes
    // first, the second one after it.
    std::vector<std::string> CarriedIds() const
    {
        std::vector<std::string> out;
        for (RelicCollectible* r : inv->CarriedRelics()) out.push_back(r->Item()->m_ID);
        return out;
    }

    RecordingCanvas canvas;
    Inventory* inv = &MakeInventory();
    Player* hero = &MakeHero();
};

// Stacking needs the same item, no grime and the same genie choice. When one of these fails, the
// pickup still succeeds, but as a swap: the new relic takes the slot and the old one goes back
// into the world with its points unchanged.
TEST_F(RelicPickupTest, ASecondRelicOfTheSameKindStacksIntoTheCarriedOne)
{
    struct Case {
        const char* name;
        int carried;
        int lying;   // the new relic's points (it was dropped, so it keeps them)
        bool grimey;
        bool genie;
        int expectedCarriedPoints;
        size_t expectedCount;
    };
    // In the first row 60 + 50 = 110 is cut to 99, in the second 3 + 2 = 5. In the last two rows
    // the expected 3 is what the old relic keeps, since no points move. The count stays 1
    // throughout because no coat is worn to give a second slot.
    const Case cases[] = {
        {"capped at 99", 60, 50, false, false, 99, 1},
        {"plain sum", 3, 2, false, false, 5, 1},
        {"grimey never stacks", 3, 1, true, false, 3, 1},
        {"another magic choice never stacks", 3, 2, false, true, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inv->Reset();
        RelicCollectible& first = Carried("FIRE_ROD", c.carried);
        RelicCollectible& lying = LyingRelic("FIRE_ROD", c.grimey, c.genie);
        // Set before the take, since it decides whether the relic's own points count in the sum.
        lying.m_Dropped = true;
        lying.SetMagicPoints(c.lying);
        // Handles are used because stacking destroys the lying object. A handle then reads as
        // empty, where the plain reference must not be touched any more; that is why the stacked
        // branch never uses `lying` again.
        engine::Handle<RelicCollectible> lyingHandle(&lying);
        engine::Handle<RelicCollectible> firstHandle(&first);
        ASSERT_TRUE(Take(lying));
        StepFixed();
        EXPECT_EQ(inv->CarriedRelics().size(), c.expectedCount);
        const bool stacked = !c.grimey && !c.genie;
        if (stacked) {
            // The carried one keeps the slot; the stacked object is gone once its points moved.
            EXPECT_EQ(inv->CurrentRelic(), firstHandle.Get());
            EXPECT_EQ(first.MagicPoints(), c.expectedCarriedPoints);
            EXPECT_FALSE(lyingHandle.Get());
        } else {
            // Not stacked: the new relic is carried and the old one dropped behind the hero.
            EXPECT_EQ(inv->CurrentRelic(), lyingHandle.Get());
            ASSERT_TRUE(firstHandle.Get());
            EXPECT_EQ(first.MagicPoints(), c.expectedCarriedPoints);
            EXPECT_TRUE(first.GetObject().ActiveSelf());
            EXPECT_FALSE(first.Collected());
            // A relic that was swapped out is no longer carried, so the row removes it here and
            // the next row does not start with a stray FIRE_ROD in the world.
            if (firstHandle.Get()) engine::Destroy(&first.GetObject());
        }
    }
}

// Without the coat there is one slot and its relic makes room. With the coat there are two: the
// first relic stays current, and the newcomer fills the second slot or replaces what was in it.
TEST_F(RelicPickupTest, TheConjurersCoatDecidesWhichRelicMakesRoom)
{
    struct Case {
        const char* name;
        bool coat;
        std::vector<const char*> carried;
        bool facingRight;
        std::vector<std::string> expected;   // carried afterwards, current first
        const char* dropped;                 // "" when none
    };
    const Case cases[] = {
        {"no coat: the carried one goes out behind", false, {"ICE_WAND"}, true, {"FIRE_ROD"}, "ICE_WAND"},
        {"no coat, facing left", false, {"ICE_WAND"}, false, {"FIRE_ROD"}, "ICE_WAND"},
        {"coat with one: the new one is second", true, {"ICE_WAND"}, true, {"ICE_WAND", "FIRE_ROD"}, ""},
        {"coat with two: the second goes", true, {"ICE_WAND", "EARTH_ROD"}, true, {"ICE_WAND", "FIRE_ROD"}, "EARTH_ROD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inv->Reset();
        if (c.coat) {
            WearCoat();
        } else {
            inv->UnequipArmour(true);
        }
        // The facing has to be set before the take, because the thrown relic's direction is
        // derived from it at that moment.
        hero->Flip(c.facingRight);
        for (const char* id : c.carried) Carried(id, 2);
        // Copied before the take, since a relic that is dropped no longer appears in CarriedRelics
        // afterwards and could not be found there for the checks below.
        std::vector<RelicCollectible*> before = inv->CarriedRelics();
        RelicCollectible& lying = LyingRelic("FIRE_ROD");
        ASSERT_TRUE(Take(lying));
        EXPECT_EQ(CarriedIds(), c.expected);
        for (RelicCollectible* r : before) {
            // For the row with nothing dropped the name is empty, no ID matches, and the loop
            // checks nothing.
            if (r->Item()->m_ID != c.dropped) continue;
            EXPECT_TRUE(r->GetObject().ActiveSelf());
            EXPECT_TRUE(r->DropFlicker());
            EXPECT_EQ(r->Type(), RelicCollectible::RelicPickupType::Body);
            // The throw goes against the facing: a hero looking right sends the relic off at x =
            // -70, one looking left at x = 70. The upward 200 is the same for both.
            EXPECT_FLOAT_EQ(r->Body()->Velocity().x, c.facingRight ? -70.0f : 70.0f);
            EXPECT_FLOAT_EQ(r->Body()->Velocity().y, 200.0f);
            engine::Destroy(&r->GetObject());
        }
    }
}

// Ordinary points and genie points exclude each other here: a plain FIRE_ROD starts with 6 and a
// grimey one with 1, while the genie version has 0 ordinary points and 100 genie points.
// FIRE_ROD_LVL_99 is handed over with neither.
TEST_F(RelicPickupTest, ARelicHandedOverGetsItsMagic)
{
    struct Case {
        const char* id;
        bool grimey;
        bool genie;
        int points;
        int geniePoints;
    };
    const Case cases[] = {
        {"FIRE_ROD", false, false, 6, 0},
        {"FIRE_ROD", true, false, 1, 0},
        {"FIRE_ROD", false, true, 0, 100},
        {"FIRE_ROD_LVL_99", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.grimey ? " grimey" : "") + (c.genie ? " genie" : ""));
        inv->Reset();
        RelicCollectible* relic = Inventory::CreateAndGiveRelicPickup(*hero, *inv->GetItemByID(c.id), true, true, {}, c.grimey,
                                                                     false, false, c.genie, false);
        ASSERT_NE(relic, nullptr);
        EXPECT_EQ(inv->CurrentRelic(), relic);
        EXPECT_EQ(relic->MagicPoints(), c.points);
        EXPECT_EQ(relic->GenieMagicPoints(), c.geniePoints);
        EXPECT_TRUE(relic->Collected());
        // A carried relic stays alive as an inactive child of the hero's object. Collected,
        // inactive and parented belong together; a relic that is dropped becomes active and
        // uncollected again.
        EXPECT_FALSE(relic->GetObject().ActiveSelf());
        EXPECT_EQ(relic->GetObject().Parent(), &hero->GetObject());
    }
}

TEST_F(RelicPickupTest, ARelicCanBeTakenOnlyAfterItsAppearCoolDown)
{
    struct Case {
        const char* name;
        bool fishingRodSecret;
        int coolDown;
    };
    for (const Case& c : {Case{"a drop", false, 91}, Case{"a fishing-rod secret", true, 35}}) {
        SCOPED_TRACE(c.name);
        inv->Reset();
        RelicCollectible& relic = LyingRelic("FIRE_ROD");
        if (c.fishingRodSecret) {
            relic.SetupForFishingRodSecret();
            EXPECT_TRUE(relic.HasBeenCollectedBefore());
            EXPECT_EQ(relic.MagicPoints(), 6);
            EXPECT_FLOAT_EQ(relic.Body()->Velocity().x, 0.0f);
        } else {
            relic.SetFallingState(true, 1.0f);
        }
        EXPECT_EQ(relic.CoolDownTotalTime(), c.coolDown);
        // Physics is switched off so that the relic stays where it is during the wait, which can
        // last up to 200 steps.
        relic.Body()->SetSimulated(false);
        relic.Anim()->PlayAnimation(RelicCollectible::ANIM_APPEAR, true);
        int steps = 0;
        // Take is tried before each step, so `steps` counts the refusals. With a cool-down of 91
        // the accepted range is 90 to 93, with 35 it is 34 to 37. The limit of 200 ends the loop
        // if the relic never becomes takeable, and the Collected check then fails.
        while (!Take(relic) && steps < 200) {
            StepFixed();
            ++steps;
        }
        EXPECT_TRUE(relic.Collected());
        EXPECT_GT(steps, c.coolDown - 2);
        EXPECT_LE(steps, c.coolDown + 2);
        // Every collection puts the normal cool-down back.
        EXPECT_EQ(relic.CoolDownTotalTime(), RelicCollectible::COOL_DOWN_NORMAL);
    }
}

TEST_F(RelicPickupTest, TheFirstOmegaDriverPlaysTheBigRewardAndOpensTheBox)
{
    engine::ToneDescription tone;
    std::vector<SoundManager::SOUND> sounds;
    // Short synthesised clips are registered under the two sound names, so IsSoundPlaying can tell
    // which one the pickup started without needing audio assets.
    for (std::string_view id : {RelicCollectible::kBigRewardSound, RelicCollectible::kPickupSound}) {
        sounds.push_back({std::string(id), {engine::AudioClip::Synthesize(std::string(id), tone, 8000)}});
    }
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(sounds, std::vector<SoundManager::SOUND>{});
    struct BoxCanvas : RecordingCanvas {
        // Notes the item and the sound flag but drops the closing callback, so nothing that
        // happens on closing the box runs in this test.
        void OpenNewItemUI(const UpgradeItem& item, bool, std::function<void()>, bool withSound) override
        {
            boxes.push_back({item.m_ID, withSound});
        }
        std::vector<std::pair<std::string, bool>> boxes;
    } boxCanvas;
    for (int pick = 0; pick < 2; ++pick) {
        SCOPED_TRACE(pick == 0 ? "first" : "later");
        // Both sounds are stopped before each pick. Otherwise the reward sound of the first pick
        // could still be playing and be mistaken for one started by the second.
        sound.StopSound(RelicCollectible::kBigRewardSound);
        sound.StopSound(RelicCollectible::kPickupSound);
        // The reset empties the inventory but leaves s_ScrewdriverPickedUp as the first pick set
        // it. That flag is what makes the second round a later pick, so it must not be cleared
        // inside this loop.
        inv->Reset();
        RelicCollectible& relic = LyingRelic("MAGIC_SCREWDRIVER");
        ASSERT_TRUE(relic.Collect(*hero, false, true, {}, false, true, false));
        EXPECT_EQ(sound.IsSoundPlaying(RelicCollectible::kBigRewardSound), pick == 0);
        EXPECT_EQ(sound.IsSoundPlaying(RelicCollectible::kPickupSound), pick == 1);
    }
    ASSERT_EQ(boxCanvas.boxes.size(), 1u);
    EXPECT_EQ(boxCanvas.boxes[0], (std::pair<std::string, bool>{"MAGIC_SCREWDRIVER", false}));
}

TEST_F(RelicPickupTest, APedestalFloatsItsRelicAboveAndARelicWellOneGivesItBelow)
{
    WellParameters well;
    well.wellType = WellType::RELICS;
    well.m_RelicRoomItem = inv->GetItemByID("EARTH_ROD");
    ItemsRunState run;
    run.well = &well;
    // The run's well parameters are in place before Init and the first step, as the pedestal takes
    // its relic from them.
    SetRun(run);
    engine::SceneObject& pedestalObject = engine::Templates::Instantiate(RelicPedestal::kTemplateName, {100.0f, 0.0f, 0.0f});
    RelicPedestal& pedestal = *pedestalObject.GetComponent<RelicPedestal>();
    pedestal.Init({});
    hero->GetObject().SetPosition({100.0f, 20.0f, 0.0f});
    // With his body out of the simulation the hero does not fall, so the heights set below are
    // exactly those the pedestal sees.
    hero->GetObject().GetComponent<engine::Rigidbody>()->SetSimulated(false);
    StepFixed();
    RelicCollectible* relic = pedestal.Relic();
    ASSERT_NE(relic, nullptr);
    EXPECT_EQ(relic->Item()->m_ID, "EARTH_ROD");
    EXPECT_FLOAT_EQ(relic->GetObject().Position().y, 50.0f);
    EXPECT_EQ(relic->Type(), RelicCollectible::RelicPickupType::Static);
    EXPECT_TRUE(relic->m_IsOnRelicPedestal);
    EXPECT_FALSE(relic->Collected());

    // The hand-over depends on how far the hero has dropped below the pedestal at y = 0. At -99 he
    // gets nothing, at -101 the relic is his, so the limit lies between those two. No touch and no
    // call to Collect is involved.
    hero->GetObject().SetPosition({100.0f, -99.0f, 0.0f});
    StepFixed();
    EXPECT_FALSE(relic->Collected());
    hero->GetObject().SetPosition({100.0f, -101.0f, 0.0f});
    StepFixed();
    EXPECT_TRUE(relic->Collected());
    EXPECT_EQ(inv->CurrentRelic(), relic);
    EXPECT_EQ(relic->MagicPoints(), Inventory::GetMaxMagicForItem(*relic->Item(), 1));
}

TEST_F(RelicPickupTest, ARelicRoomItemThatIsNoRelicLeavesThePedestalEmpty)
{
    WellParameters well;
    well.m_RelicRoomItem = inv->GetItemByID(Inventory::kConjurersCoat);
    ItemsRunState run;
    run.well = &well;
    SetRun(run);
    // The capture starts before Init, so a message logged during Init or during the first step is
    // caught. A wrong item leads to a log entry and a pedestal without a relic, not to a failure.
    engine::LogCapture log;
    RelicPedestal& pedestal = *engine::Templates::Instantiate(RelicPedestal::kTemplateName).GetComponent<RelicPedestal>();
    pedestal.Init({});
    StepFixed();
    EXPECT_EQ(pedestal.Relic(), nullptr);
    EXPECT_TRUE(log.Contains("is no relic"));
}

// A store can be used once. The first restore brings back 4; the second finds it cleared and
// leaves the 1 alone. Stack then adds 200 to that 1, and the 201 is cut to 99, the same cap that
// applies when two relics merge.
TEST_F(RelicPickupTest, StoredMagicComesBackCappedOnce)
{
    RelicCollectible& relic = Carried("FIRE_ROD", 4);
    relic.StoreMagic();
    relic.SetMagicPoints(0);
    relic.SetMagicToLastStore();
    EXPECT_EQ(relic.MagicPoints(), 4);
    relic.SetMagicPoints(1);
    relic.SetMagicToLastStore();   // the store was cleared
    EXPECT_EQ(relic.MagicPoints(), 1);
    relic.Stack(200);
    EXPECT_EQ(relic.MagicPoints(), 99);
}

} // namespace

namespace {

TEST_F(RelicPickupTest, ASideRoomPedestalHoldsTheOmegaDriverOrAContainer)
{
    // These pedestals also create containers and grates, whose templates the fixture does not
    // register.
    Collectible::RegisterTemplates();
    EffectTemplates::RegisterAll();
    struct Case {
        KeyElement element;
        const char* relic;       // "" for none
        const char* container;   // "" for none
    };
    const Case cases[] = {
        {KeyElement::SCREWDRIVER_RELIC, "MAGIC_SCREWDRIVER", ""},
        {KeyElement::HEALTH_UPGRADE, "", "Generic_Temp_Heart_Container"},
        {KeyElement::MAGIC_UPGRADE, "", "Generic_Max_Magic_Container"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relic[0] ? c.relic : c.container);
        Level& level = world.CreateObject("side room").AddComponent<Level>();
        level.m_Width = 20;
        level.m_Height = 12;
        level.m_IsSideRoom = true;
        // In a side room the level's element chooses the content. The level reaches the pedestal
        // through INIT_DATA, so it must be filled in before Init is called.
        level.m_SideRoomInfo.element = c.element;
        // What the merchant chest cell of a side room becomes: a pedestal of no relic room.
        engine::SceneObject& o = engine::Templates::Instantiate(RelicPedestal::kReplacesDidarodName, {64.0f, -96.0f, 0.0f});
        RelicPedestal& pedestal = *o.GetComponent<RelicPedestal>();
        EXPECT_FALSE(pedestal.m_FromRelicRoom);
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        pedestal.Init(data);
        StepFixed();
        if (c.relic[0]) {
            ASSERT_NE(pedestal.Relic(), nullptr);
            EXPECT_EQ(pedestal.Relic()->Item()->m_ID, c.relic);
            EXPECT_EQ(pedestal.Container(), nullptr);
            // The omega driver's room: a lit grate high above, a floor grate just below.
            ASSERT_NE(pedestal.LightBeamGrate(), nullptr);
            // Heights are offsets from the pedestal at y = -96: the upper grate is 128 above it at
            // 32, the floor grate 16 below it at -112, and a container floats 56 above it at -40.
            EXPECT_FLOAT_EQ(pedestal.LightBeamGrate()->Position().y, -96.0f + 128.0f);
            EXPECT_EQ(pedestal.LightBeamGrate()->Parent(), &level.GetObject());
            const GrateWithLightBeam* grate = pedestal.LightBeamGrate()->GetComponent<GrateWithLightBeam>();
            ASSERT_NE(grate, nullptr);
            EXPECT_TRUE(grate->m_DoLightBeam);
            ASSERT_NE(pedestal.FloorGrate(), nullptr);
            EXPECT_FLOAT_EQ(pedestal.FloorGrate()->Position().y, -96.0f - 16.0f);
            engine::Destroy(&pedestal.Relic()->GetObject());
        } else {
            EXPECT_EQ(pedestal.Relic(), nullptr);
            ASSERT_NE(pedestal.Container(), nullptr);
            // Finding the text at position 0 makes this a prefix test, so the object's name may
            // carry a suffix after the template name.
            EXPECT_EQ(pedestal.Container()->GetObject().Name().rfind(c.container, 0), 0u);
            EXPECT_FLOAT_EQ(pedestal.Container()->GetObject().Position().y, -96.0f + 56.0f);
            EXPECT_EQ(pedestal.LightBeamGrate(), nullptr);
        }
        engine::Destroy(&o);
        StepFixed();
    }
}

} // namespace

namespace {

// Only the hero's own body collects by touch: not a swing or a tool he carries, nor a body too
// early.
TEST_F(RelicPickupTest, OnlyTheHerosTaggedBodyTakesARelicByTouch)
{
    hero->GetObject().GetComponent<engine::Rigidbody>()->SetSimulated(false);
    // The hero stands far from the relic and is not simulated, so no real contact collects it. The
    // touch comes solely from the direct OnTriggerEnter call with the chosen collider.
    hero->GetObject().SetPosition({300.0f, 0.0f, 0.0f});
    engine::SceneObject& swing = hero->GetObject().CreateChild("vazovi side attack");
    engine::BoxCollider& swingBox = swing.AddComponent<engine::BoxCollider>();
    swingBox.SetTrigger(true);
    engine::SceneObject& tool = hero->GetObject().CreateChild("held tool");
    engine::BoxCollider& toolBox = tool.AddComponent<engine::BoxCollider>();
    engine::Collider* body = hero->GetObject().FindChild("colliders")->FindChild("normal")->GetComponent<engine::Collider>();
    ASSERT_NE(body, nullptr);
    struct Case {
        const char* name;
        engine::Collider* collider;
        int steps;
        bool taken;
    };
    // The first two rows pin the delay: after 10 steps a touch is still ignored, after 11 it
    // counts. The other two also wait 11 steps, so their refusal comes from the collider and not
    // from the delay. One is a trigger and one is solid, and both are children of the hero, so
    // being under him is not enough.
    const Case cases[] = {
        {"the body, after 10 steps", body, 11, true},
        {"the body, at 10 steps", body, 10, false},
        {"a swing under the hero", &swingBox, 11, false},
        {"a solid tool under the hero", &toolBox, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inv->Reset();
        RelicCollectible& relic = LyingRelic("FIRE_ROD");
        StepFixed(c.steps);
        relic.OnTriggerEnter(*c.collider);
        EXPECT_EQ(relic.Collected(), c.taken);
        if (!relic.Collected()) engine::Destroy(&relic.GetObject());
        StepFixed();
    }
}

// A lying omega driver is the stage's screwdriver relic for the owl; another relic is not.
TEST_F(RelicPickupTest, TheOmegaDriverIsTheStagesScrewdriverRelic)
{
    RelicCollectible& rod = LyingRelic("FIRE_ROD");
    EXPECT_EQ(stage->m_ScrewDriverRelicForOwl.Get(), nullptr);
    RelicCollectible& driver = LyingRelic("MAGIC_SCREWDRIVER");
    EXPECT_EQ(stage->m_ScrewDriverRelicForOwl.Get(), &driver.GetObject());
    // Giving an unrelated relic a new item must leave the stage's reference alone; it still points
    // to the driver.
    rod.SetItem(inv->GetItemByID("ICE_WAND"), -1);
    EXPECT_EQ(stage->m_ScrewDriverRelicForOwl.Get(), &driver.GetObject());
}

// The ground sensor works only while the relic falls as a body.
TEST_F(RelicPickupTest, TheGroundSensorFollowsTheRelicsKind)
{
    RelicCollectible& relic = LyingRelic("FIRE_ROD");
    ASSERT_NE(relic.Ground(), nullptr);
    StepFixed();
    EXPECT_FALSE(relic.Ground()->IsEnabled()) << "a floating relic";
    relic.SetFallingState(true, 1.0f);
    StepFixed();
    EXPECT_TRUE(relic.Ground()->IsEnabled()) << "a falling relic";
    relic.SetType(RelicCollectible::RelicPickupType::Static);
    // SetType is followed by UpdateBody to bring the body in line with the new kind, and the
    // sensor is read after a further step.
    relic.UpdateBody();
    StepFixed();
    EXPECT_FALSE(relic.Ground()->IsEnabled());
}

// The new-item box: a relic room becomes an infinite-magic zone; the first omega driver's box, on
// closing, lets the owl close its description on the castle's first stage and logs elsewhere.
TEST_F(RelicPickupTest, TheNewItemBoxOfARelicRoomAndOfTheFirstOmegaDriver)
{
    struct BoxCanvas : RecordingCanvas {
        void OpenNewItemUI(const UpgradeItem& item, bool freeze, std::function<void()> onClose, bool withSound) override
        {
            boxes.push_back({item.m_ID, withSound});
            freezes = freeze;
            // Closes the box at once, so the effects of closing it happen inside Collect and can
            // be checked right after it returns.
            if (onClose) onClose();
        }
        std::vector<std::pair<std::string, bool>> boxes;
        bool freezes = false;
    } boxCanvas;
    int owlCloses = 0;
    // The callback captures a local by reference and the links object outlives the test, so it is
    // cleared again at the end, before the counter goes out of scope.
    PickupStoryLinks::Get().closeOmegaDriverDescription = [&owlCloses] { ++owlCloses; };
    Level& level = world.CreateObject("relic room").AddComponent<Level>();
    stage->m_CurrentLevel = &level;
    SetRun({});
    struct Case {
        const char* name;
        const char* id;
        bool relicRoom;
        ThemeId theme;
        int stageNumber;
        bool box;
        bool withSound;
        int owl;
        const char* log;   // "" for none
    };
    const Case cases[] = {
        {"a relic in a relic room", "FIRE_ROD", true, ThemeId::MUSHROOM, 1, true, true, 0, ""},
        {"a relic elsewhere", "FIRE_ROD", false, ThemeId::MUSHROOM, 1, false, false, 0, ""},
        {"the first omega driver in the castle's first stage", "MAGIC_SCREWDRIVER", false, ThemeId::DK_CASTLE, 1, true, false, 1,
         ""},
        {"the first omega driver elsewhere", "MAGIC_SCREWDRIVER", false, ThemeId::MUSHROOM, 2, true, false, 0,
         "NOT ENTER CORRECTLY IN OMEGA DRIVER AFTER ITEM MUSHROOM 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inv->Reset();
        // Cleared for each row, so that both screwdriver rows count as a first pickup.
        RelicCollectible::s_ScrewdriverPickedUp = false;
        level.m_IsInfiniteMagicZone = false;
        boxCanvas.boxes.clear();
        owlCloses = 0;
        StageController::Theme = c.theme;
        StageController::Stage = c.stageNumber;
        m_Run = ItemsRunState{};
        m_Run.hasLevel = true;
        m_Run.levelSpecialType = static_cast<int>(c.relicRoom ? SpecialRoomType::RELIC_ROOM : SpecialRoomType::NONE);
        engine::LogCapture log;
        RelicCollectible& relic = LyingRelic(c.id);
        ASSERT_TRUE(relic.Collect(*hero, false, true, {}, false, true, false));
        EXPECT_EQ(level.m_IsInfiniteMagicZone, c.relicRoom);
        ASSERT_EQ(boxCanvas.boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxCanvas.boxes[0], (std::pair<std::string, bool>{c.id, c.withSound}));
            EXPECT_TRUE(boxCanvas.freezes);
            EXPECT_TRUE(log.Contains("OPEN RELIC NEW ITEM BOX ON COLLECT"));
        }
        EXPECT_EQ(owlCloses, c.owl);
        if (c.log[0]) { EXPECT_TRUE(log.Contains(c.log)); }
        if (!c.log[0]) { EXPECT_FALSE(log.Contains("NOT ENTER CORRECTLY")); }
    }
    PickupStoryLinks::Get().closeOmegaDriverDescription = nullptr;
    stage->m_CurrentLevel = nullptr;
}

// With the run's questline answering, the first omega driver is the run's first: one picked up
// before in the run opens no box, one picked up only in an earlier run does; each screwdriver
// picked up is recorded in the questline, other relics are not.
TEST_F(RelicPickupTest, TheQuestlineKeepsTheOmegaDriverPickedUpInTheRun)
{
    struct BoxCanvas : RecordingCanvas {
        void OpenNewItemUI(const UpgradeItem&, bool, std::function<void()>, bool) override { ++boxes; }
        int boxes = 0;
    } boxCanvas;
    bool pickedUpInRun = false;
    int records = 0;
    PickupStoryLinks& links = PickupStoryLinks::Get();
    links.omegaDriverPickedUp = [&pickedUpInRun] { return pickedUpInRun; };
    links.recordOmegaDriverPickedUp = [&] {
        ++records;
        // Recording changes the answer of the link above. A first pickup is still expected to open
        // its box, so Collect has to ask whether a driver was picked up before it records this
        // one; the other order would give 0 boxes in the second row.
        pickedUpInRun = true;
    };
    SetRun({});
    struct Case {
        const char* name;
        const char* id;
        bool inRun, inProgram;
        int boxes, records;
    };
    const Case cases[] = {
        {"a fire rod", "FIRE_ROD", false, false, 0, 0},
        {"the run's first screwdriver", "MAGIC_SCREWDRIVER", false, false, 1, 1},
        {"a second screwdriver in the run", "MAGIC_SCREWDRIVER", true, true, 0, 1},
        {"the first of a new run", "MAGIC_SCREWDRIVER", false, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inv->Reset();
        pickedUpInRun = c.inRun;
        RelicCollectible::s_ScrewdriverPickedUp = c.inProgram;
        records = 0;
        boxCanvas.boxes = 0;
        ASSERT_TRUE(LyingRelic(c.id).Collect(*hero, false, true, {}, false, true, false));
        EXPECT_EQ(boxCanvas.boxes, c.boxes);
        EXPECT_EQ(records, c.records);
    }
    links.omegaDriverPickedUp = nullptr;
    links.recordOmegaDriverPickedUp = nullptr;
}

} // namespace

namespace {

// A hero with an input service, so that a lock can hold his input.
class RelicPickupCutsceneTest : public ItemsTest {
protected:
    RelicPickupCutsceneTest()
    {
        RelicCollectible::RegisterTemplate();
        input = &world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
        inv = &MakeInventory();
        hero = &MakeHero();
        hero->GetObject().GetComponent<engine::Rigidbody>()->SetSimulated(false);
    }
    ~RelicPickupCutsceneTest() override { ArmourLinks::Get().inGameCutscenePlaying = nullptr; }
    PlayerInput* input = nullptr;
    Inventory* inv = nullptr;
    Player* hero = nullptr;
    RecordingCanvas canvas;
};

// During a cutscene a lying relic is not taken by a locked hero off screen; any one condition
// missing lets it be taken.
TEST_F(RelicPickupCutsceneTest, ACutsceneHoldsTheRelicFromALockedHeroOffScreen)
{
    // A fixed screen size makes the camera's view, and so what counts as off screen, the same on
    // any machine. The override is global and is lifted at the end.
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    auto& camObj = world.CreateObject("Main Camera");
    camObj.AddComponent<engine::Camera>();
    camObj.AddComponent<CameraController>().ResetCamera();
    bool cutscene = false;
    ArmourLinks::Get().inGameCutscenePlaying = [&cutscene] { return cutscene; };
    struct Case {
        const char* name;
        bool cutscene;
        bool locked;
        bool offScreen;
        bool taken;
    };
    const Case cases[] = {
        {"all hold it", true, true, true, false},
        {"no cutscene", false, true, true, true},
        {"input free", true, false, true, true},
        {"hero on screen", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inv->Reset();
        cutscene = c.cutscene;
        if (c.locked) {
            // Locks go by name. The first two rows both lock under "cutscene", and one EnableInput
            // in the third frees the hero, so repeated locks under one name do not add up.
            input->DisableInput("cutscene");
        } else {
            input->EnableInput("cutscene");
        }
        ASSERT_EQ(hero->IsInputLocked(), c.locked);
        // Four camera widths to the side is well outside the view; the other position is the
        // camera's own centre.
        const float far = CameraController::Instance()->WIDTH * 4.0f;
        hero->GetObject().SetPosition({camObj.Position().x + (c.offScreen ? far : 0.0f), camObj.Position().y, 0.0f});
        engine::SceneObject& o = engine::Templates::Instantiate(RelicCollectible::kTemplateName, {0.0f, 40.0f, 0.0f});
        RelicCollectible& relic = *o.GetComponent<RelicCollectible>();
        relic.SetItem(inv->GetItemByID("FIRE_ROD"), -1);
        relic.Anim()->SetEnabled(false);
        EXPECT_EQ(relic.Collect(*hero, false, false, {}, false, false, false), c.taken);
        if (!relic.Collected()) engine::Destroy(&o);
        StepFixed();
    }
    input->EnableInput("cutscene");
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}

} // namespace

namespace {

// Out of a portal a falling relic plays "appear" at once; one that is not falling is left alone.
TEST_F(RelicPickupTest, APortalsArrivalShowsAFallingRelicAgain)
{
    struct Case {
        const char* name;
        bool falling;
        const char* expected;
    };
    for (const Case& c : {Case{"falling", true, "appear"}, Case{"lying", false, ""}}) {
        SCOPED_TRACE(c.name);
        RelicCollectible& relic = LyingRelic("FIRE_ROD");
        if (c.falling) relic.SetFallingState(true, 1.0f);
        Teleportable* portal = relic.GetObject().GetComponent<Teleportable>();
        ASSERT_NE(portal, nullptr);
        EXPECT_EQ(portal->Body(), relic.Body());
        // The arrival event is raised by hand with empty data, so no portals are needed. For the
        // lying relic, the animator that LyingRelic switched off must still be off, which shows
        // that nothing was played.
        portal->onTeleport.Invoke(Teleportable::OnTeleportData(nullptr, nullptr, {}));
        if (c.falling) {
            EXPECT_EQ(relic.Anim()->GetCurrentAnimation(), c.expected);
        } else {
            EXPECT_FALSE(relic.Anim()->IsEnabled());
        }
        engine::Destroy(&relic.GetObject());
        StepFixed();
    }
}

} // namespace

namespace {

// The bounds are compared exactly. That works because they are small whole numbers, which a double
// holds without rounding.
bool RelicDrawsIs(const engine::DrawRecord& d, engine::DrawKind kind, double a, double b)
{
    return d.kind == kind && d.a == a && d.b == b;
}

TEST_F(RelicPickupTest, SparklesDrawFromTheRunGeneratorInTheirOrder)
{
    RelicCollectible& relic = LyingRelic("FIRE_ROD");
    relic.SetGenieMagicPoints(50);
    hero->GetObject().SetPosition({500.0f, 500.0f, 0.0f});
    // Recording starts after the relic is set up, so draws made while creating it do not count.
    // The hero was moved away first, since a pickup during the 80 steps would stop the sparkles.
    engine::RandomDrawRecorder draws;
    StepFixed(80);
    ASSERT_FALSE(relic.Collected());
    // Per step: the sparkle's two integer offsets (every 30th step), the genie spark's chance (not on
    // the 80th step, where it always shows), and for a spark its variant then two offsets.
    int offsets = 0, chances = 0, sparks = 0, unchancedSparks = 0;
    const std::vector<engine::DrawRecord>& d = draws.Draws();
    // Reads the draws as a small grammar: the range of a draw tells what it starts, and the index
    // then skips the draws that belong to it. A range that fits nowhere fails the test, so a new
    // random draw in the relic's step shows up here.
    for (size_t i = 0; i < d.size(); ++i) {
        if (RelicDrawsIs(d[i], engine::DrawKind::RANGE_INT, -12, 12)) {
            ASSERT_LT(i + 1, d.size());
            EXPECT_TRUE(RelicDrawsIs(d[i + 1], engine::DrawKind::RANGE_INT, -12, 12)) << "x then y";
            ++offsets;
            ++i;
        } else if (RelicDrawsIs(d[i], engine::DrawKind::RANGE_INT, 0, 80)) {
            ++chances;
        } else if (RelicDrawsIs(d[i], engine::DrawKind::RANGE_INT, 1, 3)) {
            ASSERT_LT(i + 2, d.size());
            // A chance is won when its draw is 0. A spark whose previous draw is not a won chance
            // is the free one of the 80th step. The 79th step cannot hide it: a lost chance has a
            // nonzero result, and a won one is followed by its own spark's draws.
            const bool afterWin = i > 0 && RelicDrawsIs(d[i - 1], engine::DrawKind::RANGE_INT, 0, 80) && d[i - 1].result == 0.0;
            if (!afterWin) ++unchancedSparks;
            EXPECT_TRUE(RelicDrawsIs(d[i + 1], engine::DrawKind::RANGE_FLOAT, -8, 8));
            EXPECT_TRUE(RelicDrawsIs(d[i + 2], engine::DrawKind::RANGE_FLOAT, -8, 8));
            ++sparks;
            i += 2;
        } else {
            ADD_FAILURE() << "unexpected draw " << static_cast<int>(d[i].kind) << " " << d[i].a << ".." << d[i].b;
        }
    }
    EXPECT_EQ(offsets, 2) << "steps 30 and 60";
    EXPECT_EQ(chances, 79) << "every step but the 80th";
    EXPECT_GE(sparks, 1);
    EXPECT_EQ(unchancedSparks, 1) << "only the 80th step sparks without winning its chance";

    // Without genie magic only the sparkle offsets are drawn.
    relic.SetGenieMagicPoints(0);
    draws.Clear();
    // These are steps 81 to 110 of the relic's life. One multiple of 30, step 90, falls among
    // them, which gives one sparkle and therefore two draws.
    StepFixed(30);
    ASSERT_EQ(draws.Count(), 2);
    EXPECT_TRUE(RelicDrawsIs(draws.Draws()[0], engine::DrawKind::RANGE_INT, -12, 12));
}

TEST_F(RelicPickupTest, ThePickupEffectDrawsFourSparkleOffsetsInOrder)
{
    RelicCollectible& relic = LyingRelic("FIRE_ROD");
    engine::RandomDrawRecorder draws;
    // The first flag is true here, unlike in Take, and brings the pickup effect with its sparkles.
    ASSERT_TRUE(relic.Collect(*hero, true, false, {}, false, false, false));
    int offsets = 0;
    for (const engine::DrawRecord& d : draws.Draws()) offsets += RelicDrawsIs(d, engine::DrawKind::RANGE_INT, -16, 16) ? 1 : 0;
    EXPECT_EQ(offsets, 8) << "x then y for each of four sparkles";
    ASSERT_GE(draws.Count(), 8);
    // Other draws may come earlier, but the last eight must be the offsets. As exactly eight were
    // counted, they form one unbroken run at the end. The size check above keeps the start index
    // from going negative.
    for (int i = draws.Count() - 8; i < draws.Count(); ++i) {
        EXPECT_TRUE(RelicDrawsIs(draws.Draws()[static_cast<size_t>(i)], engine::DrawKind::RANGE_INT, -16, 16));
    }
}

} // namespace
