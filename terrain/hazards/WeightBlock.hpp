#pragma once
// A crusher block of 4 by 4 or 8 by 8 grid cells. It waits until the hero comes in front of it,
// shakes for 39 steps, then travels down, left or right, digging dirt in its way, until a wall or
// a solid object stops it. Riders move with it through its moving property.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/moving/MovingProperty.hpp"

class Animated;
class ITerrainLevel;
struct HazardHero;

class WeightBlock : public engine::Component {
public:
    using DIRECTION = MovingProperty::DIRECTION;
    static constexpr int kShakeFrames = 40;         // the warning timer's first 39 steps shake
    static constexpr int kMinStoppedFrames = 4;
    static constexpr float kTriggerDistance = 300.0f;
    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    void SetLevel(ITerrainLevel* level) { m_Level = level; }
    void OnDeactivate() { m_Deactivated = true; }
    void OnReactivate() { m_Deactivated = false; }
    void OnReset() {}
    bool ShouldMove() const;
    bool ShouldBeTriggered(const HazardHero& hero) const;
    bool IsPlayerBeingCrushed(const HazardHero& hero) const;
    static bool IsPointInsideRectangle(engine::Vec2 point, engine::Vec2 centre, engine::Vec2 size, float margin);
    bool IsTriggered() const { return m_Triggered; }
    int BlockedTimer() const { return m_BlockedTimer; }
    int WarningTimer() const { return m_WarningTimer; }

    // Authored on the template.
    MovingProperty* m_MovingProperty = nullptr;
    bool m_IsSmall = true;
    std::vector<engine::Vec2> m_DigPoints;   // local, along the leading edge
    engine::Vec2 m_DigPos;                   // local centre of the strip it digs
    engine::SceneObject* m_DeadlyPart = nullptr;
    Animated* m_Anim = nullptr;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnCollisionStay(const engine::Collision& c) override;

private:
    void SetPassLayer(bool passThrough);
    void StoppedStep();
    void MovingStep();
    float Extent() const { return static_cast<float>(m_Width) * 8.0f; }

    DIRECTION m_Dir_save = DIRECTION::DOWN;
    ITerrainLevel* m_Level = nullptr;
    engine::Vec3 m_StartPos;
    int m_WarningTimer = 0;
    bool m_Triggered = false;
    int m_Width = 4;
    int m_Height = 4;
    int m_LastHitPlayerTimer = 1000;
    bool m_Deactivated = false;
    int m_BlockedTimer = 0;
};
