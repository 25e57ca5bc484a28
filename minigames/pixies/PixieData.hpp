#pragma once
// One authored pixie of the catching game: what it does, in which difficulties it shows, where it
// stands (its anchor, also its identity), which pixies must be caught before it comes and which
// catch it along with them. The game's template owns the entries; each pixie keeps a copy.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "minigames/pixies/PixieAnimation.hpp"

namespace Pixie_Minigame {

enum class PixieType : int32_t { STATIC = 0, AVOID = 1, HOVER = 2, PATH = 3, DIG_OUT = 4, ORBIT = 5, PIGEON = 6 };
// Bits of PixieData::flags.
enum class PixieFlag : int32_t { BOBBING = 1, GROUNDED = 2, BOPPABLE = 4, DEADLY = 8 };
// Bits of PixieData::difficultiesAppearsIn; a game runs in exactly one.
enum class PixieDifficulty : int32_t { NORMAL = 1, HARD = 2, UNUSED = 4 };

// The type's name ("AVOID"), or none for a value outside the table.
std::optional<std::string_view> PixieTypeName(PixieType type);
std::optional<PixieType> PixieTypeFromName(std::string_view name);

struct PixieData {
    using Anchor = engine::Handle<engine::SceneObject>;

    std::string descriptiveName;
    PixieType type = PixieType::STATIC;
    int difficultiesAppearsIn = static_cast<int>(PixieDifficulty::NORMAL) | static_cast<int>(PixieDifficulty::HARD);
    int flags = 0;
    Anchor anchor;
    // Caught before this one is created (none: no wait).
    std::optional<std::vector<Anchor>> prerequisites;
    // Once all of these are caught, this one is caught with them.
    std::optional<std::vector<Anchor>> pixiesRequiredForAutoCatch;
    // World points for AVOID (dodge targets, in order) and PATH (the loop).
    std::vector<engine::Vec2> path;
    float radius = 75.0f;        // ORBIT, world units
    float orbitOffset = 0.0f;    // HOVER and ORBIT phase, in turns
    std::optional<float> speedScale;
    std::optional<std::string> sortingLayerName;
    std::optional<int> sortingOrder;
    bool goingRight = true;
    std::optional<PixieAnimation::DAMAGED_GROUND_TYPE> damagedGroundType;

    bool HasFlag(PixieFlag flag) const { return (flags & static_cast<int>(flag)) != 0; }
    bool AppearsIn(PixieDifficulty difficulty) const { return (difficultiesAppearsIn & static_cast<int>(difficulty)) != 0; }
    // The anchor's world position; the origin without one.
    engine::Vec3 GetPosition() const;
    void SetName(std::string name);
    // Parents the object under the anchor when there is one.
    bool TrySetChild(engine::SceneObject& child) const;
    void SetPath(std::vector<engine::Vec2> points) { path = std::move(points); }
    void SetAnchor(engine::SceneObject* object) { anchor = Anchor(object); }
    // Deadly and flying: never counted, never caught by a hit.
    bool IsSpikeBall() const { return HasFlag(PixieFlag::DEADLY) && !HasFlag(PixieFlag::GROUNDED); }
    bool CountsTowardsCompletion() const { return !IsSpikeBall(); }
    float Speed() const { return speedScale.value_or(1.0f); }
};

} // namespace Pixie_Minigame
