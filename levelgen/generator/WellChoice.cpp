// The stage generator's choice of the decision room's two wells and of its room.
#include <algorithm>

#include "engine/core/Random.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"

namespace {

// Percentages, compared with rolls from 0 to 100 in SetVeravaRoomPaths.
constexpr int kRelicChance = 10;
constexpr int kRelicChanceWithKey = 60;
constexpr int kCategoryPairMaxRoll = 75;   // a roll above it gives the blocked pair
constexpr int kLockedPathBelow = 25;
constexpr int kLandingEffectDropBelow = 88;   // landing-effect wells stay 12 % of the time
constexpr float kGenieWeight = 0.3f;
constexpr int kLastStage = 3;

// Matched as substrings, so "lavawell" also finds "RW_lavawell" and "H_lavawell", and
// "continuousthreat1" finds "RW_morecontinuousthreat1_1".
constexpr std::array<std::string_view, 6> kThreatIds = {"continuousthreat1", "continuousthreat2", "sidedrills",
                                                        "lavawell",          "lancedrills",       "queenbee"};
constexpr std::array<std::string_view, 4> kShopIds = {"didarod", "gastromole", "varuzuvevoru", "tombola"};

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A theme outside the two pairs maps to itself, so a blocked path built from it keeps the current
// theme.
ThemeId OtherThemeOfTier(ThemeId theme)
{
    switch (theme) {
    case ThemeId::SMELT_WORKS: return ThemeId::WATER;
    case ThemeId::WATER: return ThemeId::SMELT_WORKS;
    case ThemeId::HIVE: return ThemeId::MAGIC_LANDFILL;
    case ThemeId::MAGIC_LANDFILL: return ThemeId::HIVE;
    default: return theme;
    }
}

WellParametersPtr NewWell(ThemeId theme, int stage)
{
    auto well = std::make_shared<WellParameters>();
    well->theme = theme;
    well->stage = stage;
    return well;
}

// Past the last stage this asks for a new theme on each call, so two wells made this way need not
// agree.
WellParametersPtr NewWellForNextStage()
{
    ThemeId theme = StageLink::Theme();
    int stage = StageLink::StageNumber();
    LevelGenerator::GetNextStageAndTheme(theme, stage);
    return NewWell(theme, stage);
}

// True only when both wells carry the same bonus; moreFood against moreGold does not count.
bool SharesBonus(const WellParameters& a, const WellParameters& b)
{
    return (a.moreFood && b.moreFood) || (a.moreGold && b.moreGold) || (a.moreMagic && b.moreMagic) ||
           (a.moreRelics && b.moreRelics) || (a.noChaser && b.noChaser) || (a.slowerChaser && b.slowerChaser);
}

// Edits the well in place, so the caller passes a clone and not a table row. Threats 1 and 2 are
// recognised by name and the four special wells by exact ID, so rows already prefixed "RW_" or
// "H_" skip those branches. "sidedrills" becomes "H_sidedrills" and keeps its sideDrills flag,
// while a well that weakened the chaser now speeds it up.
void MakeHardContinuousThreat(WellParameters& well)
{
    if (well.name == "CONTINUOUS_THREAT_1" || well.name == "CONTINUOUS_THREAT_2") {
        well.category = WellCategory::HARD;
        well.ID = well.name == "CONTINUOUS_THREAT_1" ? "H_morecontinuousthreat1" : "H_morecontinuousthreat2";
        well.moreContinuousThreat = true;
    } else if (well.ID == "sidedrills" || well.ID == "lavawell" || well.ID == "lancedrills" || well.ID == "queenbee") {
        well.category = WellCategory::HARD;
        well.ID = "H_" + well.ID;
        well.harderThreat = true;
    } else if (well.noChaser || well.slowerChaser) {
        well.category = WellCategory::HARD;
        well.ID = "H_fasterchaser";
        well.noChaser = false;
        well.slowerChaser = false;
        well.fasterChaser = true;
    }
}

} // namespace

// Both arguments are read and overwritten. Stage 2 becomes 3 in the same theme; stage 3 becomes 4,
// exceeds the last stage, and turns into stage 1 of a newly drawn theme.
void LevelGenerator::GetNextStageAndTheme(ThemeId& theme, int& stage)
{
    stage += 1;
    if (stage > kLastStage) {
        stage = 1;
        theme = GeneratorLinks::RandomNextTheme(theme);
    }
}

// Fills both paths from the first case that applies: subquest, bonus stage, relic room, category
// pair, and finally one open and one blocked path. The random draws happen in a fixed order before
// the cases are tested, so moving one changes what a given seed produces.
void LevelGenerator::SetVeravaRoomPaths()
{
    const ThemeId theme = StageLink::Theme();
    const int stage = StageLink::StageNumber();
    auto& wells = m_VeravaRoomWellParameters;
    wells = {std::make_shared<WellParameters>(), std::make_shared<WellParameters>()};

    // Stage 3 always leads to stage 1 here, so in SMELT_WORKS the blocked path is set to WATER,
    // stage 1.
    if (stage == kLastStage && (GeneratorLinks::IsEnchantressSubquestActive(GeneratorLinks::kSubquestBreakCogMachine) ||
                                GeneratorLinks::IsEnchantressSubquestActive(GeneratorLinks::kSubquestProtectSkeletonKey))) {
        wells[0] = NewWellForNextStage();
        wells[1] = NewWell(OtherThemeOfTier(theme), wells[0]->stage);
        wells[1]->pathIsBlocked = true;
        return;
    }

    // The roll is never below 0, so -1 rules the relic room out.
    int relicChance = -1;
    const bool relicTheme = theme == ThemeId::MUSHROOM || theme == ThemeId::SMELT_WORKS || theme == ThemeId::WATER;
    if (m_WellParameters->wellType == WellType::NORMAL && relicTheme) {
        relicChance = kRelicChance;
        const RunHistory* history = RunHistory::Current();
        const bool reappliedKeys = history && history->HasFlag(RunHistory::FLAG::REAPPLIED_LOADOUT) &&
                                   history->GetInt(RunHistory::INT::ID::RELIC_KEYS_AT_START) > 0;
        if (GeneratorLinks::HoldsRelicKey() || reappliedKeys) relicChance = kRelicChanceWithKey;
    }
    // Only the null test matters here: with no unowned relic left there is nothing to offer. The
    // item that is kept is drawn again when the relic well is built.
    if (!SelectRelicRoomItem()) relicChance = -1;
    const bool bonus = !RunInfo.hasCreatedGenieBonusStage && DifficultySettings::IsOn(DifficultySettings::ID::BONUS_STAGE);
    const float r = engine::Random::Range(0.0f, 100.0f);
    bool forcedLock = false;
    // The integer range leaves out its upper bound, so this is a one in two chance while locks
    // remain to be forced.
    if (GeneratorLinks::NumberOfLocksLeftToForce() >= 1) forcedLock = engine::Random::Range(0, 2) == 0;
    const bool relicWanted = r <= relicChance;
    // A key in hand lets the relic room win over a forced lock. Keys that only come from a
    // reapplied loadout raise the chance but leave the lock in place.
    if (relicWanted && GeneratorLinks::HoldsRelicKey()) forcedLock = false;

    // The flag is set when the path is offered, not when it is taken, so a run gets one offer. The
    // bonus well keeps the current theme and stage, while the other path moves on.
    if (bonus) {
        wells[0] = NewWellForNextStage();
        wells[1] = NewWell(theme, stage);
        wells[1]->wellType = WellType::BONUS;
        RunInfo.hasCreatedGenieBonusStage = true;
        return;
    }
    if (relicWanted && !forcedLock) {
        wells[0] = NewWellForNextStage();
        wells[1] = NewWell(theme, stage);
        wells[1]->wellType = WellType::RELICS;
        wells[1]->m_RelicRoomItem = SelectRelicRoomItem();
        return;
    }
    // A forced lock skips this roll altogether. Otherwise a roll of 75 or less leads to a category
    // pair and a higher one to the blocked pair.
    if (forcedLock || engine::Random::Range(0.0f, 100.0f) <= kCategoryPairMaxRoll) {
        // The roll stands before the test of forcedLock so that it is drawn in both cases.
        const bool lockedPath = engine::Random::Range(0.0f, 100.0f) < kLockedPathBelow || forcedLock;
        const WellTable::CategoryPair pair = GetRandomChoice(lockedPath);
        const bool hardThreats = DifficultySettings::IsOn(DifficultySettings::ID::HARD_CONTINUOUS_THREATS);
        for (size_t i = 0; i < 2; ++i) {
            ThemeId t = theme;
            int s = stage;
            GetNextStageAndTheme(t, s);
            // Element rows are tied to one theme and stage. When both paths lead to the same theme
            // the first pass has already added them, and a second copy would double their share of
            // the weighted draw.
            if (i == 0 || t != wells[0]->theme) {
                AddForcedElementsForSpecialWells(t, s, false);
                AddForcedElementsForSpecialWells(t, s, true);
            }
            // Done once per room and before the first pick, since the pick can only see rows
            // already in the list. A second pass would add the genie and dovovi rows twice and
            // reroll the bonuses of the risk rows.
            if (i == 0) {
                AddNiceMissionRelatedChoices();
                AddNiceParametersToRiskRewardChoices();
            }
            const WellParametersPtr other = i == 0 ? nullptr : wells[0];
            // An empty category falls back to HARD, which has rows without a theme or stage
            // restriction such as "H_fasterchaser".
            WellParametersPtr well = GetRandomWellForCategory(pair[i], t, s, other);
            if (!well) well = GetRandomWellForCategory(WellCategory::HARD, t, s, other);
            if (!well) well = NewWell(t, s);   // only without a generator
            // Hardened before it is stored, so the second pick is compared with the changed ID,
            // category and flags of the first.
            if (hardThreats) MakeHardContinuousThreat(*well);
            wells[i] = well;
        }
        // A threat found on one path only is banned on the other. With "RW_queenbee" against
        // "morefood", the second well gets bannedParameterId "queenbee"; if both paths have the
        // threat, neither is banned.
        for (size_t j = 0; j < 2; ++j) {
            WellParameters& otherWell = *wells[1 - j];
            for (std::string_view k : kThreatIds) {
                if (Has(wells[j]->ID, k) && !Has(otherWell.ID, k)) otherWell.bannedParameterId = std::string(k);
            }
        }
        // The lock goes on path 0, which received the first category of the pair.
        wells[0]->locked = lockedPath;
        if (lockedPath) GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_KEY_USES, 1);
        return;
    }
    wells[1] = std::make_shared<WellParameters>();
    wells[1]->pathIsBlocked = true;
    wells[0] = NewWellForNextStage();
}

// Keeps the rows that fit category, theme, stage and run state. Landing-effect rows are rolled for
// on each call, so two calls with the same arguments can return different lists. The pointers
// returned are the list's own rows, not copies.
std::vector<WellParametersPtr> LevelGenerator::GetRandomWellForAllConditions(const std::vector<WellParametersPtr>& list,
                                                                             WellCategory category, ThemeId theme,
                                                                             int stage, const WellParametersPtr& other)
{
    const bool regimented = GeneratorLinks::WornArmourId() == GeneratorLinks::kRegimentedArmour;
    std::vector<WellParametersPtr> candidates;
    for (const WellParametersPtr& row : list) {
        if (!row) continue;
        if ((row->ID == "dovovi" && RunInfo.hasCreatedDovoviStage) || (row->ID == "genie" && RunInfo.hasCreatedGenie))
            continue;
        if (row->category != category) continue;
        if ((row->restrictedToStage && row->restrictedStage != stage) ||
            (row->restrictedToTheme && row->restrictedTheme != theme))
            continue;
        bool excluded = regimented &&
                        (std::find(kShopIds.begin(), kShopIds.end(), row->ID) != kShopIds.end() || row->moreGold);
        // Matches both the "RW_" and the "H_" variants. Rolls from 88 upwards let the row stay.
        if (Has(row->ID, "_poison") || Has(row->ID, "_bombs") || Has(row->ID, "_flamelanding")) {
            // Drawn for every landing row that got this far, so the draw count does not depend on the armour.
            if (engine::Random::Range(0.0f, 100.0f) < kLandingEffectDropBelow) excluded = true;
        }
        if (!excluded) candidates.push_back(row);
    }
    // Removes the first candidate that repeats the other path's well or bonus. The erase
    // invalidates the iterator, so the loop has to end there.
    if (other) {
        for (auto it = candidates.begin(); it != candidates.end(); ++it) {
            const WellParameters& c = **it;
            if ((c.ID == other->ID && c.category == other->category) || SharesBonus(c, *other)) {
                candidates.erase(it);
                break;
            }
        }
    }
    return candidates;
}

// Draws a weighted row that has not been used since the deck was last cleared, and returns a copy
// with theme and stage filled in. Returns null without a current generator or when no row fits
// even with an empty deck.
WellParametersPtr LevelGenerator::GetRandomWellForCategory(WellCategory category, ThemeId theme, int stage,
                                                           const WellParametersPtr& other)
{
    LevelGenerator* generator = Current();
    if (!generator) return nullptr;
    // Compares ID and category instead of pointers, because element rows are rebuilt for later
    // rooms and would otherwise look new. The category is needed since an element has the same ID
    // in its neutral and exclusive form.
    const auto inDeck = [](const WellParametersPtr& row) {
        return std::any_of(m_SpecialWellsDeck.begin(), m_SpecialWellsDeck.end(), [&](const WellParametersPtr& d) {
            return d->ID == row->ID && d->category == row->category;
        });
    };
    auto candidates = GetRandomWellForAllConditions(generator->m_SpecialWellList, category, theme, stage, other);
    std::erase_if(candidates, inDeck);
    // Once every fitting row has been used, the whole deck is emptied, for other categories too.
    // The filter runs again and rerolls the landing effects.
    if (candidates.empty()) {
        m_SpecialWellsDeck.clear();
        candidates = GetRandomWellForAllConditions(generator->m_SpecialWellList, category, theme, stage, other);
    }
    if (candidates.empty()) return nullptr;
    float total = 0.0f;
    for (const auto& c : candidates) total += c->weight;
    // With weights 0.5, 0.25 and 0.5 the total is 1.25. A draw of 0.6 passes the first sum of 0.5
    // and stops at the second, 0.75.
    const float x = engine::Random::Range(0.0f, total);
    WellParametersPtr chosen = candidates.front();
    float sum = 0.0f;
    for (const auto& c : candidates) {
        sum += c->weight;
        if (sum >= x) {
            chosen = c;
            break;
        }
    }
    // The deck remembers the table row and the caller gets a clone, so later changes such as
    // hardening, locking or banning never reach the list.
    m_SpecialWellsDeck.push_back(chosen);
    WellParametersPtr copy = chosen->Clone();
    copy->theme = theme;
    copy->stage = stage;
    return copy;
}

// The rows are restricted to this theme and stage, so they drop out of the filter for any other
// path.
void LevelGenerator::AddForcedElementsForSpecialWells(ThemeId theme, int stage, bool exclusive)
{
    for (const std::string& name : GetListForThemeAndStage(theme, stage, exclusive))
        m_SpecialWellList.push_back(WellTable::MakeForceElementWell(name, exclusive, theme, stage, true));
}

// The IDs must stay "genie" and "dovovi": the candidate filter uses them to reject these rows once
// the run has created the stage or the genie.
void LevelGenerator::AddNiceMissionRelatedChoices()
{
    if (!RunInfo.hasCreatedGenie && GeneratorLinks::IsGenieUnlocked() && RunInfo.genieTierForMission == -1) {
        auto genie = std::make_shared<WellParameters>();
        genie->name = "GENIE";
        genie->ID = "genie";
        genie->keyElement = KeyElement::GENIE;
        genie->weight = kGenieWeight;
        m_SpecialWellList.push_back(std::move(genie));
    }
    if (!RunInfo.hasCreatedDovoviStage && GeneratorLinks::IsDovoviMinigamePastStart()) {
        auto dovovi = std::make_shared<WellParameters>();
        dovovi->name = "DOVOVI";
        dovovi->ID = "dovovi";
        dovovi->keyElement = KeyElement::DOVOVI;
        m_SpecialWellList.push_back(std::move(dovovi));
    }
}

// Writes into the list's rows themselves, so clones picked afterwards carry the bonus.
void LevelGenerator::AddNiceParametersToRiskRewardChoices()
{
    for (const WellParametersPtr& row : m_SpecialWellList) {
        if (row && row->category == WellCategory::RISK) AddRandomNiceParameter(*row);
    }
}

// Leaves exactly one bonus set. The old ones are cleared first because the same row can pass
// through here again for a later room.
void LevelGenerator::AddRandomNiceParameter(WellParameters& param)
{
    param.noChaser = param.slowerChaser = false;
    param.moreFood = param.moreGold = param.moreMagic = param.moreRelics = false;
    // Gives 0 to 5, with 5 handled by the default branch. For the faster chaser the second draw
    // replaces this one and stops at 3, short of both chaser cases.
    int k = engine::Random::Range(0, 6);
    // A faster chaser never comes with a weaker one.
    if (param.ID == "RW_fasterchaser_1") k = engine::Random::Range(0, 4);
    switch (k) {
    case 0: param.moreFood = true; break;
    case 1: param.moreGold = true; break;
    case 2: param.moreMagic = true; break;
    case 3: param.moreRelics = true; break;
    case 4: param.noChaser = true; break;
    default: param.slowerChaser = true; break;
    }
}

// Every unowned relic of the current theme is equally likely. With none left it returns null
// without drawing.
const UpgradeItem* LevelGenerator::SelectRelicRoomItem() const
{
    const auto candidates = GeneratorLinks::UnownedThemeRelics(StageLink::Theme());
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

// Maps the item to a room name and returns the matching entry of m_RelicsChallengeRooms as written
// there, folder included. An item not in the table uses the default room; the result is empty when
// the room is not among the entries.
std::optional<std::string> LevelGenerator::GetChallengeRoomForRelic(std::string_view itemId) const
{
    static const std::vector<std::pair<std::string_view, std::string_view>> kRooms = {
        {"MOBILE_GEAR", "vorel_smelt_relic_mobilegear"}, {"ICE_WAND", "vorel_water_relic_icewand"},
        {"COFFER", "pellow_smelt_coffer"},               {"GHOST_CAST", "vorel_mushroom_relic_ghostcast"},
        {"BLITZSHARPER", "pellow_mushroom_blitzsharpener"}, {"WIND_ROD", "pellow_mushroom_windwand"},
        {"BUBBLE_FROG", "vorel_water_relic_bubblefrog"},
    };
    std::string_view name = "pellow_mushroom_blitzsharpener";
    for (const auto& [id, room] : kRooms) {
        if (id == itemId) name = room;
    }
    // Entries may carry their folder ("special/<name>").
    for (const std::string& room : m_RelicsChallengeRooms) {
        // For "special/x" the slash is at 7 and the name starts at 8. Without a slash, rfind gives
        // npos, and adding 1 wraps to 0, which keeps the whole string.
        const std::string_view file = std::string_view(room).substr(room.rfind('/') + 1);
        if (file == name) return room;
    }
    return std::nullopt;
}

// Reads the pair left by SetVeravaRoomPaths, so that has to run first. Unset wells give the
// standard room.
std::string LevelGenerator::GetEndOfStageLevelForWellParameters() const
{
    const WellParametersPtr& w0 = m_VeravaRoomWellParameters[0];
    const WellParametersPtr& w1 = m_VeravaRoomWellParameters[1];
    if (!w0 || !w1) return "lvl_end_of_stage";
    const bool plain0 = w0->name == WellTable::kPlainWellName;
    // NewWell sets no name, so bonus and relic wells look plain as well. Their types must be
    // tested before the check for two plain wells, which stands for a blocked path.
    if (plain0 && w1->wellType == WellType::BONUS) return "lvl_end_of_stage";
    if (plain0 && w1->wellType == WellType::RELICS) return "lvl_end_of_stage_relics";
    if (plain0 && w1->name == WellTable::kPlainWellName) {
        // The blueprint room is used in WATER only, and gives way to the ordinary blocked room
        // while the cog machine subquest holds stage 3.
        const bool cogQuestStage = StageLink::StageNumber() == kLastStage &&
                                   GeneratorLinks::IsEnchantressSubquestActive(GeneratorLinks::kSubquestBreakCogMachine);
        if (StageLink::Theme() == ThemeId::WATER && GeneratorLinks::IsBlueprintInGame(GeneratorLinks::kBlueprintFindWater) &&
            !cogQuestStage)
            return "lvl_end_of_stage_blocked_blueprint";
        return "lvl_end_of_stage_blocked";
    }
    if (w0->locked) return "lvl_end_of_stage_locked";
    return "lvl_end_of_stage";
}
