/*
 * Builds a 16 by 16 trigger that throws the hero upward once. The template adds the component, its
 * box and its picture; from then on both trigger callbacks lead to BouncePlayer, which filters the
 * contact and then sets m_Bounced.
 */
#include "stage/doors/BouncyTeleportExit.hpp"

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "stage/portals/IPortalHero.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/TerrainLayers.hpp"

void BouncyTeleportExit::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& v) {
        BouncyTeleportExit& exit = root.AddComponent<BouncyTeleportExit>();
        // The member's own default is the fallback, so a value without a force keeps 400.
        exit.m_Force = v["force"].AsFloat(exit.m_Force);
        engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
        box.SetSize({16.0f, 16.0f});
        box.SetTrigger(true);
        engine::SpriteRenderer& picture = root.AddComponent<engine::SpriteRenderer>();
        picture.SetSortingLayerName(TerrainLayers::kSolid);
        picture.SetSprite(engine::SpriteLibrary::Get("bouncy teleport exit"));
    });
}

void BouncyTeleportExit::BouncePlayer(engine::Collider& other)
{
    if (m_Bounced) return;
    const engine::SceneObject& o = other.GetObject();
    if (!o.Name().starts_with(kColliderPrefix)) return;
    IPortalHero* hero = o.GetComponentInParent<IPortalHero>();
    if (!hero || hero->IsDead()) return;
    // Set only after all the filters have passed, so a dead hero or some other collider does not
    // use up the single bounce.
    m_Bounced = true;
    SoundManager::Play(kBounceSound, 0.7f);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 5.0f, 1.3f, 0.82f, 1.0f, false, true);
    hero->Bounce(m_Force);
}
