#pragma once
// What the drill capsule asks of folders after items: the heads-up display (the gear counter, the
// trails and the shop state), the owl that may sit on the machine (hub) and the feats (story).
// Empty hooks answer "nothing shown, no owl, no feat"; a trail with no canvas arrives at once.
#include <functional>
#include <string>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

class Level;
class RidurCapsule;

namespace CapsuleLinks {

// A trail from one world position to another; onArrive runs on arrival.
struct Trail {
    engine::Vec3 fromWorld;
    engine::Vec3 toWorld;
    engine::Vec3 initialDirection;
    float speed = 10.0f;
    float smoothing = 11.0f;
    // The trail's particle template; empty: the trail's default particle.
    std::string particle;
};

inline void ArriveAtOnce(const Trail&, std::function<void()> onArrive)
{
    if (onArrive) onArrive();
}

struct Hooks {
    // The heads-up gear counter hides its latest gold gear (a cog thrown into the machine).
    Hook<void()> hideLatestCog{"CapsuleLinks.hideLatestCog", LinkOwner::kUi};
    Hook<void(const Trail&, std::function<void()> onArrive)> launchTrail{"CapsuleLinks.launchTrail", LinkOwner::kUi,
                                                                         &ArriveAtOnce};
    // The canvas enters or leaves its item-shop state (the regimented armour's list).
    Hook<void(bool inShop)> setItemShopState{"CapsuleLinks.setItemShopState", LinkOwner::kUi};

    // The owl of the enchantress questline: whether it sits on this capsule, whether it is seated
    // (the cog pop-out waits for it), its sad reaction (onEnd runs when it ends), and its catch of
    // the jamming string cog (its animations then call OnJam and the others on the capsule).
    Hook<void(RidurCapsule&, Level&)> seatOwl{"CapsuleLinks.seatOwl", LinkOwner::kHub};
    Hook<bool(const RidurCapsule&)> owlOnMachine{"CapsuleLinks.owlOnMachine", LinkOwner::kHub};
    Hook<bool(const RidurCapsule&)> owlSeated{"CapsuleLinks.owlSeated", LinkOwner::kHub};
    Hook<engine::Vec3(const RidurCapsule&)> owlPosition{"CapsuleLinks.owlPosition", LinkOwner::kHub};
    Hook<void(RidurCapsule&, std::function<void()> onEnd)> owlSadReaction{
        "CapsuleLinks.owlSadReaction", LinkOwner::kHub,
        [](RidurCapsule&, std::function<void()> onEnd) {
            if (onEnd) onEnd();
        }};
    Hook<void(RidurCapsule&)> owlCatchStringCog{"CapsuleLinks.owlCatchStringCog", LinkOwner::kHub};
    // The questline: the cog machine broken in this run (no capsule then, unless the subquest is done).
    Hook<bool()> cogMachineBrokenThisRun{"CapsuleLinks.cogMachineBrokenThisRun", LinkOwner::kStory};
    Hook<bool()> breakCogMachineComplete{"CapsuleLinks.breakCogMachineComplete", LinkOwner::kStory};
    // A feat's progress grows (the opened machine's "COGS_COLLECTED").
    Hook<void(const std::string& feat, int amount)> growFeat{"CapsuleLinks.growFeat", LinkOwner::kStory};
};
Hooks& Get();
// Back to the empty hooks (tests).
void Reset();

} // namespace CapsuleLinks
