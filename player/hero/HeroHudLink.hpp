#pragma once
// What the hero's landing asks of the heads-up display: the stage-name banner, the potion object
// and sliding the display back in. The in-game canvas fills this in; until then the calls are
// recorded (and a slide completes at once).
#include <functional>
#include <string>
#include <vector>

class IHeroHudLink {
public:
    enum class BannerStyle : int32_t { NORMAL = 0, ZIROVEMARE = 1, BONUS = 2 };
    virtual ~IHeroHudLink() = default;
    virtual void DisplayStageNameWithDelay(const std::string& text, float delaySeconds, BannerStyle style) = 0;
    virtual void ShowPotionObject() = 0;
    virtual void SlideHud(bool inside, bool forced, std::function<void()> completed) = 0;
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
    void Clear() { *this = RecordedHeroHud(); }
};

namespace HeroHudLink {
// The linked display, or the recorder.
IHeroHudLink& Current();
void Set(IHeroHudLink* hud);
RecordedHeroHud& Recorder();
} // namespace HeroHudLink
