// LevelGenerator: the side and secret rooms one run stage asks for, requested in a fixed order so
// that the story's rooms win sections before the well's and the random ones.
#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/IStageBuilder.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"

namespace {

using Element = KeyElement;
using Exit = SideExitType;
using DF = DifficultySettings::ID;

// The one-in-three draws below are skipped on this stage, so a room planned for the tier is still
// asked for if the earlier stages' draws failed.
constexpr int kLastStage = 3;
constexpr int kDeveloperRequests = 10;
constexpr int kRandomRoomChance = 30;
constexpr int kOpenFoodShopChance = 75;
constexpr int kSkeletonDoorChance = 10;
constexpr int kSacrificeStageCount = 6;
constexpr std::string_view kDovoviQuest = "DOVOVI_MINIGAME";
constexpr std::string_view kSuperSkeletonQuest = "SUPER_SKELETON";

// Maps the developer's setting text to an exit. Unknown text gives nullopt, which SetSecretRooms
// logs before it plans no rooms at all.
std::optional<Exit> DeveloperExitType(const std::string& text)
{
    if (text == "open" || text == "tiny") return Exit::OPEN;
    if (text == "secret") return Exit::SECRET;
    if (text == "locked") return Exit::LOCKED;
    if (text == "bombable") return Exit::BOMBABLE_WALL;
    if (text == "warpdoor") return Exit::WARP_DOOR;
    return std::nullopt;
}

// The upper bound of the integer Range is left out, so the draw is 0, 1 or 2 and succeeds one time
// in three.
bool DrawThird() { return engine::Random::Range(0, 3) == 0; }

bool IsShop(Element kind)
{
    return kind == Element::DIDAROD || kind == Element::FOOD_SHOP || kind == Element::SENSEI_SHOP ||
           kind == Element::TOMBOLA;
}

// Asked for the random rooms alone, where the answer limits the entrance draw. A kind not listed
// here may get a warp door, so a new kind that must not have one has to be added.
bool AllowsWarpDoor(Element kind)
{
    switch (kind) {
    case Element::SUPER_SKELETON:
    case Element::SACRIFICE:
    case Element::AMBUSH:
    case Element::NPC:
    case Element::SPECIAL:
    case Element::MAZE_START:
    case Element::DOVOVI:
    case Element::GENIE: return false;
    default: return true;
    }
}

// The blueprint room goes where the well lets the theme's threat run.
bool WellAllowsBlueprint(const WellParameters& well, bool forcedOther, std::string_view bannedThreat)
{
    // A forced threat blocks the room only together with moreContinuousThreat; either flag alone
    // does not. Bombs, flame landing, poison or the banned threat id each block it by themselves.
    return !(well.moreContinuousThreat && forcedOther) && well.bannedParameterId != bannedThreat && !well.bombs &&
           !well.flameLanding && !well.poison;
}

} // namespace

// Requests go out in order of importance, because AddSideRoomInfo can refuse one and earlier
// requests get the first choice of sections. The early returns are part of the plan: the developer
// setting replaces everything, the regimented armour stops before the well's rooms, and
// CHRYSTAL_CORE stops before the random ones.
void LevelGenerator::SetSecretRooms(int stage, bool downthrustSection, bool tutorialStage)
{
    // Cleared before any return, so a stage that plans nothing does not keep the previous call's
    // rooms or counts.
    m_SideRoomInfos.clear();
    m_NumberOfKeyElementSpawns.clear();
    ILevelContext& context = Level::Context();
    const bool editor = m_Stage ? m_Stage->IsEditorMode() : context.IsEditorMode();
    // Sections count from 0. A range with equal ends, such as (last, last), pins a room to one
    // section.
    const int last = TOTAL_SECTIONS - 1;
    const ThemeId theme = StageLink::Theme();
    const int tier = GetTierForTheme(theme);

    // "normal" falls through to the usual plan, "none" leaves the lists empty, and any other known
    // value replaces the plan with requests for that single exit type.
    if (context.IsDeveloperRun() && SaveManager::HasKey(kExitsKey)) {
        const std::string exits = SaveManager::GetString(kExitsKey);
        if (exits != "normal") {
            if (exits == "none") return;
            const std::optional<Exit> exitType = DeveloperExitType(exits);
            if (!exitType) {
                engine::Log::Error("LevelGenerator: developer exits '" + exits + "' is not an exit type; no side rooms planned");
                return;
            }
            // Picks 0 to 4 give chest, cloche, gem, a random shop and NONE. Entry 3 is a
            // placeholder that the next step replaces, so the array must keep five entries to
            // match the draw.
            static constexpr Element kKinds[] = {Element::CHEST, Element::CLOCHE, Element::GEM, Element::NONE,
                                                 Element::NONE};
            const int pick = engine::Random::Range(0, 5);
            const Element kind = pick == 3 ? GetRandomShop(false) : kKinds[pick];
            // The kind was drawn once, so all ten requests ask for the same room.
            for (int i = 0; i < kDeveloperRequests; ++i) AddSideRoomInfo(1, last, *exitType, kind);
            return;
        }
    }

    if (tutorialStage) AddSideRoomInfo(4, 4, Exit::OPEN, Element::DIDAROD);
    // This armour turns off the repeat DOVOVI rooms, the Enchantress block and everything from the
    // well's rooms on. The other story and blueprint rooms are still requested.
    const bool regimented = GeneratorLinks::WornArmourId() == GeneratorLinks::kRegimentedArmour;
    WellParameters& well = *m_WellParameters;

    // Theme and stage are written first because the arrow check receives the well and may depend
    // on them.
    if (!context.TunnelLoopIsPresent() && !editor) {
        well.theme = theme;
        well.stage = stage;
        SideRoomLinks::CheckForArrowSequenceToGenerate(well);
    }
    if (!SideRoomLinks::ArrowsToSpawn().empty() && !RunInfo.hasCreatedPathOfTheDead) {
        // The flag is set only when the request was accepted, so a refused maze start can be tried
        // again on a later stage.
        if (AddSideRoomInfo(1, 3, Exit::SECRET, Element::MAZE_START)) RunInfo.hasCreatedPathOfTheDead = true;
    }

    if (SideRoomLinks::QuestHasStarted(kDovoviQuest) && !RunInfo.hasCreatedDovoviStage) {
        if (SideRoomLinks::QuestIsAtStage(kDovoviQuest, 0)) {
            // Both chances are asked, each with its own draw.
            const bool plannedTier = RunInfo.dovoviTierForMission == tier && (DrawThird() || stage == kLastStage);
            // With the planned tier on stage 1 or 2, plannedTier succeeds 1 time in 3 and this 1
            // time in 4, if the theme still qualifies. Together that is 1 - 2/3 * 3/4, or one
            // half.
            const bool notDoneHere = theme != ThemeId::CHRYSTAL_CORE &&
                                     !SideRoomLinks::QuestHasFact(kDovoviQuest, "COMPLETED_IN_" + std::string(ThemeIdName(theme))) &&
                                     engine::Random::Range(0, 4) == 0;
            if (plannedTier || notDoneHere) {
                AddSideRoomInfo(theme == ThemeId::MUSHROOM && stage == 1 ? 3 : 1, last, Exit::OPEN, Element::DOVOVI);
            }
        } else if (engine::Random::Range(0, 9) == 0 && !regimented) {
            // Of the draws 0 to 4, 0 gives a locked exit, 1 and 2 a secret one, 3 and 4 an open
            // one: 20, 40 and 40 percent.
            const int e = engine::Random::Range(0, 5);
            AddSideRoomInfo(1, last, e == 0 ? Exit::LOCKED : e <= 2 ? Exit::SECRET : Exit::OPEN, Element::DOVOVI);
        }
    }

    // A tier of 0 or less means no genie is planned. The draw comes last, so no random number is
    // used when the tier does not match.
    if (!RunInfo.hasCreatedGenie && RunInfo.genieTierForMission > 0 && RunInfo.genieTierForMission == tier &&
        (DrawThird() || stage == kLastStage)) {
        AddSideRoomInfo(1, last, Exit::OPEN, Element::GENIE);
    }

    if (const std::optional<int> quest = SideRoomLinks::QuestStage(kSuperSkeletonQuest)) {
        const std::vector<int>& seen = RunInfo.superSkeletonAppearedInTiers;
        const bool tierSeen = std::find(seen.begin(), seen.end(), tier) != seen.end();
        // A lambda, so that the draw happens only after the quest stage and tier have matched. A
        // tier where the skeleton has already appeared never draws.
        auto newTier = [&] { return !tierSeen && (DrawThird() || stage == kLastStage); };
        const bool wallStage = (theme == ThemeId::HIVE && stage == 2) ||
                               (theme == ThemeId::MAGIC_LANDFILL && (stage == 2 || stage == 3));
        // Quest stages 0, 10, 20 and 30 pair with tiers 1 to 4. The third pairing has no draw: it
        // depends on the fixed wall stages and needs the last section.
        if ((*quest == 0 && tier == 1 && newTier()) || (*quest == 10 && tier == 2 && newTier())) {
            AddSideRoomInfo(1, last, Exit::OPEN, Element::SUPER_SKELETON);
        } else if (*quest == 20 && tier == 3 && !tierSeen && wallStage) {
            if (AddSideRoomInfo(last, last, Exit::BOMBABLE_WALL, Element::SUPER_SKELETON)) {
                SuperSkeletonBehindBombableWall = true;
            }
        } else if (*quest == 30 && tier == 4 && newTier()) {
            AddSideRoomInfo(1, last, Exit::OPEN, Element::SUPER_SKELETON);
        }
    }

    if (!regimented) {
        SideRoomLinks::EnchantressRun& enchantress = SideRoomLinks::Enchantress();
        if (GeneratorLinks::IsEnchantressSubquestActive("find owl") &&
            stage == SideRoomLinks::StageForOwlInMushroom(tutorialStage)) {
            // An even draw between a secret and an open exit, made only on the stage chosen for
            // the owl.
            const Exit exit = engine::Random::Range(0, 2) == 1 ? Exit::SECRET : Exit::OPEN;
            AddSideRoomInfo(1, last, exit, Element::CHEST, "FIND_OWL");
        }
        const bool cogMachine = GeneratorLinks::IsEnchantressSubquestActive(GeneratorLinks::kSubquestBreakCogMachine);
        // While the cog machine subquest is active, sacrifice rooms wait until the run's stage
        // count is above six: a count of 6 is still refused, 7 passes.
        if (tier == 2 && SideRoomLinks::HasUnlockedRavadaVuzazi() && enchantress.numSacrificeRoomsInRun <= 2 &&
            (context.StageCountInRun() > kSacrificeStageCount || !cogMachine)) {
            if (GeneratorLinks::IsEnchantressSubquestActive("three sacrifices")) {
                AddSideRoomInfo(1, last, Exit::OPEN, Element::SACRIFICE);
            } else {
                // The stages are chosen on stage 1, before the check below, so stage 1 itself can
                // be among them. Later stages just read that choice.
                if (stage == 1) SideRoomLinks::SetSacrificeRoomsForNonEuQuest();
                if (SideRoomLinks::HasStageSacrificeRoomForNonEuQuest(stage)) {
                    AddSideRoomInfo(1, last, Exit::OPEN, Element::SACRIFICE);
                }
            }
        }
        if (tier == 2 && cogMachine && stage == 1) AddSideRoomInfo(1, last, Exit::OPEN, Element::DIDAROD);
        // Holding the key on stage 1 makes the request certain and skips the draw; otherwise there
        // is a 10 percent chance. The flag, set on success, prevents a second door.
        if (tier == 3 && !enchantress.hasSpawnedSkeletonDoor &&
            ((stage == 1 && SideRoomLinks::HoldsSkeletonKey()) || engine::Random::Range(0.0f, 100.0f) < kSkeletonDoorChance)) {
            if (AddSideRoomInfo(last, last, Exit::LOCKED, Element::SCREWDRIVER_RELIC, "PROTECT_SKELETON_KEY")) {
                SideRoomLinks::Enchantress().hasSpawnedSkeletonDoor = true;
            }
        }
        if (tier == 3 && GeneratorLinks::IsEnchantressSubquestActive("blow up wall") && stage == 1) {
            if (AddSideRoomInfo(last, last, Exit::BOMBABLE_WALL, Element::GEM, "BLOW_UP_WALL")) {
                SideRoomLinks::Enchantress().hasSpawnedBombableWallForEscapeRoom = true;
            }
        }
    }

    if (DifficultySettings::IsOn(DF::X_MARK_SECRET) && !RunInfo.hasFoundGenieSecretXMark) {
        AddSideRoomInfo(1, last, Exit::WARP_DOOR, Element::GENIE_GIANT_GEM);
    }
    if (theme == ThemeId::SMELT_WORKS && GeneratorLinks::IsBlueprintInGame("RESCUE_ARMOURER")) {
        AddSideRoomInfo(2, last, Exit::SECRET, Element::ARMOURER_AMBUSH);
    }
    const std::vector<int>& bottoms = m_BottomConnectionIndexes;
    // With no bottom connection the first range below covers everything up to the last section.
    const int firstBottomOrLast = bottoms.empty() ? last : bottoms.front();
    if (theme == ThemeId::MUSHROOM && !(stage == 2 && downthrustSection) &&
        GeneratorLinks::IsBlueprintInGame("FIND_MUSHROOM") &&
        WellAllowsBlueprint(well, well.forceContinuousThreat1, "continuousthreat2")) {
        // With a single connection at section 4, a threat in part 2 puts the room in sections 1 to
        // 4, and a threat in part 1 puts it in 4 to last. The second case needs exactly one
        // connection. If both flags are set, the first case wins.
        if (m_ContinuousThreatInStage_2) {
            AddSideRoomInfo(1, firstBottomOrLast, Exit::SECRET, Element::BLUEPRINT_MUSHROOM);
        } else if (m_ContinuousThreatInStage_1 && bottoms.size() == 1) {
            AddSideRoomInfo(bottoms.front(), last, Exit::SECRET, Element::BLUEPRINT_MUSHROOM);
        }
    }
    if (theme == ThemeId::MAGIC_LANDFILL && GeneratorLinks::IsBlueprintInGame("FIND_ML")) {
        AddSideRoomInfo(1, last, Exit::LOCKED, Element::CHEST, "BLUEPRINT VERAVA");
    }
    // The mirror image of the mushroom rule: the two threat flags swap ranges, and the other
    // forced threat and banned id are tested.
    if (theme == ThemeId::HIVE && GeneratorLinks::IsBlueprintInGame("FIND_HIVE") &&
        WellAllowsBlueprint(well, well.forceContinuousThreat2, "continuousthreat1")) {
        if (m_ContinuousThreatInStage_1) {
            AddSideRoomInfo(1, firstBottomOrLast, Exit::WARP_DOOR, Element::CHEST, "BLUEPRINT HIVE");
        } else if (m_ContinuousThreatInStage_2 && bottoms.size() == 1) {
            AddSideRoomInfo(bottoms.front(), last, Exit::WARP_DOOR, Element::CHEST, "BLUEPRINT HIVE");
        }
    }
    if (regimented) return;

    if (well.keyElement != Element::NONE) AddSideRoomInfo(1, last, Exit::OPEN, well.keyElement);
    if (well.moreGold) AddSideRoomInfo(1, last, Exit::OPEN, Element::CHEST);
    // The charm brings the food shop alone; moreFood brings the shop and a cloche. Poison adds its
    // own cloche request, so a well with both asks for two.
    if (well.moreFood || SideRoomLinks::HasLuckyFoodCharm()) {
        AddSideRoomInfo(1, last, Exit::OPEN, Element::FOOD_SHOP);
        if (well.moreFood) AddSideRoomInfo(1, last, Exit::OPEN, Element::CLOCHE);
    }
    if (well.poison) AddSideRoomInfo(1, last, Exit::OPEN, Element::CLOCHE);
    // Story, blueprint and well rooms are already requested by now; this theme goes without the
    // extra food shop and the random rooms.
    if (theme == ThemeId::CHRYSTAL_CORE) return;

    const int stageCount = context.StageCountInRun();
    // The run's very first stage is excluded by stageCount. When the shop is drawn, it gets an
    // open exit about 75 times in 100 and a secret one otherwise.
    if (stage == 1 && stageCount > 1 && engine::Random::Range(0.0f, 1.0f) <= DifficultySettings::GetValue(DF::FOOD_SHOPS)) {
        const Exit exit = engine::Random::Range(0.0f, 100.0f) <= kOpenFoodShopChance ? Exit::OPEN : Exit::SECRET;
        AddSideRoomInfo(1, 2, exit, Element::FOOD_SHOP);
    }

    // One 30 percent draw per section decides how many rooms to ask for, so ten sections would
    // average three. The minimum of one also guarantees a first room to carry a forced nest or
    // lock.
    int rooms = 0;
    for (int i = 0; i < TOTAL_SECTIONS; ++i) {
        if (engine::Random::Range(0.0f, 100.0f) < kRandomRoomChance) ++rooms;
    }
    rooms = std::max(rooms, 1);
    const bool forceNest = context.NumberOfNestsLeftToForce() > 0;
    const bool forceLock = context.NumberOfLocksLeftToForce() > 0;
    const bool firstStageOfRun = stage == 1 && stageCount == 1;
    for (int i = 0; i < rooms; ++i) {
        Element kind = ChooseRandomSideRoom();
        if (i == 0 && forceNest) kind = Element::NEST;
        // Forced nest and lock both apply to the first room, so with both pending it is a locked
        // nest. The lock replaces the entrance draw, which is why the loop moves on here.
        if (i == 0 && forceLock) {
            AddSideRoomInfo(1, last, Exit::LOCKED, kind);
            continue;
        }
        const bool warp = AllowsWarpDoor(kind);
        // On the first stage of a run, shops start at section 3 instead of 1.
        const int first = firstStageOfRun && IsShop(kind) ? 3 : 1;
        AddSideRoomInfo(first, last, ChooseRandomSideRoomEntrance(downthrustSection, warp), kind, {}, true);
    }
}
