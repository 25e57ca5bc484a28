/*
 * Implements the shared helpers: type names and text, prefixed logging, cached routine waits,
 * corner placement, the fading save icon and range mapping. The log methods build their text
 * through Debug::Format, and the yielders hand out wait objects from two caches that last as long
 * as the program. SaveIconAnim runs one coroutine body for both directions, with flags that keep a
 * fade from starting twice and a queue that holds back a fade-out asked for too early.
 */
#include "platform/porting/Utilities.hpp"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/app/DisplayService.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"

namespace Tessmark::Utilities {

std::string DottedTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it is copied into a string first and then
    // released with free, which also accepts the null of a failed call. On failure the raw type
    // name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // Both colons are consumed for one dot, so "A::B" becomes "A.B"; a single colon is kept.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

namespace DataHelper {
std::vector<uint8_t> GetBytesFromString(std::string_view text) { return {text.begin(), text.end()}; }
std::string GetStringFromByteArray(const std::vector<uint8_t>& data) { return {data.begin(), data.end()}; }
bool IsNullOrEmptyString(const std::string* text)
{
    // Null, empty and whitespace-only text all count as empty. The cast is needed because isspace
    // is undefined for negative char values.
    if (!text) return true;
    for (char c : *text) {
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}
} // namespace DataHelper

// Scans the format once and never rescans inserted arguments, so braces inside an argument stay
// literal. A placeholder that is not a plain number, or whose index has no argument, is copied
// unchanged: with two arguments, "{1}" is filled and "{2}" stays as text.
std::string Debug::Format(std::string_view format, const std::vector<std::string>& args)
{
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            const size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view digits = format.substr(i + 1, close - i - 1);
                bool numeric = !digits.empty();
                size_t index = 0;
                for (char c : digits) {
                    numeric = numeric && c >= '0' && c <= '9';
                    index = index * 10 + static_cast<size_t>(c - '0');
                }
                // The index is only meaningful when every character was a digit, so numeric is
                // tested first.
                if (numeric && index < args.size()) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += format[i];
    }
    return out;
}

void Debug::LogFormat(std::string_view format, const std::vector<std::string>& args)
{
    if (showDebugs) engine::Log::Info(Format(format, args));
}
void Debug::LogMessageFormat(std::string_view format, const std::vector<std::string>& args)
{
    // The caller's text is formatted first and then passed in as argument 1, so the prefix step
    // cannot expand braces left in it.
    if (showDebugs) engine::Log::Error(Format("{0} {1}", {MessageString, Format(format, args)}));
}
void Debug::LogWarningFormat(std::string_view format, const std::vector<std::string>& args)
{
    if (showDebugs) engine::Log::Warning(Format("{0} {1}", {WarningString, Format(format, args)}));
}
void Debug::LogExceptionFormat(std::string_view format, const std::vector<std::string>& args)
{
    if (showDebugs) engine::Log::Error(Format("{0} {1}", {ExceptionString, Format(format, args)}));
}
void Debug::LogErrorFormat(std::string_view format, const std::vector<std::string>& args)
{
    if (showDebugs) engine::Log::Error(Format("{0} {1}", {ErrorString, Format(format, args)}));
}
void Debug::LogErrorFormat(const engine::Object* context, std::string_view format, const std::vector<std::string>& args)
{
    if (!showDebugs) return;
    std::string line = Format("{0} {1}", {ErrorString, Format(format, args)});
    // The cast gives null for a null context or one that is not a scene object, and the line is
    // then logged without a name.
    if (const auto* obj = dynamic_cast<const engine::SceneObject*>(context)) line += " (" + obj->Name() + ")";
    engine::Log::Error(line);
}

void SecondsWait::await_suspend(engine::Routine::CoHandle h) const
{
    // A new engine wait is made for each suspension, so the shared SecondsWait holds no progress
    // and several routines can await it at once.
    if (m_Realtime) {
        engine::WaitRealSeconds(m_Seconds).await_suspend(h);
    } else {
        engine::WaitSeconds(m_Seconds).await_suspend(h);
    }
}

namespace {
// Exact float keys, the float's own hash.
struct FloatComparer {
    bool operator()(float a, float b) const { return a == b; }
    size_t operator()(float v) const { return std::hash<float>{}(v); }
};
using WaitCache = std::unordered_map<float, std::unique_ptr<SecondsWait>, FloatComparer, FloatComparer>;
// Scaled and real-time waits need separate maps because the key is the duration alone.
WaitCache& Cache(bool realtime)
{
    static WaitCache scaled(200);
    static WaitCache real(200);
    return realtime ? real : scaled;
}
const SecondsWait* Cached(float duration, bool realtime)
{
    // Written as a negated comparison so that NaN is refused too; a NaN key never equals itself
    // and would add a new entry on each call.
    if (!(duration > 0.0f)) return nullptr;
    auto& cache = Cache(realtime);
    // The map owns the waits through unique_ptr, so a pointer handed out survives a rehash. Two
    // requests for 0.5 in the same mode return the same object.
    auto& slot = cache[duration];
    if (!slot) slot = std::make_unique<SecondsWait>(duration, realtime);
    return slot.get();
}
} // namespace

const SecondsWait* RoutineYielders::WaitForSeconds(float duration) { return Cached(duration, false); }
const SecondsWait* RoutineYielders::WaitForSecondsRealtime(float duration) { return Cached(duration, true); }
size_t RoutineYielders::CachedCount(bool realtime) { return Cache(realtime).size(); }

engine::Routine AwaitCached(const SecondsWait* wait)
{
    if (wait) {
        co_await *wait;
    } else {
        co_await engine::NextFrame{};
    }
}

namespace UIHelper {
// Offsets are distances inward from the corner. As y grows upward, an offset of (10, 20) becomes
// (10, -20) at TopLeft and (-10, 20) at BottomRight. Pivot and both anchors share the corner, so
// the element's own corner is what gets placed.
void SetRectTransformOnCorner(UIPosition position, engine::Vec2 offset, engine::RectTransform& rect)
{
    engine::Vec2 corner;
    engine::Vec2 anchored;
    switch (position) {
    case UIPosition::TopLeft: corner = {0, 1}; anchored = {offset.x, -offset.y}; break;
    case UIPosition::TopRight: corner = {1, 1}; anchored = {-offset.x, -offset.y}; break;
    case UIPosition::BottomLeft: corner = {0, 0}; anchored = {offset.x, offset.y}; break;
    case UIPosition::BottomRight: corner = {1, 0}; anchored = {-offset.x, offset.y}; break;
    // An unknown position keeps the present pivot and anchors and only clears the offset.
    default: rect.SetAnchoredPosition({0, 0}); return;
    }
    rect.SetPivot(corner);
    rect.SetAnchors(corner, corner);
    rect.SetAnchoredPosition(anchored);
}
void SetRectTransformOnCorner(const GamObjectSettings& settings, engine::RectTransform& rect)
{
    SetRectTransformOnCorner(settings.position, settings.offset, rect);
}
void LoadElementAndAddToUI(const GamObjectSettings& settings, const std::string& name, engine::SceneObject* parent)
{
    if (!engine::Templates::Has(name)) return;
    engine::SceneObject* made = engine::Templates::TryInstantiate(name, {}, parent);
    if (!made) return;
    engine::SceneObject* canvas = made->FindChild("Canvas");
    // The instance stays under parent even when it has no canvas or canvas child to place.
    if (!canvas || canvas->ChildCount() == 0) return;
    if (auto* rect = canvas->Child(0)->GetComponent<engine::RectTransform>()) SetRectTransformOnCorner(settings, *rect);
}
} // namespace UIHelper

// Returns the first entry for the language, else the English text, else an empty string. The
// English entry is remembered on the way, so it may stand anywhere in the list.
std::string LanguageHelper::GetSystemString(const std::vector<KeyValuePairSer<SystemLanguage, std::string>>& defs,
                                            SystemLanguage language)
{
    std::string fallback;
    for (const auto& def : defs) {
        if (def.key == SystemLanguage::English) fallback = def.value;
        if (def.key == language) return def.value;
    }
    return fallback;
}

namespace VirtualKeyboard {
// Gives pixel coordinates on the current screen: BOTTOM with CENTER on 1280 x 720 gives posX 640
// and posY 719. Halves use integer division, so odd sizes round down.
VirtualKeyboardFixedPositionData VirtualKeyboardFixedPosition::GetPosition(VerticalAlignment v, HorizontalAlignment h)
{
    const engine::ScreenSize size = engine::Display::Current().CurrentSize();
    VirtualKeyboardFixedPositionData out;
    switch (v) {
    case VerticalAlignment::TOP: out.posY = 1; break;   // 1, not 0, as the consoles place it
    case VerticalAlignment::CENTER: out.posY = static_cast<float>(size.height / 2); break;
    case VerticalAlignment::BOTTOM: out.posY = static_cast<float>(size.height - 1); break;
    default: out.posY = 0; break;
    }
    switch (h) {
    case HorizontalAlignment::RIGHT: out.posX = static_cast<float>(size.width - 1); break;
    case HorizontalAlignment::CENTER: out.posX = static_cast<float>(size.width / 2); break;
    default: out.posX = 0; break;
    }
    return out;
}
} // namespace VirtualKeyboard

void SaveIconAnim::StartAnim()
{
    if (m_FadeInRunning) return;
    isStartAnim = true;
    m_FadeInRunning = true;
    startAnimRoutine = StartRoutine(Fade());
    // If no routine started, the flag must be cleared here, since Fade would never clear it and
    // later calls would return at once.
    if (!startAnimRoutine) m_FadeInRunning = false;
}

void SaveIconAnim::EndAnim()
{
    if (m_FadeInRunning && !m_FadeOutRunning) {
        // Queued rather than run, and called by Fade once the fade-in is over. The lambda captures
        // this and lives in the object's own list.
        actions.push_back([this] { EndAnim(); });
        return;
    }
    if (m_FadeOutRunning) return;
    isStartAnim = false;
    m_FadeOutRunning = true;
    endAnimRoutine = StartRoutine(Fade());
    if (!endAnimRoutine) m_FadeOutRunning = false;
}

// Advances by unscaled time, so the icon still fades while game time is slowed or stopped. For a
// fade-out of 1 second, 0.25 seconds in, a is 0.25 and the alpha 0.75.
engine::Routine SaveIconAnim::Fade()
{
    const float duration = isStartAnim ? startFadeTime : endFadeTime;
    float progress = 0.0f;
    while (progress <= duration) {
        progress += static_cast<float>(engine::Time::UnscaledDeltaTime());
        const float a = Porting::ExtensionMethods::RemapValue(progress, 0.0f, duration);
        if (canvasGroup) canvasGroup->SetAlpha(isStartAnim ? a : 1.0f - a);
        co_await engine::NextFrame{};
    }
    if (isStartAnim) {
        // The last step may overshoot the duration, so the exact end value is set here.
        if (canvasGroup) canvasGroup->SetAlpha(1.0f);
        startAnimRoutine = {};
        // Must be cleared before the queued action runs, or EndAnim would see a fade-in still
        // running and queue itself again.
        m_FadeInRunning = false;
        if (!actions.empty()) {
            // Moved out and erased before the call, because the action may change the list.
            auto next = std::move(actions.front());
            actions.erase(actions.begin());
            next();
        }
    } else {
        if (canvasGroup) canvasGroup->SetAlpha(0.0f);
        endAnimRoutine = {};
        m_FadeOutRunning = false;
    }
}

void DisableObjectOnPlatform::OnEnable()
{
    const engine::RuntimePlatform running = engine::Platform::Running();
    for (engine::RuntimePlatform p : platform) {
        if (enableOnlyOn ? p != running : p == running) {
            GetObject().SetActive(false);
            return;
        }
    }
}

std::string ResolutionToText::CurrentResolutionText()
{
    const engine::ScreenSize size = engine::Display::Current().CurrentSize();
    // Stays at 60 when no listed mode has the current size; otherwise the first match decides,
    // even if the same size is listed with other rates.
    int refresh = 60;
    for (const engine::DisplayResolution& r : engine::Display::Current().Resolutions()) {
        if (r.width == size.width && r.height == size.height) {
            refresh = r.refreshRate;
            break;
        }
    }
    return std::to_string(size.width) + " x " + std::to_string(size.height) + " @ " + std::to_string(refresh) + "Hz";
}

void ResolutionToText::OnStart()
{
    if (text) text->SetText(CurrentResolutionText());
}

} // namespace Tessmark::Utilities

namespace Tessmark::Porting::ExtensionMethods {
// Maps linearly without clamping: 5 from 0..10 to 0..100 gives 50, and 12 gives 120. An empty old
// range gives minus infinity instead of a division by zero, and is tested before an empty new
// range, which gives plus infinity.
float Remap(float v, float oldMin, float oldMax, float newMin, float newMax)
{
    if (oldMin == oldMax) return -std::numeric_limits<float>::infinity();
    if (newMin == newMax) return std::numeric_limits<float>::infinity();
    return (v - oldMin) * (newMax - newMin) / (oldMax - oldMin) + newMin;
}
// The same mapping onto 0..1, also unclamped, so callers must handle results outside that range.
float RemapValue(float v, float oldMin, float oldMax)
{
    if (oldMin == oldMax) return -std::numeric_limits<float>::infinity();
    return (v - oldMin) / (oldMax - oldMin);
}
} // namespace Tessmark::Porting::ExtensionMethods
