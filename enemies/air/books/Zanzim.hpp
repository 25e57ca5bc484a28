#pragma once
// A small standing spell caster. On every beat of 134 stage steps each idle zanzim charges, flashes
// its element and casts one of the hero's relic spells the way it faces: a fire zanzim a flare, an
// ice zanzim an ice spell, a wind zanzim a gust. An earth zanzim goes through the motions only.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

class Animated;
namespace engine {
class Rigidbody;
}
class GroundDetection;

class Zanzim : public engine::Component {
public:
    enum class TYPE : int { FIRE = 0, ICE = 1, WIND = 2, EARTH = 3 };
    static constexpr int IDLE = 1;
    static constexpr int CHARGING = 2;
    static constexpr int CASTING = 3;
    static constexpr int FALLING = 4;
    static constexpr int HURT = 5;
    static constexpr int kBeat = 134;
    static constexpr int kFlashStep = 59;
    static constexpr int kCastStep = 60;
    static constexpr int kInactiveSetBack = 55;
    static constexpr int kHurtSteps = 24;
    static constexpr int kCastFrame = 2;
    static constexpr float kOffscreenCastMargin = 34.0f;
    static constexpr float kWindBelowView = 256.0f;

    Enemy* m_Enemy = nullptr;
    Animated* m_Anim = nullptr;
    GroundDetection* m_GroundDetection = nullptr;
    std::string m_SpawnObject_prefab;
    // The flash shown above it as the charge ends; the first one set is used.
    std::string m_FireEffect_prefab;
    std::string m_IceEffect_prefab;
    std::string m_WindEffect_prefab;
    engine::Rigidbody* m_Debris = nullptr;
    engine::SceneObject* m_ChargingObject = nullptr;
    TYPE m_Type = TYPE::FIRE;

    void PhysicsUpdate();
    void OnTakeHit();
    void OnDeath();
    void ShowElementFlash();
    void OnFreeze();
    void OnEndFreeze();
    void OnReset();
    void StartCharge();
    void CastItem();
    bool IsOffscreenForSFX() const;
    bool IsOnscreenForSFX() const { return !IsOffscreenForSFX(); }
    // The spell objects cast so far (tests and the scripted run read it).
    int CastCount() const { return m_CastCount; }

    static void RegisterTemplates();

protected:
    void OnStart() override;

private:
    bool EnemyInactive() const { return !m_Enemy || m_Enemy->m_Inactive; }
    void HideGlow();
    int m_CastCount = 0;
    bool m_SaidNoSpell = false;
};
