/*
 * Holds the fixed table of special wells and the per-theme element lists, and turns both into
 * WellParameters objects for the stage generator. BuildSpecialWellList copies the table into fresh
 * objects, while MakeForceElementWell builds wells for single elements named by
 * GetListForThemeAndStage. The pair tables say which two categories may face each other in a
 * decision room. FindWellById serves console lookups from the same data. The tables are
 * function-local statics, built on first use and constant afterwards, so callers change only their
 * own copies.
 */
#include "levelgen/generator/WellParameters.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

namespace {

// Weights are relative: against the default of 0.5, a lava well is half as likely to be drawn as
// an ordinary candidate.
constexpr float kLavaWellWeight = 0.25f;
constexpr float kLandingEffectWeight = 0.55f;

// One table line. The trailing fields have defaults, so a line may stop after the theme and then
// fits any stage at weight 0.5.
struct Row {
    const char* id;
    const char* name;
    WellCategory category;
    // Run on a newly made well to switch on the flags or key element that the line stands for.
    std::function<void(WellParameters&)> set;
    std::optional<ThemeId> theme;
    int stage = 0;   // 0: any stage
    float weight = 0.5f;
};

using C = WellCategory;
using T = ThemeId;

// The IDs are more than labels. The well choice searches them for parts such as "_poison" and
// "queenbee", and forms hard variants by putting "H_" in front, so "lavawell" has to match the
// "H_lavawell" line. Renaming one means changing those tests too.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"morefood", "MORE FOOD", C::NICE, [](WellParameters& w) { w.moreFood = true; }, {}},
        {"moregold", "MORE GOLD", C::NICE, [](WellParameters& w) { w.moreGold = true; }, {}},
        {"moremagic", "MORE MAGIC", C::NICE, [](WellParameters& w) { w.moreMagic = true; }, {}},
        {"morerelics", "MORE RELICS", C::NICE, [](WellParameters& w) { w.moreRelics = true; }, {}},
        {"didarod", "FORCE DIDAROD", C::NICE, [](WellParameters& w) { w.keyElement = KeyElement::DIDAROD; }, {}},
        {"gastromole", "FORCE GASTROMOLE", C::NICE, [](WellParameters& w) { w.keyElement = KeyElement::FOOD_SHOP; }, {}},
        {"varuzuvevoru", "FORCE VARUZU VEVORU", C::NICE,
         [](WellParameters& w) { w.keyElement = KeyElement::SENSEI_SHOP; }, {}},
        {"tombola", "FORCE TOMBOLA", C::NICE, [](WellParameters& w) { w.keyElement = KeyElement::TOMBOLA; }, {}},
        {"nochaser", "NO CHASER", C::NICE, [](WellParameters& w) { w.noChaser = true; }, {}},
        {"slowerchaser", "SLOWER CHASER", C::NICE, [](WellParameters& w) { w.slowerChaser = true; }, {}},
        // The generator recognises this identifier itself.
        {"infinitemagic", "INFINITE MAGIC", C::NICE, [](WellParameters&) {}, T::MAGIC_LANDFILL},
        {"boppingwell", "BOPPING WELL", C::NEUTRAL, [](WellParameters& w) { w.forceBoppingWell = true; }, {}, 2},
        {"continuousthreat1", "CONTINUOUS_THREAT_1", C::NEUTRAL,
         [](WellParameters& w) { w.forceContinuousThreat1 = true; }, {}},
        {"continuousthreat2", "CONTINUOUS_THREAT_2", C::NEUTRAL,
         [](WellParameters& w) { w.forceContinuousThreat2 = true; }, {}},
        {"sidedrills", "SIDE DRILLS", C::NEUTRAL, [](WellParameters& w) { w.sideDrills = true; }, T::MUSHROOM, 3},
        {"lavawell", "LAVA WELL", C::NEUTRAL, [](WellParameters& w) { w.lavaWell = true; }, T::SMELT_WORKS, 2,
         kLavaWellWeight},
        {"lancedrills", "LANCE DRILLS", C::NEUTRAL, [](WellParameters& w) { w.lanceWell = true; }, T::DK_CASTLE, 3},
        {"queenbee", "QUEEN BEE", C::NEUTRAL, [](WellParameters& w) { w.queenBee = true; }, T::HIVE, 3},
        {"RW_fasterchaser_1", "FASTER CHASER", C::RISK, [](WellParameters& w) { w.fasterChaser = true; }, {}},
        {"RW_morecontinuousthreat1_1", "MORE CONTINUOUS THREATS_1", C::RISK,
         [](WellParameters& w) { w.forceContinuousThreat1 = w.moreContinuousThreat = true; }, {}},
        {"RW_morecontinuousthreat2_1", "MORE CONTINUOUS THREATS_2", C::RISK,
         [](WellParameters& w) { w.forceContinuousThreat2 = w.moreContinuousThreat = true; }, {}},
        {"RW_lavawell", "LAVA WELL", C::RISK, [](WellParameters& w) { w.lavaWell = w.harderThreat = true; },
         T::SMELT_WORKS, 2, kLavaWellWeight},
        {"RW_lancedrills", "LANCE DRILLS", C::RISK, [](WellParameters& w) { w.lanceWell = w.harderThreat = true; },
         T::DK_CASTLE, 3},
        {"RW_sidedrills", "SIDE DRILLS", C::RISK, [](WellParameters& w) { w.sideDrills = w.harderThreat = true; },
         T::MUSHROOM, 3},
        {"RW_queenbee", "QUEEN BEE", C::RISK, [](WellParameters& w) { w.queenBee = w.harderThreat = true; }, T::HIVE,
         3},
        {"RW_bombs", "BOMBS", C::RISK, [](WellParameters& w) { w.bombs = true; }, {}, 0, kLandingEffectWeight},
        {"RW_poison", "POISON", C::RISK, [](WellParameters& w) { w.poison = true; }, {}, 0, kLandingEffectWeight},
        {"RW_flamelanding", "FLAME LANDING", C::RISK, [](WellParameters& w) { w.flameLanding = true; }, {}, 0,
         kLandingEffectWeight},
        {"H_fasterchaser", "FASTER CHASER", C::HARD, [](WellParameters& w) { w.fasterChaser = true; }, {}},
        {"H_morecontinuousthreat1", "MORE CONTINUOUS THREATS_1", C::HARD,
         [](WellParameters& w) { w.forceContinuousThreat1 = w.moreContinuousThreat = true; }, {}},
        {"H_morecontinuousthreat2", "MORE CONTINUOUS THREATS_2", C::HARD,
         [](WellParameters& w) { w.forceContinuousThreat2 = w.moreContinuousThreat = true; }, {}},
        {"H_lavawell", "LAVA WELL", C::HARD, [](WellParameters& w) { w.lavaWell = w.harderThreat = true; },
         T::SMELT_WORKS, 2, kLavaWellWeight},
        {"H_lancedrills", "LANCE DRILLS", C::HARD, [](WellParameters& w) { w.lanceWell = w.harderThreat = true; },
         T::DK_CASTLE, 3},
        {"H_sidedrills", "SIDE DRILLS", C::HARD, [](WellParameters& w) { w.sideDrills = w.harderThreat = true; },
         T::MUSHROOM, 3},
        {"H_queenbee", "QUEEN BEE", C::HARD, [](WellParameters& w) { w.queenBee = w.harderThreat = true; }, T::HIVE,
         3},
        {"H_bombs", "BOMBS", C::HARD, [](WellParameters& w) { w.bombs = true; }, {}, 0, kLandingEffectWeight},
        {"H_poison", "POISON", C::HARD, [](WellParameters& w) { w.poison = true; }, {}, 0, kLandingEffectWeight},
        {"H_flamelanding", "FLAME LANDING", C::HARD, [](WellParameters& w) { w.flameLanding = true; }, {}, 0,
         kLandingEffectWeight},
    };
    return rows;
}

// The exclusive names are shared by stages 1 and 2 of a theme; the others belong to a single
// stage, with stage s at index s - 1.
struct ThemeForceLists {
    std::vector<std::string> exclusive;
    std::array<std::vector<std::string>, 3> stages;   // stage 1..3
};

// The entries are found by the numeric value of the theme, so their order must follow the ThemeId
// enumeration. A value outside the table gives null, and the pointer otherwise stays valid because
// the array is static.
const ThemeForceLists* ForceLists(ThemeId theme)
{
    static const std::array<ThemeForceLists, kThemeCount> lists = {{
        {{"Glubb", "Skeleton", "Cloddle", "FlyingRat", "Mine", "Triggered_block", "M_platform"},
         {{{"ShroomGoon"}, {"Mushroom_spitter"}, {"Mushdoom"}}}},
        {{"Brassguard", "Pecklet", "FlyingRat", "Glubb_fire", "Tile_dig_ash", "M_platform"},
         {{{"FlameThrower"}, {}, {"SploDroid"}}}},
        {{"SpongeGlubb", "Driftlet", "Dragon"}, {{{"GiantCrab"}, {}, {"Tadvolt"}}}},
        {{"Torpeeto", "GrubEnemy", "SkeletonHive"}, {{{}, {}, {}}}},
        {{"Dragon", "FlyingRat", "Pecklet"}, {{{"Zanzim_fire", "Zanzim_ice"}, {"MagicBook", "Zanzim_wind"}, {}}}},
        {{"Bolthoof", "Brassguard_ridur", "RidurSoldier"}, {{{}, {}, {}}}},
        {{}, {{{}, {}, {}}}},
    }};
    const int index = static_cast<int>(theme);
    if (index < 0 || index >= kThemeCount) return nullptr;
    return &lists[static_cast<size_t>(index)];
}

} // namespace

namespace WellTable {

// Every call makes new objects. The generator writes bonuses into its rows and appends to its
// list, and neither shows up in a later build.
std::vector<WellParametersPtr> BuildSpecialWellList()
{
    std::vector<WellParametersPtr> list;
    list.reserve(Rows().size());
    for (const Row& row : Rows()) {
        auto well = std::make_shared<WellParameters>();
        well->ID = row.id;
        well->name = row.name;
        well->category = row.category;
        row.set(*well);
        // An absent theme leaves the restriction flag unset, and the filter then ignores
        // restrictedTheme. The stage works the same way, with 0 for absent.
        if (row.theme) {
            well->restrictedToTheme = true;
            well->restrictedTheme = *row.theme;
        }
        if (row.stage > 0) {
            well->restrictedToStage = true;
            well->restrictedStage = row.stage;
        }
        well->weight = row.weight;
        list.push_back(std::move(well));
    }
    return list;
}

// Without exclusive, the result holds just the stage's own names. With it, stages 1 and 2 put the
// shared names in front. WATER at stage 1 gives GiantCrab alone, or SpongeGlubb, Driftlet, Dragon
// and GiantCrab when exclusive. A theme without lists gives an empty result, as does a stage that
// contributes no names.
std::vector<std::string> GetListForThemeAndStage(ThemeId theme, int stage, bool exclusive)
{
    std::vector<std::string> names;
    const ThemeForceLists* lists = ForceLists(theme);
    if (!lists) return names;
    if (exclusive && stage <= 2) names = lists->exclusive;
    // Guards the index below, since stage - 1 must lie between 0 and 2.
    if (stage >= 1 && stage <= 3) {
        // Tadvolt is never an exclusive element.
        if (!(exclusive && theme == ThemeId::WATER && stage == 3)) {
            const auto& own = lists->stages[static_cast<size_t>(stage - 1)];
            names.insert(names.end(), own.begin(), own.end());
        }
    }
    return names;
}

// Builds a well that forces one element. The exclusive and the neutral form share an ID and differ
// in category, so code that tells them apart has to compare both. The weight stays at the
// WellParameters default.
WellParametersPtr MakeForceElementWell(const std::string& element, bool exclusive, ThemeId theme, int stage,
                                       bool restricted)
{
    auto well = std::make_shared<WellParameters>();
    well->name = std::string(kForceElementName);
    well->ID = std::string(kElementIdPrefix) + element;
    well->forcedElement = element;
    well->forcedElementExclusive = exclusive;
    well->category = exclusive ? WellCategory::EXCLUSIVE : WellCategory::NEUTRAL;
    // Unrestricted wells ignore the theme and stage arguments; the console lookup uses this form.
    if (restricted) {
        well->restrictedToTheme = true;
        well->restrictedTheme = theme;
        well->restrictedToStage = true;
        well->restrictedStage = stage;
    }
    return well;
}

// The first category of a pair goes to path 0 and the second to path 1.
const std::vector<CategoryPair>& Choices()
{
    static const std::vector<CategoryPair> pairs = {
        {C::NICE, C::NICE},       {C::NICE, C::RISK},           {C::NEUTRAL, C::NEUTRAL}, {C::NEUTRAL, C::RISK},
        {C::HARD, C::HARD},       {C::EXCLUSIVE, C::EXCLUSIVE}, {C::EXCLUSIVE, C::RISK},
    };
    return pairs;
}

// Repeated pairs raise their share under an even draw: HARD with HARD fills two of the eight
// places, a quarter. No pair here contains NICE.
const std::vector<CategoryPair>& ChoicesZirovemare()
{
    static const std::vector<CategoryPair> pairs = {
        {C::NEUTRAL, C::NEUTRAL},     {C::NEUTRAL, C::RISK},        {C::HARD, C::HARD},
        {C::HARD, C::HARD},           {C::EXCLUSIVE, C::EXCLUSIVE}, {C::EXCLUSIVE, C::EXCLUSIVE},
        {C::EXCLUSIVE, C::RISK},      {C::EXCLUSIVE, C::RISK},
    };
    return pairs;
}

// Path 0 is the one that gets locked, so the NICE well sits behind the lock and the RISK or HARD
// one stays open.
const std::vector<CategoryPair>& LockedPathChoices()
{
    static const std::vector<CategoryPair> pairs = {{C::NICE, C::RISK}, {C::NICE, C::HARD}};
    return pairs;
}

// Four of the six places put NEUTRAL behind the lock instead of NICE, as those pairs are listed
// twice.
const std::vector<CategoryPair>& LockedPathChoicesZirovemare()
{
    static const std::vector<CategoryPair> pairs = {
        {C::NICE, C::RISK},    {C::NICE, C::HARD},    {C::NEUTRAL, C::RISK},
        {C::NEUTRAL, C::RISK}, {C::NEUTRAL, C::HARD}, {C::NEUTRAL, C::HARD},
    };
    return pairs;
}

std::string ToLower(std::string_view text)
{
    std::string lower(text);
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Looks up a well by ID without regard to case. IDs with the element prefix are built on the spot
// from the element name; others are searched in the list and give null when not found. Theme and
// stage only help to find an element's spelling and do not limit the result.
WellParametersPtr FindWellById(const std::vector<WellParametersPtr>& list, std::string_view id, ThemeId theme,
                               int stage)
{
    const std::string lowerId = ToLower(id);
    if (!lowerId.starts_with(kElementIdPrefix)) {
        for (const WellParametersPtr& row : list) {
            // A copy, so a console lookup never edits the live table.
            if (row && ToLower(row->ID) == lowerId) return row->Clone();
        }
        return nullptr;
    }
    // Cut from the ID as typed, not from the lowered copy, so a name that matches nothing below
    // keeps its own spelling.
    const size_t colon = id.find(':');
    std::string element(id.substr(colon + 1));
    const std::string lowerElement = ToLower(element);
    // Restores the exact spelling: "giantcrab" in WATER at stage 1 becomes "GiantCrab". Only the
    // stage's own names are searched, not the shared exclusive ones.
    for (const std::string& name : GetListForThemeAndStage(theme, stage, false)) {
        if (ToLower(name) == lowerElement) {
            element = name;
            break;
        }
    }
    return MakeForceElementWell(element, false, theme, stage, false);
}

} // namespace WellTable
