#pragma once
// One end of a portal's opening. A chunk places two ends on one line (a floor, a ceiling or a
// wall); at the room's first activation the end that walks along its right direction finds the
// other, clears and marks the wall tiles in and behind the opening, places its pieces and corner
// blocks, and makes the portal's teleporter, exit platform, mask zone and two behind triggers.
// Orientation 0 is a floor portal, 90 a wall facing left, 180 a ceiling, 270 a wall facing right.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/util/Int2.hpp"
#include "levelgen/IPortalEnd.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class Collider;
}
class Level;
class TileGrid;

class PortalEnd : public engine::Component, public IPortalEnd {
public:
    enum class COLOUR { red = 0, blue = 1 };

    static constexpr std::string_view kTemplateName = "PortalEnd";
    static constexpr std::string_view kPortalTag = "portal";
    static constexpr std::string_view SORTING_LAYER_NAME = "Gems";
    static constexpr int SORTING_ORDER = 53;
    static constexpr int kMaxWalkTiles = 999;
    static constexpr float kTileSize = 16.0f;
    // Names of the objects a built portal makes.
    static constexpr std::string_view kTeleporterName = "teleporter";
    static constexpr std::string_view kDebugTeleportableName = "debug teleportable";
    static constexpr std::string_view kBorderCollisionName = "border collision";
    static constexpr std::string_view kMaskerName = "masker";
    static constexpr std::string_view kBehindEntranceName = "portal behind entrance trigger";
    static constexpr std::string_view kBehindExitName = "portal behind exit trigger";
    static constexpr std::string_view kCornerCollisionName = "corner collision";

    // "PortalEnd" and its placeholder pieces, mask and splash effects.
    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    // Places the end without a chunk (the construction's tests): level, rotation as authored.
    void Init(Level& level);
    void ConnectToOtherPortal(engine::SceneObject& other);
    void BuildPortal() override;
    engine::Vec3 GetHalfwayPosition() const;
    bool IsPointInPortal(engine::Vec3 point) const override;
    // A built portal of the stage's levels has its halfway point within radius of the point.
    static bool AnyHalfwayNear(engine::Vec2 point, float radius);
    // The portal behind an exit platform (a "portal"-tagged collider with a platform effector).
    static bool TryGetPortalFromEffector(const engine::Collider& collider, PortalEnd*& out);

    bool TeleporterCreated() const { return m_TeleporterCreated; }
    bool IsLinked() const { return m_IsLinked; }
    int ZRot() const { return m_ZRot; }
    void SetZRot(int degrees) { m_ZRot = degrees; }
    bool IsHorizontal() const { return m_ZRot == 0 || m_ZRot == 180; }
    Level* GetLevel() const { return level; }
    PortalEnd* OtherEnd() const { return otherEnd; }
    engine::Vec2 Up() const;
    engine::Vec2 Right() const;
    // The base cell of the editor tile holding a world point (both coordinates lowered to even).
    Int2 EditorTileBase(engine::Vec3 world) const;

    // Authored pieces (template names).
    std::vector<std::string> portalMiddlePrefabs;
    std::vector<std::string> border_horizontal_left_prefabs;
    std::vector<std::string> border_horizontal_right_prefabs;
    std::vector<std::string> border_horizontal_prefabs;
    std::vector<std::string> border_vertical_top_prefabs;
    std::vector<std::string> border_vertical_bottom_prefabs;
    std::vector<std::string> border_vertical_prefabs;
    std::string portalMask_prefab;
    engine::LayerMask platformEffectorMask = engine::LayerMask::Everything();

    Teleporter::DATA DATA;
    Level* level = nullptr;
    TileGrid* curTileGrid = nullptr;
    PortalEnd* otherEnd = nullptr;
    COLOUR colour = COLOUR::red;
    bool removeBorderCollision = false;
    std::vector<Int2> coordsOccupied;
    engine::Handle<engine::SceneObject> BorderCollider;
    engine::Vec3 HalfwayWorld;

private:
    void Get8x8Coords(Int2 base, Int2 (&cells)[4]) const;
    void LinkWithOtherEnd(PortalEnd& other);
    void RemoveBreakableTile(engine::Vec3 world);
    void AddPortalProperty(engine::Vec3 world, bool addReference, bool isBehind, bool isWall, bool isFrontCorner);
    void CheckForRemovedSprite(Int2 cell, engine::SceneObject& piece) const;
    void RemoveTileCollider(engine::Vec3 world);
    void CreateBorderCorners();
    void CreateTeleporter();
    void SetBlockDecorations();
    // The other end on the walk's line, or nullptr with one logged error (no cell is touched).
    PortalEnd* FindOtherEndOnLine(engine::Vec2 step) const;
    engine::SceneObject* CreatePiece(const std::vector<std::string>& prefabs, int index, engine::Vec3 world, float rotation,
                                     engine::SceneObject& parent) const;
    PortalEnd& PrimaryEnd();
    std::string Where() const;

    bool m_TeleporterCreated = false;
    bool m_IsLinked = false;
    int m_ZRot = 0;
};
