/*
 * Supplies the per-theme data and rules that decide which elements a stage may use and which of
 * two continuous threats is running. Element lists start from a fixed table for the theme and
 * stage, and the well's parameters are then laid over them. Threats follow a similar path: a first
 * choice is made for a stage, then a later step derives the next state from the current one when a
 * new well begins. No state is kept here between calls apart from constant name lists, so the
 * caller must hold the current threats and pass them back in. Some of the choices draw from the
 * engine's random source.
 */
#include "levelgen/generator/ThemeElements.hpp"

#include "engine/core/Random.hpp"

namespace ThemeElements {

namespace {

using Names = std::vector<std::string>;

// Compared for exact equality with the well's bannedParameterId, so a change of spelling here
// would silently stop the ban from matching.
constexpr std::string_view kBanContinuousThreat1 = "continuousthreat1";
constexpr std::string_view kBanContinuousThreat2 = "continuousthreat2";

// The two exclusive states: one threat on, the other off. A default ContinuousThreats is used
// where a stage starts with no choice made.
constexpr ContinuousThreats kThreat1{true, false};
constexpr ContinuousThreats kThreat2{false, true};

// The order matters: the castle theme picks entries 0 and 1 as the horizontal pair and 2 and 3 as
// the vertical pair by index.
Names ConveyorNames()
{
    return {std::string(CONVEYOR_DIRT_HORIZONTAL_1), std::string(CONVEYOR_DIRT_HORIZONTAL_2),
            std::string(CONVEYOR_DIRT_VERTICAL_1), std::string(CONVEYOR_DIRT_VERTICAL_2)};
}

// Fills only what a theme needs; a list that is not assigned keeps its default. The three mustHave
// slots stand for stages 1 to 3, so slot 0 is read for stage 1, and an empty slot means that stage
// demands nothing. A slot with several names holds them as one group for the same stage.
ThemeLists BaseLists(ThemeId theme, int stage)
{
    ThemeLists l;
    switch (theme) {
    case ThemeId::MUSHROOM:
        l.walkers = {"Glubb", "Skeleton", "Cloddle"};
        l.flyers = {"FlyingRat"};
        l.allContentNames = {"Glubb", "Skeleton", "Cloddle", "FlyingRat", "Mushroom_spitter", "Mushdoom"};
        l.genericElements = {"Glubb", "Skeleton", "Cloddle", "FlyingRat"};
        l.mustHave = {Names{"ShroomGoon"}, Names{"Mushroom_spitter"}, Names{"Mushdoom"}};
        break;
    case ThemeId::SMELT_WORKS:
        l.walkers = {"Brassguard"};
        l.flyers = {"Pecklet", "FlyingRat"};
        l.allContentNames = {"Brassguard", "Pecklet", "FlyingRat", "SploDroid"};
        l.genericElements = {"Brassguard", "Pecklet", "FlyingRat"};
        l.mustHave = {Names{"FlameThrower"}, Names{}, Names{"SploDroid"}};
        l.limitations = {{"Furnace", 1, true, 0}};
        break;
    case ThemeId::WATER:
        l.walkers = {"SpongeGlubb"};
        l.flyers = {"Driftlet", "Driftlet_electric", "Dragon"};
        l.allContentNames = {"GiantCrab", "Cell_dirt", "Tadvolt"};
        l.genericElements = {"SpongeGlubb", "Driftlet", "Driftlet_electric", "Dragon"};
        l.mustHave = {Names{"GiantCrab"}, Names{}, Names{"Cell_dirt", "Tadvolt"}};
        if (stage == 1) l.limitations = {{"Hole_", 0, false, 0}};
        break;
    case ThemeId::HIVE:
        l.walkers = {"Cloddle", "Glubb", "Torpeeto", "SkeletonHive"};
        l.genericElements = {"Cloddle", "Glubb", "Torpeeto", "SkeletonHive"};
        l.mustHave = {Names{"Tile_dig_hive_spike"}, Names{}, Names{}};
        // Only stage 1 limits the spike tile and sets a forced total of 2; the other stages keep
        // the default total.
        if (stage == 1) {
            l.limitations = {{"MillBug", 4, false, 0}, {"Tile_dig_hive_spike", 4, false, 0}, {"SkeletonHive", 1, false, 0}};
            l.totalForcedMainElements = 2;
        } else {
            l.limitations = {{"MillBug", 4, false, 0}, {"SkeletonHive", 1, false, 0}};
        }
        break;
    case ThemeId::MAGIC_LANDFILL:
        l.flyers = {"FlyingRat", "Pecklet", "Dragon"};
        l.allContentNames = {"MagicBook", "magicdirt"};
        l.genericElements = {"Dragon", "FlyingRat", "Pecklet"};
        l.mustHave = {Names{"PortalEnd", "Zanzim_fire", "Zanzim_ice"}, Names{"MagicBook", "Zanzim_wind"},
                      Names{"magicdirt", "TrashBadger"}};
        if (stage != 3) l.limitations = {{"TrashBadger", 0, false, 0}};
        break;
    case ThemeId::DK_CASTLE: {
        l.walkers = stage == 3 ? Names{"elite_guard"} : Names{"Bolthoof", "Brassguard_ridur"};
        l.flyers = {"Bolthoof", "Brassguard_ridur"};
        // Stage 2 leaves allContentNames empty, while genericElements is still filled for it
        // below.
        if (stage != 2) {
            l.allContentNames = {"Bolthoof", "Brassguard_ridur"};
            const Names conveyors = ConveyorNames();
            l.allContentNames.insert(l.allContentNames.end(), conveyors.begin(), conveyors.end());
            l.allContentNames.push_back("elite_guard");
        }
        l.genericElements = {"Bolthoof", "Brassguard_ridur"};
        if (stage == 3) l.genericElements.push_back("elite_guard");
        const Names conveyors = ConveyorNames();
        // Stage 1 gets the horizontal conveyors, stage 2 nothing, stage 3 the vertical ones.
        l.mustHave = {Names{conveyors[0], conveyors[1]}, Names{}, Names{conveyors[2], conveyors[3]}};
        if (stage == 1) l.limitations = {{"Brassguard_ridur", 1, false, 0}};
        break;
    }
    case ThemeId::CHRYSTAL_CORE:
    default:
        // No lists at all: every one is empty, never missing.
        break;
    }
    return l;
}

bool HasLandingEffect(const WellParameters& well) { return well.bombs || well.flameLanding || well.poison; }

} // namespace

const std::vector<std::string>& ThemedElements()
{
    // Built once on the first call and then shared, so callers may keep the returned reference for
    // the life of the program.
    static const std::vector<std::string> names = {
        std::string(GLUBB), std::string(SKELETON), std::string(CLODDLE), std::string(BOLTHOOF),
        std::string(FLYING_RAT), std::string(BOUNCY_MUSHROOM), std::string(SHROOMGOON),
        std::string(MUSHROOM_SPITTER), std::string(MUSHDOOM), std::string(MINE), std::string(RIDUR_BLOCK),
        std::string(PECKLET), std::string(BRASSGUARD), std::string(BOOMER_BOT), std::string(FLAME_THROWER),
        std::string(FURNACE), std::string(GLUBB_FIRE), std::string(ASH_DIRT), std::string(SPONGE_GLUBB),
        std::string(CRAB), std::string(DRAGON_SMALL), std::string(DRIFTLET), std::string(DRIFTLET_ELECTRIC),
        std::string(CELL_DIRT), std::string(FROG), std::string(HOLE_IN_THE_WALL), std::string(TORPEETO),
        std::string(MILLBUG), std::string(GRUB), std::string(SKELETON_HIVE), std::string(SPIKE_DIRT),
        std::string(ZANZIM_FIRE), std::string(ZANZIM_ICE), std::string(ZANZIM_WIND), std::string(ZANZIM_EARTH),
        std::string(TRASH_BADGER), std::string(TELEPORTER), std::string(MAGIC_BOOK), std::string(MAGIC_DIRT),
        std::string(SMALL_LASER), std::string(CONVEYOR_DIRT_HORIZONTAL_1), std::string(CONVEYOR_DIRT_HORIZONTAL_2),
        std::string(CONVEYOR_DIRT_VERTICAL_1), std::string(CONVEYOR_DIRT_VERTICAL_2), std::string(RIDUR_SOLDIER),
        std::string(ELITE_GUARD), std::string(BRASSGUARD_HAMMER), std::string(MOVING_PLATFORM),
    };
    return names;
}

const std::vector<std::string>& ElementFlags()
{
    static const std::vector<std::string> flags = {
        "5_random", "5_open", "5_bombable", "simple_crack", "low_secret", "Wall_crack_always_secret",
        "Editor_screw_side_always_secret", "WarpDoor", "Didarod", "Spike_invisible", "Chest", "Gem_val200",
        "entrance",
    };
    return flags;
}

// The position in the pair matches the flags of ContinuousThreats: the first name goes with
// threat1, the second with threat2. For the mushroom theme threat2 is therefore shrinking_spores,
// which WillHaveShrinkingSpores relies on. Other themes get two empty names.
std::array<std::string_view, 2> ContinuousThreatForTheme(ThemeId theme)
{
    switch (theme) {
    case ThemeId::MUSHROOM: return {"fuzzfly", "shrinking_spores"};
    case ThemeId::SMELT_WORKS: return {"fire_sorcerer", "sinedagger"};
    case ThemeId::WATER: return {"fish", "bubbles"};
    case ThemeId::HIVE: return {"hive_swarmer", "hive_spitter"};
    case ThemeId::MAGIC_LANDFILL: return {"trash_goon", "magic_cauldron"};
    case ThemeId::DK_CASTLE: return {"crossbow", "big_laser"};
    default: return {"", ""};
    }
}

std::string GetRecordedName(std::string_view name)
{
    const size_t n = name.size();
    // Strips one variant suffix, an underscore and a capital A to E: "Mine_B" becomes "Mine". The
    // length test keeps names of three characters or fewer whole, so "x_A" is unchanged, and it
    // also guards the two index reads on short or empty names.
    if (n > 3 && name[n - 1] >= 'A' && name[n - 1] <= 'E' && name[n - 2] == '_')
        return std::string(name.substr(0, n - 2));
    return std::string(name);
}

ThemeLists ListsForTheme(ThemeId theme, int stage, const WellParameters& well)
{
    ThemeLists l = BaseLists(theme, stage);
    // Slots are indexed by stage - 1, so a stage outside 1 to 3 must not reach them; the other
    // exclusive settings still apply to it.
    const bool validStage = stage >= 1 && stage <= 3;
    // An exclusive element replaces the stage's group, is forced in all sections and drops the
    // theme's limitations, which could otherwise cap it.
    if (well.forcedElementExclusive) {
        if (validStage) l.mustHave[static_cast<size_t>(stage - 1)] = {well.forcedElement};
        l.totalForcedMainElements = kAllSectionsForced;
        l.limitations.clear();
    } else if (!well.forcedElement.empty() && validStage) {
        // Replaces the stage's group rather than adding to it, but keeps the theme's limitations
        // and forced total. For mushroom stage 2, "Mushroom_spitter" gives way to the forced
        // element.
        l.mustHave[static_cast<size_t>(stage - 1)] = {well.forcedElement};
    }
    return l;
}

ContinuousThreats InitialThreats(ThemeId theme, int stage, const WellParameters& well)
{
    ContinuousThreats t;
    switch (theme) {
    case ThemeId::MUSHROOM: {
        // Drawn before the stage is tested, so stage 1 uses up a random number too although it
        // gets threat1 whatever the result. Moving the draw behind the test would shift the later
        // random results of a seeded run.
        const int draw = engine::Random::Range(0, 2);
        t = (draw == 1 || stage < 2) ? kThreat1 : kThreat2;
        break;
    }
    case ThemeId::SMELT_WORKS: t = kThreat1; break;
    // Stage 2 matches neither branch and starts with no threat, unless a parameter below sets one.
    case ThemeId::WATER:
        if (stage == 1) t = kThreat1;
        else if (stage == 3) t = kThreat2;
        break;
    case ThemeId::HIVE:
    case ThemeId::MAGIC_LANDFILL:
    case ThemeId::DK_CASTLE: t = engine::Random::Range(0, 2) == 0 ? kThreat1 : kThreat2; break;
    default: break;
    }
    // Later lines win: forcing threat 2 beats forcing threat 1, and a ban beats both. A ban also
    // switches the other threat on, even where the theme had chosen none, as in water stage 2.
    if (well.forceContinuousThreat1) t = kThreat1;
    if (well.forceContinuousThreat2) t = kThreat2;
    if (well.bannedParameterId == kBanContinuousThreat1) t = kThreat2;
    if (well.bannedParameterId == kBanContinuousThreat2) t = kThreat1;
    return t;
}

ContinuousThreats ThreatsForNewWell(ContinuousThreats current, ThemeId theme, int stage, const WellParameters& well)
{
    // These parameters pin the threats, so the current state carries over unchanged and no random
    // number is drawn.
    if (well.moreContinuousThreat || well.bannedParameterId == kBanContinuousThreat1 ||
        well.bannedParameterId == kBanContinuousThreat2 || HasLandingEffect(well))
        return current;
    // Swapped always ends with exactly one threat on, threat1 if it was off before. Inverted flips
    // each flag by itself, so it trades one threat for the other but turns none into both and both
    // into none.
    const ContinuousThreats swapped{!current.threat1, current.threat1};
    const ContinuousThreats inverted{!current.threat1, !current.threat2};
    switch (theme) {
    case ThemeId::MUSHROOM:
        if (!current.threat1 && !current.threat2) return engine::Random::Range(0, 2) == 1 ? kThreat2 : kThreat1;
        return swapped;
    case ThemeId::SMELT_WORKS: return swapped;
    case ThemeId::WATER:
    // Stage 2 keeps its state; inverting water's start with no threat there would switch on both.
    case ThemeId::HIVE: return stage == 2 ? current : inverted;
    case ThemeId::MAGIC_LANDFILL:
    case ThemeId::DK_CASTLE: return inverted;
    default: return current;
    }
}

bool WillHaveShrinkingSpores(int progressionValue, ThemeId theme, ContinuousThreats threats,
                             const WellParameters& well, const std::vector<int>& bottomConnectionIndexes)
{
    if (theme != ThemeId::MUSHROOM) return false;
    if ((well.moreContinuousThreat && well.forceContinuousThreat1) || well.bannedParameterId == kBanContinuousThreat2 ||
        HasLandingEffect(well))
        return false;
    // With threat2 running, the spores last until the first bottom connection, or throughout when
    // there is none. For a first connection at 5, progression 4 gives true and 5 gives false. The
    // empty test must come first, as front() on an empty vector is undefined.
    if (threats.threat2)
        return bottomConnectionIndexes.empty() || progressionValue < bottomConnectionIndexes.front();
    // With threat1 running, the spores come only after the swap at a single connection: with one
    // at 5, progression 6 gives true and 5 gives false. Two or more connections give false.
    if (threats.threat1) return bottomConnectionIndexes.size() == 1 && bottomConnectionIndexes.front() < progressionValue;
    return false;
}

} // namespace ThemeElements
