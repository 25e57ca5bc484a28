// The hero's gear link as the hub installs it: the first landing reads from it whether the room the
// hero is in holds the spelunker, and the gear's own answers stay underneath.
#include <gtest/gtest.h>

#include "gear/GearHeroLink.hpp"
#include "hub/HubInstall.hpp"
#include "hub/characters/NPC.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "stage/SessionFixture.hpp"

namespace {
using Id = CharacterCatalogue::CHARACTER_ID;

class HubHeroLinkTest : public SessionTest {
protected:
    HubHeroLinkTest()
    {
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        here = &MakeLevel({0.0f, 0.0f}, "lvl_start_1");
        there = &MakeLevel({0.0f, -400.0f}, "lvl_2");
        stage->levels = {here, there};
        HubInstall::InstallLinks();
    }

    void Character(Id id, Level& level)
    {
        NPC& npc = world.CreateObject("character").AddComponent<NPC>();
        npc.SetID(id);
        npc.SetLevel(&level);
    }

    StageController* stage = nullptr;
    Level* here = nullptr;
    Level* there = nullptr;
};

TEST_F(HubHeroLinkTest, TheLinkTellsWhetherTheHerosRoomHoldsTheSpelunker)
{
    ASSERT_NE(dynamic_cast<GearHeroLink*>(&HeroGearLink::Current()), nullptr);
    struct Case {
        const char* what;
        bool inRoom;           // a current room is set
        Id character;
        bool characterHere;    // the character stands in the current room, else in the other one
        bool expected;
    };
    const Case cases[] = {
        {"no current room", false, Id::SPELUNKER, true, false},
        {"the spelunker here", true, Id::SPELUNKER, true, true},
        {"another character here", true, Id::OWL, true, false},
        {"the spelunker in another room", true, Id::SPELUNKER, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        here->m_NPCsInLevel.clear();
        there->m_NPCsInLevel.clear();
        Character(c.character, c.characterHere ? *here : *there);
        stage->m_CurrentLevel = c.inRoom ? here : nullptr;
        EXPECT_EQ(HeroGearLink::Current().CurrentLevelHasSpelunker(), c.expected);
    }
}

} // namespace
