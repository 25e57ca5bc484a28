// The guild's book of who stands where and its filling with generic members, the fanfare of the first
// visit, the props and the secret wall.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/framework/Destructible.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCLocation.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/guild/GuildBackgroundGlow.hpp"
#include "hub/guild/GuildBackgroundPixie.hpp"
#include "hub/guild/GuildBackgroundPixieManager.hpp"
#include "hub/guild/GuildSecretWall.hpp"
#include "items/follow/Chest.hpp"
#include "items/genie/GenieLinks.hpp"
#include "hub/HubSceneInstall.hpp"
#include "hub/Overworld.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageMusic.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/SessionFixture.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
using GuildId = CharacterCatalogue::CHARACTER_ID;
using Quests::QuestId;

// The guild starts with its Init done but with nobody in it. A test adds places with Place and
// candidates with Member, and then fills the guild through Populate, Repopulate or EnterRoom.
// Character makes someone outside that path, to be entered in the book by hand with AddNPC.
class AdventurersGuildeTest : public SessionTest {
protected:
    AdventurersGuildeTest()
    {
        SaveManager::Initialize();
        // The quests are static. They are unloaded both before and after a test, so that a tale
        // left at stage 40 cannot put the next test's guild in disarray.
        Quests::QuestCatalogue::Unload();
        StageController::Stage = 0;
        // Each template sets the character's id on its NPC, and that id is what TryGetNPC is later
        // asked for.
        for (auto [name, id] : {std::pair{"Adventurer_Sword", GuildId::ADVENTURER_SWORD}, std::pair{"Miner_Canary", GuildId::MINER_CANARY},
                                std::pair{"Magician", GuildId::MAGICIAN}, std::pair{"Adventurer_Hat", GuildId::ADVENTURER_HAT}}) {
            // Copied to a plain variable because a lambda could not capture a structured binding
            // before C++20. It is then captured by value, since the template outlives the loop.
            const GuildId character = id;
            engine::Templates::Register(name, [character](engine::SceneObject& root, const engine::Value&) {
                root.AddComponent<NPC>().SetID(character);
            });
        }
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        Level& room = MakeLevel({860.0f, -350.0f}, "lvl_overworld_guild");
        room.m_LevelName = "lvl_overworld_guild";
        room.m_Width = 65;
        room.m_Height = 22;
        guildLevel = &room;
        stage->levels = {guildLevel};
        guild = &world.CreateObject("guild").AddComponent<AdventurersGuilde>();
        guild->Init();
    }
    ~AdventurersGuildeTest() override { Quests::QuestCatalogue::Unload(); }

    // A generic place joins the guild's list with no conditions. With generic false it is in no
    // list at all, and the guild knows of it only once a test names it as some member's own place.
    NPCLocation& Place(float x, bool generic = true)
    {
        engine::SceneObject& o = world.CreateObject("place " + std::to_string(static_cast<int>(x)));
        o.SetPosition(engine::Vec3{x, -600.0f, 0.0f});
        NPCLocation& location = o.AddComponent<NPCLocation>();
        if (generic) guild->genericNPCLocations.push_back({&location, {}});
        return location;
    }

    // Without force the member is a chance candidate; with it the one condition holds at once. The
    // reference points into the guild's list, so use it before calling Member again: a growing
    // list may move its entries.
    RandomGuildMemberData& Member(GuildId id, bool forced = false)
    {
        RandomGuildMemberData member;
        member.npcTemplate = id;
        if (forced) {
            Quests::QuestCondition always;   // a quest condition with nothing asked holds
            always.questID = QuestId::THE_TALE_OF_VEDUZEV;
            member.forceConditions.push_back(always);
        }
        guild->randomGuildMembers.push_back(std::move(member));
        return guild->randomGuildMembers.back();
    }

    // The character stands in the world but not in the guild's book, as nothing here calls AddNPC.
    NPC& Character(GuildId id)
    {
        engine::SceneObject& o = world.CreateObject("character");
        NPC& npc = o.AddComponent<NPC>();
        npc.SetID(id);
        return npc;
    }

    // Starts the tale first and then raises its stage. The stage is given as a minimum, so a test
    // that goes through several stages lists them in rising order.
    static void TaleAtStage(int stage)
    {
        Quests::Quest& tale = Quests::QuestCatalogue::GetQuest(QuestId::THE_TALE_OF_VEDUZEV);
        tale.Start();
        tale.SetStageAtLeast(stage);
    }

    StageController* stage = nullptr;
    Level* guildLevel = nullptr;
    AdventurersGuilde* guild = nullptr;
};

TEST_F(AdventurersGuildeTest, TheBookRefusesASecondRecordOfACharacterOrAPlace)
{
    NPCLocation& a = Place(900.0f);
    NPCLocation& b = Place(1000.0f);
    NPC& sword = Character(GuildId::ADVENTURER_SWORD);
    NPC& hat = Character(GuildId::ADVENTURER_HAT);
    // Capture begins after the characters and places are made, so the count of errors below covers
    // the calls on the book and not the setup.
    engine::LogCapture log;
    EXPECT_TRUE(guild->AddNPC(a, sword));
    // Each refusal repeats one half of the first record and changes the other, so the two rules
    // are tested apart.
    EXPECT_FALSE(guild->AddNPC(b, sword));   // the same character again
    EXPECT_FALSE(guild->AddNPC(a, hat));     // the same place again
    EXPECT_EQ(guild->LocationOf(sword), &a);
    EXPECT_EQ(guild->CharacterCount(), 1);
    // One error for each refusal, and none from the add that was accepted.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 2);
    NPC* found = nullptr;
    EXPECT_TRUE(guild->TryGetNPC(GuildId::ADVENTURER_SWORD, found));
    EXPECT_EQ(found, &sword);
    // The pointer still holds the sword from the lookup before, so finding it null shows that a
    // failed lookup clears it and does not leave the old answer.
    EXPECT_FALSE(guild->TryGetNPC(GuildId::ADVENTURER_HAT, found));
    EXPECT_EQ(found, nullptr);
    // Removal must clear both sides of the record: the character is no longer in the guild, and
    // the place takes the hat it refused before.
    guild->RemoveNPC(sword, false);
    EXPECT_FALSE(guild->IsNPCInGuild(sword));
    EXPECT_TRUE(guild->IsNPCLocationAvailable(a));
    EXPECT_TRUE(guild->AddNPC(a, hat));
}

TEST_F(AdventurersGuildeTest, AGroupIsTakenWholeOnceOneOfItsPlacesIs)
{
    NPCLocation& a = Place(900.0f);
    NPCLocation& b = Place(1000.0f);
    NPCLocation& c = Place(1100.0f);
    // Places a and b form the group and c stays outside, so c shows that taking a closes the group
    // and not the whole room.
    guild->npcLocationGroups.push_back({"bar stools", {&a, &b}});
    guild->AddNPC(a, Character(GuildId::MAGICIAN));
    EXPECT_FALSE(guild->IsNPCLocationAvailable(b));
    EXPECT_TRUE(guild->IsNPCLocationAvailable(c));
    // The list of free places follows the same rule as the single query: b is left out although
    // nobody stands on it.
    EXPECT_EQ(guild->GetAvailableGenericNPCLocations(), std::vector<NPCLocation*>{&c});
}

struct LimitCase {
    int seed;
};

TEST_F(AdventurersGuildeTest, ChanceMembersLeaveOneOrTwoGenericPlacesFree)
{
    // Five places and four candidates: leaving one free gives 4 members, leaving two gives 3.
    // There are enough candidates for either result, so the number placed is set by the places.
    for (int i = 0; i < 5; ++i) Place(900.0f + 100.0f * static_cast<float>(i));
    for (GuildId id : {GuildId::ADVENTURER_SWORD, GuildId::MINER_CANARY, GuildId::MAGICIAN, GuildId::ADVENTURER_HAT})
        Member(id);
    // Collects the results over all seeds. The final check wants both 3 and 4 to have come up,
    // which a filling that left the same number free each time would fail.
    std::set<int> counts;
    for (int seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded before each filling, so a failure can be repeated from the seed in the trace.
        engine::Random::InitState(seed);
        // The book is emptied first; members of the previous seed would otherwise still hold their
        // places.
        guild->Depopulate();
        guild->Populate();
        const int placed = guild->CharacterCount();
        EXPECT_GE(placed, 3);
        EXPECT_LE(placed, 4);
        counts.insert(placed);
        // Every member stands on a place of its own.
        std::set<const NPCLocation*> places;
        for (GuildId id : {GuildId::ADVENTURER_SWORD, GuildId::MINER_CANARY, GuildId::MAGICIAN, GuildId::ADVENTURER_HAT}) {
            NPC* npc = nullptr;
            if (guild->TryGetNPC(id, npc)) {
                EXPECT_TRUE(npc->HasSpawnedAsGenericNPCInGuild);
                // The insert reports false if the place is already in the set, that is, if two
                // members share it.
                EXPECT_TRUE(places.insert(guild->LocationOf(*npc)).second);
            }
        }
    }
    EXPECT_EQ(counts, (std::set<int>{3, 4}));
}

TEST_F(AdventurersGuildeTest, InDisarrayOnlyForcedMembersComeAndAConditionedPlaceIsTheirOnly)
{
    NPCLocation& generic = Place(900.0f);
    Place(1000.0f);
    // Not generic, so the guild can use it just for the member that names it in the lines below.
    NPCLocation& bar = Place(1200.0f, false);
    RandomGuildMemberData& barman = Member(GuildId::MAGICIAN, true);
    // Done before the next Member call, which may move the entry that barman refers to.
    barman.conditionedLocations.push_back({&bar, {}});
    Member(GuildId::ADVENTURER_SWORD);
    TaleAtStage(40);
    // The rest rests on this: outside disarray the unforced sword could come too, and its absence
    // would mean nothing.
    ASSERT_TRUE(AdventurersGuilde::IsInDisarray());
    guild->Populate();
    NPC* npc = nullptr;
    EXPECT_TRUE(guild->TryGetNPC(GuildId::MAGICIAN, npc));
    // Two generic places were free as well, so standing at the bar shows that his own place was
    // preferred.
    EXPECT_EQ(guild->LocationOf(*npc), &bar);
    // Left out although generic places are still free: in disarray a member without force is not
    // considered.
    EXPECT_FALSE(guild->TryGetNPC(GuildId::ADVENTURER_SWORD, npc));

    // Its own place taken by a quest character (a marker places it on the populate event): the
    // member is placed nowhere else.
    NPC& hat = Character(GuildId::ADVENTURER_HAT);
    // The event is raised before the members are placed, so the hat has the bar by the time the
    // magician's turn comes. The handler captures locals by reference and is removed before the
    // test ends.
    const engine::EventToken marker = AdventurersGuilde::OnPopulateEvent().Add([&] { guild->AddNPC(bar, hat); });
    guild->Repopulate();   // empties the book now, fills it two steps later
    EXPECT_EQ(guild->CharacterCount(), 0);
    StepFixed();
    // After the first step the guild is still unfilled, so the delay is exactly two steps and not
    // at most two.
    EXPECT_FALSE(guild->IsPopulated());
    StepFixed();
    EXPECT_TRUE(guild->IsPopulated());
    EXPECT_TRUE(guild->IsNPCInGuild(hat));
    // Even a forced member stays away when his own place is taken; force does not let him fall
    // back on a generic one, and the last check finds one of those still free.
    EXPECT_FALSE(guild->TryGetNPC(GuildId::MAGICIAN, npc));
    AdventurersGuilde::OnPopulateEvent().Remove(marker);
    EXPECT_TRUE(guild->IsNPCLocationAvailable(generic));
}

TEST_F(AdventurersGuildeTest, TheFirstVisitLocksInputUntilTheWelcomeAndLaterVisitsDoNot)
{
    engine::SceneObject& inputObject = world.CreateObject("input");
    PlayerInput& input = inputObject.AddComponent<PlayerInput>();
    // The fanfare reaches the input through this static. It is cleared at the end because the
    // object goes with the world.
    PlayerInput::instance = &input;
    guild->EnterRoom();
    EXPECT_TRUE(guild->IsPopulated());
    EXPECT_TRUE(guild->IsFanfarePlaying());
    // The lock is checked on both sides of the welcome: still held after 50 + 111 = 161 steps, and
    // gone after 164.
    StepFixed(50 + 111);
    EXPECT_TRUE(input.IsLockHeld(AdventurersGuilde::kFanfareLock));
    StepFixed(3);
    EXPECT_FALSE(input.IsLockHeld(AdventurersGuilde::kFanfareLock));
    EXPECT_FALSE(guild->IsFanfarePlaying());
    // The visit is remembered as a fact of the tale's quest. It is what keeps the second EnterRoom
    // from playing the fanfare again.
    EXPECT_TRUE(Quests::QuestCatalogue::GetQuest(QuestId::THE_TALE_OF_VEDUZEV).IsFact(AdventurersGuilde::kHasEnteredGuildFact));
    guild->ExitRoom();
    guild->EnterRoom();
    EXPECT_FALSE(guild->IsFanfarePlaying());
    PlayerInput::instance = nullptr;
}

TEST_F(AdventurersGuildeTest, TheGenieSceneRefillsTheGuildTwoStepsLater)
{
    HubSceneInstall::InstallLinks();
    Place(900.0f);
    // Forced, so that the member comes at every filling and the count is 1 without regard to
    // chance.
    Member(GuildId::ADVENTURER_SWORD, true);
    guild->Populate();
    ASSERT_EQ(guild->CharacterCount(), 1);
    // Goes through the installed hook, with no guild passed to it, and shows the same timing as
    // Repopulate: empty at once, filled on the second step.
    GenieLinks::Get().repopulateGuild();
    EXPECT_EQ(guild->CharacterCount(), 0);
    StepFixed(2);
    EXPECT_EQ(guild->CharacterCount(), 1);
    // The hooks are shared by the whole program, so they are put back to an empty set for the
    // tests that follow.
    GenieLinks::Get() = GenieLinks::Hooks{};
}

TEST_F(AdventurersGuildeTest, TheSecretWallBreaksOnce)
{
    GuildSecretWall& wall = world.CreateObject("wall").AddComponent<GuildSecretWall>();
    Quests::Quest& quest = Quests::QuestCatalogue::GetQuest(QuestId::BLOW_UP_GUILD_WALL);
    quest.Start();
    int changes = 0;
    // Subscribed after the quest's start, so the start itself is not counted. The counter is a
    // local, and the handler is removed before the test returns.
    const engine::EventToken token = Quests::Quest::OnAnyQuestStateChangedEvent().Add([&] { ++changes; });
    wall.Break();
    EXPECT_TRUE(wall.IsBroken());
    EXPECT_TRUE(quest.IsComplete());
    EXPECT_FALSE(wall.GetObject().ActiveSelf());
    // How many changes one break causes is left open; what matters is that the second break adds
    // none.
    const int afterFirst = changes;
    wall.Break();
    EXPECT_EQ(changes, afterFirst);
    Quests::Quest::OnAnyQuestStateChangedEvent().Remove(token);
}

// Broken, the wall throws its rubble from the shared pool: falling warning debris over its front (each
// shedding dust), smoke and dust puffs over both sides, and boulders half over the front, half over the
// back, thrown up; a second break throws nothing.
TEST_F(AdventurersGuildeTest, TheBrokenWallThrowsItsRubbleOverItsFrontAndBack)
{
    // Real warning debris, because its speeds and dust flag are read below. The other kinds need
    // no more than a body.
    engine::Templates::Register("guild test warning debris", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<WarningDebris>();
    });
    // Each pool starts with 2 and may expand, as the wall asks for at least 8 of the first three
    // kinds and 20 boulders.
    std::string entries = R"({"name": "warning debris", "total": 2, "expandPool": true, "variants": ["guild test warning debris"]},)"
                          R"({"name": "smoke puff", "total": 2, "expandPool": true, "variants": ["guild test body"]},)"
                          R"({"name": "secret dust puff", "total": 2, "expandPool": true, "variants": ["guild test body"]},)"
                          R"({"name": "boulder debris", "total": 2, "expandPool": true, "variants": [)";
    // One variant for each boulder kind the wall may pick, with a comma before every entry but the
    // first. With three kinds this would write three quoted names and two commas. The line after
    // it closes the list and the object.
    for (int v = 0; v < GuildSecretWall::kBoulderVariants; ++v) entries += std::string(v ? "," : "") + "\"guild test body\"";
    entries += "]}";
    engine::Templates::Register("guild test body", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    });
    // Made after both templates are registered, since the entries refer to them by name.
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{entries}, world, ::testing::TempDir());
    ASSERT_NE(pool.pool, nullptr);
    GuildSecretWall& wall = world.CreateObject("wall").AddComponent<GuildSecretWall>();
    wall.GetObject().SetPosition(engine::Vec3{100.0f, 50.0f, 0.0f});
    // Live objects are counted per variant, and the wall chooses the variants, so only the sum
    // over all of them is known in advance.
    auto boulders = [&] {
        int n = 0;
        for (int v = 0; v < GuildSecretWall::kBoulderVariants; ++v) n += pool.Live("boulder debris", v);
        return n;
    };
    // Starts just before the break, so that no draw made during the setup is on record.
    const engine::RandomDrawRecorder runDraws;
    wall.Break();
    // The debris pieces flip themselves on the run's generator; the wall's scatter takes none of it.
    for (const engine::DrawRecord& d : runDraws.Draws()) EXPECT_EQ(d.kind, engine::DrawKind::RANGE_INT) << d.a << ".." << d.b;
    // No step runs between the break and the checks, so the counts, positions and speeds read
    // below are those the pieces were thrown with.
    EXPECT_EQ(pool.Live("warning debris"), 8);
    EXPECT_EQ(pool.Live("smoke puff"), 8);
    EXPECT_EQ(pool.Live("secret dust puff"), 10);
    EXPECT_EQ(boulders(), 20);
    // The pool lists its objects under the name with the variant's number added, such as "warning
    // debris0". Pieces not in use stay in that list switched off, so the active ones are picked
    // out. A wrong name makes at() throw instead of giving an empty list.
    auto handedOut = [&](const std::string& name, int variant) {
        std::vector<engine::SceneObject*> out;
        for (const auto& h : pool.pool->objNames.at(name + std::to_string(variant)).objs) {
            if (h && !h->IsDestroyed() && h->ActiveSelf()) out.push_back(h.Get());
        }
        return out;
    };
    for (engine::SceneObject* o : handedOut("warning debris", 0)) {
        if (const WarningDebris* debris = o->GetComponent<WarningDebris>()) {
            EXPECT_TRUE(debris->AlwaysSpawnDust);
            EXPECT_GE(debris->m_Vel.x, -6.0f);
            EXPECT_LE(debris->m_Vel.x, -3.0f);
            EXPECT_GE(debris->m_Vel.y, -3.0f);
            EXPECT_LE(debris->m_Vel.y, -1.0f);
            // The wall stands at x = 100 and its front ends 24 to the right of that, so 124 is the
            // border with the back.
            EXPECT_LE(o->Position().x, 124.0f) << "over the front";
        }
    }
    int front = 0, back = 0;
    std::vector<engine::SceneObject*> thrown;
    for (int v = 0; v < GuildSecretWall::kBoulderVariants; ++v) {
        for (engine::SceneObject* o : handedOut("boulder debris", v)) thrown.push_back(o);
    }
    for (engine::SceneObject* o : thrown) {
        const engine::Rigidbody* body = o->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_GE(body->Velocity().y, 90.0f);
        EXPECT_LE(body->Velocity().y, 250.0f);
        EXPECT_GE(body->Velocity().x, -100.0f);
        EXPECT_LE(body->Velocity().x, 50.0f);
        // Taken relative to the wall's place at (100, 50), so that the bounds below are the wall's
        // own offsets.
        const float x = o->Position().x - 100.0f;
        const float y = o->Position().y - 50.0f;
        EXPECT_LE(std::abs(y), 34.0f);
        // Front and back are each 40 wide and meet at 24. A boulder at x = 130 is 30 from the wall
        // and counts as back; one exactly on 24 counts as front, as that is asked first.
        if (x >= -16.0f && x <= 24.0f) ++front;
        else if (x >= 24.0f && x <= 64.0f) ++back;
        else ADD_FAILURE() << "a boulder at " << x;
    }
    EXPECT_EQ(front, 10);
    EXPECT_EQ(back, 10);
    // The first break's pieces are still live, so equal counts mean that nothing was added.
    wall.Break();
    EXPECT_EQ(pool.Live("warning debris"), 8);
    EXPECT_EQ(boulders(), 20);
}

// The shipped guild's barrel and bell: a bop throws the hero up (the barrel higher) keeping the sideways
// speed; the bell rings on any hit, the barrel only on a bop.
TEST_F(AdventurersGuildeTest, TheShippedBarrelAndBellBounceABopAndTheBellRingsOnAnyHit)
{
    engine::Physics::Of(world);
    Player::RegisterTemplate();
    Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
    ASSERT_EQ(StageController::CurrentHero(), &hero);
    HubSceneInstall::RegisterGuildTemplates();
    engine::SceneObject& shipped = engine::Templates::Instantiate("Adventurers_guild", {});
    // Looks through the direct children alone and goes by the template they were made from, not
    // the object's name. Gives null when there is none, which each case asserts against.
    auto prop = [&](const char* name) -> engine::SceneObject* {
        for (const auto& child : shipped.Children())
            if (child->TemplateName() == name) return &*child;
        return nullptr;
    };
    struct Case {
        const char* prop;
        bool bopped;
        float upwards;   // the hero's vertical speed after the hit
        bool bounces;    // the prop plays its bounce
    };
    // -50 is the speed the hero is given before each hit, so that value means the prop left him
    // alone. The last case keeps the two effects apart: the struck bell plays its bounce but does
    // not throw him.
    const Case cases[] = {
        {"Guild_barrel", true, 494.0f, true},
        {"Guild_barrel", false, -50.0f, false},
        {"Guild_bell", true, 436.0f, true},
        {"Guild_bell", false, -50.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prop) + (c.bopped ? " bopped" : " struck"));
        engine::SceneObject* object = prop(c.prop);
        ASSERT_NE(object, nullptr);
        Destructible* hittable = object->GetComponent<Destructible>();
        Animated* picture = object->GetComponentInChildren<Animated>();
        ASSERT_TRUE(hittable && picture);
        EXPECT_TRUE(hittable->m_Boppable);
        // Put back to idle for each case, because the bell and the barrel are used twice and a
        // bounce from the case before would pass for a new one.
        picture->PlayAnimation("idle", true);
        hero.Body()->SetVelocity({30.0f, -50.0f});
        Destructible::HitData hit;
        hit.player = &hero;
        hit.bopped = c.bopped;
        hit.destructibleObject = object;
        // The hit is handed straight to the prop's event, with no collision needed, so the result
        // depends on what listens to that event and on the hit's data.
        hittable->m_OnHitEvent.Invoke(hit);
        EXPECT_FLOAT_EQ(hero.Body()->Velocity().x, 30.0f);
        EXPECT_FLOAT_EQ(hero.Body()->Velocity().y, c.upwards);
        EXPECT_EQ(picture->GetCurrentAnimation(), c.bounces ? "bounce" : "idle");
    }
}

// The shipped guild's background glow pulses between its bounds while the tale is calm (up to stage 30)
// or mended (from 70), and is dark in between; each quest change starts it from dark.
TEST_F(AdventurersGuildeTest, TheShippedGlowPulsesOnlyOutsideTheTalesTrouble)
{
    HubSceneInstall::RegisterGuildTemplates();
    engine::SceneObject& shipped = engine::Templates::Instantiate("Adventurers_guild", {});
    GuildBackgroundGlow* glow = shipped.GetComponentInChildren<GuildBackgroundGlow>();
    ASSERT_NE(glow, nullptr);
    struct Case {
        int stage;   // 0: the tale not started
        bool glowing;
    };
    // 30 and 70 are the last calm stage and the first mended one among those tried, with 40 and 60
    // inside the dark stretch. The order must rise, since the tale's stage is set as a minimum.
    const Case cases[] = {{0, true}, {30, true}, {40, false}, {60, false}, {70, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        if (c.stage > 0) TaleAtStage(c.stage);
        // Called by hand in place of a quest change. It also resets the glow left by the case
        // before, which is why the alpha must read 0 right after it.
        glow->OnEventInvoked();
        EXPECT_EQ(glow->IsGlowing(), c.glowing);
        EXPECT_FLOAT_EQ(glow->CurrentAlpha(), 0.0f);
        // Each starts at the far end from what it looks for, so the first sample replaces it. For
        // a dark glow, high staying at 0 proves that no sample was lit.
        float low = 1.0f, high = 0.0f;
        // 400 steps of 0.02 s are 8 s, more than the 6.28 s of a full sine at speed 1, so both
        // ends are reached.
        for (int i = 0; i < 400; ++i) {
            StepFixed();
            low = std::min(low, glow->CurrentAlpha());
            high = std::max(high, glow->CurrentAlpha());
            // The renderer is compared at each step, as the glow's own number would say nothing
            // about what is drawn.
            EXPECT_FLOAT_EQ(glow->glowRenderer->GetColor().a, glow->CurrentAlpha());
        }
        if (c.glowing) {
            // Eight seconds at speed 1 sweep the whole sine: from 0.1 to 0.4.
            EXPECT_NEAR(low, glow->glowMin, 0.01f);
            EXPECT_NEAR(high, glow->glowMax, 0.01f);
        } else {
            EXPECT_FLOAT_EQ(high, 0.0f);
        }
    }
}

// A flight starts at its anchor's height plus half its draw and ends at the other's plus half its own,
// the end kept within the vertical limit of the start; the direction is the unit vector between.
TEST(GuildBackgroundPixiesTest, AFlightKeepsItsEndWithinTheVerticalLimit)
{
    struct Case {
        const char* name;
        engine::Vec3 from, to;
        float r1, r2;
        float startY, endY;
    };
    // In "end too high" the end would be 80 + 60 / 2 = 110, and is cut to 0 + 48. In "end too low"
    // the start is 10 + 20 / 2 = 20 and the end would be -90 - 50 = -140, so it is raised to 20 -
    // 48 = -28. The limit is measured from the start after its own draw, not from the anchor.
    const Case cases[] = {
        {"level", {0, 0, 0}, {100, 0, 0}, 20.0f, -20.0f, 10.0f, -10.0f},
        {"end too high", {0, 0, 0}, {100, 80, 0}, 0.0f, 60.0f, 0.0f, 48.0f},
        {"end too low", {100, 10, 0}, {0, -90, 0}, 20.0f, -100.0f, 20.0f, -28.0f},
        {"exactly at the limit", {0, 0, 0}, {100, 48, 0}, 0.0f, 0.0f, 0.0f, 48.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuildBackgroundPixieManager::Flight f = GuildBackgroundPixieManager::PlanFlight(c.from, c.to, c.r1, c.r2, 48.0f);
        EXPECT_FLOAT_EQ(f.start.x, c.from.x);
        EXPECT_FLOAT_EQ(f.start.y, c.startY);
        EXPECT_FLOAT_EQ(f.target.x, c.to.x);
        EXPECT_FLOAT_EQ(f.target.y, c.endY);
        EXPECT_NEAR(f.direction.Length(), 1.0f, 1e-5f);
        // The limit touches the height alone, so a flight still heads for its target's side, to
        // the left as well as to the right.
        EXPECT_EQ(f.direction.x > 0.0f, c.to.x > c.from.x);
    }
    // With both ends at one point the length is zero and cannot be divided by; the direction must
    // come out as zero.
    const auto still = GuildBackgroundPixieManager::PlanFlight({5, 5, 0}, {5, 5, 0}, 0.0f, 0.0f, 48.0f);
    EXPECT_EQ(still.direction, (engine::Vec3{})) << "no length, no direction";
}

// The body's action is picked by weight among those the mood allows.
TEST(GuildBackgroundPixiesTest, TheBodysActionIsPickedByWeightAmongTheMoodsOwn)
{
    using A = GuildBackgroundPixie::WeightedAction;
    // After the weight come two flags: the first keeps an action for the calm, the second for the
    // panic, and with neither it fits both. Calm therefore adds up to 3 + 1 = 4, and panic to 3 +
    // 2 = 5.
    const std::vector<A> actions = {{"fly", 3, false, false}, {"wave", 1, true, false}, {"panic", 2, false, true}};
    EXPECT_EQ(GuildBackgroundPixie::AllowedWeight(actions, false), 4);
    EXPECT_EQ(GuildBackgroundPixie::AllowedWeight(actions, true), 5);
    struct Case {
        bool panicked;
        int roll;
        const char* action;
    };
    // A roll runs through the allowed weights in list order. The fly action takes 0 to 2 in both
    // moods, so a 3 falls to wave when calm and to panic when panicked, where wave is skipped and
    // its weight does not count.
    for (const Case& c : {Case{false, 0, "fly"}, Case{false, 2, "fly"}, Case{false, 3, "wave"}, Case{true, 2, "fly"},
                          Case{true, 3, "panic"}, Case{true, 4, "panic"}}) {
        SCOPED_TRACE(std::string(c.panicked ? "panicked " : "calm ") + std::to_string(c.roll));
        EXPECT_EQ(GuildBackgroundPixie::PickAction(actions, c.panicked, c.roll), c.action);
    }
    EXPECT_EQ(GuildBackgroundPixie::PickAction({{"wave", 1, true, false}}, true, 0), "") << "nothing the panic allows";
}

// The shipped guild's pixies: one at a time while calm, up to two at the tale's mess (stage 40), each
// flying from one anchor to the other and gone past it; the cosmetic draws leave the run's generator alone.
TEST_F(AdventurersGuildeTest, TheShippedPixiesFlyAcrossOneAtATimeAndTwoInThePanic)
{
    HubSceneInstall::RegisterGuildTemplates();
    struct Case {
        int stage;   // 0: the tale not started
        int most;
    };
    for (const Case& c : {Case{0, 1}, Case{40, 2}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        if (c.stage > 0) TaleAtStage(c.stage);
        // Starts before the guild is made, so draws made while the pixies' manager is set up would
        // be caught too.
        const engine::RandomDrawRecorder runDraws;
        engine::SceneObject& shipped = engine::Templates::Instantiate("Adventurers_guild", {});
        GuildBackgroundPixieManager* manager = shipped.GetComponentInChildren<GuildBackgroundPixieManager>();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->IsPanicked(), c.stage == 40);
        const float left = manager->anchorLeft->Position().x;
        const float right = manager->anchorRight->Position().x;
        int most = 0, flown = 0;
        std::set<uint64_t> seen;   // by instance id: a new pixie may take a gone one's address
        // Two minutes: several pixies cross the hall (about a thousand units at 50 to 140 a second).
        for (int i = 0; i < 120 * 50; ++i) {
            StepFixed();
            const std::vector<GuildBackgroundPixie*> live = shipped.GetComponentsInChildren<GuildBackgroundPixie>();
            most = std::max(most, static_cast<int>(live.size()));
            // The manager's own count must agree with the pixies really there at every step,
            // including the step in which one goes.
            EXPECT_EQ(manager->NumPixiesActive(), static_cast<int>(live.size()));
            for (const GuildBackgroundPixie* p : live) {
                const float x = p->GetObject().Position().x;
                // A pixie goes once it is past the anchor, so it may overshoot by a step. At 140 a
                // second that is 2.8 units, within the 5 allowed.
                EXPECT_GE(x, left - 5.0f);
                EXPECT_LE(x, right + 5.0f);
                if (seen.insert(p->InstanceId()).second) ++flown;
            }
        }
        // An exact match: in the panic two must really have been in the air together, not merely
        // no more than two.
        EXPECT_EQ(most, c.most);
        EXPECT_GE(flown, 3) << "they keep coming";
        EXPECT_EQ(runDraws.Count(), 0);
        // This destruction is carried out with the step that follows, so the next case's guild and
        // pixies are alone in the world.
        engine::Destroy(&shipped);
        StepFixed();
    }
}

// Keeps a count of the plays and a list of the fades in order, and ignores the rest. The volume
// reads as full at all times, whatever fades were asked for, so what the guild does can be told
// from its calls.
class GuildMusic : public IStageMusicOutput {
public:
    void PlayMusic(const std::vector<std::string>&, float, bool) override { ++plays; }
    void FadeOutMusic(float target, float rate) override { fades.push_back({target, rate}); }
    void StopMusic() override {}
    void CrossFade(int) override {}
    void SetSideRoomFilter(bool) override {}
    void SetStopMusicWhenSilent(bool) override {}
    float MusicCurrentVolume() const override { return 1.0f; }
    int plays = 0;
    std::vector<std::pair<float, float>> fades;
};

// The first visit fades the music out, then holds it silent under the jingle for six real seconds and
// brings it back at eight; a later visit holds nothing.
TEST_F(AdventurersGuildeTest, TheFirstVisitsJingleHoldsTheMusicForItsRealSeconds)
{
    GuildMusic music;
    // The output is a local of this test, so it is taken out again in the last line.
    StageMusic::SetOutput(&music);
    guild->EnterRoom();
    ASSERT_FALSE(music.fades.empty());
    // The very first fade is the one into the fanfare: down to 0 at the fanfare's own rate, which
    // the later checks tell from the jingle's.
    EXPECT_FLOAT_EQ(music.fades.front().first, 0.0f);
    EXPECT_FLOAT_EQ(music.fades.front().second, AdventurersGuilde::kFanfareMusicFade);
    EXPECT_TRUE(AdventurersGuilde::HoldsHubMusic());
    StepFixed(50);   // the jingle starts
    const size_t before = music.fades.size();
    struct Moment {
        double seconds;   // real time since the jingle began, after this frame
        bool held, silenced;
    };
    // The moments lie on either side of the two changes. The stretch up to 6.3 still sees a
    // silencing because it begins at 5.8, before the six seconds are over; the one up to 7.8
    // begins after them. The hold is still on at 7.8 and off by 8.5.
    const Moment moments[] = {{2.0, true, true}, {5.8, true, true}, {6.3, true, true}, {7.8, true, false}, {8.5, false, false}};
    double now = 0.0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.seconds);
        const size_t fadesBefore = music.fades.size();
        // Time runs on from one moment to the next, so each stretch holds just the frames since
        // the last check. The jingle goes by real time, hence whole frames of 0.02 s and not fixed
        // steps.
        while (now < m.seconds) {
            RunFrame(0.02);
            now += 0.02;
        }
        // The welcome (after 162 steps) has long passed: only the jingle holds the music now.
        EXPECT_EQ(AdventurersGuilde::HoldsHubMusic(), m.held);
        bool silencedThisStretch = false;
        // A fade at rate 1 is taken as the mark of the jingle's silencing; one such fade within
        // the stretch is enough.
        for (size_t i = fadesBefore; i < music.fades.size(); ++i) silencedThisStretch |= music.fades[i].second == 1.0f;
        EXPECT_EQ(silencedThisStretch, m.silenced);
    }
    EXPECT_GT(music.fades.size(), before);
    guild->ExitRoom();
    guild->EnterRoom();
    EXPECT_FALSE(AdventurersGuilde::HoldsHubMusic()) << "the fact is set: no fanfare";
    StageMusic::SetOutput(nullptr);
}

// Striking the shipped door's bubble walks the hero to the door, through it (hidden, input held) and up
// into the shop, where he stands over the passage with his input back.
TEST_F(AdventurersGuildeTest, TheShippedDoorWalksTheHeroOutAndUpIntoTheShop)
{
    engine::Physics::Of(world);
    Player::RegisterTemplate();
    Level& shop = MakeLevel({528.0f, 0.0f}, "lvl_shop");
    shop.m_LevelName = "lvl_shop";
    // The hub controller's way back from the guild, in the shop.
    engine::SceneObject& hubObject = world.CreateObject("Overworld");
    // Kept switched off, as the test needs it just as the owner of the passage.
    hubObject.SetActive(false);
    stage->m_Overworld = &hubObject.AddComponent<Overworld>();
    // Named by the constant of the hub, and placed well away from the guild, so that arriving at x
    // = 912 cannot happen by walking.
    engine::SceneObject& passage = hubObject.CreateChild(std::string(Overworld::kSecretPassage));
    passage.SetPosition(engine::Vec3{912.0f, -256.0f, 0.0f});
    stage->levels = {nullptr, &shop, nullptr, guildLevel};
    HubSceneInstall::RegisterGuildTemplates();
    engine::SceneObject& shipped = engine::Templates::Instantiate("Adventurers_guild", {}, &guildLevel->GetObject());
    // The shipped guild brings its own controller, apart from the fixture's, and that one is
    // initialised and used here.
    AdventurersGuilde& door = *shipped.GetComponent<AdventurersGuilde>();
    door.Init();
    StepFixed();
    // The lines below go straight through these three links, so the test stops here if the shipped
    // template lacks one.
    ASSERT_TRUE(door.playerPosition.Get() && door.m_Entrance.Get() && door.m_ExitInfoBubble.Get());
    EXPECT_FALSE(door.m_Entrance->GetObject().ActiveSelf()) << "the door shows only while used";
    const float doorX = door.playerPosition->Position().x;
    Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, engine::Vec3{doorX + 40.0f, door.playerPosition->Position().y + 8.0f, 0.0f}).GetComponent<Player>();
    stage->SetStageCurrentLevel(guildLevel);
    // A familiar along: it does not go through the door, and rejoins him in the shop.
    engine::Templates::Register("guild test familiar", [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<Familiar>(); });
    PlayerFamiliarManager& familiars = PlayerFamiliarManager::Ensure(hero);
    familiars.m_Familiars_prefabs.push_back({Familiar::FamiliarType::Glubb, "guild test familiar"});
    ASSERT_NE(familiars.AddFamiliar(Familiar::FamiliarType::Glubb, false, nullptr, false, false, false, 1, -1, -1), nullptr);
    // Two chests in the hall: one emptied (its box switched off), one still shut.
    auto chestIn = [&](bool collected) -> engine::SceneObject& {
        engine::SceneObject& o = guildLevel->GetObject().CreateChild(collected ? "emptied chest" : "shut chest");
        // Switched off while it is put together and on again at the end, so the chest first runs
        // with its box already in the state that marks it as emptied or shut.
        o.SetActive(false);
        o.AddComponent<engine::BoxCollider>().SetEnabled(!collected);
        o.AddComponent<Chest>();
        o.SetActive(true);
        return o;
    };
    // Handles, because one of the two chests will be gone by the end and a reference to it could
    // not be asked.
    const engine::Handle<engine::SceneObject> emptied(&chestIn(true));
    const engine::Handle<engine::SceneObject> shut(&chestIn(false));
    StepFixed(20);
    // Called directly in place of a strike on the bubble. The walk begins with it, and the
    // familiar is sent off at that point, not at the door.
    door.OnInteractWithDoor();
    StepFixed(10);
    EXPECT_TRUE(door.IsWalkingOut()) << "40 units from the door he is still on his way";
    EXPECT_TRUE(familiars.GetAllFamiliarsAndAmiiboFamiliars().empty()) << "sent off as the walk begins";
    EXPECT_EQ(familiars.LastDisabledFamiliarsInfo().size(), 1u) << "and kept to come back";
    EXPECT_FALSE(door.m_Entrance->GetObject().ActiveSelf());
    // Arrived within reach of the door (the walk itself is the hero's auto-walk).
    hero.GetObject().SetPosition(engine::Vec3{doorX + 2.5f, hero.GetObject().Position().y, 0.0f});
    // At 2.5 units he is within reach, and two steps are enough for the walk to end and the door
    // to appear with its exit animation.
    StepFixed(2);
    EXPECT_FALSE(door.IsWalkingOut());
    EXPECT_TRUE(door.m_Entrance->GetObject().ActiveSelf());
    EXPECT_EQ(door.m_Entrance->GetCurrentAnimation(), AdventurersGuilde::kExitAnim);
    // The renderer is switched off and not the hero's object, which has to stay active to be moved
    // to the shop.
    EXPECT_FALSE(hero.SpriteObject()->GetComponentInChildren<engine::SpriteRenderer>()->IsEnabled()) << "hidden behind the door";
    // Waits for the door to be put away again, which marks the end of the passage. The bound of
    // 300 steps, 6 s, turns a sequence that hangs into a failure of the next check.
    for (int i = 0; i < 300 && door.m_Entrance->GetObject().ActiveSelf(); ++i) StepFixed();
    EXPECT_FALSE(door.m_Entrance->GetObject().ActiveSelf());
    EXPECT_EQ(stage->m_CurrentLevel, &shop);
    EXPECT_NEAR(hero.GetObject().Position().x, 912.0f, 1e-3f);
    // Put 8 over the passage's mouth, he may have begun to drop in the step that moved him.
    EXPECT_LE(hero.GetObject().Position().y, -256.0f + 8.0f + 1e-3f);
    // Together with the line above this allows heights from just over -256 up to -248: he may have
    // sunk a little from the 8 he was given, but must not have dropped into the passage.
    EXPECT_GT(hero.GetObject().Position().y, -256.0f);
    EXPECT_TRUE(hero.SpriteObject()->GetComponentInChildren<engine::SpriteRenderer>()->IsEnabled());
    EXPECT_EQ(familiars.GetAllFamiliarsAndAmiiboFamiliars().size(), 1u) << "back with him in the shop";
    // One more step lets the pending destruction of the emptied chest take place before the
    // handles are read.
    StepFixed();
    EXPECT_FALSE(emptied.Get()) << "an emptied chest does not wait for the next visit";
    EXPECT_TRUE(shut.Get());
}

} // namespace
