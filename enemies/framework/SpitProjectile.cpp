/*
 * Builds and moves the balls that spitter enemies shoot and that a hero can knock back. Build
 * assembles the object and routes hit, damage and reset events to the SpitProjectile; Init must
 * follow, once the ball is placed, to give it aim and speed. OnFixedUpdate then grows, steers,
 * digs and moves it by hand until it leaves the screen. OnHit turns a spit ball round and sets
 * m_Hit, the flag that switches steering on and lets OnTriggerEnter strike bugs and bosses; a
 * spike ball just keeps flying.
 */
#include "enemies/framework/SpitProjectile.hpp"

#include <algorithm>
#include <cmath>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/hive/BugSpitterManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr std::string_view kSmokePuff = "smoke puff";
constexpr std::string_view kDustPuffSmall = "dust puff small";
constexpr std::string_view kSmackEffect = "smack effect";
constexpr std::string_view kVeravaEffect = "verava effect";
constexpr std::string_view kWhackball = "whackball";
constexpr std::string_view kUntagged = "Untagged";
constexpr std::string_view kDigSound = "dig_dirt";
constexpr std::string_view kVeravaSound = "player_verava";
constexpr std::string_view kHitSound = "bugspitter_bullet_hit";
constexpr float kTinyLength = 0.00001f;
constexpr float kGrowth = 0.3f;
constexpr float kStartScale = 0.5f;
constexpr float kDiggingSpeedFactor = 0.3f;
constexpr float kTrailBehind = 4.0f;
constexpr int kTrailSpreadMin = -4;
constexpr int kTrailSpreadMax = 4;   // exclusive
constexpr int kSmokeEvery = 3;
constexpr float kFastTrail = 1.3f;
constexpr float kOffscreenBox = 48.0f;
constexpr float kSwingLift = 0.3f;
constexpr float kDigDownSwingLift = 0.9f;
constexpr float kReturnBurst = 3.0f;
constexpr int kVeravaDistanceMin = 18;
constexpr int kVeravaDistanceMax = 24;   // exclusive
constexpr int kAngryHitFps = 18;
constexpr int kAngryIdleFps = 24;
constexpr float kRadToDeg = 57.29578f;
// Template defaults (data/templates/<name>.json may override them).
constexpr float kBallRadius = 5.0f;

// Vectors too short to have a direction give zero instead of a division by almost nothing;
// SteerHome tests for that zero.
engine::Vec2 NormalizedOrZero(engine::Vec2 v)
{
    const float length = v.Length();
    return length < kTinyLength ? engine::Vec2{} : v / length;
}

// Two run draws, x then y, whole units.
engine::Vec3 PuffOffset()
{
    const int x = engine::Random::Range(kTrailSpreadMin, kTrailSpreadMax);
    const int y = engine::Random::Range(kTrailSpreadMin, kTrailSpreadMax);
    return {static_cast<float>(x), static_cast<float>(y), 0.0f};
}

engine::SceneObject* CreateEffect(std::string_view name, engine::Vec3 at, engine::SceneObject* parent = nullptr)
{
    ObjectPool* pool = ObjectPool::Instance();
    return pool ? pool->Create(name, 0, at, parent) : nullptr;
}

void ShakeCamera(float strength, bool constant)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(strength, strength, 1.3f, 0.82f, 1.0f, constant, true);
}

void PlaySound(std::string_view name, float volume, int gap = 8, float pitch = 1.0f)
{
    SoundManager::Play(name, volume, false, gap, false, pitch);
}

void SetFlash(engine::SpriteRenderer* sprite, float intensity)
{
    if (!sprite) return;
    if (const engine::MaterialPtr& m = sprite->GetMaterial()) {
        m->SetColor("_Color", engine::Color::White());
        m->SetFloat("_Intensity", intensity);
    }
}

void Build(engine::SceneObject& root, const engine::Value& authored, SpitProjectile::TYPE type, std::string_view name,
           std::string_view clips)
{
    const bool spike = type == SpitProjectile::TYPE::SPIKE_BALL;
    // A value of the wrong type is logged once and the code's value kept.
    const HazardValues v(name, authored);
    const std::string prefix = std::string(clips) + " ";
    // Dynamic without gravity, moved by hand: touches need one dynamic body, and spitters hold still.
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(0.0f);
    body.SetFreezeRotation(true);
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v.Float("radius", kBallRadius));
    circle.SetTrigger(true);
    // The picture shakes on a child of its own, the ball's path stays true.
    engine::SceneObject& spriteObject = root.CreateChild("sprite");
    engine::SpriteRenderer& sprite = spriteObject.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    Animated& anim = spriteObject.AddComponent<Animated>();
    for (std::string_view clip : {SpitProjectile::kIdle, SpitProjectile::kHit}) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary(prefix + std::string(clip));
        // Clips are looked up under the caller's prefix but stored under the plain names, so
        // PlayAnimation(kHit) works whichever set of clips was chosen.
        a.name = std::string(clip);
    }
    if (Animated::ANIMATION* hit = anim.GetAnimation(SpitProjectile::kHit)) {
        hit->loop = false;
        hit->nextAnimation = std::string(SpitProjectile::kIdle);
    }
    Shake& shake = spriteObject.AddComponent<Shake>();
    shake.SetScaledTime(true);
    DoDamage& damage = root.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", 1);
    Destructible& hittable = root.AddComponent<Destructible>();
    Reset& reset = root.AddComponent<Reset>();

    SpitProjectile& ball = root.AddComponent<SpitProjectile>();
    ball.m_Type = type;
    ball.m_Col = &circle;
    ball.m_Sprite = &sprite;
    ball.m_Anim = &anim;
    ball.m_Shake = &shake;
    ball.m_Destructible = &hittable;
    // Spike balls are faster by default, 2.5 against 2.0 and 3.5 against 3.0 when angry, and dig
    // through dirt; authored values override either set.
    ball.m_StartSpeed = v.Float("startSpeed", spike ? 2.5f : 2.0f);
    ball.m_AngrySpeed = v.Float("angrySpeed", spike ? 3.5f : 3.0f);
    ball.m_ReturnSpeed = v.Float("returnSpeed", 4.0f);
    ball.m_Acceleration = v.Float("acceleration", 0.1f);
    ball.m_MinAngleToSendHome = v.Float("minAngleToSendHome", 60.0f);
    ball.m_SendHomeSteering = v.Float("sendHomeSteering", 0.1f);
    ball.m_DirGravity = v.Float("dirGravity", -0.05f);
    ball.m_IncreaseScaleOverTime = v.Bool("increaseScaleOverTime", true);
    ball.m_SpawnTrails = v.Bool("spawnTrails", true);
    ball.m_Digs = v.Bool("digs", spike);
    ball.m_SlowsDownWhenDigging = v.Bool("slowsDownWhenDigging", true);
    ball.m_FasterAnimsIfAngry = v.Bool("fasterAnimsIfAngry", spike);
    ball.m_StartFaster = v.Bool("startFaster", true);

    // The events hold a handle, not the pointer, so a call that comes after the ball is gone does
    // nothing.
    engine::Handle<SpitProjectile> self(&ball);
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData& d) {
        if (SpitProjectile* b = self.Get()) b->OnHit(d);
    });
    damage.m_PlayerEvent.Add([self](Player*) {
        if (SpitProjectile* b = self.Get()) b->OnHurtPlayer();
    });
    reset.m_DeactivateEvent.Add([self] {
        if (SpitProjectile* b = self.Get()) b->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (SpitProjectile* b = self.Get()) b->OnReactivate();
    });
    reset.m_ResetEvent.Add([self] {
        if (SpitProjectile* b = self.Get()) b->OnReset();
    });
}
} // namespace

void SpitProjectile::RegisterTemplates()
{
    engine::Templates::Register(std::string(kSpitBallTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        Build(root, v, TYPE::SPIT_BALL, kSpitBallTemplate, "spit ball");
    });
    engine::Templates::Register(std::string(kSpikeBallTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        Build(root, v, TYPE::SPIKE_BALL, kSpikeBallTemplate, "spike ball");
    });
}

void SpitProjectile::BuildSpitBall(engine::SceneObject& root, const engine::Value& authored, std::string_view name,
                                   std::string_view clips)
{
    // Lets another enemy reuse the spit ball under its own value name and clips, with the spit
    // ball's defaults and hit behaviour.
    Build(root, authored, TYPE::SPIT_BALL, name, clips);
}

void SpitProjectile::Init(engine::Vec3 target, engine::SceneObject* reboundTarget, bool angry, std::string_view anim)
{
    if (m_Anim) m_Anim->PlayAnimation(anim, true);
    const engine::Vec3 p = GetObject().Position();
    // The aim is fixed here from the present position, so the ball must be placed before Init. A
    // target on the very same spot gives a zero direction. The rebound target is a separate
    // object, kept as a handle since it may die before the ball is hit back.
    m_Dir = NormalizedOrZero({target.x - p.x, target.y - p.y});
    m_Target = engine::Handle<engine::SceneObject>(reboundTarget);
    const float scale = m_IncreaseScaleOverTime ? kStartScale : 1.0f;
    GetObject().SetLocalScale(engine::Vec3{scale, scale, scale});
    m_AngryBall = angry;
    m_Speed = angry ? m_AngrySpeed : m_StartSpeed;
    // The doubled start eases off in OnFixedUpdate: with speed 2.0 and acceleration 0.1 it goes
    // from 4.0 to 3.8, then 3.62.
    m_Vel = m_StartFaster ? 2.0f * m_Speed : m_Speed;
    m_Hit = false;
    m_FreezeMov = false;
    m_TrailTimer = 0;
    GetObject().SetTag(std::string(StageController::KILL_PLAYER));
    if (angry && m_Type == TYPE::SPIKE_BALL && m_FasterAnimsIfAngry && m_Anim) {
        if (Animated::ANIMATION* a = m_Anim->GetAnimation(kHit)) a->fps = kAngryHitFps;
        if (Animated::ANIMATION* a = m_Anim->GetAnimation(kIdle)) a->fps = kAngryIdleFps;
    }
}

void SpitProjectile::OnFixedUpdate()
{
    if (m_Deactivated) return;
    if (m_IncreaseScaleOverTime) {
        const engine::Vec3 s = GetObject().LocalScale();
        // Closes 30 percent of the gap to full size each step: 0.5, 0.65, 0.755. It runs before
        // the freeze check, so the ball keeps growing during the hit pause.
        GetObject().SetLocalScale(s + (engine::Vec3{1.0f, 1.0f, 1.0f} - s) * kGrowth);
    }
    if (m_FreezeMov) return;
    if (m_Hit) SteerHome();
    const float speedFactor = m_Digs ? DigAlong() : 1.0f;
    // The clamp keeps a large authored acceleration from overshooting m_Speed. Speeds are units
    // per fixed step, with no time factor. The digging factor goes into the step alone and is not
    // stored in m_Vel, so full pace returns as soon as the ball is out of the dirt.
    m_Vel += (m_Speed - m_Vel) * std::clamp(m_Acceleration, 0.0f, 1.0f);
    const engine::Vec2 step = m_Dir * (m_Vel * speedFactor);
    GetObject().SetPosition(GetObject().Position() + engine::Vec3{step.x, step.y, 0.0f});
    if (m_SpawnTrails) SpawnTrails();
    using OnScreen = CameraController::OnScreenState;
    if (CameraController::IsOnScreen(GetObject().Position(), engine::Vec3{kOffscreenBox, kOffscreenBox, 0.0f}) == OnScreen::OffScreen) {
        Remove();
    }
}

// Only a returned ball with its spitter roughly ahead steers home; otherwise it falls away.
void SpitProjectile::SteerHome()
{
    engine::SceneObject* target = m_Target.Get();
    if (target) {
        const engine::Vec3 p = GetObject().Position();
        const engine::Vec3 t = target->Position();
        const engine::Vec2 toTarget = NormalizedOrZero({t.x - p.x, t.y - p.y});
        const float cosAngle = std::clamp(engine::Vec2::Dot(m_Dir, toTarget), -1.0f, 1.0f);
        const float angle = std::acos(cosAngle) * kRadToDeg;
        // With the default limit of 60 degrees, a ball flying along (1, 0) with its target in
        // direction (0.6, 0.8) is 53 degrees off and turns a tenth of the way, to (0.96, 0.08)
        // before normalising; a target straight above is 90 degrees off and is given up. Right on
        // top of the target there is no direction, and the ball falls.
        if (toTarget.SqrLength() > 0.0f && angle < m_MinAngleToSendHome) {
            m_Dir = NormalizedOrZero(m_Dir + (toTarget - m_Dir) * std::clamp(m_SendHomeSteering, 0.0f, 1.0f));
            return;
        }
    }
    // Normalising keeps the pace: the pull bends the heading from (1, 0) to (1, -0.05) and further
    // down each step, without speeding the ball up.
    m_Dir.y += m_DirGravity;
    m_Dir = NormalizedOrZero(m_Dir);
}

// Digs the dirt at the ball; the speed factor for this step.
float SpitProjectile::DigAlong()
{
    StageController* stage = StageController::Instance();
    Level* level = stage ? dynamic_cast<Level*>(stage->CurrentLevel()) : nullptr;
    Vazovi* shovel = level ? Vazovi::Instance() : nullptr;
    if (!shovel || !m_Col) return 1.0f;
    // The hole follows the ball's current size: a radius of 5 at scale 0.65 digs 3.25.
    const float radius = m_Col->Radius() * GetObject().LocalScale().x;
    const Vazovi::DigData dug = shovel->Dig(GetObject().Position(), level, radius, true, false, 0);
    if (!dug.digging) {
        if (m_Shake) m_Shake->StopShake();
        return 1.0f;
    }
    if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    ShakeCamera(3.0f, true);
    PlaySound(kDigSound, 0.4f, 0, 0.9f + engine::Random::Range(0.0f, 0.2f));
    return m_SlowsDownWhenDigging ? kDiggingSpeedFactor : 1.0f;
}

void SpitProjectile::SpawnTrails()
{
    ++m_TrailTimer;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec3 at = p - engine::Vec3{m_Dir.x, m_Dir.y, 0.0f} * kTrailBehind + PuffOffset();
    if (m_TrailTimer % kSmokeEvery == 0) CreateEffect(kSmokePuff, at);
    // Marks the burst after a return: with the defaults the speed starts at 12 and eases to 4, so
    // it stays above 5.2 for about 18 steps. An angry ball leaves the same dust while its start is
    // still fast.
    if ((m_Hit || m_AngryBall) && m_Vel > kFastTrail * m_Speed) CreateEffect(kDustPuffSmall, at);
}

void SpitProjectile::SpawnHitPuffs(int count) const
{
    for (int i = 0; i < count; ++i) CreateEffect(kDustPuffSmall, GetObject().Position() + PuffOffset());
}

void SpitProjectile::OnHit(const Destructible::HitData& data)
{
    Player* hero = data.player ? data.player : (data.hitObject ? data.hitObject->GetComponentInParent<Player>(true) : nullptr);
    // A spike ball cannot be sent back: m_Hit stays false and its course is unchanged. The hero's
    // blow just gives a verava effect, 18 to 23 units from the ball on the hero's side, with a
    // shake and a sound.
    if (m_Type == TYPE::SPIKE_BALL) {
        if (!hero) return;
        const engine::Vec3 p = GetObject().Position();
        const engine::Vec3 h = hero->GetObject().Position();
        const engine::Vec2 toHero = NormalizedOrZero({h.x - p.x, h.y - p.y});
        const float distance = static_cast<float>(engine::Random::Range(kVeravaDistanceMin, kVeravaDistanceMax));
        CreateEffect(kVeravaEffect, p + engine::Vec3{toHero.x, toHero.y, 0.0f} * distance);
        ShakeCamera(2.0f, false);
        PlaySound(kVeravaSound, 0.6f);
        return;
    }
    // One return per shot; a second swing must not change the course or restart the burst.
    if (m_Hit) return;
    m_Hit = true;
    if (data.bopped) {
        // A bop drives it down, tilted away from the hero's centre; without a hero it goes
        // straight down.
        const float sideways = hero ? std::clamp(GetObject().Position().x - hero->GetObject().Position().x, -kBopSideways, kBopSideways) : 0.0f;
        m_Dir = NormalizedOrZero({sideways, -1.0f});
    } else {
        // Without a hero the ball goes back against its present horizontal course.
        const bool right = hero ? hero->m_GoingRight : m_Dir.x < 0.0f;
        const bool digDown = data.hitObject && data.hitObject->Name() == StageController::VAZOVI_DOWN_ATTACK;
        // Against a sideways 1.0, a lift of 0.3 sends it about 17 degrees upward and 0.9 about 42
        // degrees.
        m_Dir = NormalizedOrZero({right ? 1.0f : -1.0f, digDown ? kDigDownSwingLift : kSwingLift});
    }
    if (m_Anim) m_Anim->PlayAnimation(kHit, true);
    m_Speed = m_ReturnSpeed;
    m_Vel = kReturnBurst * m_ReturnSpeed;
    CreateEffect(kSmackEffect, GetObject().Position());
    if (IsRunning(m_HitCor)) StopRoutine(m_HitCor);
    m_HitCor = StartRoutine(HitCor());
    if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, false, 1.3f, 0.87f);
    PlaySound(kHitSound, 0.85f);
}

// Holds the ball still for the hit pause and flashes it. The tag that kills the player is taken
// off and not put back after the pause, so a returned ball stays untagged until Init runs again.
engine::Routine SpitProjectile::HitCor()
{
    SetFlash(m_Sprite, 1.0f);
    m_FreezeMov = true;
    GetObject().SetTag(std::string(kUntagged));
    ShakeCamera(1.0f, false);
    SpawnHitPuffs(3);
    co_await engine::WaitSeconds(kHitPauseSeconds);
    m_FreezeMov = false;
    SetFlash(m_Sprite, 0.0f);
}

void SpitProjectile::OnHurtPlayer()
{
    // The giggle belongs to the bug the ball would return to; if that bug is gone or none was
    // given, there is nobody to giggle.
    engine::SceneObject* target = m_Target.Get();
    const ISpitterBug* bug = target ? target->GetComponentInParent<ISpitterBug>(true) : nullptr;
    StageController* stage = StageController::Instance();
    BugSpitterManager* manager = stage ? stage->GetObject().GetComponent<BugSpitterManager>() : nullptr;
    if (bug && manager) manager->DoGiggle(bug->BugIndex());
}

void SpitProjectile::OnTriggerEnter(engine::Collider& other)
{
    // Before its return the ball must pass its own spitter and other bugs without effect.
    if (!m_Hit) return;
    engine::SceneObject& object = other.GetObject();
    // Any bug counts, not just the one in m_Target, and through trigger colliders too; a boss is
    // struck through its solid colliders alone. Whatever matches neither lets the ball pass.
    if (ISpitterBug* bug = object.GetComponentInParent<ISpitterBug>(true)) {
        bug->OnHitBySpit();
    } else if (IDirtBallTarget* boss = other.IsTrigger() ? nullptr : object.GetComponentInParent<IDirtBallTarget>(true)) {
        boss->OnHitByDirtBall();
    } else {
        return;
    }
    SpawnHitPuffs(3);
    // Local position and parent go together, so the effect lands where the ball is, under the same
    // parent. It must come before Remove.
    CreateEffect(kWhackball, GetObject().LocalPosition(), GetObject().Parent());
    Remove();
}

// A reset destroys the ball rather than restoring it to a starting state.
void SpitProjectile::OnReset() { Remove(); }

void SpitProjectile::Remove() { engine::Destroy(&GetObject()); }
