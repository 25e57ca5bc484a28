#include "engine/assets/AnimationLibrary.hpp"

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
    if (frames.empty() || framesPerSecond <= 0.0f) return 0.0f;
    return FrameCount() / framesPerSecond;
}

int AnimationClip::FrameAt(float seconds) const
{
    if (frames.empty()) return 0;
    if (framesPerSecond <= 0.0f || seconds <= 0.0f) return 0;
    int i = static_cast<int>(std::floor(seconds * framesPerSecond));
    if (loop) return i % FrameCount();
    return i < FrameCount() ? i : FrameCount() - 1;
}

namespace AnimationLibrary {
namespace {
struct State {
    std::mutex mutex;
    std::map<std::string, AnimationClipPtr, std::less<>> clips;
    std::set<std::string, std::less<>> warned;
    bool loaded = false;
};
State& S()
{
    static State s;
    return s;
}

void EnsureLoaded()
{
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
        AnimationClip clip;
        clip.name = name;
        clip.framesPerSecond = a["fps"].AsFloat(12.0f);
        clip.loop = a["loop"].AsBool(true);
        clip.nextAnimation = a["next"].AsString();
        // The entry describes its frames as a data/art description would; frame f of n is drawn f / n
        // further through the motion, so a drawn clip moves.
        const PlaceholderDesc desc = SpriteLibrary::ReadDescription(a, "animation '" + name + "' in '" + src + "'");
        if (a["frameSprites"].IsArray()) {
            for (const Value& f : a["frameSprites"].Items()) clip.frames.push_back(SpriteLibrary::Get(f.AsString(), desc));
        } else {
            int frames = a["frames"].AsInt(1);
            if (frames < 1 || frames > 4096) {
                Log::Error("animation '" + name + "' in '" + src + "': frame count " + std::to_string(frames) +
                           " is out of range; using 1");
                frames = 1;
            }
            for (int f = 0; f < frames; ++f) {
                std::string frameName = name + "_" + std::to_string(f);
                if (SpriteLibrary::Has(frameName)) {
                    clip.frames.push_back(SpriteLibrary::Get(frameName, desc));
                    continue;
                }
                PlaceholderDesc frame = desc;
                frame.phase = std::fmod(desc.phase + static_cast<float>(f) / frames, 1.0f);
                clip.frames.push_back(Placeholders::MakeSprite(name, frame, f));
            }
        }
        Register(std::move(clip));
        ++count;
    }
    return count;
}

void Register(AnimationClip clip)
{
    std::lock_guard lock(S().mutex);
    std::string name = clip.name;
    S().clips[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

bool Has(std::string_view name)
{
    EnsureLoaded();
    std::lock_guard lock(S().mutex);
    return S().clips.find(name) != S().clips.end();
}

AnimationClipPtr Find(std::string_view name)
{
    EnsureLoaded();
    std::lock_guard lock(S().mutex);
    auto it = S().clips.find(name);
    if (it != S().clips.end()) return it->second;
    if (S().warned.insert(std::string(name)).second) Log::Warning("animation '" + std::string(name) + "' is not defined");
    return nullptr;
}

AnimationClipPtr FindOrPlaceholder(std::string_view name, int frameCount, float fps)
{
    EnsureLoaded();
    {
        std::lock_guard lock(S().mutex);
        auto it = S().clips.find(name);
        if (it != S().clips.end()) return it->second;
    }
    AnimationClip clip;
    clip.name = std::string(name);
    clip.framesPerSecond = fps;
    PlaceholderDesc desc;
    for (int f = 0; f < std::max(1, frameCount); ++f) {
        const std::string frameName = std::string(name) + "_" + std::to_string(f);
        if (SpriteLibrary::Has(frameName)) clip.frames.push_back(SpriteLibrary::Get(frameName, desc));
        else clip.frames.push_back(Placeholders::MakeSprite(name, desc, f));
    }
    Register(clip);
    return Find(name);
}

std::vector<std::string> Names()
{
    EnsureLoaded();
    std::lock_guard lock(S().mutex);
    std::vector<std::string> out;
    for (const auto& [n, c] : S().clips) out.push_back(n);
    return out;
}

void Clear()
{
    std::lock_guard lock(S().mutex);
    S().clips.clear();
    S().warned.clear();
    S().loaded = false;
}

} // namespace AnimationLibrary
} // namespace engine
