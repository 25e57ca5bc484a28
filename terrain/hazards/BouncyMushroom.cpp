#include "terrain/hazards/BouncyMushroom.hpp"

#include <cmath>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {
constexpr float kSidewaysSin = 0.8f;
constexpr float kAxisTolerance = 0.1f;
constexpr float kDiagonalLift = 0.15f;
constexpr float kSmallHeroLift = 1.04f;
constexpr float kSlantedLift = 1.1f;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr engine::Vec2 kDirectionPoint{0.0f, 16.0f};
} // namespace

void BouncyMushroom::OnStart()
{
    if (m_Anim) m_Anim->PlayAnimation("idle", true);
    // Mounted on a wall it throws the hero less far.
    if (!m_Diagonal && std::abs(std::sin(GetObject().Rotation() * kDegrees)) > kSidewaysSin) m_Force -= kSidewaysForceLoss;
}

engine::Vec2 BouncyMushroom::Direction() const
{
    const engine::Vec2 from = GetObject().Position2D();
    const engine::Vec2 to = m_DirectionPoint ? m_DirectionPoint->Position2D() : from + engine::Vec2{0.0f, 1.0f};
    const engine::Vec2 d{to.x - from.x, to.y - from.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0.0f ? engine::Vec2{d.x / length, d.y / length} : engine::Vec2{0.0f, 1.0f};
}

engine::Vec2 BouncyMushroom::LaunchVelocity(engine::Vec2 current, bool smallHero) const
{
    engine::Vec2 d = Direction();
    if (m_Diagonal) {
        d.y += kDiagonalLift;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        d = {d.x / length, d.y / length};
    }
    if (std::abs(d.y) < kAxisTolerance) return {d.x * m_Force, current.y};
    if (std::abs(d.x) < kAxisTolerance) return {current.x, d.y * m_Force * (smallHero ? kSmallHeroLift : 1.0f)};
    return {d.x * m_Force, d.y * m_Force * kSlantedLift};
}

bool BouncyMushroom::PlayerJump(engine::Rigidbody& body, bool smallHero)
{
    if (m_Anim && m_Anim->GetCurrentAnimation() == "exit") return false;
    if (m_Anim) m_Anim->PlayAnimation("bounce", true);
    GroundObjects::PlaySound("mushroom_bounce", 0.3f, 8);
    GroundObjectLinks::Services().shake(0.0f, 5.0f, 1.3f, 0.82f);
    if (m_BounceEffect) m_BounceEffect->SetActive(true);
    body.SetVelocity(LaunchVelocity(body.Velocity(), smallHero));
    m_PlayerJumpEvent.Invoke();
    return true;
}

void BouncyMushroom::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        BouncyMushroom& pad = root.AddComponent<BouncyMushroom>();
        const HazardValues v(kTemplateName, values);
        pad.m_Force = v.Float("force", pad.m_Force);
        pad.m_Small = v.Bool("small", pad.m_Small);
        pad.m_Diagonal = v.Bool("diagonal", pad.m_Diagonal);
        pad.m_BouncePlayerWithoutExtraCondition = v.Bool("bouncePlayerWithoutExtraCondition", pad.m_BouncePlayerWithoutExtraCondition);
        root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName(TerrainLayers::kSolid);
        Animated& anim = root.AddComponent<Animated>();
        for (const char* a : {"idle", "bounce", "exit"}) anim.AddAnimationFromLibrary(std::string("bouncy mushroom ") + a).name = a;
        pad.m_Anim = &anim;
        engine::SceneObject& point = root.CreateChild("direction point");
        const engine::Vec2 towards = v.Vec2("directionPoint", kDirectionPoint);
        point.SetLocalPosition(engine::Vec3{towards.x, towards.y, 0.0f});
        pad.m_DirectionPoint = &point;
        engine::BoxCollider& trigger = root.AddComponent<engine::BoxCollider>();
        trigger.SetSize({16.0f, 8.0f});
        trigger.SetTrigger(true);
        root.AddComponent<::Reset>();
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_EditorToGamePositionOffset = {8.0f, -8.0f, 0.0f};
        importer.m_AllowRotation = true;
    });
}
