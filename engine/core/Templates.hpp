#pragma once
// Object templates registered in code by name: a builder plus its authored values.
// Authored values come from data/templates/<name>.json when that file exists.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Value.hpp"

namespace engine {

class SceneObject;

// Fills the (inactive-for-callbacks) root object of a new instance: components, children, values.
using TemplateBuilder = std::function<void(SceneObject& root, const Value& values)>;

namespace Templates {
void Register(std::string name, TemplateBuilder builder, Value defaults = {});
bool Has(std::string_view name);
std::vector<std::string> Names();
// The values the builder receives: data/templates/<name>.json over the registered defaults.
const Value& Values(std::string_view name);
// Forgets loaded values (tests and data reloads).
void ReloadValues();

// Builds a new instance named name + "(Clone)" at a world position, as a root of the active
// scene or as the last child of parent. Throws EngineError naming a missing template.
SceneObject& Instantiate(std::string_view name, Vec3 position = {}, SceneObject* parent = nullptr);
// As Instantiate, but logs and answers nullptr for a missing template.
SceneObject* TryInstantiate(std::string_view name, Vec3 position = {}, SceneObject* parent = nullptr);
// As TryInstantiate, but the new root is named objectName (no clone name made and replaced).
SceneObject* TryInstantiateNamed(std::string_view name, std::string objectName, Vec3 position = {},
                                 SceneObject* parent = nullptr);
// As TryInstantiate, but the new root is switched off (ActiveSelf false) before anything in it
// wakes: its components wake and enable when it is first switched on.
SceneObject* TryInstantiateInactive(std::string_view name, Vec3 position = {}, SceneObject* parent = nullptr);
// Rebuilds another instance of the template that object came from.
SceneObject* Clone(const SceneObject& object, Vec3 position, SceneObject* parent = nullptr);
} // namespace Templates

} // namespace engine
