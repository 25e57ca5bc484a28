#pragma once
// The glowing origin of the bullet hell: it flies from the lantern to a spot of the room, telegraphs
// with a shake and a flash, fires the skeleton's meta pattern of bullets from there, flashing and
// shaking as each pattern starts, and then fades away.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/MovementCurve.hpp"
#include "foundation/anim/MovementCurveRunner.hpp"

class Animated;
class BulletMetaPattern;
class Level;
class LocalPool;
class Shake;
namespace engine {
class SpriteRenderer;
}

namespace Enemies::Super_Skeleton {

class SuperSkeletonBulletOrigin : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "super skeleton bullet origin";
    static constexpr int kFlashFrame = 74;   // the telegraph's 75th step: its count starts at 0
    static constexpr float kTelegraphSeconds = 2.0f;
    static constexpr float kDisappearSeconds = 1.0f;
    static constexpr int kFlashFrames = 5;
    static constexpr int kWaveEffectsDelayFrames = 4;
    enum class STATE { APPEAR = 0, MOVING = 1, TELEGRAPH = 2, SPAWN_BULLETS = 3, DISAPPEAR = 4 };

    static int NumActive() { return s_NumActive; }

    // The origin shares the pool, so its bullets outlive a skeleton removed while it fires.
    void Init(engine::Vec3 targetPosition, std::string metaPatternPrefab, std::shared_ptr<LocalPool> bulletPool, std::string bulletKey,
              Level* level, std::function<void()> onFinish);
    void Remove();
    void Flash(engine::Color color, float intensity, int durationFrames);
    void ResetFlash() { Flash(engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 0); }

    STATE State() const { return state; }
    void SetState(STATE s);
    int NumPatternsSpawned() const { return numPatternsSpawned; }
    float FlashIntensity() const { return m_FlashIntensity; }
    const BulletMetaPattern* MetaPattern() const { return metaPatternInstance; }

    // Authored.
    MovementCurve movementCurve;
    Shake* shake = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    Animated* animated = nullptr;
    Animated* sparkleAnimated = nullptr;
    Animated* burstAnimated = nullptr;

    // Bursts played with their camera shake so far (one per pattern from the second on).
    int waveEffectsPlayed = 0;

protected:
    void OnEnable() override { ++s_NumActive; }
    void OnDisable() override { --s_NumActive; }
    void OnFixedUpdate() override;

private:
    void OnPatternStart();
    void DoWaveEffects();

    static inline int s_NumActive = 0;
    engine::Vec3 targetPosition{};
    std::string metaPatternPrefab;
    std::shared_ptr<LocalPool> bulletPool;
    std::string bulletKey;
    BulletMetaPattern* metaPatternInstance = nullptr;
    int flashTimerFrames = 0;
    STATE state = STATE::APPEAR;
    float stateTimerSeconds = 0.0f;
    int stateTimerFrames = 0;
    std::optional<MovementCurveRunner> movementCurveRunner;
    Level* level = nullptr;
    int numPatternsSpawned = 0;
    int doWaveEffectsTimerFrames = 0;
    std::function<void()> onFinish;
    float m_FlashIntensity = 0.0f;
    bool m_Destroyed = false;
};

} // namespace Enemies::Super_Skeleton
