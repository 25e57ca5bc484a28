// The sacrifice altar and its doors: what it offers, when a flying item is taken, which doors open
// for which room, and how the tier's last room answers the third sacrifice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/EffectTemplates.hpp"
#include "foundation/links/EffectsLinks.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "story/questline/Altar.hpp"
#include "story/questline/AltarDoor.hpp"
#include "story/questline/AltarLinks.hpp"
#include "story/questline/AltarTemplates.hpp"
#include "story/questline/ISacrificeAltar.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "story/questline/SacrificeUI.hpp"
#include "ui/UICanvas.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {

class AltarTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        EffectTemplates::RegisterAll();
        AltarTemplates::RegisterTemplates();
        AltarTemplates::InstallLinks();
        EnchantressQuest::Create(false);
        StageController::Stage = 1;
        engine::SceneObject& inventoryObject = world.CreateObject("Inventory Player 1");
        inventoryObject.SetActive(false);
        inventoryObject.AddComponent<Inventory>().SetCatalogue(ItemTable::LoadShipped());
        inventoryObject.SetActive(true);
    }
    void TearDown() override
    {
        EnchantressQuest::ResetForTests();
        EffectsLinks::Reset();
        AltarLinks::Get() = AltarLinks::Hooks{};
        ISacrificeAltar::CompanionLink = nullptr;
        StageController::Stage = 0;
    }
    Level& AddLevel(const std::string& name, engine::Vec3 at = {})
    {
        Level& level = world.CreateObject(name).AddComponent<Level>();
        level.GetObject().SetPosition(at);
        stage.levels.push_back(&level);
        return level;
    }
    Altar& AddAltar(Level& level)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Altar::kTemplateName, level.GetObject().Position(), &level.GetObject());
        Altar& altar = *object.GetComponent<Altar>();
        altar.Init(&level);
        return altar;
    }
    AltarDoor& AddDoor(Level& level, bool horizontal, int rotation = 0)
    {
        const std::string_view name = horizontal ? AltarDoor::kHorizontalTemplateName : AltarDoor::kTemplateName;
        AltarDoor& door = *engine::Templates::Instantiate(name, {}, &level.GetObject()).GetComponent<AltarDoor>();
        door.Init(&level, rotation);
        return door;
    }
    Player& AddHero(const std::vector<std::string>& tempItems)
    {
        Player& hero = world.CreateObject("hero").AddComponent<Player>();
        stage.m_Player = &hero;
        HeroItemBuffs::Ensure(hero).m_TempItems = tempItems;
        return hero;
    }
    // A flight placed by hand: the item starts at from, the beak is at the altar's beak.
    void StartFlight(Altar& altar, engine::Vec3 from, const std::string& id = "HORSESHOE")
    {
        engine::SceneObject& item = altar.GetObject().CreateChild("flying");
        item.SetPosition(from);
        altar.m_SacrificedItem = engine::MakeHandle(&item);
        altar.m_SacrificedItemId = id;
        altar.SpawnItemTimer = 0;
    }
    // Steps the flight until the sacrifice is taken; the step it was taken on.
    static int FlyUntilAccepted(Altar& altar, int limit = 400)
    {
        for (int step = 1; step <= limit; ++step) {
            altar.FlightStep(1.0f / 60.0f);
            if (altar.ItemHasBeenUsed) return step;
        }
        return -1;
    }
    static void RunDelayed(Altar& altar, std::initializer_list<const char*> names)
    {
        for (const char* name : names) altar.RunDelayedStep(name);
    }

    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
};

std::vector<std::string> Ids(const std::vector<const UpgradeItem*>& items)
{
    std::vector<std::string> ids;
    for (const UpgradeItem* item : items) ids.push_back(item->m_ID);
    return ids;
}

// Only buffs and moves are offered, in the order the hero holds them; relics, armour, food and
// unknown IDs never are.
TEST_F(AltarTest, OnlyBuffsAndMovesAreOfferedInTheHerosOrder)
{
    struct Case {
        std::vector<std::string> held;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {{"HORSESHOE"}, {"HORSESHOE"}},
        {{"FIRE_ROD", "MOVE_AIR_GLIDE", "HORSESHOE"}, {"MOVE_AIR_GLIDE", "HORSESHOE"}},
        {{"FIRE_ROD", "ARMOUR_STALWART_PLATE"}, {}},
        {{"FOOD_SPECIAL_BLUE_BORSCHT", "NO_SUCH_ITEM"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(Altar::OfferableItems(c.held)), c.offered) << (c.held.empty() ? "nothing held" : c.held.front());
    }
}

// A hero holding only a relic and an armour sees the no-item bubble on entering the room and the
// list never opens; a hero with a buff sees the other bubble.
TEST_F(AltarTest, RelicsAndArmourOnlyShowTheNoItemBubble)
{
    struct Case {
        std::vector<std::string> held;
        bool infoBubble;
    };
    Player& hero = AddHero({});
    for (const Case& c : {Case{{"FIRE_ROD", "ARMOUR_STALWART_PLATE"}, false}, Case{{"FIRE_ROD", "HORSESHOE"}, true}}) {
        HeroItemBuffs::Ensure(hero).m_TempItems = c.held;
        Level& level = AddLevel("sacrifice " + c.held.back());
        Altar& altar = AddAltar(level);
        StepFixed();
        EXPECT_FALSE(altar.m_InfoBubble->Enabled()) << "the bubbles wait for the hero to come in";
        stage.m_CurrentLevel = &level;
        StepFixed();
        EXPECT_EQ(altar.m_InfoBubble->Enabled(), c.infoBubble) << c.held.back();
        EXPECT_EQ(altar.m_NoItemInfoBubble->Enabled(), !c.infoBubble) << c.held.back();
        EXPECT_EQ(altar.ShouldRavadaVuzaziSayNoItemDialogue(), !c.infoBubble);
        EXPECT_EQ(Altar::PlayerHasAnyItem(), c.infoBubble);
    }
}

// The item is not taken before the 151st step even at the beak, and one that never gets within
// a unit of the beak is taken on the 251st.
TEST_F(AltarTest, TheItemIsTakenFromStep151AtTheBeakAndAfterStep250Anyway)
{
    EXPECT_FALSE(Altar::ShouldAccept(150, 0.0f));
    EXPECT_TRUE(Altar::ShouldAccept(151, 0.99f));
    EXPECT_FALSE(Altar::ShouldAccept(200, 1.0f));
    EXPECT_FALSE(Altar::ShouldAccept(250, 500.0f));
    EXPECT_TRUE(Altar::ShouldAccept(251, 500.0f));
    EXPECT_FLOAT_EQ(Altar::FlightStepLength(40), 0.0f);
    EXPECT_FLOAT_EQ(Altar::FlightStepLength(55), 0.5f);

    Level& level = AddLevel("sacrifice");
    struct Case {
        const char* what;
        float startAbove;   // units below the beak
        int acceptedOn;
    };
    for (const Case& c : {Case{"already at the beak", 0.0f, 151}, Case{"a short way off", 20.0f, 151},
                          Case{"too far to arrive", 5000.0f, 251}}) {
        Altar& altar = AddAltar(level);
        const engine::Vec3 beak = altar.m_BeakPosition->Position();
        StartFlight(altar, {beak.x, beak.y - c.startAbove, beak.z});
        const engine::Vec3 from = altar.m_SacrificedItem->Position();
        altar.FlightStep(1.0f / 60.0f);
        for (int i = 2; i <= 40; ++i) altar.FlightStep(1.0f / 60.0f);
        EXPECT_EQ(altar.m_SacrificedItem->Position().y, from.y) << c.what << ": nothing moves in the first 40 steps";
        EXPECT_EQ(40 + FlyUntilAccepted(altar), c.acceptedOn) << c.what;
        EXPECT_EQ(EnchantressQuest::Instance()->SacrificeCount(), 1) << c.what;
        EnchantressQuest::Instance()->SetSacrificeCount(0);
    }
}

// Two sacrifice rooms loaded at once: one altar's open-door event opens only its own side door;
// its top door waits for the third sacrifice.
TEST_F(AltarTest, DoorsOpenOnlyInTheirOwnRoom)
{
    Level& first = AddLevel("sacrifice 1");
    Level& second = AddLevel("sacrifice 2", {0.0f, -1000.0f, 0.0f});
    Altar& altar = AddAltar(first);
    AddAltar(second);
    AltarDoor& mine = AddDoor(first, false);
    AltarDoor& theirs = AddDoor(second, false);
    StepFixed();
    StartFlight(altar, altar.m_BeakPosition->Position());
    ASSERT_GT(FlyUntilAccepted(altar), 0);
    StepFixed(49);
    EXPECT_FALSE(mine.m_IsOpen) << "the doors open a second after acceptance";
    StepFixed();
    EXPECT_TRUE(mine.m_IsOpen);
    EXPECT_FALSE(mine.m_Collider->IsEnabled());
    EXPECT_FALSE(theirs.m_IsOpen);
    EXPECT_TRUE(theirs.m_Collider->IsEnabled());
    // A door placed without its level never opens.
    AltarDoor& lost = AddDoor(first, false);
    lost.Init(nullptr, 0);
    Altar::OnOpenDoorEvent.Invoke(nullptr);
    EXPECT_FALSE(lost.m_IsOpen);
}

// The grate rule and the tier's last room: a ceiling door is a grate unless two altars or more
// were made in the run and the stage is 3; a door turned 180 is always one.
TEST_F(AltarTest, CeilingDoorsAreGratesOutsideTheTiersLastRoom)
{
    struct Case {
        bool horizontal;
        int rotation;
        int altars;
        int stage;
        bool grate;
    };
    const Case cases[] = {
        {false, 0, 1, 1, false}, {false, 180, 3, 3, true}, {true, 0, 1, 3, true},
        {true, 0, 2, 2, true},   {true, 0, 2, 3, false},   {true, 180, 2, 3, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AltarDoor::IsGrateFor(c.horizontal, c.rotation, c.altars, c.stage), c.grate)
            << c.horizontal << " " << c.rotation << " " << c.altars << " " << c.stage;
    }
    // A turned door moves aside, left in a plain room and right in a mirrored one, and 14 up.
    Level& level = AddLevel("sacrifice");
    for (bool mirrored : {false, true}) {
        level.m_FlippedX = mirrored;
        AltarDoor& door = AddDoor(level, false);
        door.GetObject().SetLocalPosition({200.0f, -100.0f, 0.0f});
        door.Init(&level, 180);
        EXPECT_TRUE(door.m_IsGrate);
        EXPECT_FLOAT_EQ(door.GetObject().LocalPosition().x, mirrored ? 328.0f : 72.0f);
        EXPECT_FLOAT_EQ(door.GetObject().LocalPosition().y, -86.0f);
    }
}

// In stage 3 with two altars made, the sacrifice that brings the count to 3 lights the beam and
// opens the ceiling door; one that brings it to 1 or 2 fails the beam and the door stays shut.
// With a single altar in the run the ceiling door is a grate and the beam always lights.
TEST_F(AltarTest, TheLastRoomLightsTheBeamOnlyForTheThirdSacrifice)
{
    struct Case {
        int altarsBefore;   // made before this room's
        int countBefore;
        bool beamLit;
        bool topDoorOpen;
    };
    const Case cases[] = {
        {1, 0, false, false},
        {1, 1, false, false},
        {1, 2, true, true},
        {0, 2, true, false},   // one altar only: the ceiling door is a grate
    };
    StageController::Stage = 3;
    for (const Case& c : cases) {
        EnchantressQuest& quest = EnchantressQuest::Create(false);
        quest.NumAltarsSpawned = c.altarsBefore;
        quest.SetSacrificeCount(c.countBefore);
        Level& level = AddLevel("last room " + std::to_string(c.countBefore));
        Altar& altar = AddAltar(level);
        AltarDoor& top = AddDoor(level, true);
        StepFixed();
        StartFlight(altar, altar.m_BeakPosition->Position());
        ASSERT_GT(FlyUntilAccepted(altar), 0);
        StepFixed(96);
        const std::string what = "count " + std::to_string(c.countBefore + 1) + ", altars " + std::to_string(quest.NumAltarsSpawned);
        EXPECT_EQ(quest.SacrificeCount(), c.countBefore + 1) << what;
        EXPECT_EQ(altar.lightBeamCor, c.beamLit) << what;
        EXPECT_EQ(altar.m_LightBeam->ActiveSelf(), c.beamLit) << what;
        EXPECT_EQ(top.m_IsOpen, c.topDoorOpen) << what;
        EXPECT_EQ(top.m_GrateSwapIn->ActiveSelf(), c.altarsBefore + 1 < 2) << what;
    }
}

// The beam rises by 0.1 a step to 0.3, then settles on 0.22 with a slight wave; it makes at most 50
// motes, each knowing its altar, which go dark once the top door is closed.
TEST_F(AltarTest, TheBeamRisesSettlesAndItsMotesFollowTheTopDoor)
{
    Level& level = AddLevel("sacrifice");
    Altar& altar = AddAltar(level);
    altar.RunDelayedStep("ActivateLightBeam");
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.22f};
    for (float alpha : expected) {
        altar.LightBeamStep();
        EXPECT_NEAR(altar.BeamAlpha(), alpha, 1e-5f);
    }
    for (int i = 0; i < 100; ++i) {
        altar.LightBeamStep();
        EXPECT_NEAR(altar.BeamAlpha(), 0.22f, 0.0101f);
    }
    EXPECT_EQ(altar.m_TotalDust, Altar::kMaxDust);
    EXPECT_TRUE(EffectsLinks::Services().altarTopDoorOpen(altar.GetObject()));
    altar.CloseTopDoor();
    StepFixed(9);
    EXPECT_TRUE(altar.m_TopDoorClosed);
    EXPECT_FALSE(altar.lightBeamCor);
    EXPECT_FALSE(altar.m_LightBeam->ActiveSelf());
    EXPECT_FALSE(EffectsLinks::Services().altarTopDoorOpen(altar.GetObject()));
    engine::SceneObject& other = world.CreateObject("grate");
    EXPECT_TRUE(EffectsLinks::Services().altarTopDoorOpen(other)) << "a mote of another light stays lit";
}

// The top door closes and sounds the alarm only from the third sacrifice, in its own room.
TEST_F(AltarTest, TheTopDoorClosesAndAlarmsOnlyAfterTheThirdSacrificeInItsRoom)
{
    StageController::Stage = 3;
    EnchantressQuest& quest = *EnchantressQuest::Instance();
    quest.NumAltarsSpawned = 2;
    Level& level = AddLevel("last room");
    Level& other = AddLevel("other room");
    AltarDoor& top = AddDoor(level, true);
    AltarDoor& side = AddDoor(level, false);
    StepFixed();
    for (int count : {2, 3}) {
        quest.SetSacrificeCount(count);
        Altar::OnIntruderAlertEvent.Invoke(&other);
        EXPECT_NE(top.m_Anim->GetCurrentAnimation(), "intruder");
        Altar::OnIntruderAlertEvent.Invoke(&level);
        EXPECT_EQ(top.m_Anim->GetCurrentAnimation() == "intruder", count == 3) << count;
        EXPECT_NE(side.m_Anim->GetCurrentAnimation(), "intruder");
    }
    top.m_PlaysSound = false;
    Altar::OnCloseTopDoorEvent.Invoke(&level);
    EXPECT_EQ(top.m_Anim->GetCurrentAnimation(), "close");
    EXPECT_TRUE(top.m_PlaysSound);
}

// The list opens 0.2 s after the bubble's action with the offer on the strip; a choice counts only
// from the twelfth step after and with the hero in the altar's room, and it takes the item from
// the hero. Back closes the list while nothing flies and the heads-up display is out.
TEST_F(AltarTest, AChoiceCountsFromTheTwelfthStepInTheAltarsRoomAndBackClosesBeforeIt)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    Level& level = AddLevel("sacrifice");
    Level& elsewhere = AddLevel("elsewhere", {0.0f, -1000.0f, 0.0f});
    Altar& altar = AddAltar(level);
    Player& hero = AddHero({"FIRE_ROD", "HORSESHOE", "MOVE_AIR_GLIDE"});
    stage.m_CurrentLevel = &level;
    StepFixed();
    const UpgradeItem* horseshoe = Inventory::FindItemByID("HORSESHOE");
    ASSERT_NE(horseshoe, nullptr);

    const auto open = [&] {
        canvas.m_HudIsInside = true;
        altar.OnOpenUI();
        StepFixed(9);
        EXPECT_FALSE(altar.ListOpen());
        StepFixed();
        ASSERT_TRUE(altar.ListOpen());
        ASSERT_NE(SacrificeUI::Current(), nullptr);
        EXPECT_TRUE(SacrificeUI::Current()->IsShown());
        EXPECT_EQ(Ids(SacrificeUI::Current()->m_ItemScrollList->m_ContentList), (std::vector<std::string>{"HORSESHOE", "MOVE_AIR_GLIDE"}));
        EXPECT_EQ(altar.m_OpenUITimer, 1);
    };
    open();
    // Back while the heads-up display is still in is not taken.
    SacrificeUI::Current()->StepFrame({false, true});
    EXPECT_TRUE(altar.ListOpen());
    canvas.m_HudIsInside = false;
    SacrificeUI::Current()->StepFrame({false, true});
    EXPECT_FALSE(altar.ListOpen());
    EXPECT_EQ(altar.m_OpenUITimer, 0);
    altar.OnItemClicked(horseshoe);
    EXPECT_FALSE(altar.m_SacrificedItem) << "a click after the list closed gives nothing";

    open();
    StepFixed(10);
    EXPECT_EQ(altar.m_OpenUITimer, 11);
    altar.OnItemClicked(horseshoe);
    EXPECT_FALSE(altar.m_SacrificedItem) << "the eleventh step is too early";
    StepFixed();
    stage.m_CurrentLevel = &elsewhere;
    altar.OnItemClicked(horseshoe);
    EXPECT_FALSE(altar.m_SacrificedItem) << "the hero has left the room";
    stage.m_CurrentLevel = &level;
    altar.OnItemClicked(horseshoe);
    ASSERT_TRUE(altar.ItemFlying());
    EXPECT_FALSE(SacrificeUI::Current()->IsShown());
    EXPECT_EQ(HeroItemBuffs::Of(&hero)->m_TempItems, (std::vector<std::string>{"FIRE_ROD", "MOVE_AIR_GLIDE"}));
    EXPECT_FALSE(altar.m_InfoBubble->Enabled());
    // Flying, back does nothing and no second item goes.
    canvas.m_HudIsInside = false;
    SacrificeUI::Current()->StepFrame({false, true});
    altar.OnItemClicked(Inventory::FindItemByID("MOVE_AIR_GLIDE"));
    EXPECT_EQ(altar.m_SacrificedItemId, "HORSESHOE");
    EXPECT_EQ(HeroItemBuffs::Of(&hero)->m_TempItems.size(), 2u);

    // A second room's altar unloaded while its list is open takes its screen with it.
    Level& next = AddLevel("next sacrifice", {0.0f, -2000.0f, 0.0f});
    Altar& other = AddAltar(next);
    stage.m_CurrentLevel = &next;
    StepFixed();
    canvas.m_HudIsInside = true;
    other.OnOpenUI();
    StepFixed(10);
    ASSERT_TRUE(other.ListOpen());
    next.GetObject().SetActive(false);
    EXPECT_FALSE(SacrificeUI::Current()->IsShown());
    EXPECT_FALSE(other.ListOpen());
}

// With the Ravada Vuzazi in the room it is bound at the start and speaks instead of an empty list, and
// after a sacrifice it starts talking at 2.8 s; the altar then leaves the hero's input and the
// heads-up display to it.
TEST_F(AltarTest, TheRavadaVuzaziSpeaksForAnEmptyOfferAndAfterTheSacrifice)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    engine::SceneObject& companion = world.CreateObject("Ravada Vuzazi");
    std::vector<std::string> calls;
    AltarLinks::Get().bindRavadaVuzazi = [&](Level& room, engine::SceneObject&) {
        calls.push_back("bound in " + room.GetObject().Name());
        return &companion;
    };
    AltarLinks::Get().startRavadaVuzaziInteraction = [&](engine::SceneObject& who) { calls.push_back("talks: " + who.Name()); };
    Level& level = AddLevel("sacrifice");
    Altar& altar = AddAltar(level);
    AddHero({"FIRE_ROD"});
    stage.m_CurrentLevel = &level;
    StepFixed();
    ASSERT_EQ(calls, (std::vector<std::string>{"bound in sacrifice"}));
    canvas.m_HudIsInside = true;
    altar.OnOpenUI();
    StepFixed(20);
    EXPECT_FALSE(altar.ListOpen());
    EXPECT_EQ(calls.back(), "talks: Ravada Vuzazi");
    calls.clear();
    StartFlight(altar, altar.m_BeakPosition->Position());
    ASSERT_GT(FlyUntilAccepted(altar), 0);
    StepFixed(139);
    EXPECT_TRUE(calls.empty());
    StepFixed();
    EXPECT_EQ(calls, (std::vector<std::string>{"talks: Ravada Vuzazi"}));
}

// The altar hands itself to its room's companions when it starts, again when a companion who came later
// is found as the hero walks in, and hands them none when it goes.
TEST_F(AltarTest, TheAltarHandsItselfToItsRoomsCompanionAndTakesItselfBack)
{
    engine::SceneObject& companion = world.CreateObject("Ravada Vuzazi");
    bool companionHere = false;
    AltarLinks::Get().bindRavadaVuzazi = [&](Level&, engine::SceneObject&) { return companionHere ? &companion : nullptr; };
    std::vector<std::pair<Level*, ISacrificeAltar*>> handed;
    ISacrificeAltar::CompanionLink = [&](Level& room, ISacrificeAltar* altar) { handed.emplace_back(&room, altar); };
    Level& level = AddLevel("sacrifice");
    Level& before = AddLevel("before", {0.0f, 2000.0f, 0.0f});
    Altar& altar = AddAltar(level);
    stage.m_CurrentLevel = &before;
    StepFixed();
    using Handed = std::vector<std::pair<Level*, ISacrificeAltar*>>;
    EXPECT_EQ(handed, (Handed{{&level, &altar}}));
    EXPECT_EQ(altar.RavadaVuzazi(), nullptr);
    companionHere = true;
    stage.m_CurrentLevel = &level;
    StepFixed();
    EXPECT_EQ(altar.RavadaVuzazi(), &companion);
    EXPECT_EQ(handed, (Handed{{&level, &altar}, {&level, &altar}}));
    // Once bound it is not asked again on later visits.
    stage.m_CurrentLevel = &before;
    StepFixed();
    stage.m_CurrentLevel = &level;
    StepFixed();
    EXPECT_EQ(handed.size(), 2u);
    engine::DestroyImmediate(&altar.GetObject());
    EXPECT_EQ(handed.back(), (std::pair<Level*, ISacrificeAltar*>{&level, nullptr}));
}

} // namespace
