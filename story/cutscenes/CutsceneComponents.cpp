#include "story/cutscenes/CutsceneComponents.hpp"

#include "engine/ui/TextLabel.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/looks/BerserkerBuff.hpp"
#include "save/SaveContext.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/CutsceneObject.hpp"
#include "story/cutscenes/CutsceneTriggers.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"

namespace {

class ServiceSoundOut : public ICutsceneSoundOut {
public:
    void Play(const std::string& clip, float volume, bool loop, float pitch, int priority) override
    {
        SoundManager::Play(clip, volume, loop, 8, false, pitch, priority, -1, SoundManager::SourceData::FROM_CUTSCENE, 0.0f);
    }
    bool IsPlaying(const std::string& clip) const override
    {
        return SoundManager::Instance() && SoundManager::Instance()->IsSoundPlaying(clip);
    }
    void Stop(const std::string& clip, bool onlyLoops) override { SoundManager::Stop(clip, onlyLoops); }
    void Fade(const std::string& clip, float target, bool stopAtZero) override
    {
        if (SoundManager* s = SoundManager::Instance()) s->FadeSound(clip, target, stopAtZero);
    }
    void PlayCutsceneClip(const AudioClipPtr& clip, float volume, float pitch, bool loop) override
    {
        if (SoundManager* s = SoundManager::Instance()) s->PlayAudioClipForCutscene(clip, volume, pitch, loop, 0.0f);
    }
    void StopCutsceneClip(const AudioClipPtr& clip, bool onlyLoops) override
    {
        if (SoundManager* s = SoundManager::Instance()) s->StopCutsceneSound(clip, onlyLoops);
    }
    void FadeCutsceneClip(const AudioClipPtr& clip, float target, bool stopAtZero) override
    {
        if (SoundManager* s = SoundManager::Instance()) s->FadeSound(clip, target, stopAtZero);
    }
};

ICutsceneSoundOut* s_SoundOut = nullptr;

float SystemRange(float lo, float hi)
{
    return lo + static_cast<float>(Utilities::SystemRandom().NextDouble()) * (hi - lo);
}

void MissingKey(std::string_view what, std::string_view key)
{
    engine::Log::Error("cutscene sounds: no " + std::string(what) + " entry '" + std::string(key) + "'; nothing plays");
}

} // namespace

ICutsceneSoundOut& ICutsceneSoundOut::Get()
{
    static ServiceSoundOut s_Service;
    return s_SoundOut ? *s_SoundOut : s_Service;
}

void ICutsceneSoundOut::Set(ICutsceneSoundOut* out) { s_SoundOut = out; }

// --- sounds -----------------------------------------------------------------------------------

const CutsceneSounds::GameSounds* CutsceneSounds::FindGame(std::string_view key) const
{
    for (const GameSounds& g : gameSounds)
        if (g.key == key) return &g;
    MissingKey("game sound", key);
    return nullptr;
}

const CutsceneSounds::CutsceneSound* CutsceneSounds::FindCutscene(std::string_view key) const
{
    for (const CutsceneSound& c : cutsceneSounds)
        if (c.key == key) return &c;
    MissingKey("cutscene sound", key);
    return nullptr;
}

bool CutsceneSounds::RequiredObjectMissing(const AudioSetting& s)
{
    return s.requiredObjectActive && !s.requiredObjectActive->ActiveInHierarchy();
}

float CutsceneSounds::Pitch(const AudioSetting& s)
{
    float pitch = s.pitchMod + 1.0f;
    if (s.randomPitchModMin < s.randomPitchModMax && !(s.randomPitchModMin == 0.0f && s.randomPitchModMax == 0.0f)) {
        pitch += SystemRange(s.randomPitchModMin, s.randomPitchModMax);
    }
    return pitch;
}

void CutsceneSounds::PlayGameSound(std::string_view key)
{
    if (!IsEnabled()) return;
    const GameSounds* g = FindGame(key);
    if (!g || RequiredObjectMissing(g->audioSettings)) return;
    const AudioSetting& s = g->audioSettings;
    ICutsceneSoundOut& out = ICutsceneSoundOut::Get();
    if (s.loop && g->preventDuplicateLoops && out.IsPlaying(g->clipName)) return;
    out.Play(g->clipName, s.startMuted ? 0.0f : s.volumeMod + 0.7f, s.loop, Pitch(s), s.priorityMod + 128);
}

void CutsceneSounds::StopGameSoundLoop(std::string_view key)
{
    if (!IsEnabled()) return;
    if (const GameSounds* g = FindGame(key)) ICutsceneSoundOut::Get().Stop(g->clipName, true);
}

void CutsceneSounds::FadeOutGameSound(std::string_view key)
{
    if (!IsEnabled()) return;
    if (const GameSounds* g = FindGame(key)) ICutsceneSoundOut::Get().Fade(g->clipName, 0.0f, true);
}

void CutsceneSounds::FadeOutGameSoundDontStop(std::string_view key)
{
    if (!IsEnabled()) return;
    if (const GameSounds* g = FindGame(key)) ICutsceneSoundOut::Get().Fade(g->clipName, 0.0f, false);
}

void CutsceneSounds::FadeInGameSound(std::string_view key)
{
    if (!IsEnabled()) return;
    if (const GameSounds* g = FindGame(key)) ICutsceneSoundOut::Get().Fade(g->clipName, g->audioSettings.volumeMod + 0.7f, true);
}

void CutsceneSounds::PlayCutsceneSound(std::string_view key)
{
    if (!IsEnabled()) return;
    const CutsceneSound* c = FindCutscene(key);
    if (!c || RequiredObjectMissing(c->audioSettings)) return;
    ICutsceneSoundOut::Get().PlayCutsceneClip(c->audioClip, c->audioSettings.volumeMod + 0.7f, Pitch(c->audioSettings),
                                              c->audioSettings.loop);
}

void CutsceneSounds::StopCutsceneSoundLoop(std::string_view key)
{
    if (!IsEnabled()) return;
    if (const CutsceneSound* c = FindCutscene(key)) ICutsceneSoundOut::Get().StopCutsceneClip(c->audioClip, true);
}

void CutsceneSounds::FadeInCutsceneSound(std::string_view key)
{
    if (!IsEnabled()) return;
    if (const CutsceneSound* c = FindCutscene(key))
        ICutsceneSoundOut::Get().FadeCutsceneClip(c->audioClip, c->audioSettings.volumeMod + 0.7f, true);
}

void CutsceneSounds::FadeOutCutsceneSoundDontStop(std::string_view key)
{
    if (!IsEnabled()) return;
    if (const CutsceneSound* c = FindCutscene(key)) ICutsceneSoundOut::Get().FadeCutsceneClip(c->audioClip, 0.0f, false);
}

// --- shakes, flashes, facing, gem -------------------------------------------------------------

void CutsceneScreenShake::Shake(float x, float y, float decreaseFactor)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, decreaseFactor, 1.0f, false, true);
}

void CutsceneScreenShake::StopScreenShake()
{
    if (CameraController* camera = CameraController::Instance()) camera->StopScreenShake();
}

void CutsceneFlashes::WhiteIn()
{
    if (screenFade) screenFade(engine::Color::White(), 1.0f, true);
}

void CutsceneFlashes::WhiteOut()
{
    if (screenFade) screenFade(engine::Color::White(), 0.0f, false);
}

void CutsceneFlipPlayer::FlipPlayer()
{
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    const bool right = target ? target->Position().x > hero->GetObject().Position().x : flipRight;
    hero->FlipImmediate(right);
}

void CutsceneGem::OnStart()
{
    const auto& gem = CutsceneTriggers::Quest().heroHasBossGem;
    if (!(gem && gem(theme))) GetObject().SetActive(false);
}

// --- particles --------------------------------------------------------------------------------

TrackPooledObjects& CutsceneParticleEffect::CurTrackPooledObjects()
{
    static TrackPooledObjects s_Tracker;
    return s_Tracker;
}

void CutsceneParticleEffect::RemoveAllCutsceneParticles() { CurTrackPooledObjects().RemoveAll(); }

void CutsceneParticleEffect::OnEnable()
{
    const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    const CutsceneObject::ID current = player ? player->GetCurrentCutsceneID() : CutsceneObject::ID::NONE;
    if (lastCutsceneID != current) {
        CurTrackPooledObjects() = TrackPooledObjects{};
        lastCutsceneID = current;
    }
    CurTrackPooledObjects().Add(effectName);
    Spawn();
    if (spawnWithFrequency) {
        spawnTimer = 0;
        nextSpawnTime = 0;
        DrawNextSpawnTime();
    }
}

void CutsceneParticleEffect::OnFixedUpdate()
{
    if (!spawnWithFrequency) return;
    ++spawnTimer;
    if (spawnTimer == nextSpawnTime) {
        Spawn();
        DrawNextSpawnTime();
    }
}

void CutsceneParticleEffect::DrawNextSpawnTime()
{
    const int variance = static_cast<int>(frequencyVariance);
    nextSpawnTime += static_cast<int>(frequency) + (variance > 0 ? Utilities::SystemRandom().Next(-variance, variance) : 0);
    if (spawnTimer >= nextSpawnTime) nextSpawnTime = spawnTimer + 1;
}

void CutsceneParticleEffect::Spawn()
{
    const engine::Vec3 anchor = effectAnchor ? effectAnchor->Position() : GetObject().Position();
    auto make = [](const std::string& name, int variant, bool random, engine::Vec3 at, bool flipped) -> engine::SceneObject* {
        if (spawn) return spawn(name, variant, random, at, flipped);
        ObjectPool* pool = ObjectPool::Instance();
        if (!pool) return nullptr;
        return random ? pool->CreateRandom(name, at, nullptr, flipped) : ObjectPool::CreateIfPooled(name, variant, at, nullptr, flipped);
    };
    engine::SceneObject* created = nullptr;
    if (effectName == "dust puff small") {
        const float xs[3][2] = {{2.0f, 14.0f}, {-14.0f, -2.0f}, {-14.0f, 14.0f}};
        for (const auto& x : xs) {
            const engine::Vec3 at{anchor.x + SystemRange(x[0], x[1]), anchor.y + SystemRange(-rangeY, rangeY), anchor.z};
            make(effectName, 0, false, at, false);
        }
    } else {
        const engine::Vec3 at{anchor.x + SystemRange(-rangeX, rangeX), anchor.y + SystemRange(-rangeY, rangeY), anchor.z};
        const bool flipped = randomFlipX ? Utilities::SystemRandom().Next(2) == 0 : flipX;
        created = make(effectName, createRandom ? -1 : specificTypeIndex, createRandom, at, flipped);
        if (setVelocity && created) {
            if (engine::Rigidbody* body = created->GetComponent<engine::Rigidbody>()) body->SetVelocity(debrisVelocity);
        }
    }
    if (!gameSoundKey.empty()) {
        if (cutsceneSounds) cutsceneSounds->PlayGameSound(gameSoundKey);
        else engine::Log::Error("CutsceneParticleEffect cannot play game sound as no CutsceneSounds assigned");
    }
    if (!cutsceneSoundKey.empty()) {
        if (cutsceneSounds) cutsceneSounds->PlayCutsceneSound(cutsceneSoundKey);
        else engine::Log::Error("CutsceneParticleEffect cannot play cutscene sound as no CutsceneSounds assigned");
    }
}

// --- title card, hero actor, hero snap --------------------------------------------------------

void CutsceneUIElement::SetText(std::string_view locID)
{
    titleText = SaveContext::Translate(locID);
    titleShadowText = titleText;
    if (engine::TextLabel* label = titleLabel.Get()) label->SetText(titleText);
    if (engine::TextLabel* shadow = titleShadowLabel.Get()) shadow->SetText(titleShadowText);
}

void CutsceneUIElement::StartAnim()
{
    IsFinished = false;
    GetObject().SetActive(true);
    if (showTrigger) showTrigger();
    if (showSeconds > 0.0f) StartRoutine(HoldRoutine());
}

engine::Routine CutsceneUIElement::HoldRoutine()
{
    co_await engine::WaitSeconds(showSeconds);
    OnFinishAnim();
}

void CutsceneUIElement::Reset()
{
    IsFinished = false;
    GetObject().SetActive(false);
}

void CutsceneDelvar::OnFixedUpdate()
{
    ++timer;
    if (usesBuffEffects && heroHasBerserkerBuff && heroHasBerserkerBuff()) {
        BerserkerBuff::UpdateBerserkerParticles(timer, particleAnchor ? *particleAnchor : GetObject());
    }
}

void CutsceneSnapDelvar::OnStart()
{
    if (!cutscene) cutscene = GetObject().GetComponentInParent<CutsceneObject::Component>(true);
    if (updateOnStart) Snap();
    if (snapFollowersOnStart) CutsceneObject::SnapFollowersStatic(true, true);
}

void CutsceneSnapDelvar::OnUpdate() { Snap(); }

void CutsceneSnapDelvar::Snap()
{
    if (cutscene && cutscene->HasEnded) return;
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    hero->GetObject().SetPosition(GetObject().Position());
    hero->FlipImmediate(GetObject().LocalScale().x >= 0.0f);
}

// --- camera pan -------------------------------------------------------------------------------

void CutsceneCameraPan::OnEnable()
{
    isPanning = true;
    if (CameraController* camera = CameraController::Instance()) camera->SetIgnoreTimeScale(ignoreTimeScale);
    PanStep();
}

void CutsceneCameraPan::OnDisable()
{
    isPanning = false;
    if (CameraController* camera = CameraController::Instance()) {
        camera->SetIgnoreTimeScale(false);
        camera->StopCameraOnManualTarget();
    }
}

void CutsceneCameraPan::OnFixedUpdate()
{
    if (isPanning) PanStep();
}

void CutsceneCameraPan::PanStep()
{
    CameraController* camera = CameraController::Instance();
    if (!camera) return;
    const engine::Vec3 at = camera->GetObject().Position();
    engine::Vec3 target = at;
    if (returnToPlayer) {
        const Player* hero = StageController::CurrentHero();
        target.y = (hero ? hero->GetObject().Position().y : at.y) + camera->CenterYOffset();
    } else if (panTarget) {
        target = panTarget->Position();
        if (onlyX) target.y = at.y;
        if (onlyY) target.x = at.x;
        target.z = at.z;
    } else {
        engine::Log::Error("cutscene camera pan has no target; the camera stays");
        isPanning = false;
        return;
    }
    camera->SetCameraOnManualTarget(target, true, manualTargetEasing, maxSpeed, maxAcc, false);
    if (snapToPanTargetPosition) camera->GetObject().SetPosition(target);
    if (!camera->HasManualCameraReachedTarget()) return;
    if (stopOnManualTargetAtEnd) camera->StopCameraOnManualTarget();
    if (!callbackIntName.empty() && !hasCalledBack) {
        hasCalledBack = true;
        if (auto* cutscene = GetObject().GetComponentInParent<CutsceneObject::Component>(true)) cutscene->SetInt(callbackIntName, callbackIntValue);
    }
}
