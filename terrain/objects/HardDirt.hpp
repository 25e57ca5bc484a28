#pragma once
// A stone slab or pebble lying on a dirt editor tile. While it exists the four dirt cells under it
// cannot be dug. Ordinary digs wear it down (a big slab into four small ones, a small slab into a
// pebble, a pebble into nothing); strong digs, explosions, drills, claws and warp doors break it
// at once. When it goes, the dirt under it becomes diggable.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace engine {
class BoxCollider;
class SpriteRenderer;
} // namespace engine
class DiggableTile;
class IGroundLevel;

class HardDirt : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Hard_dirt";
    static constexpr std::string_view kParticlePool = "hard dirt particle";
    static constexpr int kParticleVariants = 6;
    static constexpr std::string_view kBuffEffectPool = "verava break";
    static constexpr std::string_view kBreakSound = "break_stone";
    static constexpr int kBuffEffectGap = 3;   // fixed steps between two buff effects
    static void RegisterTemplate();

    // Placement from a level chunk file.
    void Init(const ObjectImporter::INIT_DATA& data);
    // The same with the level given directly.
    void InitInLevel(IGroundLevel* level, const ObjectImporter::INIT_DATA& data);
    void SetSlab(bool slab, bool big);
    // An ordinary hit.
    void NormalHit();
    // The hittable component's hit.
    void OnDig(const GroundHit& hit);
    void CreateParticles(int minAmount, int maxAmount, int minX, int maxX, int minY, int maxY);
    void DoShake() { m_Shake = m_ShakeSize; }
    bool IsBig() const { return m_IsBig; }

    // Editor data.
    bool m_IsSlab = true;
    float m_ShakeSize = 1.0f;
    float m_ShakeDampen = 0.8f;
    engine::SpriteRenderer* m_Rend = nullptr;
    engine::BoxCollider* m_Collider = nullptr;
    std::vector<std::string> m_BigSlabSprites{"hard_dirt_big"};
    std::vector<std::string> m_SmallSlabSprites{"hard_dirt_small_1", "hard_dirt_small_2"};
    std::vector<std::string> m_PebbleSprites{"hard_dirt_pebble_1", "hard_dirt_pebble_2"};

    // Run-time.
    ObjectImporter::INIT_DATA m_Data;
    IGroundLevel* m_Level = nullptr;
    std::vector<engine::Handle<HardDirt>> m_PebblesUnderBig;
    std::vector<DiggableTile*> m_DiggableTiles;
    float m_Shake = 0.0f;
    // The held direction of the hero who hit last (the chips fly away from it).
    GroundHit::Direction m_LastHitterDirection = GroundHit::Direction::NONE;
    // Read and cleared by the hero; nothing here sets it.
    static inline bool PlayerHitHardDirtInThisAttack = false;
    // Stage step of the last buff effect shown.
    static inline int lastBuffEffectFrame = 0;

protected:
    void OnDestroy() override;

private:
    bool m_IsBig = false;
    // The level's object: once it goes, its dirt cells went with it.
    engine::Handle<engine::SceneObject> m_LevelObject;
};
