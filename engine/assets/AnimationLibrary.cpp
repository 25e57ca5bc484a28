/*
 * Turns JSON entries into named animation clips in two stages. Parsing stores each entry as a
 * description in `pending`; the first look-up of its name makes the frames and moves the clip into
 * `clips`, where later look-ups share it. A name sits in at most one of the two maps, and a later
 * definition replaces an earlier one. The query functions load the data folder first if that has
 * not been done. One mutex guards all of this shared state.
 */
#include "engine/assets/AnimationLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

#include "engine/assets/Placeholders.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace engine {

float AnimationClip::DurationSeconds() const
{
    // Also keeps a zero speed out of the division; 6 frames at 12 a second last 0.5 seconds.
    if (frames.empty() || framesPerSecond <= 0.0f) return 0.0f;
    return FrameCount() / framesPerSecond;
}

int AnimationClip::FrameAt(float seconds) const
{
    if (frames.empty()) return 0;
    if (framesPerSecond <= 0.0f || seconds <= 0.0f) return 0;
    // With 8 frames at 12 a second, 0.75 seconds gives index 9: a looping clip shows frame 1, a
    // holding one frame 7.
    int i = static_cast<int>(std::floor(seconds * framesPerSecond));
    if (loop) return i % FrameCount();
    return i < FrameCount() ? i : FrameCount() - 1;
}

namespace AnimationLibrary {
namespace {
// A clip read from a file whose frames are not drawn yet: the files name thousands of clips and a
// run plays a few hundred, so each clip's frames are made (and take atlas room) when first asked for.
struct Pending {
    AnimationClip clip;                    // all but the frames
    PlaceholderDesc desc;
    std::vector<std::string> frameSprites;   // sprite names, or empty: `frames` generated frames
    int frames = 1;
};

struct State {
    std::recursive_mutex mutex;
    // std::less<> lets the maps be searched by string_view without building a string.
    std::map<std::string, AnimationClipPtr, std::less<>> clips;
    std::map<std::string, Pending, std::less<>> pending;
    // Names Find has already reported; Clear empties it, so they can be logged again.
    std::set<std::string, std::less<>> warned;
    bool loaded = false;
};
State& S()
{
    static State s;
    return s;
}

// The clip of that name, its frames made now if it was read but not yet drawn; null when unknown.
// Called with the lock held.
AnimationClipPtr Lookup(std::string_view name)
{
    if (auto it = S().clips.find(name); it != S().clips.end()) return it->second;
    auto p = S().pending.find(name);
    if (p == S().pending.end()) return nullptr;
    // Moved out before the erase, which destroys the map's entry.
    Pending entry = std::move(p->second);
    S().pending.erase(p);
    AnimationClip clip = std::move(entry.clip);
    if (!entry.frameSprites.empty()) {
        for (const std::string& f : entry.frameSprites) clip.frames.push_back(SpriteLibrary::Get(f, entry.desc));
    } else {
        for (int f = 0; f < entry.frames; ++f) {
            std::string frameName = clip.name + "_" + std::to_string(f);
            // A sprite named after the clip and frame, such as "idle_3", wins over a generated
            // one.
            if (SpriteLibrary::Has(frameName)) {
                clip.frames.push_back(SpriteLibrary::Get(frameName, entry.desc));
                continue;
            }
            PlaceholderDesc frame = entry.desc;
            // Phase 0.75 and frame 2 of 4 add up to 1.25, which wraps to 0.25.
            frame.phase = std::fmod(entry.desc.phase + static_cast<float>(f) / entry.frames, 1.0f);
            clip.frames.push_back(Placeholders::MakeSprite(clip.name, frame, f));
        }
    }
    // Copied first, because the next line moves the clip and its name away.
    std::string key = clip.name;
    auto made = std::make_shared<const AnimationClip>(std::move(clip));
    S().clips[key] = made;
    return made;
}

void EnsureLoaded()
{
    // The flag is tested and set under one lock, so a single caller goes on to LoadAll, which runs
    // after the lock is released.
    bool load = false;
    {
        std::lock_guard lock(S().mutex);
        if (!S().loaded) {
            S().loaded = true;
            load = true;
        }
    }
    if (load) LoadAll();
}
} // namespace

void LoadAll()
{
    {
        std::lock_guard lock(S().mutex);
        // Set here too, so a direct call to LoadAll is not followed by a second load on the first
        // look-up.
        S().loaded = true;
    }
    for (const auto& path : Files::List(Paths::DataPath() / "animations", ".json", true)) LoadFile(path.string());
}

int LoadFile(const std::string& path)
{
    auto text = Files::ReadText(path);
    if (!text) {
        Log::Error("animation file '" + path + "' cannot be read; its animations fall back to placeholders");
        return 0;
    }
    return LoadText(*text, path);
}

int LoadText(std::string_view json, std::string_view sourceName)
{
    std::string error;
    auto doc = Value::Parse(json, &error);
    std::string src(sourceName);
    if (!doc || !doc->IsObject()) {
        Log::Error("animation file '" + src + "' is not valid JSON (" + error + "); its animations fall back to placeholders");
        return 0;
    }
    // A file without a version counts as version 1; a newer one is still read, with a warning.
    int version = (*doc)["version"].AsInt(1);
    if (version > 1) Log::Warning("animation file '" + src + "' has version " + std::to_string(version) + "; reading it as version 1");
    const Value& list = (*doc)["animations"];
    if (!list.IsArray()) {
        Log::Error("animation file '" + src + "': \"animations\" should be a list; nothing read");
        return 0;
    }
    int count = 0;
    for (size_t i = 0; i < list.Size(); ++i) {
        const Value& a = list[i];
        const std::string& name = a["name"].AsString();
        if (name.empty()) {
            Log::Error("animation file '" + src + "': entry " + std::to_string(i) + " has no name; skipped");
            continue;
        }
        Pending entry;
        AnimationClip& clip = entry.clip;
        clip.name = name;
        clip.framesPerSecond = a["fps"].AsFloat(12.0f);
        clip.loop = a["loop"].AsBool(true);
        clip.nextAnimation = a["next"].AsString();
        // The entry describes its frames as a data/art description would; frame f of n is drawn f / n
        // further through the motion, so a drawn clip moves. Read (and its faults logged) now; the
        // frames are drawn on the clip's first look-up.
        entry.desc = SpriteLibrary::ReadDescription(a, "animation '" + name + "' in '" + src + "'");
        if (a["frameSprites"].IsArray()) {
            for (const Value& f : a["frameSprites"].Items()) entry.frameSprites.push_back(f.AsString());
        } else {
            int frames = a["frames"].AsInt(1);
            // Counts of 0 or 5000 become 1, while 4096 is still accepted.
            if (frames < 1 || frames > 4096) {
                Log::Error("animation '" + name + "' in '" + src + "': frame count " + std::to_string(frames) +
                           " is out of range; using 1");
                frames = 1;
            }
            entry.frames = frames;
        }
        {
            std::lock_guard lock(S().mutex);
            // Drops a clip already made under this name, so the new definition takes effect on the
            // next look-up. Holders of the old pointer keep the old clip.
            S().clips.erase(name);
            S().pending[name] = std::move(entry);
        }
        // A name repeated in the list counts each time, though the last entry is the one kept.
        ++count;
    }
    return count;
}

void Register(AnimationClip clip)
{
    std::lock_guard lock(S().mutex);
    std::string name = clip.name;
    // Without this the name would sit in both maps and Names would list it twice.
    S().pending.erase(name);
    S().clips[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

bool Has(std::string_view name)
{
    EnsureLoaded();
    std::lock_guard lock(S().mutex);
    // Looks in both maps, so asking does not make a pending clip's frames.
    return S().clips.find(name) != S().clips.end() || S().pending.find(name) != S().pending.end();
}

AnimationClipPtr Find(std::string_view name)
{
    EnsureLoaded();
    std::lock_guard lock(S().mutex);
    if (AnimationClipPtr clip = Lookup(name)) return clip;
    // insert reports true the first time a name goes in, which limits the warning to once per
    // name.
    if (S().warned.insert(std::string(name)).second) Log::Warning("animation '" + std::string(name) + "' is not defined");
    return nullptr;
}

AnimationClipPtr FindOrPlaceholder(std::string_view name, int frameCount, float fps)
{
    EnsureLoaded();
    {
        std::lock_guard lock(S().mutex);
        // A known clip is answered as it stands; frameCount and fps matter just for an unknown
        // name.
        if (AnimationClipPtr clip = Lookup(name)) return clip;
    }
    AnimationClip clip;
    clip.name = std::string(name);
    clip.framesPerSecond = fps;
    PlaceholderDesc desc;
    // A count of zero or less still gives one frame.
    for (int f = 0; f < std::max(1, frameCount); ++f) {
        const std::string frameName = std::string(name) + "_" + std::to_string(f);
        if (SpriteLibrary::Has(frameName)) clip.frames.push_back(SpriteLibrary::Get(frameName, desc));
        else clip.frames.push_back(Placeholders::MakeSprite(name, desc, f));
    }
    // Once registered, the clip is what later requests for this name get, whatever count or speed
    // they pass.
    Register(clip);
    return Find(name);
}

std::vector<std::string> Names()
{
    EnsureLoaded();
    std::lock_guard lock(S().mutex);
    std::vector<std::string> out;
    for (const auto& [n, c] : S().clips) out.push_back(n);
    for (const auto& [n, p] : S().pending) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

void Clear()
{
    std::lock_guard lock(S().mutex);
    S().clips.clear();
    S().pending.clear();
    S().warned.clear();
    // Makes the next query read the data folder again; clips already handed out live on through
    // their shared pointers.
    S().loaded = false;
}

} // namespace AnimationLibrary
} // namespace engine
