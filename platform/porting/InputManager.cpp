/*
 * Routes controller requests to the installed back end, animates light bars, and turns named
 * effects from a JSON asset into those requests. Static InputManager calls fetch the current back
 * end and do nothing while there is none. Fades and colour cycles run as routines on a host
 * component, with one handle kept per controller so that a new one replaces the old. The asset is
 * parsed into a file-level cache, and GamePadHelper::OnStarted builds its dictionaries and source
 * definitions. Name look-ups find nothing before that, so BeforeSplashScreen and OnStarted have to
 * run first, in that order.
 */
#include "platform/porting/InputManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "platform/porting/PlatformManager.hpp"

namespace Tessmark::Porting::Input {
namespace {
// Null until BeforeSplashScreen or SetImplementation has supplied a back end, so each caller tests
// it.
InputManager::InputImpl* Impl() { return InputManager::Instance().CurrentInputImpl(); }

// The routines add this up once per pass. While the chosen clock reports 0, their progress stands
// still and they keep waiting.
float FrameSeconds(bool unscaled)
{
    return static_cast<float>(unscaled ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime());
}

// Linear blend over all four parts, alpha included: k 0 gives a, k 1 gives b, and k 0.25 between 0
// and 1 gives 0.25.
engine::Color Add(engine::Color a, engine::Color b, float k)
{
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// Stops a controller's entry of a routine map and answers the host that runs them.
void StopEntry(std::optional<std::map<int, engine::RoutineHandle>>& map, int controllerID, engine::Component* host)
{
    // Callers dereference the map right after this call, so it has to exist even when
    // BeforeSplashScreen has not created it.
    if (!map) map.emplace();
    // The stopped handle stays in the map; the caller overwrites it with the new routine's handle.
    if (auto it = map->find(controllerID); it != map->end() && host) host->StopRoutine(it->second);
}
} // namespace

// Built on first use and kept for the whole program, so the returned reference stays valid.
const engine::ValueCurve& InputManager::defaultColorFadeCurve()
{
    static const engine::ValueCurve curve = engine::ValueCurve::Linear(0, 0, 1, 1);
    return curve;
}

// A host set through SetRoutineHostForTests wins over the platform manager. The answer can be
// null, and callers check it before starting a routine.
engine::Component* InputManager::RoutineHost()
{
    if (s_Host) return s_Host;
    return Platform::PlatformManager::Instance;
}

void InputManager::BeforeSplashScreen()
{
    // Replaces whatever back end was set earlier, so a call to SetImplementation has to come after
    // this step to last.
    m_Impl = GetInputImplementation();
    GamePadHelper::CreateInstance();
    GamePadHelper::Instance();
    Utilities::Guard("Input.BeforeSplashScreen", [&] { m_Impl->BeforeSplashScreen(); });
    // emplace discards an existing map, so handles left from an earlier run are forgotten here,
    // not stopped.
    lightRoutines.emplace();
    lightCyclingRoutines.emplace();
}

void InputManager::OnStarted()
{
    // Without a platform manager no child object is made and hapticsObject keeps its value.
    if (engine::Component* host = Platform::PlatformManager::Instance) {
        hapticsObject = &host->GetObject().CreateChild("Haptic");
    }
    // The back end starts before the helper because the helper's OnStarted asks it to create audio
    // source definitions.
    if (m_Impl) Utilities::Guard("Input.OnStarted", [&] { m_Impl->OnStarted(); });
    Utilities::Guard("GamePadHelper.OnStarted", [&] { GamePadHelper::Instance().OnStarted(); });
}

// Generates one lifecycle method per name: the back end's hook first, if there is a back end, then
// the helper's hook of the same name. The name also becomes the label given to Guard, for example
// "Input.OnFrame".
#define BM_FORWARD(name)                                                                   \
    void InputManager::name()                                                              \
    {                                                                                      \
        if (m_Impl) Utilities::Guard("Input." #name, [&] { m_Impl->name(); });             \
        Utilities::Guard("GamePadHelper." #name, [&] { GamePadHelper::Instance().name(); }); \
    }
BM_FORWARD(BeforeFirstSceneLoaded)
BM_FORWARD(OnCreated)
BM_FORWARD(AfterFirstSceneLoaded)
BM_FORWARD(OnEnabled)
BM_FORWARD(OnFixedStep)
BM_FORWARD(OnFrame)
BM_FORWARD(OnLateFrame)
BM_FORWARD(OnDisabled)
#undef BM_FORWARD

void InputManager::OnDestroyed()
{
    // Reverse of the order used by the other hooks: the helper ends first, so whatever it still
    // sends reaches a back end that has not been shut down.
    Utilities::Guard("GamePadHelper.OnDestroyed", [&] { GamePadHelper::Instance().OnDestroyed(); });
    if (m_Impl) Utilities::Guard("Input.OnDestroyed", [&] { m_Impl->OnDestroyed(); });
}

void InputManager::OpenVirtualKeyboard(const Utilities::VirtualKeyboard::VirtualKeyboard_SO& data)
{
    if (m_Impl) Utilities::Guard("Input.OpenVirtualKeyboard", [&] { m_Impl->OpenVirtualKeyboard(data); });
}

void InputManager::SetVibration(int controllerID, uint8_t leftMotor, uint8_t rightMotor)
{
    // The controller number goes through unchecked here and in the trigger calls; only the light
    // bar methods ask CheckValidControllerID first.
    if (auto* impl = Impl()) impl->SetVibration(controllerID, leftMotor, rightMotor);
}
void InputManager::PlayVibration(int controllerID, const AudioSourceDef* def)
{
    if (auto* impl = Impl()) impl->PlayVibration(controllerID, def);
}
void InputManager::StopVibration(const AudioSourceDef* def)
{
    if (auto* impl = Impl()) impl->StopVibration(def);
}
void InputManager::SetLeftTrigger(int controllerID, const TriggerEffectParams& effect, bool force)
{
    if (auto* impl = Impl()) impl->SetLeftTrigger(controllerID, effect, force);
}
void InputManager::SetRightTrigger(int controllerID, const TriggerEffectParams& effect, bool force)
{
    if (auto* impl = Impl()) impl->SetRightTrigger(controllerID, effect, force);
}
void InputManager::SetTrigger(int controllerID, const TriggerEffectParams& effect, GamePadTrigger trigger, bool force)
{
    // A value other than the two named triggers falls through and does nothing.
    if (trigger == GamePadTrigger::LeftTrigger) {
        SetLeftTrigger(controllerID, effect, force);
    } else if (trigger == GamePadTrigger::RightTrigger) {
        SetRightTrigger(controllerID, effect, force);
    }
}
void InputManager::SetLeftTriggerOff(int controllerID)
{
    if (auto* impl = Impl()) impl->SetTriggerOff(controllerID, GamePadTrigger::LeftTrigger);
}
void InputManager::SetRightTriggerOff(int controllerID)
{
    if (auto* impl = Impl()) impl->SetTriggerOff(controllerID, GamePadTrigger::RightTrigger);
}
void InputManager::SetTriggersOff(int controllerID)
{
    SetLeftTriggerOff(controllerID);
    SetRightTriggerOff(controllerID);
}
void InputManager::StopAudio(const AudioSourceDef* def)
{
    // Accepts a null definition as well as one without an audio source, which matters because
    // CreateAudioSourceDef may answer null.
    if (def && def->m_MyAudioSource) def->m_MyAudioSource->Stop();
}
void InputManager::StopAudioAndVibration(const AudioSourceDef* def)
{
    StopAudio(def);
    StopVibration(def);
}
std::shared_ptr<InputManager::AudioSourceDef> InputManager::CreateAudioSourceDef(const std::string& name, const std::string& clip, bool loop,
                                                                                 const std::string& vibrationClip, const std::string& path)
{
    auto* impl = Impl();
    // Null means no definition was made, either because there is no back end or because the back
    // end makes none, as the generic one does.
    return impl ? impl->CreateAudioSourceDef(name, clip, loop, vibrationClip, path) : nullptr;
}

void InputManager::ChangeLightbarColor(int controllerID, engine::Color color)
{
    auto* impl = Impl();
    // An id the back end refuses leaves the bar untouched. The routines come through here each
    // frame, so the check is repeated for every colour they send.
    if (!impl || !impl->CheckValidControllerID(controllerID, "ChangeLightbarColor")) return;
    impl->SetLightBar(controllerID, color);
}

void InputManager::ChangeLightColor(int controllerID, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    ChangeLightbarColor(controllerID, engine::Color::FromBytes(r, g, b, a));
}

void InputManager::ResetLightBar(int controllerID, engine::Color defaultColor)
{
    auto* impl = Impl();
    if (!impl || !impl->CheckValidControllerID(controllerID, "ResetLightBar")) return;
    // Alpha counts too: opaque black (0, 0, 0, 1) sums to 1 and is applied, while (0, 0, 0, 0)
    // sums to 0 and is skipped.
    const float len = defaultColor.r * defaultColor.r + defaultColor.g * defaultColor.g + defaultColor.b * defaultColor.b +
                      defaultColor.a * defaultColor.a;
    if (len >= 1e-10f) ChangeLightbarColor(controllerID, defaultColor);   // transparent black keeps the bar
}

void InputManager::ChangeLightbarColorAndFadeOut(int controllerID, engine::Color color, float time, engine::Color fadeOutcolor,
                                                 engine::Color resetColor, const engine::ValueCurve* curve, bool resetLightbar,
                                                 bool useUnscaledTime)
{
    auto* impl = Impl();
    if (!impl || !impl->CheckValidControllerID(controllerID, "ChangeLightbarColorAndFadeOut")) return;
    // Sent before the old fade is stopped and the new one started, so the reset colour is a
    // starting state and not the end of the fade.
    if (resetLightbar) ResetLightBar(controllerID, resetColor);
    engine::Component* host = RoutineHost();
    StopEntry(lightRoutines, controllerID, host);
    // Without a host the colour is never sent, since only the routine sends it; at most the reset
    // above has taken effect.
    if (!host) return;
    (*lightRoutines)[controllerID] =
        host->StartRoutine(C_LighbarFadeOut(controllerID, color, fadeOutcolor, time, curve ? *curve : defaultColorFadeCurve(), useUnscaledTime));
}

// The curve and colours are taken by value because the routine lives on over many frames, after
// the caller's arguments are gone.
engine::Routine InputManager::C_LighbarFadeOut(int controllerID, engine::Color color, engine::Color fadeOutcolor, float time,
                                               engine::ValueCurve curve, bool useUnscaledTime)
{
    float progress = 0.0f;
    // progress counts seconds. The test includes the end, so a time of 0 still gives one pass,
    // while a negative time gives none.
    while (progress <= time) {
        // The clamp keeps the blend between the two colours even if a custom curve leaves the
        // range 0 to 1.
        const float k = std::clamp(curve.Evaluate(progress), 0.0f, 1.0f);
        // The result feeds the next pass, so the blend builds up: a part going from 0 to 1 with k
        // 0.25 twice reads 0.25, then 0.4375. The bar keeps the last value when the loop ends.
        color = Add(color, fadeOutcolor, k);
        progress += FrameSeconds(useUnscaledTime);
        ChangeLightbarColor(controllerID, color);
        co_await engine::NextFrame{};
    }
}

void InputManager::ChangeLightbarColorCycle(int controllerID, const engine::ColorGradient& colors, float time, int cycles,
                                            engine::Color finalColor, engine::Color resetColor, bool resetLightbar, bool useUnscaledTime)
{
    auto* impl = Impl();
    if (!impl || !impl->CheckValidControllerID(controllerID, "ChangeLightbarColorCycle")) return;
    if (resetLightbar) ResetLightBar(controllerID, resetColor);
    engine::Component* host = RoutineHost();
    // Cycles have a map of their own, so this stops an earlier cycle on the same controller and
    // leaves the fade entries alone.
    StopEntry(lightCyclingRoutines, controllerID, host);
    if (!host) return;
    (*lightCyclingRoutines)[controllerID] =
        host->StartRoutine(C_LighbarChangeColorCycle(controllerID, colors, finalColor, time, cycles, useUnscaledTime));
}

engine::Routine InputManager::C_LighbarChangeColorCycle(int controllerID, engine::ColorGradient colors, engine::Color finalColor,
                                                        float time, int cycles, bool useUnscaledTime)
{
    // With cycles at 0 or below the loop is skipped and the final colour is sent straight away.
    for (int cycle = 0; cycle < cycles; ++cycle) {
        float progress = 0.0f;
        // The end is included: with time 1 and frames of 0.25 seconds the gradient is read at 0,
        // 0.25, 0.5, 0.75 and 1, five frames per cycle.
        while (progress <= time) {
            const engine::Color c = colors.Evaluate(progress);
            progress += FrameSeconds(useUnscaledTime);
            ChangeLightbarColor(controllerID, c);
            co_await engine::NextFrame{};
        }
    }
    // Reached only when every cycle has run out; a routine stopped by a newer cycle never sends
    // its final colour.
    ChangeLightbarColor(controllerID, finalColor);
}

// Players 0 to 3 get blue, red, green and magenta; any other number, negative ones included, gets
// opaque black.
engine::Color InputManager::GetPlayerColor(int colorId)
{
    switch (colorId) {
    case 0: return {0, 0, 1, 1};
    case 1: return {1, 0, 0, 1};
    case 2: return {0, 1, 0, 1};
    case 3: return {1, 0, 1, 1};
    default: return {0, 0, 0, 1};
    }
}

// The haptic data asset.
namespace {
// HapticData hands out pointers into this cache, so replacing or resetting it leaves earlier
// pointers dangling.
std::optional<HapticData_SO> s_Haptic;
bool s_HapticFixed = false;   // set by tests: no file look-up

engine::Color ReadColor(const nlohmann::json& j)
{
    // Anything but an array of at least three entries becomes white, and a missing fourth entry
    // means full alpha: [1, 0.5, 0] reads as (1, 0.5, 0, 1). An entry that is not a number throws,
    // which Parse catches.
    if (!j.is_array() || j.size() < 3) return engine::Color::White();
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

// Turns each member of the JSON object under key into a name and value pair, with read converting
// the value.
template <class U, class F>
void ReadPairs(const nlohmann::json& j, const char* key, Utilities::KeyValuePairList<std::string, U>& list, F read)
{
    // A missing section leaves the list empty and is no error. The test also has to come first
    // because indexing a const JSON object needs an existing key.
    if (!j.contains(key)) return;
    for (const auto& [name, value] : j[key].items()) list.data.push_back({name, read(value)});
}
} // namespace

std::optional<HapticData_SO> HapticData_SO::Parse(const std::string& text, std::string& error)
{
    // One try covers the whole document, so a single value of the wrong type rejects the entire
    // asset and no half-filled one gets out.
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        HapticData_SO h;
        ReadPairs(j, "triggersData", h.triggersData, [](const nlohmann::json& v) {
            InputManager::TriggerEffectParams p;
            p.type = static_cast<InputManager::TriggerEffect>(v.value("type", 0));
            // The three blocks are filled from one flat entry and share field names. Type 3 with
            // startPosition 2, endPosition 6 and strength 8 gives weapon values 2, 6, 8 and also
            // feedback values 0, 8.
            p.weaponParams = {v.value("startPosition", uint8_t{0}), v.value("endPosition", uint8_t{0}), v.value("strength", uint8_t{0})};
            p.feedbackParams = {v.value("position", uint8_t{0}), v.value("strength", uint8_t{0})};
            p.vibrationParams = {v.value("position", uint8_t{0}), v.value("amplitude", uint8_t{0}), v.value("frequency", uint8_t{0})};
            return p;
        });
        ReadPairs(j, "lightBarColors", h.lightBarColors, [](const nlohmann::json& v) {
            // The curve is fixed to a straight line here and not read from the asset; an entry
            // without a colour becomes white.
            return FadeOutLightBarEffect{ReadColor(v.value("color", nlohmann::json::array())), v.value("time", 0.0f), engine::ValueCurve::Linear(0, 0, 1, 1)};
        });
        ReadPairs(j, "lightBarGradients", h.lightBarGradients, [](const nlohmann::json& v) {
            std::vector<engine::GradientColorKey> keys;
            for (const auto& k : v.value("colors", nlohmann::json::array())) keys.push_back({ReadColor(k.value("color", nlohmann::json::array())), k.value("time", 0.0f)});
            // Only colour keys are handed over; the list of alpha keys is empty.
            return CyclingLightBarEffect{engine::ColorGradient(keys, {}), v.value("cycles", 1), v.value("time", 1.0f), engine::ValueCurve::Linear(0, 0, 1, 1)};
        });
        ReadPairs(j, "speakerAudios", h.speakerAudios,
                  [](const nlohmann::json& v) { return AudioClipEffect{v.value("audioClip", ""), v.value("loop", false)}; });
        if (j.contains("noiseVibrationData")) h.noiseVibrationData = j["noiseVibrationData"].get<std::vector<std::string>>();
        ReadPairs(j, "vibrationData", h.vibrationData, [](const nlohmann::json& v) {
            return AudioVibrationEffect{v.value("audioClip", ""), v.value("nintendoVibration", ""), v.value("loop", false)};
        });
        return h;
    } catch (const std::exception& e) {
        // Worded as the end of a sentence, because HapticData puts the file name in front of it.
        error = std::string("is not readable: ") + e.what();
        return std::nullopt;
    }
}

HapticData_SO* HapticData_SO::HapticData()
{
    if (s_Haptic) return &*s_Haptic;
    // With the look-up switched off, an empty cache means there is no asset, whatever lies on
    // disk.
    if (s_HapticFixed) return nullptr;
    const std::filesystem::path file = engine::Resources::File(kResourceName, kDefaultFile);
    const std::optional<std::string> text = engine::Files::ReadText(file);
    if (!text) return nullptr;   // looked up again next time
    std::string error;
    // Only a successful parse fills the cache; after a failure it stays empty and the next call
    // reads the file again.
    s_Haptic = Parse(*text, error);
    if (!s_Haptic) engine::Log::Warning("porting: haptic data '" + file.string() + "' " + error);
    return s_Haptic ? &*s_Haptic : nullptr;
}

void HapticData_SO::SetForTests(std::optional<HapticData_SO> data)
{
    // Passing no data simulates a missing asset, since the flag below keeps HapticData from
    // reading the file.
    s_Haptic = std::move(data);
    s_HapticFixed = true;
}

void HapticData_SO::ResetForTests()
{
    s_Haptic.reset();
    s_HapticFixed = false;
}

void GamePadHelper::OnStarted()
{
    vibrationRoutine = {};
    vibrationNoiseRoutine = {};
    // Cleared so that a second start does not append the same noise clips again.
    noisesDef.clear();
    HapticData_SO* data = HapticData_SO::HapticData();
    if (!data) return;   // without the asset every named effect finds nothing
    for (const std::string& clip : data->noiseVibrationData) noisesDef.push_back(InputManager::CreateAudioSourceDef("noise_" + clip, clip, false));
    // The look-ups by name go through dictionary(), so each list is initialised here before its
    // first use.
    data->triggersData.Init();
    data->lightBarColors.Init();
    data->lightBarGradients.Init();
    data->speakerAudios.Init();
    data->vibrationData.Init();
    if (const auto& d = data->speakerAudios.dictionary(); d && !d->empty()) {
        audiosDef.emplace();
        // Every key is stored even if the back end answers null, so finding a name does not prove
        // there is a definition behind it.
        for (const auto& [key, effect] : *d) (*audiosDef)[key] = InputManager::CreateAudioSourceDef("audioSpeaker_" + key, effect.audioClip, effect.isLopp);
    }
    if (const auto& d = data->vibrationData.dictionary(); d && !d->empty()) {
        vibrationsDef.emplace();
        for (const auto& [key, effect] : *d)
            (*vibrationsDef)[key] = InputManager::CreateAudioSourceDef("audioVibration_" + key, effect.audioClip, effect.isLopp);
    }
}

void GamePadHelper::VibrateNoise()
{
    if (!InputManager::Instance().Vibration()) return;
    engine::Component* host = InputManager::RoutineHost();
    // A pulse still running is cut off and the motors zeroed before the new one, so the old
    // routine cannot end the new pulse early.
    if (vibrationNoiseRoutine) {
        if (host) host->StopRoutine(vibrationNoiseRoutine);
        vibrationNoiseRoutine = {};
        InputManager::SetVibration(0, 0, 0);
    }
    InputManager::SetVibration(0, 64, 128);
    if (host) vibrationNoiseRoutine = host->StartRoutine(DelayNoise(kNoiseSeconds, 0));
}

engine::Routine GamePadHelper::DelayNoise(float time, int indexPad)
{
    float progress = 0.0f;
    // Waits before it counts, so the pulse lasts at least one frame. With frames of 0.1 seconds
    // and a time of 0.2 it ends after the third, as 0.2 still passes the test.
    while (progress <= time) {
        co_await engine::NextFrame{};
        progress += static_cast<float>(engine::Time::UnscaledDeltaTime());
    }
    InputManager::SetVibration(indexPad, 0, 0);
    // Marks the pulse as finished, so the next VibrateNoise does not try to stop a routine that
    // has ended.
    vibrationNoiseRoutine = {};
}

const InputManager::AudioSourceDef* GamePadHelper::Vibration(const std::string& name) const
{
    // Null covers three cases: no definitions built, an unknown name, and a known name whose
    // definition is null.
    if (!vibrationsDef) return nullptr;
    auto it = vibrationsDef->find(name);
    return it == vibrationsDef->end() ? nullptr : it->second.get();
}

void GamePadHelper::PlayVibration(int controllerID, const std::string& vibration)
{
    if (!vibrationsDef || !vibrationsDef->count(vibration)) return;
    InputManager::PlayVibration(controllerID, Vibration(vibration));
}

void GamePadHelper::PlayAudio(int controllerID, const std::string& audio)
{
    if (!audiosDef) return;
    if (auto it = audiosDef->find(audio); it != audiosDef->end()) InputManager::PlayAudio(controllerID, it->second.get());
}

void GamePadHelper::VibrateBeehive(bool start)
{
    if (start) {
        PlayVibration(playerID, "Bees");
    } else if (vibrationsDef && vibrationsDef->count("Bees")) {
        InputManager::StopVibration(Vibration("Bees"));
    }
}

void GamePadHelper::StopVibrations()
{
    if (!vibrationsDef) return;
    // Stops the sources directly without going through the back end; motor levels set by
    // SetVibration are not touched.
    for (const auto& [name, def] : *vibrationsDef) {
        if (def && def->m_MyvibrationSource) def->m_MyvibrationSource->Stop();
    }
}

namespace {
// The pointer leads into the cached asset, so callers use it at once and do not keep it.
const InputManager::TriggerEffectParams* Trigger(const std::string& key)
{
    HapticData_SO* data = HapticData_SO::HapticData();
    if (!data || !data->triggersData.dictionary()) return nullptr;
    const auto& d = *data->triggersData.dictionary();
    auto it = d.find(key);
    return it == d.end() ? nullptr : &it->second;
}
} // namespace

void GamePadHelper::SetLeftTrigger(const std::string& key)
{
    // The flag works as a latch: while an effect is on, further calls are ignored even with
    // another key, until SetLeftTriggerOff clears it.
    if (!InputManager::Instance().Triggers() || leftTrigger) return;
    const auto* effect = Trigger(key);
    if (!effect) return;
    // Set only once the effect is found, so an unknown key does not block the next call.
    leftTrigger = true;
    InputManager::SetLeftTrigger(playerID, *effect, true);
}

void GamePadHelper::SetRightTrigger(const std::string& key)
{
    if (!InputManager::Instance().Triggers() || rightTrigger) return;
    const auto* effect = Trigger(key);
    if (!effect) return;
    rightTrigger = true;
    InputManager::SetRightTrigger(playerID, *effect, true);
}

void GamePadHelper::SetLeftTriggerOff()
{
    // The Triggers setting is not consulted, so an effect can still be removed after the setting
    // was switched off.
    if (!leftTrigger) return;
    leftTrigger = false;
    InputManager::SetLeftTriggerOff(playerID);
}

void GamePadHelper::SetRightTriggerOff()
{
    if (!rightTrigger) return;
    rightTrigger = false;
    InputManager::SetRightTriggerOff(playerID);
}

void GamePadHelper::ChangeLightBarColor(engine::Color color, float timeFadeout)
{
    if (!InputManager::Instance().LightBar()) return;
    // The bar is reset to white, then shows the colour and fades back to white on the unscaled
    // clock; the null curve selects the default straight line.
    InputManager::ChangeLightbarColorAndFadeOut(playerID, color, timeFadeout, engine::Color::White(), engine::Color::White(), nullptr, true, true);
}

void GamePadHelper::ChangeLightBarColor(const std::string& color, int controllerID)
{
    if (!InputManager::Instance().LightBar()) return;
    HapticData_SO* data = HapticData_SO::HapticData();
    if (!data || !data->lightBarColors.dictionary()) return;
    const auto& d = *data->lightBarColors.dictionary();
    // Only the colour of the entry is used; no fade is started, so its time and curve play no
    // part.
    if (auto it = d.find(color); it != d.end()) InputManager::ChangeLightbarColor(controllerID, it->second.color);
}

} // namespace Tessmark::Porting::Input
