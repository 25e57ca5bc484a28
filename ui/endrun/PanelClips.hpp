#pragma once
// Timed event lists of the canvas's panels (data/ui/panel_clips.json): each clip names the panel
// operations to call and when, in real seconds from its start.
#include <string>
#include <string_view>
#include <vector>

struct PanelClipEvent {
    float timeSeconds = 0.0f;
    std::string event;
};

namespace PanelClips {
inline constexpr std::string_view kFile = "ui/panel_clips.json";

// The clip's events in time order; empty when the clip is missing or malformed (logged once per
// clip name). Callers then run the clip's fallback events at once, so a panel always moves on.
const std::vector<PanelClipEvent>* Find(std::string_view clip);
// Reads the file again (tests and hot reload); a text replaces the file's contents.
void Reload();
void LoadFromText(std::string_view text);
} // namespace PanelClips
