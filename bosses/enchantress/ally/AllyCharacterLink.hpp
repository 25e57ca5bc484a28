#pragma once
// What the ally needs from folders built after bosses/: the hub's character component follows the
// level the ally is in (filled by the hub's install), and the creeping vines' height limits the
// block platforms while the vines exist. Empty functions mean "not there".
#include <functional>

class Level;
namespace engine {
class Component;
class SceneObject;
}

struct AllyCharacterLink {
    // The ally gets its character component as it is made; nullptr when none could be given.
    static inline std::function<engine::Component*(engine::SceneObject& ally)> addCharacter;
    // The ally's character component is told the level the ally now stands in.
    static inline std::function<void(engine::SceneObject& ally, Level* level)> setLevel;
    // The vines' y while they exist.
    static inline std::function<float()> vinesY;
    // The boss owl's happy call as it drops food in view: the hub owl's.
    static inline std::function<void()> owlHappySFX;
};
