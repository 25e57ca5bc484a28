#pragma once
// Small components a cutscene puts on itself or its children so its timeline can move the camera,
// flash the screen, turn the hero, spawn particles, shake the camera, play sounds, show a title
// card and stand in for the hero. Their operations are the timeline's events.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/assets/TrackPooledObjects.hpp"
#include "foundation/links/Hook.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"

namespace CutsceneObject {
class Component;
}
namespace engine {
class TextLabel;
}

// What the flame particles of a cutscene ask of the enchantress boss's screen filter: its particle
// spawner makes the flame at a world point (the bosses fill it; neutral: no flame).
namespace EnchantressFilter {
struct Hooks {
    Hook<engine::SceneObject*(engine::Vec3 at)> spawnParticle{"EnchantressFilter.spawnParticle", LinkOwner::kBosses};
};
Hooks& Get();
} // namespace EnchantressFilter

// A child the cutscene's events find by name.
class CutsceneReference : public engine::Component {
public:
    std::string Reference;
};

// What the sound components ask of the sound service; a test stands in its own.
class ICutsceneSoundOut {
public:
    virtual ~ICutsceneSoundOut() = default;
    virtual void Play(const std::string& clip, float volume, bool loop, float pitch, int priority) = 0;
    virtual bool IsPlaying(const std::string& clip) const = 0;
    virtual void Stop(const std::string& clip, bool onlyLoops) = 0;
    virtual void Fade(const std::string& clip, float target, bool stopAtZero) = 0;
    virtual void PlayCutsceneClip(const AudioClipPtr& clip, float volume, float pitch, bool loop) = 0;
    virtual void StopCutsceneClip(const AudioClipPtr& clip, bool onlyLoops) = 0;
    virtual void FadeCutsceneClip(const AudioClipPtr& clip, float target, bool stopAtZero) = 0;
    // The sound service, or the stand-in a test set (nullptr restores the service).
    static ICutsceneSoundOut& Get();
    static void Set(ICutsceneSoundOut* out);
};

class CutsceneSounds : public engine::Component {
public:
    struct AudioSetting {
        float volumeMod = 0.0f;
        float pitchMod = 0.0f;
        float randomPitchModMin = 0.0f;
        float randomPitchModMax = 0.0f;
        bool loop = false;
        int priorityMod = 0;
        engine::Handle<engine::SceneObject> requiredObjectActive;
        bool startMuted = false;
    };
    struct GameSounds {
        std::string key;
        std::string clipName;   // a sound key of the sound service
        bool preventDuplicateLoops = false;
        AudioSetting audioSettings;
    };
    struct CutsceneSound {
        std::string key;
        AudioClipPtr audioClip;
        std::string clipName;   // the clip's name, for the log
        AudioSetting audioSettings;
    };

    // Each finds the first entry of its key; a missing entry is logged by key and nothing plays.
    void PlayGameSound(std::string_view key);
    void StopGameSoundLoop(std::string_view key);
    void FadeOutGameSound(std::string_view key);
    void FadeOutGameSoundDontStop(std::string_view key);
    void FadeInGameSound(std::string_view key);
    void PlayCutsceneSound(std::string_view key);
    void StopCutsceneSoundLoop(std::string_view key);
    void FadeInCutsceneSound(std::string_view key);
    void FadeOutCutsceneSoundDontStop(std::string_view key);

    std::vector<GameSounds> gameSounds;
    std::vector<CutsceneSound> cutsceneSounds;

private:
    const GameSounds* FindGame(std::string_view key) const;
    const CutsceneSound* FindCutscene(std::string_view key) const;
    static bool RequiredObjectMissing(const AudioSetting& s);
    static float Pitch(const AudioSetting& s);
};

class CutsceneScreenShake : public engine::Component {
public:
    // Decaying presets (0.01 added to the strength) and constant ones.
    void TwoHorizontalShake() { HorizontalShake(2.0f); }
    void FourHorizontalShake() { HorizontalShake(4.0f); }
    void SixHorizontalShake() { HorizontalShake(6.0f); }
    void EightHorizontalShake() { HorizontalShake(8.0f); }
    void TenHorizontalShake() { HorizontalShake(10.0f); }
    void TwoVerticalShake() { VerticalShake(2.0f); }
    void EightVerticalShake() { VerticalShake(8.0f); }
    void TenVerticalShake() { VerticalShake(10.0f); }
    void ConstantTwoHorizontalShake() { ConstantHorizontalShake(2.0f); }
    void ConstantSixHorizontalShake() { ConstantHorizontalShake(6.0f); }
    void ConstantEightHorizontalShake() { ConstantHorizontalShake(8.0f); }
    void ConstantTenHorizontalShake() { ConstantHorizontalShake(10.0f); }
    void ConstantTwelveHorizontalShake() { ConstantHorizontalShake(12.0f); }
    void HorizontalShake(float strength) { Shake(strength + 0.01f, 0.0f, 0.82f); }
    void VerticalShake(float strength) { Shake(0.0f, strength + 0.01f, 0.82f); }
    void Shake(float strength) { Shake(strength + 0.01f, strength + 0.01f, 0.82f); }
    void ConstantHorizontalShake(float strength) { Shake(strength, 0.0f, 1.0f); }
    void ConstantVerticalShake(float strength) { Shake(0.0f, strength, 1.0f); }
    void ConstantShake(float strength) { Shake(strength, strength, 1.0f); }
    void StopScreenShake();

private:
    static void Shake(float x, float y, float decreaseFactor);
};

class CutsceneFlashes : public engine::Component {
public:
    void WhiteIn();
    void WhiteOut();
    // The canvas's cutscene screen fade: colour, opacity, shown. Filled by the canvas's owner.
    static inline std::function<void(engine::Color, float alpha, bool shown)> screenFade;
};

class CutsceneFlipPlayer : public engine::Component {
public:
    bool flipRight = true;
    engine::Handle<engine::SceneObject> target;
    void FlipPlayer();
};

// Shown only while the hero holds the boss gem of its theme.
class CutsceneGem : public engine::Component {
public:
    ThemeId theme = ThemeId::MUSHROOM;

protected:
    void OnStart() override;
};

class CutsceneParticleEffect : public engine::Component {
public:
    static constexpr std::string_view kDustPuffSmall = "dust puff small";
    static constexpr std::string_view kFlameParticle = "enchantress flame particle";
    static constexpr std::string_view kWarningDebris = "warning debris";

    std::string effectName = "dust puff small";
    bool createRandom = false;
    int specificTypeIndex = 0;
    engine::Handle<engine::SceneObject> effectAnchor;
    float rangeX = 0.0f;
    float rangeY = 1.0f;
    bool flipX = false;
    bool randomFlipX = false;
    bool setVelocity = false;
    engine::Vec2 debrisVelocity{};
    bool spawnWithFrequency = false;
    unsigned frequency = 50;          // fixed steps
    unsigned frequencyVariance = 0;   // fixed steps
    CutsceneSounds* cutsceneSounds = nullptr;
    std::string gameSoundKey;
    std::string cutsceneSoundKey;
    int spawnTimer = 0;
    int nextSpawnTime = 0;

    // One tracker per cutscene: the first component of another cutscene replaces it.
    static inline CutsceneObject::ID lastCutsceneID = CutsceneObject::ID::CUT_SNOW_1;
    static TrackPooledObjects& CurTrackPooledObjects();
    static void RemoveAllCutsceneParticles();
    // The spawn itself (a test counts them); the pool's by default.
    static inline std::function<engine::SceneObject*(const std::string& name, int variant, bool random, engine::Vec3 at, bool flipped)>
        spawn;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    void Spawn();
    void DrawNextSpawnTime();
};

class CutsceneUIElement : public engine::Component {
public:
    std::string titleText;
    std::string titleShadowText;
    bool IsFinished = false;
    // The labels that write the title and its shadow (a picture card has none).
    engine::Handle<engine::TextLabel> titleLabel, titleShadowLabel;
    // Seconds of game time the card stays up when no clip of its own ends it; 0 waits for OnFinishAnim.
    float showSeconds = 0.0f;
    void SetText(std::string_view locID);
    void StartAnim();
    void OnFinishAnim() { IsFinished = true; }
    void Reset();
    // The canvas's show animation of the card (a trigger named "show").
    std::function<void()> showTrigger;

private:
    engine::Routine HoldRoutine();
};

// A hero actor of the timeline: carries the berserker particles when the hero has the buff.
class CutsceneDelvar : public engine::Component {
public:
    engine::Handle<engine::SceneObject> particleAnchor;
    bool usesBuffEffects = true;
    int timer = 0;
    // The stage's hero holds a lit berserker buff.
    static bool HeroHasBerserkerBuff();

protected:
    void OnFixedUpdate() override;
};

// Holds the hero on this object while the cutscene runs.
class CutsceneSnapDelvar : public engine::Component {
public:
    bool updateOnStart = true;
    bool snapFollowersOnStart = true;
    CutsceneObject::Component* cutscene = nullptr;
    void Snap();

protected:
    void OnStart() override;
    void OnUpdate() override;
};

class CutsceneCameraPan : public engine::Component {
public:
    engine::Handle<engine::SceneObject> panTarget;
    bool onlyX = false;
    bool onlyY = true;
    bool ignoreTimeScale = false;
    float manualTargetEasing = 4.0f;
    float maxSpeed = 10.0f;
    float maxAcc = 10.0f;
    bool snapToPanTargetPosition = true;
    std::string callbackIntName;
    int callbackIntValue = 1;
    bool returnToPlayer = false;
    bool stopOnManualTargetAtEnd = false;
    bool isPanning = false;
    bool hasCalledBack = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    void PanStep();
};

// How a template's supporting components are made and how the timeline's events reach them.
namespace CutsceneComponents {

// The component classes a template may place ("CutsceneSounds", ..., and "Shake" for a wiggle).
bool IsKnownComponent(std::string_view type);

// Makes the template's actors, points and components under the instance's object, which must be
// under construction (nothing is enabled until its fields are set); then looks up the object names
// in their fields and lists the references on the instance. A name that is missing is logged and
// left empty.
void Build(const CutsceneObject::CutsceneTemplate& cutscene, CutsceneObject::Component& instance);

enum class EventAnswer { DONE, UNKNOWN_OPERATION, NO_COMPONENT };
// Calls the named operation of the supporting component on object that offers it (shakes, sounds,
// flashes, the hero's turn, the title card's end). NO_COMPONENT: the operation exists but object
// lacks its component, named in missing.
EventAnswer CallEvent(engine::SceneObject& object, std::string_view operation, std::string_view argument,
                      std::string_view& missing);

} // namespace CutsceneComponents
