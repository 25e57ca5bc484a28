/*
 * Builds a portal between two ends on one line of a room's tile grid. Init enters an end in the
 * grid and ConnectToOtherPortal notes the portal it leads to; BuildPortal then walks from one end
 * to the other, opens the tiles between, links both ends and adds corners, triggers and decoration
 * limits. Both ends share one teleporter, and the second of two connected portals to be built
 * joins the two teleporters. Ends must therefore be registered and connected before the build, and
 * a linked end skips it, so a pair is built once.
 */
#include "stage/portals/PortalEnd.hpp"

#include <cfenv>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PlatformEffector.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/PortalBehind.hpp"
#include "stage/portals/PortalMasker.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// Depths of an opening column, in editor tiles against the end's up.
constexpr float kDepth1 = 16.0f;
// Breakable tiles at depths 0 and 16 are dug out; at this depth and the next they keep their
// picture and lose their collider.
constexpr float kDepth2 = 32.0f;
constexpr float kDepth3 = 48.0f;
constexpr int kMiddleVariants = 3;
constexpr int kDecorationMarginCells = 4;

// The helper objects' boxes in the portal's frame (x along the opening, y along up).
constexpr float kTeleporterDrop = 16.0f;
// With the drop of 16 and a depth of 12, the trigger spans 16 to 4 below the line between the
// ends, taking the portal's up as above. It rests on the platform, whose box ends at 16.
constexpr engine::Vec2 kTeleporterOffset{0.0f, 6.0f};
constexpr float kTeleporterDepth = 12.0f;
constexpr float kPlatformDrop = 24.0f;
// The platform's box is centred 20 below the line and spans 24 to 16 below it.
constexpr engine::Vec2 kPlatformOffset{0.0f, 4.0f};
constexpr float kPlatformDepth = 8.0f;
constexpr float kPlatformRotationalOffset = 180.0f;
constexpr float kPlatformSurfaceArc = 179.0f;
// Reaches from 16 below the line to 64 above it, so the masker meets an object well in front of
// the opening.
constexpr engine::Vec2 kMaskerOffset{0.0f, 24.0f};
constexpr float kMaskerDepth = 80.0f;
// Spans 56 to 24 below the line, behind the platform.
constexpr engine::Vec2 kBehindEntranceOffset{0.0f, -40.0f};
constexpr float kBehindEntranceDepth = 32.0f;
// Spans 80 below to 16 above the line and so encloses the entrance box. An object that leaves the
// entrance box but not this one keeps its behind-portal layers, which stops it flickering at the
// edge.
constexpr engine::Vec2 kBehindExitOffset{0.0f, -32.0f};
constexpr float kBehindExitDepth = 96.0f;
// Adds 16 on each side, which takes the two behind triggers over the ends' own tiles as well.
constexpr float kBehindExtraWidth = 32.0f;
constexpr float kCornerDrop = 8.0f;
// Dropped by 8, the block spans 24 below to 8 above an end: its own tile and the one behind it.
constexpr engine::Vec2 kCornerSize{16.0f, 32.0f};

// Clears the lowest bit, which also rounds negative cells down: 5 gives 4 and -1 gives -2. An
// editor tile covers two cells each way, so the even cell is its base.
int LowerToEven(int v) { return v & ~1; }

engine::Vec3 Along(engine::Vec3 from, engine::Vec2 dir, float distance)
{
    return engine::Vec3{from.x + dir.x * distance, from.y + dir.y * distance, from.z};
}

// Turns counterclockwise: (0, 1) by 90 degrees gives (-1, 0).
engine::Vec2 Rotated(engine::Vec2 v, float degrees)
{
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    // Snap the quarter turns: the grid walk must land on tile centres exactly.
    auto snap = [](float f) { return std::fabs(f) < 1e-5f ? 0.0f : (std::fabs(std::fabs(f) - 1.0f) < 1e-5f ? std::copysign(1.0f, f) : f); };
    return {snap(c) * v.x - snap(s) * v.y, snap(s) * v.x + snap(c) * v.y};
}

engine::SceneObject& HelperObject(engine::SceneObject& parent, std::string_view name, engine::Vec3 world, float rotation)
{
    engine::SceneObject& object = parent.CreateChild(std::string(name));
    object.SetPosition(world);
    object.SetRotation(rotation);
    return object;
}

engine::BoxCollider& Box(engine::SceneObject& object, engine::Vec2 offset, engine::Vec2 size, bool trigger)
{
    engine::BoxCollider& box = object.AddComponent<engine::BoxCollider>();
    box.SetOffset(offset);
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
}

// Placeholder pieces and the mask: a sprite from the art library (a coloured square while none
// is drawn).
void RegisterPiece(const std::string& name, engine::Vec2 size, bool mask)
{
    // The lambda keeps its own copies, since it can run after this call has ended.
    engine::Templates::Register(name, [name, size, mask](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc desc;
        desc.width = static_cast<int>(size.x);
        desc.height = static_cast<int>(size.y);
        engine::SpritePtr sprite = engine::SpriteLibrary::Get(name, desc);
        // A mask piece returns before a renderer is added, so it is not drawn as a picture itself.
        if (mask) {
            root.AddComponent<engine::SpriteMask>(sprite);
            return;
        }
        engine::SpriteRenderer& renderer = root.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(sprite);
        renderer.SetSortingLayerName(PortalEnd::SORTING_LAYER_NAME);
        renderer.SetSortingOrder(PortalEnd::SORTING_ORDER);
    });
}

// Numbers count from 1, so index 0 of a list is the piece ending in " 1".
std::vector<std::string> Names(std::string_view prefix, int count)
{
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back(std::string(prefix) + " " + std::to_string(i));
    return out;
}

}   // namespace

void PortalEnd::RegisterTemplates()
{
    const std::vector<std::string> middles = Names("portal middle", kMiddleVariants);
    const std::vector<std::string> horizontal = Names("portal border horizontal", 2);
    const std::vector<std::string> horizontalLeft = Names("portal border horizontal left", 2);
    const std::vector<std::string> horizontalRight = Names("portal border horizontal right", 2);
    const std::vector<std::string> vertical = Names("portal border vertical", 2);
    const std::vector<std::string> verticalTop = Names("portal border vertical top", 2);
    const std::vector<std::string> verticalBottom = Names("portal border vertical bottom", 2);
    for (const auto* list : {&middles, &horizontal, &horizontalLeft, &horizontalRight, &vertical, &verticalTop, &verticalBottom}) {
        for (const std::string& name : *list) RegisterPiece(name, {16.0f, 16.0f}, false);
    }
    static const std::string kMask = "portal mask";
    RegisterPiece(kMask, {16.0f, 16.0f}, true);
    engine::Templates::Register(std::string(kTemplateName), [=](engine::SceneObject& root, const engine::Value& v) {
        PortalEnd& end = root.AddComponent<PortalEnd>();
        end.portalMiddlePrefabs = middles;
        end.border_horizontal_prefabs = horizontal;
        end.border_horizontal_left_prefabs = horizontalLeft;
        end.border_horizontal_right_prefabs = horizontalRight;
        end.border_vertical_prefabs = vertical;
        end.border_vertical_top_prefabs = verticalTop;
        end.border_vertical_bottom_prefabs = verticalBottom;
        end.portalMask_prefab = v["mask"].AsString(kMask);
        // Anything but "blue" gives red, a misspelt colour included.
        end.colour = v["colour"].AsString("red") == "blue" ? COLOUR::blue : COLOUR::red;
        end.removeBorderCollision = v["removeBorderCollision"].AsBool(false);
        engine::SceneObject& picture = root.CreateChild("sprite");
        engine::SpriteRenderer& renderer = picture.AddComponent<engine::SpriteRenderer>();
        engine::PlaceholderDesc desc;
        renderer.SetSprite(engine::SpriteLibrary::Get("portal end", desc));
        renderer.SetSortingLayerName(SORTING_LAYER_NAME);
        renderer.SetSortingOrder(SORTING_ORDER);
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        // The end stands in the middle of its editor tile, turned and mirrored as placed.
        importer.m_EditorToGamePositionOffset = engine::Vec3{8.0f, -8.0f, 0.0f};
        importer.m_AllowRotation = true;
        importer.m_AllowFlipX = true;
        importer.m_HasConnection = true;
        importer.m_InitEvent.Add([&end](const ObjectImporter::INIT_DATA& data) { end.Init(data); });
        importer.m_ConnectObjectEvent.Add([&end](engine::SceneObject& other) { end.ConnectToOtherPortal(other); });
    });
}

void PortalEnd::Init(const ObjectImporter::INIT_DATA& data)
{
    if (data.level) Init(*data.level);
}

// Registers the end in the level and in the four grid cells of its tile, where FindOtherEndOnLine
// looks for it. Both ends of a portal therefore need this before one of them is built. Without a
// grid the end is still listed, but BuildPortal turns it down.
void PortalEnd::Init(Level& placedIn)
{
    level = &placedIn;
    curTileGrid = level->m_TileGrid;
    level->m_PortalEnds.push_back(this);
    const Int2 base = EditorTileBase(GetObject().Position());
    Int2 cells[4];
    Get8x8Coords(base, cells);
    if (curTileGrid) {
        for (const Int2& c : cells) {
            if (curTileGrid->IsInside(c.x, c.y)) curTileGrid->AddGenericTile(&GetObject(), c.x, c.y);
        }
    }
    // Halves go to the even neighbour, as the editor's rotations are rounded.
    const int saved = std::fegetround();
    // nearbyint follows the current rounding mode, so the mode is fixed for this call and then put
    // back. 89.5 and 90.5 both become 90.
    std::fesetround(FE_TONEAREST);
    int degrees = static_cast<int>(std::nearbyint(GetObject().Rotation()));
    std::fesetround(saved);
    degrees %= 360;
    // The remainder keeps its sign, so -90 is brought to 270.
    if (degrees < 0) degrees += 360;
    m_ZRot = degrees;
    // The odd angle is kept; BuildPortal tests it again and does nothing for such an end.
    if (m_ZRot % 90 != 0) {
        engine::Log::Error(Where() + " is turned by " + std::to_string(m_ZRot) +
                           " degrees, not a quarter turn; the portal is not built");
    }
}

std::string PortalEnd::Where() const
{
    const Int2 base = EditorTileBase(GetObject().Position());
    const std::string chunk = level ? level->m_SourceName : std::string("?");
    return "level chunk '" + chunk + "': portal end at cell (" + std::to_string(base.x) + ", " + std::to_string(base.y) + ")";
}

// Pairs the two portals both ways, so one call from either side is enough. The pointers are set on
// the two connected ends alone; LinkWithOtherEnd reads them to choose the primary end and passes
// them to its partner.
void PortalEnd::ConnectToOtherPortal(engine::SceneObject& other)
{
    PortalEnd* end = other.GetComponent<PortalEnd>();
    if (!end || end == this) return;
    DATA.pairedPrimaryEnd = end;
    end->DATA.pairedPrimaryEnd = this;
}

engine::Vec2 PortalEnd::Up() const { return Rotated({0.0f, 1.0f}, static_cast<float>(m_ZRot)); }
engine::Vec2 PortalEnd::Right() const { return Rotated({1.0f, 0.0f}, static_cast<float>(m_ZRot)); }

// Turns a world point into the base cell of its editor tile, counted from the level's position.
// World y grows upward and cell rows grow downward, hence the minus sign on y.
Int2 PortalEnd::EditorTileBase(engine::Vec3 world) const
{
    const engine::Vec3 origin = level ? level->GetObject().Position() : engine::Vec3{};
    const engine::Vec2 local{world.x - origin.x, world.y - origin.y};
    // Points left of or above the room's origin belong to negative cells, not to cell 0.
    const int x = static_cast<int>(std::floor(local.x / TileGrid::kCellSize));
    const int y = static_cast<int>(std::floor(-local.y / TileGrid::kCellSize));
    return Int2{LowerToEven(x), LowerToEven(y)};
}

void PortalEnd::Get8x8Coords(Int2 base, Int2 (&cells)[4]) const
{
    cells[0] = Int2{base.x, base.y};
    cells[1] = Int2{base.x, base.y + 1};
    cells[2] = Int2{base.x + 1, base.y};
    cells[3] = Int2{base.x + 1, base.y + 1};
}

// Searches tile by tile from the neighbour on and changes nothing, so BuildPortal can give up
// before it has touched the room. Other objects in the way are passed over. Leaving the grid or
// running out of steps is logged and gives nullptr.
PortalEnd* PortalEnd::FindOtherEndOnLine(engine::Vec2 step) const
{
    if (!curTileGrid) return nullptr;
    const engine::Vec3 start = GetObject().Position();
    for (int i = 1; i <= kMaxWalkTiles; ++i) {
        const engine::Vec3 p = Along(start, step, static_cast<float>(i));
        const Int2 base = EditorTileBase(p);
        // The opposite corner cell is tested as well, since the tile covers two cells each way.
        if (!curTileGrid->IsInside(base.x, base.y) || !curTileGrid->IsInside(base.x + 1, base.y + 1)) {
            engine::Log::Error(Where() + " finds no other end before the room's edge at cell (" + std::to_string(base.x) +
                               ", " + std::to_string(base.y) + "); the portal is not built");
            return nullptr;
        }
        engine::SceneObject* go = curTileGrid->GetGenericTile(base.x, base.y);
        PortalEnd* end = go ? go->GetComponent<PortalEnd>() : nullptr;
        if (end && end != this) return end;
    }
    engine::Log::Error(Where() + " finds no other end within " + std::to_string(kMaxWalkTiles) +
                       " tiles; the portal is not built");
    return nullptr;
}

// Opens the tiles between this end and the next one on its line, in columns four tiles deep
// against up. The walk stops at the other end and links it; corners, teleporter and decoration
// limits follow. An end already linked by its partner returns at once.
void PortalEnd::BuildPortal()
{
    if (m_IsLinked || !curTileGrid || m_ZRot % 90 != 0) return;
    // A mirrored end opens towards its other side, so the walk is reversed.
    const float mirror = GetObject().LossyScale().x < 0.0f ? -1.0f : 1.0f;
    const engine::Vec2 r = Right() * mirror;
    const engine::Vec2 step = r * kTileSize;
    const engine::Vec2 up = Up();
    // Start value for the picture choice; the first tile already moves on from it.
    int a = engine::Random::Range(0, kMiddleVariants);
    PortalEnd* found = FindOtherEndOnLine(step);
    if (!found) return;

    const engine::Vec3 start = GetObject().Position();
    const float rotation = GetObject().Rotation();
    const std::vector<std::string>& borders = IsHorizontal() ? border_horizontal_prefabs : border_vertical_prefabs;
    for (int i = 1; i <= kMaxWalkTiles; ++i) {
        const engine::Vec3 p = Along(start, step, static_cast<float>(i));
        const Int2 base = EditorTileBase(p);
        // The search has already walked these tiles, so the room's edge needs no second test here.
        if (engine::SceneObject* go = curTileGrid->GetGenericTile(base.x, base.y)) {
            if (PortalEnd* end = go->GetComponent<PortalEnd>(); end && end != this) {
                LinkWithOtherEnd(*end);
                break;
            }
            continue;   // another solid object: the opening goes on past it
        }
        const engine::Vec3 d1 = Along(p, up, -kDepth1);
        const engine::Vec3 d2 = Along(p, up, -kDepth2);
        const engine::Vec3 d3 = Along(p, up, -kDepth3);
        RemoveBreakableTile(p);
        // The front two levels also record this end in the grid. The second is marked as a wall
        // too, and the back two as behind the portal.
        AddPortalProperty(p, true, false, false, false);
        RemoveBreakableTile(d1);
        AddPortalProperty(d1, true, false, true, false);
        RemoveTileCollider(d2);
        AddPortalProperty(d2, false, true, false, false);
        RemoveTileCollider(d3);
        AddPortalProperty(d3, false, true, false, false);
        // Neighbouring tiles never show the same middle variant.
        a = engine::Random::Range(0, 2) == 0 ? (a + 1) % kMiddleVariants : (a + 2) % kMiddleVariants;
        CreatePiece(portalMiddlePrefabs, a, p, rotation, GetObject());
        const int borderIndex = engine::Random::Range(0, 2);
        // Border pieces have a list for each direction and are placed unturned, while the middle
        // ones take the end's rotation.
        if (engine::SceneObject* border = CreatePiece(borders, borderIndex, d1, 0.0f, GetObject())) {
            CheckForRemovedSprite(EditorTileBase(d1), *border);
        }
    }
    if (!m_IsLinked) return;
    // Corners come before the decoration limits: they add the end columns to coordsOccupied, from
    // which the limits are taken.
    CreateBorderCorners();
    CreateTeleporter();
    SetBlockDecorations();
}

engine::SceneObject* PortalEnd::CreatePiece(const std::vector<std::string>& prefabs, int index, engine::Vec3 world,
                                            float rotation, engine::SceneObject& parent) const
{
    // An index outside the list gives no piece, and the portal is built without it.
    if (index < 0 || index >= static_cast<int>(prefabs.size())) return nullptr;
    engine::SceneObject* piece = engine::Templates::TryInstantiate(prefabs[index], {}, &parent);
    if (!piece) return nullptr;
    piece->SetPosition(world);
    piece->SetRotation(rotation);
    return piece;
}

// Gives both ends the same primary and the same paired portal. The connected end becomes the
// primary: this one if it has a pairing, otherwise the other, even if that has none and the
// pairing stays null. The secondary's object moves under the primary's, where the helper objects
// are created later, so one object carries the portal.
void PortalEnd::LinkWithOtherEnd(PortalEnd& other)
{
    m_IsLinked = true;
    other.m_IsLinked = true;
    otherEnd = &other;
    other.otherEnd = this;
    PortalEnd* primary = DATA.pairedPrimaryEnd ? this : &other;
    PortalEnd* paired = primary->DATA.pairedPrimaryEnd;
    DATA.primaryEnd = primary;
    DATA.pairedPrimaryEnd = paired;
    other.DATA.primaryEnd = primary;
    other.DATA.pairedPrimaryEnd = paired;
    PortalEnd& secondary = primary == this ? other : *this;
    secondary.GetObject().SetParent(&primary->GetObject(), true);
}

// An end not linked yet answers with itself.
PortalEnd& PortalEnd::PrimaryEnd() { return DATA.primaryEnd ? *DATA.primaryEnd : *this; }

// Takes away the tile's two objects and its four cells; a tile that is not breakable stays. Needs
// a grid, which BuildPortal has checked.
void PortalEnd::RemoveBreakableTile(engine::Vec3 world)
{
    const Int2 base = EditorTileBase(world);
    AutoTile* tile = curTileGrid->GetAutoTileWithinLevel(base.x, base.y);
    if (!tile || !tile->m_Breakable) return;
    if (engine::SceneObject* go = tile->m_GameObject.Get()) engine::Destroy(go);
    if (engine::SceneObject* border = tile->m_BorderObject.Get()) engine::Destroy(border);
    // Both handles are emptied before the cells go; the tile is not read after that.
    tile->m_GameObject.Reset();
    tile->m_BorderObject.Reset();
    Int2 cells[4];
    Get8x8Coords(base, cells);
    for (const Int2& c : cells) {
        curTileGrid->RemoveTile(c.x, c.y);
        curTileGrid->SetProperty(c.x, c.y, TileGrid::STOP_GHOST_CAST);
    }
}

// Keeps a breakable tile and its picture but switches off its box, so the space behind the opening
// still looks solid and can be entered.
void PortalEnd::RemoveTileCollider(engine::Vec3 world)
{
    const Int2 base = EditorTileBase(world);
    AutoTile* tile = curTileGrid->GetAutoTileWithinLevel(base.x, base.y);
    if (!tile || !tile->m_Breakable) return;
    if (engine::SceneObject* go = tile->m_GameObject.Get()) {
        if (auto* box = go->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    }
    Int2 cells[4];
    Get8x8Coords(base, cells);
    for (const Int2& c : cells) curTileGrid->SetProperty(c.x, c.y, TileGrid::STOP_GHOST_CAST);
}

// Marks the four cells of a tile and notes the tile in coordsOccupied for SetBlockDecorations.
// PORTAL is set in each case; with isWall, for example, the cells get PORTAL and PORTAL_WALL. With
// addReference the cells point to this end, the one that builds the portal, which need not be the
// primary.
void PortalEnd::AddPortalProperty(engine::Vec3 world, bool addReference, bool isBehind, bool isWall, bool isFrontCorner)
{
    const Int2 base = EditorTileBase(world);
    coordsOccupied.push_back(base);
    uint32_t flags = TileGrid::PORTAL;
    if (isBehind) flags |= TileGrid::BEHIND_PORTAL;
    if (isWall) flags |= TileGrid::PORTAL_WALL;
    if (isFrontCorner) flags |= TileGrid::PORTAL_END;
    Int2 cells[4];
    Get8x8Coords(base, cells);
    for (const Int2& c : cells) {
        curTileGrid->SetProperties(c.x, c.y, flags);
        if (addReference) curTileGrid->SetPortalEnd(c.x, c.y, this);
    }
}

void PortalEnd::CheckForRemovedSprite(Int2 cell, engine::SceneObject& piece) const
{
    if (!level) return;
    for (const Int2& c : level->m_PreventPortalBorderCoords) {
        // The level lists editor tiles while cell is a base cell, hence the factor of 2: entry (5,
        // 3) matches cell (10, 6).
        if (cell.x != 2 * c.x || cell.y != 2 * c.y) continue;
        // The picture is switched off and the object stays in place.
        if (auto* renderer = piece.GetComponentInChildren<engine::SpriteRenderer>(true)) renderer->SetEnabled(false);
        return;
    }
}

// Finishes the two end columns, which the walk left out. It reads otherEnd, so it must run after
// LinkWithOtherEnd.
void PortalEnd::CreateBorderCorners()
{
    PortalEnd& other = *otherEnd;
    const engine::Vec2 up = Up();
    const engine::Vec3 self = GetObject().Position();
    const engine::Vec3 far = other.GetObject().Position();
    CheckForRemovedSprite(EditorTileBase(self), GetObject());
    CheckForRemovedSprite(other.EditorTileBase(far), other.GetObject());
    RemoveTileCollider(Along(self, up, -kDepth1));
    RemoveTileCollider(self);
    RemoveTileCollider(Along(far, up, -kDepth1));
    RemoveTileCollider(far);
    for (const engine::Vec3& e : {self, far}) {
        // No end reference is set here, unlike in the front two levels of the opening.
        AddPortalProperty(e, false, false, true, true);
        AddPortalProperty(Along(e, up, -kDepth1), false, false, true, false);
        AddPortalProperty(Along(e, up, -kDepth2), false, true, false, false);
        AddPortalProperty(Along(e, up, -kDepth3), false, true, false, false);
    }
    const bool horizontal = IsHorizontal();
    const std::vector<std::string>& first = horizontal ? border_horizontal_left_prefabs : border_vertical_bottom_prefabs;
    const std::vector<std::string>& second = horizontal ? border_horizontal_right_prefabs : border_vertical_top_prefabs;
    // The build may start from either side, so position decides which end gets the left or bottom
    // piece.
    const bool selfFirst = horizontal ? self.x < far.x : self.y < far.y;
    const int selfIndex = engine::Random::Range(0, 2);
    const engine::Vec3 selfCorner = Along(self, up, -kDepth1);
    if (engine::SceneObject* piece = CreatePiece(selfFirst ? first : second, selfIndex, selfCorner, 0.0f, GetObject())) {
        CheckForRemovedSprite(EditorTileBase(selfCorner), *piece);
    }
    const int farIndex = engine::Random::Range(0, 2);
    const engine::Vec3 farCorner = Along(far, up, -kDepth1);
    if (engine::SceneObject* piece = CreatePiece(selfFirst ? second : first, farIndex, farCorner, 0.0f, GetObject())) {
        CheckForRemovedSprite(EditorTileBase(farCorner), *piece);
    }
    const float rotation = GetObject().Rotation();
    for (const engine::Vec3& e : {self, far}) {
        // A solid block at each end replaces the tile colliders switched off above, so the way in
        // is the opening between them.
        engine::SceneObject& block = HelperObject(PrimaryEnd().GetObject(), kCornerCollisionName, Along(e, up, -kCornerDrop), rotation);
        Box(block, {0.0f, 0.0f}, kCornerSize, false);
    }
}

// Depth comes from this end alone. Without a link the answer is the end's own position.
engine::Vec3 PortalEnd::GetHalfwayPosition() const
{
    const engine::Vec3 self = GetObject().Position();
    if (!otherEnd) return self;
    const engine::Vec3 far = otherEnd->GetObject().Position();
    return engine::Vec3{(self.x + far.x) * 0.5f, (self.y + far.y) * 0.5f, self.z};
}

// Creates the helper objects under the primary end and hands the same teleporter to both ends. The
// first of two connected portals stops before the pairing, as its partner has no teleporter yet;
// the second then wires both directions.
void PortalEnd::CreateTeleporter()
{
    PortalEnd& other = *otherEnd;
    const engine::Vec3 h = GetHalfwayPosition();
    HalfwayWorld = h;
    other.HalfwayWorld = h;
    const engine::Vec3 self = GetObject().Position();
    const engine::Vec3 far = other.GetObject().Position();
    // The distance runs from centre to centre, so one tile less leaves the opening: ends 4 tiles
    // apart have 3 tiles between them.
    const float width = std::hypot(far.x - self.x, far.y - self.y) - kTileSize;
    const engine::Vec2 up = Up();
    const float rotation = GetObject().Rotation();
    engine::SceneObject& root = PrimaryEnd().GetObject();

    engine::SceneObject& tpObject = HelperObject(root, kTeleporterName, Along(h, up, -kTeleporterDrop), rotation);
    Box(tpObject, kTeleporterOffset, {width, kTeleporterDepth}, true);
    tpObject.SetTag(std::string(kPortalTag));
    Teleporter& teleporter = tpObject.AddComponent<Teleporter>();
    teleporter.Width = width;
    teleporter.m_FallbackZRot = m_ZRot;
    engine::SceneObject& debugMarker = tpObject.CreateChild(std::string(kDebugTeleportableName));
    teleporter.debugTeleportable = &debugMarker;

    engine::SceneObject& platform = HelperObject(root, kBorderCollisionName, Along(h, up, -kPlatformDrop), rotation);
    engine::BoxCollider& platformBox = Box(platform, kPlatformOffset, {width, kPlatformDepth}, false);
    platformBox.SetUsedByEffector(true);
    engine::PlatformEffector& effector = platform.AddComponent<engine::PlatformEffector>();
    effector.SetRotationalOffset(kPlatformRotationalOffset);
    effector.SetSurfaceArc(kPlatformSurfaceArc);
    effector.SetColliderMask(platformEffectorMask);
    platform.SetTag(std::string(kPortalTag));
    BorderCollider = &platform;
    other.BorderCollider = &platform;
    teleporter.PlatformEffector = &platform;
    // One end asking for it is enough. The platform object stays, so the pointers to it set above
    // remain usable.
    if (removeBorderCollision || other.removeBorderCollision) {
        platformBox.SetEnabled(false);
        effector.SetEnabled(false);
    }

    engine::SceneObject& maskerObject = HelperObject(root, kMaskerName, h, rotation);
    Box(maskerObject, kMaskerOffset, {width, kMaskerDepth}, true);
    PortalMasker& masker = maskerObject.AddComponent<PortalMasker>();
    masker.Width = width;
    masker.SpriteMask_prefab = portalMask_prefab;
    masker.m_Teleporter = &teleporter;
    teleporter.m_PortalMasker = &masker;

    engine::SceneObject& entrance = HelperObject(root, kBehindEntranceName, h, rotation);
    Box(entrance, kBehindEntranceOffset, {width + kBehindExtraWidth, kBehindEntranceDepth}, true);
    PortalBehind& entranceTrigger = entrance.AddComponent<PortalBehind>();
    entranceTrigger.isEntranceTrigger = true;
    entranceTrigger.teleporter = &teleporter;
    engine::SceneObject& exit = HelperObject(root, kBehindExitName, h, rotation);
    Box(exit, kBehindExitOffset, {width + kBehindExtraWidth, kBehindExitDepth}, true);
    // Gets no teleporter pointer, as the facing and movement checks that use it apply to the
    // entrance trigger alone.
    exit.AddComponent<PortalBehind>().isEntranceTrigger = false;

    DATA.teleporter = &teleporter;
    other.DATA.teleporter = &teleporter;
    // Set before the pairing test, because the partner's build reads this flag to learn that this
    // side is ready.
    m_TeleporterCreated = true;
    other.m_TeleporterCreated = true;

    PortalEnd* paired = DATA.pairedPrimaryEnd;
    if (!paired) {
        engine::Log::Error(Where() + " has no connection to a paired portal; nothing passes through it");
        return;
    }
    if (!paired->m_TeleporterCreated || !paired->DATA.teleporter) return;
    Teleporter* pairedTeleporter = paired->DATA.teleporter;
    DATA.pairedTeleporter = pairedTeleporter;
    other.DATA.pairedTeleporter = pairedTeleporter;
    paired->DATA.pairedTeleporter = &teleporter;
    // The partner's second end holds its own copy of the data, so it is updated as well.
    if (paired->otherEnd) paired->otherEnd->DATA.pairedTeleporter = &teleporter;
    teleporter.Out_teleporter = pairedTeleporter;
    pairedTeleporter->Out_teleporter = &teleporter;
    // Copied last, when both teleporters are filled in; a later change to DATA would not reach
    // these copies.
    teleporter.Data = DATA;
    pairedTeleporter->Data = paired->DATA;
}

// Keeps decorations out of a box around the tiles noted in coordsOccupied, widened by a margin of
// 4 cells.
void PortalEnd::SetBlockDecorations()
{
    if (coordsOccupied.empty()) return;
    int minX = coordsOccupied.front().x, maxX = minX;
    int minY = coordsOccupied.front().y, maxY = minY;
    for (const Int2& c : coordsOccupied) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    minX -= kDecorationMarginCells;
    minY -= kDecorationMarginCells;
    maxX += kDecorationMarginCells;
    maxY += kDecorationMarginCells;
    TileGrid& grid = *curTileGrid;
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            if (x < 0 || x >= grid.Width()) continue;
            // Rows outside this room fall into a neighbour: row -1 is the last row of the grid
            // above, and row Height() is row 0 of the grid below. Where there is no neighbour, the
            // row is skipped.
            if (y < 0) {
                if (TileGrid* above = grid.m_PreviousVerticalGrid) above->SetProperty(x, y + above->Height(), TileGrid::NO_DECORATION);
            } else if (y >= grid.Height()) {
                if (TileGrid* below = grid.m_NextVerticalGrid) below->SetProperty(x, y - grid.Height(), TileGrid::NO_DECORATION);
            } else {
                grid.SetProperty(x, y, TileGrid::NO_DECORATION);
            }
        }
    }
}

// Tests a box centred 8 below the halfway point and reaching 16 each way along up, so it covers
// the front two tile levels, from 24 below to 8 above, end tiles included. Its sides follow the
// axes, which fits because a built portal stands at a quarter turn. Points on the edge count as
// inside.
bool PortalEnd::IsPointInPortal(engine::Vec3 point) const
{
    if (!otherEnd) return false;
    const engine::Vec3 self = GetObject().Position();
    const engine::Vec3 far = otherEnd->GetObject().Position();
    const float half = (std::hypot(far.x - self.x, far.y - self.y) + kTileSize) * 0.5f;
    const engine::Vec2 up = Up();
    const engine::Vec2 centre{HalfwayWorld.x - up.x * 8.0f, HalfwayWorld.y - up.y * 8.0f};
    const float hx = IsHorizontal() ? half : 16.0f;
    const float hy = IsHorizontal() ? 16.0f : half;
    return std::fabs(point.x - centre.x) <= hx && std::fabs(point.y - centre.y) <= hy;
}

bool PortalEnd::TryGetPortalFromEffector(const engine::Collider& collider, PortalEnd*& out)
{
    out = nullptr;
    const engine::SceneObject& object = collider.GetObject();
    // The teleporter object carries the same tag, so the effector tells the platform apart. The
    // platform hangs under the primary end, which is therefore the one found.
    if (!object.CompareTag(kPortalTag) || !object.GetComponent<engine::PlatformEffector>()) return false;
    out = object.GetComponentInParent<PortalEnd>(true);
    return out != nullptr;
}

bool PortalEnd::AnyHalfwayNear(engine::Vec2 point, float radius)
{
    const StageController* stage = StageController::Instance();
    if (!stage) return false;
    for (const Level* level : stage->levels) {
        if (!level) continue;
        for (const IPortalEnd* end : level->m_PortalEnds) {
            const auto* portal = dynamic_cast<const PortalEnd*>(end);
            // HalfwayWorld is filled in during the build, so ends without a link are passed over.
            if (!portal || !portal->IsLinked()) continue;
            const float dx = portal->HalfwayWorld.x - point.x;
            const float dy = portal->HalfwayWorld.y - point.y;
            // Squares are compared, which spares the root; a point exactly at the radius is not
            // near.
            if (dx * dx + dy * dy < radius * radius) return true;
        }
    }
    return false;
}
