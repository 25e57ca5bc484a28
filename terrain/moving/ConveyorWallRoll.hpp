#pragma once
// The roller set into the wall at each end of a conveyor belt. It places the belt's generators and
// destructors by its rotation, takes the belt's speed from editor parameters and animates while the
// belt runs; its class operations are the level-wide belt controls (on and off, reverse, pattern,
// speed).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/moving/MovingProperty.hpp"

class Animated;
class DirtDestructor;
class DirtGenerator;
class IMovingLevel;

class ConveyorWallRoll : public engine::Component {
public:
    using DIRECTION = MovingProperty::DIRECTION;
    static constexpr std::string_view kGeneratorRoll = "Conveyor_roller_left_top";
    // Chunks turn the roller with stars; the far end of a belt may hold a roller that only takes
    // blocks back.
    static constexpr std::string_view kDestructorRoll = "Conveyor_roller_end";
    static constexpr std::string_view kStartSound = "conveyor_dirt_start";
    static constexpr std::string_view kChangeDirectionSound = "conveyor_dirt_change_direction";
    static constexpr std::string_view kDirtInAnimation = "dirt in";
    static constexpr std::string_view kDirtOutAnimation = "dirt out";
    static constexpr std::string_view kSlowParameter = "Editor_slow";
    static constexpr std::string_view kFastParameter = "Editor_fast";

    // The pattern the belts take at the end of their cycle once a change is pending (all levels).
    static inline int NextPattern = 0;
    // Sees every sound the controls play (tests); the sound service plays them either way.
    static inline void (*s_SoundObserver)(std::string_view sound) = nullptr;

    // Generator side: a generator on the next tile and, on its own tile, a destructor for the
    // reversed belt (off until then); destructor side: a destructor on its own tile.
    static void RegisterTemplates();

    // The belt direction a roller's rotation gives, mirrored rooms swapping the sides.
    static DIRECTION DirectionFromRotation(int rotation, bool mirrored);

    void Init(const ObjectImporter::INIT_DATA& data);
    void SetParameter(IMovingLevel& level, Int2 editorTile, const std::string& parameter);
    void ToggleGenerators(bool active);
    void ChangeDirection(bool switched);
    bool IsGeneratorSide() const;

    static void ToggleConveyorsInLevel(IMovingLevel& level, bool active);
    static void ChangeConveyorDirectionInLevel(IMovingLevel& level);
    static void SetConveyorPatternInLevel(IMovingLevel& level, int pattern);
    static int GetConveyorPatternInLevel(IMovingLevel& level) { return NextPattern; }
    static void SetSpeedSettingInLevel(IMovingLevel& level, int setting);
    static void RemoveSpikes(IMovingLevel& /*level*/) {}

    std::vector<DirtGenerator*> m_Generators;
    std::vector<DirtDestructor*> m_Destructors;
    ObjectImporter::INIT_DATA m_InitData;
    Animated* m_Anim = nullptr;
    IMovingLevel* m_Level = nullptr;
    Int2 m_EditorTile;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void PlaySound(std::string_view sound);
    engine::EventToken m_ParameterToken = 0;
};

// Switches its level's belts off when it starts and on when a hero first comes near.
class DirtGeneratorTrigger : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Dirt_generator_trigger";
    static void RegisterTemplate();

    void Init(const ObjectImporter::INIT_DATA& data);

    IMovingLevel* m_Level = nullptr;
    float m_TriggerDist = 64.0f;
    bool m_IsActivated = false;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
};

// A chunk cell that puts an object into pattern 0 of the belts whose line it lies on.
class DirtConveyorObject : public engine::Component {
public:
    void Init(const ObjectImporter::INIT_DATA& data);

    std::string m_SpawnObjName;
};
