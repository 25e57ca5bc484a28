#pragma once
// A 32 by 32 rock resting on dirt or solid ground. When too little dirt holds it, it wobbles for 30
// steps and drops, digging a strip under itself with its deadly part out; the shovel cracks it in
// three hits (some boulders hold gems).
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/Sprite.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class Rigidbody;
class SpriteRenderer;
} // namespace engine
class AddTileProperty;
class Shake;
class ITerrainLevel;
struct GroundHit;

class BoulderWithGravity : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Boulder";
    static constexpr std::string_view kGemTemplateName = "Boulder_gems";
    static constexpr std::string_view kDebrisPool = "boulder debris";
    static constexpr int kDebrisVariants = 5;
    static constexpr int kWobbleFrames = 30;
    static constexpr float kFallAcceleration = 0.22f;
    static constexpr float kMaxFallSpeed = 2.9f;
    static constexpr float kSize = 32.0f;
    static constexpr int kPassThroughFrames = 7;
    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    void SetLevel(ITerrainLevel* level) { m_Level = level; }
    void Hit(const GroundHit& hit);
    // The hero passed through the falling boulder while invincible.
    void HitPlayer();
    // True when the probes find neither solid ground nor two points of dirt.
    bool CanFallThrough() const;
    int BrokenState() const { return m_BrokenState; }
    bool IsFalling() const { return m_FallingTimer > 0; }
    int WarningTimer() const { return m_WarningTimer; }
    float FallSpeed() const { return yVelocity; }
    float RestingHeight() const { return ySave; }

    // Authored on the template.
    engine::Rigidbody* m_Body = nullptr;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    Shake* m_SpriteShake = nullptr;   // on the picture's own object
    engine::SceneObject* m_Destructible = nullptr;
    engine::SceneObject* m_DeadlyObject = nullptr;
    engine::SpritePtr m_broken1Sprite;
    engine::SpritePtr m_broken2Sprite;
    std::vector<engine::Vec2> m_GroundDetectionPoints;   // local to the boulder
    engine::LayerMask m_GroundLayer;
    AddTileProperty* m_AddTileProperty = nullptr;
    bool m_HasGems = false;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Crack();
    ITerrainLevel* StageCurrentLevel() const;
    void DestructionStep(bool heroBreaksHardDirt, bool byHero);
    void DestroyObject();
    void SpawnGems(int value);
    void NoBreakSounds();
    void Debris(int count);
    void SetPassLayer(bool passThrough);
    void TouchedBy(engine::SceneObject& other);
    engine::Routine Flash();

    int m_BrokenState = 0;
    int m_WarningTimer = 0;
    int m_FallingTimer = 0;
    int m_HitPlayerTimer = 0;
    float ySave = 0.0f;
    float xStart = 0.0f;
    int m_WillDestroyTimer = 0;
    ITerrainLevel* m_Level = nullptr;
    float yVelocity = 0.0f;
    bool m_Destroyed = false;
};
