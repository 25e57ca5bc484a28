// Side-room characters: which gift the options give, the horse's colour and lines, where an enemy may
// appear, the transformation's timeline, and what a character with bad data or no enemy does.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/ground/walkers/Glubb.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "hub/HubInstall.hpp"
#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/sideroom/SideRoomNPCDialogue.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "story/quests/QuestLinks.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using SideGift = SideRoomNPCDialogue::GIFT;
using SideId = CharacterCatalogue::CHARACTER_ID;

// Sets m_ID to the given text, so a test can tell from GetDialogue()->m_ID which of the
// character's dialogue fields was chosen.
CharacterDialogue SideLine(const std::string& id)
{
    CharacterDialogue dialogue{id};
    dialogue.m_ID = id;
    return dialogue;
}

// Shared setting for the tests below: a run at stage 1, one 40-wide room that is both the stage's
// level list and its current level, and a hero who starts left of the place where the characters
// are built. The stage, room and hero pointers refer to components held by scene objects, so
// nothing here deletes them.
class SideRoomNPCDialogueTest : public SessionTest {
protected:
    SideRoomNPCDialogueTest()
    {
        SaveManager::Initialize();
        StageController::Stage = 1;
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        room = &MakeLevel({0.0f, 0.0f}, "side room");
        room->m_LevelName = "side room";
        room->m_Width = 40;
        stage->levels = {room};
        stage->m_CurrentLevel = room;
        world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
        // The template has to be registered before Instantiate asks for it by name on the next
        // line.
        Player::RegisterTemplate();
        hero = engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
        stage->m_Player = hero;
        // At x -200 the hero is left of all three spawn points that MakeCharacter adds, so unless
        // a test moves him the farthest point is the one at x 96.
        hero->GetObject().SetPosition({-200.0f, -100.0f, 0.0f});
        Glubb::RegisterTemplates();
    }
    // Stage is static and outlives the fixture, so it goes back to 0 for the tests that follow.
    ~SideRoomNPCDialogueTest() override { StageController::Stage = 0; }

    // A character standing at x = 0 with the side-room component; the horse has three colours.
    SideRoomNPCDialogue& MakeCharacter(SideId id, SideGift gift, bool withLines = true)
    {
        engine::SceneObject& o = world.CreateObject("side character");
        // Kept off until the fields are filled, so that the component starts up with its NPC,
        // gift, lines and spawn points already in place.
        o.SetActive(false);
        o.SetParent(&room->GetObject(), false);
        o.SetPosition({0.0f, -100.0f, 0.0f});
        NPC& npc = o.AddComponent<NPC>();
        npc.SetID(id);
        SideRoomNPCDialogue& side = o.AddComponent<SideRoomNPCDialogue>();
        side.npc = &npc;
        side.gift = gift;
        if (withLines) {
            side.introDialogue = SideLine("INTRO");
            side.repeatDialogue = SideLine("REPEAT");
            side.horseIntroDialogueNiceRed = SideLine("NICE_RED");
            side.horseIntroDialogueNiceGreen = SideLine("NICE_GREEN");
            side.horseIntroDialogueNicePurple = SideLine("NICE_PURPLE");
            side.horseIntroDialogueEnemyRed = SideLine("ENEMY_RED");
            side.horseIntroDialogueEnemyGreen = SideLine("ENEMY_GREEN");
            side.horseIntroDialogueEnemyPurple = SideLine("ENEMY_PURPLE");
            side.horsePostDialogueNiceRed = SideLine("POST_RED");
            side.horsePostDialogueNiceGreen = SideLine("POST_GREEN");
            side.horsePostDialogueNicePurple = SideLine("POST_PURPLE");
        }
        RecolourSprite& recolour = o.AddComponent<RecolourSprite>();
        // Three sets allow the colour indices 0, 1 and 2. The component starts disabled so that
        // the horse test can see it being enabled when a colour is picked.
        recolour.m_SubstitutionSets.resize(3);
        recolour.SetEnabled(false);
        side.horseRecolour = &recolour;
        // The same layer that Block gives its walls; with another mask a blocked point would count
        // as free.
        side.collissionDetectMask = engine::LayerMask::Of(engine::Layers::NameToLayer("Solid"));
        // The points are named by their index, "enemy spawn 0" to "enemy spawn 2", because the
        // size is read before the point is added. The spawn-point test looks for these names in
        // the log. The character stands at x 0, so the local x values are also the world ones.
        for (float x : {-48.0f, 48.0f, 96.0f}) {
            engine::SceneObject& point = o.CreateChild("enemy spawn " + std::to_string(side.enemySpawnPosition.size()));
            point.SetLocalPosition({x, 0.0f, 0.0f});
            side.enemySpawnPosition.emplace_back(&point);
        }
        o.SetActive(true);
        npc.InitInRun(room);
        return side;
    }

    // Puts a 4 x 4 solid box one unit above the given point, so that the point lies inside it. The
    // caller destroys the box, or it would block the same point in the next case.
    engine::SceneObject& Block(engine::Vec3 at)
    {
        engine::SceneObject& wall = world.CreateObject("wall");
        wall.SetLayer(engine::Layers::NameToLayer("Solid"));
        wall.SetPosition({at.x, at.y + 1.0f, 0.0f});
        wall.AddComponent<engine::BoxCollider>().SetSize({4.0f, 4.0f});
        return wall;
    }

    StageController* stage = nullptr;
    Level* room = nullptr;
    // Kept apart from stage->m_Player, so a test can clear that pointer to play without a hero and
    // put it back afterwards.
    Player* hero = nullptr;
};

// economyAnswer is what the callback handed to ChooseGift returns. It matters where a container is
// offered together with another gift.
struct GiftCase {
    SideGift options;
    int economyAnswer;
    std::set<SideGift> results;   // every result the draws may give; one member: always that one
};

TEST_F(SideRoomNPCDialogueTest, TheOptionsGiveOneGift)
{
    using G = SideGift;
    // With the heart container and gems on offer, answer 0 gives the heart, while 1 and 2 give
    // gems. A heart container alone is given even on answer 2, as there is nothing to choose
    // between. ENEMY wins over the other options beside it, and a bit that belongs to no gift,
    // 1024, ends as NONE.
    const GiftCase cases[] = {
        {G::KEY | G::EGG, 2, {G::KEY, G::EGG}},
        {G::TEMP_HEART_CONTAINER | G::GEMS, 0, {G::TEMP_HEART_CONTAINER}},
        {G::TEMP_HEART_CONTAINER | G::GEMS, 1, {G::GEMS}},
        {G::TEMP_HEART_CONTAINER | G::GEMS, 2, {G::GEMS}},
        {G::MAX_MAGIC_CONTAINER | G::GEMS, 1, {G::MAX_MAGIC_CONTAINER}},
        {G::TEMP_HEART_CONTAINER | G::MAX_MAGIC_CONTAINER, 2, {G::MAX_MAGIC_CONTAINER}},
        {G::TEMP_HEART_CONTAINER, 2, {G::TEMP_HEART_CONTAINER}},
        {G::SKELETON_KEY, 2, {G::SKELETON_KEY}},
        {G::SKELETON_KEY | G::FOLLOW_BOMB, 0, {G::SKELETON_KEY, G::FOLLOW_BOMB}},
        {G::ENEMY | G::GEMS | G::TEMP_HEART_CONTAINER, 0, {G::ENEMY}},
        {G::NONE, 0, {G::NONE}},
        {static_cast<G>(1024), 0, {G::NONE}},
    };
    for (const GiftCase& c : cases) {
        std::set<G> seen;
        // Sixty draws make it very unlikely that one of two possible results is missed: with even
        // odds the chance would be 2 in 2^60. Because the sets must be equal, a gift outside the
        // expected ones fails the case too.
        for (int i = 0; i < 60; ++i) seen.insert(SideRoomNPCDialogue::ChooseGift(c.options, [&] { return c.economyAnswer; }));
        EXPECT_EQ(seen, c.results) << "options " << static_cast<int>(c.options) << ", economy " << c.economyAnswer;
    }
}

// Each case offers a single gift, so GiveGift has no choice to make and must return the option it
// was passed. The facing alternates from case to case, so a hero left as the previous case turned
// him would fail.
TEST_F(SideRoomNPCDialogueTest, TheHeroTakesTheGiftAsTreasureTowardTheFacing)
{
    struct HandCase {
        SideGift options;
        Player::CollectTreasureType treasure;
        bool goingRight;
    };
    const HandCase cases[] = {
        {SideGift::GEMS, Player::CollectTreasureType::NPC_GEM, true},
        {SideGift::SKELETON_KEY, Player::CollectTreasureType::SKELETON_KEY, false},
        {SideGift::FOLLOW_BOMB, Player::CollectTreasureType::FOLLOW_BOMB, true},
        {SideGift::RELIC, Player::CollectTreasureType::RELIC, false},
    };
    SideRoomNPCDialogue& side = MakeCharacter(SideId::HOOP_KID, SideGift::GEMS);
    std::vector<SideGift> given;
    const engine::EventToken token = SideRoomNPCDialogue::OnGiftGivenEvent().Add([&](SideGift g) { given.push_back(g); });
    for (const HandCase& c : cases) {
        const SideGift result = SideRoomNPCDialogue::GiveGift(*side.npc, c.options, c.goingRight, {});
        EXPECT_EQ(result, c.options);
        EXPECT_EQ(hero->m_CollectTreasureType, c.treasure) << SideRoomNPCDialogue::GiftName(c.options);
        EXPECT_EQ(hero->IsFacingRight(), c.goingRight) << SideRoomNPCDialogue::GiftName(c.options);
    }
    // The handler writes into the local vector, so it has to be removed before that vector goes
    // out of scope.
    SideRoomNPCDialogue::OnGiftGivenEvent().Remove(token);
    // One event per gift handed over, four in all; this checks the number of events and not which
    // gift each one carried.
    EXPECT_EQ(given.size(), std::size(cases));
}

TEST_F(SideRoomNPCDialogueTest, TheHorsesColourNamesItsIdAndLines)
{
    // Each colour and each kind of gift is met over the seeds; the ID and lines always follow them.
    std::set<std::pair<int, bool>> met;
    // Three colours times two kinds of gift make six pairs. The loop ends as soon as all have been
    // met, and the check after it fails if 80 seeds were not enough.
    for (int seed = 0; seed < 80 && met.size() < 6; ++seed) {
        // The seed has to come before MakeCharacter, because the horse makes its draws while it is
        // being built.
        engine::Random::InitState(seed);
        SideRoomNPCDialogue& horse = MakeCharacter(SideId::NAVY_HORSE, SideGift::NONE);
        const int colour = horse.horseRecolour->CurrentSubstitutionSet();
        const bool enemy = horse.gift == SideGift::ENEMY;
        met.insert({colour, enemy});
        const char* names[] = {"RED", "GREEN", "PURPLE"};
        const SideId ids[] = {SideId::RANDOM_HORSE_RED, SideId::RANDOM_HORSE_GREEN, SideId::RANDOM_HORSE_PURPLE};
        // An assertion that stops the test, since colour is used next as an index into two arrays
        // of three.
        ASSERT_TRUE(colour >= 0 && colour < 3);
        EXPECT_EQ(horse.npc->ID(), ids[colour]) << "colour " << colour;
        // Pins the numeric IDs: red is 48, green 49 and purple 50, in the same order as the
        // substitution sets.
        EXPECT_EQ(static_cast<int>(ids[colour]), 48 + colour);
        EXPECT_TRUE(horse.horseRecolour->IsEnabled());
        const CharacterDialogue* intro = horse.GetDialogue();
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->m_ID, std::string(enemy ? "ENEMY_" : "NICE_") + names[colour]);
        // A nice horse has its repeat line replaced by the one for its colour, while an enemy
        // horse keeps the authored one. A nice horse of colour 1 therefore says NICE_GREEN first
        // and POST_GREEN afterwards.
        EXPECT_EQ(horse.repeatDialogue->m_ID, enemy ? std::string("REPEAT") : std::string("POST_") + names[colour]);
        if (!enemy) {
            const std::set<SideGift> nice = {SideGift::GEMS, SideGift::KEY, SideGift::EGG, SideGift::RELIC, SideGift::BUFF,
                                             SideGift::TEMP_HEART_CONTAINER, SideGift::MAX_MAGIC_CONTAINER};
            EXPECT_TRUE(nice.count(horse.gift)) << static_cast<int>(horse.gift);
        }
        engine::Destroy(&horse.GetObject());
    }
    EXPECT_EQ(met.size(), 6u) << "every colour with either gift";
}

TEST_F(SideRoomNPCDialogueTest, TheEnemyAppearsAtTheFreePointFarthestFromTheHero)
{
    struct PointCase {
        float heroX;
        std::vector<int> blocked;
        float expectedX;   // 0: the character's own place
    };
    // From a hero at x -200 the points at -48, 48 and 96 are 152, 248 and 296 away, so 96 wins,
    // and 48 once point 2 is blocked. From x 300 the distances are 348, 252 and 204, which
    // reverses the order. With all three blocked the character's own place at 0 is the fallback.
    const PointCase cases[] = {
        {-200.0f, {}, 96.0f},
        {-200.0f, {2}, 48.0f},
        {300.0f, {}, -48.0f},
        {300.0f, {0}, 48.0f},
        {-200.0f, {0, 1, 2}, 0.0f},
    };
    for (const PointCase& c : cases) {
        SideRoomNPCDialogue& side = MakeCharacter(SideId::HOOP_KID, SideGift::GEMS);
        hero->GetObject().SetPosition({c.heroX, -100.0f, 0.0f});
        std::vector<engine::SceneObject*> walls;
        for (int index : c.blocked) walls.push_back(&Block(side.enemySpawnPosition[static_cast<size_t>(index)].Get()->Position()));
        // One physics step between placing the walls and the query, so that the new colliders are
        // in place when ChooseSpawnPoint tests the points.
        StepFixed(1);
        // Capturing starts after the setup, so the count below covers just the lines written by
        // ChooseSpawnPoint.
        engine::LogCapture log;
        const engine::Vec3 chosen = side.ChooseSpawnPoint();
        EXPECT_FLOAT_EQ(chosen.x, c.expectedX) << "hero at " << c.heroX << ", " << c.blocked.size() << " blocked";
        int counted = 0;
        for (const engine::LogLine& line : log.Lines())
            if (line.text.rfind("COLLISION DETECTIONS IN ", 0) == 0) ++counted;
        // A line is written for each of the three points, blocked or free, so the search does not
        // stop at the first one that would do.
        EXPECT_EQ(counted, 3);
        if (!c.blocked.empty()) {
            // The 1 stands for the single wall found at that point, followed by the point's name.
            // Just the first blocked index of a case is looked up.
            const std::string expected = "COLLISION DETECTIONS IN 1 enemy spawn " + std::to_string(c.blocked[0]);
            EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [&](const engine::LogLine& l) { return l.text == expected; }))
                << expected;
        }
        for (engine::SceneObject* wall : walls) engine::Destroy(wall);
        engine::Destroy(&side.GetObject());
        StepFixed(1);
    }
}

TEST_F(SideRoomNPCDialogueTest, TheCharacterPuffsAwayAndAnEnemyComesHalfASecondLater)
{
    // The theme decides which enemies may come, so it has to be one that has an enemy before the
    // dialogue closes.
    StageController::Theme = ThemeId::SMELT_WORKS;
    SideRoomNPCDialogue& side = MakeCharacter(SideId::HOOP_KID, SideGift::ENEMY);
    NPC& npc = *side.npc;
    engine::SceneObject& bubbleAt = npc.GetObject().CreateChild("talk bubble");
    // The bubble is built and attached by hand, so that the test can watch its isTransformation
    // flag during the change.
    InfoBubble& bubble = InfoBubble::Build(bubbleAt);
    npc.m_InfoBubble = &bubble;
    const auto inList = [&] {
        return std::any_of(room->m_NPCsInLevel.begin(), room->m_NPCsInLevel.end(),
                           [&](const auto& entry) { return NPC::FromEntry(entry) == &npc; });
    };
    // Checked first, because finding the character gone from the list later means something only
    // if it was there before.
    ASSERT_TRUE(inList());
    EXPECT_EQ(side.GetDialogue()->m_ID, "INTRO");
    // Closing the dialogue does two things: it marks the intro as played, which moves GetDialogue
    // on to the repeat line, and it starts the timed transformation followed below.
    side.OnDialogueClose();
    EXPECT_TRUE(side.HasPlayedIntro());
    EXPECT_EQ(side.GetDialogue()->m_ID, "REPEAT");
    // Counts the room's direct children that carry an Enemy, so a new enemy has to be parented to
    // the room to be seen here.
    const auto enemies = [&] {
        int n = 0;
        for (const auto& child : room->GetObject().Children())
            if (child->GetComponent<Enemy>()) ++n;
        return n;
    };

    struct Moment {
        double seconds;
        bool transforming, listed, shrunk, active;
        int enemies;
    };
    // After the quarter second the character puffs away, and half a second later, at about 0.75,
    // the enemy comes. The samples at 0.1, 0.4 and 1.0 lie well clear of both changes, so a frame
    // more or less does not matter. The transforming flag is still set at the last sample.
    const Moment moments[] = {
        {0.1, true, true, false, true, 0},    // bubbles hidden, a quarter second to wait
        {0.4, true, false, true, true, 0},    // puffed away: out of the list, scale 0
        {1.0, true, false, false, false, 1},  // the enemy stands, the character is switched off
    };
    // The time runs on across the samples, so each one adds the frames since the one before
    // instead of starting again.
    double t = 0.0;
    for (const Moment& m : moments) {
        while (t < m.seconds) {
            RunFrame(1.0 / 50.0);
            t += 1.0 / 50.0;
        }
        EXPECT_EQ(npc.m_IsTransforming, m.transforming) << m.seconds;
        EXPECT_TRUE(bubble.isTransformation) << m.seconds;
        EXPECT_EQ(inList(), m.listed) << m.seconds;
        EXPECT_EQ(npc.GetObject().LocalScale().x == 0.0f, m.shrunk) << m.seconds;
        EXPECT_EQ(npc.GetObject().ActiveSelf(), m.active) << m.seconds;
        EXPECT_EQ(enemies(), m.enemies) << m.seconds;
    }
    // The enemy appeared at the free point farthest from the hero (left of the character: x 96),
    // with the theme's delay and inactive for a while.
    for (const auto& child : room->GetObject().Children()) {
        Enemy* enemy = child->GetComponent<Enemy>();
        if (!enemy) continue;
        EXPECT_NEAR(child->Position().x, 96.0f, 0.01f);
        EXPECT_GT(enemy->inactiveTimer, 0.0f);
    }
    // Talking again gives nothing more.
    side.OnDialogueClose();
    // A full second is longer than the whole first transformation, so a second enemy would have
    // had time to appear.
    RunFrame(1.0);
    EXPECT_EQ(enemies(), 1);
}

TEST_F(SideRoomNPCDialogueTest, WithNoEnemyForTheThemeNothingTransforms)
{
    // The horse picks a nice gift instead; an authored enemy gift leaves the character as it is.
    StageController::Theme = ThemeId::HIVE;
    for (int seed = 0; seed < 30; ++seed) {
        engine::Random::InitState(seed);
        SideRoomNPCDialogue& horse = MakeCharacter(SideId::NAVY_HORSE, SideGift::NONE);
        EXPECT_NE(horse.gift, SideGift::ENEMY) << "seed " << seed;
        engine::Destroy(&horse.GetObject());
    }
    // Unlike the horse, this character has its gift authored, and it is not swapped for another.
    // Closing the dialogue then raises no gift event, and the character stays active at scale 1.
    SideRoomNPCDialogue& side = MakeCharacter(SideId::HOOP_KID, SideGift::ENEMY);
    engine::LogCapture log;
    int given = 0;
    const engine::EventToken token = SideRoomNPCDialogue::OnGiftGivenEvent().Add([&](SideGift) { ++given; });
    side.OnDialogueClose();
    RunFrame(1.0);
    SideRoomNPCDialogue::OnGiftGivenEvent().Remove(token);
    EXPECT_EQ(given, 0);
    EXPECT_TRUE(side.GetObject().ActiveSelf());
    EXPECT_FALSE(side.npc->m_IsTransforming);
    EXPECT_EQ(side.GetObject().LocalScale().x, 1.0f);
    EXPECT_TRUE(log.Contains("no enemy for theme"));
}

TEST_F(SideRoomNPCDialogueTest, BadDataIsNamedAndGivesNothing)
{
    engine::LogCapture log;
    SideRoomNPCDialogue& silent = MakeCharacter(SideId::HOOP_KID, SideGift::GEMS, false);
    EXPECT_EQ(silent.GetDialogue(), nullptr);
    // Asked a second time on purpose: both calls return null, but the missing intro may be logged
    // just once.
    EXPECT_EQ(silent.GetDialogue(), nullptr);
    int named = 0;
    for (const engine::LogLine& line : log.Lines())
        if (line.text.find("'side character' has no intro dialogue") != std::string::npos) ++named;
    EXPECT_EQ(named, 1) << "said once";

    SideRoomNPCDialogue& unknown = MakeCharacter(SideId::HOOP_KID, static_cast<SideGift>(4096));
    // A known value set beforehand, so that any treasure handed over would show as a change.
    hero->m_CollectTreasureType = Player::CollectTreasureType::RANDOM;
    unknown.OnDialogueClose();
    EXPECT_EQ(hero->m_CollectTreasureType, Player::CollectTreasureType::RANDOM) << "nothing handed over";
    EXPECT_TRUE(log.Contains("hold no known gift"));
    EXPECT_TRUE(log.Contains("side character"));

    // A row naming an enemy the game does not make is skipped, said once however often it is asked.
    for (int i = 0; i < 3; ++i) {
        for (const SideRoomNPCDialogue::EnemyRow& row : SideRoomNPCDialogue::EnemyRowsForTheme(ThemeId::MUSHROOM))
            EXPECT_NE(row.templateName, "Glubb_red");
    }
    // At most one rather than exactly one, so the check also holds if the message was already
    // written before this capture began.
    EXPECT_LE(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const engine::LogLine& l) { return l.text.find("\"Glubb_red\"") != std::string::npos; }),
              1);
}

TEST_F(SideRoomNPCDialogueTest, RewardGemsAreThrownAndRoomCellsPlaceTheHorse)
{
    HubInstall::RegisterTemplates();
    CharactersInstall::InstallLinks();
    // A quest reward's gems: thrown to the hero as the characters' gem gift, worth the reward.
    QuestLinks::Get().throwGemGift(25, false);
    EXPECT_EQ(hero->m_CollectTreasureType, Player::CollectTreasureType::NPC_GEM);
    EXPECT_EQ(hero->m_CollectTreasureNPCGemValueOverride, 25);
    EXPECT_FALSE(hero->IsFacingRight());
    // Without a hero they go straight to the run.
    stage->m_Player = nullptr;
    // Compared as a difference, so gold already in the run does not matter.
    const int before = StageController::goldInRun();
    QuestLinks::Get().throwGemGift(25, true);
    EXPECT_EQ(StageController::goldInRun(), before + 25);
    stage->m_Player = hero;
    // The hooks are shared by the whole program, so they are emptied again for later tests.
    QuestLinks::Get() = QuestLinks::Hooks{};

    // An "Editor_npc_" cell names a character: its template when it has one.
    const auto name = [](SideId id) { return StageFlowLinks::LevelHooks().characterTemplateName(static_cast<int>(id)); };
    EXPECT_EQ(name(SideId::NAVY_HORSE), "Navy_Horse");
    EXPECT_EQ(name(SideId::RANDOM_HORSE_RED), "") << "a colour of the horse has no template of its own";
}

} // namespace
