#pragma once
// How the hero and the harness reach the bars. The heads-up display will own the player bar and the
// boss bar and register itself here; until then whoever creates a bar object registers it.
#include <string>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

class HealthBar;

class IHealthBarLink {
public:
    virtual ~IHealthBarLink() = default;
    virtual HealthBar* PlayerHealthBar() = 0;
    virtual HealthBar* BossHealthBar() = 0;
};

namespace HealthBarLink {
IHealthBarLink* Current();
void Install(IHealthBarLink* link);
// Clears the link only when it is still this one.
void Uninstall(IHealthBarLink* link);
bool IsInstalled();
} // namespace HealthBarLink

namespace HealthBarLinks {
struct PoisonHooks {
    // A cutscene or the snow-globe sequence plays: the poison waits.
    Hook<bool()> cutsceneOrSnowGlobePlaying{"HealthBarLinks.cutsceneOrSnowGlobePlaying", LinkOwner::kStory};
    // The temporary pips the tears of mercy took during the snow-globe sequence; none without it.
    Hook<int()> tearsOfMercyTempPipsLost{"HealthBarLinks.tearsOfMercyTempPipsLost", LinkOwner::kStory};
    // The tears of mercy just took a pip (temporary or permanent): the snow-globe sequence counts it
    // while it plays, to give it back at its end.
    Hook<void(bool temporary)> tearsOfMercyPipLost{"HealthBarLinks.tearsOfMercyPipLost", LinkOwner::kStory};
};
PoisonHooks& Poison();
} // namespace HealthBarLinks

// The bar as one state-line field, "pips=" and one letter per pip: F full, H half, T two thirds,
// O one third, E empty; temporary pips in lower case. "pips=-" without a bar.
std::string PipsStateField(const HealthBar* bar);

// What the bars ask of later folders: the borscht's magic potion is an item pickup.
namespace HealthBarHooks {
struct Hooks {
    // A magic potion worth value, tossed toward the facing side, collectable after 20 steps.
    Hook<void(engine::Vec3 at, bool facingRight, int value)> spawnBorschtPotion{"HealthBarHooks.spawnBorschtPotion",
                                                                              LinkOwner::kItems};
    // The tears take their pip from a hero in the intact gilded mail: the mail breaks at once, without
    // its own pip loss.
    Hook<void()> breakGildedMail{"HealthBarHooks.breakGildedMail", LinkOwner::kItems};
};
Hooks& Current();
} // namespace HealthBarHooks
