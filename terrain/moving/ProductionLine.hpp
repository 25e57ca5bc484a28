#pragma once
// Production lines: drills glide along a line between two mouths in the walls, going into one mouth
// and coming out of its partner. A down-thrust on a drill's head shakes it loose and it falls as a
// digging drill; until the drill next passes a mouth its damage zone hurts enemies instead.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"
#include "foundation/links/Hook.hpp"

namespace engine {
class BoxCollider;
class SpriteRenderer;
}
class IMovingLevel;

class ProductionLineMouth : public engine::Component {
public:
    enum class DIRECTION : int32_t { LEFT = 0, RIGHT = 1 };
    static constexpr std::string_view kNamePrefix = "Production_line_mouth";
    static constexpr float kPairHeight = 4.0f;
    static constexpr float kRightWarpShift = 16.0f;

    // The chunk's mouth, and the mouth that decides its line's direction.
    static constexpr std::string_view kTemplateName = "Production_line_mouth";
    static constexpr std::string_view kDirectionTemplateName = "Production_line_mouth_direction";
    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    float WarpX() const;

    engine::SceneObject* m_WarpPoint = nullptr;
    ProductionLineMouth* m_Other = nullptr;
    IMovingLevel* m_Level = nullptr;
    bool m_LeftSide = true;
    bool m_HasDirection = false;
    DIRECTION m_Direction = DIRECTION::RIGHT;

protected:
    void OnStart() override;
    void OnDestroy() override;
};

// How the drill's head was hit: only a hero's down-thrust bops it.
struct RidurHit {
    bool byHero = false;
    bool downThrust = false;
};

class ProductionLineRidur : public engine::Component {
public:
    static constexpr std::string_view kBopSound = "production_ridur_bopped";
    static constexpr std::string_view kSpinSound = "player_air_spin";
    static constexpr std::string_view kKillEnemiesTag = "kill enemies";
    static constexpr int kShakeFrames = 15;
    static constexpr float kMouthReach = 48.0f;

    // Makes the falling drill at the head (the enemies folder's digging drill); until it is filled
    // in a bopped head just falls away.
    static inline Hook<void(engine::Vec3 position, IMovingLevel* level)> s_SpawnFallingRidur{
        "ProductionLine.s_SpawnFallingRidur", LinkOwner::kEnemies};

    static constexpr std::string_view kTemplateName = "Production_line_ridur";
    static constexpr std::string_view kHeadName = "ridur head";
    static void RegisterTemplate();

    void Init(const ObjectImporter::INIT_DATA& data);
    void Bop(const RidurHit& hit);
    void SetRidurPresent(bool present);
    void SetRidurVisible(bool visible);
    void SpawnFallingRidur();
    // The drill touches a mouth's trigger.
    void OnMouthContact(ProductionLineMouth& mouth);

    int m_EnteringTimer = 0;
    engine::SceneObject* m_DestructibleObject = nullptr;
    float m_Speed = 1.0f;
    bool m_MoveLeft = false;
    engine::BoxCollider* m_AttackTrigger = nullptr;
    engine::SpriteRenderer* m_Sprite = nullptr;
    int m_ShakeTimer = 0;
    bool m_HasLazyInit = false;
    IMovingLevel* m_Level = nullptr;
    float m_RefY = 0.0f;
    std::string m_AttackTriggerTagStore;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void PlaySound(std::string_view sound, float volume);
};
