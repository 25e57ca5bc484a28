#pragma once
// The porting library's general helpers: singleton bases, the lifecycle interface every manager
// and back end implements, data conversion, a prefixed logger, key/value lists, cached waits,
// numeric remapping and a few small components.
#include <any>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Platform.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"

namespace engine {
class CanvasGroup;
class RectTransform;
class TextLabel;
} // namespace engine

namespace Tessmark::Utilities {

// "Tessmark::Porting::Input::InputManager" as "Tessmark.Porting.Input.InputManager".
std::string DottedTypeName(const std::type_info& type);
template <class T>
std::string DottedTypeName() { return DottedTypeName(typeid(T)); }

// Runs a back end's operation; an ordinary error it raises is dropped (logged in developer runs).
template <class F>
void Guard(const char* where, F&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Log::Debug(std::string("porting: ") + where + " dropped an error: " + e.what());
    }
}

// The lifecycle operations after the first, in their order: X(name) for each, so every manager
// forwards the same list.
#define BM_PORTING_LATER_LIFECYCLE(X) \
    X(BeforeFirstSceneLoaded)        \
    X(OnCreated)                     \
    X(AfterFirstSceneLoaded)         \
    X(OnEnabled)                     \
    X(OnStarted)                     \
    X(OnFixedStep)                   \
    X(OnFrame)                       \
    X(OnLateFrame)                   \
    X(OnDisabled)                    \
    X(OnDestroyed)

class ILifecycleEvents {
public:
    virtual ~ILifecycleEvents() = default;
    virtual void BeforeSplashScreen() = 0;
    virtual void BeforeFirstSceneLoaded() = 0;
    virtual void OnCreated() = 0;
    virtual void AfterFirstSceneLoaded() = 0;
    virtual void OnEnabled() = 0;
    virtual void OnStarted() = 0;
    virtual void OnFixedStep() = 0;
    virtual void OnFrame() = 0;
    virtual void OnLateFrame() = 0;
    virtual void OnDisabled() = 0;
    virtual void OnDestroyed() = 0;
};

// Lifecycle operations without effect, for back ends that override a few.
class LifecycleDefaults : public ILifecycleEvents {
public:
    void BeforeSplashScreen() override {}
    void BeforeFirstSceneLoaded() override {}
    void OnCreated() override {}
    void AfterFirstSceneLoaded() override {}
    void OnEnabled() override {}
    void OnStarted() override {}
    void OnFixedStep() override {}
    void OnFrame() override {}
    void OnLateFrame() override {}
    void OnDisabled() override {}
    void OnDestroyed() override {}
};

// One object of T per program, made on first use under T's own lock.
template <class T>
class Singleton {
public:
    static T& Instance()
    {
        std::lock_guard lock(Lock());
        auto& slot = Slot();
        if (!slot) slot.reset(new T());
        return *slot;
    }
    static void CreateInstance()
    {
        std::lock_guard lock(Lock());
        auto& slot = Slot();
        if (slot) {
            std::printf("[Singleton] Using instance already created: %s\n", DottedTypeName<T>().c_str());
            std::fflush(stdout);
            return;
        }
        slot.reset(new T());
    }
    static bool IsCreated()
    {
        std::lock_guard lock(Lock());
        return static_cast<bool>(Slot());
    }
    // Tests only: forgets the object so the next use makes a fresh one.
    static void ResetForTests()
    {
        std::lock_guard lock(Lock());
        Slot().reset();
    }

protected:
    Singleton() = default;

private:
    static std::recursive_mutex& Lock()
    {
        static std::recursive_mutex lock;
        return lock;
    }
    static std::unique_ptr<T>& Slot()
    {
        static std::unique_ptr<T> instance;
        return instance;
    }
};

// A scene component of which one lives, on an object of its own that survives scene loads.
template <class T>
class ComponentSingleton : public engine::Component {
public:
    static T* Instance()
    {
        if (applicationIsQuitting) return nullptr;
        std::lock_guard lock(s_Lock);
        if (!s_Instance) CreateInstance();
        return s_Instance;
    }
    static void CreateInstance()
    {
        engine::World& world = engine::World::Get();
        if (CheckForInstances()) {
            engine::SceneObject& obj = world.CreateObject("(Singleton) " + DottedTypeName<T>());
            s_Instance = &obj.AddComponent<T>();
        }
        world.DontDestroyOnLoad(s_Instance->GetObject().Root());
    }
    // Adopts the first live T when none is held, destroys the objects of the others; true when
    // none is held after that.
    static bool CheckForInstances()
    {
        std::vector<T*> found = engine::World::Get().FindComponents<T>(true);
        for (T* t : found) {
            if (!s_Instance) {
                s_Instance = t;
            } else if (t != s_Instance) {
                engine::Destroy(&t->GetObject());
            }
        }
        return s_Instance == nullptr;
    }
    static inline bool applicationIsQuitting = false;
    static void ResetForTests()
    {
        s_Instance = nullptr;
        applicationIsQuitting = false;
    }

protected:
    void OnAwake() override
    {
        if (s_Instance && s_Instance != this) engine::Destroy(&GetObject());
    }
    // Only the held one's end means the program is quitting: an extra one removing itself must
    // not switch the accessor off for good.
    void OnDestroy() override
    {
        if (s_Instance != this) return;
        s_Instance = nullptr;
        applicationIsQuitting = true;
    }

private:
    static inline T* s_Instance = nullptr;
    static inline std::recursive_mutex s_Lock;
};

namespace DataHelper {
std::vector<uint8_t> GetBytesFromString(std::string_view text);
std::string GetStringFromByteArray(const std::vector<uint8_t>& data);
bool IsNullOrEmptyString(const std::string* text);
inline bool IsNullOrEmptyString(const std::string& text) { return IsNullOrEmptyString(&text); }

template <class T>
std::string GetJsonFromObject(const T& object) { return nlohmann::json(object).dump(); }
template <class T>
std::vector<uint8_t> GetBytesFromObjectJson(const T& object) { return GetBytesFromString(GetJsonFromObject(object)); }
// Reader errors reach the caller (nlohmann::json::exception).
template <class T>
T GetObjectFromJson(std::string_view json) { return nlohmann::json::parse(json).get<T>(); }
template <class T>
T GetObjectFromBytesJson(const std::vector<uint8_t>& bytes) { return GetObjectFromJson<T>(GetStringFromByteArray(bytes)); }
// The library's own binary form: a 4-byte tag "TSB1" then the object as CBOR.
template <class T>
std::optional<std::vector<uint8_t>> GetBytesFromObjectBinary(const T* object)
{
    if (!object) return std::nullopt;
    std::vector<uint8_t> out{'T', 'S', 'B', '1'};
    const std::vector<uint8_t> body = nlohmann::json::to_cbor(nlohmann::json(*object));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
// Throws std::runtime_error for bytes without the tag, and the reader's errors for a broken body.
template <class T>
T GetObjectFromBytesBinary(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 4 || bytes[0] != 'T' || bytes[1] != 'S' || bytes[2] != 'B' || bytes[3] != '1')
        throw std::runtime_error("binary object bytes lack their TSB1 tag");
    return nlohmann::json::from_cbor(bytes.begin() + 4, bytes.end()).template get<T>();
}
} // namespace DataHelper

// Prefixed log lines, silenced while showDebugs is false.
class Debug {
public:
    static inline bool showDebugs = true;
    static constexpr const char* MessageString = "[MESSAGE]";
    static constexpr const char* WarningString = "[WARNING]";
    static constexpr const char* ErrorString = "[ERROR]";
    static constexpr const char* ExceptionString = "[EXCEPTION]";
    // "{0}", "{1}" ... in the format are filled with the arguments in order.
    static std::string Format(std::string_view format, const std::vector<std::string>& args);
    static void LogFormat(std::string_view format, const std::vector<std::string>& args = {});
    static void LogMessageFormat(std::string_view format, const std::vector<std::string>& args = {});
    static void LogWarningFormat(std::string_view format, const std::vector<std::string>& args = {});
    static void LogExceptionFormat(std::string_view format, const std::vector<std::string>& args = {});
    static void LogErrorFormat(std::string_view format, const std::vector<std::string>& args = {});
    static void LogErrorFormat(const engine::Object* context, std::string_view format, const std::vector<std::string>& args = {});
};

template <class T, class U>
struct KeyValuePairSer {
    T key{};
    U value{};
};

template <class T, class U>
class KeyValuePairList {
public:
    std::vector<KeyValuePairSer<T, U>> data;
    // Builds the dictionary in list order; a repeated key throws at that pair, the pairs before it
    // stay in. An empty list leaves no dictionary.
    void Init()
    {
        if (data.empty()) return;
        m_Dictionary.emplace();
        for (const auto& pair : data) {
            if (!m_Dictionary->emplace(pair.key, pair.value).second)
                throw std::invalid_argument("KeyValuePairList: repeated key");
        }
    }
    const std::optional<std::map<T, U>>& dictionary() const { return m_Dictionary; }

private:
    std::optional<std::map<T, U>> m_Dictionary;
};

// Shared wait objects: a routine awaits the same object for the same duration.
class SecondsWait {
public:
    SecondsWait(float seconds, bool realtime) : m_Seconds(seconds), m_Realtime(realtime) {}
    float Seconds() const { return m_Seconds; }
    bool Realtime() const { return m_Realtime; }
    bool await_ready() const noexcept { return false; }
    void await_suspend(engine::Routine::CoHandle h) const;
    void await_resume() const noexcept {}

private:
    float m_Seconds;
    bool m_Realtime;
};

class RoutineYielders {
public:
    // None for 0 or less (a routine then waits one frame instead).
    static const SecondsWait* WaitForSeconds(float duration);
    static const SecondsWait* WaitForSecondsRealtime(float duration);
    static inline const engine::EndOfFrame waitForEndOfFrame{};
    static inline const engine::NextFixedStep waitForFixedStep{};
    static size_t CachedCount(bool realtime);
};
// Awaits a cached wait, or one frame for none.
engine::Routine AwaitCached(const SecondsWait* wait);

enum class UIPosition { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

struct GamObjectSettings {
    bool add = false;
    UIPosition position = UIPosition::TopLeft;
    engine::Vec2 offset;
    bool onlyInDebug = false;
};

namespace UIHelper {
void SetRectTransformOnCorner(UIPosition position, engine::Vec2 offset, engine::RectTransform& rect);
void SetRectTransformOnCorner(const GamObjectSettings& settings, engine::RectTransform& rect);
// Instantiates the template under parent and places the first child of its "Canvas" child.
void LoadElementAndAddToUI(const GamObjectSettings& settings, const std::string& name, engine::SceneObject* parent);
} // namespace UIHelper

// The system languages the porting layer names (values as the consoles number them).
enum class SystemLanguage { French = 14, German = 15, English = 10, Spanish = 34, Italian = 21, Japanese = 22 };

class LanguageHelper {
public:
    static inline std::function<std::string(const std::string&)> GetLocalizatedString;
    static std::string GetSystemString(const std::vector<KeyValuePairSer<SystemLanguage, std::string>>& defs,
                                       SystemLanguage language);
};

namespace VirtualKeyboard {
struct VirtualKeyboardFixedPositionData {
    float posX = 0.0f;
    float posY = 0.0f;
};
class VirtualKeyboardFixedPosition : public engine::Component {
public:
    enum class VerticalAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };
    enum class HorizontalAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
    static VirtualKeyboardFixedPositionData GetPosition(VerticalAlignment v, HorizontalAlignment h);
};
struct StandaloneConfig {
    VirtualKeyboardFixedPosition::VerticalAlignment verticalAlignment = VirtualKeyboardFixedPosition::VerticalAlignment::BOTTOM;
    VirtualKeyboardFixedPosition::HorizontalAlignment horizontalAlignment = VirtualKeyboardFixedPosition::HorizontalAlignment::CENTER;
};
struct VirtualKeyboard_SO {
    StandaloneConfig config;
};
class SupportedLanguages : public engine::Component {};
} // namespace VirtualKeyboard

// The fading save icon: a fade-out asked for during the fade-in waits for its end.
class SaveIconAnim : public engine::Component {
public:
    engine::CanvasGroup* canvasGroup = nullptr;
    float endFadeTime = 1.0f;
    float startFadeTime = 0.5f;
    bool isStartAnim = false;
    engine::RoutineHandle endAnimRoutine;
    engine::RoutineHandle startAnimRoutine;
    std::vector<std::function<void()>> actions;   // oldest first

    void StartAnim();
    void EndAnim();

private:
    engine::Routine Fade();
    bool m_FadeInRunning = false;
    bool m_FadeOutRunning = false;
};

// Editor annotations, kept as plain records.
struct HeaderExtAttribute {
    HeaderExtAttribute(std::string text, uint8_t r, uint8_t g, uint8_t b, int size)
        : text(std::move(text)), color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f), size(size), fontSize(size) {}
    std::string text;
    engine::Color color;
    int size;
    int fontSize;
};
struct ObjectPropAttribute {
    const std::type_info* type = nullptr;
};
struct VersionAttribute {
    std::string platform;
};
struct PathSelectAttribute {
    bool isFile = true;
    std::string extension;
    bool relative = false;
    bool onlyFileName = false;
};
struct ReadOnlyAttribute {};
struct ScriptableDrawerAttribute {};

class ActivateObjectAfterTime : public engine::Component {};

// Hides its object on the listed platforms (or, with enableOnlyOn, everywhere else).
class DisableObjectOnPlatform : public engine::Component {
public:
    bool enableOnlyOn = false;
    std::vector<engine::RuntimePlatform> platform;

protected:
    void OnEnable() override;
};

// Writes the screen's resolution into its text before the first frame.
class ResolutionToText : public engine::Component {
public:
    engine::TextLabel* text = nullptr;
    // "1280 x 720 @ 60Hz".
    static std::string CurrentResolutionText();

protected:
    void OnStart() override;
};

} // namespace Tessmark::Utilities

namespace Tessmark::Porting {
namespace ExtensionMethods {
float Remap(float v, float oldMin, float oldMax, float newMin, float newMax);
inline float Remap(int v, float oldMin, float oldMax, float newMin, float newMax)
{
    return Remap(static_cast<float>(v), oldMin, oldMax, newMin, newMax);
}
inline float Remap(float v, engine::Vec2 oldRange, engine::Vec2 newRange)
{
    return Remap(v, oldRange.x, oldRange.y, newRange.x, newRange.y);
}
inline float Remap(int v, engine::Vec2 oldRange, engine::Vec2 newRange)
{
    return Remap(static_cast<float>(v), oldRange.x, oldRange.y, newRange.x, newRange.y);
}
float RemapValue(float v, float oldMin, float oldMax);
inline float RemapValue(int v, float oldMin, float oldMax) { return RemapValue(static_cast<float>(v), oldMin, oldMax); }
inline float RemapValue(float v, engine::Vec2 range) { return RemapValue(v, range.x, range.y); }
inline float RemapValue(int v, engine::Vec2 range) { return RemapValue(static_cast<float>(v), range.x, range.y); }

// The object as T when it is one (or derives from one); none otherwise, never an error.
template <class T, class U>
T* CastTo(U* input) { return input ? dynamic_cast<T*>(input) : nullptr; }
template <class T>
std::shared_ptr<T> CastTo(const std::any& input)
{
    if (const auto* p = std::any_cast<std::shared_ptr<T>>(&input)) return *p;
    return nullptr;
}
} // namespace ExtensionMethods
} // namespace Tessmark::Porting
