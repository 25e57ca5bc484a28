/*
 * Carries out the console's hero, item and travel commands by acting on the hero, the inventory,
 * the health bar and the stage controller. Register binds a handler per command name, and the
 * handlers walk the typed pairs and mostly pass over words they don't know. Travel runs in two
 * steps: ReadWorld turns the words into a checked request without touching the game, then SetWorld
 * applies it and hands over to Warp. Warp readies the hero at once but moves to the stage only in
 * the fade's callback, so what the new stage needs must be set before the fade starts.
 */
#include "devtools/commands/ConsoleHeroCommands.hpp"

#include <algorithm>
#include <charconv>

#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "devtools/ConsoleKeywordTable.hpp"
#include "devtools/ConsoleToolCommands.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DigResults.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/StageName.hpp"
#include "ui/title/TitleScreen.hpp"
#include "ui/hud/GearCounter.hpp"

namespace ConsoleHeroCommands {

namespace {
using Pair = DebugConsole::Console::PARAMETER_PAIR;

constexpr std::string_view kGameStartLock = "game start";
constexpr int kPlayer1 = 1;
// "health reset": the bar of a new hero.
constexpr int kHealthPerPip = 2;
// ResetPips combines this with the value above: 4 pips of 2 half pips each, so 8 half pips when
// full.
constexpr int kStartPips = 4;

// Accepts a text only if the whole of it is a number that fits an int. "12" gives 12 and "-3"
// gives -3, while "12x", "+5", " 12", an empty text and a number too large give none.
std::optional<int> WholeNumber(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use and still reports success, so "12x"
    // would pass as 12 without the comparison with the end.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Cuts at each separator and keeps empty parts: "12.3.2.well" gives four parts, "12." gives "12"
// and "". There is at least one part even for an empty text, so a caller may read parts[0]
// unchecked. The parts are views into the text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

bool IsInt(const Pair& pair) { return pair.hasParameter && pair.parameterIsInt; }

Player* Hero() { return StageController::CurrentHero(); }

} // namespace

// Works in two passes. The loop only collects the words, a later word replacing an earlier one of
// its kind; the seed text is taken apart afterwards, so the theme and stage of a four-part seed
// win over those typed separately, wherever they stand. Nothing outside the request and the error
// text is written.
std::optional<WorldRequest> ReadWorld(const Pairs& pairs, std::string* error)
{
    auto fail = [error](std::string message) -> std::optional<WorldRequest> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    WorldRequest request;
    // 0 stands for "no theme named", which is why a lone seed can be told from a warp further
    // down; real themes count from 1.
    int themeNumber = 0;
    std::string seedText;
    for (const Pair& pair : pairs) {
        if (pair.keyword == "stage" && IsInt(pair)) request.stage = pair.intParameter;
        else if (pair.keyword == "boss") {
            request.stage = 3;
            request.boss = true;
        } else if (pair.keyword == "reset") request.reset = true;
        // "seed 12" arrives through the row's numeric seed, "seed 12.3.2.well" through its named one.
        else if (pair.keyword == "seed" && IsInt(pair)) seedText = std::to_string(pair.intParameter);
        else if (pair.keyword == "seed" && pair.hasParameter) seedText = pair.stringParameter;
        else if (pair.keyword.empty() && IsInt(pair)) themeNumber = pair.intParameter;
    }
    if (!seedText.empty()) {
        // "12.3.2.well" gives seed 12, theme 3, stage 2 and well "well". A plain "12" gives one
        // part and sets the seed alone. Two, three or five parts are refused, so a well ID can't
        // contain a dot.
        const std::vector<std::string_view> parts = Split(seedText, '.');
        const std::optional<int> seed = WholeNumber(parts[0]);
        if (!seed) return fail("world: seed '" + seedText + "' is no whole number; nothing changed");
        request.seed = *seed;
        if (parts.size() == 4) {
            const std::optional<int> theme = WholeNumber(parts[1]);
            const std::optional<int> stage = WholeNumber(parts[2]);
            if (!theme || !stage || parts[3].empty())
                return fail("world: seed '" + seedText + "' is not seed.theme.stage.wellID with whole numbers; nothing changed");
            themeNumber = *theme;
            request.stage = *stage;
            request.wellID = std::string(parts[3]);
        } else if (parts.size() != 1) {
            return fail("world: seed '" + seedText + "' is neither a seed nor seed.theme.stage.wellID; nothing changed");
        }
    }
    // Leaves warp false, so the other words of such a request have no effect. A four-part seed
    // doesn't end here: with theme 0 it goes on to the range check and is refused.
    if (themeNumber == 0 && request.seed && !request.wellID) return request;   // the seed alone
    if (themeNumber < 1 || themeNumber > kThemeCount)
        return fail("world: theme " + std::to_string(themeNumber) + " is not one of 1 to " + std::to_string(kThemeCount) + "; nothing changed");
    // Typed themes start at 1 and the enum at 0, so theme 1 becomes value 0. The range check above
    // keeps the cast within the themes.
    request.theme = static_cast<ThemeId>(themeNumber - 1);
    request.warp = true;
    return request;
}

// Without "boss" the requested stage passes through unchanged. With it the theme decides, and the
// stage held in the request is ignored.
int WarpStage(const WorldRequest& request)
{
    if (!request.boss) return request.stage;
    return request.theme == ThemeId::CHRYSTAL_CORE ? 1 : 3;
}

void SetWorld(const Pairs& pairs, const Printer& print)
{
    // During a fade, or with a dead hero, the command ends before reading its words, so not even
    // the seed changes.
    if (TransitionController* transition = TransitionController::Instance(); transition && transition->IsFading()) return;
    if (Player* hero = Hero(); hero && hero->IsDead()) return;
    std::string error;
    const std::optional<WorldRequest> request = ReadWorld(pairs, &error);
    if (!request) {
        print(error);
        return;
    }
    // Set before the warp test, so the seed is stored both for a lone seed and for a warp.
    if (request->seed) GameSessionController::DebugSeed = *request->seed;
    if (!request->warp) return;
    ResetPlayerForWarp();
    // Looked up now and left in NextWellParameters for the generator, because the stage itself is
    // entered only later, in the fade's callback.
    if (request->wellID)
        LevelGenerator::NextWellParameters = LevelGenerator::GetWellParametersByID(*request->wellID, request->theme, request->stage);
    // The bar grows by the theme's tier less one: a tier 1 theme adds no pips, a tier 3 theme adds
    // two. The sum starts from the present permanent pips, so repeated warps to a higher tier keep
    // adding. Temporary pips keep their number.
    if (UICanvas* ui = UICanvas::UI()) {
        if (HealthBar* bar = ui->PlayerHealthBar())
            bar->SetTotalPipValues(bar->GetTotalPermanentPips() + StageController::GetTierForTheme(request->theme) - 1,
                                   bar->GetTotalTempPips());
    }
    // Comes after the pips are raised, so that the healing covers the new ones too.
    if (Player* hero = Hero()) hero->FullyHeal(false, true, false, true);
    if (request->boss) {
        if (StageController* stage = StageController::Instance()) stage->UnpauseGame();
        StageController::DEBUG_BOSS = true;
    } else if (UICanvas* ui = UICanvas::UI(); ui && ui->m_StageName) {
        ui->m_StageName->HideName();
    }
    Warp(request->theme, WarpStage(*request), request->reset);
}

// The order of the typed words decides, not that of the list: "wood glass" gives "key_wood". Words
// that name no kind are passed over.
std::string KeyName(const Pairs& pairs)
{
    static constexpr std::string_view kKinds[] = {"metal", "wood", "glass", "relic", "skeleton", "zirovemare", "genie_cage"};
    for (const Pair& pair : pairs)
        if (std::find(std::begin(kKinds), std::end(kKinds), pair.keyword) != std::end(kKinds)) return "key_" + pair.keyword;
    return "key_metal";
}

std::string EggName(const Pairs& pairs)
{
    for (const Pair& pair : pairs)
        if (pair.keyword == "glass" || pair.keyword == "zirovemare") return "egg_" + pair.keyword;
    return "egg";
}

void FollowKey(const Pairs& pairs)
{
    Player* hero = Hero();
    if (!hero) return;
    engine::SceneObject* key = Inventory::SpawnKey(KeyName(pairs), hero->GetObject().Position(), true);
    if (!key) return;
    // Each genie cage key takes the current counter value as its room ID and moves the counter on,
    // so two keys made in a row get different IDs. Other key types leave the counter alone.
    if (ItemFollow* follow = key->GetComponent<ItemFollow>(); follow && follow->m_Type == ItemFollow::TYPE::KEY_GENIE_CAGE)
        follow->GenieRoomID = Enemies::Genie_Boss::GenieBossLampManager::GenieKeyID++;
}

void FollowEgg(const Pairs& pairs)
{
    if (Player* hero = Hero()) Inventory::SpawnEgg(EggName(pairs), hero->GetObject().Position());
}

// The last unnamed whole number counts, and slot 1 is used without one. The result is then forced
// into range: 0 becomes 1 and 7 becomes 3.
int SlotNumber(const Pairs& pairs)
{
    int slot = 1;
    for (const Pair& pair : pairs)
        if (pair.keyword.empty() && IsInt(pair)) slot = pair.intParameter;
    return std::clamp(slot, 1, 3);
}

void SaveSlot(const Pairs& pairs, const Printer& print)
{
    // Tested first, because the reset below happens behind a fade: if that fade were refused, the
    // slot would already be switched while the old game ran on.
    if (RefusedDuringFade("slot")) return;
    const int slot = SlotNumber(pairs);
    // The statistics must be saved before the slot changes, while the old slot is still the
    // current one; they are loaded again further down, after the change.
    if (DigResults* results = DigResults::Instance()) results->SavePlayerStats();
    SaveManager::ChangeSaveSlot(slot);
    engine::Log::Info("Save slot: " + std::to_string(slot));
    print("Save slot: " + std::to_string(slot));
    GameSessionController::GameSessionReset = true;
    if (TransitionController* transition = TransitionController::Instance())
        transition->FadeIn(TransitionController::SCENE::GAME, [] { StageController::ResetGameFromStart(true, false, true, false, false); });
    if (DigResults* results = DigResults::Instance()) results->LoadPlayerStats();
}

// Unlike SlotNumber, this takes the first unnamed whole number and sets no limits to it.
int HurtAmount(const Pairs& pairs)
{
    for (const Pair& pair : pairs)
        if (pair.keyword.empty() && IsInt(pair)) return pair.intParameter;
    return 1;
}

// Without a transition controller no fade can be running, so the command is let through. Callers
// must ask before their first change to the game.
bool RefusedDuringFade(std::string_view command)
{
    const TransitionController* transition = TransitionController::Instance();
    if (!transition || !transition->IsFading()) return false;
    ConsoleToolCommands::PrintToConsole(std::string(command) + ": a screen fade is running; nothing changed");
    return true;
}

// Readies the hero even when there is no transition controller, but then ends without moving
// anywhere.
void Warp(ThemeId theme, int stage, bool resetFirst)
{
    ResetPlayerForWarp();
    TransitionController* transition = TransitionController::Instance();
    if (!transition) return;
    // The values are captured by copy because the callback can run after this function has
    // returned. The optional reset comes before the move, so that the game is started afresh first
    // and then sent to the wanted stage; the stage controller is looked up after that reset.
    transition->FadeIn(TransitionController::SCENE::GAME, [theme, stage, resetFirst] {
        if (resetFirst) StageController::ResetGameFromStart(false, false, true, false, false);
        if (StageController* stageController = StageController::Instance())
            stageController->MoveToNextStage(theme, stage, false, false, false);
    });
}

// Each part is looked up and tested on its own, so a missing stage, canvas, title screen or hero
// skips just its own step. SetWorld calls this before changing the bar and Warp calls it again, so
// it must stay harmless when run twice.
void ResetPlayerForWarp()
{
    if (StageController* stage = StageController::Instance()) stage->UnpauseGame();
    StageController::inTitleScreen = false;
    UICanvas* ui = UICanvas::UI();
    if (TitleScreen* title = ui ? ui->m_TitleScreen.Get() : nullptr; title && title->GetObject().ActiveSelf())
        title->GetObject().SetActive(false);
    if (Player* hero = Hero()) {
        hero->GetObject().SetActive(true);
        // A cutscene may have hidden the sprite on its own.
        if (engine::SceneObject* sprite = hero->SpriteObject()) sprite->SetActive(true);
        if (PlayerInput* input = hero->Input()) input->EnableInput(kGameStartLock);
    }
    if (ui) ui->HideBossHealthBar();
}

// A negative count is treated as 0. The maximum is read after the pip count has changed, so health
// is set to the new maximum and not the old one; the sprites are redrawn last, when both values
// are in place.
void SetPips(HealthBar& bar, int permanentPips)
{
    bar.UpdateNumberOfPips(std::max(permanentPips, 0), 0, true, 0);
    StageController::SetHealth(bar.GetMaxHealth());
    bar.UpdatePipSprites();
}

void ResetPips(HealthBar& bar)
{
    // The health per pip is restored first, since SetPips then fills the hero up to the bar's
    // maximum.
    bar.ResetHealthPerPip(kHealthPerPip);
    SetPips(bar, kStartPips);
    bar.RemoveAllVeravas();
}

namespace {
// Pairs apply in the order typed, and a pair without a whole number is skipped. An unnamed number
// sets the magic outright, while "add" and "remove" change it by their number: 50 followed by "add
// 10" asks for 50 and then for 10 more.
void SetMagic(const Pairs& pairs)
{
    for (const Pair& pair : pairs) {
        if (!IsInt(pair)) continue;
        bool changed = false;
        if (pair.keyword.empty()) Inventory::SetCurrentMagicForConsole(pair.intParameter, kPlayer1, true);
        else if (pair.keyword == "add") Inventory::ChangeCurrentMagic(pair.intParameter, changed, kPlayer1, true);
        else if (pair.keyword == "remove") Inventory::ChangeCurrentMagic(-pair.intParameter, changed, kPlayer1, true);
    }
}

// Works through the words in order, so "full remove 2" heals first and then takes 2 away. Without
// a hero nothing happens, not even to the pips.
void SetHealth(const Pairs& pairs)
{
    Player* hero = Hero();
    if (!hero) return;
    for (const Pair& pair : pairs) {
        // ChangeHealth takes a difference, so the wanted value is turned into one: with health at
        // 5, "8" passes 3 and "2" passes -3. Health is read anew for each pair, so earlier words
        // in the same command count.
        if (pair.keyword.empty() && IsInt(pair)) hero->ChangeHealth(pair.intParameter - StageController::Health(), true, true, true, false, false);
        else if (pair.keyword == "full") hero->FullyHeal(true, true, false, true);
        else if (pair.keyword == "add" && IsInt(pair)) hero->ChangeHealth(pair.intParameter, true, true, true, false, false);
        else if (pair.keyword == "remove" && IsInt(pair)) hero->ChangeHealth(-pair.intParameter, true, true, true, false, false);
        else if (pair.keyword == "reset" || pair.keyword == "pips") {
            // The bar is fetched through its link for these two words alone; without a bar they
            // are skipped and the remaining words still run.
            IHealthBarLink* link = HealthBarLink::Current();
            HealthBar* bar = link ? link->PlayerHealthBar() : nullptr;
            if (!bar) continue;
            if (pair.keyword == "reset") ResetPips(*bar);
            else SetPips(*bar, IsInt(pair) ? pair.intParameter : 0);
        }
    }
}

// With no words at all every enemy is asked for, as with "instage". A word other than the two
// below kills nothing, so a mistyped one has no effect.
void KillAll(const Pairs& pairs)
{
    StageController* stage = StageController::Instance();
    if (!stage) return;
    if (pairs.empty()) stage->KillAllEnemies(nullptr);
    for (const Pair& pair : pairs) {
        if (pair.keyword == "onscreen") stage->KillOnscreenEnemies(64.0f, -1, false, {}, 0.0f, false, true);
        else if (pair.keyword == "instage") stage->KillAllEnemies(nullptr);
    }
}
} // namespace

void Register()
{
    using ConsoleToolCommands::PrintToConsole;
    using ConsoleKeywordTable::RegisterHandler;
    // Sets the switch and doesn't flip it: on without words, otherwise off exactly when the first
    // pair is marked off. Later pairs are not looked at. "FreeItems" follows the same rule.
    RegisterHandler("SetInvincible", [](const Pairs& pairs) {
        GameSessionController::DEBUG_NO_DAMAGE = pairs.empty() || !pairs.front().isOff;
    });
    RegisterHandler("FreeItems", [](const Pairs& pairs) {
        GameSessionController::DEBUG_FREE_ITEMS = pairs.empty() || !pairs.front().isOff;
    });
    RegisterHandler("SetMagic", [](const Pairs& pairs) { SetMagic(pairs); });
    RegisterHandler("SetHealth", [](const Pairs& pairs) { SetHealth(pairs); });
    RegisterHandler("PlayerHurt", [](const Pairs& pairs) {
        if (Player* hero = Hero()) hero->GetHurt(nullptr, HurtAmount(pairs), false, nullptr);
    });
    // Chooses by the hero's present state: small grows back, anything else shrinks.
    RegisterHandler("TinyDelvar", [](const Pairs&) {
        Player* hero = Hero();
        if (!hero) return;
        if (hero->IsState(Player::SMALL)) hero->ReGrow();
        else hero->Shrink();
    });
    RegisterHandler("TogglePlayerSprite", [](const Pairs&) {
        Player* hero = Hero();
        engine::SpriteRenderer* sprite = hero ? hero->SpriteRenderer() : nullptr;
        if (sprite) sprite->SetEnabled(!sprite->IsEnabled());
    });
    RegisterHandler("CogCounter", [](const Pairs& pairs) {
        StageController* stage = StageController::Instance();
        if (!stage) return;
        for (const Pair& pair : pairs) {
            if (!pair.keyword.empty() || !IsInt(pair)) continue;
            stage->m_TotalGearsCollectedInStage = pair.intParameter;
            if (UICanvas* ui = UICanvas::UI(); ui && ui->m_GearCounter) ui->m_GearCounter->Debug_AddGoldGears(pair.intParameter);
        }
    });
    RegisterHandler("PlayerSettings", [](const Pairs& pairs) {
        for (const Pair& pair : pairs) {
            if (pair.keyword == "airdig") {
                Player::InstantAirDigForTesting = !Player::InstantAirDigForTesting;
                PrintToConsole(std::string("Instant air dig (for testing purposes): ") + (Player::InstantAirDigForTesting ? "ON" : "OFF"));
            } else if (pair.keyword == "autodownthrust") {
                // The stored flag means manual, the opposite of the printed word: when the flip
                // leaves it true, the console reports auto-downthrust as OFF.
                Player::SetManualDownthrust(!Player::ManualDownthrust());
                PrintToConsole(std::string("Auto-downthrust: ") + (Player::ManualDownthrust() ? "OFF" : "ON"));
            }
        }
    });
    RegisterHandler("FollowKey", [](const Pairs& pairs) { FollowKey(pairs); });
    RegisterHandler("FollowEgg", [](const Pairs& pairs) { FollowEgg(pairs); });
    RegisterHandler("FollowBomb", [](const Pairs&) {
        if (Player* hero = Hero()) Inventory::SpawnBomb(hero->GetObject().Position(), false);
    });
    RegisterHandler("AddFollowContainer", [](const Pairs&) {
        if (Inventory* inventory = Inventory::GetInventory(kPlayer1)) inventory->IncrementMaxFollowItems();
    });
    RegisterHandler("AddMagicContainer", [](const Pairs&) {
        if (Inventory* inventory = Inventory::GetInventory(kPlayer1)) inventory->IncrementMaxMagicLevel(1);
    });
    RegisterHandler("SetWorld", [](const Pairs& pairs) { SetWorld(pairs, PrintToConsole); });
    // With several unnamed numbers the last one stays. Only the seed is stored; no stage is
    // rebuilt here.
    RegisterHandler("SetDebugSeed", [](const Pairs& pairs) {
        for (const Pair& pair : pairs)
            if (pair.keyword.empty() && IsInt(pair)) GameSessionController::DebugSeed = pair.intParameter;
    });
    // Numbers outside 1 to kThemeCount are skipped before the cast to the zero-based enum, so
    // "world 1" completes theme value 0. One command may name several worlds.
    RegisterHandler("UnlockWorld", [](const Pairs& pairs) {
        for (const Pair& pair : pairs)
            if (pair.keyword == "world" && IsInt(pair) && pair.intParameter >= 1 && pair.intParameter <= kThemeCount)
                StageController::CompleteWorld(static_cast<ThemeId>(pair.intParameter - 1));
    });
    RegisterHandler("SaveSlot", [](const Pairs& pairs) { SaveSlot(pairs, PrintToConsole); });
    RegisterHandler("KillAll", [](const Pairs& pairs) { KillAll(pairs); });
}

} // namespace ConsoleHeroCommands
