/*
 * Turns digging at a coal pile into fuel for a furnace. A hero strike reaches Dig, which throws
 * CoalParticles; these, like CoalLumps, look up the pile through OfFurnace when they touch a
 * furnace trigger and call FurnaceEatCoal. Feeding has two outcomes: a furnace with a path gets
 * its platform and the attached ones moving for a while, and one without a path counts coals until
 * it lights for good and triggers its connected objects. The feed timer, advanced in OnFixedUpdate
 * and cleared by feeding, spaces the flames in both cases.
 */
#include "terrain/hazards/CoalPile.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "terrain/moving/MovingPlatform.hpp"
#include "terrain/moving/PathObject.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

// Pile and furnace
constexpr int kShineAfterIdleFrames = 100;
constexpr float kPlatformSlowdown = 0.1f;
constexpr int kFlameEveryFrames = 15;
constexpr int kFlameAfterFeedFrames = 7;
constexpr int kComboDigsUpTo = 14;
// Particles
constexpr float kScatterX = 10.0f;
constexpr float kScatterDown = 24.0f;
constexpr float kThrowMin = 160.0f;
constexpr float kThrowMax = 230.0f;
constexpr float kShrinkStep = 0.2f;
constexpr float kShrinkPull = 0.15f;
constexpr float kShrunk = 0.3f;
// Lumps
constexpr std::string_view kTileFire = "tile fire";
constexpr std::string_view kKillPlayer = "kill player";
constexpr std::string_view kPebble = "pebble";
constexpr int kLightUpFrames = 20;
constexpr int kPuffEveryFrames = 6;

} // namespace

// Returns null when neither search finds a pile. CoalLump::Touch and CoalParticle::TouchFurnace
// check for that before feeding.
CoalPile* CoalPile::OfFurnace(const engine::SceneObject& furnaceCollider)
{
    // Beside the collider, or (our own template) above it.
    const engine::SceneObject* parent = furnaceCollider.Parent();
    if (CoalPile* pile = parent ? parent->GetComponentInChildren<CoalPile>(true) : nullptr) return pile;
    return furnaceCollider.GetComponentInParent<CoalPile>(true);
}

void CoalPile::OnStart()
{
    if (m_Anim) {
        m_Anim->PlayAnimation("idle", true);
        // The delegate holds a handle instead of a bare pointer, so a timer that fires after the
        // pile is gone does nothing.
        engine::Handle<CoalPile> self(this);
        m_Anim->SetAnimTimerDelegate("idle", kShineAfterIdleFrames, [self] {
            if (CoalPile* p = self.Get(); p && p->m_Anim) p->m_Anim->PlayAnimation("shine", true);
        });
    }
}

void CoalPile::RideOn(PathObject* path, MovingPlatform* platform)
{
    m_PathObject = path;
    m_MovingPlatform = platform;
    // Set before the null check, so a call with no path also ends the search in OnFixedUpdate.
    m_HasCheckedForPlatform = true;
    if (!path) return;
    // The furnace is the platform's engine: it stands until fed and stops at its path's end.
    path->m_Speed = 0.0f;
    path->m_CurrentSpeed = 0.0f;
    path->m_OneWayTrip = true;
    for (PathObject* follower : Followers()) {
        follower->m_Speed = 0.0f;
        follower->m_CurrentSpeed = 0.0f;
        follower->m_OneWayTrip = true;
    }
}

// Built afresh on each call from the platform's current attachments; entries that are null or have
// no path are left out. Empty when the furnace rides on nothing.
std::vector<PathObject*> CoalPile::Followers() const
{
    std::vector<PathObject*> out;
    if (!m_MovingPlatform) return out;
    for (MovingPlatform* attached : m_MovingPlatform->m_AttachedPlatforms) {
        if (attached && attached->m_PathObject) out.push_back(attached->m_PathObject);
    }
    return out;
}

void CoalPile::OnFixedUpdate()
{
    // Runs in the first fixed step only. A path already given through RideOn is kept, and a
    // platform that appears under the furnace later is not noticed unless RideOn is called.
    if (!m_HasCheckedForPlatform) {
        m_HasCheckedForPlatform = true;
        // The ground under the furnace's holder: a moving platform makes it the platform's engine.
        if (!m_PathObject && GetObject().Parent()) {
            if (MovingPlatform* platform = GetObject().Parent()->GetComponentInParent<MovingPlatform>()) {
                RideOn(platform->m_PathObject, platform);
            }
        }
    }
    if (m_PathObject) {
        // Speed drains by 0.1 per fixed step and stops at zero, so a platform fed to a speed of 2
        // stands still after about 20 steps without coal.
        m_PathObject->m_Speed = std::max(0.0f, m_PathObject->m_Speed - kPlatformSlowdown);
        m_PathObject->m_CurrentSpeed = m_PathObject->m_Speed;
        for (PathObject* follower : Followers()) {
            // Followers copy the leader's slowed speed, so the whole group comes to rest in the
            // same step.
            follower->m_Speed = m_PathObject->m_Speed;
            follower->m_CurrentSpeed = m_PathObject->m_Speed;
        }
    }
    ++m_FeedTimer;
    // Once the furnace is on, FurnaceEatCoal returns early and no longer clears the timer, which
    // leaves a steady flame every 15 steps.
    if (m_FurnaceIsOn && m_FeedTimer % kFlameEveryFrames == 0) Flame();
}

// Scales m_MaxSpeed by the path's setting: a maximum of 2 gives 1 for SLOW, 2 for NORMAL and 3 for
// FAST. A setting outside these three keeps the path's present speed.
float CoalPile::SpeedFor(const PathObject& path) const
{
    switch (path.SpeedSetting) {
    case PathObject::SPEED_SETTING::SLOW: return m_MaxSpeed * 0.5f;
    case PathObject::SPEED_SETTING::NORMAL: return m_MaxSpeed;
    case PathObject::SPEED_SETTING::FAST: return m_MaxSpeed * 1.5f;
    }
    return path.m_Speed;
}

// Takes one coal and returns false, changing nothing, when the furnace is already lit.
bool CoalPile::FurnaceEatCoal()
{
    if (m_FurnaceIsOn) return false;
    ++m_NumberOfCoalsIn;
    // Only a furnace without a path can light here. One with a path stays in the other branch
    // however many coals it has had, because it must be fed again and again to keep its platform
    // moving.
    if (m_NumberOfCoalsIn >= kCoalsToLight && !m_PathObject) {
        if (m_FurnaceAnim) m_FurnaceAnim->PlayAnimation("on", true);
        m_FurnaceIsOn = true;
        TriggerObjects();
        if (m_NumberOfCoalsIn == kCoalsToLight) GroundObjects::PlaySound("furnace_stays_on", 0.7f, 8);
    } else {
        if (m_FurnaceAnim) m_FurnaceAnim->PlayAnimation("eat", true);
        GroundObjects::PlaySound("furnace_feed", 0.5f, 40);
        if (m_PathObject) {
            for (PathObject* follower : Followers()) {
                follower->m_Speed = SpeedFor(*follower);
                follower->m_CurrentSpeed = follower->m_Speed;
            }
            m_PathObject->m_Speed = SpeedFor(*m_PathObject);
            m_PathObject->m_CurrentSpeed = m_PathObject->m_Speed;
        }
    }
    // Coals that arrive close together share a flame. When a lump feeds several coals in one loop,
    // the first call clears the timer, so the following calls fail this test.
    if (m_FeedTimer > kFlameAfterFeedFrames) Flame();
    m_FeedTimer = 0;
    return true;
}

void CoalPile::Flame()
{
    // Without a furnace centre the flame appears at the pile itself. It is parented to the pile's
    // parent, not to the pile.
    engine::SceneObject* centre = m_FurnaceCenter ? m_FurnaceCenter : &GetObject();
    if (!engine::Templates::Has(m_FlameParticle_prefab)) return;
    if (engine::SceneObject* flame = engine::Templates::TryInstantiate(m_FlameParticle_prefab, centre->Position(), GetObject().Parent())) {
        flame->SetName("furnace flame");
    }
}

void CoalPile::Dig(const GroundHit&, bool heroGrounded, bool heroFacesRight)
{
    // Strikes from the air are ignored entirely: no animation, no particles and no combo.
    if (!heroGrounded) return;
    if (m_Anim) m_Anim->PlayAnimation("dig", true);
    const engine::Vec3 p = GetObject().Position();
    for (int i = 0; i < kParticleCount; ++i) {
        const float dx = engine::Random::Range(-kScatterX, kScatterX);
        const float dy = engine::Random::Range(-kScatterDown, 0.0f);
        const float length = engine::Random::Range(kThrowMin, kThrowMax);
        // Drawn positive and mirrored afterwards, so the hero's facing does not change the
        // sequence of random draws. All five draws also come before the pool is asked, so a
        // missing particle does not shift the draws of the next one.
        float dirX = engine::Random::Range(0.3f, 1.5f);
        const float dirY = engine::Random::Range(0.3f, 1.5f);
        if (!heroFacesRight) dirX = -dirX;
        // Both components are at least 0.3 in size, so the norm cannot be zero. A direction of
        // (0.3, 0.4) has norm 0.5, and a length of 200 then gives a velocity of (120, 160).
        const float norm = std::sqrt(dirX * dirX + dirY * dirY);
        engine::SceneObject* particle = GroundObjects::FromPool(kParticlePool, i, p + engine::Vec3{dx, dy, 0.0f});
        if (!particle) continue;
        GroundObjects::SetVelocity(*particle, {dirX / norm * length, dirY / norm * length});
        // Set on every throw because particles come from a pool; Shrink pulls the particle towards
        // this point.
        if (CoalParticle* c = particle->GetComponent<CoalParticle>()) c->m_FurnaceCenter = m_FurnaceCenter;
    }
    // The combo depends on coals eaten, not on strikes: digging raises it until the furnace has
    // taken its fifteenth coal.
    if (m_NumberOfCoalsIn <= kComboDigsUpTo) GroundObjectLinks::Services().increaseDirtDigCombo();
}

void CoalPile::AddConnectedObject(engine::SceneObject& go)
{
    // Looks on the object and its parents for a path; an object without one is dropped silently.
    if (PathObject* path = go.GetComponentInParent<PathObject>(true)) m_TriggeredObjects.emplace_back(path);
}

void CoalPile::TriggerObjects()
{
    for (const engine::Handle<PathObject>& h : m_TriggeredObjects) {
        PathObject* path = h.Get();
        // The TriggeredBlock must sit on the same object as the stored path. Paths destroyed since
        // they were connected, and paths without such a block, are skipped.
        if (TriggeredBlock* block = path ? path->GetObject().GetComponent<TriggeredBlock>() : nullptr) block->Trigger();
    }
}

void CoalLump::OnTriggerEnter(engine::Collider& other) { Touch(other.GetObject()); }

void CoalLump::Touch(engine::SceneObject& other)
{
    if (m_IsInsideFurnace) return;
    // Tag and name prefix must both match. Fire puts out of play an object with "pebble" in its
    // name, while any other lump is lit and goes on.
    if (other.CompareTag(kKillPlayer) && other.Name().starts_with(kTileFire)) {
        if (GetObject().Name().find(kPebble) != std::string::npos) {
            GetObject().SetActive(false);
        } else {
            LightUp();
        }
        return;
    }
    if (!other.CompareTag(CoalPile::kFurnaceTag)) return;
    // Set before feeding, so a further contact with a furnace trigger cannot feed the same lump
    // twice.
    m_IsInsideFurnace = true;
    if (CoalPile* pile = CoalPile::OfFurnace(other)) {
        // A lit lump is worth twice the coal. If the furnace lights partway through the loop, the
        // remaining calls have no effect, and the lump is destroyed all the same.
        const int feeds = m_IsLit ? 2 * kFeedsPerLump : kFeedsPerLump;
        for (int i = 0; i < feeds; ++i) pile->FurnaceEatCoal();
    }
    engine::Destroy(&GetObject());
}

void CoalLump::LightUp()
{
    // A second touch of fire must not restart the effect, so the lit flag is set before the
    // routine begins.
    if (m_IsLit) return;
    m_IsLit = true;
    if (m_Anim) m_Anim->PlayAnimation("lit", true);
    StartRoutine(LightUpEffect());
}

engine::Routine CoalLump::LightUpEffect()
{
    // Run draws per frame: the spark's chance, then its x, y and direction (made even when the spark
    // cannot be built), then on puff frames the puff's x and y.
    for (int frame = 0; frame < kLightUpFrames; ++frame) {
        const engine::Vec3 p = GetObject().Position();
        if (engine::Random::Range(0, 2) == 0) {
            const float x = engine::Random::Range(-5.0f, 5.0f);
            const float y = engine::Random::Range(12.0f, 16.0f);
            const float dx = engine::Random::Range(-40.0f, 40.0f);
            const float dy = engine::Random::Range(20.0f, 30.0f);
            engine::SceneObject* spark = engine::Templates::Has("lava_particle")
                                             ? engine::Templates::TryInstantiate("lava_particle", p + engine::Vec3{x, y, 0.0f})
                                             : nullptr;
            if (spark) {
                // The draw only picks a direction; the speed is fixed at 30. With dx = -15 and dy
                // = 20, n is 25 and the velocity is (-18, 24). As dy is at least 20, n is never
                // zero.
                const float n = std::sqrt(dx * dx + dy * dy);
                GroundObjects::SetVelocity(*spark, {dx / n * 30.0f, dy / n * 30.0f});
            }
        }
        // Over the 20 frames this gives four puffs, at frames 0, 6, 12 and 18.
        if (frame % kPuffEveryFrames == 0) {
            const float x = engine::Random::Range(-3.0f, 3.0f);
            const float y = engine::Random::Range(-4.0f, 4.0f);
            GroundObjects::FromPool("explosion puff", 0, p + engine::Vec3{x, y, 0.0f});
        }
        co_await engine::NextFrame{};
    }
}

// A particle taken from the pool again still has the timers and reduced scale of its last use, so
// they are reset on enabling. A leftover m_ShrinkTimer would make it shrink at once.
void CoalParticle::OnEnable()
{
    m_Timer = 0;
    m_ShrinkTimer = 0;
    GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
}

void CoalParticle::OnFixedUpdate()
{
    ++m_Timer;
    // The delay keeps a particle from vanishing just after it is thrown. One that is already
    // shrinking is excluded, so touching the ground cannot cut its way into the furnace short.
    if (m_ShrinkTimer == 0 && m_Timer > kGroundAfterFrames && m_IsGrounded && m_IsGrounded()) {
        GroundObjects::FromPool("smoke puff", 0, GetObject().Position());
        GetObject().SetActive(false);
        return;
    }
    if (m_ShrinkTimer > 0) Shrink();
}

// Called once per fixed step after TouchFurnace. The scale goes 1, 0.8, 0.6, 0.4, 0.2, and the
// particle is switched off at the fourth call, the first to reach 0.3 or less.
void CoalParticle::Shrink()
{
    engine::SceneObject& self = GetObject();
    ++m_ShrinkTimer;
    engine::Vec3 s = self.LocalScale();
    s.x -= kShrinkStep;
    s.y -= kShrinkStep;
    self.SetLocalScale(s);
    if (m_FurnaceCenter) {
        const engine::Vec3 p = self.Position();
        const engine::Vec3 c = m_FurnaceCenter->Position();
        // Closes 15 percent of the remaining distance each step: from 100 units away it is at 85,
        // then 72.25.
        self.SetPosition(p + (c - p) * kShrinkPull);
    }
    if (s.x <= kShrunk + 1e-4f) self.SetActive(false);
}

void CoalParticle::TouchFurnace(CoalPile* pile)
{
    if (m_ShrinkTimer == 0) {
        // A value of 1 is what makes OnFixedUpdate start calling Shrink. The throw's velocity is
        // cleared so that it does not work against the pull.
        m_ShrinkTimer = 1;
        GroundObjects::SetVelocity(GetObject(), {0.0f, 0.0f});
    }
    if (pile) pile->FurnaceEatCoal();
}

void CoalParticle::OnTriggerEnter(engine::Collider& other)
{
    if (other.GetObject().CompareTag(CoalPile::kFurnaceTag)) TouchFurnace(CoalPile::OfFurnace(other.GetObject()));
}

namespace {

void AddAnimations(Animated& anim, const std::string& prefix, std::initializer_list<const char*> names)
{
    // Clips are looked up by the full library name but stored under the short one, so the pile and
    // the furnace can both play "idle" from different pictures.
    for (const char* n : names) anim.AddAnimationFromLibrary(prefix + n).name = n;
}

Animated& Picture(engine::SceneObject& object, const std::string& prefix, std::initializer_list<const char*> names)
{
    object.AddComponent<engine::SpriteRenderer>().SetSortingLayerName(TerrainLayers::kSolid);
    Animated& anim = object.AddComponent<Animated>();
    AddAnimations(anim, prefix, names);
    return anim;
}

} // namespace

void CoalPile::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        CoalPile& pile = root.AddComponent<CoalPile>();
        const HazardValues v(kTemplateName, values);
        pile.m_MaxSpeed = v.Float("maxSpeed", pile.m_MaxSpeed, 0.0f);
        pile.m_FlameParticle_prefab = v.String("flameParticle", pile.m_FlameParticle_prefab);
        pile.m_Anim = &Picture(root, "coal pile ", {"idle", "shine", "dig"});
        root.AddComponent<engine::BoxCollider>().SetSize({16.0f, 16.0f});
        root.SetTag("destructible");
        engine::SceneObject& furnace = root.CreateChild("furnace");
        furnace.SetLocalPosition(engine::Vec3{32.0f, 8.0f, 0.0f});
        pile.m_Furnace = &furnace;
        pile.m_FurnaceAnim = &Picture(furnace, "furnace ", {"idle", "eat", "on"});
        engine::SceneObject& mouth = furnace.CreateChild("furnace trigger");
        // CoalLump and CoalParticle recognise a furnace by this tag alone; the trigger's place
        // below the pile's root lets OfFurnace climb to the pile.
        mouth.SetTag(std::string(kFurnaceTag));
        engine::BoxCollider& trigger = mouth.AddComponent<engine::BoxCollider>();
        trigger.SetSize({16.0f, 12.0f});
        trigger.SetTrigger(true);
        engine::SceneObject& centre = furnace.CreateChild("furnace center");
        pile.m_FurnaceCenter = &centre;
        ObjectImporter& importer = GroundObjects::AddImporter<CoalPile>(root);
        importer.m_HasConnection = true;
        engine::Handle<CoalPile> handle(&pile);
        // The event and the hit receiver below capture a handle, since either may be called after
        // the pile has been destroyed.
        importer.m_ConnectObjectEvent.Add([handle](engine::SceneObject& go) {
            if (CoalPile* p = handle.Get()) p->AddConnectedObject(go);
        });
        if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
            attach(root, [handle](const GroundHit& hit) {
                CoalPile* p = handle.Get();
                const std::optional<HazardHero> hero = HazardLinks::Services().hero();
                // Only the hero's own hits dig, and only while the hero service returns a hero to
                // read the stance and facing from.
                if (p && hit.byHero && hero) p->Dig(hit, hero->grounded, hero->facingRight);
            });
        }
    });
    engine::Templates::Register(std::string(CircularFloodFill::kTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<CircularFloodFill>(); });
    auto lump = [](const std::string& name, const std::string& picture, bool throwable) {
        // Picture and flag are captured by value because the builder runs after this function has
        // returned and its arguments are gone.
        engine::Templates::Register(name, [picture, throwable](engine::SceneObject& root, const engine::Value& values) {
            CoalLump& coal = root.AddComponent<CoalLump>();
            coal.m_Anim = &Picture(root, picture, {"idle", "lit"});
            root.AddComponent<engine::Rigidbody>().SetGravityScale(30.0f);
            root.AddComponent<engine::CircleCollider>().SetRadius(5.0f);
            GroundObjects::AddImporter<CoalLump>(root);
            // Only a whole lump can be whacked; coal pebbles stay in the dirt.
            if (throwable) HazardLinks::Services().makeThrowable(root, values);
        });
    };
    lump(std::string(CoalLump::kTemplateName), "coal lump ", true);
    // Pebbles carry the same CoalLump component as whole lumps, so each one that reaches a furnace
    // feeds it as much as a lump does.
    for (int i = 1; i <= 3; ++i) lump("coal_pebble " + std::to_string(i), "coal pebble ", false);
    for (int i = 1; i <= kParticleCount; ++i) {
        // Each template keeps its own copy of i, which ties its name to the sprite with the same
        // number.
        engine::Templates::Register("coal particle " + std::to_string(i), [i](engine::SceneObject& root, const engine::Value&) {
            engine::SpriteRenderer& sr = root.AddComponent<engine::SpriteRenderer>();
            sr.SetSortingLayerName(TerrainLayers::kSolid);
            sr.SetSprite(engine::SpriteLibrary::Get("coal particle " + std::to_string(i)));
            root.AddComponent<engine::Rigidbody>().SetGravityScale(30.0f);
            engine::CircleCollider& c = root.AddComponent<engine::CircleCollider>();
            c.SetRadius(2.0f);
            c.SetTrigger(true);
            root.AddComponent<CoalParticle>();
        });
    }
}
