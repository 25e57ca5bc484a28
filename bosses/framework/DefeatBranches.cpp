// The endings that do not simply drop the boss into the cooldown room: the drill boss lands on
// its mark in its castle, the black zirove sinks and the run returns to the overworld, the genie
// snaps its fingers before the hero leaves its arena, and the enchantress's fall leads to the tomb.
#include <algorithm>
#include <cmath>
#include <limits>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/framework/BossStandIns.hpp"
#include "bosses/framework/DefeatBranchLinks.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "ui/UICanvas.hpp"

namespace {

using Anim = BossDeathControl::BossAnimation;

constexpr std::string_view kSparkTemplate = "boss defeat spark";

// The upper bound is excluded: Draw(0, 2) yields 0 or 1, and Draw(3, 5) yields 3 or 4.
int Draw(int minInclusive, int maxExclusive) { return Utilities::SystemRandom().Next(minInclusive, maxExclusive); }

// Whichever library clips the data picks, they are stored as "idle 1" and "idle 2".
// ZoridOzavuvSpark asks for those two names, so they must change together.
void BuildSpark(engine::SceneObject& root, const engine::Value& v)
{
    auto& picture = root.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingLayerName("Effects");
    picture.SetSortingOrder(45);
    Animated& anim = root.AddComponent<Animated>();
    anim.AddAnimationFromLibrary(v["clip1"].AsString("ridur spark 1")).name = "idle 1";
    anim.AddAnimationFromLibrary(v["clip2"].AsString("ridur spark 2")).name = "idle 2";
    anim.SetSpriteRenderer(&picture);
}

} // namespace

// One step toward the mark: half the remaining distance, at most 3 units. From 0 to 10 it goes 3,
// 6, 8, 9, 9.5 and so on. Halving alone would keep falling short, so within 0.1 it returns targetX
// itself; DropZoridOzavuv tests x against the target for exact equality.
float BossDeathControl::ZoridOzavuvStepX(float x, float targetX)
{
    const float d = targetX - x;
    if (std::fabs(d) <= 0.1f) return targetX;
    return x + std::clamp(d * 0.5f, -3.0f, 3.0f);
}

// The farther the start is from the mark, on either side, the weaker the deceleration. Both limits
// belong to the nearer band: 20 gives 0.45, 90 gives 0.3, and beyond that 0.15.
float BossDeathControl::ZoridOzavuvImpactDecel(float startX, float targetX)
{
    const float d = std::fabs(startX - targetX);
    if (d <= 20.0f) return 0.45f;
    if (d <= 90.0f) return 0.3f;
    return 0.15f;
}

// The angle of the flight in two halves that meet at -90, so there is no jump at the peak. Rising,
// it follows the speed: 4 or more gives -160, 2 gives -125, 0 gives -90. Falling, it follows the
// height: with a peak at 100 and the ground at 0, y = 50 gives -45 and the ground gives 0.
float BossDeathControl::ZoridOzavuvTilt(bool peakReached, float velY, float peakY, float y, float landedY)
{
    if (!peakReached) {
        const float t = velY > 0.0f ? (4.0f - std::min(velY, 4.0f)) * 0.25f : 1.0f;
        return -160.0f + 70.0f * std::min(t, 1.0f);
    }
    const float span = std::fabs(peakY - landedY);
    // A peak level with the ground has no span to divide by; it counts as fully fallen, which
    // gives angle 0.
    const float ratio = span > 0.0f ? std::min(std::fabs(peakY - y) / span, 1.0f) : 1.0f;
    return -90.0f + 90.0f * ratio;
}

// The first bounce leaves at 2.3, the second at 1.65, and later ones get no speed.
float BossDeathControl::ZoridOzavuvBounceSpeed(int bounces) { return bounces < 2 ? 2.3f - 0.65f * static_cast<float>(bounces) : 0.0f; }

Animated* BossDeathControl::DisplayAnim() const
{
    engine::SceneObject* display = Display();
    return display ? display->GetComponent<Animated>() : nullptr;
}

// False means that there is no display, no Animated or no such clip, and nothing was played. The
// endings can then go on without the clip, and true also tells the caller that DisplayAnim is not
// null.
bool BossDeathControl::DisplayPlays(std::string_view clip, bool restart)
{
    Animated* anim = DisplayAnim();
    if (!anim || !anim->HasAnimation(clip)) return false;
    anim->PlayAnimation(clip, restart);
    return true;
}

// A part of an ending that is not built yet: one line, then the sequence ends as the normal one
// does, with the hero's control back.
void BossDeathControl::OnStandInEnd(std::string_view what)
{
    engine::Log::Info("defeat branch: " + std::string(what) + " not built");
    // A second call only logs, so control is handed back and the object destroyed once.
    if (m_Ended) return;
    m_Ended = true;
    m_StopFixedUpdate = true;
    TimeScaleBypass::UnfreezeGame(kFreezeId);
    if (StageController* stage = StageController::Instance()) stage->AdjustTimeScale(1.0f);
    // The enchantress's white fade waits for a cutscene that is not there: it goes with the sequence.
    engine::UiImage* fade = SkippableSequence::Canvas().m_SkipSequenceFade.Get();
    // m_EnchantressEnded is set when OnEnchantressDefeatEnd starts covering the screen; in the
    // other endings the fade image is not this sequence's to clear.
    if (fade && m_EnchantressEnded) {
        engine::Color c = fade->GetColor();
        c.a = 0.0f;
        fade->SetColor(c);
        fade->GetObject().SetActive(false);
    }
    ReActivatePlayer(true);
    ResumeNormalCamera();
    if (m_Room) m_Room->m_DefeatSequenceDone = true;
    // Destruction comes last because the steps above still work through this object and its room.
    engine::Destroy(&GetObject());
}

// ---- The drill boss ----

void BossDeathControl::TiltZoridOzavuv()
{
    if (!m_DKShouldRotate) return;
    const engine::SceneObject* display = Display();
    if (!display) return;
    const float y = display->Position().y;
    const float landed = GetLandedY();
    // The peak is the step where the vertical speed turns from rising to not rising, which is why
    // last step's speed is kept. The flag then stays set, so the small bounces after landing do
    // not count as new peaks. The height is held at or above the landing line.
    if (!m_DKHasReachedPeak && m_Vel.y <= 0.0f && m_DKVelYLast > 0.0f) {
        m_DKHasReachedPeak = true;
        m_DKPeakHeight = std::max(y, landed);
    }
    m_DKVelYLast = m_Vel.y;
    float angle = ZoridOzavuvTilt(m_DKHasReachedPeak, m_Vel.y, m_DKPeakHeight, y, landed);
    // denorm_min is the smallest positive float, so this holds for an exact zero only. The tilt
    // reaches that at the landing line, where the ratio is 1 and -90 + 90 cancels out. From then
    // on the rotation is switched off and the bounces leave the boss upright.
    if (std::fabs(angle) < std::numeric_limits<float>::denorm_min()) {
        angle = 0.0f;
        m_DKShouldRotate = false;
    }
    m_DKAngle = angle;
    // The rotation goes to a separate transform, so the display object itself only moves.
    if (engine::SceneObject* tilt = m_RotationTransform.Get()) tilt->SetLocalRotation(angle);
}

// One step of the fall; the position passed in is the one before the step. The speeds change by
// fixed amounts per call without a time factor, so it must run at the fixed step rate. From rest,
// the fall reaches its limit of -6.5 after 44 calls.
void BossDeathControl::DropZoridOzavuv(engine::SceneObject& display, engine::Vec3 p)
{
    const float landed = GetLandedY();
    const float targetX = GetZoridOzavuvTargetX();
    m_Vel.x *= 0.97f;
    m_Vel.y = std::max(m_Vel.y - 0.15f, -6.5f);
    engine::Vec3 next = NextDisplayPosition(p);
    const bool passesDown = p.y >= landed + 0.1f && next.y < landed + 0.1f;
    if (passesDown) ZoridOzavuvBounceEffects();
    // The speed test leaves a boss alone that has just bounced and is on its way up.
    if (next.y < landed + 0.1f && m_Vel.y <= 0.0f) {
        // It settles only on its mark; short of it, it bounces (twice) and then scrapes along.
        if (m_Phase == 6 && next.x == targetX) {
            next.y = landed;
            display.SetPosition(next);
            // The display is put exactly on the ground before the phase changes, and the return
            // keeps the lower position in next from being written afterwards.
            EnterPhase(7);
            return;
        }
        if (m_DKNumBounces < 2) {
            // next is already worked out, so the bounce speed first moves the boss on the
            // following step.
            m_Vel.y = ZoridOzavuvBounceSpeed(m_DKNumBounces);
            m_DKBounceSpeeds.push_back(m_Vel.y);
            ++m_DKNumBounces;
        } else if (std::fabs(next.x - targetX) <= 0.1f && m_LocalTimer % 6 == 0) {
            ZoridOzavuvSpark();
        }
    }
    display.SetPosition(next);
}

void BossDeathControl::ZoridOzavuvSpark()
{
    // Counts the requests, including those that end up without a spark because the display or the
    // template is missing.
    ++m_DKSparks;
    const engine::SceneObject* display = Display();
    if (!display || !engine::Templates::Has(m_DKSparksPrefab)) return;
    // Uses the landing height instead of the display's own, so the spark sits on the ground even
    // while the boss is slightly above or below it.
    const engine::Vec3 at{display->Position().x, GetLandedY(), display->Position().z};
    engine::SceneObject* spark = engine::Templates::TryInstantiate(m_DKSparksPrefab, at);
    Animated* anim = spark ? spark->GetComponent<Animated>() : nullptr;
    // Without an Animated there would be nothing to end the spark, so it is removed at once.
    if (!anim) {
        if (spark) engine::Destroy(spark);
        return;
    }
    anim->Initialise();
    const std::string clip = Draw(0, 2) == 0 ? "idle 1" : "idle 2";
    anim->PlayAnimation(clip, true);
    // Two clips, each mirrored half of the time, give four looks.
    if (Draw(0, 2) == 0) {
        engine::Vec3 s = spark->LocalScale();
        spark->SetLocalScale({-s.x, s.y, s.z});
    }
    anim->SetEndOfAnimDelegate(clip, [spark] { engine::Destroy(spark); });
    // A clip without frames never ends: the spark goes after a second all the same.
    anim->Invoke("spark expires", 1.0f, [spark] { engine::Destroy(spark); });
}

// The spark, shake and sound do not need the display here; only the dust is placed around it and
// is left out when there is none.
void BossDeathControl::ZoridOzavuvBounceEffects()
{
    ++m_DKBounceEffects;
    ZoridOzavuvSpark();
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 4.0f, 1.3f, 0.82f, 1.0f);
    SoundManager::Play("ridur projectile rebound", 0.7f, false, 8, false, 1.0f, 128);
    const engine::SceneObject* display = Display();
    if (!display) return;
    const engine::Vec3 p = display->Position();
    const int puffs = Draw(3, 5);
    // Three or four puffs, each shifted by -8 to 7 units sideways and by -1 or 0 in height.
    for (int i = 0; i < puffs; ++i) {
        const engine::Vec3 at{p.x + static_cast<float>(Draw(-8, 8)), GetLandedY() + static_cast<float>(Draw(-1, 1)), p.z};
        CreatePooledObject("dust puff small", Draw(0, 3), at);
    }
}

// Plays the landing as a chain: "land" with sparks, then "get up", then the land event and the
// handover. Without a "land" clip it goes straight to the event.
engine::Routine BossDeathControl::ZoridOzavuvDeathCor()
{
    Animated* anim = DisplayAnim();
    const bool lands = DisplayPlays("land");
    if (lands) {
        anim->SetAnimFrameDelegate("land", 13, [] { SoundManager::Play("ridur projectile rebound", 0.7f, false, 8, false, 1.0f, 128); });
        BossDeathControl* self = this;
        anim->SetEndOfAnimDelegate("land", [self, anim] {
            // The picture is mirrored between the two clips, and only for a positive scale sign.
            if (self->ScaleSign() > 0.0f) {
                if (engine::SpriteRenderer* r = anim->GetSpriteRenderer()) r->SetFlipX(!r->FlipX());
            }
            if (anim->HasAnimation("get up")) anim->PlayAnimation("get up", true);
            SoundManager::Play("ridur projectile turn", 0.7f, false, 8, false, 1.0f, 128);
        });
        // The end delegate above starts "get up", which changes the current animation and so ends
        // this loop. Until then sparks fly on each sixth timer count, up to frame 11.
        while (anim->GetCurrentAnimation() == "land") {
            if (anim->GetCurrentFrame() <= 11 && m_LocalTimer % 6 == 0) ZoridOzavuvSpark();
            co_await engine::NextFixedStep{};
        }
        while (!anim->HasFinished() && anim->HasAnimation("get up")) co_await engine::NextFixedStep{};
    }
    // Fired before the flag below is read, so a listener that sets m_EndCutsceneRunning keeps the
    // sequence alive; otherwise OnStandInEnd destroys it.
    OnDKLandEvent.Invoke();
    // The ending cutscene takes the sequence away from here; without it the hero gets control back.
    if (!m_EndCutsceneRunning) OnStandInEnd("ZORID_OZAVUV_END cutscene");
}

// ---- The black zirove ----

engine::Routine BossDeathControl::BlackZiroveDeathCor()
{
    engine::SceneObject* display = Display();
    Shake* shake = nullptr;
    if (display) {
        shake = display->GetComponent<Shake>();
        if (!shake) shake = &display->AddComponent<Shake>();
        shake->StartShake(1.0f, 0.0f, true, 1.3f, 0.87f);
        DisplayPlays("shake");
        engine::SceneObject* shovel = display->FindChild("falling shovel");
        if (shovel) {
            // It flies off to the side the boss was knocked toward.
            const float side = ScaleSign() < 0.0f ? -1.0f : 1.0f;
            // Detached first, or the shovel would be dragged down with the sinking boss.
            shovel->SetParent(nullptr, true);
            shovel->SetActive(true);
            // Spin and sideways speed share one sign: side = -1 gives -120 and -10, while the
            // upward 30 stays the same.
            if (auto* body = shovel->GetComponent<engine::Rigidbody>()) {
                body->SetAngularVelocity(120.0f * side);
                body->SetVelocity({10.0f * side, 30.0f});
            }
        }
    }
    co_await engine::WaitSeconds(0.75f);
    if (Animated* anim = DisplayAnim()) anim->StopCurrentAnimation();
    if (shake) shake->StopShake();
    co_await engine::WaitSeconds(0.75f);
    DisplayPlays("shake end");
    float speed = 0.0f;
    // Sinks until 80 units below the screen's bottom edge, read anew each step because the camera
    // may move. Without a camera the landing height stands in for that edge, and without a display
    // the loop is skipped.
    while (display) {
        const CameraController* camera = CameraController::Instance();
        const float bottom = camera ? camera->GetScreenBottom() : GetLandedY();
        if (display->Position().y <= bottom - 80.0f) break;
        // The speed grows by 25 per step, not per second, and only the movement is scaled by the
        // step time. A different fixed step rate would therefore change how fast the boss drops.
        speed += 25.0f;
        engine::Vec3 p = display->Position();
        p.y -= speed * static_cast<float>(engine::Time::FixedDeltaTime());
        display->SetPosition(p);
        co_await engine::NextFixedStep{};
    }
    m_IsBossMovementFinished = true;
}

void BossDeathControl::ReturnToOverworldForBlackZirove()
{
    // Lets the reset be set up once, even when the caller asks again while the screen is still
    // fading.
    if (m_LeavingForOverworld) return;
    m_LeavingForOverworld = true;
    m_StopFixedUpdate = true;
    engine::Log::Info("defeat branch: BlackZirove returns to the overworld");
    // Read now because reset may run later, at the end of the fade, and both must follow the same
    // choice.
    const bool skipping = IsSkippingSequence();
    BossDeathControl* self = this;
    // Runs from the transition, or directly below when there is none or it refuses. It holds a
    // bare pointer to this sequence, so the object must live until then.
    auto reset = [self, skipping] {
        if (skipping) SkippableSequence::OnSkippableSequenceResumeGame(*self);
        if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(StageController::CurrentHero()))
            familiars->DisableAllFamiliars(false, false, true);
        // The overworld plays the pre-credits cutscene when it opens.
        if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) {
            player->willPlayPreCreditsCutscene = true;
        } else {
            engine::Log::Warning("defeat branch: no cutscene player; the overworld opens without the pre-credits cutscene");
        }
        if (self->m_Room) self->m_Room->m_DefeatSequenceDone = true;
        self->m_Ended = true;
        // After this, self is not used again; ResetGameFromStart is not reached through it and may
        // be empty.
        engine::Destroy(&self->GetObject());
        if (ResetGameFromStart) ResetGameFromStart(false, true, false, false, true);
    };
    TransitionController* transition = TransitionController::Instance();
    if (!transition || !transition->FadeIn(TransitionController::SCENE::GAME, reset, !skipping)) reset();
}

// ---- The genie ----

engine::Routine BossDeathControl::GenieDeathCor()
{
    DisplayPlays("worried float");
    co_await engine::WaitSeconds(1.5f);
    if (engine::SceneObject* display = Display()) display->SetPosition(display->Position() + engine::Vec3{0.0f, 8.0f, 0.0f});
    DisplayPlays("wish prepare");
    Animated* anim = DisplayAnim();
    if (anim && anim->HasAnimation("wish")) {
        // The click on frame 4 is the genie's own sound, bound by its template.
        // "wish prepare" leads into "wish"; the snap comes once it is past its first frame.
        int guard = 0;
        // Waits at most 500 fixed steps, so a "wish" that does not start delays the ending but
        // cannot hang it.
        while (!(anim->GetCurrentAnimation() == "wish" && anim->GetCurrentFrame() > 0) && guard++ < 500)
            co_await engine::NextFixedStep{};
    }
    Genie_OnSnapFingersEvent.Invoke();
    co_await engine::WaitSeconds(0.75f);
    // Releases the hero's pose in GenieDefeatPlayerVictoryPoseCor, which runs alongside. Counted
    // from the snap, the pose is allowed at 0.75 seconds, the owl's event comes at 1 second and
    // the boss is done at 1.75 seconds.
    m_Genie_PlayerShouldCelebrate = true;
    co_await engine::WaitSeconds(0.25f);
    Genie_OnOwlCelebrateEvent.Invoke();
    co_await engine::WaitSeconds(0.75f);
    m_IsBossMovementFinished = true;
}

// Waits for both the genie's signal and a hero on the ground, so the pose does not start in
// mid-air. The hero is fetched again each step, and a missing one counts as ready, so m_GeniePosed
// is still set.
engine::Routine BossDeathControl::GenieDefeatPlayerVictoryPoseCor()
{
    while (true) {
        Player* hero = Hero();
        if (m_Genie_PlayerShouldCelebrate && (!hero || hero->IsGrounded())) break;
        co_await engine::NextFixedStep{};
    }
    if (Player* hero = Hero()) {
        hero->ResetStates(true, true, true, true, true, false, false, true, nullptr, true);
        hero->PlayAnimation("tinker zirove phase one victory");
    }
    m_GeniePosed = true;
}

void BossDeathControl::ReturnToSideRoomForGenie()
{
    ReActivatePlayer(false);
    ResetCamera();
    // During a skip the object stays alive and the room is not marked done here, since SkipCor
    // still resumes the game through this sequence.
    if (!IsSkippingSequence()) {
        if (m_Room) m_Room->m_DefeatSequenceDone = true;
        // Cleared by hand so that code run by the teleport below no longer finds this sequence
        // through Instance.
        if (Instance == this) Instance = nullptr;
        engine::Destroy(&GetObject());
    }
    if (const auto& back = DefeatBranchLinks::Get().genieTeleportBack) {
        back();
    } else {
        engine::Log::Info("defeat branch: genie arena return not built");
    }
}

// The shared order of a skip: cover the screen, swipedIn, hold for extraHold + 1 seconds, resume
// the game, resumed, uncover, ended. Scene changes belong in the first two callbacks, while the
// screen is covered. Each callback may be empty; they are taken by value so that they outlast the
// waits.
engine::Routine BossDeathControl::SkipCor(std::function<void()> swipedIn, float extraHold, std::function<void()> resumed,
                                          std::function<void()> ended)
{
    co_await SkippableSequence::Swipe(true, {});
    if (swipedIn) swipedIn();
    co_await engine::WaitSeconds(extraHold + 1.0f);
    SkippableSequence::OnSkippableSequenceResumeGame(*this);
    if (resumed) resumed();
    co_await SkippableSequence::Swipe(false, {});
    if (ended) ended();
}

// ---- The enchantress ----

void BossDeathControl::StartEnchantressEndCutscene()
{
    DefeatBranchLinks::Hooks& links = DefeatBranchLinks::Get();
    links.enchantressAlliesStandDown();
    // The handles are kept so that MoveToTombRoom can hide the figures; old ones are dropped
    // first.
    m_CutsceneObjects.clear();
    // The true ending's figures stand in for the hero, his ally and the enchantress from here on.
    if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) {
        player->CreateAdditionalObjects(CutsceneObject::ID::ENCHANTRESS_END);
        for (engine::SceneObject* object : player->AdditionalObjectsOf(CutsceneObject::ID::ENCHANTRESS_END)) {
            m_CutsceneObjects.emplace_back(object);
        }
    } else {
        engine::Log::Warning("defeat branch: no cutscene player; the enchantress's ending has no figures");
    }
    links.creepingVinesEnchantressDefeated();
    // The sequence outlives the boss's own objects.
    GetObject().SetParent(nullptr, true);
}

void BossDeathControl::OnEnchantressDefeatEnd()
{
    if (m_EnchantressEnded) return;
    // Set before anything starts, so the step counter and a skip cannot both begin the move.
    // OnStandInEnd also reads it to know that the white fade may be up.
    m_EnchantressEnded = true;
    if (StageController* stage = StageController::Instance()) stage->AdjustTimeScale(1.0f);
    BossDeathControl* self = this;
    if (IsSkippingSequence() || m_Skipping) {
        // Both ways start MoveToTombRoom from their callback: a swipe when skipping, otherwise a
        // one-second fade to white.
        StartRoutine(SkippableSequence::Swipe(true, [self] { self->StartRoutine(self->MoveToTombRoom()); }));
    } else {
        StartRoutine(SkippableSequence::Fade({1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 1.0f, true, 1.0f,
                                             [self] { self->StartRoutine(self->MoveToTombRoom()); }));
    }
}

// Has three ends: no tomb room, no end cutscene, or the cutscene takes over. The first two book
// the won run here and give the hero back; the third leaves both to the cutscene.
engine::Routine BossDeathControl::MoveToTombRoom()
{
    // Taken once, so every later branch agrees on whether a swipe still covers the screen,
    // whatever happens to the flags meanwhile.
    const bool skipping = IsSkippingSequence() || m_Skipping;
    if (skipping) co_await engine::WaitSeconds(1.0f);
    SkippableSequence::OnSkippableSequenceResumeGame(*this);
    for (const engine::Handle<engine::SceneObject>& object : m_CutsceneObjects) {
        // A handle whose figure is already gone yields null and is passed over.
        if (engine::SceneObject* o = object.Get()) o->SetActive(false);
    }
    m_TombRoom = nullptr;
    StageController* stage = StageController::Instance();
    if (stage) {
        for (Level* level : stage->levels) {
            // The first tomb room in the stage's list is taken.
            if (level && level->m_SpecialType == SpecialRoomType::TOMB_ROOM) {
                m_TombRoom = level;
                break;
            }
        }
    }
    InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    if (!m_TombRoom) {
        engine::Log::Error("defeat branch: the stage has no TOMB_ROOM level; the enchantress's ending stops here");
        // The run is won all the same: the end cutscene would book it.
        engine::Log::Info("defeat branch: the enchantress's defeat wins the run");
        RunCompletion::OnCompleteRun(true);
        // The figures go and the hero comes back where he fought.
        if (player) player->CancelAdditionalObjects(CutsceneObject::ID::ENCHANTRESS_END);
        // The swipe is awaited because OnStandInEnd destroys the object this routine belongs to.
        if (skipping) co_await SkippableSequence::Swipe(false, {});
        SetSkippingSequence(false);
        OnStandInEnd("Enchantress tomb room");
        co_return;
    }
    // stage cannot be null here, since a tomb room is only found through it.
    stage->ActivateLevelAtOnce(*m_TombRoom);
    // A missing player and a cutscene that refuses to start are handled alike.
    if (!player || !player->PlayCutscene(CutsceneObject::ID::ENCHANTRESS_END, m_TombRoom)) {
        // Without the end cutscene the run is won here, as its end would win it.
        engine::Log::Info("defeat branch: the enchantress's defeat wins the run");
        RunCompletion::OnCompleteRun(true);
        if (player) player->CancelAdditionalObjects(CutsceneObject::ID::ENCHANTRESS_END);
        if (skipping) co_await SkippableSequence::Swipe(false, {});
        SetSkippingSequence(false);
        OnStandInEnd("ENCHANTRESS_END cutscene");
        co_return;
    }
    // Started on the stage, not on this object, which is destroyed just below while the swipe is
    // still running.
    if (skipping) stage->StartRoutine(SkippableSequence::Swipe(false, {}));
    m_Ended = true;
    if (m_Room) m_Room->m_DefeatSequenceDone = true;
    engine::Destroy(&GetObject());
}

// ---- Registration ----

void BossDeathControl::RegisterEndingBranches()
{
    engine::Templates::Register(std::string(kSparkTemplate), BuildSpark);

    Branch drill;
    drill.start = [](BossDeathControl& c) {
        if (c.m_DrillOnWall) {
            // The ending cutscene carries it on from the wall; the sequence only idles.
            if (!c.m_EndCutsceneRunning) c.OnStandInEnd("ZORID_OZAVUV_END cutscene");
            return;
        }
        c.StartRoutine(c.ZoridOzavuvDeathCor());
    };
    RegisterBranch(BossAnimation::ZoridOzavuv, std::move(drill));

    Branch black;
    black.start = [](BossDeathControl& c) { c.StartRoutine(c.BlackZiroveDeathCor()); };
    RegisterBranch(BossAnimation::BlackZirove, std::move(black));

    Branch genie;
    // Two routines side by side: the genie's own timing must not wait for a hero who is still in
    // the air.
    genie.start = [](BossDeathControl& c) {
        c.StartRoutine(c.GenieDeathCor());
        c.StartRoutine(c.GenieDefeatPlayerVictoryPoseCor());
    };
    RegisterBranch(BossAnimation::Genie, std::move(genie));

    Branch enchantress;
    // Nothing to start: this ending is driven by the counter in step alone.
    enchantress.start = [](BossDeathControl&) {};
    enchantress.step = [](BossDeathControl& c) {
        if (c.m_EnchantressEnded) return;
        // Counts calls, not seconds, and fires on call number EnchantressDefeatTime; the check
        // above then stops the counting.
        if (++c.m_EnchantressEndTimer >= EnchantressDefeatTime) c.OnEnchantressDefeatEnd();
    };
    RegisterBranch(BossAnimation::Enchantress, std::move(enchantress));
}
