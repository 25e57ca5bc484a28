// LevelGenerator: the side-room plan of each section (which room hangs off it and how it is entered),
// the random room kinds and entrances, and the chunk filter that lets a main-path level carry its plan.
#include <algorithm>
#include <array>

#include "engine/core/Files.hpp"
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

constexpr int kEditorShopsMaze = 11;   // the maze is forced elsewhere; plans ignore it
constexpr int kLowSecretRows = 14;     // a side exit this close to the bottom is a low one
constexpr int kEscapeWallChance = 25;

bool IsShop(Element element)
{
    return element == Element::DIDAROD || element == Element::FOOD_SHOP || element == Element::SENSEI_SHOP ||
           element == Element::TOMBOLA;
}

// The developer key "editor shops" when it forces a room kind; 0 otherwise.
int ForcingEditorShops()
{
    if (!Level::Context().IsDeveloperRun()) return 0;
    const int value = SaveManager::GetInt(LevelGenerator::kEditorShopsKey);
    // Zero, negative values and the maze value all mean that nothing is forced.
    return value > 0 && value != kEditorShopsMaze ? value : 0;
}

bool HasQuest(const std::map<int, SideRoomInfo>& plans, std::string_view questID)
{
    // A section can carry two quests, one for its side exit and one for its warp door, so both are
    // compared.
    return std::any_of(plans.begin(), plans.end(), [&](const auto& entry) {
        return entry.second.questID == questID || entry.second.warpDoorRoomQuestID == questID;
    });
}

// x uniformly in [0, sum]; the first entry whose running sum reaches x.
template <typename T, size_t N>
T WeightedDraw(const std::array<std::pair<T, float>, N>& weights, T fallback)
{
    float sum = 0.0f;
    for (const auto& [kind, weight] : weights) sum += weight;
    // For example, weights of 1, 1, 0.5, 0.4 and 0.75 add up to 3.65; a draw of 2.2 passes the
    // sums 1 and 2 and stops at 2.5, the third entry. The fallback covers a rounding gap at the
    // top.
    const float x = engine::Random::Range(0.0f, sum);
    float running = 0.0f;
    for (const auto& [kind, weight] : weights) {
        running += weight;
        if (running >= x) return kind;
    }
    return fallback;
}

} // namespace

// Settles the room kind first, then narrows the section range, collects the free sections, picks
// one evenly and merges the request into its plan. On false no plan and no run record has changed,
// though the request has still been counted. The kind that is stored can differ from the one the
// caller passed.
bool LevelGenerator::AddSideRoomInfo(int minIndexRoom, int maxIndexRoom, SIDE_EXIT_TYPE exitType,
                                     KEY_ELEMENT keyElement, const std::string& questID, bool canCancelLockedDoor)
{
    ILevelContext& context = Level::Context();
    const bool editor = m_Stage ? m_Stage->IsEditorMode() : context.IsEditorMode();
    // This is the raw value, unlike ForcingEditorShops: the maze value forces no kind but still
    // counts as nonzero, which turns off the locked room draw below.
    const int editorShops = context.IsDeveloperRun() ? SaveManager::GetInt(kEditorShopsKey) : 0;
    if (const int forcing = ForcingEditorShops()) keyElement = GetDebugForcedElement(forcing);

    // A locked room's reward comes from the link, not from the caller: 0 gives health, 1 magic and
    // anything else HIGH_REWARD. Only the two kinds named here keep what was asked for.
    if (exitType == Exit::LOCKED && editorShops == 0 && keyElement != Element::SACRIFICE &&
        keyElement != Element::SCREWDRIVER_RELIC) {
        const int choice = SideRoomLinks::LockedRoomTempHealthOrMagic();
        keyElement = choice == 0 ? Element::HEALTH_UPGRADE : choice == 1 ? Element::MAGIC_UPGRADE : Element::HIGH_REWARD;
    }

    bool placesEscapeWall = false;
    // The first bombable walls of stage 1 may lead to the escape room instead, with a chance of
    // about one in four per request. The local flag delays the run record until a section is
    // found, so a request that fails leaves the chance open for a later one.
    if (exitType == Exit::BOMBABLE_WALL && StageLink::StageNumber() == 1 &&
        !SideRoomLinks::Enchantress().hasSpawnedBombableWallForEscapeRoom && keyElement != Element::SUPER_SKELETON &&
        questID != "BLOW_UP_WALL" && !HasQuest(m_SideRoomInfos, "PROTECT_SKELETON_KEY")) {
        if (engine::Random::Range(0.0f, 100.0f) <= kEscapeWallChance) {
            keyElement = Element::PIPE_ROOM_NO_OWL;
            placesEscapeWall = true;
        }
    }

    // A room the player cannot enter does not go in the first section.
    if (minIndexRoom == 1 && exitType == Exit::LOCKED && !editor) {
        // If maxIndexRoom is 1, this empties the range and the request fails.
        if (!SideRoomLinks::HoldsNonRelicKey()) minIndexRoom = 2;
    } else if (minIndexRoom == 1 && exitType == Exit::BOMBABLE_WALL && !editor) {
        if (!SideRoomLinks::HoldsBomb()) minIndexRoom = 2;
    }

    bool shopCanBeAmbush = false;
    // Rolled on the final kind, with a chance of one in three. It goes only into the side exit
    // part of a plan, hence no roll for warp doors.
    if (exitType != Exit::WARP_DOOR && IsShop(keyElement)) shopCanBeAmbush = engine::Random::Range(0, 3) == 0;

    // Counted whether or not a section is found.
    auto counted = std::find_if(m_NumberOfKeyElementSpawns.begin(), m_NumberOfKeyElementSpawns.end(),
                                [&](const auto& entry) { return entry.first == keyElement; });
    // New kinds are appended, so the list keeps the order of first requests. GetRandomShop relies
    // on that order to choose the one shop kind it makes rarer.
    if (counted == m_NumberOfKeyElementSpawns.end()) {
        m_NumberOfKeyElementSpawns.emplace_back(keyElement, 1);
    } else {
        ++counted->second;
    }

    const bool warpRequest = exitType == Exit::WARP_DOOR;
    const bool mushroom = StageLink::Theme() == ThemeId::MUSHROOM;
    std::vector<int> free;
    if (editor) {
        // Sections count from 1 and each needs its own test level, so the range is cut to the
        // number of levels loaded.
        const int last = std::min(maxIndexRoom, static_cast<int>(testLevelsFromFolder.size()));
        for (int s = std::max(minIndexRoom, 1); s <= last; ++s) {
            if (auto it = m_SideRoomInfos.find(s); it != m_SideRoomInfos.end()) {
                // A section has two separate places, a warp door and a side exit; here a request
                // is refused only if its own place is filled.
                if (warpRequest ? it->second.verticalChunkHasWarpDoor : it->second.exitType != Exit::NONE) continue;
            }
            if (EditorChunkIsSuitableForKeyElement(s, testLevelsFromFolder, exitType, keyElement)) free.push_back(s);
        }
    } else {
        for (int s = minIndexRoom; s <= maxIndexRoom && s < TOTAL_SECTIONS; ++s) {
            if (auto it = m_SideRoomInfos.find(s); it != m_SideRoomInfos.end()) {
                const SIDE_ROOM_INFO& plan = it->second;
                // Stricter than in the editor: a side exit may join an existing plan only if that
                // plan has a warp door and no side exit yet. A warp door may join any plan without
                // one.
                const bool taken = warpRequest ? plan.verticalChunkHasWarpDoor
                                               : !plan.verticalChunkHasWarpDoor || plan.exitType != Exit::NONE;
                if (taken) continue;
            }
            // Bottom connections turn the path sideways: no room there or just below.
            const bool nearBottom = std::any_of(m_BottomConnectionIndexes.begin(), m_BottomConnectionIndexes.end(),
                                                [&](int b) {
                                                    return s == b || s == b + 1 ||
                                                           (s == b + 2 && (warpRequest || !mushroom));
                                                });
            if (!nearBottom) free.push_back(s);
        }
    }
    if (free.empty()) return false;

    const int s = free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
    // Only the entrance changes: the reward drawn for the locked room stays, so an early section
    // can offer it behind an open exit.
    if (exitType == Exit::LOCKED && (s == 1 || s == 2) && canCancelLockedDoor) exitType = Exit::OPEN;

    SIDE_ROOM_INFO plan;
    // Starting from the existing plan keeps the other place of the section; a fresh plan would
    // erase a warp door or side exit set earlier.
    if (auto it = m_SideRoomInfos.find(s); it != m_SideRoomInfos.end()) plan = it->second;
    if (warpRequest) {
        plan.verticalChunkHasWarpDoor = true;
        plan.warpDoorRoomElement = keyElement;
        plan.warpDoorRoomQuestID = questID;
    } else {
        plan.element = keyElement;
        plan.exitType = exitType;
        plan.questID = questID;
        plan.shopCanBeAmbush = shopCanBeAmbush;
    }
    m_SideRoomInfos[s] = plan;

    // The run's records change only for a room that will exist.
    SideRoomLinks::EnchantressRun& enchantress = SideRoomLinks::Enchantress();
    if (placesEscapeWall) enchantress.hasSpawnedBombableWallForEscapeRoom = true;
    switch (keyElement) {
    case Element::SACRIFICE: ++enchantress.numSacrificeRoomsInRun; break;
    case Element::DOVOVI: RunInfo.hasCreatedDovoviStage = true; break;
    case Element::GENIE: RunInfo.hasCreatedGenie = true; break;
    case Element::SUPER_SKELETON: RunInfo.superSkeletonAppearedInTiers.push_back(GetTierForTheme(StageLink::Theme())); break;
    default: break;
    }
    return true;
}

// Counts requests by their final kind, including those that found no free section.
int LevelGenerator::NumberOfKeyElementSpawns(KEY_ELEMENT keyElement) const
{
    for (const auto& [kind, count] : m_NumberOfKeyElementSpawns) {
        if (kind == keyElement) return count;
    }
    return 0;
}

LevelGenerator::KEY_ELEMENT LevelGenerator::ChooseRandomSideRoom()
{
    if (const int forcing = ForcingEditorShops()) return GetDebugForcedElement(forcing);
    // The base weights add up to 1, but the changes below do not restore that sum; WeightedDraw
    // uses the real total. With more food, CHEST at 0.5 makes the total 1.3, a share of about 38
    // percent if nothing else changes.
    std::array<std::pair<Element, float>, 9> weights = {{
        {Element::NEST, 0.13f},
        {Element::GEM, 0.10f},
        {Element::CHEST, 0.20f},
        {Element::DIDAROD, 0.30f},
        {Element::SACRIFICE, 0.0f},
        {Element::NPC, 0.0f},
        {Element::SPECIAL, 0.05f},
        {Element::AMBUSH, 0.22f},
        {Element::GENIE, 0.0f},
    }};
    // Returns a reference into the table, so assigning through it changes the draw. The kind must
    // be listed above, because a failed search is not checked.
    auto weight = [&](Element kind) -> float& {
        return std::find_if(weights.begin(), weights.end(), [&](const auto& w) { return w.first == kind; })->second;
    };
    weight(Element::AMBUSH) *= DifficultySettings::GetValue(DF::AMBUSHES_FREQUENCY);
    if (m_WellParameters->moreFood || SideRoomLinks::HasLuckyFoodCharm()) weight(Element::CHEST) = 0.5f;
    // The count is raised by AddSideRoomInfo, so with two sacrifice rooms planned a third can
    // still be drawn, and after that the weight stays 0.
    if (m_CanCreateRandomSacrificeRoom && SideRoomLinks::Enchantress().numSacrificeRoomsInRun <= 2) {
        weight(Element::SACRIFICE) = 0.5f;
    }
    if (GetTierForTheme(StageLink::Theme()) <= 2) weight(Element::NPC) = 0.12f;
    // Needs GeneratorRunInfo::Init to have run, since that is where the mission tier is planned.
    if (!RunInfo.hasCreatedGenie && GeneratorLinks::IsGenieUnlocked() && RunInfo.genieTierForMission == -1) {
        weight(Element::GENIE) = 0.06f;
    }
    Element kind = WeightedDraw(weights, Element::NEST);
    if (kind == Element::DIDAROD) {
        // DIDAROD stands for shops in general in this table; its share is divided among the four
        // shop kinds here.
        kind = GetRandomShop(true);
    } else if (kind == Element::CHEST) {
        if (engine::Random::Range(0.0f, 100.0f) < Level::Context().ChestReplacedByClochePercentage(true)) {
            kind = Element::CLOCHE;
        }
    } else if (kind == Element::GEM) {
        // Half of the GEM draws become NONE, so a base weight of 0.10 yields a gem room only about
        // 0.05 of the time.
        if (engine::Random::Range(0, 2) != 1) kind = Element::NONE;
    }
    return kind;
}

LevelGenerator::SIDE_EXIT_TYPE LevelGenerator::ChooseRandomSideRoomEntrance(bool downthrustSection,
                                                                            bool allowWarpDoor) const
{
    const bool escapeWallQuest = StageLink::StageNumber() == 1 && GeneratorLinks::IsEnchantressSubquestActive("blow up wall");
    // Tier 3 means HIVE and MAGIC_LANDFILL. While the wall subquest is active in stage 1, random
    // bombable walls are left out.
    const bool bombable = GetTierForTheme(StageLink::Theme()) == 3 && !escapeWallQuest;
    const std::array<std::pair<Exit, float>, 5> weights = {{
        {Exit::OPEN, downthrustSection ? 0.0f : 1.0f},
        {Exit::SECRET, 1.0f},
        {Exit::WARP_DOOR, allowWarpDoor ? 0.5f : 0.0f},
        {Exit::LOCKED, 0.4f},
        {Exit::BOMBABLE_WALL, bombable ? 0.75f : 0.0f},
    }};
    return WeightedDraw(weights, Exit::OPEN);
}

LevelGenerator::FILTER_FOR_SIDEROOM LevelGenerator::GetFilterForSideRoom(
    int totalUniqueSets, const std::map<int, SIDE_ROOM_INFO>& sideRoomInfos, bool,
    const std::vector<STAGE_ELEMENT_LIMITATION>& limitations) const
{
    FILTER_FOR_SIDEROOM filter;
    // A section without a plan keeps the default one, and the rest of the filter is still built
    // from it.
    if (auto it = sideRoomInfos.find(totalUniqueSets); it != sideRoomInfos.end()) filter.sideRoomInfo = it->second;
    const SIDE_ROOM_INFO& info = filter.sideRoomInfo;

    // A tiny side exit, once per program run unless the developer asks for it everywhere.
    if (info.exitType != Exit::NONE) {
        const bool tinyKey = Level::Context().IsDeveloperRun() && SaveManager::GetString(kExitsKey) == "tiny";
        bool tiny = tinyKey || !HasSpawnedRandomTinyExit;
        // The one in three roll comes before the remaining conditions. The developer key overrides
        // the roll, the once-only flag and the spore condition, but not the limits on quest, warp
        // door, entrance and room kind.
        if (tiny) tiny = engine::Random::Range(0, 3) == 0 || tinyKey;
        tiny = tiny && info.questID.empty() && !info.verticalChunkHasWarpDoor &&
               (info.exitType == Exit::OPEN || info.exitType == Exit::SECRET) &&
               (tinyKey || VerticalLevelWillHaveShrinkingSpores(totalUniqueSets)) &&
               info.element != Element::BLUEPRINT_MUSHROOM && info.element != Element::DOVOVI &&
               info.element != Element::MAZE_START && info.element != Element::SUPER_SKELETON;
        // Set only after every condition has passed, so a section that is turned down leaves the
        // tiny exit available to later ones.
        if (tiny) HasSpawnedRandomTinyExit = true;
        filter.forceTinyExitForRegularShrunkLevel = tiny;
    }
    filter.forceSimpleCrack = info.element == Element::BLUEPRINT_MUSHROOM || info.element == Element::ARMOURER_AMBUSH ||
                              info.element == Element::MAZE_START || filter.forceTinyExitForRegularShrunkLevel;

    // This ban holds for every entrance but OPEN, whose branch replaces the whole list and so
    // allows 5_open again.
    filter.addedBannedList = {"5_open"};
    if (info.exitType == Exit::OPEN) {
        filter.addedRequiredLists.push_back({"5_random", "5_open", "5_bombable"});
        if (filter.forceSimpleCrack) filter.addedRequiredLists.push_back({"simple_crack"});
        filter.addedBannedList = {"Wall_crack_always_secret", "Editor_screw_side_always_secret"};
    } else {
        filter.addedRequiredLists.push_back({"5_random", "5_bombable"});
        if (filter.forceSimpleCrack) {
            filter.addedRequiredLists.push_back({"simple_crack"});
        } else if (info.exitType == Exit::BOMBABLE_WALL) {
            // Replaces the list where the other lines append, so 5_random no longer satisfies a
            // bombable wall. A forced simple crack takes precedence and keeps the wider list.
            filter.addedRequiredLists = {{"5_bombable"}};
        }
    }
    // A low side exit above asks for a low secret below.
    if (prevLevel) {
        for (const auto& exit : prevLevel->m_Exits) {
            if (exit->m_ExitType == RoomExit::EXIT_TYPE::SIDE_ROOM &&
                static_cast<int>(exit->m_Position.y) > prevLevel->m_Height - kLowSecretRows) {
                filter.addedRequiredLists.push_back({"low_secret"});
                break;
            }
        }
    }
    if (info.verticalChunkHasWarpDoor) filter.addedRequiredLists.push_back({"WarpDoor"});
    for (const STAGE_ELEMENT_LIMITATION& limitation : limitations) {
        // An element is banned as soon as it reaches its limit: with a max of 2, the second one
        // placed closes it for later chunks.
        if (limitation.total >= limitation.max) filter.addedBannedList.push_back(limitation.name);
    }
    return filter;
}

// Numbers without a case, such as 1 or 16, give DIDAROD. ForcingEditorShops filters out 0 and 11
// before calling, while GetDidarodChestReplaceType can still pass 11.
LevelGenerator::KEY_ELEMENT LevelGenerator::GetDebugForcedElement(int indexContent)
{
    switch (indexContent) {
    case 2: return Element::FOOD_SHOP;
    case 3: return Element::SENSEI_SHOP;
    case 4: return Element::TOMBOLA;
    case 5: return Element::SACRIFICE;
    case 6: return Element::NEST;
    case 7: return Element::SPECIAL;
    case 8: return Element::AMBUSH;
    case 9: return Element::HEALTH_UPGRADE;
    case 10: return Element::MAGIC_UPGRADE;
    case 11: return Element::MAZE_START;
    case 12: return Element::DOVOVI;
    case 13: return Element::GENIE;
    case 14: return Element::GENIE_GIANT_GEM;
    case 15: return Element::SUPER_SKELETON;
    default: return Element::DIDAROD;
    }
}

// Tells AddSideRoomInfo whether a test chunk can hold the requested entrance. The index counts
// from 1 and the names from 0, hence the subtraction below. The room kind has no influence on the
// answer.
bool LevelGenerator::EditorChunkIsSuitableForKeyElement(int index, const std::vector<std::string>& levelNames,
                                                        SIDE_EXIT_TYPE exitType, KEY_ELEMENT) const
{
    if (index < 1 || index > static_cast<int>(levelNames.size())) {
        engine::Log::Error("LevelGenerator: no developer test chunk for section " + std::to_string(index));
        return false;
    }
    const std::filesystem::path path = Level::Context().LocalTestFolder() / (levelNames[static_cast<size_t>(index - 1)] + ".xml");
    const std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        // An unreadable chunk only drops this section from the candidates; the search goes on with
        // the next one.
        engine::Log::Error("LevelGenerator: developer test chunk '" + path.string() + "' cannot be read; no room planned in it");
        return false;
    }
    // Searches the raw XML text without parsing it, so a name counts wherever it appears in the
    // file.
    auto has = [&](std::string_view name) { return text->find(name) != std::string::npos; };
    switch (exitType) {
    case Exit::OPEN:
        return (has("5_random") || has("5_open")) && !has("Wall_crack_always_secret") &&
               !has("Editor_screw_side_always_secret");
    case Exit::WARP_DOOR: return TextFileHasName(*text, "WarpDoor");
    // Covers secret, locked and bombable entrances, which all need 5_random in a test chunk.
    default: return has("5_random");
    }
}
