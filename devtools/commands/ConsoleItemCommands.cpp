/*
 * Gives the hero relics, buffs, familiars and special foods from the console, spawns catalogue
 * entries, and steers boss fights. The handlers bound in Register fetch the hero, stage or bar
 * they need and end quietly if one is missing. Typed names reach the game through shared helpers
 * that ignore case: ItemIDs for relics, buffs and foods, FamiliarKind for familiars,
 * FindIgnoringCase for spawns. Boss commands find their target through FirstBoss and BossRoomOf,
 * or leave for another room by a warp or a screen swipe.
 */
#include "devtools/commands/ConsoleItemCommands.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossAreaGenerator.hpp"
#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "devtools/commands/ConsoleHeroCommands.hpp"
#include "engine/core/Log.hpp"
#include "levelgen/LevelContentData.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/health/SpecialFoods.hpp"
#include "stage/session/GameSessionController.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "levelgen/Level.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "foundation/util/Utilities.hpp"

namespace ConsoleItemCommands {

namespace {
using Pair = DebugConsole::Console::PARAMETER_PAIR;

constexpr float kKillDamage = 999.0f;
// Added on top of the permanent pips at each warp to this room, so repeating the command raises
// the bar again.
constexpr int kBlackZiroveExtraPips = 2;

// The names must stay in capitals, since FamiliarKind compares them with the typed name in
// capitals.
constexpr std::pair<std::string_view, Familiar::FamiliarType> kFamiliarKinds[] = {
    {"GRIVANE", Familiar::FamiliarType::Grivane},
    {"FRUDDLE", Familiar::FamiliarType::Fruddle},
    {"FAIRY", Familiar::FamiliarType::Fairy},
    {"GLUBB", Familiar::FamiliarType::Glubb},
    {"AMIIBO_DELVAR", Familiar::FamiliarType::Amiibo_Delvar},
    {"AMIIBO_GOLD_DELVAR", Familiar::FamiliarType::Amiibo_Gold_Delvar},
    {"AMIIBO_KELBRIN", Familiar::FamiliarType::Amiibo_Kelbrin},
    {"AMIIBO_ZAPHET", Familiar::FamiliarType::Amiibo_Zaphet},
    {"AMIIBO_OSTRUM", Familiar::FamiliarType::Amiibo_Ostrum},
    {"ZUDOZEDA", Familiar::FamiliarType::Zudozeda},
};

void Relic(const Pairs& pairs)
{
    Player* hero = StageController::CurrentHero();
    Inventory* inventory = Inventory::GetInventory(1);
    if (!hero || !inventory) return;
    // IDs the inventory doesn't know are skipped, and the rest of the list is still given.
    for (const std::string& id : ItemIDs(pairs)) {
        if (const UpgradeItem* item = inventory->GetItemByID(id))
            Inventory::CreateAndGiveRelicPickup(*hero, *item, true, true, {}, false, false, true, false, false);
    }
}

// A buff the hero holds goes; one he lacks comes.
void Buff(const Pairs& pairs)
{
    Player* hero = StageController::CurrentHero();
    Inventory* inventory = Inventory::GetInventory(1);
    StageController* stage = StageController::Instance();
    if (!hero || !inventory || !stage) return;
    HeroItemBuffs& buffs = HeroItemBuffs::Ensure(*hero);
    // Each ID is judged when its turn comes, so naming a lacking buff twice in one command adds it
    // and then takes it off again.
    for (const std::string& id : ItemIDs(pairs)) {
        const UpgradeItem* item = inventory->GetItemByID(id);
        if (!item) continue;
        const int moveType = static_cast<int>(item->m_MoveType);
        if (buffs.HasPlayerTempItem(id)) {
            // In both branches the stage gets the buff event before the hero's list changes; the
            // last argument tells it whether the buff comes (true) or goes (false).
            stage->UseBuffEvent(id, moveType, false);
            buffs.m_TempItems.erase(std::find(buffs.m_TempItems.begin(), buffs.m_TempItems.end(), id));
        } else {
            stage->UseBuffEvent(id, moveType, true);
            buffs.AddTempItem(id, item->m_Type);
        }
    }
}

void AddFamiliar(const Pairs& pairs)
{
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    for (const Pair& pair : pairs) {
        // The name may arrive as a keyword or as a free word; the keyword wins when there is one.
        const std::string name = pair.keyword.empty() ? pair.stringParameter : pair.keyword;
        const std::optional<Familiar::FamiliarType> kind = FamiliarKind(name);
        // Tested before any figure is removed, so a mistyped name doesn't cost the hero the one he
        // has.
        if (!kind) continue;
        // A figure takes the place of the current one, so that one is removed before the new one
        // is added. "amiibo_zaphet" does this; "fairy" joins the familiars already there.
        if (Utilities::AsciiUpper(std::string(name)).find("AMIIBO") != std::string::npos) RemoveCurrentAmiibo();
        PlayerFamiliarManager::Ensure(*hero).AddFamiliar(*kind, true, nullptr, false, false, false, 1, -1, -1);
    }
}

// "spawn [enemy N] [object N] [N]": the first match made at the hero, an enemy set up for the level.
void Spawn(const Pairs& pairs)
{
    const AssetCatalogue* catalogue = AssetCatalogue::Instance();
    Player* hero = StageController::CurrentHero();
    StageController* stage = StageController::Instance();
    if (!catalogue || !hero || !stage || !stage->m_CurrentLevel) return;
    Level& level = *stage->m_CurrentLevel;
    const engine::Vec3 at = hero->GetObject().Position();
    for (const Pair& pair : pairs) {
        // Names are needed here, so pairs without a value and pairs holding a whole number are
        // passed over.
        if (!pair.hasParameter || pair.parameterIsInt) continue;
        // A free word is looked for among the enemies first and the objects second, so a name
        // found in both makes the enemy. The words "enemy" and "object" limit the search to one
        // list.
        if (pair.keyword.empty() || pair.keyword == "enemy") {
            if (const std::optional<std::string> key = FindIgnoringCase(catalogue->GetAllEnemies(), pair.stringParameter)) {
                if (engine::SceneObject* made = engine::Templates::TryInstantiate(catalogue->GetEnemy(*key), at, &level.GetObject())) {
                    // What is made becomes a child of the current level's object; if it carries an
                    // Enemy component, that is initialised with the same level.
                    if (Enemy* enemy = made->GetComponent<Enemy>()) enemy->Init(&level, false);
                }
                // A matching name ends the command even if nothing could be made from it; later
                // names are not tried.
                return;
            }
        }
        if (pair.keyword.empty() || pair.keyword == "object") {
            if (const std::optional<std::string> key = FindIgnoringCase(catalogue->GetAllObjects(), pair.stringParameter)) {
                engine::Templates::TryInstantiate(catalogue->GetObject(*key), at, &level.GetObject());
                return;
            }
        }
    }
}

void SpecialFood(const Pairs& pairs)
{
    IHealthBarLink* link = HealthBarLink::Current();
    HealthBar* bar = link ? link->PlayerHealthBar() : nullptr;
    StageController* stage = StageController::Instance();
    if (!bar || !stage) return;
    // The stage is reached through a callback, so ToggleSpecialFoods itself needs only the bar and
    // the words.
    ToggleSpecialFoods(pairs, *bar, [stage](const std::string& id, bool adding) { stage->UseBuffEvent(id, 0, adding); });
}

// The black zirove's room on the smelting works' first stage, the hero made a little sturdier.
void WarpToBlackZirove()
{
    // Both refusals come before the first change, so a running fade or a missing level leaves the
    // test chunk, the pips and the hero's health as they were.
    if (ConsoleHeroCommands::RefusedDuringFade("boss blackzirove")) return;
    const std::shared_ptr<const LevelContentData> content = LevelContentData::Instance;
    if (!content || !content->m_BlackZiroveBossLevel) {
        ConsoleToolCommands::PrintToConsole("boss blackzirove: the level catalogue has no black zirove boss level; nothing changed");
        return;
    }
    // The test chunk must be stored before the warp, because the stage is entered later, in the
    // fade's callback.
    GameSessionController::TestChunkType = GameSessionController::TEST_CHUNK_TYPE::BLACK_ZIROVE;
    GameSessionController::TestChunk = content->m_BlackZiroveBossLevel->Text();
    ConsoleHeroCommands::ResetPlayerForWarp();
    if (UICanvas* ui = UICanvas::UI()) {
        if (HealthBar* bar = ui->PlayerHealthBar()) bar->SetTotalPipValues(bar->GetTotalPermanentPips() + kBlackZiroveExtraPips, bar->GetTotalTempPips());
    }
    // Healing follows the change of pips, so that the two extra ones are filled as well.
    if (Player* hero = StageController::CurrentHero()) hero->FullyHeal(false, true, false, true);
    ConsoleHeroCommands::Warp(ThemeId::SMELT_WORKS, 1, false);
}

// "kill" and "nextphase" can run in one command, in that fixed order whatever the order typed.
// "blackzirove" then ends the command, so a genie word beside it is ignored.
void Boss(const Pairs& pairs)
{
    auto has = [&pairs](std::string_view word) {
        return std::any_of(pairs.begin(), pairs.end(), [word](const Pair& pair) { return pair.keyword == word; });
    };
    if (has("kill")) {
        StageController* stage = StageController::Instance();
        if (Enemy* boss = stage ? FirstBoss(stage->EnemyList(), stage->m_CurrentLevel) : nullptr)
            boss->TakeHit(false, kKillDamage, nullptr, nullptr, false, false, false, nullptr, nullptr);
    }
    if (has("nextphase")) {
        // The boss is searched for again, so after a "kill" in the same command a destroyed one is
        // no longer picked.
        StageController* stage = StageController::Instance();
        Enemy* boss = stage ? FirstBoss(stage->EnemyList(), stage->m_CurrentLevel) : nullptr;
        if (BossRoomEvents* room = boss ? BossRoomOf(*boss) : nullptr) room->AdvanceBossPhase();
    }
    if (has("blackzirove")) {
        WarpToBlackZirove();
        return;
    }
    if (has("genie") || has("genie_alt")) {
        // Stage 0 is the overworld, where the genie words only print a message.
        if (StageController::Stage == 0) {
            ConsoleToolCommands::PrintToConsole(std::string(kGenieInOverworld));
            return;
        }
        // The teleport is handed to the screen swipe as its callback; without a canvas nothing
        // happens.
        if (UICanvas* ui = UICanvas::UI()) ui->SwipeScreen([] { Enemies::Genie_Boss::GenieBossAreaGenerator::TeleportToLamp(); }, true, 10.0f, 0.75f);
    }
}
} // namespace

// Keeps the unnamed, non-empty words that are not whole numbers, in typed order and in capitals:
// "roast 12 Tears" gives ROAST and TEARS. Duplicates stay, so a caller that toggles will toggle
// twice.
std::vector<std::string> ItemIDs(const Pairs& pairs)
{
    std::vector<std::string> ids;
    for (const Pair& pair : pairs)
        if (pair.keyword.empty() && pair.hasParameter && !pair.parameterIsInt && !pair.stringParameter.empty())
            ids.push_back(Utilities::AsciiUpper(std::string(pair.stringParameter)));
    return ids;
}

// Returns the list's own spelling and not the typed one, because the caller uses it as the key for
// the catalogue. If two names differ only in case, the first in the list wins.
std::optional<std::string> FindIgnoringCase(const std::vector<std::string>& names, std::string_view name)
{
    const std::string wanted = Utilities::AsciiUpper(std::string(name));
    for (const std::string& candidate : names)
        if (Utilities::AsciiUpper(std::string(candidate)) == wanted) return candidate;
    return std::nullopt;
}

std::optional<Familiar::FamiliarType> FamiliarKind(std::string_view name)
{
    const std::string upper = Utilities::AsciiUpper(std::string(name));
    for (const auto& [kindName, type] : kFamiliarKinds)
        if (kindName == upper) return type;
    return std::nullopt;
}

// "roast" becomes the prefix plus FORTIFIED_ROAST. A name that isn't in the short list is put in
// capitals and passed on, so "clean_plate" works in full; an unknown one gets an ID as well, and
// it is the caller's search that rejects it.
std::string SpecialFoodID(std::string_view name)
{
    static constexpr std::pair<std::string_view, std::string_view> kShortNames[] = {
        {"roast", "FORTIFIED_ROAST"},     {"fungi", "PRODIGIOUS_FUNGI"},       {"borscht", "BLUE_BORSCHT"},
        {"curry", "EYEWATERING_CURRY"},   {"shells", "ROASTED_BEETLE_SHELLS"}, {"plate", "CLEAN_PLATE"},
        {"trifle", "TORTILE_TRIFLE"},     {"tears", "TEARS"},
    };
    std::string id = Utilities::AsciiUpper(std::string(name));
    // The short names are stored in lowercase while ItemIDs delivers capitals, so a lowercase copy
    // is needed to match them.
    const std::string lower = Utilities::AsciiLower(std::string(name));
    for (const auto& [shortName, full] : kShortNames)
        if (shortName == lower) id = full;
    return std::string(HealthBar::SpecialFood::kIdPrefix) + id;
}

// Sends a buff event per known food and itself changes nothing on the bar but the display,
// refreshed once at the end. An unknown name is logged and the rest go on. An active food that
// isn't one-shot is sent false, an inactive one true, and a one-shot food true in either state.
void ToggleSpecialFoods(const Pairs& pairs, HealthBar& bar, const BuffEvent& buff)
{
    for (const std::string& name : ItemIDs(pairs)) {
        const std::string id = SpecialFoodID(name);
        const auto& foods = bar.SpecialFoodList();
        const auto food = std::find_if(foods.begin(), foods.end(), [&id](const auto& f) { return f->ID() == id; });
        if (food == foods.end()) {
            engine::Log::Warning("food: '" + name + "' is no special food (" + id + ")");
            continue;
        }
        // A one-shot food is always given again; the others switch.
        buff(id, (*food)->IsOneShot() || !(*food)->IsActive());
    }
    bar.UpdateSpecialFoodUI();
}

BossRoomEvents* BossRoomOf(const Enemy& boss)
{
    // The room and its holder sit on the boss's root, which may be above the enemy's own object.
    for (engine::SceneObject* object = &boss.GetObject(); object; object = object->Parent()) {
        // The leading :: picks the global class, since plain Boss would name the command function
        // in this namespace. The holder counts only if it belongs to this very enemy, so another
        // boss's holder on a shared parent isn't used.
        if (const ::Boss* holder = object->GetComponent<::Boss>(); holder && holder->GetEnemy() == &boss && holder->GetBossRoomEvents())
            return holder->GetBossRoomEvents();
        // Tried after the holder on the same object; the nearest object with either one ends the
        // climb.
        if (BossRoomEvents* room = object->GetComponent<BossRoomEvents>()) return room;
    }
    return nullptr;
}

// Takes the first match in list order: on the given level, an Enemy marked as boss, and not yet
// destroyed. Without a level there is no match, so bosses of other levels are never returned.
Enemy* FirstBoss(const std::vector<IStageEnemy*>& enemies, const Level* level)
{
    if (!level) return nullptr;
    for (IStageEnemy* candidate : enemies) {
        if (!candidate || candidate->OwnLevel() != level) continue;
        // The cast gives null when the component isn't an Enemy, and the test below then skips the
        // candidate.
        Enemy* enemy = dynamic_cast<Enemy*>(&candidate->EnemyComponent());
        if (enemy && enemy->m_IsBoss && !enemy->IsDestroyed()) return enemy;
    }
    return nullptr;
}

void RemoveCurrentAmiibo()
{
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    PlayerFamiliarManager& manager = PlayerFamiliarManager::Ensure(*hero);
    const std::vector<Familiar*> figures = manager.GetAmiiboFamiliars();
    // Removes just the first figure in the list; with none there is nothing to do.
    if (!figures.empty()) manager.RemoveFamiliar(*figures.front(), true, true, true);
}

// Binds the command names to the handlers above; until it has run, the table has no handlers from
// here.
void Register()
{
    using ConsoleKeywordTable::RegisterHandler;
    RegisterHandler("Relic", [](const Pairs& pairs) { Relic(pairs); });
    RegisterHandler("Buff", [](const Pairs& pairs) { Buff(pairs); });
    RegisterHandler("AddFamiliar", [](const Pairs& pairs) { AddFamiliar(pairs); });
    RegisterHandler("Boss", [](const Pairs& pairs) { Boss(pairs); });
    RegisterHandler("Spawn", [](const Pairs& pairs) { Spawn(pairs); });
    RegisterHandler("SpecialFood", [](const Pairs& pairs) { SpecialFood(pairs); });
}

} // namespace ConsoleItemCommands
