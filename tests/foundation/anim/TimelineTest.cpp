// Authored clips: reading them (and refusing malformed ones), blending and holding keys, events
// firing once as their moment passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "foundation/anim/Timeline.hpp"

namespace {

// Keeps the last value written for each kind, and the full list of event calls. The setters ignore
// the target name, so a clip with two tracks of one kind would overwrite its own results here. The
// -1 defaults let a check tell "not written yet" from a value that came from a key.
struct Recorder : ITimelineBinding {
    std::vector<std::string> calls;
    engine::Vec2 position;
    float floatValue = -1.0f;
    int intValue = -1;
    bool boolValue = false, active = false;
    std::string sprite;
    void SetPosition(std::string_view, engine::Vec2 p) override { position = p; }
    void SetActive(std::string_view, bool a) override { active = a; }
    void SetSprite(std::string_view, std::string_view s) override { sprite = s; }
    void SetFloat(std::string_view, float v) override { floatValue = v; }
    void SetInt(std::string_view, int v) override { intValue = v; }
    void SetBool(std::string_view, bool v) override { boolValue = v; }
    bool CallEvent(std::string_view target, std::string_view op, std::string_view arg) override
    {
        calls.push_back(std::string(target) + "." + std::string(op) + "(" + std::string(arg) + ")");
        return true;
    }
};

// Checks with EXPECT because ASSERT can only return from a void function. A refused clip is
// recorded as a failure and comes back as an empty TimelineClip.
TimelineClip Parse(const char* json)
{
    std::optional<engine::Value> v = engine::Value::Parse(json);
    EXPECT_TRUE(v.has_value()) << json;
    std::optional<TimelineClip> clip = ParseTimeline(*v, "test");
    EXPECT_TRUE(clip.has_value()) << json;
    return clip ? *clip : TimelineClip{};
}

// One track of each kind, hence the count of 7. The INT keys are out of order on purpose, and the
// last event key has no argument and sits exactly on the clip's length, so it covers the end
// boundary.
const char* kClip = R"({"length": 3, "tracks": [
  {"kind": "POSITION", "target": "actor", "keys": [{"time": 1, "x": 0, "y": 0}, {"time": 2, "x": 10, "y": -4}]},
  {"kind": "ACTIVE", "target": "actor", "keys": [{"time": 0, "value": false}, {"time": 1.5, "value": true}]},
  {"kind": "SPRITE_FRAME", "target": "actor", "keys": [{"time": 0.5, "sprite": "a"}, {"time": 2.5, "sprite": "b"}]},
  {"kind": "FLOAT", "target": "speed", "keys": [{"time": 0, "value": 1}, {"time": 2, "value": 3}]},
  {"kind": "INT", "target": "dialogue index", "keys": [{"time": 2, "value": 1}, {"time": 1, "value": 4}]},
  {"kind": "BOOL", "target": "true ending", "keys": [{"time": 1, "value": true}]},
  {"kind": "EVENT", "target": "cutscene", "operation": "SetIntToOne", "keys": [{"time": 0, "argument": "DK landed"}, {"time": 1, "argument": "x"}, {"time": 3}]}
]})";

TEST(TimelineTest, TracksBlendOrHoldAtEachMoment)
{
    const TimelineClip clip = Parse(kClip);
    ASSERT_EQ(clip.tracks.size(), 7u);
    EXPECT_FLOAT_EQ(clip.length, 3.0f);
    struct Moment {
        float step;   // seconds advanced to reach it
        engine::Vec2 position;
        bool active;
        const char* sprite;
        float speed;
        int index;    // keys read out of order are sorted
        bool ending;
    };
    // The steps add up to the times 0.25, 0.75, 1.5, 1.75 and 2.5. At 1.5 the position is halfway
    // between its keys at 1 and 2, giving (5, -2), and the speed is 1 + (3 - 1) * 1.5 / 2 = 2.5.
    // INT, BOOL and SPRITE_FRAME don't blend, and leave the recorder's default alone until their
    // first key: the index is still -1 at 0.75 and becomes 4 once the key at 1 has passed.
    const Moment moments[] = {
        {0.25f, {0.0f, 0.0f}, false, "", 1.25f, -1, false},   // before the first key: the first key holds
        {0.5f, {0.0f, 0.0f}, false, "a", 1.75f, -1, false},
        {0.75f, {5.0f, -2.0f}, true, "a", 2.5f, 4, true},
        {0.25f, {7.5f, -3.0f}, true, "a", 2.75f, 4, true},
        {0.75f, {10.0f, -4.0f}, true, "b", 3.0f, 1, true},     // past the last key: the last key holds
    };
    TimelinePlayer player;
    player.Play(&clip);
    Recorder r;
    for (const Moment& m : moments) {
        player.Step(m.step, r);
        SCOPED_TRACE(player.Time());
        EXPECT_FLOAT_EQ(r.position.x, m.position.x);
        EXPECT_FLOAT_EQ(r.position.y, m.position.y);
        EXPECT_EQ(r.active, m.active);
        EXPECT_EQ(r.sprite, m.sprite);
        EXPECT_FLOAT_EQ(r.floatValue, m.speed);
        EXPECT_EQ(r.intValue, m.index);
        EXPECT_EQ(r.boolValue, m.ending);
    }
}

TEST(TimelineTest, EventsFireOnceAsTheirMomentPassesAndTheClipEnds)
{
    const TimelineClip clip = Parse(kClip);
    TimelinePlayer player;
    player.Play(&clip);
    Recorder r;
    player.Step(0.0f, r);   // the key at 0 fires on the first step, even a zero one
    EXPECT_EQ(r.calls, (std::vector<std::string>{"cutscene.SetIntToOne(DK landed)"}));
    // Moves to 0.5, where no event key lies, so the next step alone accounts for the second call.
    player.Step(0.5f, r);
    player.Step(0.5f, r);   // lands exactly on 1
    // Goes from 1 to 1.5. The key at 1 fired when the previous step landed on it and must not fire
    // again on leaving it.
    player.Step(0.5f, r);
    EXPECT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[1], "cutscene.SetIntToOne(x)");
    EXPECT_TRUE(player.IsPlaying());
    player.Step(5.0f, r);   // a long step fires the last key and stops at the clip's end
    EXPECT_EQ(r.calls.size(), 3u);
    // The time is held at the length: 1.5 + 5 would otherwise read 6.5.
    EXPECT_FLOAT_EQ(player.Time(), 3.0f);
    EXPECT_FALSE(player.IsPlaying());
    // A stopped player ignores further steps, so the key at 3 isn't repeated.
    player.Step(1.0f, r);
    EXPECT_EQ(r.calls.size(), 3u);
    // Played again from the start, the events fire again.
    player.Play(&clip);
    // The recorder still holds the three earlier calls, and only the key at 0 lies within this
    // step, which makes 4.
    player.Step(0.1f, r);
    EXPECT_EQ(r.calls.size(), 4u);
}

TEST(TimelineTest, MalformedClipsDoNotRead)
{
    // Each text is valid JSON, so the refusal has to come from ParseTimeline. In order: a root
    // that isn't an object, tracks that aren't a list, a track that isn't an object, an unknown
    // kind, a missing target, an event without an operation, a missing key list, and a key without
    // a time.
    for (const char* bad : {
             R"([1])",
             R"({"tracks": 3})",
             R"({"tracks": [7]})",
             R"({"tracks": [{"kind": "WIGGLE", "target": "a", "keys": []}]})",
             R"({"tracks": [{"kind": "INT", "keys": []}]})",
             R"({"tracks": [{"kind": "EVENT", "target": "cutscene", "keys": []}]})",
             R"({"tracks": [{"kind": "BOOL", "target": "a"}]})",
             R"({"tracks": [{"kind": "BOOL", "target": "a", "keys": [{"value": 1}]}]})",
         }) {
        std::optional<engine::Value> v = engine::Value::Parse(bad);
        ASSERT_TRUE(v.has_value()) << bad;
        EXPECT_FALSE(ParseTimeline(*v, "bad").has_value()) << bad;
    }
    // No tracks is an empty clip that ends at once.
    const TimelineClip empty = Parse("{}");
    TimelinePlayer player;
    player.Play(&empty);
    Recorder r;
    // The clip gives no length, so even this small step reaches its end.
    player.Step(0.02f, r);
    EXPECT_FALSE(player.IsPlaying());
}

} // namespace
