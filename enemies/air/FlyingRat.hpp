#pragma once
// A rat that hovers in place, bobbing, then darts toward a point near the hero, in turns. It stays
// in place until the hero has come into its reacting zone while its room is the current one.
#include <array>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
class Enemy;

class FlyingRat : public engine::Component {
public:
    enum class TYPE : int { NORMAL = 0, BOMB = 1, RIDUR = 2 };
    static constexpr std::string_view kTemplate = "FlyingRat";
    static constexpr std::string_view kBombTemplate = "FlyingRat_with_bomb";
    static constexpr std::string_view kRidurTemplate = "FlyingRat_with_ridur";

    Enemy* m_Enemy = nullptr;
    Animated* m_Anim = nullptr;
    std::array<engine::Handle<engine::SceneObject>, 2> m_Debris;
    int MOVING = 1;
    int HOVERING = 2;
    float m_SavedY = 0.0f;
    int m_StopTimer = 54;
    int m_MoveTimer = 26;
    float m_Speed = 1.2f;
    float m_HoveringFactor = 9.0f;
    int m_Timer = 0;
    engine::Vec3 m_Target;
    bool m_InitialActivated = false;
    TYPE m_Type = TYPE::NORMAL;
    bool m_FromBookOfCheese = false;

    void PhysicsUpdate();
    void Die();
    void Reset();
    void Deactivate();
    void Reactivate() {}

    // "FlyingRat" and its bomb and drill kinds.
    static void RegisterTemplate();

protected:
    void OnStart() override;

private:
    void MoveTo(engine::Vec3 position);
    void DropDrill();
    void DropBomb();
};
