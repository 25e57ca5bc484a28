/*
 * Turns the bullet files into a Library and the library into templates. LoadAll parses each file
 * and passes it to Read, which checks the version and then fills trajectories, patterns and meta
 * patterns in that order, since each kind refers to the one before. Faulty entries are logged and
 * left out, so the references stored in the library can be resolved. RegisterTemplates relies on
 * this when it looks up each pattern's trajectory.
 */
#include "bosses/genie_superskeleton/shared/BulletData.hpp"

#include <initializer_list>
#include <memory>

#include "engine/assets/Assets.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"

namespace BulletData {

namespace {

// Refuses an entry at its first unlisted field. A misspelt field would otherwise go unnoticed,
// because the readers fall back to a default for a field they do not find.
bool OnlyKnownFields(const engine::Value& entry, std::initializer_list<std::string_view> known, std::string_view file,
                     const std::string& what)
{
    if (!entry.IsObject()) {
        engine::Log::Error("bullet data '" + std::string(file) + "': " + what + " is not an object; skipped");
        return false;
    }
    for (const auto& [key, value] : entry.Members()) {
        bool found = false;
        for (std::string_view k : known) found = found || k == key;
        if (!found) {
            engine::Log::Error("bullet data '" + std::string(file) + "': " + what + " has unknown field \"" + key + "\"; skipped");
            return false;
        }
    }
    return true;
}

// Builds the label for log lines. The third trajectory is called trajectory 2 if it has no name,
// since the index counts from 0, and is shown with its quoted name otherwise.
std::string EntryName(const engine::Value& entry, std::string_view kind, size_t i)
{
    const std::string name = entry["name"].AsString("");
    return name.empty() ? std::string(kind) + " " + std::to_string(i) : std::string(kind) + " \"" + name + "\"";
}

// One bad section rejects the whole trajectory, because a path with a piece missing would be a
// different path. Sections read before the bad one remain in out, so the caller must discard it on
// false, as ReadTrajectories does.
bool ReadSections(const engine::Value& list, std::string_view file, const std::string& what, std::vector<BulletMovementSection>& out)
{
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& s = list[i];
        const std::string sectionName = what + " section " + std::to_string(i);
        if (!OnlyKnownFields(s, {"speed", "maxAngle", "radius", "clockwise", "radiusMult"}, file, sectionName)) return false;
        BulletMovementSection section;
        section.speed = s["speed"].AsFloat(0.0f);
        section.maxAngle = s["maxAngle"].AsFloat(0.0f);
        section.radius = s["radius"].AsFloat(0.0f);
        section.clockwise = s["clockwise"].AsBool(false);
        // A missing radiusMult becomes 1, unlike the other numbers here, which become 0.
        section.radiusMult = s["radiusMult"].AsFloat(1.0f);
        out.push_back(section);
    }
    if (out.empty()) {
        engine::Log::Error("bullet data '" + std::string(file) + "': " + what + " has no sections; skipped");
        return false;
    }
    return true;
}

void ReadTrajectories(const engine::Value& list, std::string_view file, Library& into)
{
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& t = list[i];
        const std::string what = EntryName(t, "trajectory", i);
        if (!OnlyKnownFields(t, {"name", "sections"}, file, what)) continue;
        std::vector<BulletMovementSection> sections;
        if (!ReadSections(t["sections"], file, what, sections)) continue;
        // A later trajectory of the same name replaces the earlier one, even when it comes from
        // another file. Patterns refer to it by name and so get the replacement.
        into.trajectories[t["name"].AsString("")] = std::move(sections);
    }
}

void ReadPatterns(const engine::Value& list, std::string_view file, Library& into)
{
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& p = list[i];
        const std::string what = EntryName(p, "pattern", i);
        if (!OnlyKnownFields(p, {"name", "trajectory", "initialAngle", "numClumps", "angleWithinClump", "numInClump", "waveDelaySeconds", "numWaves"},
                             file, what))
            continue;
        PatternEntry e;
        e.trajectory = p["trajectory"].AsString("");
        e.wave.initialAngle = p["initialAngle"].AsInt(0);
        e.wave.numClumps = p["numClumps"].AsInt(0);
        e.wave.angleWithinClump = p["angleWithinClump"].AsFloat(30.0f);
        e.wave.numInClump = p["numInClump"].AsInt(0);
        e.waveDelaySeconds = p["waveDelaySeconds"].AsFloat(1.0f);
        e.numWaves = p["numWaves"].AsInt(0);
        // Zero is accepted, only a delay below zero drops the pattern.
        if (e.waveDelaySeconds < 0.0f) {
            engine::Log::Error("bullet data '" + std::string(file) + "': " + what + " has a negative waveDelaySeconds; skipped");
            continue;
        }
        // Finds trajectories from this file and from files read earlier, but not from files still
        // to come. Patterns that pass keep a valid name, since Read never erases a trajectory.
        if (into.trajectories.find(e.trajectory) == into.trajectories.end()) {
            engine::Log::Error("bullet data '" + std::string(file) + "': " + what + " names no known trajectory \"" + e.trajectory +
                               "\"; skipped");
            continue;
        }
        into.patterns[p["name"].AsString("")] = std::move(e);
    }
}

// A bad step is dropped alone and the rest of the meta pattern is kept, unlike a bad section in a
// trajectory. If the second of three steps is bad, the third follows the first after the first
// one's postDelay. A meta pattern left with no steps is still stored, and finishes without firing
// when played.
void ReadMetaPatterns(const engine::Value& list, std::string_view file, Library& into)
{
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& m = list[i];
        const std::string what = EntryName(m, "meta pattern", i);
        if (!OnlyKnownFields(m, {"name", "steps"}, file, what)) continue;
        std::vector<BulletMetaPattern::Step> steps;
        const engine::Value& list2 = m["steps"];
        for (size_t s = 0; s < list2.Size(); ++s) {
            const engine::Value& step = list2[s];
            const std::string stepName = what + " step " + std::to_string(s);
            if (!OnlyKnownFields(step, {"pattern", "postDelay"}, file, stepName)) continue;
            BulletMetaPattern::Step out{step["pattern"].AsString(""), step["postDelay"].AsFloat(0.0f)};
            if (out.postDelay < 0.0f) {
                engine::Log::Error("bullet data '" + std::string(file) + "': " + stepName + " has a negative postDelay; skipped");
                continue;
            }
            // Patterns must already be in the library, so one rejected by ReadPatterns also drops
            // the steps that name it, unless an earlier file supplied that name.
            if (into.patterns.find(out.pattern) == into.patterns.end()) {
                engine::Log::Error("bullet data '" + std::string(file) + "': " + stepName + " names no known pattern \"" + out.pattern +
                                   "\"; skipped");
                continue;
            }
            steps.push_back(std::move(out));
        }
        into.metaPatterns[m["name"].AsString("")] = std::move(steps);
    }
}

} // namespace

void Read(const engine::Value& doc, std::string_view file, Library& into)
{
    if (!OnlyKnownFields(doc, {"version", "trajectories", "patterns", "metaPatterns"}, file, "the file")) return;
    const int version = doc["version"].AsInt(0);
    // A file without a version reads as 0, fails this test and is skipped whole, before anything
    // is added.
    if (version != kVersion) {
        engine::Log::Error("bullet data '" + std::string(file) + "': version " + std::to_string(version) + ", expected " +
                           std::to_string(kVersion) + "; file skipped");
        return;
    }
    // The order matters: patterns look up trajectories and meta patterns look up patterns as they
    // are read.
    ReadTrajectories(doc["trajectories"], file, into);
    ReadPatterns(doc["patterns"], file, into);
    ReadMetaPatterns(doc["metaPatterns"], file, into);
}

// A file that cannot be parsed is logged and the loop goes on. Files share one library, so a
// reference across files works only if the file holding its target is loaded first.
Library LoadAll()
{
    Library library;
    for (const engine::TextAsset& asset : engine::Assets::LoadAllText(kFolder)) {
        std::string error;
        const std::optional<engine::Value> doc = engine::Value::Parse(asset.text, &error);
        if (!doc) {
            engine::Log::Error("bullet data '" + asset.path + "': cannot be read (" + error + "); skipped");
            continue;
        }
        Read(*doc, asset.path, library);
    }
    return library;
}

void RegisterTemplates(const Library& library)
{
    for (const auto& [name, entry] : library.patterns) {
        // The result is used without an end check, so the library must keep the rule Read
        // enforces: every pattern's trajectory is present.
        const auto t = library.trajectories.find(entry.trajectory);
        // The template function outlives this call and perhaps the library, so it keeps its own
        // copy of the sections. The shared pointer lets copies of the function use one vector.
        auto sections = std::make_shared<std::vector<BulletMovementSection>>(t->second);
        engine::Templates::Register(name, [entry, sections](engine::SceneObject& root, const engine::Value&) {
            BulletTrajectory& trajectory = root.AddComponent<BulletTrajectory>();
            // The sections are set before the pattern takes them from the component below.
            trajectory.SetSections(*sections);
            BulletPattern& pattern = root.AddComponent<BulletPattern>();
            pattern.bulletTrajectory = trajectory.Sections();
            pattern.wave = entry.wave;
            pattern.waveDelaySeconds = entry.waveDelaySeconds;
            pattern.numWaves = entry.numWaves;
        });
    }
    for (const auto& [name, steps] : library.metaPatterns) {
        // The steps are captured by value, so the template does not depend on the library staying
        // alive.
        engine::Templates::Register(name, [steps](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<BulletMetaPattern>().steps = steps;
        });
    }
}

} // namespace BulletData
