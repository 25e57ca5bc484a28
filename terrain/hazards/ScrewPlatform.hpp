#pragma once
// A 32-unit platform with a screw: each strike moves it one slot (32 units) in its set direction,
// until a wall, a single block, a stop mark or another screw platform stops it. Two platforms
// bopped in the same step move as a pair, the front one leading.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/moving/MovingProperty.hpp"

class Animated;
class ITerrainLevel;
struct GroundHit;

class ScrewPlatform : public engine::Component {
public:
    using DIRECTION = MovingProperty::DIRECTION;
    static constexpr std::string_view kTemplateLeft = "Screw_platform_left";
    static constexpr std::string_view kTemplateRight = "Screw_platform_right";
    static constexpr float kSlot = 32.0f;
    static constexpr float kStartSpeed = 4.5f;
    static constexpr float kSpeedDecay = 0.882f;
    static constexpr float kArrivedDistance = 31.8f;
    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    void SetLevel(ITerrainLevel* level) { m_Level = level; }
    void OnHitScrew(const GroundHit& hit);
    // Where a blocked platform stands flush (world); the zero vector when canMove stays true.
    engine::Vec3 CanMove(bool& canMove) const;
    void StartMove();
    void SyncBop();
    static bool IsSingleGenericTile(const ITerrainLevel& level, int xT, int yT);
    // The platforms bopped this step, resolved once at the end of the stage's fixed step.
    static void ProcessHits();
    bool IsMoving() const { return m_MoveTimer > 0; }
    DIRECTION Direction() const { return m_Direction; }
    ScrewPlatform* Leader() const { return m_ScrewAhead.Get(); }
    ScrewPlatform* Follower() const { return m_ScrewBehind.Get(); }
    float CurrentSpeed() const { return m_CurrentSpeed; }

    Animated* m_Anim = nullptr;
    DIRECTION m_Direction = DIRECTION::RIGHT;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void Refuse();
    void PartIfStill();
    engine::Vec3 LevelPosition() const;

    engine::Vec3 m_BopStartPos;
    int m_MoveTimer = 0;
    float m_CurrentSpeed = 0.0f;
    ITerrainLevel* m_Level = nullptr;
    engine::Handle<ScrewPlatform> m_ScrewAhead;
    engine::Handle<ScrewPlatform> m_ScrewBehind;
    bool m_Started = false;

    static std::vector<engine::Handle<ScrewPlatform>> s_Platforms;
    static std::vector<engine::Handle<ScrewPlatform>> s_Bopped;
};
