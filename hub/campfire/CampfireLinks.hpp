#pragma once
// What the hub's campfire asks of folders built after it: the figure menu shows or hides a figure
// companion's seat by the fire (off until it answers), and the developer console prints the
// walk-on messages.
#include <string_view>

#include "foundation/links/Hook.hpp"

namespace engine {
class SceneObject;
}

namespace CampfireLinks {
struct Hooks {
    // The seat object a figure companion may fly to, switched on or off.
    Hook<void(engine::SceneObject& seat, bool active)> setAmiiboSeatActive{"CampfireLinks.setAmiiboSeatActive",
                                                                           LinkOwner::kPlatform};
    Hook<void(std::string_view line)> consoleLine{"CampfireLinks.consoleLine", LinkOwner::kDevtools};
};
Hooks& Get();
} // namespace CampfireLinks
