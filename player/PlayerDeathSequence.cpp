/*
 * Runs the hero's death as a small state machine. OnEnable freezes the game and plays the effect,
 * whose second frame starts the hit pause; OnUpdate counts that pause out and, once the hero is in
 * its dead state, turns real time into fixed steps. Step uses one counter for the final guard and
 * the revive, then drives the big and the small circle, both drawn through DeathCanvasLink.
 * SmallCircleStep pans the camera and hands over to the panel, after which GoToEnd starts one of
 * two closing routines. m_FrozeGame records a freeze that still has to be undone.
 */
#include "player/PlayerDeathSequence.hpp"

#include <algorithm>
#include <array>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "player/DeathCanvasLink.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr int kHurtSkipFrames = 49;
constexpr int kFinalGuardStep = 50;
constexpr int kReviveStep = 70;
constexpr float kBigCircleTarget = 52.0f;
constexpr float kBigCircleMaxClose = -14.0f, kBigCircleMinClose = -4.0f;
constexpr float kBigCircleBandBelow = 70.0f;
constexpr float kBigCircleBand = 6.0f;
constexpr float kBigCircleEnd = 54.0f;
constexpr float kCircleOriginX = 265.0f, kCircleOriginY = 273.0f;
constexpr std::array<float, 10> kSmallCircleScales = {0.88f, 0.89f, 0.90f, 0.93f, 0.96f, 0.99f, 1.01f, 1.01f, 1.01f, 1.0f};
constexpr int kPanStep = 25;
// Counted in small-circle steps: 201 steps of 0.02 s are about 4 s, the longest the hand-over
// waits for the camera.
constexpr int kFailsafeStep = 201;
constexpr float kPanAbove = 80.0f;
constexpr float kPanEasing = 4.0f, kPanMaxSpeed = 8.5f, kPanMaxAcceleration = 0.35f;
constexpr int kEffectFrames = 8;
constexpr float kEffectFps = 12.0f;
constexpr float kFadeStep = 0.03f;
constexpr float kAnimatorWaitSeconds = 2.0f;
constexpr float kSurfaceWaitSeconds = 2.0f;
constexpr float kSurfaceCloseSeconds = 0.75f;
constexpr float kSurfaceStartExtra = 4.0f;
constexpr float kSurfaceBand = 12.0f;
constexpr float kSurfaceBandShrink = 24.0f;

float UnscaledDelta() { return static_cast<float>(engine::Time::UnscaledDeltaTime()); }
} // namespace

void PlayerDeathSequence::RegisterDeathEffectTemplate()
{
    engine::Templates::Register(std::string(kDeathEffectTemplate), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
        Animated& anim = root.AddComponent<Animated>();
        Animated::ANIMATION a;
        if (engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("death effect", kEffectFrames, kEffectFps)) {
            a = Animated::ANIMATION::FromClip(*clip);
        }
        a.name = std::string(kDeathEffectAnimation);
        a.loop = false;
        anim.AddAnimation(std::move(a));
        root.AddComponent<TimeScaleBypass>();
        // Child order matters: OnEnable reaches the flash as child 0 and the background as child
        // 1.
        engine::SceneObject& flash = root.CreateChild("flash");
        flash.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
        flash.SetActive(false);
        engine::SceneObject& background = root.CreateChild("background");
        background.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
    });
}

float PlayerDeathSequence::GetOffsetX()
{
    const StageController* stage = StageController::Instance();
    const Player* hero = stage ? stage->m_Player : nullptr;
    // The circles sit 7 units to the side the hero faces; with no stage or no hero the answer is
    // +7.
    return hero && !hero->m_GoingRight ? -7.0f : 7.0f;
}

Player* PlayerDeathSequence::Hero() const { return GetObject().GetComponent<Player>(); }

Animated* PlayerDeathSequence::HeroAnim() const
{
    const Player* hero = Hero();
    return hero ? hero->Anim() : nullptr;
}

// ---------------------------------------------------------------- enable and the hit pause

void PlayerDeathSequence::OnEnable()
{
    m_CircleUpdateTimer = 0.0f;
    m_DeathTimer = 0;
    m_HasOpenedFinalGuard = false;
    // -1 means the pause has not started; OnUpdate begins counting once StartHitPause lifts it to
    // 0.
    m_HitPauseTime = -1.0f;
    m_HasFinishedInitialFreeze = false;
    m_Size2 = 0.0f;
    DeathCanvasLink::Current().SetBigCircle(m_BigShown, 0.0f, 0.0f, 0.0f, 0.0f);
    TimeScaleBypass::FreezeGame(kFreezeId, TimeScaleBypass::CATEGORY::ALL);
    // Remembers that an unfreeze is owed, so EndHitPause, OnDisable and OnDestroy can each settle
    // it without doing it twice.
    m_FrozeGame = true;
    // The hero's own bypass is off during the pause, so the hero holds still with the rest;
    // EndHitPause turns it back on.
    if (TimeScaleBypass* bypass = GetObject().GetComponent<TimeScaleBypass>()) bypass->SetEnabled(false);

    engine::SceneObject* effect = engine::Templates::Has(kDeathEffectTemplate)
                                      ? engine::Templates::TryInstantiate(kDeathEffectTemplate, GetObject().Position())
                                      : nullptr;
    m_DeathEffect = effect;
    Animated* anim = effect ? effect->GetComponent<Animated>() : nullptr;
    // Frame 2 is what starts the hit pause. Without a usable effect m_HitPauseTime would stay at
    // -1 and the game would stay frozen, so the pause starts here instead.
    if (!anim || !anim->HasAnimation(kDeathEffectAnimation) || anim->GetAnimation(kDeathEffectAnimation)->FrameCount() < kEffectFrames) {
        engine::Log::Error("death sequence: no \"" + std::string(kDeathEffectTemplate) + "\" with an \"" +
                           std::string(kDeathEffectAnimation) + "\" of 8 frames; the hit pause starts at once");
        StartHitPause();
        return;
    }
    if (effect->ChildCount() > 1) {
        engine::SceneObject* background = effect->Child(1);
        const CameraController* camera = CameraController::Instance();
        const engine::Vec3 c = camera ? camera->GetObject().Position() : GetObject().Position();
        background->SetPosition(engine::Vec3{c.x, c.y, 0.0f});
    }
    // The effect animates on real time through its own bypass until its flash.
    if (TimeScaleBypass* bypass = effect->GetComponent<TimeScaleBypass>()) {
        // Callbacks hold handles, not pointers, because the effect or this component can be
        // destroyed before they fire.
        const engine::Handle<Animated> animated(anim);
        bypass->m_FreezeEventWithDeltaTime.Add([animated](float dt) {
            if (Animated* a = animated.Get()) a->FixedUpdateStep(dt);
        });
    }
    engine::Handle<engine::SceneObject> effectHandle(effect);
    auto background = [effectHandle](float r, float g, float b, float a) {
        engine::SceneObject* e = effectHandle.Get();
        engine::SceneObject* child = e && e->ChildCount() > 1 ? e->Child(1) : nullptr;
        if (auto* sr = child ? child->GetComponent<engine::SpriteRenderer>() : nullptr) sr->SetColor(engine::Color{r, g, b, a});
    };
    const std::string_view name = kDeathEffectAnimation;
    anim->SetAnimFrameDelegate(name, 1, [background] { background(1.0f, 1.0f, 19.0f / 255.0f, 1.0f); });
    const engine::Handle<PlayerDeathSequence> self(this);
    // Frame 2 stops the effect's own clock, so it holds on the flash while the game is frozen. The
    // later frames follow once EndHitPause unfreezes the game: 3 to 7 fade the black from 0.5 to
    // 0.1, and 8 hides the background.
    anim->SetAnimFrameDelegate(name, 2, [self, effectHandle, background] {
        if (engine::SceneObject* e = effectHandle.Get()) {
            if (TimeScaleBypass* bypass = e->GetComponent<TimeScaleBypass>()) bypass->SetEnabled(false);
            if (e->ChildCount() > 0) e->Child(0)->SetActive(true);
        }
        background(0.0f, 0.0f, 0.0f, 0.6f);
        if (PlayerDeathSequence* sequence = self.Get()) sequence->StartHitPause();
    });
    anim->SetAnimFrameDelegate(name, 3, [self, background] {
        background(0.0f, 0.0f, 0.0f, 0.5f);
        Player* hero = self ? self->Hero() : nullptr;
        if (hero && hero->Sorting()) hero->Sorting()->SetSortingLayer("Effects", 300, true);
    });
    anim->SetAnimFrameDelegate(name, 4, [background] { background(0.0f, 0.0f, 0.0f, 0.4f); });
    anim->SetAnimFrameDelegate(name, 5, [background] { background(0.0f, 0.0f, 0.0f, 0.3f); });
    anim->SetAnimFrameDelegate(name, 6, [background] { background(0.0f, 0.0f, 0.0f, 0.2f); });
    anim->SetAnimFrameDelegate(name, 7, [background] { background(0.0f, 0.0f, 0.0f, 0.1f); });
    anim->SetAnimFrameDelegate(name, 8, [effectHandle] {
        engine::SceneObject* e = effectHandle.Get();
        if (e && e->ChildCount() > 1) e->Child(1)->SetActive(false);
    });
    anim->PlayAnimation(name, true);
}

void PlayerDeathSequence::StartHitPause()
{
    if (m_HitPauseTime < 0.0f) m_HitPauseTime = 0.0f;
}

void PlayerDeathSequence::EndHitPause()
{
    if (m_FrozeGame) TimeScaleBypass::UnfreezeGame(kFreezeId);
    m_FrozeGame = false;
    if (TimeScaleBypass* bypass = GetObject().GetComponent<TimeScaleBypass>()) bypass->SetEnabled(true);
    // Makes this a one-time step: m_HitPauseTime goes on growing past 0.2, and OnUpdate would
    // otherwise end the pause and shake the camera every frame.
    m_HasFinishedInitialFreeze = true;
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(8.0f, 24.0f, 1.0f, 0.78f, 1.0f, false, true);
}

void PlayerDeathSequence::OnDisable()
{
    // A revive mid-pause must not leave the world frozen.
    if (m_FrozeGame) TimeScaleBypass::UnfreezeGame(kFreezeId);
    m_FrozeGame = false;
}

void PlayerDeathSequence::OnDestroy()
{
    if (m_FrozeGame) TimeScaleBypass::UnfreezeGame(kFreezeId);
    m_FrozeGame = false;
    if (engine::SceneObject* effect = m_DeathEffect.Get()) engine::Destroy(effect);
}

// ---------------------------------------------------------------- every rendered frame

void PlayerDeathSequence::OnUpdate()
{
    // The final guard's picker holds the sequence until its pick.
    if (DeathCanvasLink::Current().IsFinalGuardOpen() || HeroGearLink::Current().FinalGuardPickerOpen()) return;
    const float dt = UnscaledDelta();
    // The pause scales with the game speed: at speed 2 its 0.2 s pass in 0.1 s of real time. The
    // circle steps below use unscaled time alone.
    if (m_HitPauseTime >= 0.0f) m_HitPauseTime += dt * StageLink::GameSpeed();
    if (m_HitPauseTime >= kHitPauseSeconds && !m_HasFinishedInitialFreeze) EndHitPause();
    const Animated* anim = HeroAnim();
    if (!anim || !anim->IsState(Player::DEAD)) return;
    m_CircleUpdateTimer += dt;
    // Fixed 0.02 s steps keep the pace independent of the frame rate: a frame of 0.05 s runs two
    // and carries 0.01 s over. IsEnabled is tested because a revive inside Step disables the
    // component, and no further step of that frame may run.
    while (m_CircleUpdateTimer >= kStepSeconds && IsEnabled()) {
        Step();
        m_CircleUpdateTimer -= kStepSeconds;
    }
}

void PlayerDeathSequence::Step()
{
    Player* hero = Hero();
    ++m_DeathTimer;
    // A hero showing "hurt" skips the early wait: the counter jumps to 50, and the final-guard
    // test just below runs in the same step. The limit of 49 matters, since jumps after step 50
    // would hold the counter there and step 70 would not come.
    if (m_DeathTimer <= kHurtSkipFrames && hero && hero->GetCurrentAnimation() == "hurt") m_DeathTimer = kFinalGuardStep;
    if (m_DeathTimer == kFinalGuardStep && hero && !m_HasOpenedFinalGuard &&
        hero->CurrentArmourType == Player::ArmourType::ARMOUR_FINAL_GUARD) {
        Player::REVIVE_EFFECT_TYPE type = Player::REVIVE_EFFECT_TYPE::NONE;
        // The picker is asked for when no other revive is due. While it is open OnUpdate returns
        // early, so the count towards step 70 waits for the pick.
        if (!hero->WillRevive(type) && HeroGearLink::Current().OpenFinalGuardPicker(*hero)) {
            m_HasOpenedFinalGuard = true;
            return;
        }
    }
    if (m_DeathTimer == kReviveStep) {
        Player::REVIVE_EFFECT_TYPE type = Player::REVIVE_EFFECT_TYPE::NONE;
        if (hero && hero->WillRevive(type)) {
            // WillRevive is asked again at this step, so a revive gained since step 50 counts.
            // Leaving before m_State is set keeps the circles from starting, and disabling runs
            // OnDisable, which lifts a freeze still owed.
            hero->UseReviveEffect(type);
            SetEnabled(false);
            return;
        }
        m_State = STATE::BIG_CIRCLE;
        IDeathCanvas& canvas = DeathCanvasLink::Current();
        canvas.SetBackgroundActive(true);
        m_BigShown = true;
        WriteBigCircle();
        m_SmallShown = false;
        canvas.SetSmallCircle(false, {}, 1.0f);
        if (canvas.IsBossHealthBarActive()) canvas.FlashAndHideBossHealthBar();
    }
    // Two ifs rather than an else: the step that finishes the big circle also places the small
    // one, leaving no step without a circle.
    if (m_State == STATE::BIG_CIRCLE) BigCircleStep();
    if (m_State == STATE::SMALL_CIRCLE) SmallCircleStep();
}

void PlayerDeathSequence::WriteBigCircle()
{
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 cam = camera ? camera->GetObject().Position() : engine::Vec3{};
    const engine::Vec3 hero = GetObject().Position();
    // The centre is the hero's place relative to the camera, moved by the circle origin and the
    // facing offset. A hero 40 right of and 10 below the camera, facing right, gives x = 7 + 265 +
    // 40 = 312 and y = -10 + 273 = 263.
    DeathCanvasLink::Current().SetBigCircle(m_BigShown, m_CircleSize, m_Size2, GetOffsetX() + kCircleOriginX + hero.x - cam.x,
                                            hero.y + kCircleOriginY - cam.y);
}

void PlayerDeathSequence::BigCircleStep()
{
    // Closes by a sixth of the distance to 52, held between 4 and 14 units a step. From 350 it
    // loses 14 a step down to 126, then slows: 113.7, 103.4. Below 76 it loses 4 a step, and it
    // passes 54 on its 28th step, at about 52.65.
    m_CircleSize += std::clamp((kBigCircleTarget - m_CircleSize) / 6.0f, kBigCircleMaxClose, kBigCircleMinClose);
    if (m_CircleSize < kBigCircleBandBelow) m_Size2 = m_CircleSize + kBigCircleBand;
    WriteBigCircle();
    if (m_CircleSize >= kBigCircleEnd) return;
    m_BigShown = false;
    WriteBigCircle();
    m_SmallShown = true;
    m_State = STATE::SMALL_CIRCLE;
    m_SmallCircleTimer = 0;
}

void PlayerDeathSequence::SmallCircleStep()
{
    const CameraController* cameraConst = CameraController::Instance();
    const engine::Vec3 cam = cameraConst ? cameraConst->GetObject().Position() : engine::Vec3{};
    const engine::Vec3 hero = GetObject().Position();
    const size_t i = static_cast<size_t>(m_SmallCircleTimer);
    // Ten steps of bounce, from 0.88 up past 1 to 1.01 and back; later steps stay at 1.
    const float scale = i < kSmallCircleScales.size() ? kSmallCircleScales[i] : 1.0f;
    DeathCanvasLink::Current().SetSmallCircle(m_SmallShown, {GetOffsetX() + hero.x - cam.x, hero.y + GetOffsetY() - cam.y}, scale);
    ++m_SmallCircleTimer;
    CameraController* camera = CameraController::Instance();
    if (m_SmallCircleTimer == kPanStep) {
        // A second freeze, 0.5 s into the small circle. The camera is told to ignore the time
        // scale, since its pan has to move while the game stands still. OnDisable or OnDestroy
        // lifts this freeze.
        TimeScaleBypass::FreezeGame(kFreezeId, TimeScaleBypass::CATEGORY::ALL);
        m_FrozeGame = true;
        if (camera) {
            camera->StopScreenShake();
            camera->SetCameraOnManualTarget(engine::Vec3{hero.x + GetOffsetX(), hero.y + kPanAbove, camera->GetObject().Position().z},
                                            true, kPanEasing, kPanMaxSpeed, kPanMaxAcceleration, false);
            camera->SetIgnoreTimeScale(true);
        }
    } else if (m_SmallCircleTimer > kPanStep && camera) {
        camera->StopScreenShake();
    }
    // After the hand-over the steps go on placing the small circle, but the flag keeps the panel
    // from being requested twice.
    if (m_SmallCircleTimer <= kPanStep || m_HasReachedDestination) return;
    if (camera && camera->HasManualCameraReachedTarget()) {
        HandOver();
    } else if (m_SmallCircleTimer >= kFailsafeStep) {
        engine::Log::Warning(std::string(kFailsafeWarning));
        HandOver();
    }
}

void PlayerDeathSequence::HandOver()
{
    m_HasReachedDestination = true;
    if (SoundManager* sounds = SoundManager::Instance()) sounds->StopAllLoops();
    StartRoutine(ShowPanelAtEndOfFrame());
}

engine::Routine PlayerDeathSequence::ShowPanelAtEndOfFrame()
{
    co_await engine::EndOfFrame();
    DeathCanvasLink::Current().ShowEndOfRunPanel();
}

// ---------------------------------------------------------------- after the panel

void PlayerDeathSequence::GoToEnd(bool backToSurface)
{
    // HandOver sets the first flag and this method the second, so a single closing routine runs
    // per component.
    if (!m_HasReachedDestination || m_HasGoneToEnd) {
        engine::Log::Warning(std::string("death sequence: GoToEnd ") +
                             (m_HasGoneToEnd ? "called twice" : "before the end-of-run panel was shown") + "; ignored");
        return;
    }
    m_HasGoneToEnd = true;
    StartRoutine(backToSurface ? BackToSurfaceClose() : DigAgainFade());
}

engine::Routine PlayerDeathSequence::DigAgainFade()
{
    float waited = 0.0f;
    for (;;) {
        const Animated* anim = HeroAnim();
        if (!anim || !anim->GetObject().ActiveInHierarchy()) break;
        // Waits for the hero's object to go inactive, but for no more than 2 s of unscaled time,
        // so an animator left active cannot block the fade.
        if (waited >= kAnimatorWaitSeconds) {
            engine::Log::Warning("death sequence: the hero's animator is still active after 2 s; fading anyway");
            break;
        }
        co_await engine::NextFrame();
        waited += UnscaledDelta();
    }
    m_FillAlpha = kFadeStep;
    DeathCanvasLink::Current().SetFillAlpha(m_FillAlpha);
    while (m_FillAlpha < 1.0f) {
        co_await engine::NextFrame();
        // Adds per rendered frame, not per second: 0.03, 0.06 and so on, 34 writes in all, the
        // last being 1.02.
        m_FillAlpha += kFadeStep;
        DeathCanvasLink::Current().SetFillAlpha(m_FillAlpha);
    }
}

engine::Routine PlayerDeathSequence::BackToSurfaceClose()
{
    co_await engine::WaitRealSeconds(kSurfaceWaitSeconds);
    IDeathCanvas& canvas = DeathCanvasLink::Current();
    m_SmallShown = false;   // the steps that go on placing it keep it hidden
    canvas.SetSmallCircle(false, {}, 1.0f);
    m_BigShown = true;
    WriteBigCircle();
    const float start = m_CircleSize + kSurfaceStartExtra;
    float band = kSurfaceBand;
    float t = 0.0f;
    while (t < kSurfaceCloseSeconds) {
        co_await engine::NextFrame();
        const float dt = UnscaledDelta();
        t += dt;
        // The curve runs from 1 down to 0 over the 0.75 s. The band shrinks at its own rate of 24
        // a second, so 6 units are left after 0.25 s and none after 0.5 s.
        m_CircleSize = Extensions::EvaluateNormalized(m_EaseOutCurve, t / kSurfaceCloseSeconds) * start;
        band = std::max(0.0f, band - kSurfaceBandShrink * dt);
        m_Size2 = m_CircleSize + band;
        WriteBigCircle();
    }
    m_CircleSize = 0.0f;
    m_Size2 = 0.0f;
    WriteBigCircle();
    DeathCanvasLink::Current().SetBigCircle(m_BigShown, 0.0f, 0.0f, 0.0f, 0.0f);
}
