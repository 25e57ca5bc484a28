/*
 * Turns JSON text into time-ordered event lists and hands them out by clip name. Its functions
 * share one static store, which the first Find fills through Reload unless LoadFromText came
 * earlier. Each load replaces the whole store, and a failed one leaves it empty but marked as
 * loaded.
 */
#include "ui/endrun/PanelClips.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace {
struct Store {
    bool loaded = false;
    std::map<std::string, std::vector<PanelClipEvent>, std::less<>> clips;
    std::set<std::string, std::less<>> reported;
};

Store& GetStore()
{
    static Store s;
    return s;
}

void Parse(std::string_view text, std::string_view source)
{
    Store& s = GetStore();
    // Set before parsing, so that a malformed text does not make each Find read the file again.
    s.loaded = true;
    s.clips.clear();
    s.reported.clear();
    std::string error;
    std::optional<engine::Value> root = engine::Value::Parse(text, &error);
    if (!root || !(*root)["clips"].IsObject()) {
        engine::Log::Error("panel clips: " + std::string(source) + " is malformed" + (error.empty() ? "" : ": " + error));
        return;
    }
    for (const auto& [name, events] : (*root)["clips"].Members()) {
        if (!events.IsArray()) {
            engine::Log::Error("panel clips: clip '" + name + "' is not a list of events");
            continue;
        }
        std::vector<PanelClipEvent> list;
        bool ok = true;
        // One bad event drops its whole clip, while the other clips still load. A time of 0 is
        // valid.
        for (const engine::Value& e : events.Items()) {
            if (!e["time"].IsNumber() || !e["event"].IsString() || e["time"].AsFloat() < 0.0f) {
                ok = false;
                break;
            }
            list.push_back({e["time"].AsFloat(), e["event"].AsString()});
        }
        if (!ok) {
            engine::Log::Error("panel clips: clip '" + name + "' has a malformed event");
            continue;
        }
        // Stable, so events with equal times keep their order in the file.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.timeSeconds < b.timeSeconds; });
        s.clips.emplace(name, std::move(list));
    }
}
} // namespace

void PanelClips::Reload()
{
    const std::optional<std::string> text = engine::Files::ReadText(engine::Paths::DataPath() / kFile);
    if (!text) {
        Store& s = GetStore();
        s.loaded = true;
        s.clips.clear();
        s.reported.clear();
        engine::Log::Error("panel clips: " + std::string(kFile) + " is missing");
        return;
    }
    Parse(*text, kFile);
}

void PanelClips::LoadFromText(std::string_view text) { Parse(text, "text"); }

// The pointer leads into the store, so the next Reload or LoadFromText invalidates it. An unknown
// clip gives null, but a clip with no events gives a valid pointer to an empty list.
const std::vector<PanelClipEvent>* PanelClips::Find(std::string_view clip)
{
    Store& s = GetStore();
    if (!s.loaded) Reload();
    auto it = s.clips.find(clip);
    if (it != s.clips.end()) return &it->second;
    if (s.reported.insert(std::string(clip)).second) engine::Log::Error("panel clips: no clip '" + std::string(clip) + "'");
    return nullptr;
}
