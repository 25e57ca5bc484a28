#pragma once
// Dirt and treasure that exist only while the stage's P timer runs: a spot turns into a 2 x 2 dirt
// block, a gem or both, and empties again when the timer ends unless the hero dug or took it.
// A trigger, buried or standing free, starts the timer when it is dug out or hit.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/util/Int2.hpp"
#include "terrain/ObjectImporter.hpp"
#include "foundation/links/Hook.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class IMovingLevel;
class MovingProperty;
class SandBlock;

class PDirt : public engine::Component {
public:
    enum class PDirtType : int32_t { Both = 0, DirtOnly = 1, GemOnly = 2 };
    static constexpr std::string_view kDirtParticlePool = "dirt particle";
    static constexpr std::string_view kGoldSparklePool = "gold sparkle";
    static constexpr float kBlockerBox = 15.0f;

    // Makes the spot's gem (the secret gem of the catalogue), placed by the items folder; until
    // then spots make no gems.
    static inline Hook<engine::SceneObject*(PDirt& spot)> s_MakeGem{"PDirt.s_MakeGem", LinkOwner::kItems};

    static constexpr std::string_view kTemplateName = "PDirt";
    static constexpr std::string_view kDirtOnlyTemplateName = "PDirt_dirt_only";
    static constexpr std::string_view kGemOnlyTemplateName = "PDirt_gem_only";
    static constexpr std::string_view kTriggerTemplateName = "PDirt_trigger";
    // The three spots and the trigger.
    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    bool TileExists() const;
    bool CreateDirt();
    bool RemoveDirt();
    bool HasPlayerRemovedPBlock() const;

    PDirtType m_Type = PDirtType::Both;
    ObjectImporter::INIT_DATA m_Data;
    engine::LayerMask m_EnemyPlayerLayers = engine::LayerMask::Everything();
    engine::SpriteRenderer* m_Rend = nullptr;
    bool m_OverDirt = false;
    engine::Handle<engine::SceneObject> m_Gem;
    bool m_Created = false;

protected:
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    Int2 Cell() const;
    engine::Vec2 LocalTopLeft() const;
    void GoldSparkles();
    IMovingLevel* m_Level = nullptr;
};

// How a trigger was hit: only the hero's hits (and a blitz-sharpener dash) set it off.
struct PDirtHit {
    bool byHero = false;
    bool byBlitzSharpener = false;
};

class PDirtTrigger : public engine::Component {
public:
    enum class ANIM_TYPE : int32_t { WALL = 0, DIRT_AND_MISC_SOLID = 1, BACKWALL = 2, COAL = 3, ASH = 4, SPIKE = 5, HARD = 6 };
    static constexpr std::string_view kSecretSparklePool = "secret dirt sparkle";
    static constexpr float kHitBox = 16.0f;
    static constexpr float kShake = 2.0f;

    // The stage's P timer (visible seconds, where); absent until the stage's P-dirt machine exists.
    static inline Hook<void(float visibleSeconds, engine::Vec3 position)> s_TriggerPDirt{"PDirtTrigger.s_TriggerPDirt",
                                                                                    LinkOwner::kStage};

    void Init(const ObjectImporter::INIT_DATA& data);
    bool CompletelyDugOut() const;
    bool CompletelyFull() const;
    ANIM_TYPE GetAnimType() const;
    std::string GetAnim() const;
    void TriggerDirt(const PDirtHit* hit);

    ObjectImporter::INIT_DATA m_Data;
    engine::SpriteRenderer* m_Sprite = nullptr;
    Animated* m_Animated = nullptr;
    float m_VisibleTime = 10.0f;
    engine::LayerMask m_MovingObjectsAndDestructibleLayer = engine::LayerMask::Everything();
    std::string m_TriggerEffectPrefab;
    bool m_OnDirt = false;
    MovingProperty* m_MovingProperty = nullptr;
    engine::Handle<SandBlock> m_SandBlockObjectOverlapping;
    bool m_OnSandblock = false;
    ANIM_TYPE m_AnimType = ANIM_TYPE::BACKWALL;
    bool m_Triggered = false;

protected:
    void OnFixedUpdate() override;

private:
    // What it rides and what it is set in: a moving object, a sand block.
    void FindWhatItSitsOn();
    IMovingLevel* m_Level = nullptr;
};
