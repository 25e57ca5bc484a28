/*
 * Builds the short item lists for the two armour pickers, opens their screens and carries out the
 * pick. Each picker is a single shared object: Open makes the list, locks the hero's input and
 * passes the screen a callback to OnItemPicked, which accepts one pick, closes the screen and
 * releases the input. The regimented picker gives the item at once and then runs the capsule's
 * callback, while the final guard picker only saves the item's ID. Screens are reached through
 * ArmourPickerLink, and the hero is looked up again at each stage instead of being stored.
 */
#include "gear/armour/ArmourItemPickers.hpp"

#include <array>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DigResults.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kEffectsLayer = "Effects";
constexpr std::string_view kDefaultLayer = "Default";
constexpr engine::Vec2 kTrailDirection{-1.0f, -1.0f};
constexpr float kTrailSpeed = 10.0f;
constexpr float kTrailSmoothing = 11.0f;
constexpr int kFoodKeptOneIn = 3;
bool s_ReportedMissingFoodShop = false;

std::array<IArmourPickerScreen*, 2>& Screens()
{
    // One slot per Kind, indexed by the enum's value, so a new Kind needs a larger array. The
    // slots start null, and the screens are not owned here.
    static std::array<IArmourPickerScreen*, 2> screens{};
    return screens;
}

void PlayUiSound(std::string_view name)
{
    SoundManager::Play(name, RegimentedArmourUI::kSoundVolume, false, 0);
}

void SetHeroLayer(Player& hero, std::string_view layer)
{
    if (engine::SpriteRenderer* sprite = hero.SpriteRenderer()) sprite->SetSortingLayerName(std::string(layer));
}

// Up to count items drawn without repetition, each at a random index of those left.
std::vector<const UpgradeItem*> DrawWithoutRepetition(std::vector<const UpgradeItem*> candidates, int count)
{
    std::vector<const UpgradeItem*> out;
    while (!candidates.empty() && static_cast<int>(out.size()) < count) {
        const int index = engine::Random::Range(0, static_cast<int>(candidates.size()));
        out.push_back(candidates[static_cast<size_t>(index)]);
        candidates.erase(candidates.begin() + index);
    }
    return out;
}

engine::Vec2 CameraCentre()
{
    const CameraController* camera = CameraController::Instance();
    // Without a camera the centre is the origin, so slot and world positions coincide.
    if (!camera) return {};
    const engine::Vec3 p = camera->GetObject().Position();
    return {p.x, p.y};
}
} // namespace

namespace ArmourPickerLink {
IArmourPickerScreen* Screen(Kind kind) { return Screens()[static_cast<size_t>(kind)]; }
void Install(Kind kind, IArmourPickerScreen* screen) { Screens()[static_cast<size_t>(kind)] = screen; }
void Uninstall(Kind kind, IArmourPickerScreen* screen)
{
    if (Screen(kind) == screen) Install(kind, nullptr);
}
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace ArmourPickerLink

// ---------------------------------------------------------------- regimented armour

RegimentedArmourUI& RegimentedArmourUI::Instance()
{
    static RegimentedArmourUI picker;
    return picker;
}

void RegimentedArmourUI::ResetMissingFoodShopReport() { s_ReportedMissingFoodShop = false; }

std::vector<const UpgradeItem*> RegimentedArmourUI::CreateList()
{
    using T = UpgradeItem::TYPE;
    std::vector<const UpgradeItem*> candidates;
    const Inventory* inventory = Inventory::Player1Inventory;
    if (!inventory) return candidates;
    const Player* hero = StageController::CurrentHero();
    const HeroItemBuffs* held = HeroItemBuffs::Of(hero);
    for (const UpgradeItem* item : inventory->PermItems()) {
        // A hero without a HeroItemBuffs component holds nothing, so all owned buffs qualify.
        if (item && item->m_Type == T::BUFF && !(held && held->HasPlayerTempItem(item->m_ID))) candidates.push_back(item);
    }
    for (const UpgradeItem* item : inventory->PermItems()) {
        if (item && item->m_Type == T::RELIC) candidates.push_back(item);
    }
    const std::optional<std::vector<std::string>> foods = ArmourPickerLink::Get().foodShopCatalogue();
    // A missing catalogue is reported, while one that exists but is empty just adds no foods.
    // Buffs and relics are offered in both cases.
    if (!foods) {
        if (!s_ReportedMissingFoodShop) {
            engine::Log::Error("regimented armour: no \"" + std::string(kFoodShop) +
                               "\" catalogue; the picker offers no foods");
        }
        s_ReportedMissingFoodShop = true;
    } else {
        const IItemsCanvas* canvas = ItemsCanvasLink::Current();
        for (const std::string& id : *foods) {
            const UpgradeItem* food = inventory->GetItemByID(id);
            if (!food || food->m_Type != T::FOOD) continue;
            if (food->m_ThemeSpecific && food->m_ThemeId != StageController::Theme) continue;
            // A lasting special food already on the bar is not offered again.
            if (food->m_IsSpecialFood && canvas && canvas->IsSpecialFoodActive(food->m_ID)) continue;
            // The draw comes last, so foods rejected above use up no random number. Moving it
            // earlier would change the results of the draws that follow.
            if (engine::Random::Range(0, kFoodKeptOneIn) == 0) candidates.push_back(food);
        }
    }
    return DrawWithoutRepetition(std::move(candidates), kMaxItems);
}

bool RegimentedArmourUI::Open(std::function<void()> closeCapsule)
{
    IArmourPickerScreen* screen = ArmourPickerLink::Screen(ArmourPickerLink::Kind::REGIMENTED_ARMOUR);
    // The list is made before the screen is checked, so its random draws happen even when no
    // screen is installed.
    const std::vector<const UpgradeItem*> items = CreateList();
    // Stored before the check below, since both outcomes run it: at once on failure, or after the
    // pick.
    m_CloseCapsule = std::move(closeCapsule);
    m_PickedItem = false;
    if (items.empty() || !screen) {
        // Nothing to choose: the capsule's hold on the hero and the canvas ends here, and it closes.
        if (!screen) engine::Log::Error("regimented armour: no picker screen; the capsule closes without a pick");
        Release(screen);
        // The callback is moved into a local before it runs, so it may open the picker again and
        // store a new one without destroying the function being executed. An empty callback is
        // skipped.
        if (auto close = std::move(m_CloseCapsule)) close();
        return false;
    }
    Player* hero = StageController::CurrentHero();
    if (hero) {
        if (PlayerInput* input = hero->Input()) input->DisableInput(std::string(kInputLock), true, true);
        hero->m_shopping = true;
        SetHeroLayer(*hero, kEffectsLayer);
    }
    // Set before the screen opens, because OnItemPicked ignores picks while this is false.
    m_Open = true;
    screen->Open(items, [this](const UpgradeItem& item) { OnItemPicked(item); });
    return true;
}

// Undoes the shop state and the input lock, including those the capsule set before Open. It
// therefore also runs when the picker never opened, and has to accept a null screen.
void RegimentedArmourUI::Release(IArmourPickerScreen* screen)
{
    if (screen) screen->SetCanvasShopState(false);
    if (Player* hero = StageController::CurrentHero()) {
        if (PlayerInput* input = hero->Input()) input->EnableInput(kInputLock);
        hero->m_shopping = false;
    }
}

void RegimentedArmourUI::OnItemPicked(const UpgradeItem& item)
{
    // A second activation, or one arriving after closing, is dropped so that the item is not given
    // twice.
    if (!m_Open || m_PickedItem) return;
    m_PickedItem = true;
    IArmourPickerScreen* screen = ArmourPickerLink::Screen(ArmourPickerLink::Kind::REGIMENTED_ARMOUR);
    // The slot position is asked for before Close, while the strip still shows the item. Without a
    // screen the effects start from the camera's centre.
    GiveItemFromUI(item, screen ? screen->SlotPosition(item) : engine::Vec2{});
    if (item.m_Type == UpgradeItem::TYPE::FOOD) {
        if (const auto& sawFood = ArmourPickerLink::Get().playerSawFood; sawFood) sawFood(item.m_ID);
    }
    if (screen) screen->Close();
    // The picker is closed and the hero released before the callback runs, so the callback finds
    // no pick in progress.
    m_Open = false;
    if (Player* hero = StageController::CurrentHero()) SetHeroLayer(*hero, kDefaultLayer);
    Release(screen);
    PlayUiSound(kConfirmSound);
    if (auto close = std::move(m_CloseCapsule)) close();
}

void RegimentedArmourUI::GiveItemFromUI(const UpgradeItem& item, engine::Vec2 slotPosition)
{
    Player* hero = StageController::CurrentHero();
    if (!hero) {
        engine::Log::Error("armour picker: no hero to give \"" + item.m_ID + "\" to");
        return;
    }
    // The food value decides, not the type: an item of type FOOD with value 0 goes through
    // UseBuffEvent like a buff. Relics take that route too, and get their pickup further down.
    if (item.m_FoodValue > 0) {
        hero->ChangeHealth(item.m_FoodValue, true, true, true, false, false);
        if (DigResults* stats = DigResults::Instance()) stats->OnFoodHealthEaten(item.m_FoodValue);
    } else if (StageController* stage = StageController::Instance()) {
        stage->UseBuffEvent(item.m_ID, static_cast<int>(item.m_MoveType), true);
    }
    IHeroHudLink& hud = HeroHudLink::Current();
    const engine::Vec2 camera = CameraCentre();
    if (!item.m_ItemSmallSprite.empty()) {
        // The trail works in units from the camera's centre, as slot positions do. A hero at (110,
        // 40) with the camera at (100, 50) is aimed at as (10, -10).
        const engine::Vec2 heroAt = hero->Position() - camera;
        hud.LaunchTrail(slotPosition, heroAt, kTrailDirection, kTrailSpeed, kTrailSmoothing, [] {
            // Runs when the trail arrives, so the hero is fetched anew and may be gone by then.
            if (Player* arrived = StageController::CurrentHero()) arrived->ParticleEffect("health particle", kHealthParticleSteps);
        });
    }
    const engine::Vec2 below{slotPosition.x, slotPosition.y - kMeterBelowSlot};
    if (item.m_HealthBarEffect) {
        if (HealthBar* bar = HealthBarLink::Current() ? HealthBarLink::Current()->PlayerHealthBar() : nullptr) {
            bar->StartAddingSequence({below.x, below.y, 0.0f}, -1, -1, nullptr, nullptr, false);
        }
    }
    if (item.m_MagicCounterEffect) hud.StartAddingSequenceForMagicCounter(below);
    if (item.m_Type == UpgradeItem::TYPE::RELIC) {
        // The pickup needs a world position, so the camera's centre is added back: slot (20, 5)
        // with the camera at (100, 50) gives (120, 55).
        const engine::Vec3 from{camera.x + slotPosition.x, camera.y + slotPosition.y, 0.0f};
        Inventory::CreateAndGiveRelicPickup(*hero, item, true, true, from, false, false, true, false, false);
    }
    // Done for all types, food included. This record is what later keeps a given buff out of the
    // regimented list and puts it among the final guard's choices.
    HeroItemBuffs::Ensure(*hero).AddTempItem(item.m_ID, item.m_Type);
}

// ---------------------------------------------------------------- final guard

FinalGuardUI& FinalGuardUI::Instance()
{
    static FinalGuardUI picker;
    return picker;
}

std::vector<const UpgradeItem*> FinalGuardUI::CreateList(const Player& hero)
{
    std::vector<const UpgradeItem*> buffs;
    const HeroItemBuffs* held = HeroItemBuffs::Of(&hero);
    if (!held) return buffs;
    for (const std::string& id : held->m_TempItems) {
        const UpgradeItem* item = Inventory::FindItemByID(id);
        if (item && item->m_Type == UpgradeItem::TYPE::BUFF) buffs.push_back(item);
    }
    // Three or fewer are returned in held order without touching the random generator; from four
    // on, three are drawn.
    if (static_cast<int>(buffs.size()) <= RegimentedArmourUI::kMaxItems) return buffs;
    return DrawWithoutRepetition(std::move(buffs), RegimentedArmourUI::kMaxItems);
}

bool FinalGuardUI::Open(Player& hero)
{
    IArmourPickerScreen* screen = ArmourPickerLink::Screen(ArmourPickerLink::Kind::FINAL_GUARD);
    // Both refusals come before the input is locked, so a false return leaves the hero as it was
    // and there is nothing to release.
    if (!screen) return false;
    const std::vector<const UpgradeItem*> items = CreateList(hero);
    if (items.empty()) return false;
    if (PlayerInput* input = hero.Input()) input->DisableInput(std::string(kInputLock), true, true);
    m_PickedItem = false;
    m_Open = true;
    screen->Open(items, [this](const UpgradeItem& item) { OnItemPicked(item); });
    return true;
}

void FinalGuardUI::OnItemPicked(const UpgradeItem& item)
{
    if (!m_Open || m_PickedItem) return;
    m_PickedItem = true;
    // Written and saved before the screen closes. Just the ID is stored; nothing is given to the
    // hero here.
    SaveManager::SetString(kSaveKey, item.m_ID);
    SaveManager::Save();
    IArmourPickerScreen* screen = ArmourPickerLink::Screen(ArmourPickerLink::Kind::FINAL_GUARD);
    if (screen) {
        screen->Close();
        screen->SetCanvasShopState(false);
    }
    m_Open = false;
    if (Player* hero = StageController::CurrentHero()) {
        if (PlayerInput* input = hero->Input()) input->EnableInput(kInputLock);
    }
    PlayUiSound(RegimentedArmourUI::kConfirmSound);
}
