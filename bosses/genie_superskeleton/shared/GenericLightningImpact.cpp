/*
 * Runs a full-screen strike as a small state machine. Init places the pictures and starts the
 * white spin, which freezes the game; the bolt and flash follow in slow motion, then the fade,
 * then the climb back to normal speed. Step does the work for both drivers, the bypass event and
 * the fixed update. The sequence borrows shared state (freeze, time scale, game speed setting,
 * camera target, hero sorting), and ShutDown is the one place that gives all of it back, so each
 * way of ending must pass through it.
 */
#include "bosses/genie_superskeleton/shared/GenericLightningImpact.hpp"

#include "bosses/framework/BossParts.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/HeroLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "player/hero/Player.hpp"
#include "save/Accessibility.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kBandHeight = 32.0f;
constexpr float kSpinDegreesPerSecond = 800.0f;
constexpr float kHalfTurn = 180.0f;
constexpr int kLightningEndsAfterFrame = 5;
constexpr float kFadePerSecond = 10.0f;
constexpr float kFlashTimeScale = 0.2f;
// From the flash's 0.2 up to 1.0 this takes about 20 steps.
constexpr float kTimeScaleClimbPerStep = 0.04f;
constexpr int kHeroSortingOrder = 50;
constexpr int kMusicHoldFrames = 250;
constexpr float kKillVolume = 0.7f;

void ShowImpactPart(engine::SpriteRenderer* r, bool on)
{
    if (r) r->GetObject().SetActive(on);
}

// Looked up at each use rather than stored, so a stage or hero that has gone gives null and the
// callers skip the sorting change.
PlayerSortingLink* HeroSorting()
{
    StageController* stage = StageController::Instance();
    Player* hero = stage ? stage->m_Player : nullptr;
    return hero ? hero->Sorting() : nullptr;
}
void BuildImpact(engine::SceneObject& root, const engine::Value&)
{
    GenericLightningImpact& impact = root.AddComponent<GenericLightningImpact>();
    const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    engine::SceneObject& band = root.CreateChild("white spin");
    impact.m_WhiteSpinRenderer = &BossParts::Picture(band, "generic lightning impact band", {1.0f, 1.0f}, white, "Boss Defeat Sequence", 60);
    engine::SceneObject& overlay = root.CreateChild("colour overlay");
    impact.m_ColourOverlayRenderer = &BossParts::Picture(overlay, "generic lightning impact overlay", {1.0f, 1.0f}, white, "Boss Defeat Sequence", 20);
    engine::SceneObject& bolt = root.CreateChild("lightning");
    engine::SpriteRenderer& boltPicture = bolt.AddComponent<engine::SpriteRenderer>();
    boltPicture.SetSortingLayerName("Boss Defeat Sequence");
    boltPicture.SetSortingOrder(30);
    impact.m_LightningRenderer = &boltPicture;
    Animated& strike = bolt.AddComponent<Animated>();
    if (!engine::AnimationLibrary::Find(GenericLightningImpact::kStrikeClip))
        engine::Log::Error("generic_lightning_impact: animation \"" + std::string(GenericLightningImpact::kStrikeClip) + "\" is missing");
    // StartLightningFlash plays the clip by this name, so the two must stay the same.
    strike.AddAnimationFromLibrary(GenericLightningImpact::kStrikeClip).name = std::string(GenericLightningImpact::kStrikeClip);
    impact.m_LightningAnimated = &strike;
    TimeScaleBypass& bypass = root.AddComponent<TimeScaleBypass>();
    // The callback holds a handle and tests it, so a call arriving after the component has gone
    // does nothing.
    bypass.m_FreezeEventWithDeltaTime.Add([self = engine::Handle<GenericLightningImpact>(&impact)](float dt) {
        if (GenericLightningImpact* i = self.Get()) i->OnTimeScaleBypass(dt);
    });
}

} // namespace

void GenericLightningImpact::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildImpact); }

void GenericLightningImpact::Init(engine::Vec3 position, engine::Color flashColour)
{
    engine::Log::Info("generic lightning impact: start");
    CameraController* camera = CameraController::Instance();
    const float w = camera ? camera->WIDTH : 0.0f;
    const float h = camera ? camera->HEIGHT : 0.0f;
    // Without a camera the flash is centred on the strike, and the zero width and height shrink
    // the band and the flash to nothing, while the sequence still runs its course.
    const engine::Vec3 cameraAt = camera ? camera->GetObject().Position() : position;
    if (m_WhiteSpinRenderer) {
        engine::SceneObject& band = m_WhiteSpinRenderer->GetObject();
        // The band turns about the strike itself, which may be far from the middle of the view;
        // four camera widths give it reach to spare on both sides.
        band.SetLocalScale(engine::Vec3{4.0f * w, kBandHeight, band.LocalScale().z});
        band.SetPosition(position);
        band.SetRotation(0.0f);
    }
    if (m_ColourOverlayRenderer) {
        engine::SceneObject& overlay = m_ColourOverlayRenderer->GetObject();
        overlay.SetLocalScale(engine::Vec3{4.0f * w, 4.0f * h, overlay.LocalScale().z});
        overlay.SetPosition(engine::Vec3{cameraAt.x, cameraAt.y, 0.0f});
        m_ColourOverlayRenderer->SetColor(flashColour);
    }
    // The bolt keeps the strike's height but is centred across the view.
    if (m_LightningRenderer) m_LightningRenderer->GetObject().SetPosition(engine::Vec3{cameraAt.x, position.y, position.z});
    // All three parts are hidden first, since StartWhiteSpin turns on the band alone and
    // StartLightningFlash shows the other two.
    ShowImpactPart(m_WhiteSpinRenderer, false);
    ShowImpactPart(m_LightningRenderer, false);
    ShowImpactPart(m_ColourOverlayRenderer, false);
    StartWhiteSpin();
}

void GenericLightningImpact::StartWhiteSpin()
{
    m_State = STATE::WHITE_SPIN;
    ShowImpactPart(m_WhiteSpinRenderer, true);
    // Undone by Accessibility::LoadSettings in ShutDown. The freeze below is lifted earlier, by
    // StartLightningFlash, and must be released with the same key.
    Accessibility::ResetGameSpeedTemporarily();
    TimeScaleBypass::FreezeGame(FREEZE_TIME_KEY, TimeScaleBypass::CATEGORY::ALL);
    if (CameraController* camera = CameraController::Instance())
        camera->SetCameraOnManualTarget(camera->GetObject().Position(), true, 5.0f, 10.0f, 10.0f, false);
    SoundManager::Play("mk_kill", kKillVolume, false, 8, false, 1.0f, 0);
    if (StageController* stage = StageController::Instance()) stage->FadeOutMusicForDuration(kMusicHoldFrames);
}

void GenericLightningImpact::OnTimeScaleBypass(float dt) { Step(dt); }

void GenericLightningImpact::OnFixedUpdate() { Step(static_cast<float>(engine::Time::FixedDeltaTime())); }

void GenericLightningImpact::Step(float dt)
{
    switch (m_State) {
    case STATE::WHITE_SPIN: {
        if (!m_WhiteSpinRenderer) {
            StartLightningFlash();
            break;
        }
        engine::SceneObject& band = m_WhiteSpinRenderer->GetObject();
        // At 800 degrees per second the half turn takes 0.225 seconds. With steps of 0.02 the band
        // moves 16 degrees at a time: step 11 reaches 176, and step 12 would reach 192, so it is
        // set to exactly 180 and the flash starts.
        float angle = band.LocalRotation() + kSpinDegreesPerSecond * dt;
        if (angle >= kHalfTurn) {
            band.SetRotation(kHalfTurn);
            StartLightningFlash();
        } else {
            band.SetRotation(angle);
        }
        break;
    }
    case STATE::LIGHTNING: UpdateLightning(dt); break;
    case STATE::FADE_OUT: {
        // Without an overlay the alpha starts at 0, so the first step with time in it goes below
        // zero and ends the fade.
        engine::Color c = m_ColourOverlayRenderer ? m_ColourOverlayRenderer->GetColor() : engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
        c.a -= kFadePerSecond * dt;
        if (c.a < 0.0f) {
            c.a = 0.0f;
            StartReturnToNormalTimeScale();
        }
        // The bolt takes the overlay's whole colour, not just its alpha, so it is tinted by the
        // flash while both fade.
        if (m_LightningRenderer) m_LightningRenderer->SetColor(c);
        if (m_ColourOverlayRenderer) m_ColourOverlayRenderer->SetColor(c);
        break;
    }
    case STATE::RETURN_TO_NORMAL_TIME_SCALE: {
        StageController* stage = StageController::Instance();
        // Someone else put the time scale back: nothing is left to climb, so end here rather than
        // hold the camera and the game speed for good.
        if (!stage || !stage->m_TimeScaleIsTemporary) {
            ShutDown();
            break;
        }
        float scale = static_cast<float>(engine::Time::TimeScale()) + kTimeScaleClimbPerStep;
        const bool done = scale >= 1.0f;
        if (done) scale = 1.0f;
        stage->AdjustTimeScale(scale);
        if (done) ShutDown();
        break;
    }
    case STATE::NONE: break;
    }
}

// Frames up to 5 hold the flash at full strength; the first step that sees frame 6 or later starts
// the fade.
void GenericLightningImpact::UpdateLightning(float /*dt*/)
{
    // Without a bolt to watch, the flash fades at once.
    if (!m_LightningAnimated || m_LightningAnimated->GetCurrentFrame() > kLightningEndsAfterFrame) StartFadeOut();
}

void GenericLightningImpact::StartLightningFlash()
{
    m_State = STATE::LIGHTNING;
    ShowImpactPart(m_WhiteSpinRenderer, false);
    ShowImpactPart(m_LightningRenderer, true);
    ShowImpactPart(m_ColourOverlayRenderer, true);
    if (m_LightningAnimated) m_LightningAnimated->PlayAnimation(kStrikeClip, true);
    // The freeze goes before the slow time scale is set, and from here the sequence runs in slowed
    // time.
    TimeScaleBypass::UnfreezeGame(FREEZE_TIME_KEY);
    if (StageController* stage = StageController::Instance()) stage->AdjustTimeScale(kFlashTimeScale);
    if (PlayerSortingLink* sorting = HeroSorting()) sorting->SetSortingLayer(StageController::BOSS_DEFEAT_SEQUENCE, kHeroSortingOrder, true);
    OnSetSortingLayerInFrontEvent.Invoke();
}

void GenericLightningImpact::StartReturnToNormalTimeScale()
{
    m_State = STATE::RETURN_TO_NORMAL_TIME_SCALE;
    ShowImpactPart(m_ColourOverlayRenderer, false);
    ShowImpactPart(m_LightningRenderer, false);
    // The hero and the struck object return to their usual layers now, while time is still
    // climbing, because the flash they stood in front of is hidden.
    ResetSortingLayer();
}

void GenericLightningImpact::ResetSortingLayer()
{
    // Both StartReturnToNormalTimeScale and ShutDown come here. The flag makes the second call
    // harmless, and a strike cut short during the flash still gets its layers back through
    // ShutDown.
    if (hasResetSortingLayer) return;
    hasResetSortingLayer = true;
    if (PlayerSortingLink* sorting = HeroSorting()) sorting->ResetSortingLayer(true);
    OnResetSortingLayerEvent.Invoke();
}

void GenericLightningImpact::ShutDown(bool destroy)
{
    if (m_ShutDown) return;
    // Set before anything else, so the OnDestroy that follows the destruction below does not undo
    // things a second time.
    m_ShutDown = true;
    m_State = STATE::NONE;
    // Needed for a strike that ends during the white spin, before StartLightningFlash has lifted
    // the freeze.
    TimeScaleBypass::UnfreezeGame(FREEZE_TIME_KEY);
    if (StageController* stage = StageController::Instance()) stage->AdjustTimeScale(1.0f);
    Accessibility::LoadSettings();
    if (CameraController* camera = CameraController::Instance()) camera->StopCameraOnManualTarget();
    ResetSortingLayer();
    if (destroy) engine::Destroy(&GetObject());
}

void GenericLightningImpact::OnDestroy()
{
    // Destroyed mid-sequence (the room went): nothing may stay frozen or slowed.
    if (m_State != STATE::NONE && !m_ShutDown) ShutDown(false);
}
