/*
 * Keeps the layer names and the collision matrix in one state shared by the whole program. Each
 * layer has a 32-bit row in which bit b tells whether it collides with layer b, and a write
 * changes both rows of a pair, so the matrix stays symmetric. Layer numbers from callers are
 * range-checked before they index anything. A version counter lets users of the matrix notice that
 * it changed.
 */
#include "engine/physics/Layers.hpp"

#include <array>

#include "engine/core/Log.hpp"

namespace engine::Layers {
namespace {

// The project's layers. Numbers are fixed: templates and saved masks refer to them.
constexpr std::array<const char*, kCount> kDefaultNames = {
    "Default",          // 0
    "TransparentFX",    // 1
    "Ignore Raycast",   // 2
    "Solid",            // 3
    "Water",            // 4
    "UI",               // 5
    "Diggable ground",  // 6
    "Dirt",             // 7
    "Player",           // 8
    "Invincible",       // 9
    "Player Attack",    // 10
    "Spike",            // 11
    "Portal",           // 12: an enemy passing through a portal
    "Destructible",     // 13
    "Debris",           // 14
    "enemy",            // 15
    "enemy solid",      // 16
    "collectible",      // 17
    "Bombable wall",    // 18
    "Platform",         // 19
    "", "", "", "", "", "", "", "", "", "", "", "",
};

struct State {
    std::array<std::string, kCount> names;
    std::array<uint32_t, kCount> matrix{};
    // The constructor's Reset already raises this to 2, so a cached version of 0 or 1 does not
    // match.
    uint64_t version = 1;

    State() { Reset(); }

    // Restores names as well as the matrix. The version goes up rather than back to its start, so
    // that a cached copy is seen to be stale.
    void Reset()
    {
        for (int i = 0; i < kCount; ++i) names[static_cast<size_t>(i)] = kDefaultNames[static_cast<size_t>(i)];
        matrix.fill(0xFFFFFFFFu);
        // A hero that is invincible passes enemies by; spikes are solid cells, so it still stands on them.
        Set(9, 15, false);
        ++version;
    }

    // Set(9, 15, false) clears bit 15 in row 9 and bit 9 in row 15. It checks no range and leaves
    // the version alone; both are up to the caller.
    void Set(int a, int b, bool collide)
    {
        auto& ra = matrix[static_cast<size_t>(a)];
        auto& rb = matrix[static_cast<size_t>(b)];
        if (collide) {
            ra |= 1u << b;
            rb |= 1u << a;
        } else {
            ra &= ~(1u << b);
            rb &= ~(1u << a);
        }
    }
};

// Built on first call, so it also works from other static initialisers.
State& S()
{
    static State s;
    return s;
}

bool Valid(int layer) { return layer >= 0 && layer < kCount; }

} // namespace

int NameToLayer(std::string_view name)
{
    // An empty name would otherwise match a layer whose name is empty. When layers share a name,
    // the lowest number wins.
    if (name.empty()) return -1;
    const State& s = S();
    for (int i = 0; i < kCount; ++i) {
        if (s.names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& LayerToName(int layer)
{
    static const std::string empty;
    return Valid(layer) ? S().names[static_cast<size_t>(layer)] : empty;
}

LayerMask GetMask(std::initializer_list<std::string_view> names)
{
    LayerMask mask;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer < 0) {
            Log::Warning("physics layer \"" + std::string(n) + "\" does not exist; left out of the mask");
            continue;
        }
        mask = mask | LayerMask::Of(layer);
    }
    return mask;
}

LayerMask DefaultRaycastLayers() { return ~LayerMask::Of(kIgnoreRaycast); }

void SetLayerName(int layer, std::string name)
{
    if (!Valid(layer)) {
        Log::Error("physics layer " + std::to_string(layer) + " is out of range 0..31; not renamed");
        return;
    }
    // Names are not part of the matrix, so the version stays.
    S().names[static_cast<size_t>(layer)] = std::move(name);
}

bool Collides(int layerA, int layerB)
{
    if (!Valid(layerA) || !Valid(layerB)) return false;
    return (S().matrix[static_cast<size_t>(layerA)] >> layerB) & 1u;
}

void SetCollides(int layerA, int layerB, bool collide)
{
    if (!Valid(layerA) || !Valid(layerB)) {
        Log::Error("collision matrix: layer pair (" + std::to_string(layerA) + ", " + std::to_string(layerB) +
                   ") is out of range; ignored");
        return;
    }
    // Setting a pair to what it already is leaves the version unchanged, so caches keyed on it
    // stay valid.
    if (Collides(layerA, layerB) == collide) return;
    S().Set(layerA, layerB, collide);
    ++S().version;
}

LayerMask CollisionMask(int layer) { return Valid(layer) ? LayerMask(S().matrix[static_cast<size_t>(layer)]) : LayerMask(); }

void ResetToDefaults() { S().Reset(); }

uint64_t MatrixVersion() { return S().version; }

} // namespace engine::Layers
