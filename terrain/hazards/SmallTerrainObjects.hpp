#pragma once
// Small terrain objects a strike or a furnace sets off: the triggered block that travels its
// one-way path once, the sand block any strike breaks, and the plank cover of a blueprint tunnel.
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class Collider;
class SpriteRenderer;
} // namespace engine
class Animated;
class PathObject;
class SpikeFlower;
struct GroundHit;

class Shake;

class TriggeredBlock : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Triggered_block";
    static constexpr int kLightUpFrame = 35;
    static constexpr int kGoFrame = 60;

    // Called by a furnace.
    void Trigger();
    int TriggerTimer() const { return m_TriggerTimer; }

    Animated* m_Anim = nullptr;
    PathObject* m_PathObject = nullptr;
    Shake* m_Shake = nullptr;   // the block's own wobble

protected:
    void OnFixedUpdate() override;

private:
    void ShakeBlock();

    int m_TriggerTimer = 0;
};

class SandBlock : public engine::Component {
public:
    static constexpr std::string_view kSmallTemplate = "Sand_block_small";
    static constexpr std::string_view kBigTemplate = "Sand_block";
    static constexpr int kGemOdds = 10;

    void Init(const ObjectImporter::INIT_DATA& data);
    void OnHit(const GroundHit& hit);
    void BreakBlock(bool byHero = false);
    bool HasAutoGem() const { return m_HasAutoGem; }
    bool IsBroken() const { return m_DestroyTimer > 0; }

    bool m_IsSmall = true;
    std::vector<engine::SceneObject*> m_Drills;
    std::vector<engine::SpritePtr> m_RidurSprites;
    bool m_ForceGem = false;
    engine::SpritePtr m_GemNotifySprite;
    std::vector<SpikeFlower*> m_SpikeFlowers;
    engine::SpriteRenderer* m_Sr = nullptr;
    engine::Collider* m_Collider = nullptr;

private:
    int m_DestroyTimer = 0;
    bool m_HasAutoGem = false;
};

class TunnelTopForBlueprint : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Tunnel_top_blueprint";

    void OnHitPlank(const GroundHit& hit);
    int HitCount() const { return m_HitCount; }

    engine::SceneObject* m_Plank1 = nullptr;
    engine::SceneObject* m_Plank2 = nullptr;
    engine::SceneObject* m_BrokenPlanks = nullptr;

private:
    int m_HitCount = 0;
};

namespace SmallTerrainObjects {
void RegisterTemplates();
} // namespace SmallTerrainObjects
