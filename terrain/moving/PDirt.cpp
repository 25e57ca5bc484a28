/*
 * Forms dirt and gems at marked spots for a while and runs the triggers that set this off. A PDirt
 * joins its level's list in Init; CreateDirt fills the spot, RemoveDirt takes the content back,
 * and a spot whose content was taken destroys itself. A PDirtTrigger fires once, on an accepted
 * hit or when the dirt or sand block covering it breaks, and passes its visible time and position
 * to s_TriggerPDirt. Both classes read the level's front tile grid, so the level must be found
 * before any cell is tested.
 */
#include "terrain/moving/PDirt.hpp"

#include <cmath>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainDig.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {

constexpr float kHalfCell = 4.0f;
constexpr int kDirtParticleVariants = 5;
constexpr int kGoldSparkles = 3;
constexpr float kParticleUpSpeed = 190.0f;
constexpr float kRemoveDigHalf = 4.0f;   // the four cells around the spot's centre
constexpr int kSparkleEveryFrames = 13;
constexpr double kSparkleChance = 0.18;
constexpr float kSparkleRadius = 8.0f;
// The spot's marker while nothing has formed there, and the trigger's picture in the dirt.
constexpr std::string_view kSpotSprite = "p dirt spot";
constexpr std::string_view kTriggerSprite = "p dirt trigger";

// Cosmetic draws: effects are not part of the run's seeded order.
engine::SystemRandom& Cosmetic()
{
    static engine::SystemRandom random;
    return random;
}

// Effects are optional: with no pool, or a name the pool does not hold, nothing is shown and the
// caller carries on.
void PoolEffect(std::string_view name, int variant, engine::Vec3 at, engine::Vec2 velocity = {})
{
    ObjectPool* pool = ObjectPool::Instance();
    // The pool keys its entries by name and variant; the name alone is in its variant counts.
    if (!pool || !pool->objTotals.count(name)) return;
    engine::SceneObject* effect = pool->Create(name, variant, at);
    // A zero velocity means none was asked for, so the effect's body is left as the pool delivers
    // it.
    if (!effect || (velocity.x == 0.0f && velocity.y == 0.0f)) return;
    if (engine::Rigidbody* body = effect->GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
}

engine::Vec3 Jittered(engine::Vec3 p)
{
    return {p.x + static_cast<float>(Cosmetic().Next(-8, 8)), p.y + static_cast<float>(Cosmetic().Next(-8, 8)), p.z};
}

// Every sand block whose collider holds the point takes a hit from the P-dirt itself.
void HitSandBlocksAt(engine::Vec2 at, engine::SceneObject& by)
{
    engine::World* world = engine::World::Current();
    if (!world) return;
    for (engine::Collider* c : engine::Physics::Of(*world).OverlapPointAll(at)) {
        SandBlock* block = c ? c->GetObject().GetComponent<SandBlock>() : nullptr;
        if (!block) continue;
        GroundHit hit;
        hit.hitObject = &by;
        block->OnHit(hit);
    }
}

} // namespace

// PDirt

void PDirt::RegisterTemplates()
{
    // The three spot templates differ only in m_Type, which decides whether dirt, a gem or both
    // appear.
    const std::pair<std::string_view, PDirtType> spots[] = {
        {kTemplateName, PDirtType::Both}, {kDirtOnlyTemplateName, PDirtType::DirtOnly}, {kGemOnlyTemplateName, PDirtType::GemOnly}};
    for (const auto& [name, type] : spots) {
        engine::Templates::Register(std::string(name), [type = type](engine::SceneObject& root, const engine::Value&) {
            ObjectImporter& importer = root.AddComponent<ObjectImporter>();
            // Half of a 16-unit editor tile to the right and down, which puts the object in the
            // middle of its 2 x 2 cells.
            importer.m_EditorToGamePositionOffset = {8.0f, -8.0f, 0.0f};
            PDirt& spot = root.AddComponent<PDirt>();
            spot.m_Type = type;
            spot.m_Rend = &root.AddComponent<engine::SpriteRenderer>();
            spot.m_Rend->SetSprite(engine::SpriteLibrary::Get(kSpotSprite));
            importer.m_InitEvent.Add([&spot](const ObjectImporter::INIT_DATA& data) { spot.Init(data); });
        });
    }
    engine::Templates::Register(std::string(kTriggerTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_EditorToGamePositionOffset = {8.0f, -8.0f, 0.0f};
        PDirtTrigger& trigger = root.AddComponent<PDirtTrigger>();
        trigger.m_Sprite = &root.AddComponent<engine::SpriteRenderer>();
        trigger.m_Sprite->SetSprite(engine::SpriteLibrary::Get(kTriggerSprite));
        trigger.m_Animated = &root.AddComponent<Animated>();
        engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
        box.SetSize({PDirtTrigger::kHitBox, PDirtTrigger::kHitBox});
        box.SetTrigger(true);
        root.SetTag("destructible");
        // The hit receiver holds a handle and not a reference, because the trigger destroys itself
        // when it fires; a hit that arrives later finds nothing and does nothing.
        engine::Handle<PDirtTrigger> handle(&trigger);
        // Without this service the trigger takes no hits, but it can still fire from OnFixedUpdate
        // when its cover breaks.
        if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
            attach(root, [handle](const GroundHit& hit) {
                const PDirtHit pHit{hit.byHero, hit.byBlitzsharpener};
                if (PDirtTrigger* t = handle.Get()) t->TriggerDirt(&pHit);
            });
        }
        importer.m_InitEvent.Add([&trigger](const ObjectImporter::INIT_DATA& data) { trigger.Init(data); });
    });
}

void PDirt::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Data = data;
    m_Level = IMovingLevel::Of(GetObject());
    // Remembers whether dirt was here before the spot formed anything; RemoveDirt leaves such dirt
    // in place. It needs m_Level, so it comes after the lookup.
    m_OverDirt = TileExists();
    if (m_Level) m_Level->PDirts().push_back(this);
}

void PDirt::OnDestroy()
{
    if (m_Level) std::erase(m_Level->PDirts(), this);
}

// Steps half a cell left and up from the spot's centre into the top-left of its four cells: (8,
// -8) gives (4, -4), the middle of an 8-unit cell.
engine::Vec2 PDirt::LocalTopLeft() const
{
    const engine::Vec3 p = GetObject().LocalPosition();
    return {p.x - kHalfCell, p.y + kHalfCell};
}

Int2 PDirt::Cell() const { return TileGrid::GridPositionFromPosition(LocalTopLeft()); }

// Looks at the top-left cell alone, so that one cell decides whether the spot's dirt counts as
// present.
bool PDirt::TileExists() const
{
    const TileGrid* grid = m_Level ? m_Level->Terrain().FrontTileGrid() : nullptr;
    const Int2 c = Cell();
    return grid && grid->GetDiggableTile(c.x, c.y, true) != nullptr;
}

void PDirt::GoldSparkles()
{
    for (int i = 0; i < kGoldSparkles; ++i) {
        PoolEffect(kGoldSparklePool, Cosmetic().Next(0, kGoldSparkles), Jittered(GetObject().Position()));
    }
}

// Returns false only when the spot has already formed; true does not promise that dirt was made,
// since a body in the way or a missing theme set prevents it.
bool PDirt::CreateDirt()
{
    if (m_Created) return false;
    if (m_Rend) m_Rend->SetEnabled(false);
    m_Created = true;
    const engine::Vec3 p = GetObject().Position();
    if (m_Type != PDirtType::GemOnly && m_Level) {
        bool blocked = false;
        if (engine::World* world = engine::World::Current()) {
            engine::Physics& physics = engine::Physics::Of(*world);
            // Brings the colliders up to date with objects moved earlier in the step, so that the
            // overlap test sees them where they now stand.
            physics.SyncTransforms();
            blocked = physics.OverlapBox({p.x, p.y}, {kBlockerBox, kBlockerBox}, 0.0f,
                                         engine::QueryFilter{m_EnemyPlayerLayers, true}) != nullptr;
        }
        bool made = false;
        if (!blocked) {
            if (const DiggableTileSet* set = m_Level->ThemeDirtSet()) {
                // Dirt already in the cell counts as made even when no new tile was created.
                made = DiggableBigTile::CreateInstantly(m_Level->Terrain(), LocalTopLeft(), *set) != nullptr || TileExists();
            }
            HitSandBlocksAt({p.x, p.y}, GetObject());
            PoolEffect(kDirtParticlePool, Cosmetic().Next(0, kDirtParticleVariants), Jittered(p),
                       {static_cast<float>(Cosmetic().Next(-50, 50)), kParticleUpSpeed});
        }
        // A dirt-only spot ends here without a gem, and sparkles only if there is dirt to show.
        if (m_Type == PDirtType::DirtOnly) {
            if (made) GoldSparkles();
            return true;
        }
    }
    if (s_MakeGem) m_Gem = s_MakeGem(*this);
    GoldSparkles();
    return true;
}

// Judges by what is left in the world, not by an event: dirt is gone when its cell is empty, a gem
// when its object is missing, inactive or no longer kinematic.
bool PDirt::HasPlayerRemovedPBlock() const
{
    auto gemTaken = [this] {
        const engine::SceneObject* gem = m_Gem.Get();
        if (!gem || !gem->ActiveInHierarchy()) return true;
        // A gem in its dirt is held kinematic; a body of its own means it was knocked loose or taken.
        const engine::Rigidbody* body = gem->GetComponent<engine::Rigidbody>();
        return body && !body->IsKinematic();
    };
    switch (m_Type) {
    case PDirtType::GemOnly: return gemTaken();
    case PDirtType::DirtOnly: return !TileExists();
    // With no gem maker set the handle is empty, which gemTaken would read as taken; the s_MakeGem
    // test leaves such a spot to be judged by its dirt alone.
    case PDirtType::Both: return !TileExists() || (s_MakeGem && gemTaken());
    }
    return false;
}

// Takes back what the player left. It returns false when nothing has formed, and also when the
// content was already taken, in which case the spot is destroyed instead of being made ready
// again.
bool PDirt::RemoveDirt()
{
    if (!m_Created) return false;
    if (HasPlayerRemovedPBlock()) {
        engine::Destroy(&GetObject());
        return false;
    }
    if (m_Type != PDirtType::GemOnly) {
        // Digs only where the spot brought its own dirt; terrain that was there at Init stays.
        if (!m_OverDirt && m_Level) {
            const engine::Vec3 p = GetObject().Position();
            TerrainDig::Dig(m_Level->Terrain(), DigShape::Box({p.x, p.y}, {kRemoveDigHalf, kRemoveDigHalf}));
        }
        if (m_Type == PDirtType::DirtOnly) {
            GoldSparkles();
            m_Gem.Reset();
            m_Created = false;
            return true;
        }
    }
    // The gem is switched off, not destroyed, and the handle is dropped below, so the next
    // CreateDirt asks for a new gem.
    if (engine::SceneObject* gem = m_Gem.Get()) {
        gem->SetParent(nullptr, true);
        gem->SetActive(false);
    }
    GoldSparkles();
    m_Gem.Reset();
    // Lets CreateDirt run again, and keeps OnFixedUpdate from reading the emptied gem handle as a
    // taken gem and destroying the spot.
    m_Created = false;
    return true;
}

void PDirt::OnFixedUpdate()
{
    // Checked in every step while formed, so a spot that was emptied does not wait for RemoveDirt
    // to go away.
    if (m_Created && HasPlayerRemovedPBlock()) engine::Destroy(&GetObject());
}

// PDirtTrigger

void PDirtTrigger::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Data = data;
    m_Level = IMovingLevel::Of(GetObject());
    // One dirt cell of the four is enough to be on dirt, while CompletelyFull wants all four, so
    // losing a single cell uncovers the trigger.
    m_OnDirt = !CompletelyDugOut();
    FindWhatItSitsOn();
    // The order matters: GetAnimType reads m_OnSandblock, which FindWhatItSitsOn sets, and GetAnim
    // reads m_AnimType.
    m_AnimType = GetAnimType();
    if (m_AnimType == ANIM_TYPE::BACKWALL && m_Sprite) m_Sprite->SetSortingLayerName("Doors");
    const std::string anim = GetAnim();
    // If the clip does not exist, the sprite set by the template stays.
    if (m_Animated && m_Animated->HasAnimation(anim)) m_Animated->PlayAnimation(anim, true);
}

void PDirtTrigger::FindWhatItSitsOn()
{
    engine::World* world = engine::World::Current();
    if (!world) return;
    engine::Physics& physics = engine::Physics::Of(*world);
    physics.SyncTransforms();
    const engine::Vec3 p = GetObject().Position();
    bool sandFound = false;
    for (engine::Collider* c : physics.OverlapPointAll({p.x, p.y}, engine::QueryFilter{m_MovingObjectsAndDestructibleLayer, true})) {
        engine::SceneObject& object = c->GetObject();
        // Skips the trigger's own box, which also lies under this point, and those of other
        // triggers.
        if (object.GetComponentInParent<PDirtTrigger>(true)) continue;
        // The first moving object found is kept; OnFixedUpdate then follows its movement.
        if (!m_MovingProperty) m_MovingProperty = object.GetComponent<MovingProperty>();
        if (!sandFound && object.GetComponentInParent<SandBlock>(true)) {
            sandFound = true;
            m_SandBlockObjectOverlapping = object.GetComponent<SandBlock>();
        }
    }
    SandBlock* block = m_SandBlockObjectOverlapping.Get();
    if (!block) return;
    if (const engine::Collider* collider = block->GetObject().GetComponent<engine::Collider>()) {
        const engine::Rect b = collider->Bounds();
        // Centres the trigger on the block and keeps its own depth: bounds from x 32 with width 16
        // give x 40.
        GetObject().SetPosition(engine::Vec3{b.x + b.width * 0.5f, b.y + b.height * 0.5f, p.z});
    }
    m_OnSandblock = true;
}

bool PDirtTrigger::CompletelyDugOut() const
{
    const TileGrid* grid = m_Level ? m_Level->Terrain().FrontTileGrid() : nullptr;
    // No grid reads as dug out here and as not full in CompletelyFull, so without terrain the
    // trigger is not on dirt and can be hit directly.
    if (!grid) return true;
    DiggableTile* cells[4] = {};
    TileGrid::GetSmallDiggableTiles(*grid, m_Data.xEditorTile, m_Data.yEditorTile, cells);
    for (DiggableTile* c : cells) {
        if (c) return false;
    }
    return true;
}

bool PDirtTrigger::CompletelyFull() const
{
    // On a sand block the cells are not looked at: the cover holds as long as the block exists and
    // is active.
    if (m_OnSandblock) {
        const SandBlock* block = m_SandBlockObjectOverlapping.Get();
        return block && block->GetObject().ActiveInHierarchy();
    }
    const TileGrid* grid = m_Level ? m_Level->Terrain().FrontTileGrid() : nullptr;
    if (!grid) return false;
    DiggableTile* cells[4] = {};
    TileGrid::GetSmallDiggableTiles(*grid, m_Data.xEditorTile, m_Data.yEditorTile, cells);
    for (DiggableTile* c : cells) {
        if (!c) return false;
    }
    return true;
}

PDirtTrigger::ANIM_TYPE PDirtTrigger::GetAnimType() const
{
    const TileGrid* grid = m_Level ? m_Level->Terrain().FrontTileGrid() : nullptr;
    if (!grid) return ANIM_TYPE::BACKWALL;
    // An editor tile spans 2 x 2 cells, so tile (5, 3) starts at cell (10, 6). Only this top-left
    // cell chooses the picture.
    const int x = 2 * m_Data.xEditorTile;
    const int y = 2 * m_Data.yEditorTile;
    if (grid->GetAutoTileWithinLevel(x, y)) return ANIM_TYPE::WALL;
    const DiggableTile* dirt = grid->GetDiggableTile(x, y, true);
    // The condition groups as (sand block or generic tile): either one gives the solid picture,
    // and neither gives the back wall.
    if (!dirt) return m_OnSandblock || grid->GetGenericTile(x, y) ? ANIM_TYPE::DIRT_AND_MISC_SOLID : ANIM_TYPE::BACKWALL;
    const int id = dirt->SetId();
    if (id == DiggableTileSet::ASH) return ANIM_TYPE::ASH;
    if (id == DiggableTileSet::COAL) return ANIM_TYPE::COAL;
    if (id == DiggableTileSet::NORMAL && dirt->m_Indestructible) return ANIM_TYPE::HARD;
    if (id == DiggableTileSet::SPIKY) return ANIM_TYPE::SPIKE;
    return ANIM_TYPE::DIRT_AND_MISC_SOLID;
}

// The theme sets the prefix for walls, plain dirt and back walls, as in "hive back" for HIVE;
// coal, ash, spike and hard look the same in every theme. Themes not listed use "mushroom".
std::string PDirtTrigger::GetAnim() const
{
    std::string prefix = "mushroom";
    switch (StageLink::Theme()) {
    case ThemeId::SMELT_WORKS: prefix = "smelt_works"; break;
    case ThemeId::WATER: prefix = "water"; break;
    case ThemeId::HIVE: prefix = "hive"; break;
    case ThemeId::MAGIC_LANDFILL: prefix = "magic_landfill"; break;
    case ThemeId::DK_CASTLE: prefix = "dk_castle"; break;
    case ThemeId::CHRYSTAL_CORE: prefix = "crystal_core"; break;
    default: break;
    }
    switch (m_AnimType) {
    case ANIM_TYPE::WALL: return prefix;
    case ANIM_TYPE::DIRT_AND_MISC_SOLID: return prefix + " dirt";
    case ANIM_TYPE::BACKWALL: return prefix + " back";
    case ANIM_TYPE::COAL: return "coal";
    case ANIM_TYPE::ASH: return "ash";
    case ANIM_TYPE::SPIKE: return "spike";
    case ANIM_TYPE::HARD: return "hard";
    }
    return prefix;
}

// A null hit means that the cover broke, so the test of who struck is skipped.
void PDirtTrigger::TriggerDirt(const PDirtHit* hit)
{
    if (m_Triggered) return;
    // A trigger still fully covered ignores hits; its cover has to be broken first.
    if ((m_OnDirt || m_OnSandblock) && CompletelyFull()) return;
    if (hit && !hit->byHero && !hit->byBlitzSharpener) return;
    // Set before the callback and the effects, so that a further hit or step cannot fire the
    // trigger a second time.
    m_Triggered = true;
    const engine::Vec3 p = GetObject().Position();
    if (s_TriggerPDirt) s_TriggerPDirt(m_VisibleTime, p);
    if (m_Sprite) m_Sprite->SetEnabled(false);
    if (!m_TriggerEffectPrefab.empty()) engine::Templates::TryInstantiate(m_TriggerEffectPrefab, {p.x, p.y, 0.0f});
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kShake, kShake, 1.3f, 0.82f, 1.0f, false, true);
    engine::Destroy(&GetObject());
}

void PDirtTrigger::OnFixedUpdate()
{
    if (m_Triggered) return;
    // A broken cover fires the trigger before it moves or sparkles in this step.
    if ((m_OnDirt || m_OnSandblock) && !CompletelyFull()) {
        TriggerDirt(nullptr);
        return;
    }
    // Adds the same step movement as the object beneath, so the trigger stays in place on it.
    if (m_MovingProperty) GetObject().SetPosition(GetObject().Position() + m_MovingProperty->GetMovement());
    // One chance in every 13 fixed steps at 0.18 gives a sparkle about every 72 steps on average.
    if (m_Level && engine::Time::FixedStepCount() % kSparkleEveryFrames == 0 && Cosmetic().NextDouble() < kSparkleChance) {
        const double a = Cosmetic().NextDouble() * 6.283185307179586;
        // The square root spreads the points evenly over the disc; without it they would crowd the
        // centre. A draw of 0.25 gives 0.5, which is 4 units out.
        const double r = std::sqrt(Cosmetic().NextDouble());
        const engine::Vec3 p = GetObject().Position();
        PoolEffect(kSecretSparklePool, 0,
                   {p.x + kSparkleRadius * static_cast<float>(r * std::cos(a)),
                    p.y + kSparkleRadius * static_cast<float>(r * std::sin(a)), p.z});
    }
}
