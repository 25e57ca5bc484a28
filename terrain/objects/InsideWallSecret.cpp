/*
 * Keeps a placed object out of sight inside a breakable wall and brings it out when that wall
 * breaks. CheckForInsideWall has to come first: it ties the object to its level, hides it if a
 * breakable wall stands there, lists it with wall and level, and decides by room and reward
 * whether it can be reached or shown. Spawn then rolls the chance and, after a short wait on the
 * grid, leads to SpawnImmediate, which shows the object and later has its sprite layers put back.
 * The level's list holds raw pointers, so a destroyed secret takes itself out of it.
 */
#include "terrain/objects/InsideWallSecret.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/IGroundLevel.hpp"

namespace {

constexpr float kHiddenZ = 5.0f;
constexpr int kBigGemUpgradeIndex = 3;

// Turns v about the origin by an angle in degrees: (4, 2) at 90 gives about (-2, 4).
engine::Vec2 Rotate(engine::Vec2 v, float degrees)
{
    const float r = degrees * 3.14159265358979f / 180.0f;
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

} // namespace

bool InsideWallSecret::IsAlwaysAccessibleInRoomtype(int sideRoomElement)
{
    // Covers 14 to 20 with both ends, so kGenieGiantGem (24) falls outside and CheckForInsideWall
    // tests for it separately.
    return sideRoomElement >= kHighReward && sideRoomElement <= kPipeRoomNoOwl;
}

// The start tile has no previous one and need only be breakable; after that the first test also
// wants the same m_Id, which keeps the fill out of a neighbouring wall of another id. The second
// test picks tiles that have an m_Destructible. A null tile or one without a grid gives an empty
// list.
std::vector<AutoTile*> InsideWallSecret::FindCracksFromTile(AutoTile* tile)
{
    if (!tile || !tile->m_TileGrid) return {};
    return tile->m_TileGrid->FloodFillFromTile(
        tile,
        [](AutoTile* t, AutoTile* previous) { return t->m_Breakable && (!previous || t->m_Id == previous->m_Id); },
        [](AutoTile* t, AutoTile*) { return t->m_Destructible != nullptr; }, 2);
}

bool InsideWallSecret::IsMazeNormal() const
{
    return m_Level && m_Level->Terrain().SpecialRoomType() == kMazeNormalRoom;
}

// An object without a renderer is switched off whatever the flag says.
void InsideWallSecret::Hide()
{
    engine::SpriteRenderer* renderer = GetObject().GetComponent<engine::SpriteRenderer>();
    if (DisableSpriteRendererInsteadOfDeactivate && renderer) {
        renderer->SetEnabled(false);
    } else {
        GetObject().SetActive(false);
    }
}

void InsideWallSecret::RegisterArea()
{
    TileGrid* grid = m_Level->Terrain().FrontTileGrid();
    if (!grid) return;
    engine::SceneObject& self = GetObject();
    if (m_RotatesWithTransform) m_CenterOffset = Rotate(m_CenterOffset, self.LocalRotation());
    const engine::Vec3 p = self.Position();
    const engine::Vec3 l = m_Level->Terrain().LevelObject().Position();
    const engine::Vec3 scale = self.LocalScale();
    const Int2 c = TileGrid::GridPositionFromPosition(
        {p.x - l.x + m_CenterOffset.x * scale.x, p.y - l.y + m_CenterOffset.y * scale.y});
    Int2 size = m_SizeInTiles;
    if (m_RotatesWithTransform) {
        // A turned size can come out negative and slightly off a whole number: 4 by 2 at 90
        // degrees gives about (-2, 4), which is rounded and made positive to 2 by 4.
        const engine::Vec2 turned = Rotate({static_cast<float>(size.x), static_cast<float>(size.y)}, self.LocalRotation());
        size = Int2{std::abs(static_cast<int>(std::nearbyint(turned.x))), std::abs(static_cast<int>(std::nearbyint(turned.y)))};
    }
    // The area reaches half its size to each side of the centre cell: a width of 4 runs from c.x -
    // 2 to c.x + 1.
    for (int i = -(size.x / 2); i <= size.x / 2 - 1; ++i) {
        for (int j = -(size.y / 2); j <= size.y / 2 - 1; ++j) {
            AutoTile* wall = grid->GetAutoTileWithinLevel(c.x + i, c.y + j);
            if (!wall || !wall->m_Breakable) continue;
            const engine::Handle<engine::SceneObject> handle(&self);
            std::vector<engine::Handle<engine::SceneObject>>& inside = wall->EditExtras().m_SecretsInside;
            if (std::find(inside.begin(), inside.end(), handle) == inside.end()) inside.push_back(handle);
        }
    }
}

// An editor tile is two grid cells wide, so tile (7, 3) is looked up at cell (14, 6).
void InsideWallSecret::CheckForInsideWall(IGroundLevel* level, int x, int y)
{
    m_Level = level;
    m_LevelObject = level ? &level->Terrain().LevelObject() : nullptr;
    m_XTGrid = 2 * x;
    m_YTGrid = 2 * y;
    m_InsideWall = false;
    if (!level) {
        engine::Log::Error("InsideWallSecret on '" + GetObject().Name() + "': no level; it stays outside the wall");
        return;
    }
    TileGrid* grid = level->Terrain().FrontTileGrid();
    AutoTile* wall = grid ? grid->GetAutoTileWithinLevel(m_XTGrid, m_YTGrid) : nullptr;
    if (wall && wall->m_Breakable) {
        Hide();
        if (m_FillAreaOnGrid) {
            RegisterArea();
        } else {
            wall->EditExtras().m_SecretsInside.emplace_back(&GetObject());
        }
        std::vector<InsideWallSecret*>& secrets = level->SecretItems();
        if (std::find(secrets.begin(), secrets.end(), this) == secrets.end()) secrets.push_back(this);
        m_InsideWall = true;
        m_SaveSpriteInfo.clear();
        for (engine::SceneObject* o : m_SpriteObjectsForLayerChange) {
            engine::SpriteRenderer* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
            if (!r) continue;
            // Layer and depth must be saved before the lines below overwrite them, as
            // ResetOriginalLayers has no other source for them.
            m_SaveSpriteInfo.push_back({std::string(r->SortingLayerName()), o->Position().z});
            r->SetSortingLayerName("Water");
            const engine::Vec3 at = o->Position();
            o->SetPosition({at.x, at.y, kHiddenZ});
        }
    } else if (m_FillAreaOnGrid || m_PercentageToAppearInWall < 100.0f) {
        // A secret meant for a wall whose wall tile is missing stays in the open.
        engine::Log::Warning("InsideWallSecret on '" + GetObject().Name() + "': no breakable wall at editor tile (" +
                             std::to_string(x) + ", " + std::to_string(y) + "); it stays outside the wall");
    }

    const bool inOpen = !m_InsideWall;
    // Inside a wall the object must stay hidden, so the verdict goes to m_IsAccessible; in the
    // open it switches the object itself on or off.
    auto setOk = [&](bool ok) {
        if (m_InsideWall) {
            m_IsAccessible = ok;
        } else {
            GetObject().SetActive(ok);
        }
    };
    if (level->Terrain().IsSideRoomLevel()) {
        const int e = level->SideRoomElement();
        if (e == kGenieGiantGem || e == kHighReward) {
            if (m_InsideWall) m_IsAccessible = true;
            return;
        }
        if (m_Reward == kChest || m_Reward == kCloche || m_Reward == kGem) {
            // With e at 4 a chest passes because it matches the room, while a gem passes only if
            // the room is a normal maze. With e at 0 a gem passes as well.
            setOk(IsAlwaysAccessibleInRoomtype(e) || IsMazeNormal() || e == m_Reward || (e == kNone && m_Reward == kGem));
        } else if (m_Reward == kWarpDoor) {
            GetObject().SetActive(level->SideRoomExitIsWarpDoor());
        }
    } else if (m_Reward == kWarpDoor) {
        const bool ok = level->VerticalChunkHasWarpDoor();
        setOk(ok);
        // A door to this quest's room loses the approval setOk has just given: in the wall it
        // becomes inaccessible, in the open it is switched off.
        if (ok && level->WarpDoorRoomQuest() == "BLUEPRINT HIVE") {
            if (m_InsideWall) {
                m_IsAccessible = false;
                return;
            }
            GetObject().SetActive(false);
        }
    }
    // Comes last because setOk may have just switched the object on.
    if (inOpen && s_CarriesBomb && s_CarriesBomb(GetObject())) GetObject().SetActive(false);
}

// The food rules lift only chances below 25: a 10 becomes 50 if food is a necessity, or 25 if it
// is just a reward. Health need is added on top, so a need of 50 makes that 25 a 45. A lost roll
// leaves m_HasSpawned false and the object hidden.
void InsideWallSecret::Spawn()
{
    if (m_HasSpawned) return;
    GroundObjectServices& services = GroundObjectLinks::Services();
    float p = m_PercentageToAppearInWall;
    if (p < 25.0f && (services.moreFoodAsReward() || services.moreFoodAsNecessity())) {
        p = services.moreFoodAsNecessity() ? 50.0f : 25.0f;
    }
    p = std::clamp(p + 0.4f * services.healthPercentageNeed(), 0.0f, 100.0f);
    if (engine::Random::Range(0.0f, 100.0f) > p) return;
    m_HasSpawned = true;
    // A hazard coming out of the wall must not hurt the hero who just broke it.
    if (s_HeroGrace) GiveHeroGrace(GetObject());
    // The object may still be switched off, so the wait runs on its level.
    TileGrid* grid = m_Level && m_LevelObject.Get() ? m_Level->Terrain().FrontTileGrid() : nullptr;
    const engine::Handle<InsideWallSecret> self(this);
    if (!grid) {
        SpawnImmediate();
        return;
    }
    // The handle is passed as a parameter, not captured: a coroutine keeps its parameters in its
    // own frame, while captures would die with this temporary lambda before the wait is over. The
    // handle also covers a secret destroyed during the wait.
    grid->StartRoutine([](engine::Handle<InsideWallSecret> secret) -> engine::Routine {
        co_await engine::WaitSeconds(kSpawnDelay);
        if (InsideWallSecret* s = secret.Get()) s->SpawnImmediate();
    }(self));
}

// Calls s_HeroGrace without testing it, so the caller has to check that it is set, as Spawn does.
void InsideWallSecret::GiveHeroGrace(engine::SceneObject& object)
{
    for (engine::Collider* collider : object.GetComponentsInChildren<engine::Collider>(true)) {
        engine::SceneObject& owner = collider->GetObject();
        if (owner.CompareTag(kKillAllTag) || owner.CompareTag(kKillPlayerTag)) s_HeroGrace(owner);
    }
}

// Undoes both ways Hide can work, so it need not know which one was used.
void InsideWallSecret::SpawnImmediate()
{
    if (engine::SpriteRenderer* r = GetObject().GetComponent<engine::SpriteRenderer>()) r->SetEnabled(true);
    GetObject().SetActive(true);
    if (s_OnReleased) s_OnReleased(GetObject());
    if (m_SpriteObjectsForLayerChange.empty()) return;
    TileGrid* grid = m_Level && m_LevelObject.Get() ? m_Level->Terrain().FrontTileGrid() : nullptr;
    const engine::Handle<InsideWallSecret> self(this);
    if (!grid) {
        ResetOriginalLayers();
        return;
    }
    grid->StartRoutine([](engine::Handle<InsideWallSecret> secret) -> engine::Routine {
        co_await engine::WaitSeconds(kLayerResetDelay);
        if (InsideWallSecret* s = secret.Get()) s->ResetOriginalLayers();
    }(self));
}

// x and y are read afresh because the object may have moved during the delay; only its depth goes
// back to the saved value.
void InsideWallSecret::ResetOriginalLayers()
{
    for (size_t i = 0; i < m_SpriteObjectsForLayerChange.size() && i < m_SaveSpriteInfo.size(); ++i) {
        engine::SceneObject* o = m_SpriteObjectsForLayerChange[i];
        engine::SpriteRenderer* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (!r) continue;
        r->SetSortingLayerName(m_SaveSpriteInfo[i].sortingLayer);
        const engine::Vec3 at = o->Position();
        o->SetPosition({at.x, at.y, m_SaveSpriteInfo[i].zPosition});
    }
}

void InsideWallSecret::OnStart()
{
    if (!GroundObjectLinks::Services().moreGems() || m_Reward != kGem) return;
    if (GetObject().Name().find("Gem_big_2") == std::string::npos) return;
    const AssetCatalogue* catalogue = AssetCatalogue::Instance();
    if (!catalogue) return;
    engine::SceneObject* gem =
        engine::Templates::TryInstantiate(catalogue->m_Gems_prefabs[kBigGemUpgradeIndex], {}, GetObject().Parent());
    if (gem) {
        gem->SetPosition(GetObject().Position());
        // CheckForInsideWall doubled the tile to grid cells, so it is halved back here: 14 becomes
        // 7.
        if (s_InitUpgradedGem) s_InitUpgradedGem(*gem, m_Level, m_XTGrid / 2, m_YTGrid / 2);
    }
    // Leaves the list before Destroy, so the level does not hold a secret that is on its way out;
    // the erase in OnDestroy then finds nothing more.
    if (m_Level && m_LevelObject.Get()) std::erase(m_Level->SecretItems(), this);
    engine::Destroy(&GetObject());
}

// m_Level is a raw pointer and is followed only while the handle still finds the level's object,
// since the level may be destroyed first.
void InsideWallSecret::OnDestroy()
{
    engine::SceneObject* levelObject = m_LevelObject.Get();
    if (m_Level && levelObject && !levelObject->IsDestroyed()) std::erase(m_Level->SecretItems(), this);
}
