// TileGrid: breakable walls breaking as a chain, coal fire spreading and burning out, and ash
// crumbling under the hero.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainDig.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "terrain/objects/ReedClump.hpp"

namespace {

constexpr std::string_view kDustPuffSmall = "dust puff small";
constexpr std::string_view kSecretDustPuff = "secret dust puff";
constexpr std::string_view kSecretSpark = "secret spark";
constexpr std::string_view kTileFire = "tile fire";
constexpr std::string_view kExplosionPuff = "explosion puff";
constexpr std::string_view kFlameCoal = "flame coal";
constexpr std::string_view kBurntCoal = "burnt coal 1";
constexpr std::string_view kCrumblePuff = "crumble puff";

constexpr int kBannerPuffs = 6;
constexpr int kBlockStep = 2;              // cells between neighbouring wall blocks
constexpr int kBurnClearFloodFrame = 9;
constexpr int kBurntCoalFrame = 4;
constexpr int kFlameCoalEvery = 4;
constexpr float kCrumbleBoxWidth = 25.0f;
constexpr float kCrumbleBoxHeight = 18.0f;
constexpr int kCrumbleDustPuffs = 3;
constexpr float kCrumblePuffOffsetX = 8.0f;
constexpr float kCrumblePuffOffsetY = -6.0f;
// Boss fights and the last stage's tunnel room break walls by the dozen: only about three breaks
// in four there make their dust, shake and sound.
constexpr float kBusyLevelBreakEffectOdds = 0.75f;
constexpr int kTunnelStage = 3;

// Whether a delayed break shows its effects; one draw in a busy level, none elsewhere.
bool BreakShowsEffects(const ITerrainLevel* level)
{
    const ITerrainStageLink* stage = TerrainStageLink::Current();
    const bool tunnelRoom = stage && stage->StageNumber() == kTunnelStage && level && level->HasTunnelEntrance();
    if (!(level && level->IsBossLevel()) && !tunnelRoom) return true;
    return engine::Random::Range(0.0f, 1.0f) <= kBusyLevelBreakEffectOdds;
}

// A pool object when the pool has such an entry (the effects come with their theme's catalogue);
// the pool's entries are keyed by name and variant.
engine::SceneObject* Effect(std::string_view name, engine::Vec3 pos) { return GroundObjects::FromPool(name, 0, pos); }

} // namespace

void TileGrid::BreakTile(TileGrid& tilegrid, int x, int y)
{
    AutoTile* wall = tilegrid.GetAutoTile(x, y);
    if (!wall || !wall->m_Breakable) return;
    for (const engine::Handle<engine::SceneObject>& hidden : wall->GetExtras().m_SecretsInside) {
        engine::SceneObject* object = hidden.Get();
        if (!object) continue;
        if (InsideWallSecret* secret = object->GetComponent<InsideWallSecret>()) secret->Spawn();
        if (InsideWallSecret::s_EnemyAppears) InsideWallSecret::s_EnemyAppears(*object);
    }
    if (engine::SceneObject* reeds = wall->GetExtras().m_ReedClumpOnTop.Get()) {
        if (ReedClump* clump = reeds->GetComponent<ReedClump>()) {
            clump->DestroyAllAtOnce();
        } else {
            engine::Destroy(reeds);
        }
    }
    if (engine::SceneObject* banner = wall->GetExtras().m_HangingBanner.Get()) {
        banner->SetActive(false);
        wall->EditExtras().m_HangingBanner.Reset();
        const engine::Vec3 at = banner->Position();
        for (int i = 0; i < kBannerPuffs; ++i) {
            const float dx = engine::Random::Range(0.0f, 48.0f);
            const float dy = engine::Random::Range(-64.0f, 0.0f);
            Effect(kDustPuffSmall, engine::Vec3{at.x + dx, at.y + dy, at.z});
        }
    }
    // The wall's cells are in the grid that owns it, which need not be the one looked in.
    TileGrid* owner = wall->m_TileGrid ? wall->m_TileGrid : &tilegrid;
    const int ox = wall->m_TileGrid ? wall->xT : x;
    const int oy = wall->m_TileGrid ? wall->yT : y;
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        if (owner->IsInside(ox + dx, oy + dy) && owner->GetAutoTileWithinLevel(ox + dx, oy + dy) == wall) {
            owner->RemoveTile(ox + dx, oy + dy);
        }
    }
    if (ITerrainStageLink* stage = TerrainStageLink::Current()) --stage->SecretsLeft();
}

void TileGrid::DestroyFromPosition(AutoTile* autoTile, float delay, bool storeForWhenActive)
{
    if (!autoTile) return;
    if (storeForWhenActive) {
        eList.push_back({autoTile, delay});
        return;
    }
    StartRoutine(DoDestroyFromPosition(autoTile, delay));
}

void TileGrid::PlayCoroutines()
{
    for (const StoredDestruction& d : eList) StartRoutine(DoDestroyFromPosition(d.autoTile, d.delay));
}

engine::Routine TileGrid::DoDestroyFromPosition(AutoTile* autotile, float delay)
{
    if (delay > 0.0f) co_await engine::WaitSeconds(delay);
    engine::SceneObject* go = autotile->m_GameObject.Get();
    if (!go) co_return;
    TileGrid& grid = autotile->m_TileGrid ? *autotile->m_TileGrid : *this;
    const int x = autotile->xT;
    const int y = autotile->yT;
    BreakTile(grid, x, y);

    if (delay > 0.0f && BreakShowsEffects(grid.m_TerrainLevel)) {
        const engine::Vec3 at = go->Position();
        Effect(kSecretDustPuff, at);
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(10.0f, 10.0f, 1.3f, 0.82f, 1.0f, false, true);
        SoundManager::Play("small_explode", 0.45f, false, 1);
        if (engine::Random::Range(0, 2) == 0) {
            const float dx = engine::Random::Range(-8.0f, 8.0f);
            const float dy = engine::Random::Range(-8.0f, 8.0f);
            Effect(kDustPuffSmall, engine::Vec3{at.x + dx, at.y + dy, at.z});
            if (engine::Random::Range(0, 2) == 0) {
                const float sx = engine::Random::Range(-8.0f, 8.0f);
                const float sy = engine::Random::Range(-10.0f, 10.0f);
                Effect(kSecretSpark, engine::Vec3{at.x + sx, at.y + sy, at.z});
            }
        }
    }

    for (auto [dx, dy] : {std::pair{-kBlockStep, 0}, {kBlockStep, 0}, {0, -kBlockStep}, {0, kBlockStep}}) {
        AutoTile* n = grid.GetAutoTile(x + dx, y + dy);
        if (n && n != autotile && n->m_Breakable && n->m_Id == autotile->m_Id) {
            grid.DestroyFromPosition(n, delay, false);
            BreakTile(grid, n->xT, n->yT);
        }
    }
    for (int by = y - kBlockStep; by <= y + kBlockStep; by += kBlockStep) {
        for (int bx = x - kBlockStep; bx <= x + kBlockStep; bx += kBlockStep) {
            AutoTile* n = grid.GetAutoTile(bx, by);
            if (!n || n->m_Id != autotile->m_Id) continue;
            if (!n->m_Breakable) n->CalculateBitTileValue();
            n->GenerateBorders();
        }
    }
    if (grid.m_TerrainLevel) DiggableTile::GenerateBordersFromPosition(*grid.m_TerrainLevel, x, y, 3, -1, false, false);

    TerrainStageLink::UntrackMesh(autotile->m_Mesh);
    autotile->m_Mesh.reset();
    engine::Destroy(go);
    autotile->m_GameObject.Reset();
    if (engine::SceneObject* layer = autotile->GetExtras().m_AddedLayerObject.Get()) engine::Destroy(layer);
    if (autotile->HasExtras()) autotile->EditExtras().m_AddedLayerObject.Reset();
    if (engine::SceneObject* border = autotile->m_BorderObject.Get()) engine::Destroy(border);
    autotile->m_BorderObject.Reset();
    autotile->m_BorderSpriteRenderer = nullptr;
    if (autotile->m_Destructible) autotile->m_Destructible->Hide();
}

void TileGrid::SpreadFireFromPosition(int xT, int yT)
{
    DiggableTile* tile = GetDiggableTile(xT, yT, false);
    if (!tile) return;
    tile->m_ScheduledToBeBurntByFloodFill = true;
    StartRoutine(DoSpreadFire(xT, yT, this, kFireSpreadSeconds));
    ++m_TotalCoroutines;
}

engine::Routine TileGrid::DoSpreadFire(int xT, int yT, TileGrid* tileGrid, float time)
{
    co_await engine::WaitSeconds(time);
    if (DiggableTile* tile = tileGrid->GetDiggableTile(xT, yT, false)) tile->BurnAndSpreadSpreadFireAround();
    --tileGrid->m_TotalCoroutines;
}

void TileGrid::DelayedCrumble(engine::Vec3 pos)
{
    for (const std::unique_ptr<CrumbleCorData>& c : m_CrumbleList) {
        if (std::abs(c->pos.x - pos.x) < kCrumbleNearUnits && std::abs(c->pos.y - pos.y) < kCrumbleNearUnits) return;
    }
    m_CrumbleList.push_back(std::make_unique<CrumbleCorData>());
    CrumbleCorData* data = m_CrumbleList.back().get();
    data->pos = pos;
    data->frames = kCrumbleFrames;
    data->cor = StartRoutine(DoCrumble(pos, data));
}

namespace {

constexpr float kCrumbleFeetDrop = 20.0f;     // the hero's feet, below its position
constexpr float kCrumbleHoldRadius = 20.0f;
constexpr int kCrumbleHoldAnimFrames = 2;

// A hero standing on the ash and digging there keeps it up.
bool CrumbleHeldByHero(engine::Vec3 pos)
{
    const std::optional<TerrainCrumbleHero> hero = TerrainHeroLink::Services().crumbleHero(pos.XY());
    if (!hero) return false;
    const float dx = hero->position.x - pos.x;
    const float dy = hero->position.y - kCrumbleFeetDrop - pos.y;
    if (dx * dx + dy * dy >= kCrumbleHoldRadius * kCrumbleHoldRadius) return false;
    if (hero->crumbleBufferFrames > 0) return true;
    return hero->animation.find("dig") != std::string::npos && hero->animation != "prepare dig down" &&
           hero->animationFrames >= kCrumbleHoldAnimFrames;
}

} // namespace

engine::Routine TileGrid::DoCrumble(engine::Vec3 pos, CrumbleCorData* data)
{
    co_await engine::NextFixedStep();
    for (;;) {
        --data->frames;
        if (data->frames > 0 || CrumbleHeldByHero(pos)) {
            co_await engine::NextFixedStep();
            continue;
        }
        break;
    }
    const engine::Vec2 origin = GetObjectPtr() ? GetObject().Position2D() : engine::Vec2{};
    auto ashAt = [&](float dx) {
        const int cx = static_cast<int>(std::trunc((pos.x + dx - origin.x) / kCellSize));
        const int cy = -static_cast<int>(std::trunc((pos.y - origin.y) / kCellSize));
        const DiggableTile* t = GetDiggableTile(cx, cy, false);
        return t && t->SetId() == DiggableTileSet::ASH;
    };
    const bool left = ashAt(-kCellSize);
    const bool centre = ashAt(0.0f);
    const bool right = ashAt(kCellSize);
    if (left || centre) Effect(kCrumblePuff, engine::Vec3{pos.x - kCrumblePuffOffsetX, pos.y + kCrumblePuffOffsetY, pos.z});
    if (right || centre) Effect(kCrumblePuff, engine::Vec3{pos.x + kCrumblePuffOffsetX, pos.y + kCrumblePuffOffsetY, pos.z});
    // The gap and pitch are drawn whether or not there is anything to play them.
    const int gap = engine::Random::Range(20, 35);
    const float pitch = 0.9f + 0.4f * engine::Random::Value();
    SoundManager::Play("bonerattle_swing", 0.2f, false, gap, false, pitch);
    // A real dig by no one, so the ash falls apart in dust.
    if (m_TerrainLevel) {
        HazardLinks::Services().digBox(*m_TerrainLevel, {pos.x, pos.y}, {kCrumbleBoxWidth, kCrumbleBoxHeight},
                                       DiggableTileSet::ASH, kCrumbleDustPuffs);
    }
    std::erase_if(m_CrumbleList, [&](const std::unique_ptr<CrumbleCorData>& c) { return c.get() == data; });
}

void TileGrid::OnDisable()
{
    // The level's object going off stops every routine of the grid; a crumble whose routine
    // stopped will never run, so its record must not keep blocking new crumbles there.
    m_CrumbleList.clear();
}
