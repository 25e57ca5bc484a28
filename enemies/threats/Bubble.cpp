/*
 * Builds bubbles that grow, drift upwards with a wobble, can be blown aside, and release their
 * contents when popped. Init chooses the contents and plays the grow clip, GrowEnd moves on to the
 * loop, and OnFixedUpdate lifts the bubble until it leaves the view. A hit goes from the
 * Destructible event to OnHit, which asks CanPop, then releases the item before it destroys the
 * bubble. While m_Blowing is set, the Blow routine alone moves the bubble and switches its
 * colliders, so the other methods check that flag first.
 */
#include "enemies/threats/Bubble.hpp"

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "enemies/threats/SpawnFromBubble.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "terrain/water/WaterSource.hpp"

namespace {
constexpr float kBodyRadius = 8.0f;
// Smaller than the body, so with the default radii a touch must reach 2 units into the bubble
// before it meets this circle.
constexpr float kDeadlyRadius = 6.0f;
constexpr int kThrowMinX = -50;
constexpr int kThrowMaxX = 50;   // exclusive
constexpr float kThrowUp = 150.0f;
// Colliders come on at this frame of the grow clip, before the clip ends.
constexpr int kGrowCollidersFrame = 3;
constexpr int kPuffStartFrame = 2;
constexpr float kSoundVolume = 0.7f;

struct Clip {
    Bubble::ItemInside item;
    std::string_view grow;
    std::string_view loop;
};
// An empty grow name means there is no grow clip: Init then goes straight to the loop.
constexpr Clip kClips[] = {
    {Bubble::ItemInside::Nothing, "grow", "loop"},
    {Bubble::ItemInside::RedGem, "", "loop red gem"},
    {Bubble::ItemInside::PinkGem, "", "loop pink gem"},
    {Bubble::ItemInside::SpikeBall, "", "loop spike ball"},
    {Bubble::ItemInside::Fish, "", "loop fish"},
    {Bubble::ItemInside::Cog, "", "loop cog"},
    {Bubble::ItemInside::Bomb, "grow bomb", "loop bomb"},
    {Bubble::ItemInside::Frog, "", "loop frog"},
    {Bubble::ItemInside::Water, "grow water", "loop water"},
    {Bubble::ItemInside::Sponge, "", "loop sponge"},
};

void Sound(std::string_view key)
{
    SoundManager::Play(key, kSoundVolume);
}

void BuildBubble(engine::SceneObject& root, const engine::Value& v)
{
    Animated& anim = root.AddComponent<Animated>();
    for (const Clip& c : kClips) {
        for (std::string_view name : {c.grow, c.loop}) {
            if (name.empty()) continue;
            // The library name carries a prefix that the bubble's own name drops: "bubble grow
            // bomb" is played here as "grow bomb".
            anim.AddAnimationFromLibrary("bubble " + std::string(name)).name = std::string(name);
        }
    }
    root.AddComponent<engine::SpriteRenderer>();
    auto& body = root.AddComponent<engine::CircleCollider>();
    body.SetRadius(v["radius"].AsFloat(kBodyRadius));
    body.SetTrigger(true);
    engine::SceneObject& deadly = root.CreateChild("deadly");
    auto& inner = deadly.AddComponent<engine::CircleCollider>();
    inner.SetRadius(v["deadlyRadius"].AsFloat(kDeadlyRadius));
    inner.SetTrigger(true);
    // Switched off inside the bubble; a water bubble lets it run once popped.
    engine::SceneObject& water = root.CreateChild("water source");
    WaterSource& source = water.AddComponent<WaterSource>();
    source.m_FromBubble = true;
    water.SetActive(false);

    Destructible& hittable = root.AddComponent<Destructible>();
    TrackCurrentLevel& track = root.AddComponent<TrackCurrentLevel>();
    Bubble& bubble = root.AddComponent<Bubble>();
    bubble.m_Anim = &anim;
    bubble.m_Col = &body;
    bubble.m_Deadly = &inner;
    bubble.m_WaterSource = &source;
    bubble.m_Destructible = &hittable;
    bubble.m_TrackCurrentLevel = &track;
    bubble.m_WallLayerMask = engine::LayerMask::Of(engine::Layers::NameToLayer("Solid"));
    bubble.m_DirtLayerMask = engine::LayerMask::Of(engine::Layers::NameToLayer("Diggable ground")) |
                             engine::LayerMask::Of(engine::Layers::NameToLayer("Dirt"));
    // The callbacks hold a handle and not a pointer, so one that runs after the bubble is gone
    // finds null and does nothing.
    engine::Handle<Bubble> self(&bubble);
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData& data) {
        if (Bubble* b = self.Get()) b->OnHit(data);
    });
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetPosition = false;
    reset.m_ResetEvent.Add([self] {
        if (Bubble* b = self.Get()) b->OnReset();
    });
    reset.m_DeactivateEvent.Add([self] {
        if (Bubble* b = self.Get()) b->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (Bubble* b = self.Get()) b->OnActivate();
    });
}

// A template not built yet is reported once, not for every bubble.
void LogMissingOnce(std::string_view name)
{
    static std::set<std::string, std::less<>> s_Logged;
    if (s_Logged.insert(std::string(name)).second) {
        engine::Log::Error("bubble: template '" + std::string(name) + "' does not exist; the bubble only puffs");
    }
}

// Brings the angle into 0 to 360 first, so turns in either direction compare alike: -170 becomes
// 190, which is 10 degrees from upside down, and 540 becomes 180.
bool IsUpsideDown(float degrees)
{
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return std::fabs(d - 180.0f) <= Bubble::kUpsideDownWithin;
}
} // namespace

void Bubble::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildBubble); }

std::string_view Bubble::GrowAnimation(ItemInside item)
{
    for (const Clip& c : kClips) {
        if (c.item == item) return c.grow;
    }
    return {};
}

std::string_view Bubble::LoopAnimation(ItemInside item)
{
    for (const Clip& c : kClips) {
        if (c.item == item) return c.loop;
    }
    return "loop";
}

void Bubble::SetColliders(bool on)
{
    if (m_Col) m_Col->SetEnabled(on);
    if (m_Deadly) m_Deadly->SetEnabled(on);
}

// Sets the contents and starts the bubble's life. Colliders stay off until the grow clip reaches
// its collider frame, or come on at once through GrowEnd when there is no such clip, unless the
// bubble is being blown.
void Bubble::Init(ItemInside itemInside)
{
    const Player* hero = StageController::CurrentHero();
    if (hero && hero->CurrentArmourType == Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR &&
        (itemInside == ItemInside::RedGem || itemInside == ItemInside::PinkGem)) {
        // A hero in this armour gets empty bubbles in place of gem bubbles.
        itemInside = ItemInside::Nothing;
    }
    if (!m_Blowing) SetColliders(false);
    m_ItemInside = itemInside;
    const std::string_view grow = GrowAnimation(itemInside);
    if (!grow.empty() && m_Anim && m_Anim->HasAnimation(grow)) {
        engine::Handle<Bubble> self(this);
        m_Anim->SetAnimFrameDelegate(grow, kGrowCollidersFrame, [self] {
            if (Bubble* b = self.Get(); b && !b->m_Blowing) b->SetColliders(true);
        });
        m_Anim->SetEndOfAnimDelegate(grow, [self] {
            if (Bubble* b = self.Get()) b->GrowEnd();
        });
        m_Anim->PlayAnimation(grow, true);
    } else {
        GrowEnd();
    }
    m_WobbleAngle = engine::Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    // Random phase and offset keep bubbles made together from swaying in step.
    m_UniqueSineOffset = engine::Random::Value() * 500.0f;
    // About half the bubbles are mirrored for variety.
    if (engine::Random::Value() > 0.5f) {
        engine::Vec3 scale = GetObject().LocalScale();
        scale.x = -scale.x;
        GetObject().SetLocalScale(scale);
    }
}

void Bubble::GrowEnd()
{
    const std::string_view loop = LoopAnimation(m_ItemInside);
    if (m_Anim && m_Anim->HasAnimation(loop)) {
        m_Anim->PlayAnimation(loop, true);
        const Animated::ANIMATION* clip = m_Anim->GetAnimation(loop);
        const int frames = clip ? clip->FrameCount() : 0;
        // Starts the loop at a random frame so that neighbouring bubbles do not animate together.
        // The upper bound is exclusive: 8 frames give 0 to 7.
        m_Anim->SetCurrentFrame(engine::Random::Range(0, frames));
    }
    // Also covers contents without a grow clip, where no frame callback has switched the colliders
    // on.
    if (!m_Blowing) SetColliders(true);
}

void Bubble::OnFixedUpdate()
{
    if (m_Blowing) return;
    engine::SceneObject& object = GetObject();
    // The pause counts down even when m_Moving is false, and the bubble does not rise during it.
    if (m_StationaryTime > 0) {
        --m_StationaryTime;
    } else if (m_Moving) {
        m_WobbleAngle += kWobblePerStep;
        engine::Vec3 p = object.Position();
        // The sine is added to the position on each step, so it acts as a sideways speed and not
        // as an offset from a fixed line.
        p.x += kWobbleWidth * std::sin(m_WobbleAngle + m_UniqueSineOffset);
        p.y += kRisePerStep;
        object.SetPosition(p);
    }
    if (const CameraController* camera = CameraController::Instance()) {
        const float top = camera->GetObject().Position().y + camera->HEIGHT + kGoneAboveView;
        // A bubble that leaves over the top is destroyed without Release, so its contents are
        // lost.
        if (object.Position().y > top) DestroyBubble();
    }
}

void Bubble::DoBlow(engine::Vec3 direction, float distance)
{
    // An inactive bubble ignores the blow.
    if (!GetObject().ActiveInHierarchy()) return;
    StartRoutine(Blow(direction, distance));
}

// Carries the bubble to a point fixed at the start, one move per fixed step. The direction is not
// normalised, so distance holds as given only for a direction of length 1.
engine::Routine Bubble::Blow(engine::Vec3 direction, float distance)
{
    SetColliders(false);
    engine::Vec3 start = GetObject().Position();
    const engine::Vec2 target{start.x + direction.x * distance, start.y + direction.y * distance};
    m_Blowing = true;
    m_BlowMoves = 0;
    const float step = kBlowSpeed * static_cast<float>(engine::Time::FixedDeltaTime());
    for (;;) {
        engine::Vec3 p = GetObject().Position();
        const float dx = target.x - p.x, dy = target.y - p.y;
        // Tested before the division below, so a bubble already on its target leaves the loop
        // instead of dividing by a length of 0.
        if (std::fabs(dx) <= kBlowArrived && std::fabs(dy) <= kBlowArrived) break;
        const float len = std::sqrt(dx * dx + dy * dy);
        // The last move is cut to what is left, so the bubble cannot overshoot: with a step of 5
        // and 3 units to go, it moves 3.
        const float move = std::min(step, len);
        GetObject().SetPosition(engine::Vec3{p.x + dx / len * move, p.y + dy / len * move, 0.0f});
        // The first moves are made without colliders, so the bubble can get clear of where it was
        // blown from before anything can touch it.
        if (m_BlowMoves > kBlowMovesWithoutColliders && m_Col && !m_Col->IsEnabled()) SetColliders(true);
        ++m_BlowMoves;
        co_await engine::NextFixedStep{};
    }
    // Needed for a blow too short to reach the switch above, and for a grow clip that passed its
    // collider frame during the blow, when its callback left the colliders alone.
    SetColliders(true);
    m_StationaryTime = 0;
    m_Blowing = false;
}

void Bubble::DestroyBubble() { engine::Destroy(&GetObject()); }

// Returns the first free spot among the point itself and then right, up, left and down of it at
// kRingRadius. When all five are blocked it returns the point unchanged with the flag false, so
// callers must check the flag. A negative radius tests a single point, any other a circle.
engine::Vec3 Bubble::SafeSpawnLocation(engine::Vec3 around, bool& isSafeSpawnLocation, float radius) const
{
    const engine::Physics& physics = engine::Physics::Get();
    auto free = [&](engine::Vec2 at) {
        for (engine::LayerMask mask : {m_WallLayerMask, m_DirtLayerMask}) {
            const engine::QueryFilter filter = engine::QueryFilter::Solid(mask);
            const engine::Collider* hit = radius >= 0.0f ? physics.OverlapCircle(at, radius, filter) : physics.OverlapPoint(at, filter);
            if (hit) return false;
        }
        return true;
    };
    isSafeSpawnLocation = true;
    if (free({around.x, around.y})) return around;
    const engine::Vec2 ring[] = {{kRingRadius, 0.0f}, {0.0f, kRingRadius}, {-kRingRadius, 0.0f}, {0.0f, -kRingRadius}};
    for (engine::Vec2 o : ring) {
        const engine::Vec3 spot{around.x + o.x, around.y + o.y, around.z};
        if (free({spot.x, spot.y})) return spot;
    }
    isSafeSpawnLocation = false;
    return around;
}

// Prefers the level the bubble itself is in; the stage's current level is the fallback and may be
// null too.
Level* Bubble::CurrentLevel() const
{
    if (m_TrackCurrentLevel && m_TrackCurrentLevel->m_CurrentLevel) return m_TrackCurrentLevel->m_CurrentLevel;
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

// Does nothing without a level or a Vazovi instance.
void Bubble::DigAround(engine::Vec3 spawnPos, float radius)
{
    Level* level = CurrentLevel();
    if (!level) return;
    if (Vazovi* shovel = Vazovi::Instance()) shovel->Dig(engine::Vec3{spawnPos.x, spawnPos.y, 0.0f}, level, radius, true, false, 0);
}

void Bubble::CantSpawnItemEffect()
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    engine::SceneObject* puff = pool->CreateRandom(kPuffEffect, GetObject().Position());
    if (!puff) return;
    // Skips the first frames of the puff.
    if (Animated* anim = puff->GetComponent<Animated>()) anim->SetCurrentFrame(kPuffStartFrame);
}

// Decides whether a hit pops the bubble, and sets byHero only when the hero gets the credit. A
// direct player hit does both. Otherwise the hitter needs a DoDamage: a spike counts when it is
// upside down, other sources when they sit under a PersistentRidur, an Explosion or an
// IBreaksBubbles.
bool Bubble::CanPop(const Destructible::HitData& data, bool& byHero) const
{
    byHero = false;
    if (data.player) {
        byHero = true;
        return true;
    }
    engine::SceneObject* hitter = data.hitObject;
    const DoDamage* source = hitter ? hitter->GetComponent<DoDamage>() : nullptr;
    if (!source) return false;
    bool breaking = false;
    if (source->m_IsSpike) {
        breaking = IsUpsideDown(hitter->Rotation());
    } else {
        breaking = hitter->GetComponentInParent<PersistentRidur>() || hitter->GetComponentInParent<Explosion>() ||
                   hitter->GetComponentInParent<IBreaksBubbles>();
    }
    if (source->m_IsFromPlayer) {
        const bool heroOwned = hitter->GetComponentInParent<Player>() != nullptr;
        // Damage marked as the player's but not under a Player object, such as a separate
        // explosion, can still pop the bubble, but without credit to the hero.
        byHero = heroOwned;
        return breaking || heroOwned;
    }
    return breaking;
}

void Bubble::OnHit(const Destructible::HitData& data)
{
    bool byHero = false;
    if (!CanPop(data, byHero)) return;
    // Comes before DestroyBubble because it needs the bubble's position and parent, and must move
    // the water source out of the bubble first.
    Release();
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(kPopEffect, 0, GetObject().Position());
    Sound(kPopSound);
    DestroyBubble();
    if (byHero) EnemyGearHooks::Get().heroPoppedBubble();
}

engine::SceneObject* Bubble::CreateReleased(std::string_view templateName, engine::Vec3 at)
{
    if (!engine::Templates::Has(templateName)) {
        LogMissingOnce(templateName);
        return nullptr;
    }
    // The new object shares the bubble's parent, not the bubble itself, so it outlives the bubble.
    return engine::Templates::TryInstantiate(templateName, engine::Vec3{at.x, at.y, 0.0f}, GetObject().Parent());
}

void Bubble::Throw(engine::SceneObject& object) const
{
    // Whole numbers from -50 to 49, so the item flies up and slightly to either side.
    const float vx = static_cast<float>(engine::Random::Range(kThrowMinX, kThrowMaxX));
    if (auto* body = object.GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, kThrowUp});
}

void Bubble::SetUpReleasedEnemy(engine::SceneObject& object, bool keepGemValue) const
{
    Enemy* enemy = object.GetComponent<Enemy>();
    if (!enemy) return;
    enemy->Init(CurrentLevel(), false);
    // Done after Init so that a value set there does not survive. Objects without an Enemy are
    // left alone by the return above.
    if (!keepGemValue) enemy->m_GemValue = 0;
}

void Bubble::RunSpawnFromBubble(engine::SceneObject& object)
{
    if (SpawnFromBubble* spawn = object.GetComponent<SpawnFromBubble>()) {
        spawn->OnSpawnFromBubble();
        return;
    }
    engine::Log::Error("bubble: '" + object.Name() + "' has no SpawnFromBubble; released as it is");
}

// Finds the interface that takes the release marks, on the object or its children. Null is a
// normal result that callers check; the error is logged once per template name, or per object name
// when there is no template.
IReleasedFromBubble* Bubble::Released(engine::SceneObject& object)
{
    if (auto* released = object.GetComponentInChildren<IReleasedFromBubble>(true)) return released;
    static std::set<std::string, std::less<>> s_Logged;
    const std::string& name = object.TemplateName().empty() ? object.Name() : object.TemplateName();
    if (s_Logged.insert(name).second) {
        engine::Log::Error("bubble: '" + name + "' has no IReleasedFromBubble; released without its marks");
    }
    return nullptr;
}

// Lets the contents out at the bubble's place. Gems, cogs and water return early because they need
// no free spot; the others look for one, and whenever nothing gets made, the puff shows instead.
void Bubble::Release()
{
    const engine::Vec3 here = GetObject().Position();
    bool safe = true;
    switch (m_ItemInside) {
    case ItemInside::Nothing: return;
    case ItemInside::RedGem:
    case ItemInside::PinkGem:
        EnemyLinks::Drops().SpawnAutoGem(m_ItemInside == ItemInside::RedGem ? kRedGemValue : kPinkGemValue, here);
        return;
    case ItemInside::Cog:
        if (!CreateReleased(kAutoGearTemplate, here)) CantSpawnItemEffect();
        return;
    case ItemInside::Water:
        if (m_WaterSource) {
            engine::SceneObject& water = m_WaterSource->GetObject();
            water.SetActive(true);
            Level* level = CurrentLevel();
            // The water source is a child of the bubble and would be destroyed with it, so it
            // moves to the level, or to no parent when there is none.
            water.SetParent(level ? &level->GetObject() : nullptr, true);
            m_WaterSource->DeActivateOverTime(kWaterSeconds);
        }
        Sound(kWaterSound);
        return;
    default: break;
    }
    // The rest need a free spot around the bubble.
    const bool creature = m_ItemInside == ItemInside::Frog || m_ItemInside == ItemInside::Sponge;
    // Creatures need room for a whole circle; for the other items -1 asks for a point test only.
    engine::Vec3 spot = SafeSpawnLocation(here, safe, creature ? kCreatureRadius : -1.0f);
    engine::SceneObject* made = nullptr;
    if (safe) {
        switch (m_ItemInside) {
        case ItemInside::SpikeBall:
            // The spot itself is free, but ground may still be close by, so a hole is dug before
            // the item appears.
            DigAround(spot, kDigRadius);
            if ((made = CreateReleased(kSpikeBallTemplate, spot))) {
                Throw(*made);
                RunSpawnFromBubble(*made);
                if (IReleasedFromBubble* released = Released(*made)) released->SetDestroyOnReset(true);
            }
            break;
        case ItemInside::Fish:
            if ((made = CreateReleased(kFishTemplate, spot))) {
                SetUpReleasedEnemy(*made, false);
                if (IReleasedFromBubble* released = Released(*made)) {
                    // The fish gets its marks before it is thrown and before its spawn handler
                    // runs; the other items are thrown first.
                    released->SetInvulnerableTimer(kFishInvulnerableSteps);
                    released->SetSpawned(true);
                }
                Throw(*made);
                RunSpawnFromBubble(*made);
            }
            break;
        case ItemInside::Bomb:
            DigAround(spot, kDigRadius);
            if ((made = CreateReleased("Bomb", spot))) Throw(*made);
            break;
        case ItemInside::Frog:
        case ItemInside::Sponge:
            // The digging and the creature both use this lowered point.
            spot.y -= m_ItemInside == ItemInside::Frog ? kFrogBelow : kSpongeBelow;
            DigAround(spot, kDigRadius);
            if ((made = CreateReleased(m_ItemInside == ItemInside::Frog ? kTadvoltTemplate : kSpongeGlubbTemplate, spot))) {
                // The sponge keeps its gem value; the frog, like the fish, is released with none.
                SetUpReleasedEnemy(*made, m_ItemInside == ItemInside::Sponge);
                Throw(*made);
                RunSpawnFromBubble(*made);
                if (IReleasedFromBubble* released = Released(*made)) released->SetSpawned(true);
            }
            break;
        default: break;
        }
    }
    // Reached with null when no spot was free or the template is missing, so the pop still shows
    // something.
    if (!made) CantSpawnItemEffect();
}
