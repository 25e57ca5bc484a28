#pragma once
// Keyframed UI animation: clips animate properties of an element and its children over time and
// raise events at authored times that call operations by name; an animator plays clips as states
// with parameters, triggers and transitions.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"

namespace engine {

struct UiKeyframe {
    float time = 0.0f;    // seconds
    float value = 0.0f;
};

// Animated properties: "anchoredPosition.x", "anchoredPosition.y", "sizeDelta.x", "sizeDelta.y",
// "scale.x", "scale.y", "rotation", "alpha" (canvas group), "color.r", "color.g", "color.b", "color.a"
// (graphic), "active" and "enabled" (graphic; on above 0.5).
struct UiCurve {
    std::string path;        // child path from the animated element, "a/b"; empty for itself
    std::string property;
    bool stepped = false;    // hold each key until the next instead of blending
    std::vector<UiKeyframe> keys;

    float Evaluate(float time) const;
};

// At `time` the animator calls `function` (an operation "Type.Name" registered with Operations, or
// a plain name found on any component of the animated element, or a handler added with AddEventHandler).
struct UiAnimationEvent {
    float time = 0.0f;
    std::string function;
    EventArg arg;
};

struct UiAnimationClip {
    std::string name;
    float length = 0.0f;    // seconds; 0 means the last key's time
    bool loop = false;
    std::vector<UiCurve> curves;
    std::vector<UiAnimationEvent> events;

    float Length() const;
    // Reads clips from a JSON file: {"clips": [{"name", "length", "loop", "curves": [{"path",
    // "property", "stepped", "keys": [[t, v], ...]}], "events": [{"time" (or "frame" at the clip's
    // "sampleRate", 60 by default), "function", "arg"}]}]}.
    // A malformed file logs its name and gives no clips.
    static std::vector<UiAnimationClip> LoadFile(const std::filesystem::path& file);
    static std::vector<UiAnimationClip> ParseJson(std::string_view json, std::string_view sourceName);
};

enum class ConditionMode { IF, IF_NOT, GREATER, LESS, EQUALS, NOT_EQUAL };

struct UiCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::IF;
    float threshold = 0.0f;
};

struct UiTransition {
    std::string from;                // empty: from any state
    std::string to;
    std::vector<UiCondition> conditions;
    bool hasExitTime = false;        // wait for this normalised time of the source state
    float exitTime = 1.0f;
};

class UiAnimator : public Component {
public:
    // A state plays one clip; its name is the clip's unless given.
    void AddState(UiAnimationClip clip, std::string stateName = {}, float speed = 1.0f);
    void AddTransition(UiTransition transition) { m_Transitions.push_back(std::move(transition)); }
    bool HasState(std::string_view name) const;
    void SetDefaultState(std::string name) { m_DefaultState = std::move(name); }

    // Starts a state from a normalised time; an unknown name logs once and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    const std::string& CurrentStateName() const { return m_Current; }
    bool IsInState(std::string_view name) const { return m_Current == name; }
    // Time in the state over its length (above 1 once a non-looping clip has finished).
    float NormalizedTime() const;
    float Speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    // Real (unscaled) time drives the animation, so menus animate while the game is paused.
    bool UsesUnscaledTime() const { return m_Unscaled; }
    void SetUsesUnscaledTime(bool unscaled) { m_Unscaled = unscaled; }

    void SetInteger(std::string_view name, int value) { m_Params[std::string(name)] = static_cast<float>(value); }
    void SetFloat(std::string_view name, float value) { m_Params[std::string(name)] = value; }
    void SetBool(std::string_view name, bool value) { m_Params[std::string(name)] = value ? 1.0f : 0.0f; }
    void SetTrigger(std::string_view name) { m_Triggers[std::string(name)] = true; }
    void ResetTrigger(std::string_view name) { m_Triggers.erase(std::string(name)); }
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // Code handlers for event function names (looked up before operations).
    void AddEventHandler(std::string function, std::function<void(const EventArg&)> fn);

    // Advances by the given seconds (OnUpdate does this with the frame time).
    void Step(float seconds);
    // Applies the current pose without advancing.
    void Sample();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    struct State {
        std::string name;
        UiAnimationClip clip;
        float speed = 1.0f;
    };
    const State* Find(std::string_view name) const;
    bool ConditionsHold(const UiTransition& t) const;
    void CheckTransitions();
    void FireEvents(const State& s, float from, float to, bool includeFrom);
    void CallEvent(const UiAnimationEvent& e);
    void Apply(const State& s, float time);

    std::vector<State> m_States;
    std::vector<UiTransition> m_Transitions;
    std::map<std::string, float, std::less<>> m_Params;
    std::map<std::string, bool, std::less<>> m_Triggers;
    std::map<std::string, std::function<void(const EventArg&)>, std::less<>> m_Handlers;
    std::map<std::string, bool, std::less<>> m_ReportedMissing;
    std::string m_DefaultState;
    std::string m_Current;
    float m_Time = 0.0f;
    float m_Speed = 1.0f;
    bool m_Unscaled = true;
    bool m_StartPending = false;   // events at the start time fire on the first step
};

} // namespace engine
