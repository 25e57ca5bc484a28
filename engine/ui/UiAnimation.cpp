/*
 * Reads animation clips from JSON and plays them as named states on a scene object. Each step
 * first looks for a transition, then moves the time on, raises the events passed on the way and
 * finally writes the curves' values to the object and its children. Events may call Play and so
 * replace the current state in the middle of a step; the stepping code checks for this after each
 * batch of events and gives way to the new state. Curves need their keys in time order, which
 * ParseJson sees to.
 */
#include "engine/ui/UiAnimation.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

// Holds the first value before the first key and the last value after the last. Between keys (0 s,
// 0) and (2 s, 10), a time of 0.5 gives 2.5, or 0 when stepped. No keys give 0.
float UiCurve::Evaluate(float time) const
{
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const UiKeyframe& a = keys[i - 1];
        const UiKeyframe& b = keys[i];
        if (time < b.time) {
            if (stepped || b.time <= a.time) return a.value;
            return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
        }
    }
    return keys.back().value;
}

float UiAnimationClip::Length() const
{
    // A stated length wins. Otherwise the clip ends at its latest key or event, so an event after
    // the last key is still reached.
    if (length > 0.0f) return length;
    float end = 0.0f;
    for (const UiCurve& c : curves) {
        if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
    }
    for (const UiAnimationEvent& e : events) end = std::max(end, e.time);
    return end;
}

std::vector<UiAnimationClip> UiAnimationClip::LoadFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) {
        Log::Error("UI animation file " + file.string() + " is missing");
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJson(ss.str(), file.string());
}

// All or nothing: one value of the wrong type throws, and the clips read before it are dropped as
// well. An empty result therefore means either a failure, which is logged, or a file with no
// clips.
std::vector<UiAnimationClip> UiAnimationClip::ParseJson(std::string_view text, std::string_view sourceName)
{
    std::vector<UiAnimationClip> out;
    // With exceptions switched off, bad syntax yields a discarded value, which the next line
    // tests.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("clips") || !root["clips"].is_array()) {
        Log::Error("UI animation file " + std::string(sourceName) + " is malformed");
        return out;
    }
    try {
        for (const auto& jc : root["clips"]) {
            UiAnimationClip clip;
            clip.name = jc.value("name", "");
            clip.length = jc.value("length", 0.0f);
            clip.loop = jc.value("loop", false);
            // Authored frames count at the clip's sample rate.
            const float sampleRate = std::max(1.0f, jc.value("sampleRate", 60.0f));
            for (const auto& jcv : jc.value("curves", nlohmann::json::array())) {
                UiCurve curve;
                curve.path = jcv.value("path", "");
                curve.property = jcv.value("property", "");
                curve.stepped = jcv.value("stepped", false);
                for (const auto& k : jcv.value("keys", nlohmann::json::array())) {
                    // Entries that are not arrays of at least two items are skipped, not reported.
                    if (k.is_array() && k.size() >= 2) curve.keys.push_back({k[0].get<float>(), k[1].get<float>()});
                }
                std::sort(curve.keys.begin(), curve.keys.end(), [](const UiKeyframe& a, const UiKeyframe& b) { return a.time < b.time; });
                clip.curves.push_back(std::move(curve));
            }
            for (const auto& je : jc.value("events", nlohmann::json::array())) {
                UiAnimationEvent e;
                // A frame takes precedence over a time: frame 30 at 60 frames per second is 0.5 s.
                // The rate is at least 1, so the division is always defined.
                e.time = je.contains("frame") ? je["frame"].get<float>() / sampleRate : je.value("time", 0.0f);
                e.function = je.value("function", "");
                if (je.contains("arg")) {
                    const auto& a = je["arg"];
                    // Integers are tested before numbers in general, since is_number holds for
                    // them too and would turn them into floats. A null, array or object leaves the
                    // argument as it was.
                    if (a.is_boolean()) e.arg = a.get<bool>();
                    else if (a.is_number_integer()) e.arg = a.get<int>();
                    else if (a.is_number()) e.arg = a.get<float>();
                    else if (a.is_string()) e.arg = a.get<std::string>();
                }
                clip.events.push_back(std::move(e));
            }
            out.push_back(std::move(clip));
        }
    } catch (const nlohmann::json::exception& ex) {
        Log::Error("UI animation file " + std::string(sourceName) + " is malformed: " + ex.what());
        out.clear();
    }
    return out;
}

void UiAnimator::AddState(UiAnimationClip clip, std::string stateName, float speed)
{
    State s;
    // The clip's name has to be read before the next line moves the clip away.
    s.name = stateName.empty() ? clip.name : std::move(stateName);
    s.clip = std::move(clip);
    s.speed = speed;
    m_States.push_back(std::move(s));
}

const UiAnimator::State* UiAnimator::Find(std::string_view name) const
{
    // With duplicate names the state added first is found.
    for (const State& s : m_States) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

bool UiAnimator::HasState(std::string_view name) const { return Find(name) != nullptr; }

void UiAnimator::Play(std::string_view stateName, float normalizedTime)
{
    const State* s = Find(stateName);
    if (!s) {
        // Reported once per name, so a call repeated every frame does not fill the log. The
        // current state plays on.
        if (!m_ReportedMissing[std::string(stateName)]) {
            m_ReportedMissing[std::string(stateName)] = true;
            Log::Error("UI animator on '" + GetObject().Name() + "' has no state \"" + std::string(stateName) + "\"");
        }
        return;
    }
    m_Current = s->name;
    // A normalized time of 0.5 in a 2 s clip starts at 1 s.
    m_Time = normalizedTime * s->clip.Length();
    // Events exactly at the starting time are left for the next Step, while the pose below is
    // applied at once.
    m_StartPending = true;
    Apply(*s, m_Time);
}

float UiAnimator::NormalizedTime() const
{
    const State* s = Find(m_Current);
    if (!s) return 0.0f;
    const float len = s->clip.Length();
    // A clip without length counts as finished, so a transition with an exit time of up to 1 can
    // leave it. A clip that does not loop runs past 1: after 3 s of a 2 s clip this gives 1.5.
    return len > 0.0f ? m_Time / len : 1.0f;
}

int UiAnimator::GetInteger(std::string_view name) const
{
    auto it = m_Params.find(name);
    // Parameters are held as floats; the cast drops the fraction, so 2.7 reads as 2.
    return it == m_Params.end() ? 0 : static_cast<int>(it->second);
}

bool UiAnimator::GetBool(std::string_view name) const
{
    auto it = m_Params.find(name);
    return it != m_Params.end() && it->second != 0.0f;
}

void UiAnimator::AddEventHandler(std::string function, std::function<void(const EventArg&)> fn)
{
    m_Handlers[std::move(function)] = std::move(fn);
}

void UiAnimator::OnStart()
{
    // A state played before the start is kept.
    if (m_Current.empty()) {
        if (!m_DefaultState.empty()) Play(m_DefaultState);
        else if (!m_States.empty()) Play(m_States.front().name);
    }
}

void UiAnimator::OnUpdate() { Step(static_cast<float>(m_Unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime())); }

bool UiAnimator::ConditionsHold(const UiTransition& t) const
{
    for (const UiCondition& c : t.conditions) {
        // A raised trigger satisfies every mode except IF_NOT, whatever the threshold. Other names
        // fall through to the parameters, where an unset one counts as 0.
        if (m_Triggers.count(c.parameter)) {
            if (c.mode == ConditionMode::IF_NOT) return false;
            continue;
        }
        auto it = m_Params.find(c.parameter);
        const float v = it == m_Params.end() ? 0.0f : it->second;
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::IF:        ok = v != 0.0f; break;
        case ConditionMode::IF_NOT:    ok = v == 0.0f; break;
        case ConditionMode::GREATER:   ok = v > c.threshold; break;
        case ConditionMode::LESS:      ok = v < c.threshold; break;
        case ConditionMode::EQUALS:    ok = v == c.threshold; break;
        case ConditionMode::NOT_EQUAL: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes at most one transition per call, and the first in the list that fits wins, so their order
// is their priority.
void UiAnimator::CheckTransitions()
{
    for (const UiTransition& t : m_Transitions) {
        if (!t.from.empty() && t.from != m_Current) continue;
        // An empty source means any state, but such a transition does not restart the state it
        // leads to.
        if (t.from.empty() && t.to == m_Current) continue;
        if (t.hasExitTime && NormalizedTime() < t.exitTime) continue;
        // With neither a condition nor an exit time, a transition would fire on every check, so it
        // is passed over.
        if (t.conditions.empty() && !t.hasExitTime) continue;
        if (!ConditionsHold(t)) continue;
        // Only the triggers of the transition taken are cleared; others stay raised for later
        // steps.
        for (const UiCondition& c : t.conditions) m_Triggers.erase(c.parameter);   // triggers are used up
        Play(t.to);
        return;
    }
}

void UiAnimator::Step(float seconds)
{
    CheckTransitions();
    const State* s = Find(m_Current);
    if (!s) return;
    // A copy, because an event may call Play and change m_Current; comparing the two shows whether
    // that happened.
    const std::string state = m_Current;
    const float len = s->clip.Length();
    float from = m_Time;
    float to = m_Time + seconds * m_Speed * s->speed;
    bool includeStart = m_StartPending;
    m_StartPending = false;
    // A looping clip raises the events of every pass it completes, then wraps.
    while (s->clip.loop && len > 0.0f && to >= len) {
        // With a length of 1 s, a step from 0.75 to 2.25 raises events after 0.75 up to 1, then a
        // full pass from 0 to 1, then 0 to 0.25, and leaves the time at 0.25.
        FireEvents(*s, from, len, includeStart);
        if (m_Current != state) return;   // an event switched states
        to -= len;
        from = 0.0f;
        includeStart = true;
    }
    FireEvents(*s, from, to, includeStart);
    // Play has already set the new state's time and pose; going on would overwrite them with the
    // old state's.
    if (m_Current != state) return;
    m_Time = to;
    Apply(*s, m_Time);
}

// Writes the current pose again without moving time or raising events.
void UiAnimator::Sample()
{
    if (const State* s = Find(m_Current)) Apply(*s, m_Time);
}

void UiAnimator::FireEvents(const State& s, float from, float to, bool includeFrom)
{
    const std::string state = m_Current;
    for (const UiAnimationEvent& e : s.clip.events) {
        // The start is normally left out and the end included, so an event on the border of two
        // steps fires once: at 0.5 it belongs to the step ending there, not the one starting
        // there.
        if ((e.time > from || (includeFrom && e.time == from)) && e.time <= to) {
            CallEvent(e);
            if (m_Current != state) return;
        }
    }
}

// A handler registered under the full name comes first; otherwise the first component offering a
// matching operation gets the call, and later ones do not.
void UiAnimator::CallEvent(const UiAnimationEvent& e)
{
    if (auto it = m_Handlers.find(e.function); it != m_Handlers.end()) {
        // Called through a copy, since the handler may register another under the same name and so
        // replace the stored function while it runs.
        auto fn = it->second;
        fn(e.arg);
        return;
    }
    std::string_view type, op = e.function;
    // The last dot splits the name: "A.B.Show" asks for Show on type "A.B". Without a dot,
    // components of every type are tried.
    if (const size_t dot = e.function.rfind('.'); dot != std::string::npos) {
        type = std::string_view(e.function).substr(0, dot);
        op = std::string_view(e.function).substr(dot + 1);
    }
    for (Component* c : GetObject().GetComponents<Component>()) {
        const std::string name = c->TypeName();
        if (!type.empty() && name != type) continue;
        if (const Operation* operation = Operations::Find(name, op)) {
            (*operation)(*c, e.arg);
            return;
        }
    }
    if (!m_ReportedMissing[e.function]) {
        m_ReportedMissing[e.function] = true;
        Log::Error("UI animation event \"" + e.function + "\" on '" + GetObject().Name() + "' finds no operation");
    }
}

void UiAnimator::Apply(const State& s, float time)
{
    for (const UiCurve& c : s.clip.curves) {
        SceneObject* target = &GetObject();
        if (!c.path.empty()) {
            size_t start = 0;
            // Goes down one child per path part, so "Box/Icon" finds Box, then Icon inside it. An
            // empty path means the animator's own object, and a path that leads nowhere skips the
            // curve.
            while (target && start <= c.path.size()) {
                const size_t slash = c.path.find('/', start);
                const std::string part = c.path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                target = target->FindChild(part);
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
        }
        if (!target) continue;
        const float v = c.Evaluate(time);
        const std::string& p = c.property;
        if (p == "active") {
            // Values above 0.5 count as on. SetActive is called only on a real change, not on
            // every frame.
            if (target->ActiveSelf() != (v > 0.5f)) target->SetActive(v > 0.5f);
            continue;
        }
        if (p.rfind("anchoredPosition.", 0) == 0 || p.rfind("sizeDelta.", 0) == 0) {
            RectTransform& rt = RectOf(*target);
            const bool pos = p[0] == 'a';
            // Read first because a curve drives one axis; the other must keep its present value.
            Vec2 value = pos ? rt.AnchoredPosition() : rt.SizeDelta();
            (p.back() == 'x' ? value.x : value.y) = v;
            if (pos) rt.SetAnchoredPosition(value);
            else rt.SetSizeDelta(value);
        } else if (p == "scale.x" || p == "scale.y") {
            Vec3 sc = target->LocalScale();
            (p.back() == 'x' ? sc.x : sc.y) = v;
            target->SetLocalScale(sc);
        } else if (p == "rotation") {
            target->SetLocalRotation(v);
        } else if (p == "alpha") {
            CanvasGroup* g = target->GetComponent<CanvasGroup>();
            // A missing canvas group is added so that alpha takes effect, whereas a curve for
            // colour or "enabled" is skipped when there is no Graphic.
            if (!g) g = &target->AddComponent<CanvasGroup>();
            g->SetAlpha(v);
        } else if (p.rfind("color.", 0) == 0 || p == "enabled") {
            Graphic* g = target->GetComponent<Graphic>();
            if (!g) continue;
            if (p == "enabled") {
                g->SetEnabled(v > 0.5f);
                continue;
            }
            Color col = g->GetColor();
            // The last letter picks the channel, and anything but r, g or b sets alpha.
            switch (p.back()) {
            case 'r': col.r = v; break;
            case 'g': col.g = v; break;
            case 'b': col.b = v; break;
            default:  col.a = v; break;
            }
            g->SetColor(col);
        }
    }
}

} // namespace engine
