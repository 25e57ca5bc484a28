/*
 * Moves a platform on a damped vertical spring around the height it had at start. The hero's first
 * step on it, OnPlayerLand and Bounce all act the same way: they overwrite the shared m_Speed, and
 * the next OnFixedUpdate turns that speed into movement. Each fixed step also hands the platform's
 * displacement to the MovingProperty on its ground child.
 */
#include "terrain/hazards/ChandelierPlatform.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {
constexpr float kSpringDivisor = 10.0f;
constexpr float kDamping = 0.95f;
constexpr int kLandGraceFrames = 4;
} // namespace

void ChandelierPlatform::OnStart()
{
    m_InitialHeight = GetObject().Position().y;
    m_LastPosition = GetObject().Position();
}

void ChandelierPlatform::OnFixedUpdate()
{
    const std::optional<HazardHero> hero = HazardLinks::Services().hero();
    if (hero && m_GroundObject && hero->standingOn == m_GroundObject) {
        // Only the first step of a stay kicks the platform; later steps leave the spring alone
        // until the hero has been off it for a step.
        if (++m_PlayerIsOnTopTimer == 1) m_Speed = kDipSpeed;
    } else {
        m_PlayerIsOnTopTimer = 0;
    }
    engine::SceneObject& self = GetObject();
    const engine::Vec3 p = self.Position();
    // The pull is a tenth of the offset left after subtracting the current speed. At rest height
    // with a speed of -2.5 this gives (-2.5 + 0.25) * 0.95 = -2.1375.
    m_Speed = (m_Speed + (m_InitialHeight - p.y - m_Speed) / kSpringDivisor) * kDamping;
    self.SetPosition(engine::Vec3{p.x, p.y + m_Speed, p.z});
    if (m_MovingProperty) {
        m_MovingProperty->m_UseMoveVector = true;
        // Measured from the end of the previous step, so a shift made by other code in between is
        // included.
        m_MovingProperty->m_Move = self.Position() - m_LastPosition;
    }
    m_LastPosition = self.Position();
}

void ChandelierPlatform::OnPlayerLand()
{
    if (m_PlayerIsOnTopTimer <= kLandGraceFrames) m_Speed = kDipSpeed;
}

void ChandelierPlatform::Bounce() { m_Speed = kDipSpeed; }

void ChandelierPlatform::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        ChandelierPlatform& platform = root.AddComponent<ChandelierPlatform>();
        engine::SpriteRenderer& sr = root.AddComponent<engine::SpriteRenderer>();
        sr.SetSortingLayerName(TerrainLayers::kSolid);
        sr.SetSprite(engine::SpriteLibrary::Get("chandelier platform"));
        engine::SceneObject& ground = root.CreateChild("ground");
        ground.SetLayer(std::max(0, engine::Layers::NameToLayer("Platform")));
        ground.AddComponent<engine::BoxCollider>().SetSize({32.0f, 4.0f});
        platform.m_GroundObject = &ground;
        platform.m_MovingProperty = &ground.AddComponent<MovingProperty>();
        root.AddComponent<ObjectImporter>().m_EditorToGamePositionOffset = {16.0f, -4.0f, 0.0f};
    });
}
