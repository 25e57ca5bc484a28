/*
 * Decides which cutscene is due in a level, which ones a stage should have loaded, and which asset
 * groups an id stands for. Check returns the first rule that matches, so the order of its tests is
 * their priority, and the level in its answer may lie ahead of the one passed in. It also writes
 * to the level's checked flag and to facts.hasCreatedVaultEntrance, so asking again can give
 * another answer. CutscenesToLoadForStage instead collects every id that applies.
 */
#include "story/cutscenes/CutsceneTriggers.hpp"

#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace CutsceneTriggers {
namespace {

using CutsceneObject::ID;
using Asset = TemporaryAssetLoader::ASSET_ID;

bool Is(const Level& level, SpecialRoomType type) { return level.m_SpecialType == type; }

// Null is accepted so that calls can be nested to look two levels ahead.
Level* FirstNext(const Level* level)
{
    return level && !level->m_NextLevels.empty() ? level->m_NextLevels.front() : nullptr;
}

Level* LevelBelow(const Level& level)
{
    const TileGrid* grid = level.FrontGrid();
    return grid && grid->m_NextVerticalGrid ? grid->m_NextVerticalGrid->GetLevel() : nullptr;
}

// Both tables are indexed by leg minus one and must keep six entries, as IDToAssetID checks one
// range for both. Leg 5 is the smelt leg, the one Check tests for the ambush.
constexpr Asset kDrillLegs[] = {Asset::RIDUR_FLYBY_DK,    Asset::RIDUR_FLYBY_ML,    Asset::RIDUR_FLYBY_HIVE,
                                Asset::RIDUR_FLYBY_WATER, Asset::RIDUR_FLYBY_SMELT, Asset::RIDUR_FLYBY_MUSHROOM};
constexpr Asset kCreditsLegs[] = {Asset::CREDITS_FLYBY_SPORE, Asset::CREDITS_FLYBY_TINKER, Asset::CREDITS_FLYBY_MOLE,
                                  Asset::CREDITS_FLYBY_HIVE,  Asset::CREDITS_FLYBY_SCRAP,  Asset::CREDITS_FLYBY_RIDUR};

} // namespace

std::optional<Due> Check(Facts& facts, Level& level, bool entering)
{
    if (entering) {
        // The flag is set before any rule runs, so a level is checked on entry once even if
        // nothing was due. Calls with entering false neither read nor set it.
        if (level.m_HasCheckedForCutscene) return std::nullopt;
        level.m_HasCheckedForCutscene = true;
    }
    if (facts.well != WellType::NORMAL) return std::nullopt;
    if (facts.creditsFlybyLoaded) return Due{ID::CREDITS_FLYBY, &level};
    if (facts.drillFlybyLoaded) {
        // The ambush needs nightmare level 10 or more on leg 5; level 9, or leg 4, gives the plain
        // flyby.
        const bool ambush = facts.nightmareMode && facts.nightmareLevel > 9 && facts.flybyLeg == 5;
        return Due{ambush ? ID::RIDUR_FLYBY_SMELT_AMBUSH : ID::RIDUR_FLYBY, &level};
    }
    const bool decisionOfThree = Is(level, SpecialRoomType::DECISION_ROOM) && facts.stage == 3;
    if (facts.breakCogMachineActive && facts.hasBrokenCogMachine && decisionOfThree) {
        return Due{ID::BREAK_COG_MACHINE_SUCCEED, &level};
    }
    if (facts.protectSkeletonKeyActive && facts.owlFlownOffWithScrewdriver && decisionOfThree) {
        return Due{ID::PROTECT_SKELETON_KEY_SUCCEED, &level};
    }
    const bool bossConnection = Is(level, SpecialRoomType::BOSS_CONNECTION);
    if (entering && bossConnection && (facts.theme == ThemeId::HIVE || facts.theme == ThemeId::MAGIC_LANDFILL) &&
        !facts.hasPlayedScrapZiroveIntro) {
        // The intro belongs to the level after the boss connection. With no next level the search
        // goes on to the rules below.
        if (Level* next = FirstNext(&level)) return Due{ID::SCRAP_ZIROVE_INTRO, next};
    }
    // The entrance goes two levels ahead when the boss connection lies below this level, and one
    // ahead when this level is the connection itself. The flag is set only once a target is found,
    // so a failed try leaves it to a later level.
    if (entering && facts.theme == ThemeId::DK_CASTLE && !facts.hasCreatedVaultEntrance) {
        const Level* below = LevelBelow(level);
        if (below && Is(*below, SpecialRoomType::BOSS_CONNECTION)) {
            if (Level* target = FirstNext(FirstNext(&level))) {
                facts.hasCreatedVaultEntrance = true;
                return Due{ID::VAULT_ENTRANCE, target};
            }
        }
        if (bossConnection) {
            if (Level* target = FirstNext(&level)) {
                facts.hasCreatedVaultEntrance = true;
                return Due{ID::VAULT_ENTRANCE, target};
            }
        }
    }
    if (facts.theme == ThemeId::CHRYSTAL_CORE && Is(level, SpecialRoomType::TOMB_ROOM)) {
        return Due{facts.debugCutscene == ID::ENCHANTRESS_END ? ID::ENCHANTRESS_END : ID::ENCHANTRESS_INTRO, &level};
    }
    return std::nullopt;
}

std::vector<ID> CutscenesToLoadForStage(const Facts& facts, ThemeId theme, int stage)
{
    std::vector<ID> ids;
    // This is decided apart from the tier, so the follow-up comes first in the list and the tier's
    // cutscenes are added after it.
    if (stage == 3 && theme != ThemeId::DK_CASTLE && theme != ThemeId::CHRYSTAL_CORE &&
        (facts.nextSnowGlobeSequence == 0 || facts.nextSnowGlobeSequence == 1)) {
        ids.push_back(facts.snowGlobeFollowUp);
    }
    switch (StageController::GetTierForTheme(theme)) {
    case 2:
        if (stage == 3 && facts.breakCogMachineActive && facts.hasBrokenCogMachine) ids.push_back(ID::BREAK_COG_MACHINE_SUCCEED);
        break;
    case 3:
        if (stage == 3) {
            // Loading asks only for the active quest, while Check also waits for the owl to have
            // flown off, which may come later.
            if (facts.protectSkeletonKeyActive) ids.push_back(ID::PROTECT_SKELETON_KEY_SUCCEED);
            ids.push_back(ID::SCRAP_ZIROVE_INTRO);
        }
        break;
    case 4:
        if (stage == 3) {
            ids.push_back(ID::VAULT_ENTRANCE);
            ids.push_back(ID::ZORID_OZAVUV_END);
            if (facts.destroyDrillMachineActive) {
                ids.push_back(facts.heroHasFiveGems ? ID::ZORID_OZAVUV_END_TRUE : ID::ZORID_OZAVUV_END_TRUE_FAIL);
            }
        }
        break;
    // Unlike the tiers above, this one loads its cutscene at any stage.
    case 5: ids.push_back(ID::ENCHANTRESS_INTRO); break;
    default: break;
    }
    return ids;
}

std::optional<Asset> IDToAssetID(ID id, bool convertFlyby, int flybyLeg)
{
    // Leg 5 of RIDUR_FLYBY gives index 4, RIDUR_FLYBY_SMELT. A leg outside 1 to 6, or any other
    // id, falls through to the lookup by name.
    if (convertFlyby && flybyLeg >= 1 && flybyLeg <= 6) {
        if (id == ID::RIDUR_FLYBY) return kDrillLegs[flybyLeg - 1];
        if (id == ID::CREDITS_FLYBY) return kCreditsLegs[flybyLeg - 1];
    }
    return TemporaryAssetLoader::AssetIdFromName(CutsceneObject::IdName(id));
}

std::vector<Asset> GroupsOf(ID id)
{
    // A flyby id stands for all six of its legs; the ambush has its own id and is looked up by
    // name like the rest. An id without an asset gives an empty list.
    if (id == ID::RIDUR_FLYBY) return {std::begin(kDrillLegs), std::end(kDrillLegs)};
    if (id == ID::CREDITS_FLYBY) return {std::begin(kCreditsLegs), std::end(kCreditsLegs)};
    std::optional<Asset> own = IDToAssetID(id, false, 0);
    return own ? std::vector<Asset>{*own} : std::vector<Asset>{};
}

QuestAnswers& Quest()
{
    // Created on the first call and kept until the program ends; callers share this one object, so
    // a change made through the reference is seen by all of them.
    static QuestAnswers s_Answers;
    return s_Answers;
}

} // namespace CutsceneTriggers
