// The guild's quest scenes of the mole thief's tale: the mole's reveal through its ten states with the
// hero's banked gems drained and saved, the hero walked out of the bar's stretch, the patrons' hop and
// calm-down, the cleaning pixies' puffs, and the behaviours a marker can name.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Canvas.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/sprites/Throb.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCLocation.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/scenes/GuildScenesInstall.hpp"
#include "hub/scenes/TTOH30Behaviour.hpp"
#include "hub/scenes/TTOH40CleaningPixie.hpp"
#include "hub/scenes/TTOH40Genie.hpp"
#include "hub/scenes/TTOH70BartenderVIP.hpp"
#include "hub/characters/IPixieAnimation.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLamp.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;
using MoleState = TTOH30MoleBehaviour::STATE;

class GuildQuestScenesTest : public SessionTest {
protected:
    GuildQuestScenesTest()
    {
        SaveManager::Initialize();
        Quests::QuestCatalogue::Unload();
        NPCUtilities::ClearBehavioursForTests();
        GuildScenesInstall::RegisterTemplates();
        engine::Templates::Register("Adventurer_Hat", [](engine::SceneObject& root, const engine::Value&) {
            NPC& npc = root.AddComponent<NPC>();
            npc.SetID(ID::ADVENTURER_HAT);
            Animated& anim = root.AddComponent<Animated>();
            for (const char* name : {"idle", "shocked"}) {
                Animated::ANIMATION a;
                a.name = name;
                a.loop = true;
                anim.AddAnimation(std::move(a));
            }
            npc.m_Animated = &anim;
        });
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        guildLevel = &MakeLevel({860.0f, -350.0f}, "lvl_overworld_guild");
        guildLevel->m_LevelName = "lvl_overworld_guild";
        guildLevel->m_Width = 65;
        guildLevel->m_Height = 22;
        stage->levels = {guildLevel};
        guild = &world.CreateObject("guild").AddComponent<AdventurersGuilde>();
        guild->Init();
        for (float x : {1010.0f, 1100.0f}) {
            engine::SceneObject& origin = world.CreateObject("hoover origin");
            origin.SetPosition({x, -500.0f, 0.0f});
            guild->m_TTOH30MoleThiefHooverOrigins.emplace_back(&origin);
        }
        engine::SceneObject& canvas = world.CreateObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        box = &DialogueBox::Build(canvas);
        box->m_InputSource = [] { return DialogueBox::Presses{}; };
        box->m_ControlTypeSource = [] { return PlayerInput::CONTROL_TYPE::KEYS; };
        input = &world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
        Player::RegisterTemplate();
        hero = engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
        stage->m_Player = hero;
        stage->m_HeroLinks[0] = hero;
        if (auto* body = hero->GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
        hero->GetObject().SetPosition({900.0f, -520.0f, 0.0f});
        Quests::QuestCatalogue::GetQuest(Quests::QuestId::MOLE_THIEF).SetStageAtLeast(10);
    }
    ~GuildQuestScenesTest() override
    {
        Quests::QuestCatalogue::Unload();
        NPCUtilities::ClearBehavioursForTests();
    }

    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    }

    TTOH30MoleBehaviour& Mole()
    {
        NPC* npc = NPCUtilities::CreateNPC(ID::MOLE_THIEF, *guildLevel, {1060.0f, -520.0f}, "TTOH30MoleBehaviour");
        EXPECT_NE(npc, nullptr);
        mole = npc->GetObject().GetComponent<TTOH30MoleBehaviour>();
        EXPECT_EQ(npc->ActiveBehaviour(), mole);
        Steps(1);
        return *mole;
    }

    // The reveal dialogue opened with the mole and starting to close.
    void StartScene()
    {
        CharacterDialogue reveal("MOLE_THIEF_REVEAL_1");
        TTOH30Behaviour::OnSceneStartEvent().Invoke();
        mole->OnDialogueStartClosing(reveal);
    }

    StageController* stage = nullptr;
    Level* guildLevel = nullptr;
    AdventurersGuilde* guild = nullptr;
    DialogueBox* box = nullptr;
    PlayerInput* input = nullptr;
    Player* hero = nullptr;
    TTOH30MoleBehaviour* mole = nullptr;
};

// The whole reveal with 5000 banked: each state in its order, the hero's counter drained to nothing in
// ticks while the mole sucks, the save holding "total gold" 0 and the stolen 5000, the quest moved on
// and the hero let go.
TEST_F(GuildQuestScenesTest, TheRevealRunsItsTenStatesAndTakesEveryBankedGem)
{
    TTOH30MoleBehaviour& m = Mole();
    StageController::totalGold = 5000;   // banked once the stage has started
    const engine::Handle<TTOH30MoleBehaviour> alive(&m);
    EXPECT_EQ(m.State(), MoleState::NONE);
    StartScene();
    EXPECT_TRUE(input->IsLockHeld(TTOH30Behaviour::kInputLock));
    std::vector<MoleState> seen{m.State()};
    std::vector<int> goldDuringHeroHoover;
    int perTick = 0;
    for (int i = 0; i < 3000 && alive.Get() && m.State() != MoleState::SECOND_DIALOGUE; ++i) {
        Steps(1);
        if (!alive.Get()) break;
        if (seen.back() != m.State()) seen.push_back(m.State());
        if (m.State() == MoleState::HOOVER && m.IsCurrentlyHooveringPlayer()) {
            goldDuringHeroHoover.push_back(StageController::totalGold);
            perTick = m.NumGemsPerDrainGemCounterTick();
        }
    }
    const std::vector<MoleState> order{MoleState::UNVEIL, MoleState::JUMP_UP, MoleState::HOLD, MoleState::HOOVER, MoleState::SWITCH_HOOVER_TARGET,
                                   MoleState::HOOVER, MoleState::TAUNT, MoleState::JUMP_DOWN, MoleState::DIG_AWAY, MoleState::SECOND_DIALOGUE};
    EXPECT_EQ(seen, order);
    ASSERT_GT(goldDuringHeroHoover.size(), 10u);
    EXPECT_GT(perTick, 1);
    // Drained a tick at a time: the counter only falls, and it falls a little each step.
    for (size_t i = 1; i < goldDuringHeroHoover.size(); ++i) EXPECT_LE(goldDuringHeroHoover[i], goldDuringHeroHoover[i - 1]);
    // The hoover starts with the counter whole; the first tick takes one share on the next step.
    EXPECT_EQ(goldDuringHeroHoover[0], 5000);
    EXPECT_EQ(goldDuringHeroHoover[1], 5000 - perTick);
    EXPECT_EQ(StageController::totalGold, 0);
    EXPECT_EQ(m.GemsStolenFromPlayerTotal(), 5000);
    // The second dialogue opens 30 steps in; its closing ends the scene.
    Steps(40);
    box->Close();
    Steps(60);
    if (alive.Get()) m.StopScene();
    EXPECT_EQ(SaveManager::GetInt(TTOH30MoleBehaviour::kTotalGoldKey, -1), 0);
    EXPECT_EQ(SaveManager::GetInt(TTOH30MoleBehaviour::kStolenKey, -1), 5000);
    EXPECT_GE(Quests::QuestCatalogue::GetQuest(Quests::QuestId::MOLE_THIEF).GetCurrentStageNumber(), 20);
    EXPECT_FALSE(input->IsLockHeld(TTOH30Behaviour::kInputLock));
    Steps(2);
    EXPECT_EQ(alive.Get(), nullptr) << "the mole is removed";
}

// A hero with nothing banked: the second hoover makes nothing and ends on its next step, no negative
// total is ever written, and the theft saved is 0.
TEST_F(GuildQuestScenesTest, NothingBankedMeansNoDrainAndNothingNegativeSaved)
{
    for (int banked : {0, -40}) {
        TTOH30MoleBehaviour& m = Mole();
        StageController::totalGold = banked;
        const engine::Handle<TTOH30MoleBehaviour> alive(&m);
        StartScene();
        int hooverSteps = 0;
        for (int i = 0; i < 3000 && alive.Get() && m.State() != MoleState::TAUNT; ++i) {
            Steps(1);
            if (alive.Get() && m.State() == MoleState::HOOVER && m.NumHooversFinished() == 1) ++hooverSteps;
        }
        ASSERT_TRUE(alive.Get());
        EXPECT_EQ(m.State(), MoleState::TAUNT) << banked;
        EXPECT_EQ(hooverSteps, 1) << banked;
        EXPECT_FALSE(m.IsCurrentlyHooveringPlayer());
        m.StopScene();
        EXPECT_EQ(SaveManager::GetInt(TTOH30MoleBehaviour::kStolenKey, -1), 0) << banked;
        EXPECT_EQ(SaveManager::GetInt(TTOH30MoleBehaviour::kTotalGoldKey, -1), 0) << banked;
        Steps(2);
        Quests::QuestCatalogue::GetQuest(Quests::QuestId::MOLE_THIEF).SetStage(10);
    }
}

// Talking to the mole while standing in the bar's stretch walks the hero out to the nearer end; once
// out and on the ground it is put exactly at the end and turned back toward the bar.
TEST_F(GuildQuestScenesTest, TheHeroIsWalkedOutOfTheBarStretchToTheNearerEnd)
{
    struct Case {
        float x;
        bool walks;
        bool right;
    };
    for (const Case c : {Case{1000.0f, true, false}, Case{1060.5f, true, false}, Case{1061.0f, true, true},
                         Case{1121.0f, true, true}, Case{999.0f, false, false}, Case{1122.0f, false, false}}) {
        TTOH30MoleBehaviour& m = Mole();
        hero->GetObject().SetPosition({c.x, -520.0f, 0.0f});
        TTOH30Behaviour::OnSceneStartEvent().Invoke();
        EXPECT_EQ(m.PlayerAutoWalkState() == TTOH30MoleBehaviour::PLAYER_AUTO_WALK_STATE::WALK, c.walks) << c.x;
        if (c.walks) {
            EXPECT_EQ(m.IsPlayerAutoWalkingRight(), c.right) << c.x;
            EXPECT_EQ(hero->IsFacingRight(), c.right) << c.x;
        }
        m.StopPlayerAutoWalk();
        engine::Destroy(&m.GetObject());
        Steps(1);
    }
}

// With a step of 0.02 s a patron's hop lasts three steps, carries it 21 units back, peaks 8 units up on
// its first step and lands where it stood; after the scene the hat adventurer calms down after 25 steps.
TEST_F(GuildQuestScenesTest, APatronHopsBackThreeStepsAndCalmsDownAfterTheScene)
{
    ASSERT_NEAR(engine::Time::FixedDeltaTime(), 0.02, 1e-9);
    NPC* patron = NPCUtilities::CreateNPC(ID::ADVENTURER_HAT, *guildLevel, {1200.0f, -520.0f}, "TTOH30BarNPCBehaviour");
    ASSERT_NE(patron, nullptr);
    patron->Flip(true, false);
    auto* b = patron->GetObject().GetComponent<TTOH30BarNPCBehaviour>();
    Steps(1);
    const engine::Vec3 start = patron->GetObject().Position();
    TTOH30MoleBehaviour::OnUnveilEvent().Invoke();
    EXPECT_EQ(patron->m_Animated->GetCurrentAnimation(), "shocked");
    std::vector<float> ys;
    int hopSteps = 0;
    while (b->doHop && hopSteps < 10) {
        Steps(1);
        ++hopSteps;
        ys.push_back(patron->GetObject().Position().y);
    }
    EXPECT_EQ(hopSteps, 3);
    // Trembling on its landing spot by at most the shake's unit.
    EXPECT_NEAR(patron->GetObject().Position().x, start.x - 21.0f, 1.01f);
    ASSERT_FALSE(ys.empty());
    EXPECT_NEAR(ys.front(), start.y + 8.0f, 0.01f);
    EXPECT_NEAR(ys.back(), start.y, 0.01f);
    TTOH30MoleBehaviour::OnSceneStopEvent().Invoke();
    EXPECT_EQ(b->returnToIdleCountdownFrames, 25);
    Steps(24);
    EXPECT_EQ(patron->m_Animated->GetCurrentAnimation(), "shocked");
    Steps(1);
    EXPECT_EQ(patron->m_Animated->GetCurrentAnimation(), "idle");
}

// The catch throbs at most once every 15 steps.
TEST_F(GuildQuestScenesTest, CaughtGemsThrobTheMoleAtMostOncePerFifteenSteps)
{
    StageController::totalGold = 0;
    TTOH30MoleBehaviour& m = Mole();
    StartScene();
    for (int i = 0; i < 3000 && m.State() != MoleState::HOOVER; ++i) Steps(1);
    ASSERT_EQ(m.State(), MoleState::HOOVER);
    auto* throb = m.GetObject().GetComponentInChildren<Throb>(true);
    ASSERT_NE(throb, nullptr);
    m.OnCatchGem(1);
    EXPECT_TRUE(throb->IsThrobbing());
    throb->StopThrob();
    m.OnCatchGem(1);
    EXPECT_FALSE(throb->IsThrobbing()) << "a second catch at once does not throb";
}

// Two pixies on the same step counter puff on different steps when their objects differ.
TEST_F(GuildQuestScenesTest, TwoCleaningPixiesPuffOutOfStep)
{
    std::vector<NPC*> pixies;
    for (int i = 0; i < 40 && pixies.size() < 2; ++i) {
        NPC& npc = world.CreateObject("pixie").AddComponent<NPC>();
        // Objects whose numbers differ by a multiple of 35 would share a beat: one of those is skipped.
        if (!pixies.empty() && (npc.GetObject().InstanceId() - pixies[0]->GetObject().InstanceId()) % 35 == 0) continue;
        pixies.push_back(&npc);
    }
    ASSERT_EQ(pixies.size(), 2u);
    std::vector<int> a, b;
    for (int t = 1; t <= 35; ++t) {
        if (TTOH40CleaningPixie::SpawnCleaningPixieParticles(*pixies[0], t)) a.push_back(t);
        if (TTOH40CleaningPixie::SpawnCleaningPixieParticles(*pixies[1], t)) b.push_back(t);
    }
    EXPECT_FALSE(a.empty());
    EXPECT_FALSE(b.empty());
    EXPECT_NE(a, b);
    // Every pixie puffs on 11 of each 35 steps (the multiples of 5 or of 7).
    EXPECT_EQ(a.size(), 11u);
    EXPECT_EQ(b.size(), 11u);
}

// A panicking pixie without a guild path stays where it was placed, logged; with a path it flies it.
TEST_F(GuildQuestScenesTest, APanickingPixieFliesItsPathOrStaysPut)
{
    NPC* still = NPCUtilities::CreateNPC(ID::ADVENTURER_HAT, *guildLevel, {1300.0f, -500.0f}, "TTOH40CleaningPixieA");
    ASSERT_NE(still, nullptr);
    const engine::Vec3 at = still->GetObject().Position();
    Steps(60);
    EXPECT_EQ(still->GetObject().Position().x, at.x);
    for (float x : {1400.0f, 1500.0f}) {
        engine::SceneObject& p = world.CreateObject("path B");
        p.SetPosition({x, -480.0f, 0.0f});
        guild->m_TTOH40CleaningPixiePathB.emplace_back(&p);
    }
    NPC* flier = NPCUtilities::CreateNPC(ID::ADVENTURER_HAT, *guildLevel, {1350.0f, -500.0f}, "TTOH40CleaningPixieB");
    ASSERT_NE(flier, nullptr);
    const engine::Vec3 from = flier->GetObject().Position();
    Steps(60);
    EXPECT_NE(flier->GetObject().Position().x, from.x);
}

// Every behaviour class the scenes use is there by name for the markers.
TEST_F(GuildQuestScenesTest, TheScenesBehavioursAreRegisteredByClassName)
{
    for (const char* name : {"TTOH30Behaviour", "TTOH30BarNPCBehaviour", "TTOH30MoleBehaviour", "TTOH30CleaningPixie",
                             "TTOH40CleaningPixie", "TTOH40CleaningPixieA", "TTOH40CleaningPixieB", "TTOH40CleaningPixieC",
                             "TTOH40Genie", "TTOH70BartenderVIP", "TTOH60Vurezuvar", "TTOH60Grandmaster", "TTOH60GenericNPC",
                             "ROTR10Meleeist"}) {
        EXPECT_TRUE(NPCUtilities::IsBehaviourRegistered(name)) << name;
    }
}

} // namespace

namespace {
// The genie of the guild's disarray waits in a lamp on the floor below it; its talk closing lets go of
// the lamp's lock and sends it off; each hook leaves its debug line.
TEST_F(GuildQuestScenesTest, TheGenieWaitsInItsLampAndLeavesWhenItsTalkCloses)
{
    engine::LogCapture log;
    engine::SceneObject& o = world.CreateObject("genie");
    o.SetParent(&guildLevel->GetObject(), false);
    o.SetPosition({1300.0f, -480.0f, 0.0f});
    Genie& genie = o.AddComponent<Genie>();
    NPC& npc = o.AddComponent<NPC>();
    npc.SetID(ID::GENIE);
    auto& scene = o.AddComponent<TTOH40Genie>();
    npc.Init(guildLevel);
    ASSERT_NE(genie.m_Lamp, nullptr);
    EXPECT_EQ(genie.m_Lamp->m_Genie, &genie);
    const engine::Vec3 lamp = genie.m_Lamp->GetObject().Position();
    EXPECT_FLOAT_EQ(lamp.x, 1250.0f);
    EXPECT_FLOAT_EQ(lamp.y, -543.0f);
    input->DisableInput(std::string(TTOH40Genie::kLampLock), true, true);
    CharacterDialogue talk("GENIE_TTOH40_1");
    CharacterDialogue copy = talk;
    engine::SceneObject& place = world.CreateObject("place");
    NPCLocation& location = place.AddComponent<NPCLocation>();
    scene.OnInteract(talk);
    scene.AddLineEvents(talk, copy);
    scene.OnSetToNPCLocation(location);
    scene.OnDialogueStartClosing(talk);
    EXPECT_FALSE(input->IsLockHeld(TTOH40Genie::kLampLock));
    EXPECT_TRUE(genie.m_HasClosedDialogueTTOH40);
    for (const char* line : {"OnInit", "OnInteract", "TTOH40: OnDialogueStartClosing", "AddLineEvents", "OnSetToNPCLocation"}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::DEBUG, line)) << line;
    }
}

// The guild's marker places the genie from the run's genie template, which has no character of its
// own: placed as the genie character it is given one, and its scene makes the lamp it waits in.
TEST_F(GuildQuestScenesTest, TheGenieIsPlacedAsACharacterFromTheRunsTemplate)
{
    Genie::RegisterTemplate();
    engine::LogCapture log;
    NPC* npc = NPCUtilities::CreateNPC(ID::GENIE, *guildLevel, {1300.0f, -480.0f}, "TTOH40Genie");
    ASSERT_NE(npc, nullptr) << "the genie is refused as having no character";
    EXPECT_EQ(npc->ID(), ID::GENIE);
    EXPECT_EQ(NPCUtilities::IsNPCInLevel(ID::GENIE, *guildLevel), npc);
    Genie* genie = npc->GetObject().GetComponent<Genie>();
    ASSERT_NE(genie, nullptr);
    ASSERT_NE(genie->m_Lamp, nullptr);
    EXPECT_EQ(genie->m_Lamp->m_Genie, genie);
    EXPECT_FLOAT_EQ(genie->m_Lamp->GetObject().Position().x, 1250.0f);
    EXPECT_FALSE(log.Contains(engine::LogLevel::ERROR, "")) << "placed without an error";
    // Struck, its lamp lets it out once: its hidden picture shows and it rises; a second strike does
    // nothing more.
    engine::SceneObject* picture = genie->m_Picture;
    ASSERT_NE(picture, nullptr);
    auto* sprite = picture->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->IsEnabled()) << "hidden in its lamp";
    auto* strike = genie->m_Lamp->GetObject().GetComponent<Destructible>();
    ASSERT_NE(strike, nullptr) << "the guild's lamp can be struck";
    strike->m_OnHitEvent.Invoke(Destructible::HitData{});
    EXPECT_TRUE(sprite->IsEnabled());
    EXPECT_FALSE(genie->m_Lamp->PromptOn());
    strike->m_OnHitEvent.Invoke(Destructible::HitData{});
    EXPECT_EQ(log.Count("genie scene: the lamp is struck and the genie rises"), 1);
    // Another character's template without a character is still refused, and says so.
    engine::Templates::Register("Hoop_kid", [](engine::SceneObject&, const engine::Value&) {});
    EXPECT_EQ(NPCUtilities::CreateNPC(ID::HOOP_KID, *guildLevel, {1000.0f, -480.0f}), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "has no character"));
}
} // namespace

namespace {
// What a seat asks of a pixie body, recorded.
class RecordingPixie : public engine::Component, public IPixieAnimation {
public:
    std::vector<std::string> played;
    std::optional<int> recolour = 99;
    bool wingsSorted = false;
    std::string layer;
    int order = 0;
    void PlayAnimation(std::string_view name) override { played.emplace_back(name); }
    void InitRecolour(std::optional<int> forcedSet) override { recolour = forcedSet; }
    void SetFlyFaster(bool) override {}
    void SetFirstAnimFrameNormalized(float) override {}
    void UpdateWingsSorting() override { wingsSorted = true; }
    void SetSortingLayerName(std::string_view name) override { layer = name; }
    void SetSortingOrder(int o) override { order = o; }
};

// The mended guild's guest of note sits at the bar: its body plays the seated clip in the colours of
// no place, wings behind it, drawn where its character is.
TEST_F(GuildQuestScenesTest, TheVipGuestSitsInItsOwnColoursWhereItsCharacterIsDrawn)
{
    engine::SceneObject& o = world.CreateObject("vip");
    NPC& npc = o.AddComponent<NPC>();
    npc.SetID(ID::UNIQUE_PIXIE_5);
    engine::SpriteRenderer& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName("Characters");
    sprite.SetSortingOrder(-560);
    npc.m_SpriteRenderer = &sprite;
    RecordingPixie& body = o.CreateChild("body").AddComponent<RecordingPixie>();
    NPCLocation& seat = world.CreateObject("seat").AddComponent<NPCLocation>();
    seat.sitting = true;
    o.AddComponent<TTOH70BartenderVIP>().OnSetToNPCLocation(seat);
    EXPECT_EQ(body.played, (std::vector<std::string>{"zudozeda_sit_idle_vip"}));
    EXPECT_EQ(body.recolour, std::optional<int>(-1));
    EXPECT_TRUE(body.wingsSorted);
    EXPECT_EQ(body.layer, "Characters");
    EXPECT_EQ(body.order, -560);
}
} // namespace
