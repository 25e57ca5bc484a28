/*
 * Turns a contact with the pad's trigger into a launch. OnTriggerEnter decides whether the contact
 * is the hero or the coffer and whether the pad accepts it; PlayerJump then plays the bounce, sets
 * the body's velocity from LaunchVelocity, passes the same launch to the hero link and gathers
 * gems lying on the pad. Direction, from the pad to its direction point, drives both the
 * acceptance test and the launch. OnStart lowers m_Force for steep pads, so launches after it use
 * the lowered value. OnReset takes a pad riding a moving object back to its start.
 */
#include "terrain/hazards/BouncyMushroom.hpp"

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "engine/physics/Layers.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {
constexpr float kSidewaysSin = 0.8f;
// Compared with the parts of a unit vector: a direction within about 6 degrees of an axis counts
// as lying on it.
constexpr float kAxisTolerance = 0.1f;
constexpr float kDiagonalLift = 0.15f;
constexpr float kSmallHeroLift = 1.04f;
constexpr float kSlantedLift = 1.1f;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr engine::Vec2 kDirectionPoint{0.0f, 16.0f};
constexpr std::string_view kCollectibleLayer = "collectible";
constexpr std::string_view kGemTag = "gem";
constexpr std::string_view kTriggeredBlock = "Triggered_block";
// Where the pad looks for what it stands on: just below its foot, along its own down.
constexpr engine::Vec2 kGroundProbe{0.0f, -6.0f};
constexpr float kGroundProbeRadius = 2.0f;
constexpr float kGemAreaWidth = 0.75f;
constexpr float kGemAreaTop = 0.5f;


// Looks for the word anywhere in the name of the object or its direct parent, no further up; the
// hero's parts are matched by the start of their name instead.
bool NamedCoffer(const engine::SceneObject& object)
{
    if (object.Name().find(BouncyMushroom::PLAYER_COFFER) != std::string::npos) return true;
    const engine::SceneObject* parent = object.Parent();
    return parent && parent->Name().find(BouncyMushroom::PLAYER_COFFER) != std::string::npos;
}
} // namespace

void BouncyMushroom::OnStart()
{
    if (m_Anim) m_Anim->PlayAnimation("idle", true);
    // Mounted on a wall it throws the hero less far.
    if (!m_Diagonal && std::abs(std::sin(GetObject().Rotation() * kDegrees)) > kSidewaysSin) m_Force -= kSidewaysForceLoss;
    if (::Reset* reset = GetObject().GetComponent<::Reset>()) reset->m_ResetEvent.Add([this] { OnReset(); });
}

void BouncyMushroom::OnTriggerEnter(engine::Collider& other)
{
    engine::SceneObject& contact = other.GetObject();
    const std::string& name = contact.Name();
    const bool bop = name.starts_with(PLAYER_BOP);
    if (bop || name.starts_with(PLAYER_BODY)) {
        const std::optional<TerrainPadHero> hero = TerrainHeroLink::Services().padHero(contact);
        if (hero && hero->object && !hero->ignored) {
            const engine::Vec2 d = Direction();
            const bool sideways = std::abs(d.y) < kAxisTolerance;
            // A small pad on a wall ignores the bop; one pointing up wants the hero to come down on it.
            const bool refused = (bop && m_Small && sideways) ||
                                 (d.y > kAxisTolerance && !m_BouncePlayerWithoutExtraCondition && hero->nearGround);
            if (!refused) PlayerJump(hero->body, hero->object, nullptr, hero->small);
        }
    }
    // Tested apart from the hero's parts, and the refusals above don't apply: only the exit check
    // in PlayerJump can still turn the coffer down.
    if (NamedCoffer(contact)) {
        if (engine::Rigidbody* coffer = TerrainHeroLink::Services().cofferBody(contact)) PlayerJump(nullptr, nullptr, coffer, false);
    }
}

// Without a direction point, or with the point exactly on the pad, the answer is straight up in
// world terms, whatever the pad's rotation. The length test also avoids dividing by zero.
engine::Vec2 BouncyMushroom::Direction() const
{
    const engine::Vec2 from = GetObject().Position2D();
    const engine::Vec2 to = m_DirectionPoint ? m_DirectionPoint->Position2D() : from + engine::Vec2{0.0f, 1.0f};
    const engine::Vec2 d{to.x - from.x, to.y - from.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0.0f ? engine::Vec2{d.x / length, d.y / length} : engine::Vec2{0.0f, 1.0f};
}

// A flat pad sets the sideways speed and keeps the body's vertical speed; an upright one does the
// reverse, with 400 becoming 416 for the small hero; a slanted one replaces both and ignores
// current and smallHero. A diagonal pad facing (0.707, 0.707) with force 400 is lifted to about
// (0.636, 0.771) and gives about (255, 339).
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

// With no hero object passed on, the body gets its velocity but prepareBounce and bounceHero are
// skipped.
bool BouncyMushroom::PlayerJump(engine::Rigidbody& body, bool smallHero) { return PlayerJump(&body, nullptr, nullptr, smallHero); }

bool BouncyMushroom::PlayerJump(engine::Rigidbody* body, engine::SceneObject* hero, engine::Rigidbody* coffer, bool smallHero)
{
    // The coffer wins when both bodies are given. Both early returns come before the sound, shake
    // and event, so a refused bounce has none of them.
    engine::Rigidbody* launched = coffer ? coffer : body;
    if (!launched) return false;
    if (m_Anim && m_Anim->GetCurrentAnimation() == "exit") return false;
    // Must precede the velocity read below, because flat and upright pads keep one component of
    // that velocity.
    if (hero) TerrainHeroLink::Services().prepareBounce(*hero);
    if (m_Anim) m_Anim->PlayAnimation("bounce", true);
    GroundObjects::PlaySound("mushroom_bounce", 0.3f, 8);
    GroundObjectLinks::Services().shake(0.0f, 5.0f, 1.3f, 0.82f);
    if (m_BounceEffect) m_BounceEffect->SetActive(true);
    // Repeats the lift of LaunchVelocity so that the bounced frames and the upward flag agree with
    // the velocity; change both places together. A diagonal pad facing (1, 0) becomes about
    // (0.989, 0.148) and so counts as upward.
    engine::Vec2 d = Direction();
    if (m_Diagonal) {
        d.y += kDiagonalLift;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        d = {d.x / length, d.y / length};
    }
    const engine::Vec2 velocity = LaunchVelocity(launched->Velocity(), smallHero);
    launched->SetVelocity(velocity);
    if (hero && !coffer) {
        TerrainPadLaunch launch;
        launch.velocity = velocity;
        launch.bouncedFrames = std::abs(d.x) > kAxisTolerance ? kBouncedFrames : 0;
        launch.upward = d.y > kAxisTolerance;
        TerrainHeroLink::Services().bounceHero(*hero, launch);
    }
    m_PlayerJumpEvent.Invoke();
    CollectGemsOnPad();
    return true;
}

void BouncyMushroom::CollectGemsOnPad()
{
    const engine::SpriteRenderer* sprite = m_Anim ? m_Anim->GetObject().GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sprite || !sprite->GetSprite()) return;
    const engine::Vec2 size = sprite->Size();
    const engine::Vec2 pivot = sprite->GetSprite()->pivot;
    // The pivot is a fraction of the sprite's size. A 16 by 8 sprite with its pivot at (0.5, 0.5)
    // spans -8 to 8 and -4 to 4, and the search area below then runs from -6 to 6 across and from
    // -4 to 2 in height.
    const engine::Vec2 min{-pivot.x * size.x, -pivot.y * size.y};
    const engine::Vec2 max{min.x + size.x, min.y + size.y};
    const engine::Vec2 at = GetObject().Position2D();
    const int layer = engine::Layers::NameToLayer(kCollectibleLayer);
    if (layer < 0) return;
    engine::QueryFilter filter;
    filter.layers = engine::LayerMask::Of(layer);
    const std::vector<engine::Collider*> found = engine::Physics::Get().OverlapAreaAll(
        {at.x + kGemAreaWidth * min.x, at.y + min.y}, {at.x + kGemAreaWidth * max.x, at.y + kGemAreaTop * max.y}, filter);
    for (engine::Collider* c : found) {
        if (c && c->GetObject().CompareTag(kGemTag)) HazardLinks::Services().collectPickup(c->GetObject());
    }
}

// The probe point turns with the pad, so a pad on a wall finds the wall. At most four solid
// colliders are looked at, and the first that isn't on the pad itself is taken.
const engine::SceneObject* BouncyMushroom::StandingOn() const
{
    const engine::Vec2 probe = GetObject().TransformPoint(engine::Vec3{kGroundProbe.x, kGroundProbe.y, 0.0f}).XY();
    engine::Collider* found[4] = {};
    const int n = engine::Physics::Get().OverlapCircle(probe, kGroundProbeRadius, engine::QueryFilter::Solid(engine::LayerMask::Everything()),
                                                       std::span(found));
    for (int i = 0; i < n; ++i) {
        if (found[i] && &found[i]->GetObject() != &GetObject()) return &found[i]->GetObject();
    }
    return nullptr;
}

void BouncyMushroom::OnReset()
{
    // The ground is looked up from where the pad is now, so this has to come before the move.
    const engine::SceneObject* ground = StandingOn();
    if (!ground) return;
    const MovingProperty* moving = ground->GetComponentInParent<MovingProperty>(true);
    if (!moving || moving->GetObject().Name().find(kTriggeredBlock) != std::string::npos) return;
    if (const ::Reset* reset = GetObject().GetComponent<::Reset>()) GetObject().SetPosition(reset->StartPosition());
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
        // The library clip carries the long name; the short one given here is what PlayAnimation
        // and the exit check use.
        for (const char* a : {"idle", "bounce", "exit"}) anim.AddAnimationFromLibrary(std::string("bouncy mushroom ") + a).name = a;
        pad.m_Anim = &anim;
        // As a child it turns with the pad, which is how the pad's rotation reaches Direction.
        engine::SceneObject& point = root.CreateChild("direction point");
        const engine::Vec2 towards = v.Vec2("directionPoint", kDirectionPoint);
        point.SetLocalPosition(engine::Vec3{towards.x, towards.y, 0.0f});
        pad.m_DirectionPoint = &point;
        engine::BoxCollider& trigger = root.AddComponent<engine::BoxCollider>();
        trigger.SetSize({16.0f, 8.0f});
        trigger.SetTrigger(true);
        // Only a pad riding a moving object goes back on a reset.
        root.AddComponent<::Reset>().m_ResetPosition = false;
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_EditorToGamePositionOffset = {8.0f, -8.0f, 0.0f};
        importer.m_AllowRotation = true;
    });
}
