#pragma once
// Level-wide spike changes: the curse that makes spikes hurt more, and the wish that turns every
// spike of a level into a flower.
namespace engine {
class SceneObject;
}

namespace SpikeDressing {
constexpr int kCursedDamagePoints = 8;
// Spikes under the level's object that carry the cursed effect deal the cursed damage and show it.
void ChangeSpikeDamage(engine::SceneObject& levelObject);
// Switches every flower under the level's object on; a flower that shows (the level is the current
// one) sparkles as it appears.
void TurnSpikesIntoFlowers(engine::SceneObject& levelObject, bool isCurrentLevel);
} // namespace SpikeDressing
