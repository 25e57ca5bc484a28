#pragma once
// The mushroom boss's spores: the fourteen it tosses above the screen on its spore jump, and the
// falling ones of the spore rain that sway down from the top of the level until they leave the
// screen, meet a hat, the hero or his shovel.
#include <array>
#include <string_view>

#include "engine/core/Object.hpp"

class MushroomBoss;
namespace engine {
class Collider;
class SpriteRenderer;
} // namespace engine

class MushroomBossSporeToss : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Mushroom boss spore toss";
    engine::SpriteRenderer* m_Display = nullptr;
    engine::Vec3 m_TargetPos;
    float m_Speed = 4.0f;
    engine::Vec2 m_Delta;
    float m_Delay = 0.0f;
    engine::Handle<MushroomBoss> m_Boss;

    void Init(engine::Vec3 start, engine::Vec3 target, float delay, MushroomBoss* boss);
    void FixedStep();

protected:
    void OnFixedUpdate() override { FixedStep(); }
};

class MushroomZiroveSpore : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Mushroom boss spore";
    engine::Handle<engine::SceneObject> m_MushroomZirove;
    engine::SpriteRenderer* m_Display = nullptr;
    float m_StartTime = 0.0f;
    engine::Vec3 m_StartPos;
    engine::Vec2 m_Speed{1.0f, -0.2f};
    engine::Vec3 m_LocalScale{1.0f, 1.0f, 1.0f};
    bool m_OneShotOnly = true;
    bool m_ShouldDestroy = false;
    int dir = 1;
    float m_Delay = 0.0f;
    // One buffer for every spore's hat query: they run one at a time on the fixed step.
    static std::array<engine::Collider*, 16> s_HatHitBuffer;

    void Init(int direction, float delay, engine::SceneObject* boss);
    void FixedStep();
    // The hero's swing or a hero's damage pops it.
    void GetHit();

protected:
    void OnStart() override;
    void OnFixedUpdate() override { FixedStep(); }
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool OffScreen() const;
};
