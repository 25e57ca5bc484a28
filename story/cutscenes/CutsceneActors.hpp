#pragma once
// The extra actors of the final cutscenes (the hero's and his allies' figures, the amulet, the end
// text): small authored pictures with one clip each, loaded like a cutscene's own group.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Value;
}

namespace CutsceneActors {

// Under the data folder: one file per actor, named by its asset group.
inline constexpr std::string_view kFolder = "cutscenes/actors";

struct Actor {
    std::string name;       // the scene object's name
    std::string sprite;     // the still picture (a placeholder drawn from width and height until art exists)
    int width = 16;
    int height = 16;
    engine::Vec2 pivot{0.5f, 0.5f};   // of the still picture; (0.5, 0) stands it on its point
    std::string clip;       // played once when the actor is made; empty: the still picture only
    int frames = 4;
    float fps = 12.0f;
    bool loop = false;
    std::string layer = "Default";
    int order = 0;
};

struct ActorAsset {
    Actor data;
    // A file that does not read or parse is logged by name and answers nullptr.
    static std::shared_ptr<ActorAsset> FromFileText(const std::optional<std::string>& text, const std::filesystem::path& path);
};

std::optional<Actor> ParseActor(std::string_view text, std::string_view source);
// The same from an already read object (a cutscene file's own actors).
std::optional<Actor> ParseActorValue(const engine::Value& value, std::string_view source);

// The actor under parent (or at the scene root) at a local position; on the canvas it is a
// picture of the interface, elsewhere a sprite in the world.
engine::SceneObject& Build(const Actor& actor, engine::SceneObject* parent, engine::Vec3 localPosition, bool onCanvas);

} // namespace CutsceneActors
