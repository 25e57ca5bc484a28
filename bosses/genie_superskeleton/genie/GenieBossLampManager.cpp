/*
 * Darkens the camera's view for stormy weather and clears it again, with an optional green flash
 * beforehand. TurnStormy and TurnNormal set up a fade through StartFade, and OnFixedUpdate then
 * carries it through the phases WAIT, FLASH, BEGIN and RAMP. The fade and the flash meet in
 * m_GreenFlashRunning: the fade holds in FLASH until the flash has run out. Both filters are
 * objects under the camera, reached through handles and removed in OnDisable.
 */
#include "bosses/genie_superskeleton/genie/GenieBossLampManager.hpp"

#include <algorithm>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

namespace {
constexpr std::string_view kFilterSprite = "genie boss screen filter";
constexpr std::string_view kFilterLayer = "Debris foreground";   // over the room, under the interface
constexpr int kGreenFlashOrderAboveFilter = 1;   // the stage defines no defeat-sequence layer: over the filter
constexpr int kRampSteps = 20;

// A white square one unit wide, tinted and stretched over the view.
engine::SceneObject* MakeFilter(CameraController& camera, std::string_view name, float z, std::string_view layer)
{
    engine::SceneObject& o = camera.GetObject().CreateChild(std::string(name));
    o.SetLocalPosition(engine::Vec3{0.0f, 0.0f, z});
    // Twice the view's width and height, centred on the camera, leaves half a view to spare on
    // every side.
    o.SetLocalScale(engine::Vec3{camera.WIDTH * 2.0f, camera.HEIGHT * 2.0f, 1.0f});
    engine::PlaceholderDesc look;
    look.width = 1;
    look.height = 1;
    look.hasColor = true;
    look.color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    engine::SpriteRenderer& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get(kFilterSprite, look));
    sprite.SetSortingLayerName(layer);
    return &o;
}
} // namespace

void GenieBossLampManager::OnDisable()
{
    // Only the registered manager clears the pointer, so one enabled later stays reachable when an
    // older one goes.
    if (s_Instance.Get() == this) s_Instance.Reset();
    // The filters are children of the camera, not of this manager, so they would outlast it
    // without these calls.
    if (engine::SceneObject* f = m_ScreenFilter.Get()) engine::Destroy(f);
    if (engine::SceneObject* f = m_GreenFlashFilter.Get()) engine::Destroy(f);
    m_ScreenFilter.Reset();
    m_GreenFlashFilter.Reset();
    m_GreenFlashRunning = false;
}

// Makes the filter on first use, or again if its object has gone. It starts inactive, so asking
// for it does not tint the view by itself. Without a camera nothing is stored and the next call
// tries again.
engine::SpriteRenderer* GenieBossLampManager::ScreenFilter()
{
    if (!m_ScreenFilter.Get()) {
        CameraController* camera = CameraController::Instance();
        if (!camera) return nullptr;
        engine::SceneObject* f = MakeFilter(*camera, "genie screen filter", kScreenFilterZ, kFilterLayer);
        f->SetActive(false);
        m_ScreenFilter = engine::Handle<engine::SceneObject>(f);
    }
    return m_ScreenFilter->GetComponent<engine::SpriteRenderer>();
}

void GenieBossLampManager::SetFilterAlpha(float alpha)
{
    engine::SpriteRenderer* filter = ScreenFilter();
    if (!filter) return;
    filter->GetObject().SetActive(true);
    engine::Color c = COLOR_SCREEN_FILTER_TELEGRAPH;
    c.a = alpha;
    filter->SetColor(c);
}

float GenieBossLampManager::ScreenFilterAlpha() const
{
    const engine::SceneObject* f = m_ScreenFilter.Get();
    const engine::SpriteRenderer* r = f ? f->GetComponent<engine::SpriteRenderer>() : nullptr;
    return r && f->ActiveSelf() ? r->GetColor().a : 0.0f;
}

// At 0 the flash object still exists until the next step removes it, so 0 and -1 are different
// answers.
float GenieBossLampManager::GreenFlashAlpha() const { return m_GreenFlashFilter.Get() ? m_GreenFlashAlpha : -1.0f; }

void GenieBossLampManager::TurnStormy(bool greenFlash)
{
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    // A substring match, so "genie_boss_start_alt" counts as the start room too.
    if (current && current->m_LevelName.find(kStartRoomName) != std::string::npos) {
        TurnNormal(false);
        return;
    }
    // Already stormy: a new request only interrupts the lightning, once there is lightning.
    if (m_IsStormy) return;
    StartFade(Fade::STORM, greenFlash);
    m_IsStormy = true;
    engine::Log::Info("genie sky: stormy");
}

void GenieBossLampManager::TurnNormal(bool greenFlash)
{
    if (!m_IsStormy) return;
    StartFade(Fade::CALM, greenFlash);
    m_IsStormy = false;
    engine::Log::Info("genie sky: calm");
}

// Replaces whatever fade is under way. A storm waits before its flash, while a calm enters FLASH
// directly and so must start its flash here, because StepFade starts one only on leaving WAIT.
void GenieBossLampManager::StartFade(Fade fade, bool greenFlash)
{
    m_Fade = fade;
    m_FadeFlash = greenFlash;
    m_Phase = fade == Fade::STORM ? Phase::WAIT : Phase::FLASH;
    m_WaitFrames = kStormFadeWaitFrames;
    if (m_Phase == Phase::FLASH && m_FadeFlash) StartGreenFlash();
}

void GenieBossLampManager::OnFixedUpdate()
{
    StepFade();
    StepGreenFlash();
}

void GenieBossLampManager::StepFade()
{
    // An idle manager is routed to WAIT, whose first test returns before the counter is touched.
    switch (m_Fade == Fade::NONE ? Phase::WAIT : m_Phase) {
    case Phase::WAIT:
        if (m_Fade == Fade::NONE || --m_WaitFrames > 0) return;
        m_Phase = Phase::FLASH;
        if (m_FadeFlash) StartGreenFlash();
        return;
    case Phase::FLASH:
        if (m_GreenFlashRunning) return;
        // From here the fade waits one step before its first change.
        m_Phase = Phase::BEGIN;
        // The counter that ran down in WAIT counts up from here through the ramp.
        m_WaitFrames = 0;
        return;
    case Phase::BEGIN:
        m_Phase = Phase::RAMP;
        [[fallthrough]];
    case Phase::RAMP: {
        ++m_WaitFrames;
        // On ramp step 5, t is 0.25: a storm gets opacity 0.25 and filter alpha 0.1125, a calm
        // 0.75 and 0.3375.
        const float t = std::min(static_cast<float>(m_WaitFrames) * kFadeStep, 1.0f);
        m_Opacity = m_Fade == Fade::STORM ? t : 1.0f - t;
        SetFilterAlpha(m_Opacity * kFilterStormAlpha);
        if (m_WaitFrames < kRampSteps) return;
        if (m_Fade == Fade::CALM) {
            if (engine::SceneObject* f = m_ScreenFilter.Get()) f->SetActive(false);
        }
        m_Fade = Fade::NONE;
        return;
    }
    }
}

void GenieBossLampManager::StartGreenFlash()
{
    CameraController* camera = CameraController::Instance();
    // With no flash running, FLASH lets the fade go on without one.
    if (!camera) return;
    if (engine::SceneObject* old = m_GreenFlashFilter.Get()) engine::Destroy(old);
    engine::SceneObject* f = MakeFilter(*camera, "genie green flash", kGreenFlashZ, kFilterLayer);
    m_GreenFlashFilter = engine::Handle<engine::SceneObject>(f);
    m_GreenFlashAlpha = 1.0f;
    engine::SpriteRenderer* sprite = f->GetComponent<engine::SpriteRenderer>();
    sprite->SetColor(COLOR_GREEN_FLASH);
    sprite->SetSortingOrder(kGreenFlashOrderAboveFilter);
    m_GreenFlashRunning = true;
    m_GreenFlashStarted = true;
}

void GenieBossLampManager::StepGreenFlash()
{
    if (!m_GreenFlashRunning) return;
    // The step that made the flash shows it at full strength.
    if (m_GreenFlashStarted) {
        m_GreenFlashStarted = false;
        return;
    }
    engine::SceneObject* f = m_GreenFlashFilter.Get();
    if (!f || m_GreenFlashAlpha <= 0.0f) {
        if (f) engine::Destroy(f);
        m_GreenFlashFilter.Reset();
        m_GreenFlashRunning = false;
        return;
    }
    // From 1 the alpha falls to 0.85, 0.70 and so on to 0.10, then is clamped to 0 on the seventh
    // step; the eighth destroys the object and releases the waiting fade.
    m_GreenFlashAlpha = std::max(m_GreenFlashAlpha - kGreenFlashStep, 0.0f);
    engine::Color c = COLOR_GREEN_FLASH;
    c.a = m_GreenFlashAlpha;
    f->GetComponent<engine::SpriteRenderer>()->SetColor(c);
}

} // namespace Enemies::Genie_Boss
