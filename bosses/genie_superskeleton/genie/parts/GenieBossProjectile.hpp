#pragma once
// The genie's electric bolt: flies straight from where it was fired, and is taken away once it has
// left the view (after being seen, or after 400 steps unseen) or when its room's fight ends.
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
namespace engine {
class Rigidbody;
}

namespace Enemies::Genie_Boss {

class GenieBossProjectile : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "genie_boss_projectile";
    static constexpr int kOnscreenTestFrames = 10;
    static constexpr int kOffscreenTestFrames = 25;
    static constexpr int kUnseenLifeFrames = 400;
    static constexpr float kOnscreenInset = 8.0f;
    static constexpr float kOffscreenMargin = 80.0f;

    // Links set in the template.
    engine::Rigidbody* body = nullptr;
    Animated* despawnEffect = nullptr;

    // State.
    int timerFrames = 0;
    bool hasBeenOnScreen = false;
    int timerOffset = 0;   // spreads the view tests of bolts fired together over different steps
    int levelIndex = 0;
    static inline int timerOffsetLast = 0;

    void Init(engine::Vec3 position, engine::Vec3 dir, float speed, int roomIndex);
    void OnDefeatedInRoom(int roomIndex);
    void Despawn();
    bool IsOnscreen() const;
    bool IsOffscreen() const;

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    engine::EventToken m_DefeatToken = 0;
    bool m_Despawned = false;
};

} // namespace Enemies::Genie_Boss
