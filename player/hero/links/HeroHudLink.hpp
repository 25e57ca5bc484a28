#pragma once
// What the hero asks of the heads-up display: the stage-name banner, the potion object and sliding
// the display back in at the landing, and the relic slot (its refresh, its mud, whether the relic
// may be used, the genie roulette, the magic counter's adding sequence and the item notices). The
// in-game canvas fills this in; until then the calls are recorded (a slide completes at once, the
// slot has no mud and a relic may be used).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

class IHeroHudLink {
public:
    enum class BannerStyle : int32_t { NORMAL = 0, ZIROVEMARE = 1, BONUS = 2 };
    // The notification system's sizes.
    enum class NotificationSize : int32_t { LARGE = 0, STANDARD = 1, MINI = 2 };
    virtual ~IHeroHudLink() = default;
    virtual void DisplayStageNameWithDelay(const std::string& text, float delaySeconds, BannerStyle style) = 0;
    virtual void ShowPotionObject() = 0;
    virtual void SlideHud(bool inside, bool forced, std::function<void()> completed) = 0;

    // The relic slot.
    virtual void RefreshRelicSlot() = 0;
    virtual void RelicCannotBeUsed() = 0;
    virtual bool ShouldItemBeUseable() const = 0;
    // The mud cover's index over the slot, -1 for none; cleared by water and the grime cast.
    virtual int MudCoverIndex() const = 0;
    virtual void ClearMudCover() = 0;
    virtual void StartGenieMagicRoulette() = 0;
    // The magic counter grows from a screen point (a max-magic container).
    virtual void StartAddingSequenceForMagicCounter(engine::Vec2 screenPosition) = 0;
    // A notice naming an item ("Items/<ID>_NAME") with its small sprite.
    virtual void OpenNotification(const std::string& itemId, NotificationSize size) = 0;
    // A "trail effect" flying between two points of the canvas (relative to the camera's centre);
    // arrived runs when it gets there.
    virtual void LaunchTrail(engine::Vec2 start, engine::Vec2 target, engine::Vec2 direction, float speed, float smoothing,
                             std::function<void()> arrived) = 0;
    // The pause menu's gear page forgets what it listed (the hero lost an item).
    virtual void ClearGearMenu() = 0;
    // The shop screen and the dialogue box hold the poison back (no display: neither is up).
    virtual bool ShopScreenActive() const { return false; }
    virtual bool DialogueBoxActive() const { return false; }
};

// The recorder that stands in while no display is linked.
class RecordedHeroHud : public IHeroHudLink {
public:
    struct Banner {
        std::string text;
        float delaySeconds = 0.0f;
        BannerStyle style = BannerStyle::NORMAL;
    };
    std::vector<Banner> banners;
    int potionShows = 0;
    int slides = 0;
    int relicSlotRefreshes = 0;
    int relicRefusals = 0;
    bool relicUseable = true;
    int mudCoverIndex = -1;
    int mudClears = 0;
    int genieRoulettes = 0;
    std::vector<engine::Vec2> magicAddingSequences;
    struct Notification {
        std::string itemId;
        NotificationSize size = NotificationSize::STANDARD;
    };
    std::vector<Notification> notifications;
    struct Trail {
        engine::Vec2 start, target, direction;
        float speed = 0.0f;
        float smoothing = 0.0f;
    };
    std::vector<Trail> trails;
    int gearMenuClears = 0;

    void DisplayStageNameWithDelay(const std::string& text, float delaySeconds, BannerStyle style) override
    {
        banners.push_back({text, delaySeconds, style});
    }
    void ShowPotionObject() override { ++potionShows; }
    void SlideHud(bool, bool, std::function<void()> completed) override
    {
        ++slides;
        if (completed) completed();
    }
    void RefreshRelicSlot() override { ++relicSlotRefreshes; }
    void RelicCannotBeUsed() override { ++relicRefusals; }
    bool ShouldItemBeUseable() const override { return relicUseable; }
    int MudCoverIndex() const override { return mudCoverIndex; }
    void ClearMudCover() override
    {
        mudCoverIndex = -1;
        ++mudClears;
    }
    void StartGenieMagicRoulette() override { ++genieRoulettes; }
    void StartAddingSequenceForMagicCounter(engine::Vec2 screenPosition) override
    {
        magicAddingSequences.push_back(screenPosition);
    }
    void OpenNotification(const std::string& itemId, NotificationSize size) override { notifications.push_back({itemId, size}); }
    void LaunchTrail(engine::Vec2 start, engine::Vec2 target, engine::Vec2 direction, float speed, float smoothing,
                     std::function<void()> arrived) override
    {
        trails.push_back({start, target, direction, speed, smoothing});
        if (arrived) arrived();
    }
    void ClearGearMenu() override { ++gearMenuClears; }
    void Clear() { *this = RecordedHeroHud(); }
};

namespace HeroHudLink {
// The linked display, or the recorder.
IHeroHudLink& Current();
void Set(IHeroHudLink* hud);
RecordedHeroHud& Recorder();
} // namespace HeroHudLink
