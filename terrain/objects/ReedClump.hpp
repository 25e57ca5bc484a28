#pragma once
// A clump of reeds standing on a wall top: it sways when the hero brushes past or water flows
// through it, can be cut by the hero's shovel (sometimes dropping gems), and bursts when the wall
// under it breaks.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

class Animated;
class TileGrid;
class WaterTile;

class ReedClump : public engine::Component {
public:
    static constexpr std::string_view kTemplatePrefix = "ReedClump";
    static constexpr int kTemplates = 7;
    static constexpr int kPushSteps = 9;
    static void RegisterTemplates();
    // The facing of the water in a cell (the water tiles answer): 1 right, 2 left, 0 none.
    static inline int (*s_WaterFacing)(const WaterTile& water) = nullptr;
    // The hero's facing and sideways speed (the hero answers); unset: by its velocity.
    static inline bool (*s_HeroGoingRight)() = nullptr;
    // A snow-globe sequence is playing (the story answers).
    static inline bool (*s_SnowGlobePlaying)() = nullptr;

    void SetTileGrid(TileGrid* tileGrid, Int2 pos);
    float PlayerDistance() const;
    void AnimationStep();
    void OnHit(const GroundHit& hit);
    void DestroyAllAtOnce();

    Animated* m_Anim = nullptr;
    std::string m_CutParticle_prefab;
    TileGrid* m_TileGrid = nullptr;
    Int2 m_GridPos{};
    bool m_IsCut = false;
    int m_PushedRightTimer = 0;
    int m_PushedLeftTimer = 0;
    int Direction = 0;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void Push(bool right);
    void CutBurst();
};
