/*
 * Tracks an object's motion each fixed step and finds the teleportable a collider belongs to, so
 * that a teleporter can judge whether it is moving in. CurrentVelocity comes from the body or from
 * an enemy's push, while DefaultVelocity is normally the displacement of the last step. The
 * default handler of onTeleport closes the loop by giving the exit velocity back to the body.
 */
#include "stage/portals/Teleportable.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/links/HeroLink.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/IPortalHero.hpp"
#include "stage/portals/PortalLinks.hpp"

Teleportable::BehindPortalData::BehindPortalData(engine::SpriteRenderer* r, std::string layer, int order)
    : renderer(r), sortingLayer(std::move(layer)), sortingOrder(order)
{
}

bool Teleportable::TryGetTeleportable(const engine::SceneObject& object, Teleportable*& out)
{
    out = nullptr;
    Teleportable* found = object.GetComponentInParent<Teleportable>();
    // Nothing hanging on the fishing rod is carried by portals.
    const PortalLinks::Hooks& links = PortalLinks::Get();
    // The walk starts at the object itself and goes up to the root, so one rod anywhere above it
    // rejects the object even when a teleportable was found; out is still null then.
    for (const engine::SceneObject* at = &object; at; at = at->Parent()) {
        if (links.isFishingRod(*at)) return false;
    }
    if (found) {
        out = found;
        return true;
    }
    // An inactive object's own teleportable still counts.
    out = object.GetComponent<Teleportable>();
    return out != nullptr;
}

bool Teleportable::TryGetTeleportable(const engine::Collider& collider, Teleportable*& out)
{
    return TryGetTeleportable(collider.GetObject(), out);
}

int Teleportable::StageStep()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_Timer : 0;
}

engine::SceneObject& Teleportable::ObjectToTeleport() const
{
    if (engine::SceneObject* o = objectToTeleport.Get()) return *o;
    return GetObject();
}

void Teleportable::OnEnable()
{
    defaultVelStore = getVelocityFromBody;
    defaultBehaviourStore = useDefaultTeleportBehaviour;
}

void Teleportable::OnStart()
{
    // Outside the magic landfill only the hero's teleportable tracks its motion.
    if (StageController::Theme != ThemeId::MAGIC_LANDFILL && !isDelvar) {
        SetEnabled(false);
        return;
    }
    if (useDefaultTeleportBehaviour) {
        // The list is emptied first, so a listener added to onTeleport before this runs is lost.
        onTeleport.Clear();
        onTeleport.Add([this](const OnTeleportData& data) { DefaultOnTeleport(data); });
    }
}

void Teleportable::OnFixedUpdate()
{
    if (getVelocityFromBody) {
        if (engine::Rigidbody* b = body.Get()) {
            const engine::Vec2 v = b->Velocity();
            CurrentVelocity = engine::Vec3{v.x, v.y, 0.0f};
        }
    }
    // This is a distance per step, not per second: going from x 100 to x 103 gives 3. LastPosition
    // must be updated after the subtraction, and a pass shows up here as one large jump between
    // the portals.
    const engine::Vec3 position = GetObject().Position();
    DefaultVelocity = position - LastPosition;
    LastPosition = position;
    ++m_TimeSinceMovingIntoPortal;
}

void Teleportable::ProcessOverrideTeleportableVel(bool isPushed, engine::Vec2 currentVelocity)
{
    if (isPushed) {
        CurrentVelocity = engine::Vec3{currentVelocity.x, currentVelocity.y, 0.0f};
        // While pushed, the body must not be read, or the next fixed step would overwrite the push
        // velocity. The values saved in OnEnable come back when the push ends.
        getVelocityFromBody = false;
        useDefaultTeleportBehaviour = false;
    } else {
        getVelocityFromBody = defaultVelStore;
        useDefaultTeleportBehaviour = defaultBehaviourStore;
    }
}

void Teleportable::DefaultOnTeleport(const OnTeleportData& data)
{
    if (engine::Rigidbody* b = body.Get()) b->SetVelocity(data.standardOutVelocity);
    DefaultVelocity = engine::Vec3{data.standardOutVelocity.x, data.standardOutVelocity.y, 0.0f};
}

void Teleportable::SetSpriteRenderersActive(bool active)
{
    if (engine::SpriteRenderer* r = mainMaskedSprite.Get()) r->SetEnabled(active);
}

IPortalHero* IPortalHero::OfStageHero(int index)
{
    const StageController* stage = StageController::Instance();
    IHeroLink* link = stage ? stage->Hero(index) : nullptr;
    // The link is cast across to the component that implements it; no stage, no hero or a link
    // that is not a component all end in nullptr.
    auto* component = dynamic_cast<engine::Component*>(link);
    return component ? component->GetObject().GetComponent<IPortalHero>() : nullptr;
}
