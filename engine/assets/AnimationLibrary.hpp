#pragma once
// Named sprite animations loaded from data/animations/*.json. Frames whose art is missing are
// generated as placeholders (a distinct look per name, the frame index drawn on each frame).
//
// File format (version 1):
//   {"version": 1, "animations": [
//     {"name": "idle", "fps": 12, "loop": true, "next": "",
//      "frames": 8,                    // a count: placeholder frames (or "art/<name>_<i>.png" when present)
//      "frameSprites": ["a", "b"],     // or sprite names from the sprite library, instead of a count
//      "size": [16, 16], "pivot": [0.5, 0], "color": "#80c0ff",
//      "shape": "beetle", "outline": "#201810", ...}]}   // any field of a data/art description
// An entry's picture fields are read as a data/art description (see SpriteLibrary) and drawn for
// every frame, frame f of n at phase (phase + f / n) wrapped to 0..1; a malformed field is logged
// with the file and the clip and draws the plain square. "art/<name>_<i>.png" or ".json" still wins.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.hpp"

namespace engine {

struct AnimationClip {
    std::string name;
    std::vector<SpritePtr> frames;
    float framesPerSecond = 12.0f;
    bool loop = true;
    std::string nextAnimation;   // played when a non-looping clip ends; empty: hold the last frame

    int FrameCount() const { return static_cast<int>(frames.size()); }
    // Seconds for one pass through the frames (0 for no frames or no speed).
    float DurationSeconds() const;
    // The frame shown t seconds after the start (loops or holds the last frame).
    int FrameAt(float seconds) const;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

namespace AnimationLibrary {
// Reads every data/animations/*.json (called on first look-up; call again after data changes).
void LoadAll();
// Reads one file; bad entries are logged naming the file and skipped. Answers the clips read.
int LoadFile(const std::string& path);
// Parses JSON text as above (sourceName names it in logs).
int LoadText(std::string_view json, std::string_view sourceName);
void Register(AnimationClip clip);
bool Has(std::string_view name);
// nullptr (logged once per name) when unknown.
AnimationClipPtr Find(std::string_view name);
// As Find, but an unknown name gets a placeholder clip of the given frame count (frames drawn from
// "art/<name>_<i>.png" where present).
AnimationClipPtr FindOrPlaceholder(std::string_view name, int frameCount = 4, float fps = 12.0f);
std::vector<std::string> Names();
// Forgets every clip (tests).
void Clear();
} // namespace AnimationLibrary

} // namespace engine
