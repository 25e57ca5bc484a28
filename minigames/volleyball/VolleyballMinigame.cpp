/*
 * Runs a volleyball game from the hero's walk-in to the winning hit or the grounded hoop. The
 * state goes from waiting through the countdown to running, which Serve sets when startTimer runs
 * out. From then on OnFixedUpdateStep makes the magician's returns, OnHitBall takes the hero's
 * strikes and raises the score held by the Minigame frame, and FrameStep looks for the hoop below
 * the ground. A grounding is a countdown in fixed steps that a strike can still cancel. Clip
 * callbacks and routines carry the idle play, particles, fake rings and the closing scene of HARD.
 */
#include "minigames/volleyball/VolleyballMinigame.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigameWorld.hpp"
#include "minigames/volleyball/VolleyballHoop.hpp"
#include "minigames/volleyball/VolleyballHoopVFX.hpp"
#include "minigames/volleyball/VolleyballNet.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "minigames/widgets/MinigameCounter.hpp"
#include "minigames/widgets/MinigameWidget.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "ui/hud/GoldText.hpp"

namespace {
constexpr size_t kGuildLevelIndex = 3;   // the walk-in waits while the hero is still in the guild
constexpr int kGoldTextLife = 60;
constexpr int kGoldTextHover = 20;
constexpr float kGoldTextSpeed = 0.6f;
constexpr float kMinDirectionLength = 0.00001f;
constexpr float kFakeRingMinDepth = 0.1f;
constexpr float kFakeRingMaxDepth = 0.9f;
constexpr float kFakeRingCastVolume = 0.5f;
constexpr float kParticleWait = 0.0001f;   // a frame between groups of particles

using ATTACK = VolleyballHoop::ATTACK;

Level* StageLevel(size_t index)
{
    StageController* stage = StageController::Instance();
    return stage && stage->levels.size() > index ? stage->levels[index] : nullptr;
}
} // namespace

std::string_view VolleyballMinigame::VariantName(GameVariant variant)
{
    switch (variant) {
    case GameVariant::NORMAL: return "NORMAL";
    case GameVariant::HARD: return "HARD";
    case GameVariant::FREEPLAY: return "FREEPLAY";
    }
    return "NORMAL";
}

int VolleyballMinigame::ParticleCount(float length)
{
    // The negated test also turns away NaN, which no comparison accepts and which has no valid
    // conversion to int.
    if (!(length > 0.0f)) return 0;
    // A length of 15 gives 2.5 and so 2 particles, while 21 gives 3.5 and so 4.
    return static_cast<int>(std::nearbyint(length / kParticleSpacing));   // the default rounding sends halves to even
}

Minigame* VolleyballMinigame::Frame() const
{
    if (Minigame* frame = minigame.Get()) return frame;
    return GetObject().GetComponent<Minigame>();
}

MinigameWidget* VolleyballMinigame::CurrentCounter() const
{
    return gameVariant == GameVariant::FREEPLAY ? highscoreCounterWidget.Get() : counterWidget.Get();
}

engine::Vec3 VolleyballMinigame::MagicianPosition() const
{
    const Animated* mage = mageAnim.Get();
    return mage ? mage->GetObject().Position() : GetObject().Position();
}

void VolleyballMinigame::OnStart() { Init(); }

void VolleyballMinigame::Init()
{
    // Both OnStart and OnStartPlay come here, whichever is first; without the guard the frame
    // would get its end listeners twice.
    if (m_Created) return;
    m_Created = true;
    if (!minigame) {
        if (Minigame* frame = GetObject().GetComponent<Minigame>()) minigame = engine::Handle<Minigame>(frame);
    }
    switch (gameVariant) {
    case GameVariant::FREEPLAY:
        // Scores count up from 0, so -1 is never reached and OnHitBall never sees a win in
        // FREEPLAY.
        hitsToWin = -1;
        EnableCrowd();
        break;
    case GameVariant::HARD:
        hitsToWin = hitsToWinHard;
        EnableCrowd();
        break;
    case GameVariant::NORMAL:
        hitsToWin = hitsToWinEasy;
        DisableCrowd();
        break;
    }
    // The callbacks hold a handle instead of this, because the animator or the frame may call them
    // after the game is gone; Get then gives null and nothing runs.
    const engine::Handle<VolleyballMinigame> self(this);
    if (Animated* mage = mageAnim.Get()) {
        // The end of any of these three clips leads to IdleVariation, which picks what he does
        // next. The read hit is not among them, so its end picks nothing.
        for (std::string_view clip : {ANIM_HIT, ANIM_HIT_CHARGE_RELEASE, ANIM_HIT_SPECIAL}) {
            mage->SetEndOfAnimDelegate(clip, [self] {
                if (VolleyballMinigame* g = self.Get()) g->IdleVariation();
            });
        }
        mage->SetEndOfAnimDelegate(ANIM_READ_END, [self] {
            if (VolleyballMinigame* g = self.Get()) g->reading = false;
        });
    }
    if (Minigame* frame = Frame()) {
        frame->AddOnEndWithoutRestartListener([self](bool completed) {
            if (VolleyballMinigame* g = self.Get()) g->OnMinigameEndWithoutRestart(completed);
        });
        frame->AddOnEndListener([self](bool completed) {
            if (VolleyballMinigame* g = self.Get()) g->OnMinigameEnd(completed);
        });
    }
}

// --- The frame's events ---

engine::Routine VolleyballMinigame::HolderAfterSwipe()
{
    co_await engine::WaitSeconds(kHolderDelay);
    if (engine::SceneObject* h = holder.Get()) h->SetActive(true);
}

void VolleyballMinigame::OnStartSwipe() { StartRoutine(HolderAfterSwipe()); }

void VolleyballMinigame::OnStartPlay()
{
    Init();
    numAttacksSinceSpecial = 0;
    hardModeEndSequence = false;
    const bool freeplay = gameVariant == GameVariant::FREEPLAY;
    const std::string_view templateName = freeplay ? Minigame::kCounterTemplate : Minigame::kCounterWithLimitTemplate;
    engine::SceneObject* object = engine::Templates::TryInstantiate(templateName, {}, MinigameWorldLink::Current().WidgetParent());
    MinigameWidget* widget = object ? object->GetComponent<MinigameWidget>() : nullptr;
    if (widget) {
        (freeplay ? highscoreCounterWidget : counterWidget) = engine::Handle<MinigameWidget>(widget);
        if (Minigame* frame = Frame()) frame->counterInstance = engine::Handle<MinigameWidget>(widget);
    } else if (object) {
        // An instance without a widget could not be reached through the counter handles later, so
        // it is destroyed here and the game goes on without a counter.
        engine::Log::Error("volleyball: template \"" + std::string(templateName) + "\" holds no widget; no counter");
        engine::Destroy(object);
    }
    // This only arms the serve: FrameStep counts the timer down and calls Serve, which is also
    // what sets the state to RUNNING.
    startTimer = kServeDelay;
    ShowScore(0);
    // Taken at each start of play, before any idle walk of this round, as the point
    // WalkBackToStartingPoint returns him to.
    mageStartingPos = MagicianPosition();
    mageWalkBack = false;
    if (Level* first = StageLevel(0)) first->LockExitsInLevel();
}

void VolleyballMinigame::ShowScore(int score)
{
    MinigameWidget* widget = CurrentCounter();
    if (!widget) return;
    if (gameVariant == GameVariant::FREEPLAY) {
        // The two variants hold different counter components, so the lookup follows the variant
        // and a widget lacking the expected one is left unchanged.
        if (auto* counter = widget->GetObject().GetComponent<MinigameCounter>()) counter->SetCount(score);
    } else if (auto* counter = widget->GetObject().GetComponent<MinigameCounterWithLimit>()) {
        counter->SetCountAndLimit(score, hitsToWin);
    }
}

void VolleyballMinigame::OnFixedUpdateStep()
{
    VolleyballHoop* ball = hoop.Get();
    const engine::SceneObject* netObject = net.Get();
    Minigame* frame = Frame();
    const int score = frame ? frame->CurrentDefaultIntScore() : 0;
    if (state == STATE::RUNNING && ball && netObject) {
        const engine::Vec3 at = ball->GetObject().Position();
        const engine::Vec3 n = netObject->Position();
        const bool scoreAllows = score < hitsToWin || gameVariant == GameVariant::FREEPLAY;
        // The magician returns the hoop once it is right of the net and no more than
        // magicianSide.y + 96 above it. At hitsToWin he stops returning, which lets the winning
        // hoop fall; FREEPLAY needs its own test because no score is below its -1.
        if (at.x > n.x && at.y <= n.y + magicianSide.y + kReturnHeight && ball->CanHit() && scoreAllows) {
            const float depth = engine::Random::Range(0.0f, 1.0f);
            VolleyballHoop::CreateEffect(ball->mageHitSpark, at);
            // Reopens the hero's turn, since OnHitBall ignores him while the last hit was his own.
            lastHitWasPlayer = false;
            // The last return before a possible win is the super fake ring: with hitsToWin at 40
            // that is the one made at score 39. In FREEPLAY the comparison is with -2 and never
            // matches.
            const ATTACK attack = score == hitsToWin - 1 ? ATTACK::SUPERFAKERING : ATTACK::RANDOM;
            // SendHoop reports which attack flew. The clip, the particles and the fake rings below
            // follow that name, because a RANDOM request does not tell the outcome.
            const std::string flown = ball->SendHoop(GetRandomHoopTargetPos(playerSide, depth), depth, depth, attack, VolleyballHoop::kSenderMage);
            if (flown == "POWER") PlayMage(ANIM_HIT_CHARGE);
            else if (flown == "CURVY" || flown == "FAKERING" || flown == "SUPERFAKERING") PlayMage(ANIM_HIT_SPECIAL);
            else PlayMage(reading ? ANIM_READ_HIT : ANIM_HIT);
            if (flown != "FAKERING" && flown != "SUPERFAKERING") SpawnParticles(MagicianPosition(), ball->GetObject().Position());
            if (flown == "FAKERING") ActivateFakeRings(kFakeRings);
            else if (flown == "SUPERFAKERING") ActivateFakeRings(kSuperFakeRings);
        }
    }
    // Outside the state test, so the counter widget keeps being stepped during the countdown as
    // well.
    if (MinigameWidget* widget = CurrentCounter()) widget->OnFixedUpdate(static_cast<float>(engine::Time::FixedDeltaTime()));
}

void VolleyballMinigame::OnStop(bool)
{
    // Undoes the exit lock that OnStartPlay put on the first level; without it the exits would
    // stay locked after the game.
    if (Level* first = StageLevel(0)) first->RestoreExitsInLevel();
    RemoveCounters();
}

void VolleyballMinigame::RemoveCounters()
{
    if (MinigameWidget* w = counterWidget.Get()) w->Remove(false);
    if (MinigameWidget* w = highscoreCounterWidget.Get()) w->Remove(false);
    // With the handles cleared CurrentCounter gives null, so a later ShowScore or fixed step does
    // not touch a counter already told to leave.
    counterWidget.Reset();
    highscoreCounterWidget.Reset();
}

void VolleyballMinigame::OnMinigameEnd(bool completed)
{
    engine::Log::Info("OnMinigameEnd variant:" + std::string(VariantName(gameVariant)) + " completed: " + (completed ? "True" : "False"));
}

void VolleyballMinigame::OnMinigameEndWithoutRestart(bool completed)
{
    engine::Log::Info("OnMinigameEndWithoutRestart variant:" + std::string(VariantName(gameVariant)) + " completed: " +
                      (completed ? "True" : "False"));
    StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    engine::Log::Info("m_CurrentLevel: " + (current ? current->LevelName() : std::string("none")));
    // The net is despawned only when the game ends without a restart; OnMinigameEnd just logs, so
    // a restarted game still has its net.
    if (VolleyballNet* n = netComponent.Get()) n->Despawn();
}

// --- Strikes and returns ---

engine::Vec3 VolleyballMinigame::GetRandomHoopTargetPos(const Rect& r, float ballDist) const
{
    // Nothing is random here: ballDist picks the spot across the span, and callers may draw it at
    // random. For the default playerSide 0 lands 200 left of the net, 0.5 lands 120 left and 1
    // lands 40 left. The clamp keeps a very fast hero's hoop inside the court.
    const float t = std::clamp(ballDist, 0.0f, 1.0f);
    const engine::SceneObject* netObject = net.Get();
    const engine::Vec3 n = netObject ? netObject->Position() : GetObject().Position();
    return {n.x + r.x - r.width / 2.0f + t * r.width, n.y + r.y + r.height, n.z};
}

void VolleyballMinigame::OnHitBall(float heroSpeedX)
{
    VolleyballHoop* ball = hoop.Get();
    const engine::SceneObject* netObject = net.Get();
    Minigame* frame = Frame();
    if (!ball || !netObject || !frame) return;
    // A strike counts only with the hoop on the hero's side, not yet grounded, at least 0.1 s
    // after the last send and with the magician's return in between.
    if (ball->GetObject().Position().x > netObject->Position().x || ballGrounded || ball->lastHitTimer < kStrikeGap || lastHitWasPlayer) return;
    lastHitWasPlayer = true;
    const engine::Vec3 at = ball->GetObject().Position();
    VolleyballHoop::CreateEffect(ball->playerHitSpark, at);
    const int score = frame->CurrentDefaultIntScore();
    // Running speed sets the depth: 300 units per second times 0.002 is 0.6, which lands 88 right
    // of the net on the default court. The winning strike ignores speed and uses 0.8, landing at
    // 104.
    const float depth = score == hitsToWin - 1 ? kWinningDepth : std::abs(heroSpeedX) * hitMultiplier;
    // Cancels a ground countdown already under way, so a hoop struck within its grace steps is
    // saved; otherwise the count would run out in mid-flight and lose the game.
    StopBallHitGroundCor();
    ball->SendHoop(GetRandomHoopTargetPos(magicianSide, depth), depth, depth, ATTACK::NORMAL, VolleyballHoop::kSenderPlayer);
    ballGrounded = false;
    frame->SetCurrentDefaultIntScore(score + 1);
    // Read back from the frame, which owns the score, so the counter, the gold text and the win
    // test all use the value it holds.
    const int now = frame->CurrentDefaultIntScore();
    ShowScore(now);
    if (GoldText* text = GoldText::SpawnGoldLetter(at, std::to_string(now), kGoldTextLife, kGoldTextHover, kGoldTextSpeed)) {
        text->Reposition = false;
        text->m_BlinkBeforeDisappear = true;
    }
    if (now != hitsToWin) return;
    if (gameVariant == GameVariant::NORMAL) {
        // NORMAL stops the frame at once. HARD leaves it running and lets HardWinScene stop it
        // when the scene is over.
        frame->StopGame(true);
        if (Player* hero = StageController::CurrentHero()) hero->SetInvincible(kWinInvincibleFrames, false);
    } else if (gameVariant == GameVariant::HARD) {
        StartRoutine(HardWinScene());
    }
}

engine::Routine VolleyballMinigame::HardWinScene()
{
    // Ends any idle walk before the scene. The flag set next makes GroundRoutineEnd treat the
    // falling hoop as part of the win, so it must be set before the first wait. The frame is
    // stopped about 7.2 s after the winning hit, 2 + 3.18 + 2.
    walkSequence = -1.0f;
    hardModeEndSequence = true;
    co_await engine::WaitSeconds(kAngryDelay);
    PlayMage(ANIM_ANGRY);
    if (Animated* clip = endSequenceHoopAnim.Get()) {
        if (clip->HasAnimation(kEndSequenceClip)) clip->PlayAnimation(kEndSequenceClip, true);
    }
    co_await engine::WaitSeconds(kAngryHitDelay);
    PlayMage(ANIM_ANGRY_HIT);
    co_await engine::WaitSeconds(kWinAfterAngryHit);
    if (Minigame* frame = Frame()) frame->StopGame(true);
    if (Player* hero = StageController::CurrentHero()) hero->SetInvincible(kWinInvincibleFrames, false);
}

void VolleyballMinigame::Penalty()
{
    if (Player* hero = StageController::CurrentHero()) hero->GetHurt(nullptr, 0, false, nullptr);
    Minigame* frame = Frame();
    // Goes through the frame's counterInstance, which OnStartPlay fills for either kind of
    // counter, so no test of the variant is needed.
    if (MinigameWidget* widget = frame ? frame->counterInstance.Get() : nullptr) widget->PenaltyEffect();
}

// --- The ground ---

void VolleyballMinigame::OnBallHitGround()
{
    VolleyballHoop* ball = hoop.Get();
    // FrameStep reports the contact on each frame the hoop is below the ground. Without the
    // running test every report would set the countdown back to six and it might never end.
    if (!ball || ball->lastHitTimer < kGroundGap || GroundRoutineRunning()) return;
    m_GroundStepsLeft = kGroundGraceSteps;
    BounceVerticalVelocity = kBounceUp;
    BounceHorizontalVelocity = ball->GetObject().Position().x - ball->LastPos().x;
}

void VolleyballMinigame::StopBallHitGroundCor() { m_GroundStepsLeft = -1; }

void VolleyballMinigame::OnFixedUpdate()
{
    if (m_GroundStepsLeft < 0) return;
    // Counts 6 down to 0, so the game is lost on the sixth fixed update after the contact. The
    // count goes back to -1 before the end is handled, so GroundRoutineRunning is already false
    // there.
    if (--m_GroundStepsLeft > 0) return;
    m_GroundStepsLeft = -1;
    GroundRoutineEnd();
}

void VolleyballMinigame::GroundRoutineEnd()
{
    mageWalkBack = true;
    ballGrounded = true;
    VolleyballHoop* ball = hoop.Get();
    if (ball) ball->KillAllGlubbs();
    // After the winning hit in HARD the hoop also comes down here. Returning early keeps that
    // landing from stopping the frame as a loss and wiping the score before the scene ends.
    if (hardModeEndSequence) {
        if (ball) ball->HitGround(false, true);
        return;
    }
    if (ball) ball->HitGround(false, false);
    if (Minigame* frame = Frame()) {
        frame->StopGame(false);   // ignored once the frame has stopped
        // Cleared after StopGame, so the frame still holds the reached score while it is being
        // stopped.
        frame->SetCurrentDefaultIntScore(0);
    }
}

// --- Each frame ---

void VolleyballMinigame::OnUpdate() { FrameStep(static_cast<float>(engine::Time::DeltaTime())); }

bool VolleyballMinigame::IsHeroInGuild()
{
    const StageController* stage = StageController::Instance();
    // The null test matters: with no current level and a level list too short for index 3, two
    // null pointers would otherwise compare equal.
    return stage && stage->m_CurrentLevel && stage->m_CurrentLevel == StageLevel(kGuildLevelIndex);
}

void VolleyballMinigame::WalkIn()
{
    if (IsHeroInGuild()) return;
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    // Repeated each frame until the hero is left of the threshold. Setting the state to COUNTDOWN
    // then ends these calls, so the countdown is started once.
    hero->AutoWalkLeft();
    const engine::SceneObject* threshold = playerStartThreshold.Get();
    if (!threshold || hero->GetObject().Position().x >= threshold->Position().x) return;
    state = STATE::COUNTDOWN;
    if (Minigame* frame = Frame()) frame->StartCountdown();
    hero->StopAutoWalk();
    hero->FlipImmediate(true);
}

void VolleyballMinigame::Serve()
{
    VolleyballHoop* ball = hoop.Get();
    const engine::SceneObject* netObject = net.Get();
    state = STATE::RUNNING;
    if (ball && netObject) {
        const engine::Vec3 at = ball->GetObject().Position();
        VolleyballHoop::CreateEffect(ball->mageHitSpark, at);
        SpawnParticles(MagicianPosition(), at);
        // The serve always crosses the net: a hoop lying left of it goes to the magician's court,
        // one on the right to the hero's. At depth 0.2 the latter lands 168 left of the net with
        // the default court.
        const Rect& court = at.x < netObject->Position().x ? magicianSide : playerSide;
        ball->SendHoop(GetRandomHoopTargetPos(court, kServeDepth), kServeDepth, kServeDepth, ATTACK::NORMAL, VolleyballHoop::kSenderMage);
    }
    PlayMage(reading ? ANIM_READ_HIT : ANIM_HIT);
}

void VolleyballMinigame::FrameStep(float dt)
{
    // The walk-in starts once the frame counts down, behind its start swipe when it has one.
    const Minigame* frame = Frame();
    if (state == STATE::WAITING_FOR_PLAYER_START_POS && frame && frame->State() == Minigame::STATE::COUNTDOWN) WalkIn();
    // Zero or less means no serve is pending, so crossing zero calls Serve once and the block
    // stays idle until OnStartPlay arms the timer again.
    if (startTimer > 0.0f) {
        startTimer -= dt;
        if (startTimer <= 0.0f) Serve();
    }
    if (VolleyballHoop* ball = hoop.Get()) {
        // groundHeight is compared directly with the hoop's y, unlike the courts, which are
        // relative to the net. Once ballGrounded is set, no further contact is reported.
        if (!ballGrounded && ball->GetObject().Position().y < static_cast<float>(groundHeight)) OnBallHitGround();
    }
    IdlePlay(dt);
}

// --- The magician ---

std::string VolleyballMinigame::MageClip() const
{
    Animated* mage = mageAnim.Get();
    return mage ? mage->GetCurrentAnimation() : std::string();
}

void VolleyballMinigame::PlayMage(std::string_view clip, bool restart)
{
    Animated* mage = mageAnim.Get();
    // A clip the animator lacks is skipped and the current one stays. Walking and standing ask
    // each frame, so they pass restart as false; a restart each time would hold the clip at its
    // beginning.
    if (mage && mage->HasAnimation(clip)) mage->PlayAnimation(clip, restart);
}

void VolleyballMinigame::WalkLeft(float dt)
{
    PlayMage(ANIM_STEP, false);
    if (Animated* mage = mageAnim.Get()) {
        engine::Vec3 at = mage->GetObject().Position();
        at.x -= kMagicianWalkSpeed * dt;
        mage->GetObject().SetPosition(at);
    }
}

void VolleyballMinigame::WalkRight(float dt)
{
    PlayMage(ANIM_STEP_BACK, false);
    if (Animated* mage = mageAnim.Get()) {
        engine::Vec3 at = mage->GetObject().Position();
        at.x += kMagicianWalkSpeed * dt;
        mage->GetObject().SetPosition(at);
    }
}

void VolleyballMinigame::WalkBackToStartingPoint(float dt)
{
    Animated* mage = mageAnim.Get();
    if (!mage) return;
    engine::Vec3 at = mage->GetObject().Position();
    // The remaining distance serves as the speed, capped at 12 units per second: 30 units away he
    // moves at 12, 6 units away at 6, easing in. Standing at or right of the start gives 0, which
    // ends the walk.
    const float d = std::clamp(mageStartingPos.x - at.x, 0.0f, kMagicianWalkSpeed);
    if (d == 0.0f) {
        mageWalkBack = false;
        PlayMage(ANIM_IDLE, false);
        return;
    }
    PlayMage(ANIM_STEP_BACK, false);
    at.x += d * dt;
    mage->GetObject().SetPosition(at);
}

void VolleyballMinigame::IdlePlay(float dt)
{
    const std::string clip = MageClip();
    const float x = MagicianPosition().x;
    // Matching by substring covers the read hit, the charge and the angry hit too. While such a
    // clip plays walkSequence is not counted down, so an interrupted walk resumes afterwards.
    if (clip.find("hit") == std::string::npos && clip.find("angry") == std::string::npos) {
        if (walkSequence > 0.0f) {
            // The way out is chosen where the walk begins and the way back is its reverse: read afresh
            // each frame, a magician standing at his turning x would only step to and fro on the spot.
            if (!m_WalkChosen) {
                m_WalkAwayLeft = x > kMagicianPivotX;
                m_WalkChosen = true;
            }
            // The three seconds split into one walking out, one standing and one walking back. At
            // 12 units per second he goes about 12 units each way.
            walkSequence -= dt;
            if (walkSequence > 2.0f) {
                if (m_WalkAwayLeft) WalkLeft(dt);
                else WalkRight(dt);
            } else if (walkSequence > 1.0f) {
                PlayMage(ANIM_IDLE, false);
            } else if (walkSequence > 0.0f) {
                if (m_WalkAwayLeft) WalkRight(dt);
                else WalkLeft(dt);
            }
        }
        // The value -1 marks no walk at all. A countdown ending at, say, -0.006 therefore plays
        // the idle clip once and is then set to -1, instead of forcing idle over later clips each
        // frame.
        if (walkSequence <= 0.0f && walkSequence != -1.0f) {
            walkSequence = -1.0f;
            PlayMage(ANIM_IDLE, false);
        }
        if (walkSequence <= 0.0f) m_WalkChosen = false;
    }
    // GroundRoutineEnd asks for the walk back even in the won HARD game, so the flag is tested
    // here to keep his steps out of the closing scene.
    if (mageWalkBack && clip.find("angry") == std::string::npos && !hardModeEndSequence) WalkBackToStartingPoint(dt);
}

engine::Routine VolleyballMinigame::ReadingRoutine()
{
    reading = true;
    co_await engine::WaitSeconds(kReadingSeconds);
    // If he is still reading, the closing clip plays and its end callback from Init clears the
    // flag. If another clip has taken over, that callback cannot be relied on, so the flag is
    // cleared here.
    if (MageClip() == ANIM_READ_IDLE) PlayMage(ANIM_READ_END);
    else reading = false;
}

void VolleyballMinigame::IdleVariation()
{
    const int pick = engine::Random::Range(0, 3);
    const bool walking = walkSequence > 0.0f;
    if (pick == 0) {
        if (!walking) PlayMage(ANIM_YAWN);
    } else if (pick == 1) {
        if (!walking) {
            PlayMage(ANIM_READ_START);
            StartRoutine(ReadingRoutine());
        }
    } else {
        Minigame* frame = Frame();
        const int score = frame ? frame->CurrentDefaultIntScore() : 0;
        // In HARD with 40 hits to win he starts no walk from score 37 on. Picking a walk during a
        // walk refills the three seconds but keeps the direction already chosen.
        if (!(gameVariant == GameVariant::HARD && score > hitsToWin - kHardNoWalkHits)) walkSequence = kWalkSeconds;
    }
}

void VolleyballMinigame::EnableCrowd()
{
    if (engine::SceneObject* c = crowd.Get()) c->SetActive(true);
}

void VolleyballMinigame::DisableCrowd()
{
    if (engine::SceneObject* c = crowd.Get()) c->SetActive(false);
}

// --- The magic trail ---

void VolleyballMinigame::SpawnParticles(engine::Vec3 from, engine::Vec3 to)
{
    const engine::Vec3 start = from + kParticleStartOffset;
    const engine::Vec3 d = to - start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Measured from the offset start, not from the magician's own position. A distance of 100
    // gives 17 particles, and one of 3 or less gives none, so no routine is started.
    const int count = ParticleCount(length);
    if (count <= 0) return;
    StartRoutine(ParticleTrail(start, to, count));
}

engine::Routine VolleyballMinigame::ParticleTrail(engine::Vec3 start, engine::Vec3 to, int count)
{
    const engine::Vec3 d = to - start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const engine::Vec3 direction = length > kMinDirectionLength ? d * (1.0f / length) : engine::Vec3{};
    for (int i = 0; i < count; ++i) {
        // The scatter and the look are cosmetic.
        engine::Vec3 scatter;
        // Draws points in a cube until one falls within the unit sphere, which spreads the scatter
        // evenly in all directions; the bare cube would favour its corners. m_Cosmetic is used so
        // that these draws do not come from engine::Random, which picks the landing depths.
        do {
            scatter = {static_cast<float>(m_Cosmetic.NextDouble() * 2.0 - 1.0), static_cast<float>(m_Cosmetic.NextDouble() * 2.0 - 1.0),
                       static_cast<float>(m_Cosmetic.NextDouble() * 2.0 - 1.0)};
        } while (scatter.x * scatter.x + scatter.y * scatter.y + scatter.z * scatter.z > 1.0f);
        // Particles sit 6 apart along the line, each pushed off it by up to 8 units, so neighbours
        // can overlap or change order.
        const engine::Vec3 at = start + direction * (kParticleSpacing * static_cast<float>(i)) + scatter * kParticleScatter;
        const std::string_view name = kParticleNames[static_cast<size_t>(m_Cosmetic.Next(0, static_cast<int>(kParticleNames.size())))];
        ++m_ParticlesLaid;
        // A pooled object is preferred, and a new one is built only when the pool gives none and
        // the template exists.
        if (!ObjectPool::CreateIfPooled(name, 0, at) && engine::Templates::Has(name)) engine::Templates::TryInstantiate(name, at, nullptr);
        // Resumes on a later frame after every third particle, so 17 of them come in six batches
        // and the trail grows towards the hoop.
        if ((i + 1) % kParticlesPerFrame == 0) co_await engine::WaitSeconds(kParticleWait);
    }
}

// --- Fake rings ---

void VolleyballMinigame::ActivateFakeRings(int ringCount) { StartRoutine(FakeRingVolley(ringCount)); }

engine::Routine VolleyballMinigame::FakeRingVolley(int ringCount)
{
    co_await engine::WaitSeconds(kFakeRingVolleyDelay);
    // The list of fake hoops may be shorter than the volley asks for; the volley then ends early.
    for (int i = 0; i < ringCount && i < static_cast<int>(fakeHoops.size()); ++i) {
        const float depth = engine::Random::Range(kFakeRingMinDepth, kFakeRingMaxDepth);
        VolleyballHoop* fake = fakeHoops[static_cast<size_t>(i)].Get();
        // Both handles are resolved anew for each ring, because the routine sleeps between rings
        // and either hoop may be gone by then. The fresh lookup also starts each ring from where
        // the real hoop is at that moment.
        VolleyballHoop* real = hoop.Get();
        if (fake && real) {
            engine::SceneObject& object = fake->GetObject();
            object.SetParent(&GetObject());
            object.SetPosition(real->GetObject().Position());
            object.SetActive(true);
            if (Animated* a = fake->anim.Get()) {
                if (a->HasAnimation(VolleyballHoop::ANIM_IDLE)) a->PlayAnimation(VolleyballHoop::ANIM_IDLE, true);
            }
            if (VolleyballHoopVFX* fx = fake->vfx.Get()) fx->Flash();
            fake->SendHoop(GetRandomHoopTargetPos(playerSide, depth), depth, depth, ATTACK::FAKERING, "");
            if (auto& hook = VolleyballHoop::SoundHook()) hook(VolleyballHoop::kCastFireSound, kFakeRingCastVolume);
            if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySound(VolleyballHoop::kCastFireSound, kFakeRingCastVolume, false, 1);
        }
        // Half a second is shared among the requested rings: 0.25 s apart for two, 0.0625 s for
        // eight. A missing hoop still uses up its turn, so the others keep their timing.
        co_await engine::WaitSeconds(kFakeRingVolleySpread / static_cast<float>(ringCount));
    }
}
