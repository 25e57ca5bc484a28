/*
 * Carries out one-off changes to the stage, the hero, his pets and the save, each reached by a
 * text name. Install gives the difficulty table a callback into Run, which looks the name up in
 * kRoutines and calls the matching static function. The routines keep no state here: they fetch
 * the stage, hero and inventory afresh when called. Changes to levels go through StageLevels, so
 * they touch the levels that exist at that moment. Marks that must last are left elsewhere, such
 * as flags on the hero or a level and keys in the save.
 */
#include "items/genie/WishesAndCurses.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/follow/Keyhole.hpp"
#include "items/genie/GenieLinks.hpp"
#include "items/props/LanternGift.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "stage/objects/VeravaPassage.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/AutoTile.hpp"

namespace {
using ID = DifficultySettings::ID;

using Pet = ItemsGearLink::GeniePet;

// Distance in from the level's side edge at which an opening is put. In a level 20 tiles wide (320
// units) the narrow one lands at x 56 on the left or 264 on the right, while the negative secret
// inset gives -2 or 322, just outside the edge.
constexpr float kNarrowExitInset = 56.0f;
constexpr float kSecretExitInset = -2.0f;
constexpr std::string_view kFreeBuffKey = "free buff";
constexpr std::string_view kFreeSkipKey = "free skip";

// Returns a fresh list with the null slots left out, so callers can dereference the entries
// unchecked; without a stage the list is empty and their loops do nothing.
std::vector<Level*> StageLevels()
{
    StageController* stage = StageController::Instance();
    if (!stage) return {};
    std::vector<Level*> out;
    for (Level* level : stage->levels) {
        if (level) out.push_back(level);
    }
    return out;
}

Player* Hero() { return StageController::CurrentHero(); }

// Exit positions count tiles of 16 units downward while local y grows upward, hence the minus
// signs. Tile row 3 gives -48 - 32 = -80.
float ExitY(const RoomExit& exit) { return -16.0f * exit.m_Position.y - 32.0f; }

engine::SceneObject* OpenUnder(Level& level, std::string_view name)
{
    if (!engine::Templates::Has(name)) {
        engine::Log::Error("genie: no \"" + std::string(name) + "\" template; that side room stays shut");
        return nullptr;
    }
    engine::SceneObject& made = engine::Templates::Instantiate(name, level.GetObject().Position(), &level.GetObject());
    return &made;
}

// An exit that is neither left-narrow nor right-narrow leaves the opening where OpenUnder put it,
// at the level's own position. mirrorLeft says which side gets the flipped picture: true flips it
// at a left exit, false at a right one.
void PlaceAtExit(engine::SceneObject& opening, const RoomExit& exit, const Level& level, float inset, bool mirrorLeft)
{
    const float width = static_cast<float>(level.m_Width) * 16.0f;
    if (exit.m_Geometry == RoomExit::GEOMETRY::LEFT_NARROW) {
        opening.SetLocalPosition(engine::Vec3{inset, ExitY(exit), opening.LocalPosition().z});
        if (mirrorLeft) opening.SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    } else if (exit.m_Geometry == RoomExit::GEOMETRY::RIGHT_NARROW) {
        opening.SetLocalPosition(engine::Vec3{width - inset, ExitY(exit), opening.LocalPosition().z});
        if (!mirrorLeft) opening.SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
    }
}

// A companion of that kind joins the hero, made by the genie.
void AddPet(Pet kind, bool infiniteHealth)
{
    if (Player* hero = Hero()) ItemsGearLink::Genie().addGeniePet(*hero, kind, infiniteHealth);
}

bool OwnsZudozeda()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    return inventory && inventory->DoesPlayerHavePermItem("ZUDOZEDA");
}

void GiveTempItem(std::string_view id)
{
    Player* hero = Hero();
    StageController* stage = StageController::Instance();
    if (!hero || !stage) return;
    HeroItemBuffs::Ensure(*hero).AddTempItem(std::string(id));
    const UpgradeItem* item = Inventory::FindItemByID(id);
    stage->UseBuffEvent(id, item ? static_cast<int>(item->m_MoveType) : 0, true);
}

void GiveRelicPickup(std::string_view what, const UpgradeItem* item, bool genieMagic)
{
    Player* hero = Hero();
    if (!hero) return;
    if (!item) {
        engine::Log::Error(std::string("genie: no relic for ") + std::string(what));
        return;
    }
    Inventory::CreateAndGiveRelicPickup(*hero, *item, false, true, {0.0f, 0.0f, 0.0f}, false, false, true, genieMagic, false);
}

using Routine = void (*)();
// The names must match what the difficulty table passes to Run letter for letter. The array size
// is written out, so a new routine needs its row and a raised count; a count above the number of
// rows would leave an empty name with a null function at the end.
constexpr std::array<std::pair<std::string_view, Routine>, 22> kRoutines = {{
    {"OpenAllSideRooms", &WishesAndCurses::OpenAllSideRooms},
    {"GiveAllVaruzuVevoruMoves", &WishesAndCurses::GiveAllVaruzuVevoruMoves},
    {"GenieBigGems", &WishesAndCurses::GenieBigGems},
    {"GiveManyPetsInOneGo", &WishesAndCurses::GiveManyPetsInOneGo},
    {"ShorterStages", &WishesAndCurses::ShorterStages},
    {"LongerStages", &WishesAndCurses::LongerStages},
    {"SpinTheSigns", &WishesAndCurses::SpinTheSigns},
    {"SpikesTurnedIntoFlowers", &WishesAndCurses::SpikesTurnedIntoFlowers},
    {"FireRodLvl99", &WishesAndCurses::FireRodLvl99},
    {"GenieMagicRelic", &WishesAndCurses::GenieMagicRelic},
    {"BonusStage", &WishesAndCurses::BonusStage},
    {"FreeBuffInOverworld", &WishesAndCurses::FreeBuffInOverworld},
    {"FreeSkipInOverworld", &WishesAndCurses::FreeSkipInOverworld},
    {"PetWithInfiniteHealth", &WishesAndCurses::PetWithInfiniteHealth},
    {"ThreePhoenixRevives", &WishesAndCurses::ThreePhoenixRevives},
    {"DoubleAllEnemyHealth", &WishesAndCurses::DoubleAllEnemyHealth},
    {"ApplyMagicPointMultiplier", &WishesAndCurses::ApplyMagicPointMultiplier},
    {"SpikesDealMoreDamage", &WishesAndCurses::SpikesDealMoreDamage},
    {"DirtWreckerCurse", &WishesAndCurses::DirtWreckerCurse},
    {"BombCurse", &WishesAndCurses::BombCurse},
    {"LanternElectricField", &WishesAndCurses::LanternElectricField},
    {"CursedLanterns", &WishesAndCurses::CursedLanterns},
}};
} // namespace

bool WishesAndCurses::Run(std::string_view routine)
{
    for (const auto& [name, fn] : kRoutines) {
        if (name == routine) {
            fn();
            return true;
        }
    }
    engine::Log::Error("genie: no wish or curse routine \"" + std::string(routine) + "\"; skipped");
    return false;
}

void WishesAndCurses::Install()
{
    DifficultySettings::SetActivationRunner([](std::string_view routine) { Run(routine); });
}

void WishesAndCurses::GenieSparks(Player& hero) { hero.ParticleEffect(kGenieSpark, kSparkSteps, kGenieColour); }
void WishesAndCurses::CurseSparks(Player& hero) { hero.ParticleEffect(kCurseSpark, kSparkSteps, kCurseColour); }

// Handles one level by how its side room is closed: a locked or bombable entrance has its blocker
// switched off and an opened picture put there, while a secret one has its cracked tiles
// destroyed. Other entrance types are left as they are. The type belongs to the level, so it holds
// for each side-room exit the loop finds.
void WishesAndCurses::OpenSideRoomsOf(Level& level)
{
    const SideExitType entrance = level.m_SideRoomInfo.exitType;
    for (const std::shared_ptr<RoomExit>& exit : level.m_Exits) {
        if (!exit || exit->m_Type != RoomExit::TYPE::EXIT || exit->m_ExitType != RoomExit::EXIT_TYPE::SIDE_ROOM) continue;
        if (entrance == SideExitType::LOCKED || entrance == SideExitType::BOMBABLE_WALL) {
            engine::SceneObject* door = exit->m_LockedDoor.Get();
            engine::SceneObject* wall = exit->m_BombableWall.Get();
            if (door) door->SetActive(false);
            if (wall) wall->SetActive(false);
            // With neither a door nor a wall there is nothing to open, so no picture is placed. If
            // both exist both are hidden, and the door decides the picture.
            if (!door && !wall) continue;
            std::string_view name = "genie_open_bombable_wall";
            if (door) {
                name = level.m_SideRoomInfo.element == KeyElement::SCREWDRIVER_RELIC ? "genie_open_skeleton_door"
                                                                                     : "genie_open_locked_door";
            }
            if (engine::SceneObject* opening = OpenUnder(level, name)) PlaceAtExit(*opening, *exit, level, kNarrowExitInset, true);
        } else if (entrance == SideExitType::SECRET) {
            TileGrid* grid = level.FrontGrid();
            if (!grid) continue;
            const std::vector<AutoTile*> cracks = RoomExit::FindCracksFromPosition(*grid, exit->m_GridPosition.x, exit->m_GridPosition.y);
            if (cracks.empty()) continue;
            grid->DestroyFromPosition(cracks.front(), 0.0f, !grid->m_Activated);
            if (engine::SceneObject* opening = OpenUnder(level, "genie_open_secret")) {
                if (Animated* anim = opening->GetComponentInChildren<Animated>(true)) {
                    // The number in the animation name is one above the theme's value, so theme 2
                    // plays "w3".
                    anim->PlayAnimation("w" + std::to_string(static_cast<int>(StageController::Theme) + 1));
                }
                PlaceAtExit(*opening, *exit, level, kSecretExitInset, false);
            }
            if (!grid->m_Activated) level.ShouldOpenSideRoomsDueToWish = true;
        }
    }
}

void WishesAndCurses::OpenAllSideRooms()
{
    for (Level* level : StageLevels()) OpenSideRoomsOf(*level);
}

// For each of the four move kinds, lends the hero one random move out of those owned for good,
// leaving out moves he already holds as temporary items. A kind with no candidate is skipped. The
// sparks come at the end even if nothing was given.
void WishesAndCurses::GiveAllVaruzuVevoruMoves()
{
    Player* hero = Hero();
    const Inventory* inventory = Inventory::Player1Inventory;
    if (!hero) return;
    using M = UpgradeItem::MOVE_TYPE;
    if (inventory) {
        for (M kind : {M::CHARGE, M::SLASH, M::DOWNTHRUST, M::JUMP_SLASH}) {
            const HeroItemBuffs* buffs = HeroItemBuffs::Of(hero);
            std::vector<const UpgradeItem*> owned;
            for (const UpgradeItem* item : inventory->PermItems()) {
                if (!item || item->m_Type != UpgradeItem::TYPE::MOVE || item->m_MoveType != kind) continue;
                if (buffs && buffs->HasPlayerTempItem(item->m_ID)) continue;
                owned.push_back(item);
            }
            if (owned.empty()) continue;
            const UpgradeItem* pick = owned[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(owned.size())))];
            if (StageController* stage = StageController::Instance()) stage->UseBuffEvent(pick->m_ID, static_cast<int>(kind), true);
            HeroItemBuffs::Ensure(*hero).AddTempItem(pick->m_ID, pick->m_Type);
        }
    }
    GenieSparks(*hero);
}

void WishesAndCurses::GenieBigGems()
{
    for (Level* level : StageLevels()) level->TurnBigGemsIntoGenieGems();
}

// The pets are added before petsToShop, which then sends them off together. When the shop has no
// known position, the hero's own position serves as the destination.
void WishesAndCurses::GiveManyPetsInOneGo()
{
    for (Pet kind : {Pet::GLUBB, Pet::FAIRY, Pet::GRIVANE, Pet::FRUDDLE}) AddPet(kind, false);
    if (OwnsZudozeda()) AddPet(Pet::ZUDOZEDA, false);
    Player* hero = Hero();
    if (!hero) return;
    const engine::Vec3 shop = GenieLinks::ShopPosition().value_or(hero->GetObject().Position());
    ItemsGearLink::Genie().petsToShop(*hero, shop);
}

void WishesAndCurses::ShorterStages() { VeravaPassage::TurnVeravasForShorterOrLongerStages(true); }
void WishesAndCurses::LongerStages() { VeravaPassage::TurnVeravasForShorterOrLongerStages(false); }

void WishesAndCurses::SpinTheSigns() { PathInfoSign::SetGenieSpinSettingOnEverySign(); }

void WishesAndCurses::SpikesTurnedIntoFlowers()
{
    for (Level* level : StageLevels()) level->TurnSpikesIntoFlowers();
}

void WishesAndCurses::FireRodLvl99()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    GiveRelicPickup("FIRE_ROD_LVL_99", inventory ? inventory->GetItemByID("FIRE_ROD_LVL_99") : nullptr, false);
    if (Player* hero = Hero()) GenieSparks(*hero);
}

// Draws a random unlocked relic and passes it on with the genie-magic flag set, unlike
// FireRodLvl99. The counter is refreshed after the pickup call, so it shows the magic as it stands
// then.
void WishesAndCurses::GenieMagicRelic()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    const UpgradeItem* relic = inventory ? inventory->GetRandomRelicFromUnlocked() : nullptr;
    GiveRelicPickup("the genie's magic", relic, true);
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) {
        canvas->UpdateMagicCounter();
        // Three digits take more room: 99 magic keeps the potion at -45, 100 moves it to -52.
        canvas->SetPotionObjectX(Inventory::GetCurrentMagic(1) > 99 ? kPotionXWideMagic : kPotionX);
    }
    if (Player* hero = Hero()) GenieSparks(*hero);
}

// An entry already stored under the key is kept, so a repeat changes nothing. Saving at once means
// the wish does not depend on a later save.
void WishesAndCurses::FreeBuffInOverworld()
{
    if (!SaveManager::GetString(kFreeBuffKey).empty()) return;
    SaveManager::SetString(kFreeBuffKey, "scheduled");
    SaveManager::Save();
}

// The default of -1 stands for no entry, and a stored value of 0 or more is kept. Storing 0 thus
// makes a second call do nothing.
void WishesAndCurses::FreeSkipInOverworld()
{
    if (SaveManager::GetInt(kFreeSkipKey, -1) >= 0) return;
    SaveManager::SetInt(kFreeSkipKey, 0);
    SaveManager::Save();
}

// Picks one pet at random: one chance in three each, or one in four for a hero who owns ZUDOZEDA.
// FRUDDLE, which GiveManyPetsInOneGo adds, is not among the choices.
void WishesAndCurses::PetWithInfiniteHealth()
{
    std::vector<Pet> kinds = {Pet::GRIVANE, Pet::GLUBB, Pet::FAIRY};
    if (OwnsZudozeda()) kinds.push_back(Pet::ZUDOZEDA);
    const Pet kind = kinds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kinds.size())))];
    AddPet(kind, true);
    Player* hero = Hero();
    if (!hero) return;
    const engine::Vec3 shop = GenieLinks::ShopPosition().value_or(hero->GetObject().Position());
    ItemsGearLink::Genie().petsToShop(*hero, shop);
}

void WishesAndCurses::ThreePhoenixRevives()
{
    // Sets the count instead of adding to it, so a repeat brings it back to 3 and does not stack
    // to 6.
    if (Player* hero = Hero()) hero->m_GenieRevivesLeft = 3;
}

// The factor comes from the difficulty table, so despite the name it need not be 2. It reaches the
// enemies that exist at this moment; later ones are not touched by this call.
void WishesAndCurses::DoubleAllEnemyHealth()
{
    const float multiplier = DifficultySettings::GetValue(ID::ENEMIES_DOUBLE_HP);
    // A copy: nothing here makes or removes enemies, but the list must not move under the loop.
    const std::vector<Enemy*> enemies = Enemy::Instances();
    for (Enemy* enemy : enemies) {
        if (!enemy->IsDestroyed()) enemy->ApplyHPMultiplierCurse(multiplier);
    }
}

// Cuts the hero's magic down to the current maximum and never raises it. With 120 magic and a
// maximum of 60 the change is 60 - 120 = -60; at or below the maximum, or without a relic, nothing
// happens.
void WishesAndCurses::ApplyMagicPointMultiplier()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    if (!inventory || !inventory->CurrentRelic()) return;
    const int magic = Inventory::GetCurrentMagic(1);
    const int max = Inventory::GetCurrentMaxMagic(1);
    if (magic <= max) return;
    bool changed = false;
    Inventory::ChangeCurrentMagic(max - magic, changed, 1, true);
}

void WishesAndCurses::SpikesDealMoreDamage()
{
    for (Level* level : StageLevels()) level->ChangeSpikeDamage();
}

void WishesAndCurses::DirtWreckerCurse()
{
    GiveTempItem("DIRTWRECKER");
    if (Player* hero = Hero()) {
        CurseSparks(*hero);
        hero->UseGenieCursedDirtWrecker = true;
    }
}

void WishesAndCurses::BombCurse()
{
    GiveTempItem("CHAIN_EXPLODE");
    if (Player* hero = Hero()) {
        CurseSparks(*hero);
        hero->UseGenieCursedChainExplode = true;
    }
}

void WishesAndCurses::LanternElectricField()
{
    for (Level* level : StageLevels()) level->AddLanternElectricFields();
}

// Levels whose front grid has not finished its first activation are passed over, signs included.
// In the others the lanterns are switched off, not destroyed, and the side-exit signs are added
// once per level after that.
void WishesAndCurses::CursedLanterns()
{
    for (Level* level : StageLevels()) {
        const TileGrid* grid = level->FrontGrid();
        if (!grid || !grid->m_FirstActivationIsComplete) continue;
        for (LanternGift* lantern : level->GetObject().GetComponentsInChildren<LanternGift>(true)) {
            lantern->GetObject().SetActive(false);
        }
        level->AddSideExitSigns();
    }
}
