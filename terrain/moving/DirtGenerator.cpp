/*
 * Feeds a conveyor belt with dirt blocks. Init links the generator to its moving group and enters
 * it in the grid; Setup later measures the belt, joins adjacent generators into a stack under one
 * main generator and fills the belt. From then on the main generator's fixed step drives the whole
 * stack, making a block each time the belt has advanced by one block length. Patterns name the
 * object, or the hole, that belongs to a slot, and blocks come from the group's pool before new
 * ones are created.
 */
#include "terrain/moving/DirtGenerator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/moving/MovingBlocks.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"

namespace {

constexpr float kBlock = 16.0f;
constexpr float kTextureSize = 256.0f;
// One block covers 16 / 256 = 0.0625 of the texture.
constexpr float kBlockUv = kBlock / kTextureSize;
constexpr float kOffscreenMargin = 80.0f;
constexpr int kOffscreenStackedExtra = 5;
constexpr float kNoOffscreenTestSpeed = 10.0f;
constexpr engine::Vec3 kPoolPosition{-48.0f, 0.0f, 0.0f};
const Int2 kBlockCells[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

} // namespace

void DirtGenerator::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        // The generator steps before the group it drives: a block made this step is not moved yet.
        root.AddComponent<DirtGenerator>();
        root.AddComponent<MovingDiggableTileGroup>();
    });
}

float DirtGenerator::GetSpeedFromSetting(int setting)
{
    switch (setting) {
    case 1: return 0.5f;
    case 2: return 1.0f;
    case 3: return 2.0f;
    // Any other setting runs at the speed of setting 2.
    default: return 1.0f;
    }
}

Int2 DirtGenerator::Step2() const
{
    return m_MovingGroup ? MovingProperty::GridStep(m_MovingGroup->m_Direction) : Int2{};
}

bool DirtGenerator::IsHorizontal() const
{
    const DIRECTION d = m_MovingGroup ? m_MovingGroup->m_Direction : DIRECTION::NONE;
    return d == DIRECTION::LEFT || d == DIRECTION::RIGHT;
}

int DirtGenerator::CurrentPattern() const { return m_Level ? m_Level->Conveyors().m_ConveyorPattern : 0; }

void DirtGenerator::Init(IMovingLevel* level, int xT, int yT, DIRECTION direction, bool activated)
{
    m_Level = level;
    m_XT = xT;
    m_YT = yT;
    if (!m_MovingGroup) m_MovingGroup = GetObject().GetComponent<MovingDiggableTileGroup>();
    if (!m_MovingGroup) m_MovingGroup = &GetObject().AddComponent<MovingDiggableTileGroup>();
    // Must precede the copy of m_Speed into the group below, so that an active belt begins with
    // the speed of its setting.
    if (activated) ApplyConveyorSpeed();
    MovingDiggableTileGroup& group = *m_MovingGroup;
    group.m_Direction = direction;
    group.m_Generator = this;
    group.m_Level = level;
    group.m_MoveSpeed = m_Speed;
    if (direction != DIRECTION::UP) group.m_UpdateFrequency = 2;
    // Each call adds the group to the level's list, so Init is meant to run once per generator.
    if (level) level->MovingGroups().push_back(&group);
    m_StartsActivated = activated;
    m_IsActivated = activated;
    // The token guards against a second subscription. The callback captures this, so OnDestroy has
    // to remove it.
    if (!m_SetupToken) m_SetupToken = OnReadyForNextSceneAction.Add([this] { Setup(); });
    if (!level) return;
    if (!m_TileSet) m_TileSet = level->ConveyorDirtSet();
    if (TileGrid* grid = level->Terrain().FrontTileGrid()) {
        for (const Int2& c : kBlockCells) {
            // Setup finds neighbouring generators through these entries, so the generators of a
            // stack must be through Init before Setup runs.
            if (grid->IsInside(xT + c.x, yT + c.y)) grid->AddGenericTile(&GetObject(), xT + c.x, yT + c.y);
        }
    }
}

void DirtGenerator::OnStart()
{
    // Replaces whatever speed setting was pending with the start setting.
    m_NextSpeedSetting = m_StartSpeedSetting;
    ApplyConveyorSpeed();
}

void DirtGenerator::OnDestroy()
{
    if (m_SetupToken) OnReadyForNextSceneAction.Remove(m_SetupToken);
    m_SetupToken = 0;
}

void DirtGenerator::ApplyConveyorSpeed()
{
    m_Speed = GetSpeedFromSetting(m_NextSpeedSetting);
    if (m_MovingGroup) {
        m_MovingGroup->m_MoveSpeed = m_Speed;
        m_MovingGroup->UpdateMovingProperty();
    }
    m_WillChangeSpeed = false;
}

void DirtGenerator::ScheduleSpeedChange(int setting)
{
    // Takes effect in Step when the next block is due, because a change between two blocks would
    // upset their spacing. Out of range settings are clamped: 0 becomes 1 and 7 becomes 3.
    m_NextSpeedSetting = std::clamp(setting, 1, 3);
    m_WillChangeSpeed = true;
}

bool DirtGenerator::AddObjectToPattern(int pattern, int tileNumber, const std::string& name)
{
    if (pattern < 0 || pattern >= TOTAL_PATTERNS) {
        engine::Log::Error("conveyor pattern " + std::to_string(pattern) + " is outside the " +
                           std::to_string(TOTAL_PATTERNS) + " patterns a belt holds; \"" + name + "\" left out");
        return false;
    }
    // A second object for the same slot replaces the first.
    m_PatternObjs[pattern][tileNumber] = name;
    return true;
}

void DirtGenerator::RemoveObjInPattern(int pattern, int tileNumber)
{
    if (pattern < 0 || pattern >= TOTAL_PATTERNS) return;
    m_PatternObjs[pattern].erase(tileNumber);
}

const std::string* DirtGenerator::PatternEntry(int pattern, int tileNumber) const
{
    if (pattern < 0 || pattern >= TOTAL_PATTERNS) return nullptr;
    const auto it = m_PatternObjs[pattern].find(tileNumber);
    // The pointer refers to the stored string, so it is not to be used after RemoveObjInPattern
    // has erased that slot.
    return it == m_PatternObjs[pattern].end() ? nullptr : &it->second;
}

// Step calls UpdateOffscreen for the main generator alone, so the others take its result.
bool DirtGenerator::IsBeltOffscreen() const { return mainGenerator ? mainGenerator->m_Offscreen : m_Offscreen; }

engine::Vec3 DirtGenerator::BlockLocalPosition(int x, int y) const
{
    // A cell is 8 units wide and grid y grows downwards. The result is the centre of a 2 x 2
    // block: cell (10, 4) gives (88, -40).
    return {8.0f * x + 8.0f, -8.0f * y - 8.0f, 0.0f};
}

void DirtGenerator::PopulateTilePool()
{
    if (!m_Level || !m_MovingGroup) return;
    const std::string_view name = IsHorizontal() ? MovingBlocks::kConveyorBlock : MovingBlocks::kConveyorBlockVertical;
    for (int i = 0; i < kPoolSize; ++i) {
        engine::SceneObject* block = engine::Templates::TryInstantiate(name, {}, &m_Level->Terrain().LevelObject());
        // Stopping early leaves a smaller pool, which is no loss: GenerateDiggableTile creates a
        // block when the pool runs dry.
        if (!block) return;
        block->SetLocalPosition(kPoolPosition);
        m_MovingGroup->m_DiggableBigTilePool.emplace_back(block);
    }
}

void DirtGenerator::Setup()
{
    // m_HasSetup keeps a repeated ready event from filling the belt and joining the stack again.
    if (m_HasSetup || !m_Level || !m_MovingGroup) return;
    m_HasSetup = true;
    TileGrid* grid = m_Level->Terrain().FrontTileGrid();
    const Int2 step = Step2();
    const DIRECTION direction = m_MovingGroup->m_Direction;

    // 1. The belt's length: block positions up to the destructor (or the end of the grid chain).
    if (direction == DIRECTION::NONE || !grid) {
        m_DistanceDestructorInTiles = 0;
        m_LengthPatternInTiles = -1;
    } else {
        // The count starts one block past the generator. Running right from x = 10 with the
        // destructor at 20, it passes 12, 14, 16 and 18: the distance is 4 and the pattern length
        // 3.
        int count = 0;
        int x = m_XT + 2 * step.x;
        int y = m_YT + 2 * step.y;
        while (!grid->GetProperty(x, y, TileGrid::DIRT_DESTRUCTOR)) {
            ++count;
            x += 2 * step.x;
            y += 2 * step.y;
        }
        m_DistanceDestructorInTiles = count;
        m_LengthPatternInTiles = count - 1;
    }

    // 2. The main generator: the far end of the unbroken run of generators above (or to the left).
    if (grid) {
        const bool horizontal = direction == DIRECTION::LEFT || direction == DIRECTION::RIGHT;
        DirtGenerator* found = nullptr;
        // The walk goes on to the first gap, so the last generator found heads the run. With belts
        // at y = 20, 22 and 24, the one at 24 passes 22 and settles on 20. The one at 20 finds
        // none and stays main, with the other two in its m_Generators.
        for (int n = 2;; n += 2) {
            const int x = horizontal ? m_XT : m_XT - n;
            const int y = horizontal ? m_YT - n : m_YT;
            engine::SceneObject* generic = grid->IsInside(x, y) ? grid->GetGenericTile(x, y) : nullptr;
            DirtGenerator* other = generic ? generic->GetComponent<DirtGenerator>() : nullptr;
            if (!other) break;
            found = other;
        }
        if (found) {
            mainGenerator = found;
            found->m_Generators.push_back(this);
        }
    }

    // 3. The initial fill.
    if (!m_StartsActivated) return;
    const int d = m_DistanceDestructorInTiles;
    const int pattern = CurrentPattern();
    for (int i = 0; i < d; ++i) {
        // Position i holds pattern slot i + 1. With a distance of 4, positions 0 to 2 take slots 1
        // to 3, and the last position has no slot, so it is filled without a lookup. A hole leaves
        // its position empty.
        const std::string* next = i + 1 < d ? PatternEntry(pattern, i + 1) : nullptr;
        if (next && *next == kHoleName) continue;
        CreateInitialBlock(i);
    }
}

void DirtGenerator::CreateInitialBlock(int i)
{
    const Int2 step = Step2();
    // An editor tile spans two cells, so editor positions advance by 1 where cells advance by 2:
    // from x = 10 running right, i = 3 gives editor x 8 and cells from 16.
    const int ex = m_XT / 2 + i * step.x;
    const int ey = m_YT / 2 + i * step.y;
    m_Level->StoreTile("t", std::string(IsHorizontal() ? kStoredBlockName : kStoredBlockNameVertical), ex, ey, 0, false);
    ITerrainLevel& terrain = m_Level->Terrain();
    const int x = m_XT + 2 * i * step.x;
    const int y = m_YT + 2 * i * step.y;
    for (int c = 0; c < 4; ++c) {
        DiggableTile& cell = terrain.NewOwnedDiggableTile();
        cell.Init(&terrain, nullptr, m_TileSet, false, x + kBlockCells[c].x, y + kBlockCells[c].y, c == 0);
        cell.m_MovingDiggableTileGroup = m_MovingGroup;
        cell.m_CanCreateGround = true;
        terrain.DiggableTilesForInitialBorders().push_back(&cell);
    }
    PlacePatternObject(i + 1, ex, ey);
}

void DirtGenerator::PlacePatternObject(int k, int editorX, int editorY)
{
    // Slots outside the belt are ignored, so callers may pass the slot of the last position, which
    // is one too high.
    if (k < 0 || k >= m_DistanceDestructorInTiles) return;
    const int pattern = CurrentPattern();
    const std::string* name = PatternEntry(pattern, k);
    if (!name) return;
    engine::SceneObject* object = m_Level->CreateLevelObject("a", *name, editorX, editorY, 0, false);
    // Objects with "Gem" in their name are told which generator, pattern and slot they came from;
    // that pattern and slot are what RemoveObjInPattern needs to take the entry out.
    if (!object || name->find("Gem") == std::string::npos) return;
    if (IConveyorPassenger* passenger = object->GetComponent<IConveyorPassenger>()) {
        passenger->SetConveyorSource(*this, *m_MovingGroup, pattern, k);
    }
}

void DirtGenerator::OnFixedUpdate()
{
    // The other generators are stepped from the main one's Step, so a stack moves in a fixed order
    // and pauses as one.
    if (IsMainGenerator()) Step();
}

bool DirtGenerator::UpdateOffscreen()
{
    // Reset first, so that a missing camera does not leave an old result in place.
    m_Offscreen = false;
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;   // no camera: every belt counts as seen
    const float g = GetObject().Position().y;
    const float c = camera->GetObject().Position().y;
    const float h = camera->HEIGHT;
    const float d = static_cast<float>(m_DistanceDestructorInTiles);
    bool off = false;
    // Only height is compared. Horizontal belts stack downwards from the main one, so the lower
    // limit grows with their number: two further belts give 16 * (2 + 5) = 112 units. Vertical
    // belts reach from the generator over their whole length, upwards or downwards.
    switch (m_MovingGroup->m_Direction) {
    case DIRECTION::LEFT:
    case DIRECTION::RIGHT:
        off = g + kOffscreenMargin < c - h ||
              g - kBlock * static_cast<float>(m_Generators.size() + kOffscreenStackedExtra) > c + h;
        break;
    case DIRECTION::UP: off = g - kOffscreenMargin > c + h || g + kBlock * d + kOffscreenMargin < c - h; break;
    case DIRECTION::DOWN: off = g + kOffscreenMargin < c - h || g - kBlock * d - kOffscreenMargin > c + h; break;
    case DIRECTION::NONE: break;
    }
    m_Offscreen = off;
    return off;
}

void DirtGenerator::Step()
{
    if (!m_IsActivated || !m_MovingGroup || !m_MovingGroup->m_Active || !m_Level || !m_Level->IsReadyToMove()) return;
    if (IsMainGenerator()) {
        // Returning here skips the timer and the stacked generators too, so the stack resumes
        // exactly where it paused.
        if (m_Speed < kNoOffscreenTestSpeed && UpdateOffscreen()) return;
    } else if (mainGenerator->m_Offscreen) {
        return;
    }

    // Steps between two blocks: 32 at speed 0.5, 16 at speed 1 and 8 at speed 2.
    const int period = static_cast<int>(kBlock / m_MovingGroup->m_MoveSpeed);
    if (m_MovingGroup->m_MoveSpeed > 0.0f && period > 0 && m_Timer > 0 && m_Timer % period == 0) {
        ConveyorLevelState& state = m_Level->Conveyors();
        if (state.m_WillSwitchConveyorDirection) {
            m_Level->DoChangeConveyorDirection();
            // The increment below brings the timer to period, so the next step finds a block due
            // again.
            m_Timer = period - 1;
        }
        if (m_WillChangeSpeed) {
            ApplyConveyorSpeed();
            // The old count need not fit the new period: at 48, a change from 16 to 32 steps would
            // bring the next block after 16 steps. From 0 it comes a full new period later.
            m_Timer = 0;
        }
        GenerateDiggableTile(m_TileCount);
        ++m_TileCount;
        // A pending pattern waits for the end of the cycle, so this belt's pattern is not cut
        // short. The current pattern belongs to the level: the first belt to finish its cycle
        // changes it for the others as well.
        if (m_LengthPatternInTiles > 0 && m_TileCount >= m_LengthPatternInTiles) {
            m_TileCount = 0;
            if (state.m_WillChangeConveyorPattern) state.m_ConveyorPattern = ConveyorWallRoll::NextPattern;
        }
    }
    ++m_Timer;
    // Stepped after the main generator, whose offscreen result for this step they read.
    for (DirtGenerator* generator : m_Generators) {
        if (generator) generator->Step();
    }
}

void DirtGenerator::GenerateDiggableTile(int tileCount)
{
    if (!m_Level || !m_MovingGroup) return;
    MovingDiggableTileGroup& group = *m_MovingGroup;
    const bool switched = m_Level->Conveyors().m_ConveyorDirectionSwitched;
    // The slot nearest the destructor leaves first. With a pattern length of 3, counts 0, 1 and 2
    // give slots 3, 2 and 1, which continues the initial fill. A reversed belt is fed from its
    // other end, so the slots run upwards from 0.
    const int k = switched ? tileCount : m_LengthPatternInTiles - tileCount;
    const int d = m_DistanceDestructorInTiles;
    const int pattern = CurrentPattern();
    const std::string* entry = (k >= 0 && k < d) ? PatternEntry(pattern, k) : nullptr;
    if (entry && *entry == kHoleName) {
        // A hole still shifts the texture by one block, so the next block matches the one before
        // the gap.
        ScrollTexture(nullptr);
        if (IsMainGenerator()) StartRoutine(RefreshBorders(m_XT, m_YT));
        return;
    }

    int x = m_XT;
    const int y = m_YT;
    // A reversed belt starts at the destructor's tile. If it first ran left from x = 20 to a
    // destructor at 10, the distance is 4, and 20 - (2 * 4 + 2) = 10.
    if (switched && group.m_Direction == DIRECTION::RIGHT) x = m_XT - (2 * d + 2);
    if (switched && group.m_Direction == DIRECTION::LEFT) x = m_XT + (2 * d + 2);

    ITerrainLevel& terrain = m_Level->Terrain();
    engine::SceneObject* object = nullptr;
    // Pooled blocks may have been destroyed in the meantime; their handles come back null and are
    // dropped until a live one turns up.
    while (!group.m_DiggableBigTilePool.empty() && !object) {
        object = group.m_DiggableBigTilePool.back().Get();
        group.m_DiggableBigTilePool.pop_back();
    }
    if (!object) {
        const std::string_view name = IsHorizontal() ? MovingBlocks::kConveyorBlock : MovingBlocks::kConveyorBlockVertical;
        object = engine::Templates::TryInstantiate(name, {}, &terrain.LevelObject());
        if (!object) return;
    }
    DiggableBigTile* block = object->GetComponent<DiggableBigTile>();
    for (int c = 0; c < 4; ++c) {
        DiggableTile* cell = block ? block->m_DiggableTiles[c] : nullptr;
        // A pooled block brings its own cells along. New ones are made just for the places it has
        // none for.
        if (!cell) cell = &terrain.NewOwnedDiggableTile();
        cell->Init(&terrain, nullptr, m_TileSet, false, x + kBlockCells[c].x, y + kBlockCells[c].y, false);
        cell->m_MovingDiggableTileGroup = &group;
        cell->m_CanCreateGround = true;
        group.m_DiggableTiles.push_back(cell);
    }
    group.m_TilesObjectsToMove.emplace_back(object);
    const engine::Vec3 local = object->LocalPosition();
    // z is kept, so the block stays at its depth.
    object->SetLocalPosition(engine::Vec3{8.0f * x + 8.0f, -8.0f * y - 8.0f, local.z});
    if (block) {
        block->Init(&terrain, x, y, false, &group, nullptr);
        // Made in an awake level: nothing else shows it.
        if (block->m_MeshRenderer) block->m_MeshRenderer->SetEnabled(true);
        if (block->m_Collider) block->m_Collider->SetEnabled(true);
    }
    // A pooled block may still carry the speed and direction from its last run.
    if (MovingProperty* moving = object->GetComponent<MovingProperty>()) {
        moving->m_CurrentSpeed = group.m_MoveSpeed;
        moving->m_Direction = group.m_Direction;
    }
    // Has to follow the positioning above, since the texture coordinates are computed from the
    // block's place.
    ScrollTexture(object);
    PlacePatternObject(k, x / 2, y / 2);
    // One refresh from the main generator spans the whole stack.
    if (IsMainGenerator()) StartRoutine(RefreshBorders(x, y));
}

// Makes the dirt look continuous although new blocks appear at the same place. On a belt running
// right, a block at x = 88 with offset 0 starts at u = 80 / 256 = 0.3125. The next has offset -16
// and starts at 0.25, so its right edge, at 0.3125, meets the left edge of the block ahead.
void DirtGenerator::ScrollTexture(engine::SceneObject* object)
{
    const DIRECTION direction = m_MovingGroup->m_Direction;
    if (object) {
        const engine::Vec3 p = object->Position();
        const float u = (xTextureOffset + p.x - 8.0f) / kTextureSize;
        const float v = (yTextureOffset + p.y - 8.0f) / kTextureSize;
        uvs = {engine::Vec2{u, v}, engine::Vec2{u + kBlockUv, v}, engine::Vec2{u, v + kBlockUv},
               engine::Vec2{u + kBlockUv, v + kBlockUv}};
        if (DiggableBigTile* block = object->GetComponent<DiggableBigTile>()) {
            if (const engine::MeshPtr& mesh = block->OwnMesh()) {
                mesh->SetUvs({uvs.begin(), uvs.end()});
                block->m_HasCalculatedUVCoordinates = true;
            }
        }
    }
    switch (direction) {
    case DIRECTION::UP: yTextureOffset -= kBlock; break;
    case DIRECTION::DOWN: yTextureOffset += kBlock; break;
    case DIRECTION::LEFT: xTextureOffset += kBlock; break;
    case DIRECTION::RIGHT: xTextureOffset -= kBlock; break;
    case DIRECTION::NONE: break;
    }
}

engine::Routine DirtGenerator::RefreshBorders(int x, int y)
{
    // The main generator makes its block before the stacked ones do. Waiting a step lets their
    // blocks exist before the borders are drawn.
    co_await engine::NextFixedStep{};
    if (!m_Level || !m_MovingGroup) co_return;
    const int n = static_cast<int>(m_Generators.size());
    int cx = x, cy = y, rx = 1, ry = 1;
    // The stack extends right or down from the main generator, so the centre shifts by n and the
    // extent grows with it. With n = 2 and x = 10 on a vertical belt, the blocks fill cells 10 to
    // 15, cx is 12 and rx 3. Along the belt, the centre lies just ahead of the block when it runs
    // up, down or left, and on its leading column when it runs right.
    switch (m_MovingGroup->m_Direction) {
    case DIRECTION::UP: cx = x + n, cy = y - 1, rx = n + 1, ry = 1; break;
    case DIRECTION::DOWN: cx = x + n, cy = y + 2, rx = n + 1, ry = 1; break;
    case DIRECTION::LEFT: cx = x - 1, cy = y + 1 + n, rx = 1, ry = n + 1; break;
    case DIRECTION::RIGHT: cx = x + 1, cy = y + 1 + n, rx = 1, ry = n + 1; break;
    case DIRECTION::NONE: break;
    }
    DiggableTile::GenerateBordersFromPosition(m_Level->Terrain(), cx, cy, rx, ry, false, !m_Level->IsVaultRoom());
}
