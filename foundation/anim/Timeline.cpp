/*
 * Turns an authored value into a TimelineClip and plays it against a binding. ParseTimeline checks
 * the input, sorts each track's keys and settles the clip's length; the look-ups by binary search
 * depend on that sorting. TimelinePlayer holds the clip and the running time: Play rewinds, and
 * each Step moves the time on and applies every track that has keys. Position and float tracks go
 * through Blend, events fire by time window, and the remaining kinds take the key found by KeyAt.
 */
#include "foundation/anim/Timeline.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace {
constexpr std::array<std::pair<TimelineTrackKind, std::string_view>, 7> kKindNames{{
    {TimelineTrackKind::POSITION, "POSITION"},
    {TimelineTrackKind::ACTIVE, "ACTIVE"},
    {TimelineTrackKind::SPRITE_FRAME, "SPRITE_FRAME"},
    {TimelineTrackKind::FLOAT, "FLOAT"},
    {TimelineTrackKind::INT, "INT"},
    {TimelineTrackKind::BOOL, "BOOL"},
    {TimelineTrackKind::EVENT, "EVENT"},
}};

// The last key at or before t (keys sorted), or nullptr before the first.
const TimelineKey* KeyAt(const std::vector<TimelineKey>& keys, float t)
{
    // upper_bound finds the first key strictly after t, so the one before it is the wanted key.
    // With keys at 0, 1 and 2, t = 1 gives the key at 1; among keys of equal time the last one
    // wins.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const TimelineKey& k) { return time < k.time; });
    return it == keys.begin() ? nullptr : &*(it - 1);
}

// Index of the first key after t.
size_t NextIndex(const std::vector<TimelineKey>& keys, float t)
{
    return static_cast<size_t>(
        std::upper_bound(keys.begin(), keys.end(), t, [](float time, const TimelineKey& k) { return time < k.time; }) - keys.begin());
}

// Holds the first key's value before the track starts and the last key's value after it ends. The
// keys must not be empty, which Step checks beforehand.
template <class Get>
auto Blend(const std::vector<TimelineKey>& keys, float t, Get get) -> decltype(get(keys.front()))
{
    const size_t next = NextIndex(keys, t);
    if (next == 0) return get(keys.front());
    if (next == keys.size()) return get(keys.back());
    const TimelineKey& a = keys[next - 1];
    const TimelineKey& b = keys[next];
    const float span = b.time - a.time;
    // a lies at or before t and b after it, so f starts at 0 and grows towards 1. With value 10 at
    // 1 s and 20 at 3 s, t = 1.5 gives f = 0.25 and a result of 12.5.
    const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return get(a) + (get(b) - get(a)) * f;
}
} // namespace

std::optional<TimelineTrackKind> TimelineTrackKindFromName(std::string_view name)
{
    for (const auto& [kind, n] : kKindNames)
        if (n == name) return kind;
    return std::nullopt;
}

std::optional<TimelineClip> ParseTimeline(const engine::Value& value, std::string_view source)
{
    auto fail = [&](const std::string& what) {
        engine::Log::Error("timeline of '" + std::string(source) + "': " + what + "; the clip does not read");
        return std::nullopt;
    };
    if (!value.IsObject()) return fail("not an object");
    TimelineClip clip;
    const engine::Value& tracks = value["tracks"];
    // A missing track list is accepted; only one that is present but not an array fails.
    if (value.Has("tracks") && !tracks.IsArray()) return fail("tracks is not a list");
    size_t index = 0;
    for (const engine::Value& t : tracks.Items()) {
        // Counts from zero, so the first track is reported as "track 0".
        const std::string where = "track " + std::to_string(index++);
        if (!t.IsObject()) return fail(where + " is not an object");
        const std::optional<TimelineTrackKind> kind = TimelineTrackKindFromName(t["kind"].AsString());
        if (!kind) return fail(where + " has an unknown kind '" + t["kind"].AsString() + "'");
        TimelineTrack track;
        track.kind = *kind;
        track.target = t["target"].AsString();
        track.operation = t["operation"].AsString();
        if (track.target.empty()) return fail(where + " names no target");
        if (track.kind == TimelineTrackKind::EVENT && track.operation.empty()) return fail(where + " names no operation");
        if (!t["keys"].IsArray()) return fail(where + " has no key list");
        for (const engine::Value& k : t["keys"].Items()) {
            if (!k.IsObject() || !k["time"].IsNumber()) return fail(where + " has a key without a time");
            TimelineKey key;
            key.time = k["time"].AsFloat();
            key.position = {k["x"].AsFloat(), k["y"].AsFloat()};
            // Booleans become 1 or 0 because a key has one numeric field, which Step tests against
            // zero for ACTIVE and BOOL.
            key.value = k["value"].IsBool() ? (k["value"].AsBool() ? 1.0f : 0.0f) : k["value"].AsFloat();
            key.text = k[track.kind == TimelineTrackKind::SPRITE_FRAME ? "sprite" : "argument"].AsString();
            track.keys.push_back(std::move(key));
        }
        // Stable, so keys with the same time keep their authored order: events fire in that order,
        // and a held track takes the one written last.
        std::stable_sort(track.keys.begin(), track.keys.end(), [](const TimelineKey& a, const TimelineKey& b) { return a.time < b.time; });
        if (!track.keys.empty()) clip.length = std::max(clip.length, track.keys.back().time);
        clip.tracks.push_back(std::move(track));
    }
    // An authored length can extend the clip but not cut off keys: with the last key at 2.5, a
    // length of 4 gives 4 and a length of 1 gives 2.5.
    clip.length = std::max(clip.length, value["length"].AsFloat(0.0f));
    return clip;
}

void TimelinePlayer::Play(const TimelineClip* clip)
{
    // The clip is not copied, so it must outlive its playing. A null clip leaves the player not
    // playing.
    m_Clip = clip;
    m_Time = 0.0f;
    m_Started = false;
    m_Finished = false;
}

void TimelinePlayer::Step(float seconds, ITimelineBinding& binding)
{
    if (!IsPlaying()) return;
    const float before = m_Time;
    // A negative step counts as zero, and the time stops exactly at the clip's length, so a long
    // last step still lands on the final keys.
    m_Time = std::min(m_Time + std::max(seconds, 0.0f), m_Clip->length);
    for (const TimelineTrack& track : m_Clip->tracks) {
        if (track.keys.empty()) continue;
        if (track.kind == TimelineTrackKind::EVENT) {
            for (const TimelineKey& k : track.keys) {
                // The window excludes its start and includes its end: a step from 1.0 to 1.5 fires
                // a key at 1.5 but not one at 1.0, which the step before has fired. The first step
                // has no predecessor, so it takes in everything up to the new time, including a
                // key at 0.
                const bool due = m_Started ? (k.time > before && k.time <= m_Time) : k.time <= m_Time;
                if (due) binding.CallEvent(track.target, track.operation, k.text);
            }
            continue;
        }
        switch (track.kind) {
        case TimelineTrackKind::POSITION:
            binding.SetPosition(track.target, Blend(track.keys, m_Time, [](const TimelineKey& k) { return k.position; }));
            break;
        case TimelineTrackKind::FLOAT:
            binding.SetFloat(track.target, Blend(track.keys, m_Time, [](const TimelineKey& k) { return k.value; }));
            break;
        default: {
            const TimelineKey* k = KeyAt(track.keys, m_Time);
            // Before its first key a held track leaves the target untouched, unlike Blend, which
            // applies the first key early.
            if (!k) break;
            if (track.kind == TimelineTrackKind::ACTIVE) binding.SetActive(track.target, k->value != 0.0f);
            if (track.kind == TimelineTrackKind::SPRITE_FRAME) binding.SetSprite(track.target, k->text);
            // Rounds to the nearest integer, halves away from zero, where a plain cast would cut
            // 2.9 down to 2.
            if (track.kind == TimelineTrackKind::INT) binding.SetInt(track.target, static_cast<int>(std::lround(k->value)));
            if (track.kind == TimelineTrackKind::BOOL) binding.SetBool(track.target, k->value != 0.0f);
            break;
        }
        }
    }
    m_Started = true;
    // Set after the tracks are applied, so the final values reach the binding before IsPlaying
    // turns false. A clip of length 0 plays for one step.
    if (m_Time >= m_Clip->length) m_Finished = true;
}
