// Which cutscene a level starts, which a stage preloads, and which group each is fetched from.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/CutsceneTriggers.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "terrain/TileGrid.hpp"

namespace cutscene_triggers_test {

using CutsceneObject::ID;
using CutsceneTriggers::Facts;
using Asset = TemporaryAssetLoader::ASSET_ID;

// A stage's levels: a boss connection leading to the boss level and on; a castle room whose grid
// lies straight above a boss connection; a decision room; a tomb room; a boss connection with no
// level after it.
class CutsceneTriggersTest : public engine::test::WorldTest {
protected:
    // Runs from the member initialisers below, before SetUp, which works because the world belongs
    // to the base class and is already built. The returned reference points at a component of an
    // object in that world, so the fixture does not own it.
    Level& Make(const std::string& name, SpecialRoomType type)
    {
        engine::SceneObject& object = world.CreateObject(name);
        Level& level = object.AddComponent<Level>();
        level.m_SpecialType = type;
        level.m_TileGrid = &object.AddComponent<TileGrid>();
        // Level and grid must know each other: the level points at its grid above, and this gives
        // the grid its way back to the level.
        level.m_TileGrid->SetLevel(&level);
        return level;
    }
    void SetUp() override
    {
        // The links are made here because they need all the levels to exist. The order is above,
        // connection, boss, after boss; the dead end is given no next level, so the rules that
        // look one level on find nothing there.
        connection.m_NextLevels = {&boss};
        boss.m_NextLevels = {&afterBoss};
        above.m_NextLevels = {&connection};
        // Both ways, as a stage links them: each grid unlinks itself from the other when destroyed.
        above.m_TileGrid->m_NextVerticalGrid = connection.m_TileGrid;
        connection.m_TileGrid->m_PreviousVerticalGrid = above.m_TileGrid;
    }
    Level& connection = Make("connection", SpecialRoomType::BOSS_CONNECTION);
    Level& boss = Make("boss", SpecialRoomType::BOSS);
    Level& afterBoss = Make("after boss", SpecialRoomType::POST_BOSS);
    Level& above = Make("above connection", SpecialRoomType::NONE);
    Level& decision = Make("decision", SpecialRoomType::DECISION_ROOM);
    Level& tomb = Make("tomb", SpecialRoomType::TOMB_ROOM);
    Level& deadEnd = Make("dead end", SpecialRoomType::BOSS_CONNECTION);

    enum Room { kSame, kConnection, kBoss, kAbove, kDecision, kTomb, kDeadEnd };
    Level& Of(Room room)
    {
        // Must follow the order of the Room enumerators. Slot 0 belongs to kSame, which names no
        // room, and holds the decision room only to keep the later indexes right; the check of the
        // expected level deals with kSame before calling this.
        Level* rooms[] = {&decision, &connection, &boss, &above, &decision, &tomb, &deadEnd};
        return *rooms[room];
    }
};

TEST_F(CutsceneTriggersTest, TheRulesInOrder)
{
    struct Case {
        const char* name;
        // Changes only the facts that matter to the case and leaves the others at their defaults.
        // The lambdas capture nothing, so they convert to a plain function pointer.
        void (*facts)(Facts&);
        Room level;
        // True when the hero enters the level, false for a mere query. The boss intro and the
        // vault start only on entry, while the flyby, cog machine and tomb rows also get an answer
        // from a query.
        bool entering;
        // nullopt means that no cutscene is due.
        std::optional<ID> id;
        // This can differ from the level entered. The boss intro checked at the connection plays
        // one level on, in the boss level, and the vault seen from above the connection plays two
        // levels on, in the same place.
        Room at;   // the level the cutscene plays in; kSame: the level entered
    };
    // Neighbouring rows change one fact at a time to show which one decides. The ambush needs
    // nightmare mode, level 10 and leg 5 together: level 9, leg 4 or the mode switched off each
    // give the plain flyby instead. In the same way the broken cog machine counts in stage 3 but
    // not in stage 2.
    const Case cases[] = {
        {"credits flyby leg", [](Facts& f) { f.creditsFlybyLoaded = true; }, kDecision, false, ID::CREDITS_FLYBY, kSame},
        {"credits flyby in a relic well", [](Facts& f) { f.creditsFlybyLoaded = true; f.well = WellType::RELICS; }, kDecision, true, std::nullopt, kSame},
        {"drill flyby in a bonus well", [](Facts& f) { f.drillFlybyLoaded = true; f.well = WellType::BONUS; }, kDecision, true, std::nullopt, kSame},
        {"drill flyby", [](Facts& f) { f.drillFlybyLoaded = true; f.flybyLeg = 5; }, kDecision, true, ID::RIDUR_FLYBY, kSame},
        {"ambush: nightmare 10, leg 5", [](Facts& f) { f.drillFlybyLoaded = true; f.flybyLeg = 5; f.nightmareMode = true; f.nightmareLevel = 10; }, kDecision, true, ID::RIDUR_FLYBY_SMELT_AMBUSH, kSame},
        {"nightmare 9 flies past", [](Facts& f) { f.drillFlybyLoaded = true; f.flybyLeg = 5; f.nightmareMode = true; f.nightmareLevel = 9; }, kDecision, true, ID::RIDUR_FLYBY, kSame},
        {"nightmare 10 on leg 4", [](Facts& f) { f.drillFlybyLoaded = true; f.flybyLeg = 4; f.nightmareMode = true; f.nightmareLevel = 10; }, kDecision, true, ID::RIDUR_FLYBY, kSame},
        {"level 10 out of nightmare mode", [](Facts& f) { f.drillFlybyLoaded = true; f.flybyLeg = 5; f.nightmareLevel = 10; }, kDecision, true, ID::RIDUR_FLYBY, kSame},
        {"cog machine broken", [](Facts& f) { f.stage = 3; f.breakCogMachineActive = f.hasBrokenCogMachine = true; }, kDecision, false, ID::BREAK_COG_MACHINE_SUCCEED, kDecision},
        {"cog machine broken, stage 2", [](Facts& f) { f.stage = 2; f.breakCogMachineActive = f.hasBrokenCogMachine = true; }, kDecision, true, std::nullopt, kSame},
        {"cog machine standing", [](Facts& f) { f.stage = 3; f.breakCogMachineActive = true; }, kDecision, true, std::nullopt, kSame},
        {"key protected", [](Facts& f) { f.stage = 3; f.protectSkeletonKeyActive = f.owlFlownOffWithScrewdriver = true; }, kDecision, true, ID::PROTECT_SKELETON_KEY_SUCCEED, kDecision},
        {"hive intro", [](Facts& f) { f.theme = ThemeId::HIVE; }, kConnection, true, ID::SCRAP_ZIROVE_INTRO, kBoss},
        {"landfill intro", [](Facts& f) { f.theme = ThemeId::MAGIC_LANDFILL; }, kConnection, true, ID::SCRAP_ZIROVE_INTRO, kBoss},
        {"intro as a query", [](Facts& f) { f.theme = ThemeId::HIVE; }, kConnection, false, std::nullopt, kSame},
        {"intro played already", [](Facts& f) { f.theme = ThemeId::HIVE; f.hasPlayedScrapZiroveIntro = true; }, kConnection, true, std::nullopt, kSame},
        {"intro with no level after", [](Facts& f) { f.theme = ThemeId::HIVE; }, kDeadEnd, true, std::nullopt, kSame},
        {"no intro in the water", [](Facts& f) { f.theme = ThemeId::WATER; }, kConnection, true, std::nullopt, kSame},
        {"vault from above the connection", [](Facts& f) { f.theme = ThemeId::DK_CASTLE; }, kAbove, true, ID::VAULT_ENTRANCE, kBoss},
        {"vault from the connection", [](Facts& f) { f.theme = ThemeId::DK_CASTLE; }, kConnection, true, ID::VAULT_ENTRANCE, kBoss},
        {"vault made already", [](Facts& f) { f.theme = ThemeId::DK_CASTLE; f.hasCreatedVaultEntrance = true; }, kConnection, true, std::nullopt, kSame},
        {"vault as a query", [](Facts& f) { f.theme = ThemeId::DK_CASTLE; }, kConnection, false, std::nullopt, kSame},
        {"vault with no level after", [](Facts& f) { f.theme = ThemeId::DK_CASTLE; }, kDeadEnd, true, std::nullopt, kSame},
        {"tomb", [](Facts& f) { f.theme = ThemeId::CHRYSTAL_CORE; }, kTomb, false, ID::ENCHANTRESS_INTRO, kTomb},
        {"tomb, jumped to the end", [](Facts& f) { f.theme = ThemeId::CHRYSTAL_CORE; f.debugCutscene = ID::ENCHANTRESS_END; }, kTomb, true, ID::ENCHANTRESS_END, kTomb},
        {"tomb room outside the core", [](Facts& f) { f.theme = ThemeId::DK_CASTLE; }, kTomb, true, std::nullopt, kSame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one set of levels, and an entry into a level already marked starts
        // nothing, so the marks of the case before have to go.
        for (Level* l : {&connection, &boss, &afterBoss, &above, &decision, &tomb, &deadEnd}) l->m_HasCheckedForCutscene = false;
        Facts facts;
        c.facts(facts);
        Level& level = Of(c.level);
        const std::optional<CutsceneTriggers::Due> due = CutsceneTriggers::Check(facts, level, c.entering);
        // Fatal, because the lines below dereference both optionals; a mismatch must end the test
        // before that.
        ASSERT_EQ(due.has_value(), c.id.has_value());
        // Holds for cases with nothing due as well: an entry uses up the level's one check even
        // when no cutscene comes of it.
        EXPECT_EQ(level.m_HasCheckedForCutscene, c.entering) << "only an entry marks the level";
        if (!due) continue;
        EXPECT_EQ(due->id, *c.id);
        // Compares addresses, so it must be the very same level and not one that merely looks
        // alike.
        EXPECT_EQ(due->level, c.at == kSame ? &level : &Of(c.at));
        // Check writes to the facts it is given: a due vault entrance sets the flag that keeps it
        // from being made again, and no other cutscene touches it.
        EXPECT_EQ(facts.hasCreatedVaultEntrance, *c.id == ID::VAULT_ENTRANCE);
    }
}

TEST_F(CutsceneTriggersTest, ALevelIsCheckedOnceAndTheVaultOncePerRun)
{
    Facts facts;
    facts.theme = ThemeId::HIVE;
    facts.hasPlayedScrapZiroveIntro = true;
    EXPECT_FALSE(CutsceneTriggers::Check(facts, connection, true)) << "nothing due on the first entry";
    // The intro would now be due, so the refusal that follows can only come from the mark left by
    // the first entry.
    facts.hasPlayedScrapZiroveIntro = false;
    EXPECT_FALSE(CutsceneTriggers::Check(facts, connection, true)) << "a second entry starts nothing, even now";
    EXPECT_FALSE(CutsceneTriggers::Check(facts, decision, false));
    EXPECT_FALSE(decision.m_HasCheckedForCutscene) << "a query leaves the level unchecked";

    Facts castle;
    castle.theme = ThemeId::DK_CASTLE;
    // The approach from above makes the vault due and sets hasCreatedVaultEntrance in castle,
    // which the second approach below then runs into.
    ASSERT_TRUE(CutsceneTriggers::Check(castle, above, true));
    // The connection was marked by the hive entries above. Clearing that leaves the vault flag as
    // the only thing that can stop this check.
    connection.m_HasCheckedForCutscene = false;
    EXPECT_FALSE(CutsceneTriggers::Check(castle, connection, true)) << "whichever approach matched first, once";
}

TEST_F(CutsceneTriggersTest, ThePreloadListOfAStage)
{
    struct Case {
        const char* name;
        // Theme and stage go to the function as arguments of their own, separate from the facts,
        // so the lambdas below leave them alone.
        ThemeId theme;
        int stage;
        void (*facts)(Facts&);
        std::vector<ID> ids;
    };
    // The final battle's extra ending follows the drill machine quest. With the quest active, five
    // gems add ZORID_OZAVUV_END_TRUE and fewer add ZORID_OZAVUV_END_TRUE_FAIL; without it, the
    // castle loads neither. The key quest loads its cutscene as soon as it is active, whereas a
    // cog machine still standing loads nothing.
    const Case cases[] = {
        {"mushroom", ThemeId::MUSHROOM, 3, [](Facts&) {}, {}},
        {"snow globe due", ThemeId::MUSHROOM, 3, [](Facts& f) { f.nextSnowGlobeSequence = 1; f.snowGlobeFollowUp = ID::CUT_SNOW_2; }, {ID::CUT_SNOW_2}},
        {"snow globe, stage 2", ThemeId::MUSHROOM, 2, [](Facts& f) { f.nextSnowGlobeSequence = 0; }, {}},
        {"no snow globe in the castle", ThemeId::DK_CASTLE, 3, [](Facts& f) { f.nextSnowGlobeSequence = 0; }, {ID::VAULT_ENTRANCE, ID::ZORID_OZAVUV_END}},
        {"cog machine", ThemeId::SMELT_WORKS, 3, [](Facts& f) { f.breakCogMachineActive = f.hasBrokenCogMachine = true; }, {ID::BREAK_COG_MACHINE_SUCCEED}},
        {"cog machine standing", ThemeId::WATER, 3, [](Facts& f) { f.breakCogMachineActive = true; }, {}},
        {"hive", ThemeId::HIVE, 3, [](Facts&) {}, {ID::SCRAP_ZIROVE_INTRO}},
        {"hive, stage 2", ThemeId::HIVE, 2, [](Facts&) {}, {}},
        {"landfill, key quest", ThemeId::MAGIC_LANDFILL, 3, [](Facts& f) { f.protectSkeletonKeyActive = true; }, {ID::PROTECT_SKELETON_KEY_SUCCEED, ID::SCRAP_ZIROVE_INTRO}},
        {"castle, five gems", ThemeId::DK_CASTLE, 3, [](Facts& f) { f.destroyDrillMachineActive = f.heroHasFiveGems = true; }, {ID::VAULT_ENTRANCE, ID::ZORID_OZAVUV_END, ID::ZORID_OZAVUV_END_TRUE}},
        {"castle, gems short", ThemeId::DK_CASTLE, 3, [](Facts& f) { f.destroyDrillMachineActive = true; }, {ID::VAULT_ENTRANCE, ID::ZORID_OZAVUV_END, ID::ZORID_OZAVUV_END_TRUE_FAIL}},
        {"core, any stage", ThemeId::CHRYSTAL_CORE, 1, [](Facts& f) { f.nextSnowGlobeSequence = 0; }, {ID::ENCHANTRESS_INTRO}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Facts facts;
        c.facts(facts);
        // Vectors are compared element by element, so the order of the list is checked along with
        // its contents.
        EXPECT_EQ(CutsceneTriggers::CutscenesToLoadForStage(facts, c.theme, c.stage), c.ids);
    }
}

TEST(CutsceneGroupsTest, FlybysLoadByLegAndEveryOtherCutsceneByName)
{
    // Legs count from 1 to 6, and each flyby has its own group for each leg; the two ends are
    // checked for both flybys.
    EXPECT_EQ(CutsceneTriggers::IDToAssetID(ID::RIDUR_FLYBY, true, 1), Asset::RIDUR_FLYBY_DK);
    EXPECT_EQ(CutsceneTriggers::IDToAssetID(ID::RIDUR_FLYBY, true, 6), Asset::RIDUR_FLYBY_MUSHROOM);
    EXPECT_EQ(CutsceneTriggers::IDToAssetID(ID::CREDITS_FLYBY, true, 1), Asset::CREDITS_FLYBY_SPORE);
    EXPECT_EQ(CutsceneTriggers::IDToAssetID(ID::CREDITS_FLYBY, true, 6), Asset::CREDITS_FLYBY_RIDUR);
    // One below and one above the range of legs. The lookup then falls back to a group with the
    // cutscene's own name, which a flyby does not have, so the result is empty.
    for (int leg : {0, 7}) {
        EXPECT_FALSE(CutsceneTriggers::IDToAssetID(ID::RIDUR_FLYBY, true, leg)) << "no group is named after the flyby";
    }
    // Leg 3 is a valid leg, but with the second argument false it is not used, and the lookup by
    // name finds nothing.
    EXPECT_FALSE(CutsceneTriggers::IDToAssetID(ID::CREDITS_FLYBY, false, 3));
    EXPECT_EQ(CutsceneTriggers::IDToAssetID(ID::CUT_SNOW_1, true, 2), Asset::CUT_SNOW_1);
    // The ambush is a cutscene in its own right, so it loads by its name even though a leg is
    // passed.
    EXPECT_EQ(CutsceneTriggers::IDToAssetID(ID::RIDUR_FLYBY_SMELT_AMBUSH, true, 5), Asset::RIDUR_FLYBY_SMELT_AMBUSH);
    // One group for each of the six legs, whereas a cutscene loaded by name has just the one
    // checked on the next line.
    EXPECT_EQ(CutsceneTriggers::GroupsOf(ID::RIDUR_FLYBY).size(), 6u);
    EXPECT_EQ(CutsceneTriggers::GroupsOf(ID::ENCHANTRESS_END), std::vector<Asset>{Asset::ENCHANTRESS_END});
}

} // namespace cutscene_triggers_test
