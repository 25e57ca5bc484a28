// StageController: the one switch through which buff, move and food items and the item actions
// take effect, the replacement of an older move by a newer one, and the war horn's blast.
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "save/SaveManager.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/links/HeroLink.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/services/BuffActionLinks.hpp"

namespace {
// Items whose only effect is the hero's flag of the same name (the flag's table is the hero's).
constexpr std::array<std::string_view, 29> kHeroFlagItems = {
    "GLUBB_REPELLENT", "LOOKING_GLASS", "DIRTWRECKER", "CHAIN_EXPLODE", "DOUBLE_WAND_PROJECTILES", "SUPER_KNOCKBACK",
    "HORSESHOE", "BOMB_RING", "HEADBUTT", "ICE_RING", "FIRE_RING", "LUCKY_FOOD_CHARM", "FAMILIAR_LEVEL_UP",
    "LANTERN_GIFT", "BERSERKER", "JUMPIN_FEATHER", "GOLD_MAGNET", "DYNAMO_GAUNTLETS", "DROP_SPARK", "LUCKY_MAGIC_VIAL",
    "EARTH_RING", "WIND_RING", "SPEED_BOOTS", "DYNAMO_GREAVES", "WATER_PROJECTILE", "VAZOVI_SWING", "BREAK_HARD_DIRT",
    "IRON_BOOTS", "LIGHTNING_RING",
};
// These go through the same hero-flag hook as the list above. The count in the type must equal the
// number of names: a larger one would leave empty entries, which an empty ID would match.
constexpr std::array<std::string_view, 9> kMoveItems = {
    "MOVE_SUPER_DOWNTHRUST", "MOVE_AIR_SPIN_ATTACK", "MOVE_ATTACK_180_SLASH", "MOVE_ATTACK_CHARGE", "MOVE_ATTACK_WHIP",
    "MOVE_ATTACK_CHARGE_FLARE_RAZER", "MOVE_ATTACK_CHARGE_BOOMERANG", "MOVE_AIR_GLIDE", "MOVE_GLIDE_CLOUD",
};
// Switched through setSpecialFood instead of the hero's flags, both when gained and when lost.
constexpr std::array<std::string_view, 8> kSpecialFoods = {
    "FOOD_SPECIAL_FORTIFIED_ROAST", "FOOD_SPECIAL_EYEWATERING_CURRY", "FOOD_SPECIAL_ROASTED_BEETLE_SHELLS",
    "FOOD_SPECIAL_PRODIGIOUS_FUNGI", "FOOD_SPECIAL_BLUE_BORSCHT", "FOOD_SPECIAL_TORTILE_TRIFLE",
    "FOOD_SPECIAL_CLEAN_PLATE", "FOOD_SPECIAL_TEARS",
};
// Items that are really actions: keys and eggs to carry, vendors, leaderboards, figure companions,
// capsule bets, genie wishes and blueprints.
constexpr std::array<std::string_view, 24> kActionItems = {
    "KEY_SKELETON", "KEY_GLASS", "KEY_WOOD", "KEY_METAL", "KEY_RELIC", "EGG_NORMAL", "EGG_GLASS", "OMEGA_SAW_TRAINING",
    "OMEGA_SAW_HARD", "LEADERBOARD_DAILY_RUN", "LEADERBOARD_WEEKLY_RUN", "LEADERBOARD_SHOW", "AMIIBO_DISMISS_FAIRY",
    "AMIIBO_SUMMON", "SKIP_CAPSULE_1", "SKIP_CAPSULE_2", "GENIE_RICHES", "GENIE_HEALTH", "GENIE_POWER", "GENIE_INSIGHT",
    "GENIE_AID", "GENIE_PIXIES", "GENIE_PIXIES_REPLAY", "BLUEPRINT",
};

// N is deduced, so lists of different lengths share one search; the match is exact and
// case-sensitive.
template <size_t N>
bool Listed(const std::array<std::string_view, N>& list, std::string_view id)
{
    for (std::string_view entry : list) {
        if (entry == id) return true;
    }
    return false;
}

// insert() reports true only for text not yet in the set, so each different message, and with it
// each item ID, is logged a single time while the program runs.
void LogOnce(const std::string& what)
{
    static std::set<std::string> logged;
    if (logged.insert(what).second) engine::Log::Warning(what);
}

// Step, in world units, to which TriggerWarHorn snaps the blast's x.
constexpr float kWarHornGrid = 8.0f;
} // namespace

namespace BuffActionLinks {
// A local static is built on the first call, so code that fills hooks during static initialisation
// finds them ready whatever the order of the source files.
Hooks& Current()
{
    static Hooks hooks;
    return hooks;
}
} // namespace BuffActionLinks

// One branch at most handles the item; an ID that fits none changes nothing here. Afterwards, when
// adding, items of the same move type are switched off through this same method.
void StageController::UseBuffEvent(std::string_view itemId, int moveType, bool adding)
{
    BuffActionLinks::Hooks& links = BuffActionLinks::Current();
    const auto heroFlag = [&] {
        if (!links.setHeroFlag(itemId, adding)) LogOnce("buff: no hero flag answers \"" + std::string(itemId) + "\"");
    };
    if (Listed(kHeroFlagItems, itemId) || Listed(kMoveItems, itemId)) {
        heroFlag();
    } else if (itemId == "CHARM_SPELL") {
        heroFlag();
        links.shopDiscount(adding);
    } else if (itemId == "POTION_BOOST") {
        heroFlag();
        links.refreshMagicCounter();
    } else if (itemId == "VIAL_OF_REVIVAL") {
        heroFlag();
        // Cleared on gain and on loss alike, so a newly gained vial starts as unused.
        m_PlayerUsedVialOfRevival = false;
    } else if (itemId == "POP_ROCK") {
        heroFlag();
        for (Level* level : levels) {
            if (!level) continue;
            if (adding) {
                // Pebbles go first, so the stones made from them exist when stones are turned into
                // catalysts.
                level->TurnSomePebblesIntoStones();
                level->TurnStonesIntoCatalysts();
            } else {
                level->RevertStonesToNormal();
            }
        }
    } else if (Listed(kSpecialFoods, itemId)) {
        links.setSpecialFood(itemId, adding);
    } else if ((itemId == "OMEGA_SAW_TRAINING" || itemId == "OMEGA_SAW_HARD") && links.challengeItemUsed) {
        // The block challenge's items start the challenge of the vendor who sold them.
        if (adding) links.challengeItemUsed(itemId);
    } else if (itemId == "LEADERBOARD_SHOW" && links.showLeaderboard) {
        // The hook is tested in the branch condition: while it is empty, "LEADERBOARD_SHOW" drops
        // through to the kActionItems branch, which tries itemAction and logs if that answers
        // false. The challenge and figure items work the same way.
        if (adding) links.showLeaderboard();
    } else if (itemId == "AMIIBO_DISMISS_FAIRY" && links.dismissFigureCompanion) {
        if (adding) links.dismissFigureCompanion();
    } else if (itemId == "AMIIBO_SUMMON" && links.openFigureSummon) {
        if (adding) links.openFigureSummon();
    } else if (Listed(kActionItems, itemId)) {
        // Losing such an item must not make its key, egg or wish again.
        if (adding && !links.itemAction(itemId)) {
            LogOnce("buff: the action of \"" + std::string(itemId) + "\" is not built yet; nothing happens");
        }
        // Told whatever itemAction answered, since the two hooks have different owners.
        if (adding && (itemId == "SKIP_CAPSULE_1" || itemId == "SKIP_CAPSULE_2")) links.capsuleBetTaken();
    }
    // Only adding can replace a move. The calls made from there pass adding as false, so the
    // recursion ends after one level.
    if (adding) OverrideVaruzuVevoruMove(itemId, moveType);
}

// Takes the hero's other temporary items of this move type out of his inventory and undoes the
// effect of each. The new item's ID is passed along as the one to keep; a move type of 0 replaces
// nothing.
void StageController::OverrideVaruzuVevoruMove(std::string_view itemId, int moveType)
{
    if (moveType == 0) return;
    for (const std::string& older : BuffActionLinks::Current().takeTempItemsOfMoveType(moveType, itemId)) {
        UseBuffEvent(older, moveType, false);
    }
}

// True only when the notice was shown. A negative index means the item has no bit to remember it
// by, so it is not announced.
bool StageController::TryPickupBuffFirstTime(std::string_view itemId, int catalogueIndex)
{
    if (catalogueIndex < 0 || SaveManager::GetBitValue(kPickedUpItemsKey, catalogueIndex)) return false;
    const std::string id(itemId);
    // For "HORSESHOE" the keys are "Items/HORSESHOE_NAME" and "Items/HORSESHOE_DESCRIPTION"; the
    // second colour tag ends the name's blue before the description starts.
    const std::string text = "<color=#58A2FF>" + engine::Localization::Translate("Items/" + id + "_NAME") + "<color=#FFFFFF>\n" +
                             engine::Localization::Translate("Items/" + id + "_DESCRIPTION");
    BuffActionLinks::Current().largeNotification(text, itemId);
    // Kept in memory; written with the next save.
    SaveManager::SetBitValue(kPickedUpItemsKey, catalogueIndex, true);
    return true;
}

// Does nothing without a hero, a pool or a free trigger. The blast keeps the defaults of
// WarHornBlast apart from who caused it.
void StageController::TriggerWarHorn(bool isFromPlayer)
{
    IHeroLink* hero = Hero(0);
    ObjectPool* pool = ObjectPool::Instance();
    if (!hero || !pool) return;
    const engine::Vec2 p = hero->Position();
    // Truncation goes towards zero: x = 117.9 gives 14 steps, so 112, and x = -5 gives 0. The
    // height is left as it is.
    const float x = std::trunc(p.x / kWarHornGrid) * kWarHornGrid;
    engine::SceneObject* trigger = pool->Create("explosion trigger", 0, {x, p.y, 0.0f});
    if (!trigger) return;
    WarHornBlast blast;
    blast.fromPlayer = isFromPlayer;
    BuffActionLinks::Current().setUpWarHorn(*trigger, blast);
}
