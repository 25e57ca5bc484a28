/*
 * Runs the bomb curse's vortex, which hangs near the top of the view, follows the hero sideways
 * and throws volleys of bombs. Toggle makes or retires the single current instance. OnFixedUpdate
 * decides whether the level allows a vortex, steers its clips and counts towards each volley,
 * while OnUpdate moves it once per rendered frame. Throwing needs the idle clip, an elapsed start
 * delay, live input and a camera that is not panning. A retired vortex is no longer the instance
 * but lives on until its despawn clip ends.
 */
#include "enemies/framework/BombVortex.hpp"

#include <algorithm>
#include <cmath>

#include "enemies/framework/Bomb.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/SimpleBackgroundFilter.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kFollowShare = 0.1f;
constexpr int kTrailEveryStep = 14;
constexpr float kTrailBehind = 16.0f;
constexpr float kTrailSpread = 8.0f;
constexpr float kBobHeight = 2.0f;
constexpr float kBobRate = 0.1f;
constexpr float kFastFall = -10.0f;
constexpr float kBombOffsets[] = {-13.0f, 0.0f, 13.0f};
constexpr int kBombMaxSideSpeed = 75;   // exclusive
constexpr float kBombDropSpeed = -60.0f;
constexpr std::string_view kRainbowSparkle = "rainbow sparkle";

// Rooms that end the vortex altogether. Other special levels merely put it to sleep, as
// CurrentLevelCanHaveBomb shows.
bool StopsVortex(SpecialRoomType type)
{
    using T = SpecialRoomType;
    return type == T::DECISION_ROOM || type == T::BOSS_CONNECTION || type == T::BOSS || type == T::MAGIC_BAG ||
           type == T::VAULT || type == T::ENDLESS_TOWER;
}

void SetVortexFilter(bool on)
{
    CameraController* camera = CameraController::Instance();
    if (SimpleBackgroundFilter* filter = camera ? camera->m_BombVortexFilter.Get() : nullptr) filter->Toggle(on);
}

float ViewTop()
{
    const CameraController* camera = CameraController::Instance();
    // HEIGHT is added to the camera's own position, so it counts from there to the top edge and
    // not across the whole view. Without a camera the top is taken as 0.
    return camera ? camera->GetFloatPosition().y + camera->HEIGHT : 0.0f;
}

// Spreads u from 0 to 1 over the curve's own first and last key times, so a curve need not run
// from 0 to 1. An empty curve gives 1, which leaves the scale as it is.
float EvaluateNormalised(const AnimationCurve& curve, float u)
{
    if (curve.Length() == 0) return 1.0f;
    const float t0 = curve.Key(0).time;
    const float t1 = curve.Key(curve.Length() - 1).time;
    return curve.Evaluate(t0 + (t1 - t0) * u);
}

void BuildVortex(engine::SceneObject& root, const engine::Value& v)
{
    BombVortex& vortex = root.AddComponent<BombVortex>();
    // The sprite sits on a child so that the bobbing can set a local position while OnUpdate sets
    // the root's. The bomb anchor hangs from the root, so the bobbing does not shift where bombs
    // start.
    engine::SceneObject& bob = root.CreateChild("bob pivot");
    bob.AddComponent<engine::SpriteRenderer>();
    Animated& anim = bob.AddComponent<Animated>();
    for (const auto& [name, loop] : {std::pair{BombVortex::ANIM_SPAWN, false}, {BombVortex::ANIM_IDLE, true}, {BombVortex::ANIM_DESPAWN, false}}) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary("bomb_vortex " + std::string(name));
        a.name = std::string(name);
        a.loop = loop;
        if (name == BombVortex::ANIM_SPAWN) a.nextAnimation = std::string(BombVortex::ANIM_IDLE);
    }
    engine::SceneObject& anchor = root.CreateChild("bomb spawn anchor");
    anchor.SetLocalPosition(engine::Vec3{0.0f, v["anchorY"].AsFloat(-6.0f), 0.0f});
    vortex.anim = &anim;
    vortex.bobPivot = &bob;
    vortex.bombSpawnAnchor = &anchor;
    // A quick squash and stretch after each throw.
    vortex.throbCurveX = AnimationCurve({{0.0f, 1.0f}, {0.3f, 1.25f}, {1.0f, 1.0f}});
    vortex.throbCurveY = AnimationCurve({{0.0f, 1.0f}, {0.3f, 0.8f}, {1.0f, 1.0f}});
}
} // namespace

// A pooled rainbow sparkle at a random point of the view: two run draws, x then y.
void BombVortex::CreateRainbowSparkle()
{
    const CameraController* camera = CameraController::Instance();
    ObjectPool* pool = ObjectPool::Instance();
    if (!camera || !pool) return;
    const engine::Vec3 c = camera->GetFloatPosition();
    const float x = c.x + engine::Random::Range(-camera->WIDTH, camera->WIDTH);
    const float y = c.y + engine::Random::Range(-camera->HEIGHT, camera->HEIGHT);
    pool->Create(kRainbowSparkle, 0, engine::Vec3{x, y, 0.0f});
}


void BombVortex::RegisterTemplate() { engine::Templates::Register(std::string(kTemplateName), BuildVortex); }

void BombVortex::Toggle(bool on)
{
    if (on) CreateInstance();
    else RemoveInstance();
}

void BombVortex::CreateInstance()
{
    // At most one vortex is current, so an existing one is destroyed outright, without its despawn
    // clip, before the new one is made.
    if (instance) {
        engine::Destroy(&instance->GetObject());
        instance = nullptr;
    }
    const Player* hero = Hero();
    const engine::Vec3 h = hero ? hero->GetObject().Position() : engine::Vec3{};
    std::string name(kTemplateName);
    // The asset catalogue may map the vortex to another template name; without an entry the
    // built-in name is used.
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(kTemplateName)) {
        name = catalogue->GetObject(kTemplateName);
    }
    engine::SceneObject* object = engine::Templates::TryInstantiate(name, engine::Vec3{h.x, ViewTop() - camTopOffset, h.z});
    BombVortex* vortex = object ? object->GetComponent<BombVortex>() : nullptr;
    if (!vortex) {
        engine::Log::Error("bomb vortex: \"" + name + "\" makes no vortex; the curse throws no bombs");
        return;
    }
    instance = vortex;
    if (vortex->anim) vortex->anim->Initialise();
    vortex->Init();
}

// Lets the vortex leave gracefully: it plays its despawn clip and OnFixedUpdate destroys it when
// that ends. The instance is cleared at once, so a new vortex can be made while the old one is
// still fading.
void BombVortex::RemoveInstance()
{
    if (!instance) return;
    if (instance->anim) instance->anim->PlayAnimation(ANIM_DESPAWN);
    instance->shouldDestroy = true;
    instance = nullptr;
}

void BombVortex::OnDestroy()
{
    // The check matters when an old vortex dies after a new one has taken its place: the new one
    // must stay current.
    if (instance == this) instance = nullptr;
}

void BombVortex::Init()
{
    if (anim) anim->PlayAnimation(ANIM_SPAWN);
    // Reported once when the vortex appears, because SpawnBomb fails without a message of its own.
    if (!engine::Templates::Has(Bomb::kTemplateName)) {
        engine::Log::Error("bomb vortex: template \"Bomb\" is not registered; the vortex throws nothing");
    }
}

Player* BombVortex::Hero() { return StageController::CurrentHero(); }

Level* BombVortex::CurrentLevel()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

bool BombVortex::CurrentLevelShouldStopVortex() const
{
    const Level* level = CurrentLevel();
    return level && StopsVortex(level->m_SpecialType);
}

bool BombVortex::CurrentLevelCanHaveBomb() const
{
    const Level* level = CurrentLevel();
    return level && !level->IsSpecialLevel() && !StopsVortex(level->m_SpecialType);
}

bool BombVortex::CanSpawnBomb() const
{
    const Player* hero = Hero();
    const CameraController* camera = CameraController::Instance();
    // A missing hero or camera does not hold bombs back.
    return (!hero || hero->InputLive()) && !(camera && camera->m_Panning);
}

// While the hero's ghost is out the vortex keeps its height.
bool BombVortex::CanFollowY() const
{
    const Player* hero = Hero();
    return !hero || !HeroGearLink::Current().GhostCastOut(*hero);
}

float BombVortex::GetVortexY() const { return ViewTop() - camTopOffset; }

void BombVortex::OnFixedUpdate()
{
    // Runs before the early returns below, so a throb already begun finishes and the scale returns
    // to 1 even while the vortex is leaving or asleep.
    if (throbTimer >= 0) UpdateThrob();
    if (shouldDestroy) {
        if (anim && anim->GetCurrentAnimation() == ANIM_DESPAWN && anim->HasFinished()) engine::Destroy(&GetObject());
        return;
    }
    if (CurrentLevelShouldStopVortex()) {
        if (StageController* stage = StageController::Instance()) stage->SetIsBombVortexActive(false);
        return;
    }
    // Reached with no level or in a special level that does not end the vortex. Both counters go
    // back to zero, so the next level that allows bombs starts again with a volley of one.
    if (!CurrentLevelCanHaveBomb()) {
        if (anim) anim->PlayAnimation(ANIM_DESPAWN);
        bombCooldownTimer = 0;
        spawnBombTimer = 0;
        SetVortexFilter(false);
        return;
    }
    Player* hero = Hero();
    if (anim) {
        const std::string current = anim->GetCurrentAnimation();
        // Any clip but spawn or idle means the vortex was asleep, so it is woken here, though not
        // while the hero is inside a warp door. The spawn clip then leads into idle.
        if (current != ANIM_SPAWN && current != ANIM_IDLE) {
            if (!hero || !hero->m_InsideWarpDoor) anim->PlayAnimation(ANIM_SPAWN);
            SetVortexFilter(true);
        }
    }
    if (++sparkleTimer == nextSparkleTime) {
        BombVortex::CreateRainbowSparkle();
        // The next sparkle comes 10 to 39 steps after this one.
        nextSparkleTime += engine::Random::Range(10, 40);
    }
    if (!anim || anim->GetCurrentAnimation() != ANIM_IDLE) {
        idleTimer = 0;
        return;
    }
    ++idleTimer;
    // The sine takes about 63 steps for a full swing of 2 units up and down; idleTimer restarts
    // with each idle spell, so the bob begins near the middle.
    if (bobPivot) bobPivot->SetLocalPosition(engine::Vec3{0.0f, kBobHeight * std::sin(kBobRate * static_cast<float>(idleTimer)), 0.0f});
    if (startDelay >= 1) {
        --startDelay;
        return;
    }
    const bool allowed = CanSpawnBomb();
    if (allowed && spawnBombTimer > 0) {
        // A volley is a countdown that throws at each multiple of spawnBombFreq. With 25 and three
        // bombs it starts at 75 and throws at 75, 50 and 25. While bombs are not allowed it stands
        // still and resumes where it was.
        if (spawnBombTimer % spawnBombFreq == 0) SpawnBomb();
        --spawnBombTimer;
    }
    // With no hero the last height is used again, which counts as no fall.
    const float heroY = hero ? hero->GetObject().Position().y : lastPlayerY;
    // The first measure has nothing to compare with: the hero's depth is no fall.
    if (!m_Measured) {
        lastPlayerY = heroY;
        m_Measured = true;
    }
    // Keeps a fading sum of the hero's downward movement; climbing adds nothing. A steady fall of
    // v units a step settles near -10 * v, so falling 2 a step tends to -20 and passes kFastFall,
    // while 1 a step does not get beyond -10. The clamp at -35 limits how long a great drop is
    // remembered.
    playerFallingCoeff = std::clamp(playerFallingCoeff + std::min(heroY - lastPlayerY, 0.0f), -35.0f, -1.0f);
    if (bombCooldownTimer % bombCooldown == 0) {
        if (playerFallingCoeff < kFastFall) {
            bombCooldownTimer = bombCooldown - spawnBombFreq;   // ask again 25 allowed steps later
        } else if (bombCooldownTimer < 1) {
            spawnBombTimer = spawnBombFreq;   // the first volley is one bomb
        } else if (Utilities::GetRandomPercent(threeBombChance)) {
            spawnBombTimer = 3 * spawnBombFreq;
        } else if (Utilities::GetRandomPercent(twoBombChance)) {
            spawnBombTimer = 2 * spawnBombFreq;
        } else {
            spawnBombTimer = spawnBombFreq;
        }
    }
    // Counts allowed steps alone, so time spent without live input or with the camera panning does
    // not bring the next volley nearer.
    if (allowed) ++bombCooldownTimer;
    playerFallingCoeff *= 0.9f;
    lastPlayerY = heroY;
}

bool BombVortex::SpawnBomb()
{
    // The offset and the speed are drawn before the bomb is made, so a failed spawn uses up the
    // same draws as a good one.
    const float offset = kBombOffsets[engine::Random::Range(0, 3)];
    const engine::Vec3 anchor = bombSpawnAnchor ? bombSpawnAnchor->Position() : GetObject().Position();
    // Bombs fly outwards from the side they start on; the middle offset of 0 counts as right.
    const float side = offset < 0.0f ? -1.0f : 1.0f;
    const float speed = side * static_cast<float>(engine::Random::Range(0, kBombMaxSideSpeed));
    engine::SceneObject* object = engine::Templates::TryInstantiate(Bomb::kTemplateName, anchor + engine::Vec3{offset, 0.0f, 0.0f});
    Bomb* bomb = object ? object->GetComponent<Bomb>() : nullptr;
    if (!bomb) return false;
    if (auto* body = object->GetComponent<engine::Rigidbody>()) body->SetVelocity({speed, kBombDropSpeed});
    bomb->OnVortexSpawn();
    // Starts the squash and stretch, for a bomb that was really made.
    throbTimer = 0;
    return true;
}

void BombVortex::UpdateThrob()
{
    ++throbTimer;
    // u reaches exactly 1 on the last step of the throb. The step after sets the scale to 1
    // whatever the curves end on, and -1 marks the throb as over.
    if (throbTimer <= throbTime) {
        const float u = static_cast<float>(throbTimer) / static_cast<float>(throbTime);
        GetObject().SetLocalScale(engine::Vec3{EvaluateNormalised(throbCurveX, u), EvaluateNormalised(throbCurveY, u), 1.0f});
        return;
    }
    GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    throbTimer = -1;
}

// Once per rendered frame: the sideways follow, the trail and the height.
void BombVortex::OnUpdate()
{
    const Player* hero = Hero();
    engine::Vec3 p = GetObject().Position();
    const bool insideDoor = hero && hero->m_InsideWarpDoor;
    // Inside a warp door, or without a hero, the target is the vortex's own x, so it stays put and
    // leaves no trail.
    const float targetX = hero && !insideDoor ? hero->GetObject().Position().x : p.x;
    const bool gone = anim && anim->GetCurrentAnimation() == ANIM_DESPAWN && anim->HasFinished();
    const float dx = targetX - p.x;
    // Each frame closes a tenth of the gap: 50 units away it moves 5, then 4.5. Once the despawn
    // clip has finished it jumps straight to the hero, so it reappears above them.
    p.x = gone ? targetX : p.x + dx * kFollowShare;
    const StageController* stage = StageController::Instance();
    if (stage && stage->Timer() % kTrailEveryStep == 0 && anim && anim->GetCurrentAnimation() == ANIM_IDLE && std::abs(dx) > 1.0f) {
        // The trail goes on the side the vortex is moving away from, 16 units back.
        const float behind = dx > 0.0f ? -kTrailBehind : kTrailBehind;
        Bomb::SpawnVortexTrail(engine::Vec3{p.x + behind, p.y, 0.0f}, kTrailSpread, true);
    }
    // Height has three modes: locked to the view's top, held while the ghost is out, and easing
    // back once it has returned. stopFollowY stays set through the easing, so the lock does not
    // snap the vortex up early.
    if (!CanFollowY()) {
        resumeFollowY = false;
        stopFollowY = true;
    } else if (stopFollowY) {
        resumeFollowY = true;
    }
    const float top = GetVortexY();
    if (resumeFollowY) {
        p.y += (top - p.y) * kFollowShare;
        // Within 1 unit of the top both flags clear and the lock takes over. With a still camera,
        // a gap of 30 takes 33 frames to close that far.
        if (std::abs(top - p.y) <= 1.0f) resumeFollowY = stopFollowY = false;
    } else if (!stopFollowY) {
        p.y = top;
    }
    p.z = 0.0f;
    GetObject().SetPosition(p);
}
