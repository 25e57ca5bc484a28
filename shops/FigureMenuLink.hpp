#pragma once
// What the figure-fairy vendor and the shop screen ask of the figure menu, which the platform folder
// builds: start a scan, whether the menu is open, and whether a fairy's figure has been scanned.
#include <array>
#include <string_view>

#include "foundation/links/Hook.hpp"

namespace FigureMenuLink {

// The fairies a figure unlocks, in the order the vendor asks about them.
inline constexpr std::array<std::string_view, 5> kFairyIds = {
    "AMIIBO_FAIRY_DELVAR", "AMIIBO_FAIRY_ZAPHET", "AMIIBO_FAIRY_KELBRIN", "AMIIBO_FAIRY_OSTRUM", "AMIIBO_FAIRY_GOLD_DELVAR"};

struct Hooks {
    // Opens the figure menu on its scan instructions.
    Hook<void()> startScan{"FigureMenuLink.startScan", LinkOwner::kPlatform};
    Hook<bool()> isOpen{"FigureMenuLink.isOpen", LinkOwner::kPlatform};
    // The fairy's figure has been scanned in the current save slot.
    Hook<bool(std::string_view fairyId)> isUnlocked{"FigureMenuLink.isUnlocked", LinkOwner::kPlatform};
    // The developer console's unlock by fairy name ("FAIRY_OSTRUM").
    Hook<void(std::string_view name)> unlockFromConsole{"FigureMenuLink.unlockFromConsole", LinkOwner::kPlatform};
};
Hooks& Get();

} // namespace FigureMenuLink
