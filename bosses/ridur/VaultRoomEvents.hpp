#pragma once
// The vault's room events: the entrance floor opening under the hero, the sped-up fall into the vault
// with the camera leading it, the side columns shaking and breaking as the conveyor walls slide in,
// and floor debris thrown while the giant drill grinds over the ground. The fall and the column break
// count rendered frames, not fixed steps.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "levelgen/Level.hpp"

class AddTileProperty;

namespace Enemies::ZoridOzavuv {

// A marker cell of a vault chunk: the room's events take the piece into their lists when they start.
class VaultRoomPiece : public engine::Component {
public:
    enum class Kind { FLOOR, COLUMN, MASK, DEBRIS, FLOOR_BREAK_EFFECT, FLOOR_STAMP };
    Kind kind = Kind::COLUMN;
};

class VaultRoomEvents : public engine::Component, public IVaultRoomEvents {
public:
    static constexpr std::string_view kTemplate = "vault room events";
    static constexpr std::string_view kFloorDebrisTemplate = "vault floor debris";
    // Cells of the vault chunks, each a piece of the room's events.
    static constexpr std::string_view kFloorPieceCell = "Vault_floor_piece";
    static constexpr std::string_view kColumnCell = "Vault_column";
    static constexpr std::string_view kMaskCell = "Vault_column_mask";
    static constexpr std::string_view kDebrisCell = "Vault_debris";
    static constexpr std::string_view kFloorBreakCell = "Vault_floor_break";
    // The entrance's trap floor: no ghost cast gets through it before it opens. The stamp covers
    // kFloorStampTiles tiles of its row, centred on its cell (the entrance's whole way down).
    static constexpr std::string_view kFloorStampCell = "Vault_floor_stamp";
    static constexpr int kFloorStampTiles = 24;
    // The floor-break marks' clip: the crack spreading, once.
    static constexpr std::string_view kFloorBreakShowClip = "show";
    static constexpr float kBaseFallSpeed = 250.0f;
    static constexpr float kTopFallSpeed = 600.0f;
    static constexpr float kFallSpeedPerFrame = 5.0f;
    static constexpr int kBreakFrame = 5;            // the timer's value on the fourth frame after the call
    static constexpr float kDebrisLeftFromX = 60.0f; // pieces this far right of the room object fly left

    // What one rendered frame sees of the hero and the game.
    struct FrameView {
        bool paused = false;                 // stage paused or time scale 0
        bool heroNearEntranceBottom = false; // in the entrance, within 80 of its bottom
        bool heroGroundedInVault = false;
    };
    // What one rendered frame asks of the hero and the camera.
    struct FrameOut {
        bool setFallSpeed = false;
        float fallSpeed = kBaseFallSpeed;
        bool setCameraOffset = false;
        float cameraOffset = 0.0f;
        bool playDropLanding = false;
    };

    std::vector<engine::Handle<engine::SceneObject>> m_FloorTilesToDestroy;
    std::vector<std::string> m_FloorDebris_prefabs;
    std::vector<engine::SceneObject*> m_SideColumns;
    std::vector<engine::SceneObject*> m_ZoridOzavuvMasks;
    std::vector<engine::SceneObject*> m_Debris;
    std::vector<engine::SceneObject*> m_RidurFloorBreakEffects;
    std::vector<engine::Handle<AddTileProperty>> m_TilePropertiesToRemoveWhenFloorOpen;
    Level* m_Level = nullptr;
    bool m_HasOpenedFloor = false;
    int m_BreakColumnTimer = 0;
    float maxFallingSpeed = kBaseFallSpeed;
    bool m_ShouldIncreaseMaxFallingSpeed = false;
    // The first floor piece's position, taken at start: the piece itself goes when the floor opens.
    engine::Vec3 m_FloorDebrisAnchor{};
    bool m_HasFloorDebrisAnchor = false;
    bool m_NoAnchorLogged = false;

    ~VaultRoomEvents() override;

    void OpenFloor() override;
    void SpawnRandomDebris() override;
    void ShakeColumns();
    void BreakColumns();
    // The floor-break marks where the giant drill lands.
    void ShowFloorBreakEffects();
    static VaultRoomEvents* Of(Level* level);
    // The frame's checks in order: fall start, landing, ramp, column timer.
    FrameOut StepFrame(const FrameView& view);

    static void RegisterTemplates();
    // Fills the conveyor slide-in's column hooks (the level's vault room events, if any).
    static void InstallLinks();
    static void AttachToLevel(VaultRoomEvents& events, Level& level);

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void PlaceConveyorWalls();
    void BreakColumnsApart();
    void TakeFloorDebrisAnchor();
public:
    // Takes the level's marker pieces into the lists, left to right (columns pair with masks by
    // that order); debris and floor-break effects wait switched off.
    void GatherPieces();
};

} // namespace Enemies::ZoridOzavuv
