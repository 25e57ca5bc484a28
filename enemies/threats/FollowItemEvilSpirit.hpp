#pragma once
// What a broken cursed follow item may set loose on the hero: the evil spirit shows itself, then
// homes in with a wavering speed under a cap that grows every step, and vanishes once it has
// haunted the hero long enough, when it lingers above the view or in a magic-bag room, or when a
// boss falls. The templates that carry it belong to the follow items.
#include <cstdint>
#include <string_view>

#include "engine/core/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
namespace engine {
class Collider;
}

// Raised by the bosses: the defeat sequence's lightning flash, and the final boss's white spin.
namespace BossFlashEvents {
engine::EventList& OnFlashEvent();
engine::EventList& OnEnchantressFlashEvent();
} // namespace BossFlashEvents

class FollowItemEvilSpirit : public engine::Component {
public:
    static constexpr std::string_view kDeathPuff = "death puff";
    static constexpr int kAppearingSteps = 15;
    static constexpr int kBaseSortingOrder = 190;
    static constexpr int kSortingOrders = 5;
    static constexpr float kMaxSpeedGrowth = 0.02f;
    static constexpr float kOffscreenMargin = 20.0f;
    static constexpr float kOffscreenBoost = 1.3f;
    static constexpr float kFollowFactor = 12.0f;
    static constexpr int kLeaveAfter = 75;
    static constexpr int kMagicBagStart = 21;
    static constexpr float kHauntDistance = 100.0f;
    static constexpr int kHauntSteps = 299;
    static constexpr float kPuffBelow = 3.0f;
    static constexpr int kPuffStartFrame = 2;

    static inline int addedSortingOrder = 0;

    void DespawnEvent();
    void OnDeactivate() { m_Deactivated = true; }
    void OnReactivate() { m_Deactivated = false; }
    void OnReset();
    bool IsAppearing() const;
    void Step() { OnFixedUpdate(); }

    Animated* m_Anim = nullptr;
    engine::Collider* m_Collider = nullptr;
    float m_Speed = 1.25f;
    engine::Vec3 m_Direction{0.0f, -1.0f, 0.0f};
    int m_Timer = 0;
    float angleChange = 0.0f;   // unused
    float m_ClockewiseMult = 1.0f;
    engine::Vec3 m_PlayerLastPos;
    float followFactor = kFollowFactor;
    int m_OffscreenTimer = 0;
    int m_CloseProximityTimer = 0;
    bool m_Deactivated = false;
    float maxSpeed = 0.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    // Destroys the spirit once it has lingered long enough; true when it did.
    bool Leave();
    uint64_t m_FlashToken = 0;
    uint64_t m_EnchantressFlashToken = 0;
};
