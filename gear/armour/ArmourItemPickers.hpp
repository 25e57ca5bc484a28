#pragma once
// The two armours that let the hero choose one item from a short list. Under the regimented armour
// the drill capsule opens its picker instead of paying out: up to three of the owned buffs and
// relics and the food shop's foods, given at once for this run. Under the final guard the death
// sequence offers up to three of the hero's temporary buffs; the one chosen is saved under "final
// guard item" and given again when the next run's first stage is set up. One pick per opening; the
// screens cannot be dismissed without one.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "gear/armour/ArmourPickerLink.hpp"

class Player;
struct UpgradeItem;

class RegimentedArmourUI {
public:
    // The drill capsule locks the hero's input under this name before it opens the picker; the
    // picker's own lock is the same, so one release frees both.
    static constexpr std::string_view kInputLock = "regimented armour";
    static constexpr std::string_view kFoodShop = "FoodShop";
    static constexpr std::string_view kCursorSound = "ui_menu_cursor_move";
    static constexpr std::string_view kConfirmSound = "ui_menu_confirm";
    static constexpr float kSoundVolume = 0.7f;
    static constexpr int kMaxItems = 3;
    static constexpr float kMeterBelowSlot = 14.0f;
    static constexpr int kHealthParticleSteps = 25;

    static RegimentedArmourUI& Instance();

    // The candidates (owned buffs not held, owned relics, the food shop's foods kept 1 in 3), then
    // up to three drawn without repetition; every draw on the global generator.
    static std::vector<const UpgradeItem*> CreateList();
    // The drill capsule's call. closeCapsule runs once: after the pick, or at once when there is
    // nothing to offer (the hero's input and the canvas's shop state are released then too).
    // False when the picker did not open.
    bool Open(std::function<void()> closeCapsule);
    void OnItemPicked(const UpgradeItem& item);
    bool IsOpen() const { return m_Open; }
    bool PickedItem() const { return m_PickedItem; }

    // Gives an item chosen in a picker, flying from its slot: food heals, anything else is used as a
    // buff; a relic is handed over as a relic pickup; it becomes one of the hero's temporary items.
    static void GiveItemFromUI(const UpgradeItem& item, engine::Vec2 slotPosition);
    // The missing food shop is reported once per program run (tests start again).
    static void ResetMissingFoodShopReport();

private:
    void Release(IArmourPickerScreen* screen);
    bool m_Open = false;
    bool m_PickedItem = false;
    std::function<void()> m_CloseCapsule;
};

class FinalGuardUI {
public:
    static constexpr std::string_view kSaveKey = "final guard item";
    static constexpr std::string_view kInputLock = "final guard";

    static FinalGuardUI& Instance();

    // The hero's temporary buffs: all of them up to three, else three drawn without repetition.
    static std::vector<const UpgradeItem*> CreateList(const Player& hero);
    // From the death sequence; false (nothing opened) with nothing to offer.
    bool Open(Player& hero);
    void OnItemPicked(const UpgradeItem& item);
    bool IsOpen() const { return m_Open; }

private:
    bool m_Open = false;
    bool m_PickedItem = false;
};
