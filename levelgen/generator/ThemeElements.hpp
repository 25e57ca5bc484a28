#pragma once
// The generator's element vocabulary (names that chunk files place), the flag names of a chunk's
// secret and exit features, the per-theme element lists and the choice of continuous threats.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/assets/ThemeId.hpp"
#include "levelgen/generator/WellParameters.hpp"

namespace ThemeElements {

inline constexpr std::string_view GLUBB = "Glubb";
inline constexpr std::string_view SKELETON = "Skeleton";
inline constexpr std::string_view CLODDLE = "Cloddle";
inline constexpr std::string_view BOLTHOOF = "Bolthoof";
inline constexpr std::string_view FLYING_RAT = "FlyingRat";
inline constexpr std::string_view BOUNCY_MUSHROOM = "Bouncy_mushroom";
inline constexpr std::string_view SHROOMGOON = "ShroomGoon";
inline constexpr std::string_view MUSHROOM_SPITTER = "Mushroom_spitter";
inline constexpr std::string_view MUSHDOOM = "Mushdoom";
inline constexpr std::string_view MINE = "Mine";
inline constexpr std::string_view RIDUR_BLOCK = "Triggered_block";
inline constexpr std::string_view PECKLET = "Pecklet";
inline constexpr std::string_view BRASSGUARD = "Brassguard";
inline constexpr std::string_view BOOMER_BOT = "SploDroid";
inline constexpr std::string_view FLAME_THROWER = "FlameThrower";
inline constexpr std::string_view FURNACE = "Furnace";
inline constexpr std::string_view GLUBB_FIRE = "Glubb_fire";
inline constexpr std::string_view ASH_DIRT = "Tile_dig_ash";
inline constexpr std::string_view SPONGE_GLUBB = "SpongeGlubb";
inline constexpr std::string_view CRAB = "GiantCrab";
inline constexpr std::string_view DRAGON_SMALL = "Dragon";
inline constexpr std::string_view DRIFTLET = "Driftlet";
inline constexpr std::string_view DRIFTLET_ELECTRIC = "Driftlet_electric";
inline constexpr std::string_view CELL_DIRT = "Cell_dirt";
inline constexpr std::string_view FROG = "Tadvolt";
inline constexpr std::string_view HOLE_IN_THE_WALL = "Hole_";
inline constexpr std::string_view TORPEETO = "Torpeeto";
inline constexpr std::string_view MILLBUG = "MillBug";
inline constexpr std::string_view GRUB = "GrubEnemy";
inline constexpr std::string_view SKELETON_HIVE = "SkeletonHive";
inline constexpr std::string_view SPIKE_DIRT = "Tile_dig_hive_spike";
inline constexpr std::string_view ZANZIM_FIRE = "Zanzim_fire";
inline constexpr std::string_view ZANZIM_ICE = "Zanzim_ice";
inline constexpr std::string_view ZANZIM_WIND = "Zanzim_wind";
inline constexpr std::string_view ZANZIM_EARTH = "Zanzim_earth";
inline constexpr std::string_view TRASH_BADGER = "TrashBadger";
inline constexpr std::string_view TELEPORTER = "PortalEnd";
inline constexpr std::string_view MAGIC_BOOK = "MagicBook";
inline constexpr std::string_view MAGIC_DIRT = "magicdirt";
inline constexpr std::string_view SMALL_LASER = "SmallLaser";
// The asterisks are part of the name as chunk files write it: each turns the roller by 90 degrees.
inline constexpr std::string_view CONVEYOR_DIRT_HORIZONTAL_1 = "Conveyor_roller_left_top";
inline constexpr std::string_view CONVEYOR_DIRT_HORIZONTAL_2 = "Conveyor_roller_left_top**";
inline constexpr std::string_view CONVEYOR_DIRT_VERTICAL_1 = "Conveyor_roller_left_top***";
inline constexpr std::string_view CONVEYOR_DIRT_VERTICAL_2 = "Conveyor_roller_left_top*";
inline constexpr std::string_view RIDUR_SOLDIER = "RidurSoldier";
inline constexpr std::string_view ELITE_GUARD = "elite_guard";
inline constexpr std::string_view BRASSGUARD_HAMMER = "Brassguard_ridur";
inline constexpr std::string_view MOVING_PLATFORM = "M_platform";

inline constexpr std::string_view HAS_PASSED_TUTORIAL = "has passed tuto";

inline constexpr int kDefaultTotalSections = 8;
// Every section must show a main element.
inline constexpr int kAllSectionsForced = 1000;

// The 48 names above, in declaration order.
const std::vector<std::string>& ThemedElements();
// A name's position is its bit in a chunk's flag word.
const std::vector<std::string>& ElementFlags();
// Threat 1 and threat 2 of each theme from MUSHROOM to DK_CASTLE; empty names for any other theme.
std::array<std::string_view, 2> ContinuousThreatForTheme(ThemeId theme);

// The name a chunk is recorded under when used: "room_B" counts as "room".
std::string GetRecordedName(std::string_view name);

struct StageElementLimitation {
    std::string name;
    int max = 0;
    bool wellOnly = false;   // the count restarts at a bottom connection
    int total = 0;
};

struct ThemeLists {
    std::vector<std::string> walkers;
    std::vector<std::string> flyers;
    std::vector<std::string> allContentNames;
    std::vector<std::string> genericElements;
    std::array<std::vector<std::string>, 3> mustHave;   // entry s - 1 for stage s
    std::vector<StageElementLimitation> limitations;
    int totalForcedMainElements = 0;
};

// The lists of (theme, stage) with the well's forced element applied.
ThemeLists ListsForTheme(ThemeId theme, int stage, const WellParameters& well);

struct ContinuousThreats {
    bool threat1 = false;
    bool threat2 = false;
    bool operator==(const ContinuousThreats&) const = default;
};

// The threats that run from the start of a stage; one global draw on MUSHROOM, HIVE,
// MAGIC_LANDFILL and DK_CASTLE.
ContinuousThreats InitialThreats(ThemeId theme, int stage, const WellParameters& well);
// The threats after a mid-stage well; one draw on MUSHROOM only when neither runs.
ContinuousThreats ThreatsForNewWell(ContinuousThreats current, ThemeId theme, int stage, const WellParameters& well);
// Whether the vertical level of the section will have the spores threat.
bool WillHaveShrinkingSpores(int progressionValue, ThemeId theme, ContinuousThreats threats,
                             const WellParameters& well, const std::vector<int>& bottomConnectionIndexes);

} // namespace ThemeElements
