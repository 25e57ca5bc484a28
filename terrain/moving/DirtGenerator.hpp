#pragma once
// The head of a conveyor belt: fills the belt once the stage is generated, then makes a new 2 x 2
// dirt block at its own cells whenever the belt has moved one block length, carrying the objects
// the belt's pattern names. Generators stacked side by side step in lockstep under the first.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "terrain/moving/MovingProperty.hpp"

class DiggableTileSet;
class IMovingLevel;
class MovingDiggableTileGroup;

// A pattern object that wants to know where it came from (a gem that, once collected, is not made
// again on later cycles).
class IConveyorPassenger {
public:
    virtual ~IConveyorPassenger() = default;
    virtual void SetConveyorSource(class DirtGenerator& generator, MovingDiggableTileGroup& group, int pattern,
                                   int tileNumber) = 0;
};

class DirtGenerator : public engine::Component {
public:
    using DIRECTION = MovingProperty::DIRECTION;
    static constexpr int TOTAL_PATTERNS = 25;
    static constexpr std::string_view kHoleName = "Hole_dirt_conveyor";
    static constexpr std::string_view kBlockTemplate = "tile_dig_dk_castle_conveyor_16";
    static constexpr std::string_view kBlockTemplateVertical = "tile_dig_dk_castle_conveyor_16_90";
    static constexpr std::string_view kStoredBlockName = "Tile_dig_conveyor";
    static constexpr std::string_view kStoredBlockNameVertical = "Tile_dig_conveyor_90";
    static constexpr std::string_view kTemplateName = "dirt generator";
    static constexpr int kPoolSize = 25;

    // Raised by the stage once it is generated: every generator fills its belt then.
    static inline engine::Event<> OnReadyForNextSceneAction;

    static void RegisterTemplate();
    static float GetSpeedFromSetting(int setting);

    void Init(IMovingLevel* level, int xT, int yT, DIRECTION direction, bool activated);
    void ApplyConveyorSpeed();
    void ScheduleSpeedChange(int setting);
    void SetActivated(bool activated) { m_IsActivated = activated; }
    void Setup();
    void Step();
    void GenerateDiggableTile(int tileCount);
    // False (logged) for a pattern outside the table.
    bool AddObjectToPattern(int pattern, int tileNumber, const std::string& name);
    void RemoveObjInPattern(int pattern, int tileNumber);
    void PopulateTilePool();
    // The entry of a pattern, or nullptr.
    const std::string* PatternEntry(int pattern, int tileNumber) const;
    // The belt's main generator freezes the belt while it is off screen.
    bool IsBeltOffscreen() const;
    bool IsMainGenerator() const { return mainGenerator == nullptr; }
    MovingDiggableTileGroup* Group() const { return m_MovingGroup; }
    // The world position of the block cell (x, y) of the level's grid.
    engine::Vec3 BlockLocalPosition(int x, int y) const;

    int m_XT = 0;
    int m_YT = 0;
    IMovingLevel* m_Level = nullptr;
    int m_Timer = 0;
    float xTextureOffset = 0.0f;
    float yTextureOffset = 0.0f;
    MovingDiggableTileGroup* m_MovingGroup = nullptr;
    bool m_StartsActivated = true;
    bool m_IsActivated = false;
    int m_NextSpeedSetting = 2;
    bool m_WillChangeSpeed = false;
    float m_Speed = 0.5f;
    int m_StartSpeedSetting = 2;
    int m_TileCount = 0;
    int m_LengthPatternInTiles = 0;
    int m_DistanceDestructorInTiles = 0;
    const DiggableTileSet* m_TileSet = nullptr;
    std::array<std::map<int, std::string>, TOTAL_PATTERNS> m_PatternObjs;
    DirtGenerator* mainGenerator = nullptr;
    std::vector<DirtGenerator*> m_Generators;
    bool m_Offscreen = true;
    std::array<engine::Vec2, 4> uvs{};

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    Int2 Step2() const;
    bool IsHorizontal() const;
    int CurrentPattern() const;
    void FillBelt();
    void CreateInitialBlock(int index);
    void PlacePatternObject(int tileNumber, int editorX, int editorY);
    bool UpdateOffscreen();
    void ScrollTexture(engine::SceneObject* block);
    engine::Routine RefreshBorders(int x, int y);
    engine::EventToken m_SetupToken = 0;
    bool m_HasSetup = false;
};
