#pragma once
// The screen the two armour item pickers show through: an item strip with its description box and
// an OK button over the frozen game. The in-game canvas installs one per picker; the food shop's
// catalogue comes from the shops.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

struct UpgradeItem;

class IArmourPickerScreen {
public:
    virtual ~IArmourPickerScreen() = default;
    // Shows the items in the strip (visible slots capped) with focus on the first and the box on
    // the selected one, the game frozen under "default" until Close; an activated item comes back
    // through picked.
    virtual void Open(const std::vector<const UpgradeItem*>& items, std::function<void(const UpgradeItem&)> picked) = 0;
    // The scale-out.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The slot showing the item, in canvas units from the camera's centre (the first slot when none does).
    virtual engine::Vec2 SlotPosition(const UpgradeItem& item) const = 0;
    // The canvas's item-shop state, which the drill capsule sets before the regimented picker opens.
    virtual void SetCanvasShopState(bool inShop) = 0;
};

namespace ArmourPickerLink {
enum class Kind { REGIMENTED_ARMOUR, FINAL_GUARD };
// The installed screen, or nullptr.
IArmourPickerScreen* Screen(Kind kind);
void Install(Kind kind, IArmourPickerScreen* screen);
// Clears the link only when it is still this screen.
void Uninstall(Kind kind, IArmourPickerScreen* screen);

struct Hooks {
    // The food shop's item IDs; none while no food shop is built.
    Hook<std::optional<std::vector<std::string>>()> foodShopCatalogue{"ArmourPickerLink.foodShopCatalogue",
                                                                       LinkOwner::kShops};
    // The compendium marks a food as seen (a food picked from the regimented list).
    Hook<void(const std::string& foodId)> playerSawFood{"ArmourPickerLink.playerSawFood", LinkOwner::kStory};
};
Hooks& Get();
} // namespace ArmourPickerLink
