#pragma once
// The small one-job parts of "Enchantress_boss" (hands, diggers, shoulders, tentacles, breath,
// flames, the dirt protection under the head), put on the figure the template has built.
namespace engine {
class SceneObject;
}
class Enchantress;

namespace EnchantressBodyParts {
void Add(engine::SceneObject& root, Enchantress& body);
} // namespace EnchantressBodyParts
