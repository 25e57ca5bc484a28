/*
 * Builds parallax decorations from catalogue values and spreads them along walls, ceilings and
 * floors. The register functions turn each catalogue element into a template, and a generator made
 * from its own template reads the same elements and the layer passes. CreateLists must then run
 * once, before any populating, to sort the elements into the passes by side. PopulateWorld lays
 * long unparented columns beside runs of rooms, while PopulateLevel pins elements inside one room
 * as its children; both draw random elements and move a cursor along by length plus gap.
 */
#include "levelgen/background/BackgroundElementGenerator.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "levelgen/background/BackgroundElementRecycle.hpp"
#include "terrain/TerrainLayers.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {
// Placement
constexpr float kElementDepth = 100.0f;
constexpr float kWorldColumnTop = 250.0f;   // world columns start this far below the area's top
constexpr float kWorldLeftX = 80.0f;
constexpr float kWorldRightX = 448.0f;
constexpr float kCastleColumnExtra = 512.0f;
constexpr float kWallInset = 80.0f;
constexpr float kFloorRaise = 64.0f;
constexpr float kCeilingDrop = 64.0f;
constexpr float kVerticalBufferShare = 0.8f;
constexpr float kCeilingBufferTrim = 50.0f;
constexpr int kExitDoorTiles = 5;
constexpr float kTowerAreaLength = 2000.0f;
constexpr int kElementOrder = -900;   // in front of the far background, behind the rooms' back walls
// Used when no game camera exists (tools): a 16:9 view.
constexpr Vec2 kDefaultHalfView{232.0f, 130.5f};

// The generators the theme catalogues name.
constexpr std::array kGeneratorThemes{"mushroom", "hive", "smelt works", "water", "magic landfill", "castle", "crystal core"};

// Anything but an array of at least two entries gives the default; further entries are ignored.
Vec2 ReadVec2(const engine::Value& v, Vec2 def = {})
{
    if (!v.IsArray() || v.Size() < 2) return def;
    return {v[0].AsFloat(def.x), v[1].AsFloat(def.y)};
}

// Reads what the generator needs for spacing before any object exists. ApplyValues reads many of
// the same keys into the placed component, so a changed key or default has to be changed in both.
BackgroundElementGenerator::ElementTemplate ReadElement(const engine::Value& v)
{
    BackgroundElementGenerator::ElementTemplate t;
    t.name = v["name"].AsString();
    t.values = v;
    t.minSpacing = v["minSpacing"].AsFloat(0.0f);
    t.maxAddedSpacing = v["maxAddedSpacing"].AsFloat(200.0f);
    t.positionOffset = ReadVec2(v["positionOffset"]);
    t.layerIndex = v["paralaxLayerIndex"].AsInt(0);
    t.wallToWall = v["wallToWall"].AsBool(false);
    t.allowOnWallWithExit = v["allowOnWallWithExit"].AsBool(false);
    t.allowLeft = v["allowLeft"].AsBool(true);
    t.allowRight = v["allowRight"].AsBool(true);
    t.allowTop = v["allowTop"].AsBool(true);
    t.allowBottom = v["allowBottom"].AsBool(true);
    t.generateInWorld = v["generateInWorld"].AsBool(false);
    t.forceMinimumInitialGap = v["forceMinimumInitialGap"].AsBool(false);
    // The length is the sprite's height. It also serves for ceilings and floors, because elements
    // are turned by 90 degrees there and their height runs along the surface. Without a sprite it
    // is 0.
    if (v["autoSize"].AsBool(true)) {
        const engine::SpritePtr sprite = engine::SpriteLibrary::Get(v["sprite"].AsString(t.name));
        t.length = sprite ? sprite->Size().y : 0.0f;
    } else {
        t.length = ReadVec2(v["size"]).y;
    }
    return t;
}

// Only the factor and the start offsets come from the values; the four element lists stay empty
// until CreateLists fills them.
BackgroundElementGenerator::LAYER_PASS ReadPass(const engine::Value& v)
{
    BackgroundElementGenerator::LAYER_PASS p;
    p.paralaxValue = v["paralaxValue"].AsFloat(0.0f);
    p.yLeftStartOffset = v["yLeftStartOffset"].AsFloat(0.0f);
    p.yRightStartOffset = v["yRightStartOffset"].AsFloat(0.0f);
    p.xTopStartOffset = v["xTopStartOffset"].AsFloat(0.0f);
    p.xBottomStartOffset = v["xBottomStartOffset"].AsFloat(0.0f);
    return p;
}

void ApplyValues(BackgroundElement& e, const engine::Value& v)
{
    e.m_PositionOffset = ReadVec2(v["positionOffset"]);
    e.m_ParalaxLayerIndex = v["paralaxLayerIndex"].AsInt(0);
    e.m_MinSpacing = v["minSpacing"].AsFloat(0.0f);
    e.m_MaxAddedSpacing = v["maxAddedSpacing"].AsFloat(200.0f);
    e.m_WallToWall = v["wallToWall"].AsBool(false);
    e.m_AllowOnWallWithExit = v["allowOnWallWithExit"].AsBool(false);
    e.m_AllowLeft = v["allowLeft"].AsBool(true);
    e.m_AllowRight = v["allowRight"].AsBool(true);
    e.m_AllowTop = v["allowTop"].AsBool(true);
    e.m_AllowBottom = v["allowBottom"].AsBool(true);
    e.m_AutoSize = v["autoSize"].AsBool(true);
    e.m_Size = ReadVec2(v["size"]);
    e.m_GenerateInWorld = v["generateInWorld"].AsBool(false);
    e.m_CustomParalaxValue = v["customParalaxValue"].AsFloat(0.0f);
    e.m_ForceMinimumInitialGap = v["forceMinimumInitialGap"].AsBool(false);
    e.m_OnlyActivateWhenEntirelyInRoom = v["onlyActivateWhenEntirelyInRoom"].AsBool(false);
    e.m_SetReferencePositionAutomatically = v["setReferencePositionAutomatically"].AsBool(true);
    // The number is cast unchecked. One outside 0 to 2 matches no case in the element's Step,
    // which then leaves the object where it was placed.
    e.m_ParallaxConstraints = static_cast<BackgroundElement::PARALLAX>(v["parallaxConstraints"].AsInt(0));
}

// The list is created on first use, so parts can be registered before anything else here has run.
// Its order is the order in which parts are applied.
std::vector<std::pair<std::string, BackgroundElementGenerator::ElementPart>>& ElementParts()
{
    static std::vector<std::pair<std::string, BackgroundElementGenerator::ElementPart>> parts;
    return parts;
}

bool IsWarpSideRoom(const Level& level) { return level.m_SideRoomInfo.exitType == SideExitType::WARP_DOOR; }
} // namespace

// ---------------------------------------------------------------- templates

void BackgroundElementGenerator::RegisterElementPart(std::string key, ElementPart part)
{
    // Registering a key again replaces its part in place and keeps its turn in the order.
    for (auto& [k, p] : ElementParts()) {
        if (k == key) {
            p = std::move(part);
            return;
        }
    }
    ElementParts().emplace_back(std::move(key), std::move(part));
}

// The registered factory gives the object a sprite, the parallax component and whatever extras the
// values ask for. The element's own name serves as the sprite name when none is given.
void BackgroundElementGenerator::RegisterElementTemplate(const std::string& name, const engine::Value& values)
{
    engine::Templates::Register(
        name,
        [name](engine::SceneObject& root, const engine::Value& v) {
            auto& renderer = root.AddComponent<engine::SpriteRenderer>();
            renderer.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString(name)));
            renderer.SetSortingLayerName(TerrainLayers::kBackground);
            renderer.SetSortingOrder(v["sortingOrder"].AsInt(kElementOrder));
            ApplyValues(root.AddComponent<BackgroundElement>(), v);
            // The key's presence decides, not its value, so an explicit 0 still adds the
            // component.
            if (v.Has("recycle")) {
                auto& recycle = root.AddComponent<BackgroundElementRecycle>();
                recycle.m_Type = static_cast<BackgroundElementRecycle::TYPE>(v["recycle"].AsInt(0));
                recycle.m_DistToTop = v["distToTop"].AsFloat(0.0f);
                recycle.m_DistToBottom = v["distToBottom"].AsFloat(0.0f);
            }
            // The parts are looked up when an object is built, not when its template is
            // registered, so a part registered in between still applies. They run last and find
            // the other components in place.
            for (const auto& [key, part] : ElementParts()) {
                if (v.Has(key) && part) part(root, v[key]);
            }
        },
        values);
}

void BackgroundElementGenerator::RegisterGeneratorTemplate(const std::string& name, const engine::Value& defaults)
{
    engine::Templates::Register(
        name,
        [](engine::SceneObject& root, const engine::Value& v) {
            auto& generator = root.AddComponent<BackgroundElementGenerator>();
            const engine::Value& elements = v["elements"];
            for (size_t i = 0; i < elements.Size(); ++i) generator.m_Elements.push_back(ReadElement(elements[i]));
            const engine::Value& passes = v["layerPasses"];
            for (size_t i = 0; i < passes.Size(); ++i) generator.m_LayerPasses.push_back(ReadPass(passes[i]));
            const engine::Value& world = v["worldLayerPasses"];
            for (size_t i = 0; i < world.Size(); ++i) generator.m_WorldLayerPasses.push_back(ReadPass(world[i]));
        },
        defaults);
    // The elements are read back from the registry instead of from defaults, because
    // RegisterTemplates passes an empty object for every theme.
    const engine::Value& elements = engine::Templates::Values(name)["elements"];
    for (size_t i = 0; i < elements.Size(); ++i) {
        const std::string element = elements[i]["name"].AsString();
        if (element.empty()) {
            engine::Log::Error("background elements '" + name + "': element " + std::to_string(i) + " has no name; skipped");
            continue;
        }
        RegisterElementTemplate(element, elements[i]);
    }
}

void BackgroundElementGenerator::RegisterTemplates()
{
    for (const char* theme : kGeneratorThemes) {
        RegisterGeneratorTemplate(std::string(kTemplatePrefix) + theme, engine::Value::MakeObject());
    }
}

// ---------------------------------------------------------------- life

void BackgroundElementGenerator::OnAwake() { s_Current = this; }

// A newer generator may have taken over as the current one by now; the test keeps the older one
// from clearing it.
void BackgroundElementGenerator::OnDestroy()
{
    if (s_Current == this) s_Current = nullptr;
}

// Half extents of the view. A camera whose height is not yet above 0 is treated like a missing
// one, since the column and buffer lengths depend on this size.
Vec2 BackgroundElementGenerator::HalfView() const
{
    const CameraController* camera = CameraController::Instance();
    return camera && camera->HEIGHT > 0.0f ? Vec2{camera->WIDTH, camera->HEIGHT} : kDefaultHalfView;
}

// Returns the generator's own list by reference, so callers change it directly. Unknown types end
// up with the tower's walls.
std::vector<BackgroundElementRecycle*>& BackgroundElementGenerator::RecycleList(int type)
{
    switch (static_cast<BackgroundElementRecycle::TYPE>(type)) {
    case BackgroundElementRecycle::TYPE::BIG_CRYSTALS: return m_CrystalCoreBigCrystals;
    case BackgroundElementRecycle::TYPE::SMALL_CRYSTALS: return m_CrystalCoreSmallCrystals;
    case BackgroundElementRecycle::TYPE::TOWER_OF_DUSK: break;
    }
    return m_TowerOfDuskWalls;
}

// ---------------------------------------------------------------- lists

void BackgroundElementGenerator::CreateLists()
{
    // The passes store pointers into m_Elements, so that vector must not grow or be reordered
    // afterwards. An element joins one list for each side it allows, in catalogue order, which the
    // hive's ceiling relies on. A second call would add every entry again.
    for (const ElementTemplate& element : m_Elements) {
        // The layer index counts within the world passes or the room passes, depending on the
        // element, so index 0 can mean two different passes.
        std::vector<LAYER_PASS>& passes = element.generateInWorld ? m_WorldLayerPasses : m_LayerPasses;
        if (element.layerIndex < 0 || static_cast<size_t>(element.layerIndex) >= passes.size()) {
            engine::Log::Error("background elements: '" + element.name + "' names layer pass " +
                               std::to_string(element.layerIndex) + ", which does not exist; never placed");
            continue;
        }
        LAYER_PASS& pass = passes[static_cast<size_t>(element.layerIndex)];
        if (element.allowLeft) pass.left_prefabs.push_back(&element);
        if (element.allowRight) pass.right_prefabs.push_back(&element);
        if (element.allowTop) pass.top_prefabs.push_back(&element);
        if (element.allowBottom) pass.bottom_prefabs.push_back(&element);
    }
}

// The upper bound of the integer range is exclusive, so each index is valid, but the list must not
// be empty; the callers check that first.
const BackgroundElementGenerator::ElementTemplate* BackgroundElementGenerator::Pick(const TemplateList& list) const
{
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

// The position is local when there is a parent and in world space otherwise. Null means that no
// object was made or that it has no BackgroundElement. The factor given here can still be replaced
// when the element starts, if it has no room and its template sets a custom one.
BackgroundElement* BackgroundElementGenerator::Place(const ElementTemplate& element, Vec3 position,
                                                     engine::SceneObject* parent, float paralaxValue)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(element.name, Vec3{}, parent);
    if (!object) return nullptr;
    if (parent) {
        object->SetLocalPosition(position);
    } else {
        object->SetPosition(position);
    }
    BackgroundElement* e = object->GetComponent<BackgroundElement>();
    if (e) e->SetParalaxValue(paralaxValue);
    return e;
}

// ---------------------------------------------------------------- world columns

void BackgroundElementGenerator::PopulateWorld(const std::vector<Level*>& levels)
{
    if (levels.empty()) return;
    // At most two columns are started: at room 0 if it is entered from the top, and at the room
    // after the first later main room that is not. If rooms 0 and 1 have top entrances, 2 does
    // not, and 3 and 4 do, the starts are 0 and 3.
    std::vector<size_t> starts;
    if (levels.front() && levels.front()->HasTopEntrance()) starts.push_back(0);
    for (size_t i = 1; i < levels.size(); ++i) {
        const Level* level = levels[i];
        if (level && !level->HasTopEntrance() && !level->m_IsSideRoom) {
            if (i + 1 < levels.size()) starts.push_back(i + 1);
            break;
        }
    }
    for (size_t s : starts) {
        float length = 0.0f;
        // Adds up the heights of the consecutive rooms entered from the top, at 16 units per tile.
        // Side rooms neither add to the length nor end the run; a null room ends it.
        for (size_t i = s; i < levels.size() && levels[i]; ++i) {
            const Level& level = *levels[i];
            if (!level.HasTopEntrance() && !level.m_IsSideRoom) break;
            if (!level.m_IsSideRoom) length += static_cast<float>(level.m_Height) * 16.0f;
        }
        if (!levels[s]) continue;
        for (size_t p = 0; p < m_WorldLayerPasses.size(); ++p) {
            if (p == 0 && m_Theme == ThemeId::CHRYSTAL_CORE) continue;
            const LAYER_PASS& pass = m_WorldLayerPasses[p];
            BuildElementsIntoArea(pass, pass.left_prefabs, *levels[s], length, false);
            BuildElementsIntoArea(pass, pass.right_prefabs, *levels[s], length, true);
        }
    }
}

void BackgroundElementGenerator::BuildElementsIntoArea(const LAYER_PASS& layerPass, const TemplateList& list, Level& level,
                                                       float totalAreaLength, bool right)
{
    if (list.empty()) return;
    const float s0 = right ? layerPass.yRightStartOffset : layerPass.yLeftStartOffset;
    // An element with factor p drifts past the view at only 1 - p of the camera's speed, so the
    // column needs that share of the area plus one view height. For p 0.5, an area of 1000 and a
    // half height of 130.5, that is 500 + 261 = 761.
    float columnLength = (1.0f - layerPass.paralaxValue) * totalAreaLength + 2.0f * HalfView().y;
    if (m_Theme == ThemeId::DK_CASTLE) columnLength += kCastleColumnExtra;
    const Vec3 origin = level.GetObject().Position();
    const Vec3 centre = origin + Vec3{static_cast<float>(level.m_Width) * 8.0f, -static_cast<float>(level.m_Height) * 8.0f, 0};
    // A positive start offset raises the first element, and starting the used length at minus that
    // offset keeps the raised part from counting towards the column.
    float cursorY = origin.y - kWorldColumnTop + s0;
    float used = -s0;
    auto& area = m_AreaList[level.m_LocationId];
    // The cap ends the column even if its elements add little or no length.
    for (int n = 0; n < kMaxWorldElements; ++n) {
        const ElementTemplate& element = *Pick(list);
        const Vec3 at{origin.x + (right ? kWorldRightX : kWorldLeftX) + element.positionOffset.x,
                      cursorY + element.positionOffset.y, kElementDepth};
        if (BackgroundElement* e = Place(element, at, nullptr, layerPass.paralaxValue)) {
            // These elements have no room set, so their start does not work out a centre; it has
            // to be given here.
            e->m_CenterRoomPosition = centre;
            engine::SceneObject& object = e->GetObject();
            if (right) object.SetLocalScale(Vec3{-1.0f, 1.0f, 1.0f});
            // Columns are laid switched off, and the area list keeps their handles under the
            // location of the column's first room.
            area.emplace_back(&object);
            object.SetActive(false);
        }
        // The gap is drawn between the two spacings here, whereas the room walls add a draw of up
        // to maxAddedSpacing on top of minSpacing. A failed placement still uses up its length and
        // gap.
        const float gap = engine::Random::Range(element.minSpacing, element.maxAddedSpacing);
        used += element.length + gap;
        if (used >= columnLength) break;
        cursorY -= element.length + gap;
    }
}

// Uses a fixed area length instead of room heights, and only the left side of the first world
// pass.
void BackgroundElementGenerator::BuildTowerOfDuskBackground(Level& level)
{
    if (m_WorldLayerPasses.empty()) return;
    const LAYER_PASS& pass = m_WorldLayerPasses.front();
    BuildElementsIntoArea(pass, pass.left_prefabs, level, kTowerAreaLength, false);
}

// ---------------------------------------------------------------- rooms

void BackgroundElementGenerator::PopulateLevel(Level& level)
{
    // Rooms entered from the top get elements on both side walls, and on the floor only if there
    // is no exit in it. With the camera locked to the centre they get none. All other rooms get a
    // ceiling and a floor, laid in the direction the room runs.
    if (level.HasTopEntrance()) {
        if (level.m_LockCameraToCenter) return;
        for (const LAYER_PASS& pass : m_LayerPasses) {
            PinVerticalElements(pass.left_prefabs, pass.paralaxValue, level, 0, true, true);
            PinVerticalElements(pass.right_prefabs, pass.paralaxValue, level, 1, true, true);
        }
        if (level.HasBottomExit()) return;
        for (const LAYER_PASS& pass : m_LayerPasses) {
            PinHorizontalElements(pass.bottom_prefabs, level.HasRightExit(), pass.paralaxValue, level, 1, false, true, 0.0f,
                                  true);
        }
        return;
    }
    bool leftToRight = !level.m_FlippedX;
    // A warp side room takes its direction from where it lies: to the right of the previous room
    // it runs left to right, whatever its flip flag says.
    if (IsWarpSideRoom(level) && level.m_PreviousLevel) {
        leftToRight = level.GetObject().Position().x > level.m_PreviousLevel->GetObject().Position().x;
    }
    for (const LAYER_PASS& pass : m_LayerPasses) {
        PinHorizontalElements(pass.top_prefabs, leftToRight, pass.paralaxValue, level, 0, true, false, pass.xTopStartOffset,
                              false);
    }
    for (const LAYER_PASS& pass : m_LayerPasses) {
        PinHorizontalElements(pass.bottom_prefabs, leftToRight, pass.paralaxValue, level, 1, true, false,
                              pass.xBottomStartOffset, false);
    }
}

// Walks down one wall from the top, side 0 being the left and 1 the right, and stops at the first
// element that does not fit or is not allowed there.
void BackgroundElementGenerator::PinVerticalElements(const TemplateList& list, float paralaxValue, Level& level, int side,
                                                     bool useStartBuffer, bool useEndBuffer)
{
    if (list.empty()) return;
    const float L = static_cast<float>(level.m_Height) * 16.0f;
    const float H = HalfView().y;
    // Elements slide as the camera travels, so both ends are kept free in proportion to that
    // travel. A room 40 tiles high gives L = 640; with a half height of 130.5 and a factor of 0.5
    // the buffer is 379 · 0.5 · 0.8 = 151.6.
    const float buffer = (L - 2.0f * H) * paralaxValue * kVerticalBufferShare;
    const float start = useStartBuffer ? buffer : 0.0f;
    const float end = useEndBuffer ? buffer : 0.0f;
    const bool rightExit = level.HasRightExit();
    const bool leftExit = level.HasLeftExit();
    float cursor = start;
    while (cursor < L - end) {
        const ElementTemplate& element = *Pick(list);
        // An element that may not share a wall with an exit ends the whole wall when it is drawn;
        // it is not skipped in favour of another. Wall to wall elements are refused on both sides,
        // and the left exit is only considered when there is no right one.
        if (!element.allowOnWallWithExit) {
            if (rightExit) {
                if (side == 1 || element.wallToWall) break;
            } else if (leftExit) {
                if (side == 0 || element.wallToWall) break;
            }
        }
        const float s = cursor + element.minSpacing + engine::Random::Range(0.0f, element.maxAddedSpacing);
        if (s + element.length > L - end) break;
        const Vec3 local = side == 0 ? Vec3{kWallInset, -s, kElementDepth}
                                     : Vec3{static_cast<float>(level.m_Width) * 16.0f - kWallInset, -s, kElementDepth};
        if (BackgroundElement* e = Place(element, local, &level.GetObject(), paralaxValue)) {
            // With the room set, the element works out the room's centre itself when it starts.
            e->m_Level = &level;
            if (side == 1) e->GetObject().SetLocalScale(Vec3{-1.0f, 1.0f, 1.0f});
        }
        cursor = s + element.length;
    }
}

void BackgroundElementGenerator::PinHorizontalElements(const TemplateList& list, bool leftToRight, float paralaxValue,
                                                       Level& level, int side, bool useStartBuffer, bool useEndBuffer,
                                                       float addedStartBuffer, bool isBottomConnector)
{
    if (list.empty()) return;
    const float L = static_cast<float>(level.m_Width) * 16.0f;
    const float W = HalfView().x;
    // Room kept free for parallax sliding at the start of the run. For L 800, W 232 and a factor
    // of 0.2 it is 92.8 - 50 + 33.6 = 76.4; the end buffer below comes to L times the factor, here
    // 160.
    float start = useStartBuffer ? std::max(0.0f, 2.0f * W * paralaxValue - kCeilingBufferTrim + (L - 2.0f * W) * paralaxValue * 0.5f)
                                 : 0.0f;
    const float end = useEndBuffer ? 2.0f * W * paralaxValue + (L - 2.0f * W) * paralaxValue : 0.0f;
    start += addedStartBuffer;
    if (start >= L - end) return;
    // The hive's ceiling is a chain of groups: 0–1, then 2–5 (one or more), then 6–7, then any 8s.
    const bool hiveChain = m_Theme == ThemeId::HIVE && side == 0 && !m_LayerPasses.empty() &&
                           &list == &m_LayerPasses.front().top_prefabs && list.size() >= 9;
    int k = -1;
    float cursor = start;
    int count = 0;
    while (cursor < L - end) {
        // In the hive chain this pick is replaced below, but it still consumes a random number.
        const ElementTemplate* element = Pick(list);
        if (hiveChain) {
            if (k < 0) {
                k = engine::Random::Range(0, 2);
            } else if (k <= 1) {
                k = engine::Random::Range(2, 6);
            } else if (k <= 5) {
                // Two times in three the chain moves on to 6 or 7, otherwise it adds another
                // element from 2 to 5.
                k = engine::Random::Range(0, 3) != 0 ? engine::Random::Range(6, 8) : engine::Random::Range(2, 6);
            } else {
                // After 6, 7 or 8 there is an even chance of an 8 or of a new chain starting at 0
                // or 1.
                k = engine::Random::Range(0, 2) != 0 ? 8 : engine::Random::Range(0, 2);
            }
            element = list[static_cast<size_t>(k)];
        }
        const float length = element->length;
        if (level.HasBottomExit() && !element->allowOnWallWithExit && (side == 1 || element->wallToWall) &&
            !level.m_Exits.empty() && level.m_Exits.front()) {
            // The limit is the distance along the run at which the element would still end before
            // the first exit. With a width of 50 tiles and the exit at tile 30, it is 480 minus
            // the length from the left, or (50 - 30 - 5) · 16 = 240 minus the length from the
            // right.
            const float e = level.m_Exits.front()->m_Position.x;
            const float limit = leftToRight ? e * 16.0f - length
                                            : (static_cast<float>(level.m_Width) - e - kExitDoorTiles) * 16.0f - length;
            // The camera's travel times the factor is taken off as well, to leave space for the
            // element's sliding.
            if (cursor > limit - (L - 2.0f * W) * paralaxValue) break;
        }
        const float gap = element->minSpacing + engine::Random::Range(0.0f, element->maxAddedSpacing);
        // With the flag set, the first element starts right at the cursor, with neither its
        // minimum nor its random gap.
        const float s = element->forceMinimumInitialGap && count == 0 ? cursor : cursor + gap;
        // Only a connector has to fit completely. Other runs just test the cursor before each
        // element, so their last one may reach past the end.
        if (isBottomConnector && s + length > L - end) break;
        Vec3 local;
        float rotation = 0.0f;
        // Floor and ceiling elements are turned in opposite directions, so their anchors lie at
        // opposite ends of the same span. For L 800, s 100 and length 60, the floor anchor is at
        // 100 or 640 and the ceiling anchor at 160 or 700, before the ceiling's position offset,
        // whose sign follows the direction.
        if (side == 1) {
            local = Vec3{leftToRight ? s : L - s - length, -static_cast<float>(level.m_Height) * 16.0f + kFloorRaise,
                         kElementDepth};
            rotation = 90.0f;
        } else {
            local = Vec3{leftToRight ? s + length + element->positionOffset.x : L - s - element->positionOffset.x,
                         -kCeilingDrop, kElementDepth};
            rotation = -90.0f;
        }
        if (BackgroundElement* placed = Place(*element, local, &level.GetObject(), paralaxValue)) {
            placed->m_Level = &level;
            engine::SceneObject& object = placed->GetObject();
            object.SetLocalRotation(rotation);
            // The element itself carries the rotation, so a hive chain running right to left is
            // mirrored through its first child. The child's x scale becomes exactly 1 or -1,
            // whatever its size was.
            if (hiveChain && !leftToRight && !object.Children().empty()) {
                engine::SceneObject& child = *object.Children().front();
                Vec3 scale = child.LocalScale();
                scale.x = scale.x > 0.0f ? -1.0f : 1.0f;
                child.SetLocalScale(scale);
            }
        }
        // The cursor moves on even when nothing could be placed, which leaves a hole and keeps the
        // loop going towards its end.
        cursor = s + length;
        ++count;
    }
}
