/*
 * Plays a looping demonstration with hand and hero sprites, driven by step counters. OnUpdate
 * turns unscaled time into fixed demo steps; each StepDemo first counts down the playing hands,
 * then advances whichever of the two phase timers is running. The left and right hands take turns
 * through OnLoopEnded, independently of the jump and tap phases. The freeze taken in Show is given
 * back in OnDisable, and m_Frozen keeps the two paired.
 */
#include "ui/touch/SwipeControlsPopup.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr double kDemoStepSeconds = 0.02;   // the fixed step's length
constexpr int kMaxDemoStepsPerFrame = 8;
// The demonstration's beats, in demo steps of each phase.
constexpr int kShowHandStep = 20;
constexpr int kJumpLandStep = 45;
constexpr int kDigSecondStep = 30;
constexpr int kDigJumpStep = 50;
// Each phase's timer starts at 1, so a phase lasts 64 steps, 1.28 s at 0.02 s a step.
constexpr int kPhaseEndStep = 65;

engine::SceneObject& AddImage(engine::SceneObject& parent, const char* name, engine::Vec2 position, std::string_view sprite)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta({24.0f, 24.0f});
    r.SetAnchoredPosition(position);
    o.AddComponent<engine::UiImage>().SetSprite(engine::SpriteLibrary::Get(sprite));
    return o;
}
} // namespace

SwipeControlsPopup& SwipeControlsPopup::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Swipe controls popup");
    root.SetActive(false);
    engine::RectOf(root);
    // The component is added before the images because two of them take their first sprite name
    // from its members.
    auto& popup = root.AddComponent<SwipeControlsPopup>();
    popup.m_SwipeLeft = &AddImage(root, "Swipe left", {-60.0f, 0.0f}, "swipe popup hand left");
    popup.m_SwipeRight = &AddImage(root, "Swipe right", {-60.0f, 0.0f}, "swipe popup hand right");
    popup.m_SwipeUp = &AddImage(root, "Swipe up", {60.0f, 0.0f}, "swipe popup hand up");
    popup.m_DelvarJump = &AddImage(root, "Hero jumping", {-20.0f, 20.0f}, popup.m_SpriteJump1);
    popup.m_DelvarDig = &AddImage(root, "Hero digging", {20.0f, 20.0f}, popup.m_SpriteDig1);
    popup.m_Tap = &AddImage(root, "Tap", {60.0f, 0.0f}, "swipe popup tap");
    engine::SceneObject& ok = AddImage(root, "OK", {0.0f, -40.0f}, "swipe popup ok");
    popup.m_OkButton = &ok.AddComponent<SimpleButton>();
    // Left and right share one position, as do swipe up and tap, so one hand of each pair starts
    // inactive.
    popup.m_SwipeLeft->SetActive(false);
    popup.m_Tap->SetActive(false);
    return popup;
}

void SwipeControlsPopup::OnStart()
{
    // The swipe-up hand waits for its beat.
    m_SwipeUpLoop = 0;
    if (m_SwipeRight) PlayLoop(m_SwipeRight.Get());
}

void SwipeControlsPopup::Show()
{
    GetObject().SetActive(true);
    // m_Frozen lets a repeated Show freeze only once, and lets OnDisable release the freeze even
    // if m_FreezeGame has changed since.
    if (m_FreezeGame && !m_Frozen) {
        TimeScaleBypass::FreezeGame(kFreezeId, TimeScaleBypass::CATEGORY::UI_ONLY);
        m_Frozen = true;
    }
}

// The freeze is not released here but in OnDisable, so that disabling the pop-up by another route
// releases it too.
void SwipeControlsPopup::Close() { GetObject().SetActive(false); }

void SwipeControlsPopup::OnDisable()
{
    if (m_Frozen) {
        TimeScaleBypass::UnfreezeGame(kFreezeId);
        m_Frozen = false;
    }
}

void SwipeControlsPopup::OnUpdate()
{
    if (m_OkButton && m_OkButton->isPressed()) {
        Close();
        return;
    }
    // The game is frozen while the pop-up shows: its cycle keeps the fixed step's pace on real time.
    m_StepSeconds += engine::Time::UnscaledDeltaTime();
    // The tolerance accepts a sum that rounding left just short of a step. At 60 frames a second
    // the first frame reaches 0.0167 and takes no step; the second reaches 0.0333, takes one and
    // carries 0.0133 over.
    for (int i = 0; i < kMaxDemoStepsPerFrame && m_StepSeconds + 1e-9 >= kDemoStepSeconds; ++i) {
        m_StepSeconds -= kDemoStepSeconds;
        StepDemo();
    }
    // More than a step left over means the cap was hit: after a 0.5 s stall, 8 steps use 0.16 s
    // and the remaining 0.34 s is dropped instead of being played fast.
    if (m_StepSeconds > kDemoStepSeconds) m_StepSeconds = 0.0;
}

void SwipeControlsPopup::StepDemo()
{
    // Right goes before left, so when right ends, left starts at 20 and is already counted down to
    // 19 in the same step. Left then ends 19 steps later, and a full right-left round takes 39
    // steps.
    StepHand(m_SwipeRight.Get(), m_SwipeRightLoop);
    StepHand(m_SwipeLeft.Get(), m_SwipeLeftLoop);
    StepHand(m_SwipeUp.Get(), m_SwipeUpLoop);
    StepHand(m_Tap.Get(), m_TapLoop);

    // One phase timer is non-zero at a time. The hand appears at 20, its loop runs out at 40, the
    // hero's first sprite returns at 45 and the tap phase takes over at 65.
    if (m_JumpTimer > 0) {
        ++m_JumpTimer;
        if (m_JumpTimer == kShowHandStep) {
            SetImageShown(m_SwipeUp.Get(), true);
            PlayLoop(m_SwipeUp.Get());
            SetSprite(m_DelvarJump.Get(), m_SpriteJump2);
        } else if (m_JumpTimer == kJumpLandStep) {
            SetSprite(m_DelvarJump.Get(), m_SpriteJump1);
        } else if (m_JumpTimer == kPhaseEndStep) {
            if (m_SwipeUp) m_SwipeUp->SetActive(false);
            m_JumpTimer = 0;
            m_TapTimer = 1;
            if (m_Tap) m_Tap->SetActive(true);
        }
    } else if (m_TapTimer >= 1) {
        ++m_TapTimer;
        if (m_TapTimer == kShowHandStep) {
            SetImageShown(m_Tap.Get(), true);
            PlayLoop(m_Tap.Get());
            SetSprite(m_DelvarDig.Get(), m_SpriteDig1);
        } else if (m_TapTimer == kDigSecondStep) {
            SetSprite(m_DelvarDig.Get(), m_SpriteDig2);
        } else if (m_TapTimer == kDigJumpStep) {
            SetSprite(m_DelvarDig.Get(), m_SpriteJump1);
        } else if (m_TapTimer == kPhaseEndStep) {
            if (m_Tap) m_Tap->SetActive(false);
            PlayLoop(m_Tap.Get());
            m_JumpTimer = 1;
            m_TapTimer = 0;
            if (m_SwipeUp) m_SwipeUp->SetActive(true);
        }
    }
}

int SwipeControlsPopup::LoopStepsLeft(const engine::SceneObject* hand) const
{
    // Without this check a null hand would match the first empty handle below.
    if (!hand) return 0;
    if (hand == m_SwipeLeft.Get()) return m_SwipeLeftLoop;
    if (hand == m_SwipeRight.Get()) return m_SwipeRightLoop;
    if (hand == m_SwipeUp.Get()) return m_SwipeUpLoop;
    if (hand == m_Tap.Get()) return m_TapLoop;
    return 0;
}

void SwipeControlsPopup::PlayLoop(engine::SceneObject* hand)
{
    if (!hand) return;
    if (hand == m_SwipeLeft.Get()) m_SwipeLeftLoop = kHandLoopSteps;
    else if (hand == m_SwipeRight.Get()) m_SwipeRightLoop = kHandLoopSteps;
    else if (hand == m_SwipeUp.Get()) m_SwipeUpLoop = kHandLoopSteps;
    else if (hand == m_Tap.Get()) m_TapLoop = kHandLoopSteps;
}

void SwipeControlsPopup::StepHand(engine::SceneObject* hand, int& stepsLeft)
{
    // An inactive hand keeps its count and resumes when it is shown again.
    if (!hand || stepsLeft <= 0 || !hand->ActiveSelf()) return;
    if (--stepsLeft == 0) OnLoopEnded(hand);
}

void SwipeControlsPopup::OnLoopEnded(engine::SceneObject* hand)
{
    if (hand == m_SwipeRight.Get()) {
        hand->SetActive(false);
        if (m_SwipeLeft) {
            m_SwipeLeft->SetActive(true);
            PlayLoop(m_SwipeLeft.Get());
        }
    } else if (hand == m_SwipeLeft.Get()) {
        hand->SetActive(false);
        if (m_SwipeRight) {
            m_SwipeRight->SetActive(true);
            PlayLoop(m_SwipeRight.Get());
        }
    } else {
        // Swipe up and tap lose only their image here; the object stays active until its phase
        // ends, and StepDemo enables the image again at the next beat.
        SetImageShown(hand, false);
    }
}

void SwipeControlsPopup::SetImageShown(engine::SceneObject* o, bool shown)
{
    if (engine::UiImage* image = o ? o->GetComponent<engine::UiImage>() : nullptr) image->SetEnabled(shown);
}

void SwipeControlsPopup::SetSprite(engine::SceneObject* o, std::string_view sprite)
{
    if (engine::UiImage* image = o ? o->GetComponent<engine::UiImage>() : nullptr) image->SetSprite(engine::SpriteLibrary::Get(sprite));
}
