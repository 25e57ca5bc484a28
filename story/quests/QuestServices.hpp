#pragma once
// Where the quests send what the player sees: the start and completion notices, the save request,
// and the rewards. The game's answers go to the canvas, the save store and the hero; tests put a
// recorder in.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"

namespace Quests {

struct QuestNotice {
    std::string text;
    std::string portrait;   // the quest giver's portrait sprite
    std::string sound;      // empty: none
    int fadeOutMusicFrames = -1;
};

// One reward's hand-over, in this order: the gem gift, then each buff, relic and familiar (each
// made permanent), then the sequence that shows the first item given: input locked and notices
// held, a trail from the giver to the hero when there is a giver, a sparkle on the hero, the box,
// and on its close the lock and the notices released.
class IQuestRewardHolder {
public:
    virtual ~IQuestRewardHolder() = default;
    // True when the hero exists to take a gem gift.
    virtual bool CanTakeGemGift() const = 0;
    virtual void GiveGemGift(int gems, bool throwRight) = 0;
    // Each answers whether the item exists (an unknown ID is logged and skipped). The relic's trail
    // starts at trailStart, relative to the camera.
    virtual bool GiveBuff(const std::string& itemId) = 0;
    virtual bool GiveRelic(const std::string& itemId, engine::Vec3 trailStart) = 0;
    // The companion joins when the item box closes: the holder queues it.
    virtual bool GiveFamiliar(const std::string& itemId) = 0;
    virtual float HeroX() const = 0;
    // The hero's world position (the giver's when there is no hero) and a world position seen from
    // the camera, as the canvas's trails take them.
    virtual engine::Vec3 HeroPosition() const = 0;
    virtual engine::Vec3 CameraRelative(engine::Vec3 world) const = 0;
    // Locks the hero's input under the reward lock and holds the notices; Unlock releases both.
    virtual void LockForReward() = 0;
    virtual void UnlockAfterReward() = 0;
    // A "trail effect" over the canvas from start to target (both relative to the camera).
    virtual void LaunchTrail(engine::Vec3 start, engine::Vec3 target, engine::Vec3 direction, float speed, float smoothing,
                             std::function<void()> arrived) = 0;
    virtual void HeroParticle(std::string_view particle, int frames) = 0;
    // Opens the new-item box for the item (game frozen, with sound, at the top or the bottom, with
    // the item's kind shown as a hub unlock); onClosed runs once after it closes. With no item box,
    // onClosed runs at once.
    virtual void ShowRewardBox(const std::string& itemId, bool atTopOfScreen, std::function<void()> onClosed) = 0;
    // The heads-up display slides back in (after a dialogue at the top of the screen).
    virtual void SlideHudIn() = 0;
    // The familiar joins queued by GiveFamiliar, run.
    virtual void RunQueuedCloseActions() = 0;
};

struct QuestServices {
    std::function<void(const QuestNotice&)> notify;
    std::function<void()> save;
    std::function<std::string(std::string_view term)> translate;
    IQuestRewardHolder* rewards = nullptr;
};

// The services in use (the game's by default).
QuestServices& Services();
// Back to the game's answers (tests).
void ResetServices();

} // namespace Quests
