#pragma once
// What a hub scene asks of a pixie character's two-part animation (body and wings); the pixies'
// own animation component answers it.
#include <optional>
#include <string_view>

class IPixieAnimation {
public:
    static constexpr std::string_view ANIM_BARTENDER_IDLE = "pixie_bartender_idle";
    static constexpr std::string_view ANIM_BARTENDER_SHOCK = "pixie_bartender_shock";
    static constexpr std::string_view ANIM_CLEANING = "pixie_dustfeather_chill";
    static constexpr std::string_view ANIM_CLEANING_PANICKED = "pixie_dustfeather_panic";
    static constexpr std::string_view ANIM_SIT_IDLE_VIP = "zudozeda_sit_idle_vip";

    virtual void PlayAnimation(std::string_view name) = 0;
    // None: the colour set of where the pixie stands.
    virtual void InitRecolour(std::optional<int> forcedSet) = 0;
    virtual void SetFlyFaster(bool faster) = 0;
    virtual void SetFirstAnimFrameNormalized(float fraction) = 0;
    virtual void UpdateWingsSorting() = 0;
    virtual void SetSortingLayerName(std::string_view name) = 0;
    virtual void SetSortingOrder(int order) = 0;

protected:
    ~IPixieAnimation() = default;
};
