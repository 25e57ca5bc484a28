#pragma once
// The rubble of a boss defeat, pooled: random pieces while the hero falls into the room below and a
// fixed set of the boss room's big parts after he lands. Speeds are world units per fixed step; a
// piece falls no faster than its fall speed, bounces or sticks where it meets the ground and goes
// back to the pool once it has dropped below the view.
#include <string>
#include <string_view>
#include <vector>

#include "bosses/framework/BossDeathControl.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"

class CameraController;
namespace engine {
class CircleCollider;
class SpriteRenderer;
} // namespace engine

class BossDebris : public engine::Component {
public:
    static constexpr std::string_view kSmall = "boss debris small";
    static constexpr std::string_view kMed = "boss debris med";
    static constexpr std::string_view kTinkerSmall = "tinker debris small";
    static constexpr std::string_view kTinkerMed = "tinker debris med";
    static constexpr std::string_view kTinkerHuge = "tinker debris huge";
    // The tinker's small and middling scrap come in this many looks, pool variants 0 on.
    static constexpr int kTinkerLooks = 7;
    // The template of one look of the tinker's wreckage: "<entry> <look + 1>", or the entry itself
    // when it has one look.
    static std::string TinkerWreckTemplate(std::string_view entry, int look, int looks);

    // One of the boss room's big parts, placed from the hero's x and the view's top.
    struct Part {
        std::string_view pooled;
        int variant;
        engine::Vec2 offset;
        bool flipped;
    };
    static const std::vector<Part>& UniqueParts(BossDeathControl::BossAnimation animation);

    static void RegisterTemplates();
    static void SpawnFallingDebris(BossDeathControl::BossAnimation animation, const CameraController* camera);
    static void SpawnUniqueFallingParts(BossDeathControl::BossAnimation animation, const CameraController* camera);
    // The next vertical speed: gravity added (it is negative), never faster down than the fall speed.
    static float NextVerticalSpeed(float velY, float gravity, float fallSpeed);

    void SetInitVel(float x, float y)
    {
        m_VelX = x;
        m_VelY = y;
    }
    void SetInFront(bool inFront, bool detectGround, bool stickInGround);
    void SetInFront(bool inFront);

    // Authored.
    engine::LayerMask m_GroundLayer;
    bool m_UseSprites = true;
    std::vector<engine::SpritePtr> sprites;
    engine::CircleCollider* m_CircleCol = nullptr;
    engine::SpriteRenderer* m_Renderer = nullptr;
    float m_HalfHeight = 16.0f;
    float m_FallSpeed = -0.5f;
    float m_VelX = 0.0f;
    float m_VelY = 0.0f;
    float m_Gravity = -0.2f;
    bool m_DetectGround = false;
    bool m_DetectGroundStore = false;
    bool m_StickInGround = false;
    bool m_Landed = false;
    int m_Z1SortingOrder = 60;
    int m_Z10SortingOrder = 22;
    bool m_OnScreen = false;
    bool m_ShouldRemove = false;
    bool m_SpawnDebrisOnBounce = false;
    bool m_RandomFlipX = true;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    void HitGround();
};
