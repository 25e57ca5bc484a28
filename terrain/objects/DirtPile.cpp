/*
 * Runs a pile of dirt that the hero digs up hit by hit. The registered templates differ only in
 * m_OnWall: a wall pile breaks on its first hit and throws out a DirtGemRock, while a floor pile
 * steps through its pictures, giving gems each time, and may drop a key, food or an egg. Init
 * stores the level and placement data that the hub's save bits and the pairing with nests and
 * locks rely on. In the hub, which is stage 0, a hit pile is remembered in the save and removed at
 * its next start.
 */
#include "terrain/objects/DirtPile.hpp"

#include <algorithm>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "save/SaveManager.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/DirtGemRock.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"
#include "terrain/objects/IGroundLevel.hpp"
#include "terrain/objects/IGroundStage.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "terrain/tiles/AutoTile.hpp"

namespace {

constexpr float kItemRise = 20.0f;
constexpr float kHopSpeed = 260.0f;
constexpr int kChanceSuitSteps = 25;
constexpr float kKnockBack = 13.0f;
constexpr int kMazeNormalRoom = 15;   // SPECIAL_ROOM_TYPE MAZE_NORMAL
constexpr int kFigureFamiliarFirst = 4;
constexpr int kFigureFamiliarLast = 8;

// Both templates share this body. The hit receiver is attached only if that service is filled when
// the object is built, and its handle makes hits on a destroyed pile do nothing.
void RegisterPile(std::string_view name, bool onWall)
{
    engine::Templates::Register(std::string(name), [onWall](engine::SceneObject& root, const engine::Value&) {
        DirtPile& pile = root.AddComponent<DirtPile>();
        pile.m_OnWall = onWall;
        pile.m_Display = &root.AddComponent<engine::SpriteRenderer>();
        // The first picture until the placement picks the room's.
        if (!pile.m_Sprites.empty()) pile.m_Display->SetSprite(engine::SpriteLibrary::Get(pile.m_Sprites.front()));
        root.AddComponent<engine::BoxCollider>().SetSize({24.0f, 16.0f});
        root.SetTag("destructible");
        GroundObjects::AddImporter<DirtPile>(root, engine::Vec3{8.0f, -16.0f, 0.0f});
        engine::Handle<DirtPile> handle(&pile);
        if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
            attach(root, [handle](const GroundHit& hit) {
                if (DirtPile* p = handle.Get()) p->OnHitEvent(hit);
            });
        }
    });
}

} // namespace

void DirtPile::RegisterTemplate()
{
    RegisterPile(kTemplateName, false);
    RegisterPile(kWallTemplateName, true);
}

// A substring match, so a level name may carry other text around the guild room's name.
bool DirtPile::IsSpecialTypeForGuild(std::string_view levelName) { return levelName.find(kGuildSecretRoom) != std::string_view::npos; }

void DirtPile::Init(const ObjectImporter::INIT_DATA& data)
{
    IGroundLevel* level = GroundLevelOf(data.level);
    if (!level) engine::Log::Error("DirtPile: '" + data.name + "' placed without its level; it joins no stage list");
    InitInLevel(level, data);
}

// The members are set before the early return because IsMazeNormal reads m_Level and GuildBit
// reads m_ObjectImporterData. Piles in the hub, on walls, in tutorial chunks and in the normal
// maze room stay off the stage's list.
void DirtPile::InitInLevel(IGroundLevel* level, const ObjectImporter::INIT_DATA& data)
{
    m_ObjectImporterData = data;
    m_Level = level;
    if (!level || InHub() || m_OnWall || level->IsTutorialChunk() || IsMazeNormal()) return;
    if (IGroundStage* stage = GroundStage::Current()) stage->AddDirtPile(GetObject());
}

bool DirtPile::InHub() const { return GroundObjects::StageNumber() == 0; }

bool DirtPile::IsMazeNormal() const { return m_Level && m_Level->Terrain().SpecialRoomType() == kMazeNormalRoom; }

engine::Vec3 DirtPile::SpawnPoint() const
{
    const engine::Vec3 p = GetObject().Position();
    return {p.x + m_SpawnOffset.x, p.y + m_SpawnOffset.y, p.z};
}

// An index outside the sprite list is ignored and the present picture stays.
void DirtPile::Show(int index)
{
    if (!m_Display || index < 0 || index >= static_cast<int>(m_Sprites.size())) return;
    m_Display->SetSprite(engine::SpriteLibrary::Get(m_Sprites[static_cast<size_t>(index)]));
}

// The bit is found by level and editor tile, so it is meaningful only after InitInLevel. A
// negative result means that the pile has no bit, and callers must check for it before touching
// the save.
int DirtPile::GuildBit() const
{
    IGroundStage* stage = GroundStage::Current();
    if (!stage) return -1;
    return stage->GuildSavedObjectIndex(m_ObjectImporterData.level, m_ObjectImporterData.xEditorTile,
                                        m_ObjectImporterData.yEditorTile);
}

void DirtPile::OnStart()
{
    m_HitCount = 0;
    Show(0);
    if (!InHub()) return;
    if (!m_OnWall && m_Level) {
        // The level keeps the count of its floor piles; this pile takes the next number.
        m_IndexRegularPileInGuildSecretRoom = m_Level->GuildFloorPileCount()++;
    }
    if (m_Display) {
        m_Display->SetSortingLayerName("Default");
        m_Display->SetSortingOrder(0);
    }
    const int bit = GuildBit();
    if (bit >= 0 && SaveManager::GetBitValue(kGuildRewardKey, bit)) engine::Destroy(&GetObject());
}

// Needs m_Level and the stage in place. The page variant is settled first and returns, so such a
// pile is not turned into an egg pile here.
void DirtPile::CheckForTransformIntoVariant()
{
    if (StageLink::Theme() == ThemeId::MAGIC_LANDFILL && GroundObjects::StageNumber() == 2) {
        // The picture index is taken before the sprites are swapped, so a pile already hit keeps
        // its stage of digging in the new set.
        const int index = std::min(m_HitCount, std::max(0, PictureCount() - 1));
        m_Sprites = m_PagePileVariantSprites;
        m_IsPagePileVariant = true;
        Show(index);
        return;
    }
    // A pile hidden in a wall pairs only when that wall shows cracks.
    if (const InsideWallSecret* secret = GetObject().GetComponent<InsideWallSecret>(); secret && secret->m_InsideWall) {
        m_InsideWall = true;
        TileGrid* grid = m_Level ? m_Level->Terrain().FrontTileGrid() : nullptr;
        AutoTile* wall = grid ? grid->GetAutoTileWithinLevel(secret->m_XTGrid, secret->m_YTGrid) : nullptr;
        m_WallHasCracks = !InsideWallSecret::FindCracksFromTile(wall).empty();
    }
    if (m_InsideWall && !m_WallHasCracks) return;
    IGroundStage* stage = GroundStage::Current();
    // A negative match means that no nest wants an egg, and the pile stays plain.
    if (!stage || stage->ForceMatch(GetObject().Position(), IGroundStage::kNest) < 0) return;
    if (engine::Random::Range(0, 2) == 0) {
        m_MainItem = MAIN_ITEM::GLASS_EGG;
        m_Sprites = m_GlassEggVariantSprites;
    } else {
        m_MainItem = MAIN_ITEM::EGG;
        m_Sprites = m_EggVariantSprites;
    }
    Show(0);
    // Counted when the pile is given its egg, not when the egg is dug out.
    stage->CountEggCreated();
}

// Hits by anything but the hero are ignored. With a PictureCount of 4, hits 1 to 3 show pictures 1
// to 3 and hit 4 is the final one that pays out and destroys the pile.
void DirtPile::OnHitEvent(const GroundHit& hit)
{
    if (!hit.byHero) return;
    if (InHub()) {
        // Set on the first hit: a hub pile hit once is gone the next time the hub loads.
        const int bit = GuildBit();
        if (bit >= 0) SaveManager::SetBitValue(kGuildRewardKey, bit, true, 0);
    }
    ++m_HitCount;
    GroundObjectLinks::Services().increaseDirtDigCombo();
    OnDirtPileHitEvent.Invoke(*this);

    if (m_OnWall) {
        engine::SceneObject* parent = GetObject().Parent();
        engine::SceneObject* rock = engine::Templates::TryInstantiate(m_DirtGemRock_prefab, {}, parent);
        // If the prefab cannot be made, the hero is still knocked back and the pile still breaks;
        // only the rock is left out.
        if (rock) {
            rock->SetPosition(SpawnPoint());
            if (DirtGemRock* gemRock = rock->GetComponent<DirtGemRock>()) {
                gemRock->m_InGuildRoom = m_Level && IsSpecialTypeForGuild(m_Level->Terrain().LevelName());
            }
            // The rock flies towards the side the hero stands on, so he can reach it: 60 to the
            // right when he is right of the pile, otherwise 60 to the left.
            const bool heroRight = hit.heroPosition.x > GetObject().Position().x;
            GroundObjects::SetVelocity(*rock, {heroRight ? 60.0f : -60.0f, 180.0f});
        }
        GroundObjectLinks::Services().knockBackHero(kKnockBack);
        DestroyMe();
        return;
    }
    if (m_HitCount < PictureCount()) {
        SpawnGems(engine::Random::Range(6, 10), false);
        Show(m_HitCount);
        if (m_IsPagePileVariant) {
            GroundObjects::PlaySound("book page pile dug", 0.7f, 0);
        } else {
            GroundObjects::PlaySound("player_dirt_pile_dig", 0.7f, 8);
        }
        SpawnDebris(m_IsPagePileVariant ? engine::Random::Range(1, 3) : 5, false);
        return;
    }
    // The final flag forces the key check that earlier hits may have missed. This call must come
    // before the egg test below, because SpawnGems clears m_MainItem in the hub.
    SpawnGems(engine::Random::Range(25, 40), true);
    if (m_MainItem == MAIN_ITEM::EGG || m_MainItem == MAIN_ITEM::GLASS_EGG) {
        const engine::Vec3 p = SpawnPoint();
        if (auto& spawn = GroundObjectLinks::Services().spawnFollowItem) {
            spawn(m_MainItem == MAIN_ITEM::EGG ? "egg" : "egg_glass", {p.x, p.y + kItemRise, p.z}, nullptr, {0.0f, kHopSpeed});
        }
    }
    DestroyMe();
}

// Throws the gems of one hit, with food when the hero needs health, and then tries for a key at
// most once per pile.
void DirtPile::SpawnGems(int gemValue, bool finalHit)
{
    GroundObjectServices& services = GroundObjectLinks::Services();
    const bool guild = m_Level && IsSpecialTypeForGuild(m_Level->Terrain().LevelName());
    // In the guild's room the value is multiplied by 4 and the tier modifier is not applied, so 30
    // becomes 120 whatever the tier.
    const int value = guild ? gemValue * 4
                            : Extensions::RoundToNearestInt(services.simpleGemModFromTier() * static_cast<float>(gemValue));
    const bool hub = InHub();
    if (hub) m_MainItem = MAIN_ITEM::NONE;
    int food = 0;
    // At most one piece of food is allowed, outside the hub only. The final hit grants it
    // outright, while earlier hits have to win a roll.
    if (!hub && services.healthPercentageNeed() > 0.0f && !m_HasAllowedToSpawnedFood &&
        (finalHit || engine::Random::Range(0, 3) == 0)) {
        food = 1;
    }
    const engine::Vec3 p = SpawnPoint();
    GroundGemSpawn spawn;
    spawn.allowWithRegimentedArmour = true;
    spawn.value = value;
    spawn.position = {p.x, p.y + kItemRise, p.z};
    spawn.collectDelay = 5;
    spawn.maxFood = food;
    spawn.potions = !hub;
    spawn.minHeight = 180.0f;
    spawn.maxHeight = 280.0f;
    spawn.horSpeed = 70.0f;
    GroundObjectLinks::SpawnGems(spawn);

    // An earlier hit gets here on a 20 percent roll, the final hit in any case. The flag is set
    // before the outcome is known, so a pile that finds no lock does not try again.
    if (m_HasCheckedForKeySpawn || !(Utilities::GetRandomPercent(20) || finalHit)) return;
    m_HasCheckedForKeySpawn = true;
    std::string key;
    int pair = -1;
    IGroundStage* stage = GroundStage::Current();
    // Only the hub pile numbered 0 can give the relic key, and only while challenge relics are
    // left.
    if (hub && m_IndexRegularPileInGuildSecretRoom == 0 && services.relicsFromChallengesLeft() >= 1) {
        key = "Key_relic";
    } else if (stage) {   // the hub's other piles pair with its locks too
        pair = stage->ForceMatch(GetObject().Position(), IGroundStage::kLock);
        // A key is chosen only when a lock matched; otherwise key stays empty and the method ends
        // below.
        if (pair >= 0) key = services.randomKeySpawn();
    }
    if (key.empty() || !services.spawnFollowItem) return;
    engine::SceneObject* parent = m_Level ? &m_Level->Terrain().LevelObject() : nullptr;
    // When no item appears, the counts and the lock's pair entry stay untouched.
    if (!services.spawnFollowItem(key, {p.x, p.y + kItemRise, p.z}, parent, {0.0f, kHopSpeed})) return;
    services.startChanceSuitEffects(kChanceSuitSteps);
    // The relic key belongs to no lock, so it is neither counted nor paired.
    if (key != "Key_relic" && stage) {
        stage->CountKeyCreated();
        stage->SetPairItem(IGroundStage::kLock, pair, key);
    }
}

// Page piles leave each piece to the s_SpawnPilePage hook and get none while it is unfilled. Other
// piles take random variants from the pool and skip a piece it cannot supply.
void DirtPile::SpawnDebris(int count, bool finalHit)
{
    const engine::Vec3 p = SpawnPoint();
    for (int i = 0; i < count; ++i) {
        if (m_IsPagePileVariant) {
            if (s_SpawnPilePage) s_SpawnPilePage(*this, finalHit);
            continue;
        }
        const int variant = engine::Random::Range(0, kDebrisVariants);
        const float dx = engine::Random::Range(-16.0f, 16.0f);
        const float dy = engine::Random::Range(-16.0f, 16.0f);
        engine::SceneObject* piece = GroundObjects::FromPool(kDebrisPool, variant, {p.x + dx, p.y + dy, p.z});
        if (!piece) continue;
        const float vx = engine::Random::Range(-50.0f, 50.0f);
        const float vy = engine::Random::Range(90.0f, 200.0f);
        GroundObjects::SetVelocity(*piece, {vx, vy});
    }
}

// Hides the picture, throws the last debris and destroys the object; both wall and floor piles end
// here.
void DirtPile::DestroyMe()
{
    if (m_IsPagePileVariant) {
        GroundObjects::PlaySound("book page pile dug", 0.7f, 0);
    } else {
        GroundObjects::PlaySound("player_dirt_pile_dig", 0.7f, 8);
    }
    if (m_Display) m_Display->SetEnabled(false);
    SpawnDebris(m_IsPagePileVariant ? 3 : 7, true);
    // The roll comes last, so it is made only for floor piles with a level, in the water theme and
    // outside the normal maze room.
    if (!m_OnWall && m_Level && !IsMazeNormal() && StageLink::Theme() == ThemeId::WATER &&
        engine::Random::Value() < m_ChanceForWater) {
        if (engine::SceneObject* fountain = m_WaterFountain.Get()) {
            fountain->SetActive(true);
            // The fountain is moved to the pile's own parent before the pile is destroyed, so that
            // it does not go down with it.
            fountain->SetParent(GetObject().Parent(), true);
        }
    }
    engine::Destroy(&GetObject());
}

// For familiar types 4 to 8 the height sinks as the pile is dug: 15 untouched, 11 after one hit, 8
// after three. The hit count is clamped to 4, so later hits stay at 6. Other types keep 15.
engine::Vec3 DirtPile::GetOffsetForFamiliar(int familiarType) const
{
    float y = 15.0f;
    if (familiarType >= kFigureFamiliarFirst && familiarType <= kFigureFamiliarLast) {
        static constexpr float kByHits[] = {15.0f, 11.0f, 10.0f, 8.0f, 6.0f};
        y = kByHits[std::clamp(m_HitCount, 0, 4)];
    }
    return {8.0f, y, 0.0f};
}

std::string DirtPile::FamiliarGetSortingLayerName() const
{
    return m_Display ? m_Display->SortingLayerName() : std::string("Default");
}

int DirtPile::FamiliarGetSortingOrder() const { return m_Display ? m_Display->SortingOrder() : 0; }

// Wall piles and piles without a level or grid are no targets. For the rest, the spawn point is
// made relative to the grid to find its cell, and a cell with BLOCKS_WATER set rules the pile out.
bool DirtPile::FamiliarCanTarget() const
{
    if (m_OnWall || !m_Level) return false;
    TileGrid* grid = m_Level->Terrain().FrontTileGrid();
    if (!grid) return false;
    const engine::Vec3 p = SpawnPoint();
    const engine::Vec3 l = grid->GetObject().Position();
    const Int2 cell = TileGrid::GridPositionFromPosition({p.x - l.x, p.y - l.y});
    return !grid->GetProperty(cell.x, cell.y, TileGrid::BLOCKS_WATER);
}
