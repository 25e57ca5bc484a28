/*
 * Gives the cutscene components their behaviour, builds them from a template and lets a timeline
 * call them by name. Build adds objects and components first and resolves the object names in
 * their fields in a second pass, when all children exist. CallEvent then maps an operation name to
 * a method of a component on the given object; sounds leave through ICutsceneSoundOut, shakes and
 * pans through CameraController. Particle effects, pans and hero snaps are driven by their own
 * enable, start and update hooks instead. The hero and the camera are looked up anew at each use
 * and may be absent.
 */
#include "story/cutscenes/CutsceneComponents.hpp"

#include <charconv>
#include <map>

#include "engine/ui/TextLabel.hpp"

#include "engine/audio/SoundLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/looks/BerserkerBuff.hpp"
#include "save/SaveContext.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/CutsceneObject.hpp"
#include "story/cutscenes/CutsceneTriggers.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"

namespace {

// The default way out for sounds, straight to SoundManager. Calls that need its instance are
// dropped while there is none, and IsPlaying then answers false.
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

// Not owned: whoever calls ICutsceneSoundOut::Set keeps the object alive until another one, or
// null, is set. Null brings the SoundManager route back.
ICutsceneSoundOut* s_SoundOut = nullptr;

// Scales one random draw into the range from lo to hi. For lo -14, hi -2 and a draw of 0.5 the
// result is -14 + 0.5 * 12 = -8.
float SystemRange(float lo, float hi)
{
    return lo + static_cast<float>(Utilities::SystemRandom().NextDouble()) * (hi - lo);
}

void MissingKey(std::string_view what, std::string_view key)
{
    engine::Log::Error("cutscene sounds: no " + std::string(what) + " entry '" + std::string(key) + "'; nothing plays");
}

} // namespace

// One set of hooks for the whole program, made at the first call, so code that sets a hook and
// code that uses it meet in the same object.
EnchantressFilter::Hooks& EnchantressFilter::Get()
{
    static Hooks s_Hooks;
    return s_Hooks;
}

ICutsceneSoundOut& ICutsceneSoundOut::Get()
{
    // Made at the first call rather than at program start, so the order in which other statics are
    // set up does not matter.
    static ServiceSoundOut s_Service;
    return s_SoundOut ? *s_SoundOut : s_Service;
}

void ICutsceneSoundOut::Set(ICutsceneSoundOut* out) { s_SoundOut = out; }

// --- sounds -----------------------------------------------------------------------------------

const CutsceneSounds::GameSounds* CutsceneSounds::FindGame(std::string_view key) const
{
    // The first entry with the key wins, so a later duplicate is never reached. The pointer goes
    // into the vector and holds only until the list changes.
    for (const GameSounds& g : gameSounds)
        if (g.key == key) return &g;
    MissingKey("game sound", key);
    return nullptr;
}

// Searches its own list, so a game sound and a cutscene sound may share a key without getting in
// each other's way.
const CutsceneSounds::CutsceneSound* CutsceneSounds::FindCutscene(std::string_view key) const
{
    for (const CutsceneSound& c : cutsceneSounds)
        if (c.key == key) return &c;
    MissingKey("cutscene sound", key);
    return nullptr;
}

// A setting that names no object is never held back. The test is on the hierarchy, so an object
// that is itself active under an inactive parent counts as missing.
bool CutsceneSounds::RequiredObjectMissing(const AudioSetting& s)
{
    return s.requiredObjectActive && !s.requiredObjectActive->ActiveInHierarchy();
}

// The authored pitchMod is an offset from the normal pitch of 1. With pitchMod 0.1, a random range
// of -0.2 to 0.2 and a draw of 0.75, the pitch is 1.1 + 0.1 = 1.2. Equal or reversed bounds add
// nothing, so 0.1 to 0.1 does not shift the pitch.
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
    // Only loops are held to one copy, and only when the entry asks for it; a one-shot may sound
    // over itself.
    if (s.loop && g->preventDuplicateLoops && out.IsPlaying(g->clipName)) return;
    // volumeMod and priorityMod are offsets from 0.7 and 128: a volumeMod of 0.1 plays at 0.8. A
    // sound that starts muted begins at 0, and FadeInGameSound later aims for that same 0.8.
    out.Play(g->clipName, s.startMuted ? 0.0f : s.volumeMod + 0.7f, s.loop, Pitch(s), s.priorityMod + 128);
}

// Stops only looping plays of the clip. The required object is not asked here, so a loop can still
// be ended after that object has gone inactive.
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

// Unlike FadeOutGameSound, this asks the sound to keep running at zero, so that FadeInGameSound
// can raise it again later.
void CutsceneSounds::FadeOutGameSoundDontStop(std::string_view key)
{
    if (!IsEnabled()) return;
    if (const GameSounds* g = FindGame(key)) ICutsceneSoundOut::Get().Fade(g->clipName, 0.0f, false);
}

void CutsceneSounds::FadeInGameSound(std::string_view key)
{
    if (!IsEnabled()) return;
    // The target must stay the same sum as in PlayGameSound, or a faded-in sound would settle at
    // another level than one started at full volume.
    if (const GameSounds* g = FindGame(key)) ICutsceneSoundOut::Get().Fade(g->clipName, g->audioSettings.volumeMod + 0.7f, true);
}

void CutsceneSounds::PlayCutsceneSound(std::string_view key)
{
    if (!IsEnabled()) return;
    const CutsceneSound* c = FindCutscene(key);
    if (!c || RequiredObjectMissing(c->audioSettings)) return;
    // Goes by the clip that was fetched when the component was built, not by its name as game
    // sounds do. Stopping and fading use the same clip pointer, which is how they find this sound
    // again.
    ICutsceneSoundOut::Get().PlayCutsceneClip(c->audioClip, c->audioSettings.volumeMod + 0.7f, Pitch(c->audioSettings),
                                              c->audioSettings.loop);
}

// The cutscene's own loops change seldom: each change is logged, so a run shows them follow the hero.
void CutsceneSounds::StopCutsceneSoundLoop(std::string_view key)
{
    if (!IsEnabled()) return;
    if (const CutsceneSound* c = FindCutscene(key)) {
        ICutsceneSoundOut::Get().StopCutsceneClip(c->audioClip, true);
        engine::Log::Info("cutscene sound '" + c->key + "' stops");
    }
}

void CutsceneSounds::FadeInCutsceneSound(std::string_view key)
{
    if (!IsEnabled()) return;
    if (const CutsceneSound* c = FindCutscene(key)) {
        ICutsceneSoundOut::Get().FadeCutsceneClip(c->audioClip, c->audioSettings.volumeMod + 0.7f, true);
        engine::Log::Info("cutscene sound '" + c->key + "' fades in");
    }
}

void CutsceneSounds::FadeOutCutsceneSoundDontStop(std::string_view key)
{
    if (!IsEnabled()) return;
    if (const CutsceneSound* c = FindCutscene(key)) {
        // The clip is told not to stop at zero, which leaves it running for FadeInCutsceneSound to
        // bring back.
        ICutsceneSoundOut::Get().FadeCutsceneClip(c->audioClip, 0.0f, false);
        engine::Log::Info("cutscene sound '" + c->key + "' fades out");
    }
}

// --- shakes, flashes, facing, gem -------------------------------------------------------------

void CutsceneScreenShake::Shake(float x, float y, float decreaseFactor)
{
    // x and y are separate strengths, so a shake along one axis passes 0 for the other. Without a
    // camera the call does nothing.
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, decreaseFactor, 1.0f, false, true);
}

void CutsceneScreenShake::StopScreenShake()
{
    if (CameraController* camera = CameraController::Instance()) camera->StopScreenShake();
}

void CutsceneFlashes::WhiteIn()
{
    // The fade is drawn by whatever is set as the screenFade hook; with none set, both flashes do
    // nothing.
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
    // A target, when set, overrides flipRight: the hero turns towards it. The comparison is
    // strict, so with both at x 40 he faces left.
    const bool right = target ? target->Position().x > hero->GetObject().Position().x : flipRight;
    hero->FlipImmediate(right);
}

void CutsceneGem::OnStart()
{
    const auto& gem = CutsceneTriggers::Quest().heroHasBossGem;
    // The gem hides itself both when the quest hook is not set and when it answers no. This is
    // decided once, at start.
    if (!(gem && gem(theme))) GetObject().SetActive(false);
}

// --- particles --------------------------------------------------------------------------------

TrackPooledObjects& CutsceneParticleEffect::CurTrackPooledObjects()
{
    // One tracker shared by all particle effects, so that RemoveAllCutsceneParticles can clear the
    // effects of many components in a single call.
    static TrackPooledObjects s_Tracker;
    return s_Tracker;
}

void CutsceneParticleEffect::RemoveAllCutsceneParticles() { CurTrackPooledObjects().RemoveAll(); }

void CutsceneParticleEffect::OnEnable()
{
    const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    const CutsceneObject::ID current = player ? player->GetCurrentCutsceneID() : CutsceneObject::ID::NONE;
    // A changed cutscene starts the tracker afresh, so a later removal covers the effect names
    // noted for the current one. Outside a cutscene player the id counts as NONE.
    if (lastCutsceneID != current) {
        CurTrackPooledObjects() = TrackPooledObjects{};
        lastCutsceneID = current;
    }
    CurTrackPooledObjects().Add(effectName);
    Spawn();
    // The first spawn has just happened above; the timer covers the ones after it. Both counters
    // go back to 0, so an effect that is enabled again starts a new schedule instead of continuing
    // the old one.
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
    // Testing for equality is enough because DrawNextSpawnTime always leaves nextSpawnTime ahead
    // of spawnTimer. Time is counted in fixed steps, not seconds.
    if (spawnTimer == nextSpawnTime) {
        Spawn();
        DrawNextSpawnTime();
    }
}

void CutsceneParticleEffect::DrawNextSpawnTime()
{
    const int variance = static_cast<int>(frequencyVariance);
    // The gap is added to the previous planned step. With frequency 10 and variance 3, draws of -2
    // and 1 give spawns at step 8 and then at 8 + 10 + 1 = 19.
    nextSpawnTime += static_cast<int>(frequency) + (variance > 0 ? Utilities::SystemRandom().Next(-variance, variance) : 0);
    // A variance larger than the frequency can plan a step that has already passed, which the
    // equality test would never meet, and spawning would stop. At step 8 with frequency 2 and a
    // draw of -4 the plan is 6, so it is moved to 9.
    if (spawnTimer >= nextSpawnTime) nextSpawnTime = spawnTimer + 1;
}

void CutsceneParticleEffect::Spawn()
{
    const engine::Vec3 anchor = effectAnchor ? effectAnchor->Position() : GetObject().Position();
    // The spawn hook, when set, takes the place of the object pool entirely. Without a hook or a
    // pool the answer is null, so the result has to be checked before use.
    auto make = [](const std::string& name, int variant, bool random, engine::Vec3 at, bool flipped) -> engine::SceneObject* {
        if (spawn) return spawn(name, variant, random, at, flipped);
        ObjectPool* pool = ObjectPool::Instance();
        if (!pool) return nullptr;
        return random ? pool->CreateRandom(name, at, nullptr, flipped) : ObjectPool::CreateIfPooled(name, variant, at, nullptr, flipped);
    };
    engine::SceneObject* created = nullptr;
    if (effectName == kDustPuffSmall) {
        // Small dust comes as three puffs: one to the right, one to the left and one anywhere
        // between. For an anchor at x 100 they land in 102 to 114, 86 to 98 and 86 to 114. Only
        // rangeY is taken from the settings here; rangeX, the flips and the velocity play no part.
        const float xs[3][2] = {{2.0f, 14.0f}, {-14.0f, -2.0f}, {-14.0f, 14.0f}};
        for (const auto& x : xs) {
            const engine::Vec3 at{anchor.x + SystemRange(x[0], x[1]), anchor.y + SystemRange(-rangeY, rangeY), anchor.z};
            make(effectName, 0, false, at, false);
        }
    } else {
        const engine::Vec3 at{anchor.x + SystemRange(-rangeX, rangeX), anchor.y + SystemRange(-rangeY, rangeY), anchor.z};
        // randomFlipX takes precedence: when it is set, flipX is not looked at.
        const bool flipped = randomFlipX ? Utilities::SystemRandom().Next(2) == 0 : flipX;
        if (!createRandom && effectName == kFlameParticle) {
            // The enchantress's flames belong to her screen filter, which draws them over the scene.
            created = EnchantressFilter::Get().spawnParticle(at);
        } else {
            // A random pick sends -1 as its index. The pool's random path does not use it, but the
            // spawn hook receives it.
            created = make(effectName, createRandom ? -1 : specificTypeIndex, createRandom, at, flipped);
        }
        // Debris takes its speed through its own SetVel, so it is looked for first and a Rigidbody
        // is used only when there is none.
        WarningDebris* debris = created && effectName == kWarningDebris ? created->GetComponent<WarningDebris>() : nullptr;
        if (setVelocity && created) {
            if (debris) {
                debris->SetVel(debrisVelocity.x, debrisVelocity.y);
            } else if (engine::Rigidbody* body = created->GetComponent<engine::Rigidbody>()) {
                body->SetVelocity(debrisVelocity);
            }
        }
        // A cutscene's debris lands where the hero sees it: its dust comes even in a boss room.
        if (debris) debris->AlwaysSpawnDust = true;
    }
    // The sounds belong to the spawn, not to the object: they play once per Spawn call, also for
    // the three puffs together, and even when the pool gave nothing.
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
    // The translated text is kept in the component as well as in the labels, so it is there even
    // when a label is missing. The shadow must carry the same words as the title.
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
    // With showSeconds at 0 or below no timer runs, and the card ends only when something else
    // calls OnFinishAnim, such as the timeline event of that name.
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

bool CutsceneDelvar::HeroHasBerserkerBuff()
{
    // No hero, or a hero without the buff component, simply counts as no buff.
    const Player* hero = StageController::CurrentHero();
    const BerserkerBuff* buff = hero ? hero->GetObject().GetComponent<BerserkerBuff>() : nullptr;
    return buff && buff->IsActive();
}

void CutsceneDelvar::OnFixedUpdate()
{
    // Counts on while the buff is off too, so the particles take their timing from the component's
    // whole life and not from the moment the buff began.
    ++timer;
    if (usesBuffEffects && HeroHasBerserkerBuff()) {
        BerserkerBuff::UpdateBerserkerParticles(timer, particleAnchor ? *particleAnchor : GetObject());
    }
}

void CutsceneSnapDelvar::OnStart()
{
    // Build sets the cutscene directly; the search among the parents serves a component that was
    // added in another way.
    if (!cutscene) cutscene = GetObject().GetComponentInParent<CutsceneObject::Component>(true);
    if (updateOnStart) Snap();
    // Followers come after the hero, so that they gather where he has just been put.
    if (snapFollowersOnStart) CutsceneObject::SnapFollowersStatic(true, true);
}

// Repeated each update, so the hero follows this object wherever it is moved during the cutscene.
void CutsceneSnapDelvar::OnUpdate() { Snap(); }

void CutsceneSnapDelvar::Snap()
{
    // Once the cutscene has ended the hero must be let go, or every update would pull him back
    // here. With no cutscene found the snapping goes on for as long as the component updates.
    if (cutscene && cutscene->HasEnded) return;
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    hero->GetObject().SetPosition(GetObject().Position());
    // The object's mirroring decides the facing: an x scale of -1 turns the hero left, and 0 or
    // above turns him right.
    hero->FlipImmediate(GetObject().LocalScale().x >= 0.0f);
}

// --- camera pan -------------------------------------------------------------------------------

void CutsceneCameraPan::OnEnable()
{
    // Set before the first PanStep, because that step clears it again when there is no target.
    // Stepping here starts the pan at once instead of at the next fixed update.
    isPanning = true;
    if (CameraController* camera = CameraController::Instance()) camera->SetIgnoreTimeScale(ignoreTimeScale);
    PanStep();
}

void CutsceneCameraPan::OnDisable()
{
    isPanning = false;
    if (CameraController* camera = CameraController::Instance()) {
        // Hands the camera back however far the pan got: without this it would stay on the manual
        // target after the component is switched off.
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
    // Returning to the hero wins over a panTarget. Only the height is taken from him: with the
    // hero at y 30 and an offset of 12 the camera heads for y 42, while x and z stay its own.
    if (returnToPlayer) {
        const Player* hero = StageController::CurrentHero();
        target.y = (hero ? hero->GetObject().Position().y : at.y) + camera->CenterYOffset();
    } else if (panTarget) {
        target = panTarget->Position();
        // Each flag freezes the other axis at the camera's present place, so setting both leaves
        // the camera where it is. The depth is never taken from the target, whatever the flags
        // say.
        if (onlyX) target.y = at.y;
        if (onlyY) target.x = at.x;
        target.z = at.z;
    } else {
        engine::Log::Error("cutscene camera pan has no target; the camera stays");
        // Ends the steps, so the error is logged once per enable and not on every fixed update.
        isPanning = false;
        return;
    }
    // Given anew on each step from the target's present position, so a panTarget that moves is
    // followed.
    camera->SetCameraOnManualTarget(target, true, manualTargetEasing, maxSpeed, maxAcc, false);
    // The jump comes before the arrival test, which therefore already sees the camera in its new
    // place.
    if (snapToPanTargetPosition) camera->GetObject().SetPosition(target);
    if (!camera->HasManualCameraReachedTarget()) return;
    if (stopOnManualTargetAtEnd) camera->StopCameraOnManualTarget();
    // The arrival test can hold for many steps in a row; hasCalledBack makes sure the cutscene's
    // int is set at the first of them only.
    if (!callbackIntName.empty() && !hasCalledBack) {
        hasCalledBack = true;
        if (auto* cutscene = GetObject().GetComponentInParent<CutsceneObject::Component>(true)) cutscene->SetInt(callbackIntName, callbackIntValue);
    }
}

// --- building a template's contents ------------------------------------------------------------

namespace CutsceneComponents {
namespace {

using CutsceneObject::ComponentEntry;

// Keep this list in step with the branches of Builder::Add: a name that stands only here passes
// IsKnownComponent but builds nothing.
constexpr std::string_view kKnownComponents[] = {
    "CutsceneSounds",    "CutsceneCameraPan", "CutsceneParticleEffect", "CutsceneScreenShake", "CutsceneFlashes",
    "CutsceneFlipPlayer", "CutsceneReference", "CutsceneGem",           "CutsceneDelvar",      "CutsceneSnapDelvar",
    "Shake",
};

// The objects the fields name are looked up once every child is made.
class Builder {
public:
    // Lives for a single Build call. The stored links hold this builder and references into
    // components, so LinkAll has to run before either goes away.
    Builder(CutsceneObject::Component& instance, std::string source) : m_Instance(instance), m_Source(std::move(source)) {}

    void Add(engine::SceneObject& object, const ComponentEntry& entry);
    void LinkAll()
    {
        for (const auto& link : m_Links) link();
    }

private:
    engine::SceneObject* Find(const std::string& name, std::string_view field) const
    {
        engine::SceneObject& root = m_Instance.GetObject();
        // kSelfTarget stands for the cutscene's root, which is not among its own descendants and
        // so is answered before the search.
        if (name == CutsceneObject::Component::kSelfTarget) return &root;
        if (engine::SceneObject* found = root.FindInDescendants(name)) return found;
        engine::Log::Error("cutscene " + m_Source + ": " + std::string(field) + " names no object '" + name + "'; it stays empty");
        return nullptr;
    }
    // slot lives in a component, which stays where it is while the cutscene lives.
    void LinkObject(const engine::Value& fields, std::string_view field, engine::Handle<engine::SceneObject>& slot)
    {
        // An absent or empty field is a normal choice and logs nothing; only a name that cannot be
        // found is an error.
        const std::string name = fields[field].AsString();
        if (name.empty()) return;
        // The name is copied, but field is kept as a view and slot as a reference. So field has to
        // be a string literal, as it is in the calls here, and slot must not move before LinkAll.
        m_Links.push_back([this, name, field, &slot] {
            if (engine::SceneObject* found = Find(name, field)) slot = found;
        });
    }
    void AddSounds(CutsceneSounds& sounds, const engine::Value& fields);
    static void ReadSetting(CutsceneSounds::AudioSetting& s, const engine::Value& v);

    CutsceneObject::Component& m_Instance;
    std::string m_Source;
    std::vector<std::function<void()>> m_Links;
};

void Builder::ReadSetting(CutsceneSounds::AudioSetting& s, const engine::Value& v)
{
    // Each field that is absent keeps the value already in the setting. requiredObjectActive is
    // not read here because it names an object, which may not exist yet.
    s.volumeMod = v["volumeMod"].AsFloat(s.volumeMod);
    s.pitchMod = v["pitchMod"].AsFloat(s.pitchMod);
    s.randomPitchModMin = v["randomPitchModMin"].AsFloat(s.randomPitchModMin);
    s.randomPitchModMax = v["randomPitchModMax"].AsFloat(s.randomPitchModMax);
    s.loop = v["loop"].AsBool(s.loop);
    s.priorityMod = v["priorityMod"].AsInt(s.priorityMod);
    s.startMuted = v["startMuted"].AsBool(s.startMuted);
}

void Builder::AddSounds(CutsceneSounds& sounds, const engine::Value& fields)
{
    // Kept in step with the sound lists: an entry is added to both or to neither, so index i means
    // the same sound in each. The links cannot be made inside the loops, because a growing vector
    // moves its entries and the stored references would point at their old place.
    std::vector<const engine::Value*> gameSettings, cutsceneSettings;
    for (const engine::Value& entry : fields["gameSounds"].Items()) {
        CutsceneSounds::GameSounds g;
        g.key = entry["key"].AsString();
        g.clipName = entry["clipName"].AsString();
        if (g.key.empty() || g.clipName.empty()) {
            engine::Log::Error("cutscene " + m_Source + ": a game sound needs a key and a clipName; it is left out");
            continue;
        }
        g.preventDuplicateLoops = entry["preventDuplicateLoops"].AsBool(false);
        ReadSetting(g.audioSettings, entry["audioSettings"]);
        sounds.gameSounds.push_back(std::move(g));
        gameSettings.push_back(&entry["audioSettings"]);
    }
    for (const engine::Value& entry : fields["cutsceneSounds"].Items()) {
        CutsceneSounds::CutsceneSound c;
        c.key = entry["key"].AsString();
        // The clip name falls back to the key, so an entry with only the key "roar" loads the clip
        // "roar". A game sound has no such fallback and needs both.
        c.clipName = entry["clip"].AsString(c.key);
        if (c.key.empty()) {
            engine::Log::Error("cutscene " + m_Source + ": a cutscene sound needs a key; it is left out");
            continue;
        }
        c.audioClip = engine::SoundLibrary::Shared().Get(c.clipName);
        ReadSetting(c.audioSettings, entry["audioSettings"]);
        sounds.cutsceneSounds.push_back(std::move(c));
        cutsceneSettings.push_back(&entry["audioSettings"]);
    }
    // Every entry is in: their addresses hold from here on.
    for (size_t i = 0; i < gameSettings.size(); ++i)
        LinkObject(*gameSettings[i], "requiredObjectActive", sounds.gameSounds[i].audioSettings.requiredObjectActive);
    for (size_t i = 0; i < cutsceneSettings.size(); ++i)
        LinkObject(*cutsceneSettings[i], "requiredObjectActive", sounds.cutsceneSounds[i].audioSettings.requiredObjectActive);
}

void Builder::Add(engine::SceneObject& object, const ComponentEntry& entry)
{
    // Each read passes the component's own default along, so a template only has to write what
    // differs. A type without a branch below adds nothing and logs nothing.
    const engine::Value& f = entry.fields;
    const std::string& type = entry.type;
    if (type == "CutsceneReference") {
        object.AddComponent<CutsceneReference>().Reference = f["Reference"].AsString(object.Name());
    } else if (type == "CutsceneSounds") {
        AddSounds(object.AddComponent<CutsceneSounds>(), f);
    } else if (type == "CutsceneScreenShake") {
        object.AddComponent<CutsceneScreenShake>();
    } else if (type == "CutsceneFlashes") {
        object.AddComponent<CutsceneFlashes>();
    } else if (type == "CutsceneFlipPlayer") {
        auto& flip = object.AddComponent<CutsceneFlipPlayer>();
        flip.flipRight = f["flipRight"].AsBool(flip.flipRight);
        LinkObject(f, "target", flip.target);
    } else if (type == "CutsceneGem") {
        auto& gem = object.AddComponent<CutsceneGem>();
        // An absent theme quietly keeps the default; only a name that is written but unknown is
        // logged.
        if (f.Has("theme")) {
            if (const std::optional<ThemeId> theme = ThemeIdFromName(f["theme"].AsString())) {
                gem.theme = *theme;
            } else {
                engine::Log::Error("cutscene " + m_Source + ": CutsceneGem names no theme '" + f["theme"].AsString() + "'; it keeps " +
                                   std::string(ThemeIdName(gem.theme)));
            }
        }
    } else if (type == "CutsceneCameraPan") {
        auto& pan = object.AddComponent<CutsceneCameraPan>();
        LinkObject(f, "panTarget", pan.panTarget);
        pan.onlyX = f["onlyX"].AsBool(pan.onlyX);
        pan.onlyY = f["onlyY"].AsBool(pan.onlyY);
        pan.ignoreTimeScale = f["ignoreTimeScale"].AsBool(pan.ignoreTimeScale);
        pan.manualTargetEasing = f["manualTargetEasing"].AsFloat(pan.manualTargetEasing);
        pan.maxSpeed = f["maxSpeed"].AsFloat(pan.maxSpeed);
        pan.maxAcc = f["maxAcc"].AsFloat(pan.maxAcc);
        pan.snapToPanTargetPosition = f["snapToPanTargetPosition"].AsBool(pan.snapToPanTargetPosition);
        pan.callbackIntName = f["callbackIntName"].AsString(pan.callbackIntName);
        pan.callbackIntValue = f["callbackIntValue"].AsInt(pan.callbackIntValue);
        pan.returnToPlayer = f["returnToPlayer"].AsBool(pan.returnToPlayer);
        pan.stopOnManualTargetAtEnd = f["stopOnManualTargetAtEnd"].AsBool(pan.stopOnManualTargetAtEnd);
    } else if (type == "CutsceneParticleEffect") {
        auto& p = object.AddComponent<CutsceneParticleEffect>();
        p.effectName = f["effectName"].AsString(p.effectName);
        p.createRandom = f["createRandom"].AsBool(p.createRandom);
        p.specificTypeIndex = f["specificTypeIndex"].AsInt(p.specificTypeIndex);
        LinkObject(f, "effectAnchor", p.effectAnchor);
        p.rangeX = f["rangeX"].AsFloat(p.rangeX);
        p.rangeY = f["rangeY"].AsFloat(p.rangeY);
        p.flipX = f["flipX"].AsBool(p.flipX);
        p.randomFlipX = f["randomFlipX"].AsBool(p.randomFlipX);
        p.setVelocity = f["setVelocity"].AsBool(p.setVelocity);
        if (const engine::Value& v = f["debrisVelocity"]; v.IsArray() && v.Size() == 2) p.debrisVelocity = {v[0].AsFloat(), v[1].AsFloat()};
        p.spawnWithFrequency = f["spawnWithFrequency"].AsBool(p.spawnWithFrequency);
        // Clamped before the cast, since a negative number would turn into a huge unsigned one: -1
        // becomes 0 and not 4294967295.
        p.frequency = static_cast<unsigned>(std::max(0, f["frequency"].AsInt(static_cast<int>(p.frequency))));
        p.frequencyVariance = static_cast<unsigned>(std::max(0, f["frequencyVariance"].AsInt(static_cast<int>(p.frequencyVariance))));
        p.gameSoundKey = f["gameSoundKey"].AsString(p.gameSoundKey);
        p.cutsceneSoundKey = f["cutsceneSoundKey"].AsString(p.cutsceneSoundKey);
        // The sounds it plays: the object named, else the cutscene's own.
        const std::string soundsAt = f["cutsceneSounds"].AsString(std::string(CutsceneObject::Component::kSelfTarget));
        // Looked up late, because the named object or its CutsceneSounds may be added after this
        // effect. If the object has none the pointer stays null, and Spawn logs that when a sound
        // key is set.
        m_Links.push_back([this, &p, soundsAt] {
            if (engine::SceneObject* at = Find(soundsAt, "cutsceneSounds")) p.cutsceneSounds = at->GetComponent<CutsceneSounds>();
        });
    } else if (type == "CutsceneDelvar") {
        auto& delvar = object.AddComponent<CutsceneDelvar>();
        LinkObject(f, "particleAnchor", delvar.particleAnchor);
        delvar.usesBuffEffects = f["usesBuffEffects"].AsBool(delvar.usesBuffEffects);
    } else if (type == "CutsceneSnapDelvar") {
        auto& snap = object.AddComponent<CutsceneSnapDelvar>();
        snap.updateOnStart = f["updateOnStart"].AsBool(snap.updateOnStart);
        snap.snapFollowersOnStart = f["snapFollowersOnStart"].AsBool(snap.snapFollowersOnStart);
        // Given directly, so Snap can see when the cutscene has ended without OnStart having to
        // search for it.
        snap.cutscene = &m_Instance;
    } else if (type == "Shake") {
        object.AddComponent<Shake>();
    }
}

} // namespace

// The match is exact, including upper and lower case.
bool IsKnownComponent(std::string_view type)
{
    for (std::string_view known : kKnownComponents)
        if (known == type) return true;
    return false;
}

void Build(const CutsceneObject::CutsceneTemplate& cutscene, CutsceneObject::Component& instance)
{
    engine::SceneObject& root = instance.GetObject();
    Builder builder(instance, std::string(CutsceneObject::IdName(cutscene.m_ID)));
    // The root's components come first and may name actors and points that are not made yet; that
    // works because names are only noted here and resolved by LinkAll.
    for (const CutsceneObject::ComponentEntry& entry : cutscene.components) builder.Add(root, entry);
    // The cutscene's own figures stand under it before its timeline first moves them.
    for (const CutsceneObject::CutsceneActor& actor : cutscene.actors) {
        engine::SceneObject& object = CutsceneActors::Build(actor.actor, &root, {actor.at.x, actor.at.y, 0.0f}, false);
        object.SetActive(actor.active);
        for (const CutsceneObject::ComponentEntry& entry : actor.components) builder.Add(object, entry);
    }
    for (const CutsceneObject::CutscenePoint& point : cutscene.points) {
        engine::SceneObject& object = root.CreateChild(point.name);
        object.SetLocalPosition({point.at.x, point.at.y, 0.0f});
        object.SetActive(point.active);
        for (const CutsceneObject::ComponentEntry& entry : point.components) builder.Add(object, entry);
    }
    // Must follow both loops above: a name looked up sooner would miss an actor or point made
    // later and leave its field empty.
    builder.LinkAll();
    // Gathered last, when the root, the actors and the points all carry their components.
    instance.cutsceneReferences = root.GetComponentsInChildren<CutsceneReference>(true);
}

// --- the timeline's events ---------------------------------------------------------------------

namespace {

using EventCall = bool (*)(engine::SceneObject&, std::string_view argument);

// The method is a template argument, so each use becomes a plain function that fits EventCall and
// needs no captured state. False means only that the object lacks the component; the event's
// argument is not used.
template <class C, void (C::*Op)()>
bool Plain(engine::SceneObject& object, std::string_view)
{
    C* c = object.GetComponent<C>();
    if (c) (c->*Op)();
    return c != nullptr;
}

// Like Plain, but hands the event's argument on as the sound key. A key that is not found still
// answers true, since the component was there; the lookup logs the miss.
template <class C, void (C::*Op)(std::string_view)>
bool Keyed(engine::SceneObject& object, std::string_view key)
{
    C* c = object.GetComponent<C>();
    if (c) (c->*Op)(key);
    return c != nullptr;
}

template <void (CutsceneScreenShake::*Op)(float)>
bool Strength(engine::SceneObject& object, std::string_view argument)
{
    CutsceneScreenShake* c = object.GetComponent<CutsceneScreenShake>();
    if (!c) return false;
    float strength = 0.0f;
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), strength);
    // The whole argument has to be a number: "0.5" passes, while "0.5x" stops at the x and is
    // refused, as is an empty text.
    if (error != std::errc{} || end != argument.data() + argument.size()) {
        engine::Log::Error("cutscene shake: the strength '" + std::string(argument) + "' is not a number; no shake");
        // True although nothing shakes: the component exists, and false would make CallEvent
        // report it as missing.
        return true;
    }
    (c->*Op)(strength);
    return true;
}

// The name is only for the report when the component is absent; the lookup itself goes by the type
// built into call. The two must therefore name the same class.
struct EventEntry {
    std::string_view component;
    EventCall call;
};

const std::map<std::string_view, EventEntry>& Events()
{
    using S = CutsceneScreenShake;
    using Snd = CutsceneSounds;
    // Built once, at the first event. The keys and component names are views of string literals,
    // so they stay valid for the whole run. The cast in the "Shake" entry picks the overload with
    // one strength over the one that takes x, y and a decrease factor.
    static const std::map<std::string_view, EventEntry> kEvents = {
        {"TwoHorizontalShake", {"CutsceneScreenShake", &Plain<S, &S::TwoHorizontalShake>}},
        {"FourHorizontalShake", {"CutsceneScreenShake", &Plain<S, &S::FourHorizontalShake>}},
        {"SixHorizontalShake", {"CutsceneScreenShake", &Plain<S, &S::SixHorizontalShake>}},
        {"EightHorizontalShake", {"CutsceneScreenShake", &Plain<S, &S::EightHorizontalShake>}},
        {"TenHorizontalShake", {"CutsceneScreenShake", &Plain<S, &S::TenHorizontalShake>}},
        {"TwoVerticalShake", {"CutsceneScreenShake", &Plain<S, &S::TwoVerticalShake>}},
        {"EightVerticalShake", {"CutsceneScreenShake", &Plain<S, &S::EightVerticalShake>}},
        {"TenVerticalShake", {"CutsceneScreenShake", &Plain<S, &S::TenVerticalShake>}},
        {"ConstantTwoHorizontalShake", {"CutsceneScreenShake", &Plain<S, &S::ConstantTwoHorizontalShake>}},
        {"ConstantSixHorizontalShake", {"CutsceneScreenShake", &Plain<S, &S::ConstantSixHorizontalShake>}},
        {"ConstantEightHorizontalShake", {"CutsceneScreenShake", &Plain<S, &S::ConstantEightHorizontalShake>}},
        {"ConstantTenHorizontalShake", {"CutsceneScreenShake", &Plain<S, &S::ConstantTenHorizontalShake>}},
        {"ConstantTwelveHorizontalShake", {"CutsceneScreenShake", &Plain<S, &S::ConstantTwelveHorizontalShake>}},
        {"HorizontalShake", {"CutsceneScreenShake", &Strength<&S::HorizontalShake>}},
        {"VerticalShake", {"CutsceneScreenShake", &Strength<&S::VerticalShake>}},
        {"Shake", {"CutsceneScreenShake", &Strength<static_cast<void (S::*)(float)>(&S::Shake)>}},
        {"ConstantHorizontalShake", {"CutsceneScreenShake", &Strength<&S::ConstantHorizontalShake>}},
        {"ConstantVerticalShake", {"CutsceneScreenShake", &Strength<&S::ConstantVerticalShake>}},
        {"ConstantShake", {"CutsceneScreenShake", &Strength<&S::ConstantShake>}},
        {"StopScreenShake", {"CutsceneScreenShake", &Plain<S, &S::StopScreenShake>}},
        {"PlayGameSound", {"CutsceneSounds", &Keyed<Snd, &Snd::PlayGameSound>}},
        {"StopGameSoundLoop", {"CutsceneSounds", &Keyed<Snd, &Snd::StopGameSoundLoop>}},
        {"FadeOutGameSound", {"CutsceneSounds", &Keyed<Snd, &Snd::FadeOutGameSound>}},
        {"FadeOutGameSoundDontStop", {"CutsceneSounds", &Keyed<Snd, &Snd::FadeOutGameSoundDontStop>}},
        {"FadeInGameSound", {"CutsceneSounds", &Keyed<Snd, &Snd::FadeInGameSound>}},
        {"PlayCutsceneSound", {"CutsceneSounds", &Keyed<Snd, &Snd::PlayCutsceneSound>}},
        {"StopCutsceneSoundLoop", {"CutsceneSounds", &Keyed<Snd, &Snd::StopCutsceneSoundLoop>}},
        {"FadeInCutsceneSound", {"CutsceneSounds", &Keyed<Snd, &Snd::FadeInCutsceneSound>}},
        {"FadeOutCutsceneSoundDontStop", {"CutsceneSounds", &Keyed<Snd, &Snd::FadeOutCutsceneSoundDontStop>}},
        {"WhiteIn", {"CutsceneFlashes", &Plain<CutsceneFlashes, &CutsceneFlashes::WhiteIn>}},
        {"WhiteOut", {"CutsceneFlashes", &Plain<CutsceneFlashes, &CutsceneFlashes::WhiteOut>}},
        {"FlipPlayer", {"CutsceneFlipPlayer", &Plain<CutsceneFlipPlayer, &CutsceneFlipPlayer::FlipPlayer>}},
        {"OnFinishAnim", {"CutsceneUIElement", &Plain<CutsceneUIElement, &CutsceneUIElement::OnFinishAnim>}},
    };
    return kEvents;
}

} // namespace

// missing is written only with NO_COMPONENT and is left as it was otherwise. DONE means the call
// reached the component, not that it had an effect: a disabled CutsceneSounds or a refused shake
// strength also ends there.
EventAnswer CallEvent(engine::SceneObject& object, std::string_view operation, std::string_view argument, std::string_view& missing)
{
    const auto& events = Events();
    const auto it = events.find(operation);
    if (it == events.end()) return EventAnswer::UNKNOWN_OPERATION;
    if (!it->second.call(object, argument)) {
        missing = it->second.component;
        return EventAnswer::NO_COMPONENT;
    }
    engine::Log::Info("cutscene event: " + std::string(operation) + " on '" + object.Name() + "'");
    return EventAnswer::DONE;
}

} // namespace CutsceneComponents
