/*
 * Declares the one InputManager that owns the back end, the effect types passed to it, the named
 * effects asset, and the GamePadHelper that game code can address by effect name. The helper looks
 * names up in the asset and calls InputManager's static methods, which forward to the current
 * InputImpl. The feature switches are stored in InputManager but tested in the helper, so direct
 * static calls bypass them. Routine handles and the routine host are static and shared, while the
 * back end and settings belong to the instance.
 */
#pragma once
// The controller side of the porting library beyond buttons: motors, trigger effects, the light
// bar with timed fades and colour cycles, controller audio and a virtual keyboard. The generic back
// end accepts controllers 0 to 3 and does nothing else; console back ends plug in behind InputImpl.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Gradient.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "platform/porting/Utilities.hpp"

namespace Tessmark::Porting::Input {

class GamePadHelper;

// Everything is off until set, so the helper's noise, trigger and light bar calls do nothing at
// first. The order of the fields matters, because SetStateSettings fills them by position.
struct GamePadSettings {
    bool audio = false;
    bool lightBar = false;
    bool triggers = false;
    bool vibration = false;
    bool accelerometer = false;
    bool gyroscope = false;
    bool touch = false;
};

class InputManager : public Utilities::Singleton<InputManager> {
public:
    enum class GamePadTrigger { LeftTrigger = 0, RightTrigger = 1 };
    // The numbers are part of the asset format: Parse casts the "type" field straight to this
    // enum, so renumbering changes what existing data means.
    enum class TriggerEffect { None = 0, Vibration = 1, Feedback = 2, Weapon = 3, MultiplePositionFeedback = 4, SlopeFeedback = 5, MultiplePositionVibration = 6 };
    struct TriggerEffectWeaponParam { uint8_t startPosition = 0, endPosition = 0, strength = 0; };
    struct TriggerEffectVibrationParam { uint8_t position = 0, amplitude = 0, frequency = 0; };
    struct TriggerEffectFeedbackParam { uint8_t position = 0, strength = 0; };
    struct TriggerEffectMultiplePositionFeedbackParam { engine::ValueCurve strengthCurve; };
    struct TriggerEffectSlopeFeedbackParam { uint8_t startPosition = 0, endPosition = 0, startStrength = 0, endStrength = 0; };
    struct TriggerEffectMultiplePositionVibrationParam { uint8_t frequency = 0; uint8_t amplitude[10] = {}; };
    // Carries all parameter blocks side by side, with type naming the effect. Entries read from
    // the asset fill the weapon, vibration and feedback blocks; the other three keep their
    // defaults.
    struct TriggerEffectParams {
        TriggerEffect type = TriggerEffect::None;
        TriggerEffectWeaponParam weaponParams;
        TriggerEffectVibrationParam vibrationParams;
        TriggerEffectFeedbackParam feedbackParams;
        TriggerEffectMultiplePositionFeedbackParam multiplePositionFeedbackParams;
        TriggerEffectSlopeFeedbackParam slopeFeedbackParams;
        TriggerEffectMultiplePositionVibrationParam multiplePositionVibrationParams;
    };
    // An audio source on a controller; this library has none, so the sources are names only.
    struct AudioSource {
        std::string clip;
        bool loop = false;
        bool playing = false;
        // Only clears the flag; no device is involved.
        void Stop() { playing = false; }
    };
    // Either source may be null, so code that stops one tests the pointer first.
    struct AudioSourceDef {
        std::string name;
        std::shared_ptr<AudioSource> m_MyAudioSource;
        std::shared_ptr<AudioSource> m_MyvibrationSource;
    };

    // Every hook has a harmless default, so a back end overrides only what its controllers can do.
    class InputImpl : public Utilities::LifecycleDefaults {
    public:
        virtual void OpenVirtualKeyboard(const Utilities::VirtualKeyboard::VirtualKeyboard_SO& /*data*/) {}
        // Accepts 0 to 3 and refuses -1 or 4. It is virtual so that a back end can apply its own
        // range; the calling method's name is there for overrides and is ignored here.
        virtual bool CheckValidControllerID(int controllerID, const std::string& /*callingMethod*/)
        {
            return controllerID >= 0 && controllerID < 4;
        }
        virtual void SetVibration(int /*controllerID*/, uint8_t /*leftMotor*/, uint8_t /*rightMotor*/) {}
        virtual void SetLeftTrigger(int /*controllerID*/, const TriggerEffectParams& /*effect*/, bool /*force*/) {}
        virtual void SetRightTrigger(int /*controllerID*/, const TriggerEffectParams& /*effect*/, bool /*force*/) {}
        // One hook serves both sides, unlike the separate calls for setting an effect.
        virtual void SetTriggerOff(int /*controllerID*/, GamePadTrigger /*trigger*/) {}
        virtual void PlayVibration(int /*controllerID*/, const AudioSourceDef* /*def*/) {}
        virtual void StopVibration(const AudioSourceDef* /*def*/) {}
        // Where a console back end sets the light bar; the generic one has none.
        virtual void SetLightBar(int /*controllerID*/, engine::Color /*color*/) {}
        // The generic back end makes no sources and answers none.
        virtual std::shared_ptr<AudioSourceDef> CreateAudioSourceDef(const std::string& /*name*/, const std::string& /*clip*/, bool /*loop*/,
                                                                     const std::string& /*vibrationClip*/, const std::string& /*path*/)
        {
            return nullptr;
        }
    };
    // Adds nothing to the defaults, so every request ends here without effect.
    class InputStandaloneImpl : public InputImpl {};

    static std::unique_ptr<InputImpl> GetInputImplementation() { return std::make_unique<InputStandaloneImpl>(); }
    // A borrowed pointer: it is null before a back end exists and dangles once SetImplementation
    // replaces the object.
    InputImpl* CurrentInputImpl() const { return m_Impl.get(); }
    // Takes ownership and destroys the former back end. No lifecycle hook is run on either one,
    // and passing null turns the forwarded calls into no-ops.
    void SetImplementation(std::unique_ptr<InputImpl> impl) { m_Impl = std::move(impl); }

    GamePadSettings currentSettings;
    bool Audio() const { return currentSettings.audio; }
    bool LightBar() const { return currentSettings.lightBar; }
    bool Triggers() const { return currentSettings.triggers; }
    bool Vibration() const { return currentSettings.vibration; }
    bool Accelerometer() const { return currentSettings.accelerometer; }
    bool Gyroscope() const { return currentSettings.gyroscope; }
    bool Touch() const { return currentSettings.touch; }
    void SetAudio(bool v) { currentSettings.audio = v; }
    void SetLightBar(bool v) { currentSettings.lightBar = v; }
    void SetTriggers(bool v) { currentSettings.triggers = v; }
    // Stores the switch only. The static overload with three arguments drives the motors.
    void SetVibration(bool v) { currentSettings.vibration = v; }
    void SetAccelerometer(bool v) { currentSettings.accelerometer = v; }
    void SetGyroscope(bool v) { currentSettings.gyroscope = v; }
    void SetTouch(bool v) { currentSettings.touch = v; }
    // Seven booleans in a row are easy to swap: they are copied by position and have to match the
    // field order of GamePadSettings.
    void SetStateSettings(bool audio, bool lightBar, bool triggers, bool vibration, bool accelerometer, bool gyroscope, bool touch)
    {
        currentSettings = {audio, lightBar, triggers, vibration, accelerometer, gyroscope, touch};
    }

    // Set in OnStarted to a child of the platform manager's object. It is not owned here and stays
    // null when there is no manager.
    engine::SceneObject* hapticsObject = nullptr;
    // Handles by controller id. An entry outlives its routine and is replaced when the next fade
    // for that controller starts; the cycle map below works the same way.
    static inline std::optional<std::map<int, engine::RoutineHandle>> lightRoutines;
    static inline std::optional<std::map<int, engine::RoutineHandle>> lightCyclingRoutines;
    static const engine::ValueCurve& defaultColorFadeCurve();
    // Empty until someone assigns it, and calling an empty std::function throws, so test it first.
    static inline std::function<void(const std::string&)> OnVirtualKeyboardResult;

    // The lifecycle, called by the platform manager.
    void BeforeSplashScreen();
    void BeforeFirstSceneLoaded();
    void OnCreated();
    void AfterFirstSceneLoaded();
    void OnEnabled();
    void OnStarted();
    void OnFixedStep();
    void OnFrame();
    void OnLateFrame();
    void OnDisabled();
    // The one hook where the helper runs before the back end.
    void OnDestroyed();
    void OpenVirtualKeyboard(const Utilities::VirtualKeyboard::VirtualKeyboard_SO& data);

    // This and the calls below are static and reach the back end through the singleton; without a
    // back end they are dropped silently.
    static void SetVibration(int controllerID, uint8_t leftMotor, uint8_t rightMotor);
    static void PlayVibration(int controllerID, const AudioSourceDef* def);
    static void StopVibration(const AudioSourceDef* def);
    static void SetLeftTrigger(int controllerID, const TriggerEffectParams& effect, bool force);
    static void SetRightTrigger(int controllerID, const TriggerEffectParams& effect, bool force);
    static void SetTrigger(int controllerID, const TriggerEffectParams& effect, GamePadTrigger trigger, bool force);
    static void SetLeftTriggerOff(int controllerID);
    static void SetRightTriggerOff(int controllerID);
    static void SetTriggersOff(int controllerID);
    // Has an empty body, so GamePadHelper::PlayAudio finds its definition and then nothing sounds.
    static void PlayAudio(int /*controllerID*/, const AudioSourceDef* /*def*/) {}
    static void StopAudio(const AudioSourceDef* def);
    static void StopAudioAndVibration(const AudioSourceDef* def);
    // May return null, and callers are expected to keep or test the result with that in mind.
    static std::shared_ptr<AudioSourceDef> CreateAudioSourceDef(const std::string& name, const std::string& clip, bool loop,
                                                                const std::string& vibrationClip = {}, const std::string& path = {});

    // Sets the colour once and leaves running routines alone, since the routines themselves send
    // their colours through it.
    static void ChangeLightbarColor(int controllerID, engine::Color color);
    static void ChangeLightColor(int controllerID, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static void ResetLightBar(int controllerID, engine::Color defaultColor);
    // A null curve selects the default straight line. resetColor is used only when resetLightbar
    // is true, and a fully zero one changes nothing.
    static void ChangeLightbarColorAndFadeOut(int controllerID, engine::Color color, float time, engine::Color fadeOutcolor,
                                              engine::Color resetColor, const engine::ValueCurve* curve, bool resetLightbar,
                                              bool useUnscaledTime);
    // time is the length of one cycle, not of the whole effect: 3 cycles of 2 seconds take a
    // little over 6 seconds before finalColor is sent.
    static void ChangeLightbarColorCycle(int controllerID, const engine::ColorGradient& colors, float time, int cycles,
                                         engine::Color finalColor, engine::Color resetColor, bool resetLightbar, bool useUnscaledTime);
    static engine::Color GetPlayerColor(int colorId);

    // The component that runs the light-bar and rumble routines: the platform manager's, unless set.
    static engine::Component* RoutineHost();
    // The pointer is not owned, so the component has to outlive its use as host; passing null goes
    // back to the platform manager.
    static void SetRoutineHostForTests(engine::Component* host) { s_Host = host; }

private:
    // The constructor is private, so the singleton base needs friendship to create the instance.
    friend class Utilities::Singleton<InputManager>;
    InputManager() = default;
    // Both routines take their data by value, because they resume on later frames when the
    // caller's objects may be gone.
    static engine::Routine C_LighbarFadeOut(int controllerID, engine::Color color, engine::Color fadeOutcolor, float time,
                                            engine::ValueCurve curve, bool useUnscaledTime);
    static engine::Routine C_LighbarChangeColorCycle(int controllerID, engine::ColorGradient colors, engine::Color finalColor, float time,
                                                     int cycles, bool useUnscaledTime);
    std::unique_ptr<InputImpl> m_Impl;
    static inline engine::Component* s_Host = nullptr;
};

// The asset supplies the colour and time; the curve is set to a straight line while reading.
struct FadeOutLightBarEffect {
    engine::Color color;
    float time = 0.0f;
    engine::ValueCurve curve;
};
// The defaults of one cycle and one second are the same values the reader falls back to when an
// entry omits them.
struct CyclingLightBarEffect {
    engine::ColorGradient gradient;
    int cycles = 1;
    float time = 1.0f;
    engine::ValueCurve curve;
};
struct AudioClipEffect {
    std::string audioClip;
    // Filled from the asset's "loop" field and passed on as the loop argument when the source
    // definition is created.
    bool isLopp = false;
};
struct AudioVibrationEffect {
    std::string audioClip;
    std::string nintendoVibration;
    bool isLopp = false;
};

// The named effects asset, "PortingHapticData" (data/porting/PortingHapticData.json).
class HapticData_SO {
public:
    static constexpr const char* kResourceName = "PortingHapticData";
    static constexpr const char* kDefaultFile = "porting/PortingHapticData.json";
    // Parse fills the lists with pairs, and GamePadHelper::OnStarted then calls Init on each
    // before names are looked up. Data installed later needs the same step.
    Utilities::KeyValuePairList<std::string, InputManager::TriggerEffectParams> triggersData;
    Utilities::KeyValuePairList<std::string, FadeOutLightBarEffect> lightBarColors;
    Utilities::KeyValuePairList<std::string, CyclingLightBarEffect> lightBarGradients;
    Utilities::KeyValuePairList<std::string, AudioClipEffect> speakerAudios;
    // Plain clip names without keys; each becomes a definition whose name starts with "noise_".
    std::vector<std::string> noiseVibrationData;
    Utilities::KeyValuePairList<std::string, AudioVibrationEffect> vibrationData;

    // The cached asset, read on first use and looked up again while missing; none when absent.
    static HapticData_SO* HapticData();
    // On failure the result is empty and error holds the reason; on success error is left as it
    // was.
    static std::optional<HapticData_SO> Parse(const std::string& text, std::string& error);
    static void SetForTests(std::optional<HapticData_SO> data);
    static void ResetForTests();
};

class GamePadHelper : public Utilities::Singleton<GamePadHelper>, public Utilities::LifecycleDefaults {
public:
    // Stays unset when the asset has no vibration entries. A stored pointer can be null even
    // though its key is present.
    std::optional<std::map<std::string, std::shared_ptr<InputManager::AudioSourceDef>>> vibrationsDef;
    std::optional<std::map<std::string, std::shared_ptr<InputManager::AudioSourceDef>>> audiosDef;
    std::vector<std::shared_ptr<InputManager::AudioSourceDef>> noisesDef;
    engine::RoutineHandle vibrationRoutine;
    // True while an effect set through the helper is active. Effects set directly through
    // InputManager do not change it.
    bool leftTrigger = false;
    bool rightTrigger = false;
    // The controller used by the trigger calls, the timed light bar change and the beehive rumble;
    // other methods take an id or use controller 0.
    int playerID = 0;
    // Set while a noise pulse runs and cleared by DelayNoise at its end, so it doubles as the test
    // for a running pulse.
    engine::RoutineHandle vibrationNoiseRoutine;
    static constexpr float kNoiseSeconds = 0.2f;

    void OnStarted() override;
    void VibrateNoise();
    void PlayVibration(int controllerID, const std::string& vibration);
    void PlayAudio(int controllerID, const std::string& audio);
    void VibrateBeehive(bool start);
    void StopVibrations();
    void SetLeftTrigger(const std::string& key);
    void SetRightTrigger(const std::string& key);
    void SetLeftTriggerOff();
    void SetRightTriggerOff();
    void ChangeLightBarColor(engine::Color color, float timeFadeout);
    void ChangeLightBarColor(const std::string& color, int controllerID);
    void ChangeColor() {}
    void DoCircularVibration(InputManager::AudioSource* /*source*/, float /*angle*/) {}
    void PlayAudioOnSpeaker(InputManager::AudioSource* /*source*/) {}
    void VibrateDrift(float /*value*/) {}
    void ChangedActiveScene() {}

private:
    friend class Utilities::Singleton<GamePadHelper>;
    GamePadHelper() = default;
    // Resumes on this object to clear the handle, so the helper has to outlive the routine.
    engine::Routine DelayNoise(float time, int indexPad);
    const InputManager::AudioSourceDef* Vibration(const std::string& name) const;
};

} // namespace Tessmark::Porting::Input
