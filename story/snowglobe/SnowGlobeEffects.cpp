#include "story/snowglobe/SnowGlobeEffects.hpp"

#include <algorithm>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/snowglobe/SnowGlobe.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace {
constexpr float kFixedStepSeconds = 0.02f;
constexpr std::string_view kFlashSound = "snow globe flash";
constexpr std::string_view kGemCollectSound1 = "snow globe gem collect 1";
constexpr std::string_view kGemCollectSound2 = "snow globe gem collect 2";
constexpr float kVortexShake = 20.0f;
constexpr float kVortexAboveFloor = 16.0f;
constexpr float kPersistentMistAlpha = 0.5f;
constexpr int kVortexSize = 160;
constexpr int kMistW = 1088, kMistH = 96;
// The placeholder mist is one flat band: thin enough for the arena to read through it.
constexpr float kMistPictureAlpha = 0.35f;
// Drawn over the room, under the interface.
constexpr int kEffectsOrder = 900;

engine::SpritePtr CanvasPlaceholder(std::string_view name, int w, int h, engine::PlaceholderShape shape, engine::Color colour)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    desc.hasColor = true;
    desc.color = colour;
    desc.shape = shape;
    return engine::SpriteLibrary::Get(name, desc);
}

void BuildCanvas(engine::SceneObject& root, const engine::Value&)
{
    SnowGlobeEffects& effects = root.AddComponent<SnowGlobeEffects>();
    engine::SceneObject& vortex = root.CreateChild("vortex");
    auto& vortexSprite = vortex.AddComponent<engine::SpriteRenderer>();
    vortexSprite.SetSprite(CanvasPlaceholder("story/snow globe vortex", kVortexSize, kVortexSize, engine::PlaceholderShape::ROUND,
                                       engine::Color{0.62f, 0.35f, 0.85f, 0.85f}));
    vortexSprite.SetSortingOrder(kEffectsOrder);
    vortex.SetActive(false);
    effects.vortex = engine::MakeHandle(&vortex);
    engine::SceneObject& mist = root.CreateChild("mist");
    auto& mistSprite = mist.AddComponent<engine::SpriteRenderer>();
    mistSprite.SetSprite(CanvasPlaceholder("story/snow globe mist", kMistW, kMistH, engine::PlaceholderShape::SQUARE,
                                     engine::Color{0.85f, 0.9f, 1.0f, 1.0f}));
    mistSprite.SetSortingOrder(kEffectsOrder + 1);
    mistSprite.SetColor(engine::Color{1.0f, 1.0f, 1.0f, kMistPictureAlpha});
    mist.SetActive(false);
    effects.mist = engine::MakeHandle(&mist);
}

void SetFade(engine::Color colour, float alpha, bool shown) { InGameCutscenePlayer::SetCutsceneScreenFade(colour, alpha, shown); }

} // namespace

void SnowGlobeEffects::RegisterTemplate()
{
    if (!engine::Templates::Has(kTemplateName)) engine::Templates::Register(std::string(kTemplateName), BuildCanvas);
}

void SnowGlobeEffects::SetLayersActive(bool withMist)
{
    m_LayersActive = true;
    if (withMist) ToggleMist(true);
}

void SnowGlobeEffects::SetLayersInactive()
{
    m_LayersActive = false;
    ToggleMist(false);
}

void SnowGlobeEffects::ToggleMist(bool on)
{
    m_MistShown = on;
    engine::SceneObject* m = mist.Get();
    if (!m) return;
    m->SetActive(on);
    if (on) PlaceMist();
}

void SnowGlobeEffects::PlaceMist()
{
    engine::SceneObject* m = mist.Get();
    const CameraController* camera = CameraController::Instance();
    if (!m || !camera) return;
    // Along the bottom of the view, as wide as the view and a little more.
    const engine::Vec3 c = camera->GetObject().Position();
    m->SetPosition(engine::Vec3{c.x, camera->GetScreenBottom() + kMistH / 2.0f, 0.0f});
    const float width = 2.0f * camera->WIDTH + 64.0f;
    m->SetLocalScale(engine::Vec3{width / static_cast<float>(kMistW), 1.0f, 1.0f});
}

void SnowGlobeEffects::OnLateUpdate()
{
    if (m_MistShown) PlaceMist();
}

void SnowGlobeEffects::SetMistAlphaFromFlashCount()
{
    if (flashCount > 2) return;
    m_MistAlpha = flashCount == 0 ? 0.5f : 1.0f;
    if (engine::SceneObject* m = mist.Get()) {
        if (auto* sprite = m->GetComponent<engine::SpriteRenderer>()) {
            engine::Color c = sprite->GetColor();
            c.a = m_MistAlpha * kMistPictureAlpha;
            sprite->SetColor(c);
        }
    }
}

float SnowGlobeEffects::GetTentacleTintIntensity() const { return flashCount == 0 ? 0.2f : flashCount == 1 ? 0.3f : 0.4f; }

void SnowGlobeEffects::TurnOnVortex(engine::Vec3 worldPosition)
{
    m_VortexShown = true;
    if (engine::SceneObject* v = vortex.Get()) {
        v->SetPosition(engine::Vec3{worldPosition.x, worldPosition.y + 30.0f, 0.0f});
        v->SetActive(true);
    }
}

void SnowGlobeEffects::TurnOffVortex()
{
    m_VortexShown = false;
    if (engine::SceneObject* v = vortex.Get()) v->SetActive(false);
}

void SnowGlobeEffects::ApplyPersistentEffects()
{
    if (SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance()) player->ToggleParticles(true);
    ToggleMist(true);
    m_MistAlpha = kPersistentMistAlpha;
}

void SnowGlobeEffects::OnSkipBossDefeat()
{
    engine::Log::Info("SnowGlobeEffects.OnSkipBossDefeat");
    ApplyPersistentEffects();
}

void SnowGlobeEffects::OnPlayerCollectGem(std::function<void()> whiteAction, std::function<void()> blackAction)
{
    m_WhiteAction = std::move(whiteAction);
    m_BlackAction = std::move(blackAction);
    StartRoutine(GemCollectCor());
}

engine::Routine SnowGlobeEffects::FadeScreen(engine::Color colour, float startAlpha, float endAlpha, float durationSeconds)
{
    SetFade(colour, startAlpha, true);
    float elapsed = 0.0f;
    while (elapsed < durationSeconds) {
        SetFade(colour, startAlpha + std::clamp(elapsed / durationSeconds, 0.0f, 1.0f) * (endAlpha - startAlpha), true);
        elapsed += kFixedStepSeconds;
        co_await engine::NextFixedStep();
    }
    SetFade(colour, endAlpha, endAlpha != 0.0f);
}

engine::Routine SnowGlobeEffects::ShowVortex()
{
    SoundManager::Play(kFlashSound, 0.7f);
    flashCount = 2;
    co_await FadeScreen(engine::Color{1, 1, 1, 1}, 0.0f, 1.0f, kVortexFadeInSeconds);
    co_await engine::NextFrame();
    SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
    if (player) player->OnShowVortexFadeToBlack();
    SetLayersActive(true);
    co_await engine::NextFrame();
    if (player) {
        engine::Vec3 p = player->GetFloorCentreWorld();
        p.y += kVortexAboveFloor;
        TurnOnVortex(p);
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kVortexShake, kVortexShake);
        if (SnowGlobe* globe = player->Objects()) globe->EndIntro();
    }
    SetMistAlphaFromFlashCount();
    co_await FadeScreen(engine::Color{1, 1, 1, 1}, 1.0f, 0.0f, kVortexFadeOutSeconds);
}

engine::Routine SnowGlobeEffects::EndFlash()
{
    engine::Log::Info("EndFlash");
    co_await FadeScreen(engine::Color{1, 1, 1, 1}, 0.0f, 1.0f, kEndFlashSeconds);
}

engine::Routine SnowGlobeEffects::GemCollectCor()
{
    const engine::Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    co_await FadeScreen(black, 0.0f, 1.0f, 0.1f);
    co_await engine::WaitSeconds(0.07f);
    co_await engine::NextFrame();
    SetFade(white, 1.0f, true);
    co_await engine::NextFrame();
    SoundManager::Play(kGemCollectSound1, 0.8f);
    SoundManager::Play(kGemCollectSound2, 0.8f);
    if (m_WhiteAction) m_WhiteAction();
    SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
    if (player) player->CreateCameras();
    SetLayersActive(false);
    co_await engine::NextFrame();
    if (player) TurnOnVortex(player->GetFloorCentreWorld());
    co_await FadeScreen(white, 1.0f, 0.0f, 0.1f);
    co_await engine::WaitSeconds(0.15f);
    co_await FadeScreen(white, 0.0f, 1.0f, 0.1f);
    SetLayersInactive();
    if (player) player->ToggleCameras(false);
    TurnOffVortex();
    ApplyPersistentEffects();
    co_await engine::WaitSeconds(0.07f);
    co_await engine::NextFrame();
    SetFade(black, 1.0f, true);
    co_await engine::NextFrame();
    if (m_BlackAction) m_BlackAction();
    co_await FadeScreen(black, 1.0f, 0.0f, 0.1f);
}
