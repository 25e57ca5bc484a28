/*
 * Works out what follows a cutscene: which further cutscenes are applied along with it, and which
 * scene change comes next. Chain and GetSceneChangeData decide from the same facts, so their
 * conditions have to be kept in step. Both depend on the flyby counter, which Chain only reads
 * from the facts and GetSceneChangeData changes through its reference argument. The resulting
 * flags and counter can then be put into words by SceneChangeName. The scene change itself is only
 * described here, not carried out.
 */
#include "story/cutscenes/CutsceneEnding.hpp"

namespace CutsceneEnding {

using CutsceneObject::ID;

namespace {
// The counter value after which the next leg request ends a flyby; 4 makes the next drill leg the ambush.
constexpr int kLegsInFlyby = 6;
constexpr int kAmbushLegCounter = 4;

bool IsRunEnding(ID id) { return id == ID::ZORID_OZAVUV_END || id == ID::ZORID_OZAVUV_END_TRUE_FAIL || id == ID::ENCHANTRESS_END; }

// The ambush leg: a seen ambush is passed too, else the drill flyby's end stands.
void ContinueWithAmbush(std::vector<ID>& applied, const ChainFacts& facts)
{
    if (facts.Seen(ID::RIDUR_FLYBY_SMELT_AMBUSH)) applied.push_back(ID::RIDUR_FLYBY_SMELT_AMBUSH);
}
} // namespace

// Row order is leg order: the two lookups below take a leg counted from 1, so leg 3 reads the
// third row.
const std::array<CREDIT_FLYBY_DATA, 6> CreditFlybyData = {{
    {ThemeId::MUSHROOM, 0, false, false, false},
    {ThemeId::SMELT_WORKS, 1, false, false, false},
    {ThemeId::SMELT_WORKS, 1, true, true, false},
    {ThemeId::WATER, 1, false, false, false},
    {ThemeId::MAGIC_LANDFILL, 1, true, false, false},
    {ThemeId::DK_CASTLE, 1, true, true, true},
}};

std::vector<std::pair<ThemeId, int>> CreditFlybyLegs()
{
    std::vector<std::pair<ThemeId, int>> legs;
    for (const CREDIT_FLYBY_DATA& leg : CreditFlybyData) legs.emplace_back(leg.theme, leg.stage);
    return legs;
}

bool FlybyLegHidesFarBackground(int leg)
{
    if (leg < 1 || leg > static_cast<int>(CreditFlybyData.size())) return false;
    return CreditFlybyData[static_cast<size_t>(leg - 1)].hideFarBackground;
}

bool FlybyLegHidesParallax(int leg)
{
    if (leg < 1 || leg > static_cast<int>(CreditFlybyData.size())) return false;
    return CreditFlybyData[static_cast<size_t>(leg - 1)].hideParallax;
}

// The list starts with id itself, followed by the cutscenes passed over after it, in order.
// CREDITS_PRE with the skip option on and both later scenes seen gives CREDITS_PRE, CREDITS_FLYBY,
// CREDITS_POST.
std::vector<ID> Chain(ID id, const ChainFacts& facts)
{
    std::vector<ID> applied{id};
    if (IsRunEnding(id)) {
        if (facts.skipSeenOption && facts.Seen(ID::RIDUR_FLYBY)) {
            applied.push_back(ID::RIDUR_FLYBY);
            if (facts.HardestNightmare()) ContinueWithAmbush(applied, facts);
        }
        return applied;
    }
    switch (id) {
    case ID::RIDUR_FLYBY:
        if ((facts.skipped || facts.flybyLeg == kAmbushLegCounter) && facts.HardestNightmare() && facts.skipSeenOption) {
            ContinueWithAmbush(applied, facts);
        }
        break;
    case ID::CREDITS_PRE:
        if (facts.skipSeenOption && facts.Seen(ID::CREDITS_FLYBY)) {
            applied.push_back(ID::CREDITS_FLYBY);
            // Nested on purpose: a seen CREDITS_POST can't be passed while the flyby before it
            // still has to play.
            if (facts.Seen(ID::CREDITS_POST)) applied.push_back(ID::CREDITS_POST);
        }
        break;
    case ID::CREDITS_FLYBY:
        if ((facts.skipped || facts.flybyLeg == kLegsInFlyby) && facts.skipSeenOption && facts.Seen(ID::CREDITS_POST)) {
            applied.push_back(ID::CREDITS_POST);
        }
        break;
    default: break;
    }
    return applied;
}

SceneChangeData GetSceneChangeData(ID id, const ChainFacts& facts, int& flybyLeg)
{
    SceneChangeData change;
    auto nextLeg = [&change](bool drill) {
        change.willMoveToNextWorldForFlyby = true;
        change.isRidurFlyby = drill;
    };
    if (IsRunEnding(id)) {
        flybyLeg = 0;
        nextLeg(true);
        return change;
    }
    switch (id) {
    case ID::RIDUR_FLYBY:
        if (facts.skipped || (facts.skipSeenOption && facts.Seen(ID::RIDUR_FLYBY))) {
            // Moves the counter past the remaining legs: to the ambush at nightmare level 10 or
            // above, else to the flyby's end. Without a skip the counter stays as it came in.
            flybyLeg = facts.nightmareMode && facts.nightmareLevel >= 10 ? kAmbushLegCounter : kLegsInFlyby;
        }
        nextLeg(true);
        break;
    case ID::CREDITS_PRE:
        flybyLeg = 0;
        nextLeg(false);
        break;
    case ID::CREDITS_POST: change.returnToTitleScreenAndResetCutsceneStatics = true; break;
    case ID::CREDITS_FLYBY:
        if (facts.skipped || (facts.skipSeenOption && facts.Seen(ID::CREDITS_FLYBY))) flybyLeg = kLegsInFlyby;
        nextLeg(false);
        break;
    case ID::RIDUR_FLYBY_SMELT_AMBUSH: change.blackZiroveLevel = true; break;
    default: break;
    }
    return change;
}

// With six legs, a counter of 2 gives "leg 3" and 6 gives "ends". No flag set gives an empty
// string.
std::string SceneChangeName(const SceneChangeData& change, int flybyLeg, int legCount)
{
    if (change.returnToTitleScreenAndResetCutsceneStatics) return "title";
    if (change.willMoveToNextWorldForFlyby) {
        const std::string flyby = change.isRidurFlyby ? "drill flyby" : "credits flyby";
        if (flybyLeg >= legCount) return flyby + " ends";
        return flyby + " leg " + std::to_string(flybyLeg + 1);
    }
    if (change.blackZiroveLevel) return "black zirove level";
    return {};
}

Answers& Stand()
{
    static Answers answers;
    return answers;
}

// A flyby counts as seen only once its counter has reached 6, so single legs leave no key.
bool WritesSeenKey(ID id, int flybyLeg)
{
    if (id == ID::RIDUR_FLYBY || id == ID::CREDITS_FLYBY) return flybyLeg == kLegsInFlyby;
    return true;
}

} // namespace CutsceneEnding
