#pragma once
// Registers the genie arena's furniture (cloud blocks, electric bars, the sky's clouds and rain) and
// builds the genie's two separate arms under the boss's root.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Value.hpp"

class Enemy;

namespace Enemies::Genie_Boss {

class GenieBoss;

class GenieBossArenaTemplates {
public:
    static constexpr std::string_view kRainTemplate = "genie_boss_rain";
    static constexpr std::string_view kCloudWithSlotTemplate = "genie_boss_cloud_platform_slot_up";
    static constexpr std::string_view kArmsTemplate = "genie_boss";   // the arms are part of the genie's template
    static void Register();
    // The attacking and the vulnerable arm, as parts of the genie (its separateParts).
    static void BuildArms(engine::SceneObject& root, GenieBoss& genie, Enemy& enemy);
    // A contact trigger that hurts the hero as the genie's electric hits do.
    static void MakeElectric(engine::SceneObject& trigger);
    // An authored colour, [r, g, b] or [r, g, b, a] from 0 to 1; the fallback when it is not one.
    static engine::Color ColourFrom(const engine::Value& v, engine::Color fallback);
};

} // namespace Enemies::Genie_Boss
