#pragma once
// A buried mine. A hero within 60 arms it: it shakes, warns and blows up 55 steps later, digging a
// round hole of radius 47 and switching its damage area on for two steps. Its blast arms every
// other mine of the room within 70, which then go off 25 steps later, so mine fields go in chains.
// A hit or the hero's touch sets it off at once, on screen or not.
#include <string_view>

#include "enemies/framework/Destructible.hpp"
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class Level;
class Shake;

class Mine : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Mine";
    static constexpr std::string_view kTemplateName = "Mine";
    static constexpr std::string_view kPreExplode = "pre explode 1";
    static constexpr std::string_view kExplode = "explode";
    static constexpr std::string_view kIdle = "idle";
    // Animator states.
    static constexpr int DEFAULT = 0;
    static constexpr int ACTIVATED = 1;
    static constexpr int EXPLODE = 2;

    static constexpr float kArmDistance = 60.0f;
    static constexpr float kDigRadius = 47.0f;
    static constexpr float kChainDistance = 70.0f;
    static constexpr int kStopShakeAt = 25;
    static constexpr int kTelegraphAt = 40;
    static constexpr int kExplodeAt = 55;
    static constexpr int kFastTriggerTimer = 30;
    static constexpr int kBlastAt = 4;
    static constexpr int kDamageOffAt = 6;
    static constexpr int kHideAt = 11;
    static constexpr int kRemoveAt = 28;

    static void RegisterTemplate();

    void Init(const ObjectImporter::INIT_DATA& data);
    bool PlayerProximityCheck(float distance) const;
    bool IsOffscreen() const;
    void Activate(bool fastTrigger);
    void Explode();
    void OnHit(const Destructible::HitData& data);

    int State() const;
    int StateTimer() const;
    Level* GetLevel() const { return m_Level; }

    // Links, set by the template.
    engine::SpriteRenderer* m_Sr = nullptr;
    Animated* m_Anim = nullptr;
    Shake* m_Shake = nullptr;
    engine::Handle<engine::SceneObject> m_DeathTriggerObject;
    engine::Handle<engine::SceneObject> m_DirtOutlineObject;
    Level* m_Level = nullptr;

    // After every animator: a mine armed in a step counts its state's steps from the next one, the
    // same whether it armed itself or a neighbour's blast armed it.
    int ExecutionOrder() const override { return 10; }

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Blast();
    void SpawnBlastPuffs() const;
    void RemoveFromLevel();

    bool m_Registered = false;
    engine::Handle<Level> m_LevelAlive;   // the room may go first when a scene unloads
};
