/*
 * Flies a pooled fireball from launch to blast. Init() resets what an earlier flight left behind
 * and fixes the count-down from the distance to the target; OnFixedUpdate() then steers, moves and
 * counts down until Explode() switches the ball off and leaves explosion, shake and fire behind.
 * m_Telegraph links the two clocks: the count-down sets it, and the animation callbacks from
 * RegisterTemplate() react when the running animation ends. Init() has to run after the ball is
 * placed, because distance and direction are taken from its position.
 */
#include "enemies/air/smelt/TeleportingWizardFireBall.hpp"

#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/smelt/TeleportingWizard.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/ground/walkers/Glubb.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kFireballTinyDistance = 0.00001f;
// The telegraph animation speeds up with each pass: 24, then 32, then 40 frames per second, where
// it stays.
constexpr float kTelegraphFpsStart = 24.0f;
constexpr float kTelegraphFpsStep = 8.0f;
constexpr float kTelegraphFpsTop = 40.0f;
constexpr engine::Vec3 kRingOffset{-2.0f, -1.0f, 0.0f};

// Returns a zero vector for a length near zero instead of dividing by it; (3, 4) becomes (0.6,
// 0.8).
engine::Vec2 FireballUnit(engine::Vec2 v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y);
    return l <= kFireballTinyDistance ? engine::Vec2{} : engine::Vec2{v.x / l, v.y / l};
}

void FireballReport(engine::SceneObject* object, bool snowGlobe)
{
    if (object && snowGlobe) EnemyStoryHooks::Get().addSnowGlobeDebris(*object);
}
} // namespace

void TeleportingWizardFireBall::RegisterTemplate()
{
    engine::Templates::Register(std::string(kPool), [](engine::SceneObject& root, const engine::Value& v) {
        engine::SceneObject& sprite = root.CreateChild("sprite");
        sprite.AddComponent<engine::SpriteRenderer>();
        Animated& anim = sprite.AddComponent<Animated>();
        anim.AddAnimationFromLibrary("wizard fireball idle").name = std::string(ANIM_IDLE);
        anim.AddAnimationFromLibrary("wizard fireball telegraph").name = std::string(ANIM_TELEGRAPH);
        TeleportingWizardFireBall& ball = root.AddComponent<TeleportingWizardFireBall>();
        ball.m_Anim = &anim;
        ball.m_Speed = v["speed"].AsFloat(ball.m_Speed);
        engine::Handle<TeleportingWizardFireBall> self(&ball);
        anim.SetEndOfAnimDelegate(ANIM_IDLE, [self] {
            // The change waits for the end of an idle pass, so the telegraph animation can start
            // somewhat later than m_Telegraph is set.
            TeleportingWizardFireBall* b = self.Get();
            if (b && b->m_Telegraph) b->m_Anim->PlayAnimation(ANIM_TELEGRAPH, true);
        });
        anim.SetEndOfAnimDelegate(ANIM_TELEGRAPH, [self] {
            TeleportingWizardFireBall* b = self.Get();
            if (!b) return;
            if (Animated::ANIMATION* t = b->m_Anim->GetAnimation(ANIM_TELEGRAPH); t && t->fps < kTelegraphFpsTop) {
                // This changes the ball's animation itself, so the higher rate would carry over
                // into its next use if Init() did not set it back.
                t->fps += kTelegraphFpsStep;
                b->m_TelegraphFps = t->fps;
            }
            b->m_Anim->PlayAnimation(ANIM_TELEGRAPH, true);
        });
    });
}

void TeleportingWizardFireBall::Init(engine::Vec3 target, TeleportingWizard* wizard, bool duringSnowGlobe)
{
    m_Wizard = wizard;
    m_Target = target;
    m_DuringSnowGlobe = duringSnowGlobe;
    const Enemy* caster = wizard ? wizard->m_Enemy : nullptr;
    m_Level = caster ? caster->m_Level : nullptr;
    const StageController* stage = StageController::Instance();
    // The hero is looked up from the caster's position, as in CurrentTarget(), not from the
    // ball's.
    const engine::Vec3 from = wizard ? wizard->GetObject().Position() : GetObject().Position();
    m_TargetHero = stage ? stage->GetNearestPlayer(from.x, from.y) : nullptr;
    // An earlier flight can have ended in the middle of a swell.
    if (m_Anim) m_Anim->GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 to{target.x - p.x, target.y - p.y};
    const float d = std::sqrt(to.x * to.x + to.y * to.y);
    m_OriginalDistance = d;
    // Flight steps needed for the launch distance, plus 9. At speed 2.7, a distance of 280 gives
    // 103 + 9 = 112 steps, and a distance of 100 gives 37 + 9 = 46. The number stays fixed even if
    // the hero moves away.
    m_CountDown = static_cast<int>(std::floor(d / m_Speed)) + kCountDownExtra;
    // OnFixedUpdate() lowers the count before comparing, so a short flight needs a value below its
    // start: 46 gives 45, which is met on the first step. A flight of 112 steps starts its
    // telegraph when 60 are left.
    m_ExplodeTelegraphTime = m_CountDown <= kTelegraphSteps ? m_CountDown - 1 : kTelegraphSteps;
    m_Telegraph = false;
    m_Timer = 0;
    m_Dir = FireballUnit(to);
    if (m_Anim) {
        m_Anim->PlayAnimation(ANIM_IDLE, true);
        if (Animated::ANIMATION* t = m_Anim->GetAnimation(ANIM_TELEGRAPH); t && t->name == ANIM_TELEGRAPH) t->fps = kTelegraphFpsStart;
    }
    m_TelegraphFps = kTelegraphFpsStart;
}

Player* TeleportingWizardFireBall::CurrentTarget()
{
    // The caster's nearest hero while it lives; afterwards the one it last found, then the nearest.
    const StageController* stage = StageController::Instance();
    if (const TeleportingWizard* wizard = m_Wizard.Get(); wizard && stage) {
        const engine::Vec3 w = wizard->GetObject().Position();
        if (Player* hero = stage->GetNearestPlayer(w.x, w.y)) m_TargetHero = hero;
    }
    if (Player* hero = m_TargetHero.Get()) return hero;
    const engine::Vec3 p = GetObject().Position();
    Player* nearest = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
    m_TargetHero = nearest;
    return nearest;
}

void TeleportingWizardFireBall::OnFixedUpdate()
{
    const StageController* stage = StageController::Instance();
    // A ball that leaves the screen is switched off without exploding, so it starts no fire.
    if (stage && stage->IsObjectOffscreen(GetObject(), kOffscreenMargin)) {
        GetObject().SetActive(false);
        return;
    }
    const Player* first = stage ? stage->m_Player : nullptr;
    const CameraController* camera = stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
    // While the first player collects a chest or the camera pans, the ball hangs still and its
    // count-down stops too.
    if ((first && first->IsState(Player::CHEST_COLLECT)) || (camera && camera->Panning())) return;

    // With no hero to be found, the ball keeps heading for the last known position.
    if (const Player* hero = CurrentTarget()) m_Target = hero->GetObject().Position();
    engine::Vec3 p = GetObject().Position();
    const engine::Vec2 u = FireballUnit(engine::Vec2{m_Target.x - p.x, m_Target.y - p.y});
    // Turns the course by a fortieth of the difference each step, then restores unit length so the
    // speed stays constant. Flying along (1, 0) with the hero at a right angle gives (0.975,
    // 0.025) before scaling, a turn of about 1.5 degrees.
    m_Dir = FireballUnit(engine::Vec2{m_Dir.x + (u.x - m_Dir.x) / kHoming, m_Dir.y + (u.y - m_Dir.y) / kHoming});
    p.x += m_Dir.x * m_Speed;
    p.y += m_Dir.y * m_Speed;
    GetObject().SetPosition(p);

    ++m_Timer;
    --m_CountDown;
    if (m_CountDown == m_ExplodeTelegraphTime) m_Telegraph = true;
    if (m_CountDown <= 0) {
        Explode();
        return;
    }
    // The test for a positive time also guards the division below.
    if (m_Telegraph && m_Anim && m_ExplodeTelegraphTime > 0) {
        const float share = 1.0f - static_cast<float>(m_CountDown) / static_cast<float>(m_ExplodeTelegraphTime);
        // The swell is complete after two thirds of the telegraph: with 60 steps, 40 left give 0.5
        // and 20 left give 1. The clamp holds it at 0 if Telegraph() was called ahead of time. The
        // scale swings around 1 by at most 0.25.
        const float swell = engine::math::Clamp(share * 1.5f, 0.0f, 1.0f);
        const float s = 1.0f + 0.25f * swell * std::sin(swell * 8.0f * static_cast<float>(m_Timer));
        m_Anim->GetObject().SetLocalScale(engine::Vec3{s, s, s});
    }
}

// Switches the ball off first, then places everything from its last position. Objects made here
// are reported only for a snow globe flight.
void TeleportingWizardFireBall::Explode()
{
    GetObject().SetActive(false);
    const engine::Vec3 p = GetObject().Position();
    if (ObjectPool* pool = ObjectPool::Instance()) {
        FireballReport(pool->Create("fireball wizard explosion", 0, p), m_DuringSnowGlobe);
        FireballReport(pool->Create("fireball wizard explosion ring", 0, p + kRingOffset), m_DuringSnowGlobe);
    }
    StageController* stage = StageController::Instance();
    if (CameraController* camera = stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance())
        camera->ScreenShake(10.0f, 10.0f, 1.3f, 0.82f, 1.0f, false, true);
    if (Explosion* blast = Explosion::Spawn("wizard fireball", p, kBlastRadius, kBlastDamage, Explosion::TARGET_ELEMENT::ALL, false))
        FireballReport(&blast->GetObject(), m_DuringSnowGlobe);
    Level* level = m_Level.Get();
    // The launch level may be gone or never have been known; the fire then goes to the stage's
    // current level.
    if (!level && stage) level = stage->m_CurrentLevel;
    Glubb::LaunchFireSpread(p, level, kFireSpreadCells, kFireSpreadCells, false);
    SoundManager::Play("wizard_fireball_explode", 0.7f);
}
