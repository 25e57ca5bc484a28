#pragma once
// A bone wall block placed from a maze chunk: the first dig cracks it, any other hit breaks it.
// Broken near a room's left, right or bottom edge it bursts that side's bone arrow; in the start
// room the last guard block in front of the super skeleton reveals it.
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

class Level;

// A loose bone piece (arrow pieces and debris): falls with its own speed, then goes.
class BonePiece : public engine::Component {
public:
    static constexpr float kGravity = -300.0f;
    static constexpr int kLifeSteps = 120;
    void Launch(engine::Vec2 velocity);
    engine::Vec2 m_Velocity{};
    bool m_Launched = false;
    int m_Steps = 0;

protected:
    void OnFixedUpdate() override;
};

class BoneBlock : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Bone_block";
    static constexpr std::string_view kBigTemplateName = "Bone_block_big";
    // The guard blocks in front of the super skeleton: editor columns 14 to 18, rows 15 to 16.
    static constexpr int kGuardFirstColumn = 14;
    static constexpr int kGuardLastColumn = 18;
    static constexpr int kGuardFirstRow = 15;
    static constexpr int kLowestGuardRow = 16;
    static constexpr float kLeftArrowBelowX = 74.0f;
    static constexpr float kRightArrowAboveX = 454.0f;
    static constexpr float kDownArrowBelowY = -278.0f;

    // What the block learns of a hit (its hittable part fills it in).
    struct HIT {
        bool fromDigging = false;
        const engine::SceneObject* hitObject = nullptr;
    };

    static void RegisterTemplates();
    // Gives a new block its hittable part (the enemy framework's, once installed).
    static inline void (*s_AddHittable)(engine::SceneObject& root, BoneBlock& block) = nullptr;

    void Init(const ObjectImporter::INIT_DATA& data);
    void OnHit(const HIT& data);
    void DestroyObject();
    void CheckArrowToDestroyInLevel();
    static void DestroyBoneArrow(engine::SceneObject& go);
    void SpawnParticles(bool finalHit);

    engine::Handle<engine::SceneObject> m_SpriteObject;
    std::string m_DamagedSprite;
    std::vector<std::string> m_Debris_prefabs;
    bool m_IsBig = false;
    bool m_Damaged = false;
    int m_HitTimer = 0;
    Level* m_Level = nullptr;
    ObjectImporter::INIT_DATA m_InitData;
    // The sprite material's "_Color" and "_Intensity".
    engine::Color m_Color = engine::Color::White();
    float m_Intensity = 0.0f;
    bool m_Destroyed = false;

protected:
    void OnFixedUpdate() override;

private:
    bool IsGuardBlock() const;
    // The reveal test of the start room after this block broke.
    void CheckReveal();
};
