#pragma once
// The 32 named physics layers, the collision matrix between them, and layer masks.
// An object's layer is SceneObject::Layer() (0..31); a collider uses its own object's layer.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t bits) : value(bits) {}
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask Of(int layer) { return layer >= 0 && layer < 32 ? LayerMask(1u << layer) : LayerMask(); }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
    constexpr LayerMask operator~() const { return LayerMask(~value); }
    constexpr bool operator==(const LayerMask&) const = default;
};

namespace Layers {
constexpr int kCount = 32;

// Layer numbers of the names the engine and game rely on.
constexpr int kDefault = 0;
constexpr int kIgnoreRaycast = 2;

// -1 for an unknown or empty name.
int NameToLayer(std::string_view name);
// Empty for an unnamed or out-of-range layer.
const std::string& LayerToName(int layer);
// Unknown names are logged and left out.
LayerMask GetMask(std::initializer_list<std::string_view> names);
// Every layer but "Ignore Raycast".
LayerMask DefaultRaycastLayers();
// Names a layer (project set-up); an empty name clears it.
void SetLayerName(int layer, std::string name);

// The collision matrix (symmetric). Changes apply to existing contacts at the next step.
bool Collides(int layerA, int layerB);
void SetCollides(int layerA, int layerB, bool collide);
// The layers that layer collides with.
LayerMask CollisionMask(int layer);
// Restores the project's names and matrix (tests).
void ResetToDefaults();
// Bumped on every matrix change, so worlds know to refilter their contacts.
uint64_t MatrixVersion();
} // namespace Layers

} // namespace engine
