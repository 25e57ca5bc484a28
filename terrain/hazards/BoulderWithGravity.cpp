/*
 * OnFixedUpdate runs the boulder as a set of step counters in which zero means idle: wobble, fall,
 * pass-through and pending destruction. CanFallThrough picks between the branch that wobbles and
 * drops the boulder and the one that lands it and pins it to xStart and ySave. Hit moves
 * m_BrokenState forward and, at the last stage, arms a timer that lets the next fixed step remove
 * the object. Contacts reach TouchedBy, which can switch the boulder to a pass-through layer for a
 * while. The level has to be set by Init or SetLevel before OnStart, which digs and stamps tiles
 * in it.
 */
#include "terrain/hazards/BoulderWithGravity.hpp"

#include <cmath>
#include <span>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/objects/AddTileProperty.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

// Support
constexpr float kProbeRadius = 1.0f;
constexpr int kDirtProbesToHold = 2;
constexpr std::string_view kDirtTag = "dirt";
// Wobble and fall
constexpr float kWobblePeriod = 0.8f;
constexpr float kHollowSize = 28.0f;
// Centred kFallDigBelow (14) under the boulder's centre, this 2-high strip covers 13 to 15 below
// it, just inside the bottom edge at 16.
constexpr engine::Vec2 kFallDigSize{24.0f, 2.0f};
constexpr uint32_t kAnyDirt = 0;   // the dig's set mask: every set
constexpr int kDigPuffs = 3;
constexpr float kCrackShakeX = 6.0f;
constexpr float kCrackShakeY = 1.0f;
constexpr float kCrackShakeSpeed = 1.4f;
constexpr float kCrackShakeDecay = 0.87f;
constexpr float kFallDigBelow = 14.0f;
constexpr float kRestGrid = 8.0f;
constexpr float kRestOffset = 6.0f;
// Hits
constexpr int kCrackDebris = 5;
constexpr int kBreakDebris = 9;
constexpr int kCrackGemsMin = 6;
constexpr int kCrackGemsMax = 9;
constexpr int kBreakGemsMin = 12;
constexpr int kBreakGemsMax = 19;
constexpr float kGemHeight = 20.0f;
constexpr float kFlashIntensity = 0.75f;
constexpr float kFlashStep = 0.25f;
constexpr int kFlashFramesPerStep = 2;
constexpr std::string_view kKillEnemiesTag = "kill enemies";
constexpr std::string_view kExplosionTrigger = "explosion trigger";
// Pass-through
constexpr float kPassBelowMin = 10.0f;
// Both bounds are exclusive and measure how far the player's position lies under the boulder's
// centre.
constexpr float kPassBelowMax = 24.0f;
constexpr float kSmallHeroDrop = 2.75f;
constexpr float kSmallHeroMargin = 3.0f;
constexpr float kHeroMargin = 5.0f;
constexpr std::string_view kPlayerTag = "Player";
constexpr std::string_view kDestructibleLayer = "Destructible";
constexpr std::string_view kPassThroughLayer = "Invincible pass through";
constexpr std::string_view kPassThroughFallbackLayer = "Invincible";

// One run draw, uniform in [lo, hi].
float RunRange(float lo, float hi) { return engine::Random::Range(lo, hi); }

// The result is never negative: an unknown name gives way to the fallback, and an unknown fallback
// to layer 0.
int LayerNamed(std::string_view name, std::string_view fallback)
{
    const int layer = engine::Layers::NameToLayer(name);
    return layer >= 0 ? layer : std::max(0, engine::Layers::NameToLayer(fallback));
}

// The search starts at the object itself and climbs to the root, so a child of a boulder counts
// too. It matches any boulder, not just the one asking, and null gives false.
bool HasBoulderParent(const engine::SceneObject* object)
{
    for (const engine::SceneObject* o = object; o; o = o->Parent()) {
        if (o->GetComponent<BoulderWithGravity>()) return true;
    }
    return false;
}

// The hero's reference point and margin for the boulder's box.
bool HeroInside(const HazardHero& hero, engine::Vec2 centre, float size)
{
    // With size 32 the normal hero counts as inside when less than 16 + 5 = 21 from the centre on
    // both axes. The small hero is measured from a point 2.75 lower, with a limit of 16 + 3 = 19.
    const engine::Vec2 p = hero.isSmall ? engine::Vec2{hero.position.x, hero.position.y - kSmallHeroDrop} : hero.position;
    const float m = hero.isSmall ? kSmallHeroMargin : kHeroMargin;
    return std::abs(p.x - centre.x) < size * 0.5f + m && std::abs(p.y - centre.y) < size * 0.5f + m;
}

} // namespace

// This can differ from m_Level once the boulder has dropped out of the level it was placed in. The
// result may still be null, so the caller checks it before digging.
ITerrainLevel* BoulderWithGravity::StageCurrentLevel() const
{
    const IStageLink* stage = StageLink::Current();
    ITerrainLevel* current = stage ? dynamic_cast<ITerrainLevel*>(stage->CurrentLevel()) : nullptr;
    return current ? current : m_Level;   // no stage (a room on its own): its own level
}

// OnStart reads m_Level; while it is null, neither the hollow nor the tile stamp is made.
void BoulderWithGravity::Init(const ObjectImporter::INIT_DATA& data) { m_Level = Hazards::TerrainOf(data.level); }

void BoulderWithGravity::OnStart()
{
    engine::SceneObject& self = GetObject();
    const engine::Vec3 p = self.Position();
    xStart = p.x;
    ySave = p.y;
    // Intensity zero is the unflashed look that Flash also returns to.
    if (m_SpriteRenderer) m_SpriteRenderer->GetMaterial()->SetFloat("_Intensity", 0.0f);
    // The boulder is moved by SetPosition alone, so the physics body must not add motion of its
    // own.
    if (m_Body) m_Body->SetKinematic(true);
    if (m_DeadlyObject) m_DeadlyObject->SetActive(false);
    // It sits in a hollow of its own.
    if (m_Level) {
        // Passing self as the digger lets Hit recognise the dig through HasBoulderParent and
        // ignore it; otherwise the boulder could crack while making its own hollow.
        HazardLinks::Services().digBoxBy(*m_Level, p.XY(), {kHollowSize, kHollowSize}, kAnyDirt, kDigPuffs, self);
    }
    if (m_AddTileProperty && m_Level) {
        m_AddTileProperty->SetLevel(m_Level);
        m_AddTileProperty->SetProperties();
    }
}

// One probe touching something not tagged as dirt is enough to hold the boulder. Failing that,
// dirt must be found by at least two probes: with the three default points, dirt under one lets it
// drop and dirt under two holds it. An empty point list counts as no support.
bool BoulderWithGravity::CanFallThrough() const
{
    const engine::QueryFilter filter = engine::QueryFilter::Solid(m_GroundLayer);
    const engine::Physics& physics = engine::Physics::Get();
    int dirtProbes = 0;
    for (const engine::Vec2 local : m_GroundDetectionPoints) {
        const engine::Vec2 at = GetObject().TransformPoint(engine::Vec3{local.x, local.y, 0.0f}).XY();
        // At most two colliders are looked at for each probe.
        engine::Collider* found[2] = {};
        const int n = physics.OverlapCircle(at, kProbeRadius, filter, std::span(found));
        bool dirt = false;
        for (int i = 0; i < n; ++i) {
            if (!found[i]) continue;
            if (!found[i]->GetObject().CompareTag(kDirtTag)) return false;   // solid ground holds it
            dirt = true;
        }
        // A probe counts once, even when it touches two pieces of dirt.
        dirtProbes += dirt ? 1 : 0;
    }
    return dirtProbes < kDirtProbesToHold;
}

void BoulderWithGravity::OnFixedUpdate()
{
    if (m_Destroyed) return;
    // DestructionStep sets the timer to 1, so the next fixed step raises it to 2 and destroys the
    // boulder. The first test keeps an idle timer at 0.
    if (m_WillDestroyTimer > 0 && ++m_WillDestroyTimer >= 2) {
        DestroyObject();
        return;
    }
    const std::optional<HazardHero> hero = HazardLinks::Services().hero();
    if (m_HitPlayerTimer > 0) {
        ++m_HitPlayerTimer;
        // Losing invincibility during the pass breaks the boulder at once, and without gems, since
        // those come from DestructionStep. This return also guarantees that hero holds a value
        // when it is dereferenced below.
        if (!hero || !hero->invincible) {
            DestroyObject();
            return;
        }
        // Both conditions are needed: the minimum time has passed and the hero is clear of the
        // box. Restoring the layer earlier would make the boulder collide with a hero still inside
        // it.
        if (m_HitPlayerTimer >= kPassThroughFrames && !HeroInside(*hero, GetObject().Position2D(), kSize)) {
            m_HitPlayerTimer = 0;
            SetPassLayer(false);
        }
    }
    engine::SceneObject& self = GetObject();
    if (CanFallThrough()) {
        if (m_FallingTimer == 0) {
            // The height is taken once, at the first wobble step, and held while only x moves.
            if (m_WarningTimer == 0) ySave = self.Position().y;
            ++m_WarningTimer;
            // The offset is a cosine around xStart, so it stays within one unit either way and
            // does not accumulate; step 1 gives cos(1.25), about 0.32.
            self.SetPosition(engine::Vec2{xStart + std::cos(static_cast<float>(m_WarningTimer) / kWobblePeriod), ySave});
            if (m_WarningTimer >= kWobbleFrames) {
                m_WarningTimer = 0;
                m_FallingTimer = 1;
                // The stamp is removed while the boulder is still where it was applied, before the
                // first downward move.
                if (m_AddTileProperty) m_AddTileProperty->RemoveProperties();
                yVelocity = 0.0f;
            }
        } else {
            ++m_FallingTimer;
            if (m_DeadlyObject) m_DeadlyObject->SetActive(true);
            // Speed is in units per fixed step. It grows by 0.22 a step, reaching 2.86 after 13
            // steps, and the 14th is capped at 2.9.
            yVelocity = std::min(yVelocity + kFallAcceleration, kMaxFallSpeed);
            const engine::Vec2 p = self.Position2D();
            // The strip under it is dug in the level the stage is in.
            if (ITerrainLevel* current = StageCurrentLevel()) {
                HazardLinks::Services().digBoxBy(*current, {p.x, p.y - kFallDigBelow}, kFallDigSize, kAnyDirt, kDigPuffs, self);
            }
            self.SetPosition(engine::Vec2{p.x, p.y - yVelocity});
        }
        // Returning here keeps the resting code below from pulling a wobbling or falling boulder
        // back to ySave.
        return;
    }
    if (m_Body) m_Body->SetKinematic(true);
    // A nonzero fall timer on a supported step means the boulder has just landed, so this block
    // runs once per fall.
    if (m_FallingTimer > 0) {
        m_FallingTimer = 0;
        // A landing costs one stage of damage but goes no further than state 2, so the fall alone
        // does not break the boulder.
        if (m_BrokenState == 1) {
            m_BrokenState = 2;
            NoBreakSounds();
        } else if (m_BrokenState == 0) {
            NoBreakSounds();
            Crack();
        }
        GroundObjectLinks::Services().shake(RunRange(-2.0f, 2.0f), 4.0f, 1.3f, 0.82f);
        if (m_DeadlyObject) m_DeadlyObject->SetActive(false);
        // The height snaps to a multiple of 8 after subtracting 6, and trunc rounds toward zero.
        // From y = -100, -106 / 8 = -13.25 becomes -13, giving -104; from y = -97, -12.875 becomes
        // -12, giving -96.
        ySave = kRestGrid * std::trunc((self.Position().y - kRestOffset) / kRestGrid);
        yVelocity = 0.0f;
        if (m_Body) m_Body->SetVelocity({0.0f, 0.0f});
        self.SetPosition(engine::Vec2{xStart, ySave});
        // It may have fallen into the level below: the stamp goes to the level it lies in now.
        ITerrainLevel* here = dynamic_cast<ITerrainLevel*>(StageLink::LevelAtPosition(self.Position2D()));
        if (!here) here = m_Level;
        if (m_AddTileProperty && here) {
            m_AddTileProperty->SetLevel(here);
            m_AddTileProperty->SetProperties();
        }
        GroundObjects::PlaySound("grave_slot", 0.7f, 8);
    }
    // Every supported step rewrites the position, which also undoes the sideways offset of a
    // wobble cut short by returning support.
    self.SetPosition(engine::Vec2{xStart, ySave});
}

// The order of the tests matters: ignored hits leave first, then hits that break the boulder
// outright, and what remains advances it by one stage. Digging not done by a boulder falls in that
// last group.
void BoulderWithGravity::Hit(const GroundHit& hit)
{
    if (m_Destroyed) return;
    if (hit.fromDigging && HasBoulderParent(hit.hitObject)) return;   // its own fall
    // Objects tagged to kill enemies do not affect the boulder, except those whose name starts
    // with the explosion prefix and hits from the phasing form.
    if (!hit.byHero && hit.hitObject && hit.hitObject->CompareTag(kKillEnemiesTag) &&
        !hit.hitObject->Name().starts_with(kExplosionTrigger) && !hit.phasingForm) {
        return;
    }
    // The phasing form cracks it as the hero's shovel would; other hits from afar break it at once.
    if (hit.heroBreaksHardDirt || (!hit.byHero && !hit.fromDigging && !hit.phasingForm)) {
        m_BrokenState = 2;
        DestructionStep(hit.heroBreaksHardDirt, hit.byHero);
        return;
    }
    switch (m_BrokenState) {
    case 0:
        NoBreakSounds();
        Crack();
        break;
    case 1:
        if (m_SpriteRenderer && m_broken2Sprite) m_SpriteRenderer->SetSprite(m_broken2Sprite);
        m_BrokenState = 2;
        NoBreakSounds();
        Debris(kCrackDebris);
        if (m_SpriteShake) m_SpriteShake->StartShake(kCrackShakeX, kCrackShakeY, false, kCrackShakeSpeed, kCrackShakeDecay);
        StartRoutine(Flash());
        // The + 1 treats the integer draw's upper bound as exclusive, so kCrackGemsMax itself can
        // come up.
        if (m_HasGems) SpawnGems(engine::Random::Range(kCrackGemsMin, kCrackGemsMax + 1));
        break;
    // Returning here skips the combo below, which therefore grows only for hero hits that crack
    // the boulder and leave it standing.
    default: DestructionStep(false, hit.byHero); return;
    }
    if (hit.byHero) GroundObjectLinks::Services().increaseDirtDigCombo();
}

// Shared by the first ordinary hit and by the landing of an unbroken boulder; the sounds are left
// to the caller.
void BoulderWithGravity::Crack()
{
    if (m_SpriteRenderer && m_broken1Sprite) m_SpriteRenderer->SetSprite(m_broken1Sprite);
    m_BrokenState = 1;
    Debris(kCrackDebris);
    StartRoutine(Flash());
}

void BoulderWithGravity::DestructionStep(bool heroBreaksHardDirt, bool)
{
    if (m_HasGems) SpawnGems(engine::Random::Range(kBreakGemsMin, kBreakGemsMax + 1));
    // Destruction is only scheduled here, so the object still exists while the rest of this hit is
    // handled.
    if (m_WillDestroyTimer == 0) m_WillDestroyTimer = 1;
    if (heroBreaksHardDirt) {
        GroundObjects::FromPool("verava break", 0, GetObject().Position());
        GroundObjects::PlaySound("player_rising_dagger", 1.0f, 8);
        GroundObjects::PlaySound("player_verava", 0.6f, 8);
    }
}

void BoulderWithGravity::SpawnGems(int value)
{
    GroundGemSpawn spawn;
    // The scaled value is rounded to the nearest whole number, halves away from zero: 7 with a
    // modifier of 1.5 is 10.5 and becomes 11.
    spawn.value = static_cast<int>(std::lround(static_cast<float>(value) * GroundObjectLinks::Services().simpleGemModFromTier()));
    spawn.position = GetObject().Position() + engine::Vec3{0.0f, kGemHeight, 0.0f};
    spawn.allowWithRegimentedArmour = true;
    spawn.potions = true;
    spawn.parent = m_Level ? &m_Level->LevelObject() : nullptr;
    GroundObjectLinks::SpawnGems(spawn);
}

void BoulderWithGravity::NoBreakSounds()
{
    GroundObjects::PlaySound("player_parry", 0.7f, 4, 120);
    GroundObjects::PlaySound("player_buff_super_knockback", 0.7f, 4, 121);
}

void BoulderWithGravity::DestroyObject()
{
    // The flag stops a second call from repeating the sounds and debris, and also makes Hit and
    // OnFixedUpdate ignore the boulder from here on.
    if (m_Destroyed) return;
    m_Destroyed = true;
    GroundObjects::PlaySound("player_boulder_break", 0.9f, 8, 110);
    GroundObjects::PlaySound("player_buff_super_knockback", 0.7f, 8, 111);
    Debris(kBreakDebris);
    if (m_AddTileProperty) m_AddTileProperty->RemoveProperties();
    engine::Destroy(&GetObject());
}

void BoulderWithGravity::Debris(int count)
{
    const engine::Vec3 at = GetObject().Position();
    // Five run draws per piece (variant, x, y, speed x, speed y), whether or not the pool has it.
    for (int i = 0; i < count; ++i) {
        // Each draw is its own statement because C++ leaves the evaluation order of function
        // arguments unspecified; drawing inside the calls could change the random sequence between
        // builds.
        const int variant = engine::Random::Range(0, kDebrisVariants);
        const float dx = RunRange(-16.0f, 16.0f);
        const float dy = RunRange(-16.0f, 16.0f);
        const float vx = RunRange(-50.0f, 50.0f);
        const float vy = RunRange(90.0f, 250.0f);
        engine::SceneObject* piece = GroundObjects::FromPool(kDebrisPool, variant, at + engine::Vec3{dx, dy, 0.0f});
        if (piece) GroundObjects::SetVelocity(*piece, {vx, vy});
    }
}

// The glow steps through 0.75, 0.5 and 0.25, two frames each, then ends at 0 after six frames.
engine::Routine BoulderWithGravity::Flash()
{
    // The renderer may be destroyed while the routine waits, so it is held by handle and tested
    // again after the waits before each use.
    engine::Handle<engine::SpriteRenderer> sr(m_SpriteRenderer);
    for (float intensity = kFlashIntensity; intensity > 0.0f; intensity -= kFlashStep) {
        if (!sr.Get()) co_return;
        sr->GetMaterial()->SetFloat("_Intensity", intensity);
        for (int i = 0; i < kFlashFramesPerStep; ++i) co_await engine::NextFrame{};
    }
    if (sr.Get()) sr->GetMaterial()->SetFloat("_Intensity", 0.0f);
}

// The body and its deadly edge change layer together; if one stayed behind, it could still meet
// the hero during the pass.
void BoulderWithGravity::SetPassLayer(bool passThrough)
{
    const int layer = passThrough ? LayerNamed(kPassThroughLayer, kPassThroughFallbackLayer)
                                  : LayerNamed(kDestructibleLayer, "Default");
    if (m_Destructible) m_Destructible->SetLayer(layer);
    if (m_DeadlyObject) m_DeadlyObject->SetLayer(layer);
}

void BoulderWithGravity::HitPlayer()
{
    // Contacts during a running pass must not restart its count.
    if (m_HitPlayerTimer != 0) return;
    m_HitPlayerTimer = 1;
    SetPassLayer(true);
}

void BoulderWithGravity::TouchedBy(engine::SceneObject& other)
{
    // The deadly part is switched on only during a fall, so touching a resting or wobbling boulder
    // does nothing.
    if (!m_DeadlyObject || !m_DeadlyObject->ActiveInHierarchy() || !other.CompareTag(kPlayerTag)) return;
    const float below = GetObject().Position().y - other.Position().y;
    const std::optional<HazardHero> hero = HazardLinks::Services().hero();
    // The pass needs an invincible hero under the boulder: with the boulder at y = 100, a player
    // at 84 is 16 below and qualifies, while one at 70 is 30 below and does not.
    if (below > kPassBelowMin && below < kPassBelowMax && hero && hero->invincible) HitPlayer();
}

void BoulderWithGravity::OnCollisionEnter(const engine::Collision& c)
{
    if (c.object) TouchedBy(*c.object);
}

void BoulderWithGravity::OnTriggerEnter(engine::Collider& other) { TouchedBy(other.GetObject()); }

void BoulderWithGravity::RegisterTemplates()
{
    for (const std::string_view name : {kTemplateName, kGemTemplateName}) {
        const bool gems = name == kGemTemplateName;
        // The lambda runs later, when a template is built. Capturing the string_view by value
        // works because it points to a string literal, which lives as long as the program.
        engine::Templates::Register(std::string(name), [name, gems](engine::SceneObject& root, const engine::Value& values) {
            root.SetLayer(LayerNamed(kDestructibleLayer, "Default"));
            root.SetTag("destructible");
            BoulderWithGravity& boulder = root.AddComponent<BoulderWithGravity>();
            const HazardValues v(name, values);
            // The template decides only the default; a "hasGems" value can override it.
            boulder.m_HasGems = v.Bool("hasGems", gems);
            boulder.m_Body = &root.AddComponent<engine::Rigidbody>();
            boulder.m_Body->SetKinematic(true);
            root.AddComponent<engine::BoxCollider>().SetSize({kSize, kSize});
            // The picture shakes on its own when the boulder cracks a second time.
            engine::SceneObject& sprite = root.CreateChild("sprite");
            boulder.m_SpriteRenderer = &sprite.AddComponent<engine::SpriteRenderer>();
            boulder.m_SpriteShake = &sprite.AddComponent<Shake>();
            boulder.m_SpriteShake->SetScaledTime(true);
            boulder.m_SpriteRenderer->SetSortingLayerName(TerrainLayers::kSolid);
            boulder.m_SpriteRenderer->SetSprite(engine::SpriteLibrary::Get(gems ? "boulder gems" : "boulder"));
            boulder.m_broken1Sprite = engine::SpriteLibrary::Get(gems ? "boulder gems broken 1" : "boulder broken 1");
            boulder.m_broken2Sprite = engine::SpriteLibrary::Get(gems ? "boulder gems broken 2" : "boulder broken 2");
            boulder.m_Destructible = &root;
            engine::SceneObject& deadly = root.CreateChild("deadly");
            deadly.SetTag("kill all");
            deadly.SetLayer(root.Layer());
            engine::BoxCollider& edge = deadly.AddComponent<engine::BoxCollider>();
            // The trigger is 28 wide, 2 short of the rock on each side, and straddles the bottom
            // edge from 14 to 18 below the centre.
            edge.SetSize({kSize - 4.0f, 4.0f});
            edge.SetOffset({0.0f, -kSize * 0.5f});
            edge.SetTrigger(true);
            HazardLinks::Services().addDamage(deadly, 2);
            // It stays off until OnFixedUpdate turns it on in the fall.
            deadly.SetActive(false);
            boulder.m_DeadlyObject = &deadly;
            // The probes sit 17 below the centre. With their radius of 1 they reach from the
            // bottom edge at 16 down to 18.
            const float below = -kSize * 0.5f - 1.0f;
            boulder.m_GroundDetectionPoints = v.Points("groundDetectionPoints", {{-12.0f, below}, {0.0f, below}, {12.0f, below}});
            const engine::LayerMask ground = engine::LayerMask::Of(engine::Layers::NameToLayer("Default")) |
                                             engine::LayerMask::Of(engine::Layers::NameToLayer("Solid")) |
                                             engine::LayerMask::Of(engine::Layers::NameToLayer("Diggable ground")) |
                                             engine::LayerMask::Of(engine::Layers::NameToLayer("Dirt"));
            boulder.m_GroundLayer = v.Layers("groundLayers", ground);
            AddTileProperty& stamp = root.AddComponent<AddTileProperty>();
            stamp.m_SizeInTiles = {4, 4};
            stamp.m_Properties = v.Flags("tileProperties", TileGrid::BLOCKS_WATER,
                                         {{"BLOCKS_WATER", TileGrid::BLOCKS_WATER},
                                          {"DESTROYS_WATER", TileGrid::DESTROYS_WATER},
                                          {"STOP_SCREW_PLATFORM", TileGrid::STOP_SCREW_PLATFORM},
                                          {"NO_DECORATION", TileGrid::NO_DECORATION},
                                          {"BLOCKS_MOLE_THIEF", TileGrid::BLOCKS_MOLE_THIEF}});
            boulder.m_AddTileProperty = &stamp;
            // The boulder spans two editor tiles: its centre is their shared corner.
            GroundObjects::AddImporter<BoulderWithGravity>(root, {16.0f, -16.0f, 0.0f});
            // The receiver can outlive the boulder, so it keeps a handle and drops the hit when
            // that no longer resolves.
            engine::Handle<BoulderWithGravity> handle(&boulder);
            if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
                attach(root, [handle](const GroundHit& hit) {
                    if (BoulderWithGravity* b = handle.Get()) b->Hit(hit);
                });
            }
        });
    }
}
