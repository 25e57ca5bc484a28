/*
 * Turns the boss's JSON into one tuning struct, with the struct's own defaults filling in for
 * values the JSON lacks. Shipped loads the asset on its first call and passes it to the struct's
 * Read, which goes through the keys and hands each movement curve to BlackZiroveCurves::Read,
 * which in turn builds the x and y parts with ReadKeys. A gap in the data is logged or quietly
 * defaulted rather than ending the read, so users of the struct must check the optional curves.
 * PhaseProportion and HasFireballDistances answer the same question for two of the lists.
 */
#include "bosses/black_zirove/BlackZiroveBossValues.hpp"

#include <algorithm>
#include <initializer_list>

#include "engine/assets/Assets.hpp"
#include "engine/core/Log.hpp"

namespace BlackZiroveCurves {

// Entries that are not [time, value] pairs are dropped without a log, and the curve is built from
// the rest. None comes back only when no pair is left, so a single key is enough for a curve.
std::optional<AnimationCurve> ReadKeys(const engine::Value& v)
{
    if (!v.IsArray()) return std::nullopt;
    std::vector<Keyframe> keys;
    for (const engine::Value& k : v.Items()) {
        if (!k.IsArray() || k.Size() != 2) continue;
        keys.push_back({k[0].AsFloat(), k[1].AsFloat(), 0.0f, 0.0f});
    }
    if (keys.empty()) return std::nullopt;
    // Sorting has to come before the slopes, which are taken between neighbours in the list; the
    // file may then give its keys in any order.
    std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Straight segments: each key leaves and arrives along its neighbours' slopes.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        // Keys [0, 0], [2, 10], [3, 10] give slopes 5 and 0, so the middle key arrives at 5 and
        // leaves at 0, a sharp corner. Two keys with the same time have dt 0 and get slope 0
        // instead of a division by zero. The first key's inTangent and the last key's outTangent
        // keep their 0.
        const float dt = keys[i + 1].time - keys[i].time;
        const float slope = dt > 0.0f ? (keys[i + 1].value - keys[i].value) / dt : 0.0f;
        keys[i].outTangent = slope;
        keys[i + 1].inTangent = slope;
    }
    return AnimationCurve(std::move(keys));
}

std::optional<MovementCurve> Read(const engine::Value& v, std::string_view owner, std::string_view field,
                                  std::initializer_list<std::string_view> requiredEvents)
{
    // Both the owner and the field go into the message, because many curves share this reader and
    // the log line is the only trace of which one failed.
    const std::string where = std::string(owner) + ": curve \"" + std::string(field) + "\"";
    if (!v.IsObject()) {
        engine::Log::Error(where + " is missing; its move is never ready");
        return std::nullopt;
    }
    // Both axes are needed even for a move along one of them: a curve with only x keys is refused,
    // so a still axis must be written out, for example as [[0, 0]].
    std::optional<AnimationCurve> x = ReadKeys(v["x"]);
    std::optional<AnimationCurve> y = ReadKeys(v["y"]);
    if (!x || !y) {
        engine::Log::Error(where + " has no x or y keys; its move is never ready");
        return std::nullopt;
    }
    MovementCurve curve;
    curve.displacementXCurve = std::move(*x);
    curve.displacementYCurve = std::move(*y);
    // A time left out counts as 1 second. The floor keeps the total above zero, so a time of 0 or
    // -3 becomes 0.02.
    curve.totalTime = std::max(0.02f, v["time"].AsFloat(1.0f));
    // A malformed event is skipped silently here; it shows up in the log only if its name is among
    // the required ones checked below.
    for (const engine::Value& e : v["events"].Items()) {
        if (e.IsArray() && e.Size() == 2 && e[0].IsString()) curve.events.push_back({e[0].AsString(), e[1].AsFloat()});
    }
    for (std::string_view needed : requiredEvents) {
        // The match is exact, including case and spaces, so renaming an event in the JSON means
        // changing the name passed to this reader too.
        const bool has = std::any_of(curve.events.begin(), curve.events.end(), [&](const MovementCurve::Event& e) { return e.name == needed; });
        if (!has) engine::Log::Error(where + " has no event \"" + std::string(needed) + "\"");
    }
    return curve;
}

} // namespace BlackZiroveCurves

std::optional<float> BlackZiroveBossValues::PhaseProportion(int phase) const
{
    // Phase 1 has no entry because the fight starts in it. With proportions {0.6, 0.3}, phase 2
    // gives index 0 and 0.6, phase 3 gives 0.3, and phases 1 and 4 fall outside the range and give
    // none.
    const int index = phase - 2;
    if (index < 0 || index >= static_cast<int>(phaseHealthProportions.size())) return std::nullopt;
    return phaseHealthProportions[static_cast<size_t>(index)];
}

bool BlackZiroveBossValues::HasFireballDistances() const
{
    // none_of is true for an empty range, so without this line a boss with no lists at all would
    // pass.
    if (fireballDistances.empty()) return false;
    return std::none_of(fireballDistances.begin(), fireballDistances.end(), [](const FireballDistances& f) { return f.distances.empty(); });
}

namespace {

std::vector<float> ReadFloats(const engine::Value& v, std::vector<float> fallback)
{
    // The fallback is used only when the value is not an array. An array replaces it as a whole,
    // so an empty one in the file gives an empty list, not the default.
    if (!v.IsArray()) return fallback;
    std::vector<float> out;
    for (const engine::Value& f : v.Items()) out.push_back(f.AsFloat());
    return out;
}

engine::Vec2 ReadVec(const engine::Value& v, engine::Vec2 fallback)
{
    // A wrong length rejects the pair as a whole; with the right length each component falls back
    // on its own.
    if (!v.IsArray() || v.Size() != 2) return fallback;
    return {v[0].AsFloat(fallback.x), v[1].AsFloat(fallback.y)};
}

} // namespace

BlackZiroveBossValues BlackZiroveBossValues::Read(const engine::Value& v, std::string_view name)
{
    BlackZiroveBossValues o;
    o.name = std::string(name);
    const std::string owner = "values \"" + o.name + "\"";
    // The member's current value is passed as the fallback, so the header's initialisers are the
    // single place where these defaults are set.
    auto f = [&v](std::string_view key, float& into) { into = v[key].AsFloat(into); };
    auto i = [&v](std::string_view key, int& into) { into = v[key].AsInt(into); };
    // One key serves for both the lookup and the log line. The target is always overwritten, with
    // none when the curve cannot be read.
    auto curve = [&](std::string_view key, std::optional<MovementCurve>& into, std::initializer_list<std::string_view> events) {
        into = BlackZiroveCurves::Read(v[key], owner, key, events);
    };
    f("distanceFromScreenCentre", o.distanceFromScreenCentre);
    o.phaseHealthProportions = ReadFloats(v["phaseHealthProportions"], o.phaseHealthProportions);
    if (o.phaseHealthProportions.size() < 2) {
        engine::Log::Error(owner + ": " + std::to_string(o.phaseHealthProportions.size()) +
                           " phase proportion(s); a phase without one is never reached");
    }
    curve("entranceMovementCurve", o.entranceMovementCurve, {});
    f("entranceDelaySeconds", o.entranceDelaySeconds);
    f("entranceDialogueDelaySeconds", o.entranceDialogueDelaySeconds);
    // This curve is not optional: if it has no usable keys, the linear default stays and nothing
    // is logged.
    if (auto settle = BlackZiroveCurves::ReadKeys(v["bobSettleScale"])) o.bobSettleScale = std::move(*settle);
    f("bopFrequency", o.bopFrequency);
    f("bopAmplitude", o.bopAmplitude);
    f("wallClingSlideDistance", o.wallClingSlideDistance);
    f("wallClingSlideSpeed", o.wallClingSlideSpeed);
    f("wallClingSlideAcceleration", o.wallClingSlideAcceleration);
    f("wallDigDistanceAboveScreenCentre", o.wallDigDistanceAboveScreenCentre);
    i("wallDigMinDigs", o.wallDigMinDigs);
    i("wallDigMaxDigs", o.wallDigMaxDigs);
    // This list starts empty, as do clusters, idleVariations, fireballDistances and
    // callMeteorSequence, and entries are appended. A default given to one of them in the header
    // would stay in front of the file's entries.
    for (const engine::Value& c : v["wallDigClusterChances"].Items()) o.wallDigClusterChances.push_back({c["number"].AsInt(1), c["weight"].AsInt(1)});
    const engine::Value& shapes = v["clusters"];
    for (size_t k = 0; shapes.IsArray() && k < shapes.Size(); ++k) {
        BlackZiroveDigProjectileCluster cluster;
        for (const engine::Value& p : shapes[k]["points"].Items()) {
            const engine::Vec2 at = ReadVec(p, {});
            cluster.points.push_back({at.x, at.y, 0.0f});
        }
        // The empty cluster is stored all the same, so the clusters after it keep the index they
        // have in the file and in this log line.
        if (cluster.points.empty()) engine::Log::Error(owner + ": cluster " + std::to_string(k) + " holds no projectiles; it is never thrown");
        o.clusters.push_back(std::move(cluster));
    }
    i("wallDigDigFrequencyFrames", o.wallDigDigFrequencyFrames);
    o.wallDigMinVel = ReadVec(v["wallDigMinVel"], o.wallDigMinVel);
    o.wallDigMaxVel = ReadVec(v["wallDigMaxVel"], o.wallDigMaxVel);
    f("wallDigVelocityRandomnessFactor", o.wallDigVelocityRandomnessFactor);
    f("wallDigXDampening", o.wallDigXDampening);
    f("wallDigProjectileMaxFallSpeed", o.wallDigProjectileMaxFallSpeed);
    f("wallDigInitialDelaySeconds", o.wallDigInitialDelaySeconds);
    f("wallDigTelegraphReturnVeravaTimeSeconds", o.wallDigTelegraphReturnVeravaTimeSeconds);
    f("wallDigReturnVeravaTimeSeconds", o.wallDigReturnVeravaTimeSeconds);
    f("wallDigForceRidurPickupTimeSeconds", o.wallDigForceRidurPickupTimeSeconds);
    f("wallDigLaughDelaySeconds", o.wallDigLaughDelaySeconds);
    f("wallDigEndTimeSeconds", o.wallDigEndTimeSeconds);
    f("wallDigThrowVeravaTimeSeconds", o.wallDigThrowVeravaTimeSeconds);
    o.wallDigVeravaOffset = ReadVec(v["wallDigVeravaOffset"], o.wallDigVeravaOffset);
    for (const engine::Value& s : v["idleVariations"].Items()) {
        // Each variation starts from the struct's defaults, not from the variation before it, so
        // the file can list just the values that differ.
        IdleMovementSettings m;
        m.weight = s["weight"].AsInt(m.weight);
        m.moveSpeed = s["moveSpeed"].AsFloat(m.moveSpeed);
        m.turnSpeed = s["turnSpeed"].AsFloat(m.turnSpeed);
        m.bobFrequency = s["bobFrequency"].AsFloat(m.bobFrequency);
        m.bobAmplitude = s["bobAmplitude"].AsFloat(m.bobAmplitude);
        m.bobAcceleration = s["bobAcceleration"].AsFloat(m.bobAcceleration);
        m.stopBobbingThreshold = s["stopBobbingThreshold"].AsFloat(m.stopBobbingThreshold);
        m.updateFacingThreshold = s["updateFacingThreshold"].AsFloat(m.updateFacingThreshold);
        m.turnThreshold = s["turnThreshold"].AsFloat(m.turnThreshold);
        m.endPassThreshold = s["endPassThreshold"].AsFloat(m.endPassThreshold);
        o.idleVariations.push_back(m);
    }
    // From here on the list holds at least one variation, so code that picks from it always has a
    // candidate.
    if (o.idleVariations.empty()) {
        engine::Log::Error(owner + ": no idle variations; the default flight stands in");
        o.idleVariations.push_back({});
    }
    i("idleMinNumTurns", o.idleMinNumTurns);
    i("idleMaxNumTurns", o.idleMaxNumTurns);
    // The names in braces are events the curve should carry. A missing one is only logged and the
    // curve is still kept, so a curve that is present may lack its event.
    curve("swoopMovement", o.swoopMovement, {"end anim"});
    o.swoopAgainChances = ReadFloats(v["swoopAgainChances"], o.swoopAgainChances);
    f("swoopTelegraphSeconds", o.swoopTelegraphSeconds);
    f("swoopAndShootChance", o.swoopAndShootChance);
    curve("swoopAndShootMovement", o.swoopAndShootMovement, {});
    curve("vazoviDropMovement", o.vazoviDropMovement, {"sfx", "start down", "impact"});
    f("vazoviDropChance", o.vazoviDropChance);
    f("vazoviDropThreshold", o.vazoviDropThreshold);
    f("vazoviDropBehindThreshold", o.vazoviDropBehindThreshold);
    f("vazoviDropTolerance", o.vazoviDropTolerance);
    curve("flyUpForAnotherDropMovement", o.flyUpForAnotherDropMovement, {"play upwards anim"});
    f("flyUpForAnotherDropChance", o.flyUpForAnotherDropChance);
    f("flyingFireballChance", o.flyingFireballChance);
    f("flyingFireballAfterVazoviDropChance", o.flyingFireballAfterVazoviDropChance);
    curve("slamIntoRidurMovement", o.slamIntoRidurMovement, {});
    f("slamIntoRidurTolerance", o.slamIntoRidurTolerance);
    f("slamIntoRidurTelegraphTimeSeconds", o.slamIntoRidurTelegraphTimeSeconds);
    f("slamIntoRidurChance", o.slamIntoRidurChance);
    curve("moveToWallClingMovement", o.moveToWallClingMovement, {"start down"});
    f("moveToWallClingLandAfterRidurDelaySeconds", o.moveToWallClingLandAfterRidurDelaySeconds);
    curve("moveToWallDigMovement", o.moveToWallDigMovement, {"start down"});
    f("moveToWallDigLandAfterRidurDelaySeconds", o.moveToWallDigLandAfterRidurDelaySeconds);
    curve("moveToIdleMovement", o.moveToIdleMovement, {"idle"});
    f("wallClingTimeSinceLastReflectionToLeaveSeconds", o.wallClingTimeSinceLastReflectionToLeaveSeconds);
    f("wallClingPostFireballsDelaySeconds", o.wallClingPostFireballsDelaySeconds);
    // An entry without a distances array becomes an empty list. One such entry is enough to make
    // HasFireballDistances false, even when the other lists are filled.
    for (const engine::Value& d : v["fireballDistances"].Items()) o.fireballDistances.push_back({ReadFloats(d["distances"], {})});
    if (!o.HasFireballDistances()) engine::Log::Error(owner + ": no wall-cling shot list, or an empty one; the wall cling is never ready");
    curve("megaDashMovement", o.megaDashMovement, {"come to an end"});
    f("megaDashChance", o.megaDashChance);
    f("megaDashCooldownSeconds", o.megaDashCooldownSeconds);
    curve("moveToCallMeteorsMovement", o.moveToCallMeteorsMovement, {});
    // The file's order is kept, since each entry carries the wait before the next one. An empty
    // sequence is not logged.
    for (const engine::Value& m : v["callMeteorSequence"].Items()) {
        o.callMeteorSequence.push_back({m["xOffset"].AsInt(), m["goingRight"].AsBool(), m["angle"].AsInt(), m["framesBeforeNextMeteor"].AsInt()});
    }
    f("callMeteorsCooldownSeconds", o.callMeteorsCooldownSeconds);
    f("callMeteorsChance", o.callMeteorsChance);
    const engine::Value& shots = v["fireballValues"];
    o.fireballValues.firedSpeed = shots["firedSpeed"].AsFloat(o.fireballValues.firedSpeed);
    o.fireballValues.reflectSpeed = shots["reflectSpeed"].AsFloat(o.fireballValues.reflectSpeed);
    o.fireballValues.reflectionSpeedMult = shots["reflectionSpeedMult"].AsFloat(o.fireballValues.reflectionSpeedMult);
    return o;
}

const BlackZiroveBossValues& BlackZiroveBossValues::Shipped()
{
    // The static local is built on the first call and lives until the program ends, so the
    // returned reference can be kept. Later changes to the JSON are not picked up.
    static const BlackZiroveBossValues values = [] {
        std::optional<engine::Value> v = engine::Assets::LoadJson(kAddress);
        if (!v) {
            engine::Log::Error("black zirove: values \"" + std::string(kAddress) + "\" are missing; defaults stand in");
            return Read(engine::Value::MakeObject(), kAddress);
        }
        return Read(*v, kAddress);
    }();
    return values;
}
