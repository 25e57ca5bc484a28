#pragma once
// Moves its target object along a polyline of points read from the room's chunk file, and hands
// each step's movement to the object's MovingProperty (riders follow) and to a moving dirt group.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "terrain/IPathFollower.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/moving/MovingProperty.hpp"

class IMovingLevel;
class MovingDiggableTileGroup;

class PathObject : public engine::Component, public IPathFollower {
public:
    using DIRECTION = MovingProperty::DIRECTION;
    enum class SPEED_SETTING : int32_t { NORMAL = 0, SLOW = 1, FAST = 2 };
    static constexpr std::string_view kDirtPathName = "DirtPath";
    static constexpr float kSamePointSquared = 1e-10f;

    // A "DirtPath" cell floods the dirt body at its tile into a group of its own.
    void Init(const ObjectImporter::INIT_DATA& data);
    void InitPath(IMovingLevel& level, int xT, int yT);
    Int2 PathEditorTile() const override { return {xT, yT}; }
    void AddPathPoint(Int2 point) override;
    void AddOffset(engine::Vec2 offset);
    void SetParameter(const std::string& parameter);
    DIRECTION FindDirection() const;
    void UpdateMoveAndDependantScripts(DIRECTION direction, float speed);
    void AdjustDependantScriptsAfterReposition(float overshoot);
    void ResetDirectionForMovingPlatform() { m_Direction = FindDirection(); }
    void NextTargetPoint();
    // One fixed step of the path (also called by owners that step it themselves).
    void Step();
    engine::SceneObject& Target() const { return m_TargetObject ? *m_TargetObject : GetObject(); }

    ObjectImporter* m_ObjectImporter = nullptr;
    engine::Vec2 m_PathPosToObjPosOffset;
    std::vector<engine::Vec2> m_PathPoints;
    int m_CurrentTargetPoint = 1;
    int xT = 0;
    int yT = 0;
    IMovingLevel* m_Level = nullptr;
    bool m_Inbound = true;
    bool m_Loop = false;
    bool m_OneWayTrip = false;
    bool m_HasChangedDirection = false;
    bool m_ActivateOnStart = true;
    bool m_IsActivated = false;
    MovingProperty* m_MovingProperty = nullptr;
    MovingDiggableTileGroup* m_MovingTileGroup = nullptr;
    engine::SceneObject* m_TargetObject = nullptr;
    DIRECTION m_Direction = DIRECTION::NONE;
    float m_CurrentSpeed = 0.0f;
    float m_Speed = 1.0f;
    float m_SlowSpeed = 0.5f;
    float m_FastSpeed = 2.0f;
    SPEED_SETTING SpeedSetting = SPEED_SETTING::NORMAL;
    // Stepped by its owner (a flame thrower) instead of on its own.
    bool m_SteppedByOwner = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    bool m_LoggedShortPath = false;
    uint64_t m_ParameterToken = 0;
};
