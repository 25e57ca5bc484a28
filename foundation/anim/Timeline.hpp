#pragma once
// Authored clips for scripted scenes: tracks keyed in seconds that move objects, switch them on and
// off, set their sprite, set float, int and bool parameters, and fire events that call an
// operation by name. What a track touches goes through ITimelineBinding, so the clip stays data.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {
class Value;
}

enum class TimelineTrackKind { POSITION, ACTIVE, SPRITE_FRAME, FLOAT, INT, BOOL, EVENT };

struct TimelineKey {
    float time = 0.0f;
    engine::Vec2 position;   // POSITION
    float value = 0.0f;      // FLOAT, INT, BOOL (non-zero is true), ACTIVE
    std::string text;        // SPRITE_FRAME: the sprite's name; EVENT: the operation's argument
};

struct TimelineTrack {
    TimelineTrackKind kind = TimelineTrackKind::EVENT;
    std::string target;      // the object (POSITION, ACTIVE, SPRITE_FRAME) or the parameter's name
    std::string operation;   // EVENT: the operation called on the target
    std::vector<TimelineKey> keys;   // sorted by time
};

struct TimelineClip {
    float length = 0.0f;   // the last key's time unless authored longer
    std::vector<TimelineTrack> tracks;
};

class ITimelineBinding {
public:
    virtual ~ITimelineBinding() = default;
    virtual void SetPosition(std::string_view target, engine::Vec2 position) {}
    virtual void SetActive(std::string_view target, bool active) {}
    virtual void SetSprite(std::string_view target, std::string_view sprite) {}
    virtual void SetFloat(std::string_view name, float value) {}
    virtual void SetInt(std::string_view name, int value) {}
    virtual void SetBool(std::string_view name, bool value) {}
    // False when the target has no such operation (the binding logs it).
    virtual bool CallEvent(std::string_view target, std::string_view operation, std::string_view argument) { return false; }
};

// Reads {"length": s, "tracks": [{"kind": "POSITION", "target": "...", "keys": [{"time": 0, "x": 1, "y": 2}]}]}.
// A malformed clip logs one error naming source and the track and answers nullopt.
std::optional<TimelineClip> ParseTimeline(const engine::Value& value, std::string_view source);
std::optional<TimelineTrackKind> TimelineTrackKindFromName(std::string_view name);

// Plays one clip: position and float tracks blend linearly between keys, the others hold the last
// key reached; an event fires once when the time passes its key (a key at 0 fires on the first step).
class TimelinePlayer {
public:
    void Play(const TimelineClip* clip);
    void Stop() { m_Clip = nullptr; }
    // Advances by seconds and applies every track at the new time.
    void Step(float seconds, ITimelineBinding& binding);
    bool IsPlaying() const { return m_Clip != nullptr && !m_Finished; }
    float Time() const { return m_Time; }

private:
    const TimelineClip* m_Clip = nullptr;
    float m_Time = 0.0f;
    bool m_Started = false;
    bool m_Finished = false;
};
