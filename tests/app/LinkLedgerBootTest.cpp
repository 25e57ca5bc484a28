// The game's wiring fills every link whose owner folder this build has: booted headless into
// stage 1, the ledger holds no neutral link of a built owner, and none was filled twice.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "app/GameWiring.hpp"
#include "app/GameScenes.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "stage/StageController.hpp"

namespace {

// Links whose owner folder is built but whose answer is not filled yet: name, owner, why.
// Each line here is work left; the test fails once one is filled, so the list only shrinks.
const std::set<std::string_view> kStillOpen = {
    // items: the side-room reward chest has no spawner yet.
    "DoorLinks.spawnChestReward",
    // items: the blueprints in the game are not kept by the inventory yet.
    "GeneratorLinks.isBlueprintInGame",
    // gear: the armour set effects (dig combo, chance suit) are not built yet.
    "GroundObjectLinks.increaseDirtDigCombo", "GroundObjectLinks.startChanceSuitEffects",
    // items: a dirt pile's key or egg hopping out as a follow item; the follow items (their templates,
    // the hop, the trailing) are not built yet, only the chain's state.
    "GroundObjectLinks.spawnFollowItem",
    // enemies: the lava tide threat is not built yet.
    "LevelEntryLinks.initLavaTide",
    // gear: the coffer relic a bounce pad launches is not built yet.
    "TerrainHeroLink.cofferBody",
    // player: the hero stops digging before a snow-globe decision room.
    "LevelEntryLinks.stopDiggingForSnowGlobe",
    // ui: nothing of the canvas follows the maze's white-out beyond the manager's own image yet.
    "MazeLinks.filterChanged",
    // items and stage: a key of the follow chain flying to a path door's keyhole; the follow items
    // do not travel yet, and the path door has no animated "open" (it opens at once).
    "PathDoorLinks.chainKeys", "PathDoorLinks.playOpen", "PathDoorLinks.travelToKeyhole",
    // levelgen: the drill flyby chunk count.
    "StageFlowLinks.drillFlybyCount",
    // items: the floating genie orb and the drill capsule are not built yet.
    "StageFlowLinks.genieOrbPresent", "StageFlowLinks.spawnGenieOrb", "StageFlowLinks.spawnCapsule",
    // stage: the maze manager is told of the room change directly right after this hook; it needs
    // no filler beyond that, and waits to be taken out.
    "StageFlowLinks.mazeRoomChanged",
    // stage: what joins the generated stage beyond its secrets and money bags (which run directly):
    // cutscenes and characters, the mole thief, side rooms opened by difficulty; and the poison well.
    "StageLinks.stageGenerated", "StageLinks.poisonStage",
    // levelgen: the background grid and elements.
    "StageLinks.backgroundGenerator",
    // items: the item actions of the buff switch (follow keys and eggs, vendors, leaderboards, figure
    // companions, capsule bets, genie wishes, blueprints) are not built yet.
    "BuffActionLinks.itemAction",
    // items: a chest's follow key, egg or bomb and its relic pickup; the follow items and the relic
    // pickup's flight are not built yet.
    "HeroChestLinks.spawnFollowItem", "HeroChestLinks.giveRelicPickup",
    // ui: the notification system (large and mini notices) is not built yet.
    "BuffActionLinks.largeNotification",
    // enemies: the pooled "explosion trigger" with its blast settings is not built yet.
    "BuffActionLinks.setUpWarHorn",
    // items: the bomb-vortex curse's stage effect.
    "StageLinks.bombVortex",
};

std::set<std::string> BuiltFolders()
{
    std::set<std::string> folders;
    std::stringstream text(BM_BUILT_FOLDERS);
    for (std::string folder; std::getline(text, folder, ',');) {
        if (!folder.empty()) folders.insert(folder);
    }
    return folders;
}

const std::set<std::string_view> kKnownOwners = {
    LinkOwner::kFoundation, LinkOwner::kSave,   LinkOwner::kTerrain, LinkOwner::kLevelgen,  LinkOwner::kStage,
    LinkOwner::kPlayer,     LinkOwner::kEnemies, LinkOwner::kItems,  LinkOwner::kGear,      LinkOwner::kUi,
    LinkOwner::kBosses,     LinkOwner::kHub,    LinkOwner::kStory,   LinkOwner::kShops,     LinkOwner::kMinigames,
    LinkOwner::kPlatform,   LinkOwner::kDevtools,
};

// Boots as the program does and moves the run into stage 1.
bool BootIntoStageOne(engine::test::HeadlessWorld& env)
{
    engine::World& world = env.GetWorld();
    engine::Assets::SetLoadInline(true);
    RegisterGame();
    RegisterBootScene();
    RegisterGameScene();
    world.LoadScene(std::string(kBootSceneName));
    bool moved = false;
    for (int frame = 0; frame < 2000; ++frame) {
        env.RunFrame(0.02);
        StageController* stage = StageController::Instance();
        if (!stage || !stage->m_Player) continue;
        if (StageController::Stage == 1 && moved) return true;
        if (!moved && StageController::Stage == 0) {
            moved = true;
            stage->MoveToNextStage(ThemeId::MUSHROOM, 1, true, false, false);
        }
    }
    return false;
}

TEST(LinkLedgerBootTest, BootedIntoStageOneNoBuiltOwnerLeavesItsLinkNeutral)
{
    engine::Log::SetStderrLevel(engine::LogLevel::ERROR);
    engine::test::HeadlessWorld env;
    engine::LogCapture log;
    ASSERT_TRUE(BootIntoStageOne(env)) << "the boot never reached stage 1 with a hero";
    // One filler per link: a second fill (the wiring's or a stage start's) would be dropped.
    for (const engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.text.find("installed twice"), std::string::npos) << line.text;

    const std::set<std::string> built = BuiltFolders();
    ASSERT_TRUE(built.count("stage")) << "the build's folder list is missing: " << BM_BUILT_FOLDERS;
    std::ostringstream neutral;
    std::ostringstream filledButListed;
    int neutralCount = 0;
    const auto entries = LinkLedger::Entries();
    ASSERT_FALSE(entries.empty());
    for (const LinkLedger::Entry& entry : entries) {
        EXPECT_TRUE(kKnownOwners.count(entry.owner)) << entry.name << " names no folder: " << entry.owner;
        const bool open = kStillOpen.count(entry.name) > 0;
        if (!built.count(std::string(entry.owner))) {
            EXPECT_FALSE(open) << entry.name << " is listed open but its owner " << entry.owner << " is not built";
            continue;
        }
        if (entry.installed && open) filledButListed << "\n  " << entry.name;
        if (!entry.installed && !open) {
            ++neutralCount;
            neutral << "\n  " << entry.name << " (" << entry.owner << ")";
        }
    }
    EXPECT_EQ(neutralCount, 0) << "links still neutral though their owner is built:" << neutral.str();
    EXPECT_TRUE(filledButListed.str().empty()) << "filled now, take them off the open list:" << filledButListed.str();
}

} // namespace
