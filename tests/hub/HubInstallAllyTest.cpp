// The final fight's ally is the ravada vuzazi as a character: the hub's install gives it its
// character component as it is made, and that component follows the level the ally stands in.
#include <gtest/gtest.h>

#include "bosses/enchantress/ally/AllyCharacterLink.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "hub/HubInstall.hpp"
#include "hub/characters/NPC.hpp"
#include "levelgen/Level.hpp"

namespace {

// Checks the two static hooks through which an ally gets its NPC component and moves between
// levels. SetUp keeps the old hooks, installs the hub's, and only then registers the ally's
// template, so the object instantiated in the test is built with the hub's hooks in place. The
// test then moves the ally from one level to another and reads each level's character list.
class HubInstallAllyTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        savedAdd = AllyCharacterLink::addCharacter;
        savedSetLevel = AllyCharacterLink::setLevel;
        HubInstall::InstallLinks();
        BossRavadaVuzazi::RegisterTemplate();
    }
    void TearDown() override
    {
        // The hooks are static and would otherwise stay replaced for later tests in the same
        // process.
        AllyCharacterLink::addCharacter = savedAdd;
        AllyCharacterLink::setLevel = savedSetLevel;
    }
    decltype(AllyCharacterLink::addCharacter) savedAdd;
    decltype(AllyCharacterLink::setLevel) savedSetLevel;
};

TEST_F(HubInstallAllyTest, TheAllyIsTheRavadaVuzaziAsACharacterOfItsLevel)
{
    Level& first = world.CreateObject("Level first(0)").AddComponent<Level>();
    Level& second = world.CreateObject("Level second(0)").AddComponent<Level>();
    engine::SceneObject& o = engine::Templates::Instantiate(BossRavadaVuzazi::kTemplate, {40.0f, -40.0f, 0.0f});
    BossRavadaVuzazi& ally = *o.GetComponent<BossRavadaVuzazi>();
    NPC* npc = o.GetComponent<NPC>();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(ally.m_NPC.Get(), npc);
    EXPECT_EQ(npc->ID(), NPC::CHARACTER_ID::RAVADA_VUZAZI);
    EXPECT_EQ(AllyCharacterLink::addCharacter(o), npc) << "a second ask gives the same component";

    AllyCharacterLink::setLevel(o, &first);
    EXPECT_EQ(npc->CurrentLevel(), &first);
    ASSERT_EQ(first.m_NPCsInLevel.size(), 1u);
    AllyCharacterLink::setLevel(o, &first);
    EXPECT_EQ(first.m_NPCsInLevel.size(), 1u) << "the same level is not joined twice";
    // Joining the second level must also leave the first, so the ally is listed in one level at a
    // time.
    AllyCharacterLink::setLevel(o, &second);
    EXPECT_TRUE(first.m_NPCsInLevel.empty());
    EXPECT_EQ(second.m_NPCsInLevel.size(), 1u);
}

} // namespace
