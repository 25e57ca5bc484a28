#pragma once
// Floating debris of the water theme that bobs in place. The electric kind charges while wholly on
// screen and then discharges: the water around it is electrified, a zap area hurts, and a hero who
// strikes it is hurt. Its discharge cycle is stepped by its own step, so it pauses where it stands
// while the driftlet is frozen or deactivated.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "enemies/framework/Enemy.hpp"
#include "terrain/TileGrid.hpp"

class MoveAcrossLevels;
class Shake;

class Driftlet : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Driftlet";
    static constexpr std::string_view kElectricTemplate = "Driftlet_electric";
    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr std::string_view ANIM_ANTICIPATE = "anticipate";
    static constexpr std::string_view ANIM_ELECTRIFY = "electrify";
    static constexpr std::string_view kSparkPool = "electricity effect for water";
    static constexpr std::string_view kElectrifySound = "tadvolt_electrocute";
    static constexpr int kStrikeDamage = 2;
    static constexpr float kViewMargin = 38.0f;
    static constexpr Int2 kElectricBoxTiles{3, 2};

    // Tuning and links (template data).
    bool m_Electric = false;
    float m_ElectrifiyDelay = 3.0f;
    float m_ElectifyTime = 2.0f;
    engine::Vec2 m_EffectSize{12.0f, 6.0f};
    Shake* m_Shake = nullptr;
    engine::SceneObject* m_ZapBox = nullptr;
    engine::SceneObject* m_FloatyPivot = nullptr;
    MoveAcrossLevels* m_MoveAcrossLevels = nullptr;

    // State.
    Enemy* m_Enemy = nullptr;
    engine::Vec3 m_StartPos;
    float m_RandomOffset = 0.0f;
    WaterTileList m_WaterTilesElectrocuting;
    engine::Routine m_ElectrifyEnumerator;
    bool m_Deactivated = false;
    bool m_UnfrozeThisFrame = false;

    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* hit);
    void OnDie();
    void OnFreeze() { OnDeactivate(); }
    void OnUnfreeze();
    void OnActivate() { m_Deactivated = false; }
    void OnDeactivate();
    void SpawnEffect();

    static void RegisterTemplates();

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    engine::Routine ElectrifyCycle();
    bool Shows(std::string_view anim) const;
    void Play(std::string_view anim);
    TileGrid* EnemyGrid() const;
    int LevelSteps() const;
    bool m_Started = false;
};
