#pragma once
// One mushroom of the boss's ground wave and the wave's travelling head. Each mushroom waits its
// turn, pops up, hurts for its first steps, digs the dirt at its spot, stays as a springy cap and
// sinks after its lifetime; the head hops ahead of them. All of them go at the defeat's flash.
#include <string_view>

#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"

class Animated;
class BouncyMushroom;
namespace engine {
class BoxCollider;
class SpriteRenderer;
} // namespace engine

class MushroomBossWave : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Mushroom boss wave";
    engine::SpriteRenderer* m_Display = nullptr;
    Animated* m_Anim = nullptr;
    engine::BoxCollider* boxCollider2D = nullptr;
    engine::BoxCollider* killerBox = nullptr;
    engine::SceneObject* mushTrail = nullptr;
    BouncyMushroom* m_Bouncy = nullptr;
    int m_Lifetime = 30;
    int m_Killtime = 3;
    int m_Count = 0;
    Int2 m_Dir;
    int m_Delay = 0;
    bool m_LastInWave = false;
    bool m_Skip = false;
    engine::Handle<engine::SceneObject> m_WaveAnim;
    int m_WaveIndex = 0;
    bool m_ShouldDestroy = false;
    int m_rot = 0;
    bool m_IsSubscribedToBossDeathFlashEvent = false;
    bool m_HasBeenDestroyed = false;
    bool m_Appeared = false;

    void Init(int delay, int lifetime, int rot, Int2 dir, engine::SceneObject* waveAnim, bool isLast, bool skip, int waveIndex);
    void FixedStep();
    void OnBossDefeatFlash();
    // No solid or dirt beside or below it and none above: it shows nothing and springs no one.
    bool IsFloatingInAir() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override { FixedStep(); }

private:
    void AppearAndDig();
    void DestroySelf();
    bool SolidOrDirt(int bx, int by) const;
    uint64_t m_FlashToken = 0;
};

class MushWaveAnim : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Mushroom boss wave head";
    engine::SpriteRenderer* display = nullptr;
    engine::Vec3 m_TargetPos;
    float m_TargetRot = 0.0f;
    int waveFrameSpeed = 2;
    engine::Vec3 m_LerpStep;
    int m_Counter = 0;

    void NewTargetData(engine::Vec3 position, float rotation);
    void FixedStep();

protected:
    void OnEnable() override;
    void OnFixedUpdate() override { FixedStep(); }
};
