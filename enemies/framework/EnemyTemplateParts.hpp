#pragma once
// The parts every enemy template shares: a body on the "enemy" layer, a solid "deadly" hurtbox, the
// animator with the clips its behaviours play, a tintable renderer and the Enemy with its values.
#include <string_view>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/render/Sprite.hpp"

class Animated;
class Enemy;
namespace engine {
class SceneObject;
}

namespace EnemyTemplateParts {
struct Clip {
    std::string_view library;   // the clip in data/animations
    std::string_view played;    // the name the behaviour plays it by
};

// Reads "health", "damage", "gemValue", "knockback", "knockbackOnDeath", "radius" (or "hurtboxSize" [w, h] for a box), "hurtboxLift", "reactTop",
// "reactBottom", "reactFront" and "reactBack". A clip missing from the library is reported naming
// the template and gets a placeholder. The root also gets a Reset, whose lists behaviours bind.
Enemy& Build(engine::SceneObject& root, const engine::Value& v, std::string_view templateName,
             std::string_view baseId, const std::vector<Clip>& clips, bool kinematic);

// The solid box a walker stands on, w x h with its bottom at the root, on a child in layer "enemy
// solid": it rests on the ground but is no floor for the hero, who meets the hurtbox instead.
void AddSolidBody(engine::SceneObject& root, float width, float height);

// Kinds of one enemy share its clips (names, frames, timing); each kind tells apart by pictures of its
// own: frame i of a clip shows "enemies/<kind>/<clip>_<i>" where data/art has that picture (a
// description or a PNG), the shared frame where not. Flashes and tints draw over whichever it shows.
// Answers the frames replaced; a kind with none is logged once and keeps the shared pictures.
int WearKindPictures(Enemy& enemy, std::string_view kind, const std::vector<Clip>& clips);
// The same for an animator that is not an Enemy's (clips by their played names).
int WearKindPictures(Animated& anim, std::string_view kind, const std::vector<Clip>& clips);
// One library clip's frames as the kind shows them, for frames a behaviour picks itself. Answers the
// frames replaced (nothing is logged).
int WearKindFrames(std::vector<engine::SpritePtr>& frames, std::string_view kind, std::string_view clip);

// Moves the enemy's picture from the root onto a new child "sprite" of parent (same material), so a
// shake, turn or scale of the picture leaves the body and its colliders alone. Returns the child.
engine::SceneObject& PictureOnChild(engine::SceneObject& parent, Enemy& enemy);
} // namespace EnemyTemplateParts
