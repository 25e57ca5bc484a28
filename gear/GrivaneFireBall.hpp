#pragma once
// The ball a grivane shoots: pooled, trails sparks, goes out on hitting an enemy, in water (in the
// water theme) or once it has flown well outside the view.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
}
class TrackCurrentLevel;
class Level;

class GrivaneFireBall : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "grivane fireball";
    static constexpr std::string_view kSpark = "firewand particle";
    static constexpr int kSparkEvery = 10;
    // Beyond this far outside the view a ball that hit nothing goes back to the pool.
    static constexpr float kRetireMargin = 100.0f;

    static void RegisterTemplates();

    void OnDamageEnemy() { Disappear(); }
    void OnDeactivate();
    void OnReactivate();
    void Disappear();
    bool Gone() const { return m_Gone; }

    // Template data.
    engine::Rigidbody* body = nullptr;
    TrackCurrentLevel* trackCurrentLevel = nullptr;

    int m_Timer = 0;
    engine::Vec2 m_VelStore{};
    bool m_IsKinematicStore = false;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    bool InWater() const;
    bool m_Gone = false;
};
