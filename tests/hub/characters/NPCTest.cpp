// The character base's room lists and met bits, and creating characters from the ID table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "hub/HubInstall.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "stage/SessionFixture.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;

// A behaviour whose hooks do nothing, with a null dialogue override, so a character carrying it
// acts as without one. It counts OnInit calls so the creation test can tell one initialisation
// from none or several.
class CountingBehaviour : public NPCBehaviour {
public:
    void OnInit() override { ++inits; }
    void OnInteract(const CharacterDialogue&) override {}
    const CharacterDialogue* GetDialogueOverride() override { return nullptr; }
    void OnDialogueStartClosing(const CharacterDialogue&) override {}
    void AddLineEvents(const CharacterDialogue&, CharacterDialogue&) override {}
    void OnSetToNPCLocation(NPCLocation&) override {}
    int inits = 0;
};

// Records the level passed by each room update event in the order raised, so a test can check how
// many events came as well as which rooms they named. The behaviour registry is emptied before and
// after each test, because a name registered in one would otherwise still resolve in the next.
class NPCTest : public SessionTest {
protected:
    NPCTest()
    {
        SaveManager::Initialize();
        // The handler captures this fixture, so the token is kept and removed in the destructor;
        // an event raised later would otherwise call into a destroyed object.
        m_Subscription = NPC::OnUpdateNPCsInLevelEvent().Add([this](Level& level) { updates.push_back(&level); });
        NPCUtilities::ClearBehavioursForTests();
    }
    ~NPCTest() override
    {
        NPC::OnUpdateNPCsInLevelEvent().Remove(m_Subscription);
        NPCUtilities::ClearBehavioursForTests();
    }

    // The name is the only thing that differs between the rooms built here, so it alone makes a
    // character count as being in the guild or on the surface.
    Level& MakeNamedLevel(const std::string& name)
    {
        Level& level = MakeLevel({0.0f, 0.0f}, name);
        level.m_LevelName = name;
        return level;
    }

    NPC& MakeNPC(ID id)
    {
        NPC& npc = world.CreateObject("npc").AddComponent<NPC>();
        npc.SetID(id);
        return npc;
    }

    // Resolves the room's entries to character pointers in list order, so comparing with a vector
    // checks identity and order, not just membership.
    static std::vector<NPC*> Listed(const Level& level)
    {
        std::vector<NPC*> out;
        for (const auto& entry : level.m_NPCsInLevel) out.push_back(NPC::FromEntry(entry));
        return out;
    }

    std::vector<Level*> updates;

private:
    engine::EventToken m_Subscription{};
};

TEST_F(NPCTest, JoiningLeavingAndDestroyingKeepTheRoomListsAndRaiseTheEvent)
{
    Level& left = MakeNamedLevel("lvl_overworld_left");
    Level& guild = MakeNamedLevel("lvl_overworld_guild");
    NPC& miner = MakeNPC(ID::MINER_SMILEY);
    NPC& owl = MakeNPC(ID::OWL);

    miner.Init(&left);
    owl.Init(&left);
    // The list keeps the order of joining: the miner's Init ran first.
    EXPECT_EQ(Listed(left), (std::vector<NPC*>{&miner, &owl}));
    EXPECT_FALSE(miner.InGuild());
    EXPECT_EQ(NPCUtilities::IsNPCInLevel(ID::OWL, left), &owl);
    EXPECT_EQ(NPCUtilities::IsNPCInLevel(ID::GENIE, left), nullptr);

    // Moving rooms leaves the old list; the event names the new room.
    updates.clear();
    // One move changes two lists but raises a single event, for the room entered; the room left
    // gets none.
    miner.SetLevel(&guild);
    EXPECT_EQ(Listed(left), (std::vector<NPC*>{&owl}));
    EXPECT_EQ(Listed(guild), (std::vector<NPC*>{&miner}));
    EXPECT_TRUE(miner.InGuild());
    EXPECT_EQ(updates, (std::vector<Level*>{&guild}));

    // Leaving keeps the room as the current one; destroying the object leaves the list too.
    updates.clear();
    miner.RemoveFromLevel();
    EXPECT_TRUE(guild.m_NPCsInLevel.empty());
    EXPECT_EQ(miner.CurrentLevel(), &guild);
    // The lists are read only after a step, so that the destruction has been carried out by then.
    engine::Destroy(&owl.GetObject());
    StepFixed();
    EXPECT_TRUE(left.m_NPCsInLevel.empty());
    // The first entry comes from RemoveFromLevel, the second from the owl's destruction. Both name
    // the room that was left, unlike a move.
    EXPECT_EQ(updates, (std::vector<Level*>{&guild, &left}));
}

// The bits are packed 32 to a saved integer: the key's number is the ID divided by 32 and the bit
// is the remainder. For 67 that is word 2, since 2 * 32 = 64, and bit 3.
TEST_F(NPCTest, MetBitsAreTheCharactersBitsOfTheirKeys)
{
    NPC& miner = MakeNPC(ID::MINER_SMILEY);   // 11
    NPC& genie = MakeNPC(ID::GENIE);          // 67: the third word
    EXPECT_FALSE(miner.HasMetNPC());
    miner.SaveHasMetNPC();
    genie.SaveHasMetNPCInGuild();
    EXPECT_TRUE(miner.HasMetNPC());
    // Meeting in the guild is saved under its own key and does not count as having met the
    // character in general.
    EXPECT_FALSE(genie.HasMetNPC());
    EXPECT_EQ(SaveManager::GetInt("NPCS MET 0"), 1 << 11);
    EXPECT_EQ(SaveManager::GetInt("NPCS MET IN GUILD 2"), 1 << 3);
    EXPECT_TRUE(genie.GetHasMetNPCInGuild());
    // The older key is read by member name and only as 1.
    SaveManager::SetInt("HAS MET NPC IN GUILD: MINER_SMILEY", 2);
    // The miner's own guild bit was never set in this test, so both answers here come from the
    // older key alone.
    EXPECT_FALSE(NPC::GetHasMetNPCInGuild(ID::MINER_SMILEY));
    SaveManager::SetInt("HAS MET NPC IN GUILD: MINER_SMILEY", 1);
    EXPECT_TRUE(NPC::GetHasMetNPCInGuild(ID::MINER_SMILEY));
}

TEST_F(NPCTest, AMirroredPlacementFacesLeftThroughThePivot)
{
    NPC& npc = MakeNPC(ID::MINER_SMILEY);
    engine::SceneObject& pivot = npc.GetObject().CreateChild("pivot");
    npc.m_FlipPivot = &pivot;
    // The mirrored scale has to be in place before Init, which resets the root's x scale to 1 and
    // keeps the direction as a facing of -1.
    npc.GetObject().SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    npc.Init(nullptr);
    EXPECT_EQ(npc.GetObject().LocalScale().x, 1.0f);
    EXPECT_EQ(npc.Facing(), -1.0f);
    EXPECT_EQ(npc.FamiliarGetFacing(), -1);
    npc.m_CentreOffset = {4.0f, 9.0f};
    // Only the sign of x changes: 4 times the facing of -1 gives -4.
    EXPECT_EQ(npc.GetOffsetForFamiliar(0, 1).x, -4.0f);
    // Seated, the seat offset is mirrored by the facing.
    npc.m_SeatOffset = {13.0f, -1.0f};
    npc.GetObject().SetPosition(engine::Vec3{100.0f, -50.0f, 0.0f});
    // The seat offset is added to the current position: x is 100 + 13 * -1 = 87, while y is not
    // mirrored and becomes -50 - 1 = -51.
    npc.InitSitting(false);
    EXPECT_EQ(npc.GetObject().Position().x, 87.0f);
    EXPECT_EQ(npc.GetObject().Position().y, -51.0f);
    EXPECT_TRUE(npc.IsSitting());
}

// An ID without a template yields an empty name instead of an error, and so does 500, a number
// outside the rows' named characters. The lookup needs no world, hence the plain test without the
// fixture.
TEST(NPCUtilitiesTest, TheTemplateTableNamesOnlyItsCharacters)
{
    const std::pair<ID, const char*> rows[] = {
        {ID::RAVADA_VUZAZI, "RavadaVuzazi"}, {ID::MINER_SMILEY, "Miner_Smiley"}, {ID::GEMBORE_FAN, "Gembore_Fan"},
        {ID::OWL, "Owl"},                    {ID::FETCHER, "Fetcher"},           {ID::GENIE, "Genie"},
        {ID::VUREZUVAR, "Vurezuvar"},
        {ID::DELVAR, ""},                    {ID::RIRERUZ, ""},                  {ID::VARUZU_VEVORU_BROTHER, ""},
        {static_cast<ID>(500), ""},
    };
    for (const auto& [id, name] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NPCUtilities::GetTemplateNameFromID(id), name);
        // The output starts with a leftover value to show that it is overwritten even when the
        // answer is false.
        std::string out = "stale";
        EXPECT_EQ(NPCUtilities::IsTemplateForCharacterID(id, out), *name != '\0');
        EXPECT_EQ(out, name);
    }
}

// Each refusal stops at a different stage: DELVAR has no template name, the miner's behaviour is
// unknown, Fetcher's template builds no character, and the last ID's template was not registered.
// Every one returns null, and the first three are also checked for their error message.
TEST_F(NPCTest, CreatingRefusesWhatCannotBeMadeAndInitialisesWhatCan)
{
    engine::Templates::Register("Miner_Smiley", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<NPC>().SetID(ID::MINER_SMILEY);
    });
    // This template exists but adds no NPC component, which separates a template without a
    // character from a missing template.
    engine::Templates::Register("Fetcher", [](engine::SceneObject&, const engine::Value&) {});
    NPCUtilities::RegisterBehaviour("CountingBehaviour", [](engine::SceneObject& o) -> NPCBehaviour& {
        return o.AddComponent<CountingBehaviour>();
    });
    Level& left = MakeNamedLevel("lvl_overworld_left");
    engine::LogCapture log;

    EXPECT_EQ(NPCUtilities::CreateNPC(ID::DELVAR, left, {10.0f, -20.0f}), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "DELVAR has no template"));
    EXPECT_EQ(NPCUtilities::CreateNPC(ID::MINER_SMILEY, left, {10.0f, -20.0f}, "NoSuchBehaviour"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no behaviour \"NoSuchBehaviour\" for MINER_SMILEY"));
    EXPECT_EQ(NPCUtilities::CreateNPC(ID::FETCHER, left, {10.0f, -20.0f}), nullptr);   // no character in it
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"Fetcher\" has no character"));
    EXPECT_EQ(NPCUtilities::CreateNPC(ID::PIXIE_MINIGAME_NPC, left, {10.0f, -20.0f}), nullptr);   // not registered
    // Checked after all four refusals, so none of them may leave a half-made character listed in
    // the room, not even the miner whose template itself is fine.
    EXPECT_TRUE(left.m_NPCsInLevel.empty());

    NPC* miner = NPCUtilities::CreateNPC(ID::MINER_SMILEY, left, {10.0f, -20.0f}, "CountingBehaviour");
    ASSERT_NE(miner, nullptr);
    EXPECT_EQ(miner->GetObject().Parent(), &left.GetObject());
    EXPECT_EQ(miner->GetObject().Position().x, 10.0f);
    EXPECT_EQ(miner->GetObject().Position().y, -20.0f);
    EXPECT_EQ(Listed(left), (std::vector<NPC*>{miner}));
    auto* behaviour = miner->GetObject().GetComponent<CountingBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    // Creation attaches the named behaviour and runs its OnInit exactly once.
    EXPECT_EQ(behaviour->inits, 1);
    // An inactive behaviour is not consulted.
    behaviour->SetIsActive(false);
    // The component is still attached to the object; it is merely passed over, so callers must
    // cope with a null behaviour.
    EXPECT_EQ(miner->ActiveBehaviour(), nullptr);
}

// The first flag skips the surface rooms and the second the guild rooms. With both set nothing is
// left to search, so even a character present on both sides gives null.
TEST_F(NPCTest, FindingInTheHubSkipsTheSidesWhereDuplicatesAreAllowed)
{
    StageController& stage = world.CreateObject("stage").AddComponent<StageController>();
    Level& pit = MakeNamedLevel("lvl_overworld_pit");
    Level& guild = MakeNamedLevel("lvl_overworld_guild_secret");
    // The surface room comes first in the list, and with no side skipped its magician is the one
    // returned.
    stage.levels = {&pit, &guild};
    NPC& onSurface = MakeNPC(ID::MAGICIAN);
    NPC& inGuild = MakeNPC(ID::MAGICIAN);
    onSurface.Init(&pit);
    inGuild.Init(&guild);
    engine::LogCapture log;
    EXPECT_EQ(NPCUtilities::IsNPCInOverworld(ID::MAGICIAN, false, false), &onSurface);
    EXPECT_EQ(NPCUtilities::IsNPCInOverworld(ID::MAGICIAN, true, false), &inGuild);
    EXPECT_EQ(NPCUtilities::IsNPCInOverworld(ID::MAGICIAN, false, true), &onSurface);
    EXPECT_EQ(NPCUtilities::IsNPCInOverworld(ID::MAGICIAN, true, true), nullptr);
    EXPECT_EQ(NPCUtilities::IsNPCInOverworld(ID::OWL, false, false), nullptr);
    EXPECT_FALSE(log.Contains("You are not in the overworld!!"));
    StageController::Stage = 2;
    // Being outside the hub only logs an error; the search still runs and finds the same
    // character.
    EXPECT_EQ(NPCUtilities::IsNPCInOverworld(ID::MAGICIAN, false, false), &onSurface);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "You are not in the overworld!!"));
}

} // namespace

namespace {

TEST_F(NPCTest, TheFamiliarsSeeTheCharactersOfTheCurrentRoomOnly)
{
    StageController& stage = world.CreateObject("stage").AddComponent<StageController>();
    // A stage without a current room gives an empty list, so callers need no check of their own.
    EXPECT_TRUE(HubInstall::CurrentLevelCharacters().empty());   // no current room
    Level& left = MakeNamedLevel("lvl_overworld_left");
    Level& pit = MakeNamedLevel("lvl_overworld_pit");
    NPC& miner = MakeNPC(ID::MINER_SMILEY);
    NPC& owl = MakeNPC(ID::OWL);
    miner.Init(&left);
    owl.Init(&pit);
    stage.m_CurrentLevel = &left;
    const FamiliarLinks::LevelCharacters seen = HubInstall::CurrentLevelCharacters();
    // Asserted rather than expected, since the next lines index the first element.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, static_cast<IFamiliarTarget*>(&miner));
    EXPECT_EQ(seen[0].second, ID::MINER_SMILEY);
}

} // namespace
