/*
 * Creates, ages and removes the flames left by jumps, and drives the aura shown on the hero. A
 * jump passes the stage's checks, settles on a ground height, clears room among the existing
 * flames, then instantiates the template and starts a fire spread. Each flame then runs from SPAWN
 * through IDLE to DESPAWN, moved on by animation callbacks and by checks in the fixed update.
 * Enabled flames share one list, which enforces the limits on spacing and number. Flames and aura
 * both read the level through the hooks returned by Stage().
 */
#include "terrain/moving/FlameJump.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Extensions.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/moving/MovingHeroLink.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {

// The ray starts 1 above the feet and is 9 long, so it reaches 8 below them: feet at y = 50 probe
// from 51 down to 42.
constexpr float kGroundRayLift = 1.0f;
constexpr float kGroundRayLength = 9.0f;
constexpr float kMovingGroundPointDrop = 4.0f;
constexpr float kGroundProbeRadius = 0.5f;
constexpr int kFirstSortingOrder = 2;
constexpr int kLastSortingOrder = 12;
constexpr float kFireLift = 20.0f;
constexpr int kFireSideCells = 1;
constexpr int kFireUpDownCells = 3;
constexpr float kShootVolume = 0.55f;
constexpr int kShootGap = 8;
constexpr int kWaterRows = 5;
constexpr int kFlameDamageHalfPips = 2;   // until the template's data says otherwise

std::vector<FlameJump*>& AllFlames()
{
    // A function-local static is built on first use, so the list exists whenever the first flame
    // registers, whatever the initialisation order of other globals.
    static std::vector<FlameJump*> s_Flames;
    return s_Flames;
}

engine::SystemRandom& Cosmetic()
{
    static engine::SystemRandom s_Random;
    return s_Random;
}

} // namespace

FlameJumpStage& FlameJump::Stage()
{
    // One shared set of hooks, handed out by reference. Callers look them up on each use, so a
    // hook assigned later takes effect from the next jump or step.
    static FlameJumpStage s_Stage;
    return s_Stage;
}

const std::vector<FlameJump*>& FlameJump::Instances() { return AllFlames(); }

bool FlameJump::IsFlameJumpPausedInLevel(const ITerrainLevel& level)
{
    return level.SpecialRoomType() != 0 || level.IsSideRoomLevel();
}

void FlameJump::OnPlayerJump()
{
    const std::optional<MovingHeroLink::Hero> hero = MovingHeroLink::Current();
    if (hero) OnPlayerJump(hero->position, false);
}

void FlameJump::OnPlayerJump(engine::Vec2 heroPosition, bool onMobileGear)
{
    FlameJumpStage& stage = Stage();
    if (!stage.isFlameJumpActive()) return;
    // Having no current level does not count as paused; the jump still goes on to CreateInstance.
    if (const ITerrainLevel* level = stage.currentLevel(); level && IsFlameJumpPausedInLevel(*level)) return;
    CreateInstance(heroPosition, onMobileGear);
}

FlameJump* FlameJump::CreateInstance(engine::Vec2 heroPosition, bool onMobileGear)
{
    if (onMobileGear) return nullptr;
    // The hero's position is at his feet: the flame stands on the ground he jumped from.
    engine::Vec2 p = heroPosition;

    // Moving ground carries the flame; anything else puts it on the cell grid.
    bool onMovingGround = false;
    ITerrainLevel* level = nullptr;
    MovingProperty* movingGround = nullptr;
    const std::optional<engine::RayHit> hit = engine::Physics::Get().RayCast(
        {p.x, p.y + kGroundRayLift}, {0.0f, -1.0f}, kGroundRayLength, engine::QueryFilter::Solid(engine::LayerMask::Everything()));
    // The MovingProperty may sit on a parent of the collider that was hit. The flame then takes
    // the exact height of the hit and the level found at that point. A hit on other ground is
    // handled like a miss: y is rounded to the cell size and the current level is used.
    if (hit && hit->object && (movingGround = hit->object->GetComponentInParent<MovingProperty>())) {
        p.y = hit->point.y;
        level = Stage().levelAt({p.x, p.y});
        onMovingGround = true;
    } else {
        p.y = static_cast<float>(Extensions::RoundedToNearestMultipleOf(p.y, TileGrid::kCellSize));
        level = Stage().currentLevel();
    }

    std::vector<FlameJump*> burning;
    for (FlameJump* flame : AllFlames()) {
        // Flames already going out are skipped, so they take up none of the places counted below.
        if (flame->IsDespawning()) continue;
        const engine::Vec2 d = flame->GetObject().Position2D() - p;
        // Squared distances avoid a square root. Offsets of 6 and 5 give 61, under 64, so the old
        // flame is replaced; 6 and 6 give 72 and both stay. Exactly 8 apart also stays.
        if (d.x * d.x + d.y * d.y < kReplaceDistance * kReplaceDistance) {
            flame->Despawn();
        } else {
            burning.push_back(flame);
        }
    }
    // Counted after the close flames are dropped. With lifetimes 120, 60 and 10 all farther away,
    // the one at 120 goes; had one of them been within 8, only two would remain and no other would
    // be removed.
    if (static_cast<int>(burning.size()) >= kMaxFlames) {
        FlameJump* oldest = *std::max_element(burning.begin(), burning.end(),
                                              [](const FlameJump* a, const FlameJump* b) { return a->lifetime < b->lifetime; });
        oldest->Despawn();
    }

    engine::SceneObject* object = engine::Templates::TryInstantiate(kTemplateName, engine::Vec3{p.x, p.y, 0.0f});
    FlameJump* flame = object ? object->GetComponent<FlameJump>() : nullptr;
    if (!flame) return nullptr;
    // Each new flame is drawn at the next order, running 3, 4 and so on to 12, then back to 2, so
    // flames burning together get different orders.
    if (++lastSortingOrder > kLastSortingOrder) lastSortingOrder = kFirstSortingOrder;
    if (flame->flameRend) flame->flameRend->SetSortingOrder(lastSortingOrder);
    flame->curLevel = level;
    if (onMovingGround) {
        // The foot probe moves from 1 to 5 below the flame's position, so HasGround looks deeper
        // while the flame rides.
        flame->groundPoint.y -= kMovingGroundPointDrop;
        flame->ridingGround = movingGround;
    }
    CircularFloodFill::LaunchFireSpread(level, {p.x, p.y + kFireLift}, kFireSideCells, kFireUpDownCells);
    const float pitch = 0.95f + 0.05f * static_cast<float>(Cosmetic().NextDouble());
    SoundManager::Play(kShootSound, kShootVolume, false, kShootGap, false, pitch, 128);
    return flame;
}

void FlameJump::OnEnable() { AllFlames().push_back(this); }

void FlameJump::OnDisable()
{
    std::vector<FlameJump*>& all = AllFlames();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void FlameJump::OnStart()
{
    // The hitbox stays off until OnSpawnEnd, so the trigger is inactive while the flame appears.
    // Without an animator there is no clip to wait for and the flame goes idle at once.
    if (hitbox) hitbox->SetEnabled(false);
    if (!flameAnim) {
        OnSpawnEnd();
        return;
    }
    // The callbacks hold a handle instead of a bare pointer, so one that fires after the flame is
    // gone finds nothing and does nothing.
    engine::Handle<FlameJump> self(this);
    flameAnim->SetEndOfAnimDelegate("spawn", [self] {
        if (FlameJump* f = self.Get()) f->OnSpawnEnd();
    });
    flameAnim->SetEndOfAnimDelegate("despawn", [self] {
        if (FlameJump* f = self.Get()) engine::Destroy(&f->GetObject());
    });
    flameAnim->PlayAnimation("spawn", true);
}

void FlameJump::OnSpawnEnd()
{
    // A flame can be sent away while still spawning. This check keeps a late end of "spawn" from
    // turning the hitbox back on and returning the flame to IDLE.
    if (curState != STATE::SPAWN) return;
    if (hitbox) hitbox->SetEnabled(true);
    curState = STATE::IDLE;
    if (flameAnim) flameAnim->PlayAnimation("idle", true);
}

void FlameJump::OnFixedUpdate()
{
    // Carried along by the moving ground it stands on, as the ground detectors carry their objects.
    if (const MovingProperty* ground = ridingGround.Get();
        ground && groundDetectionOn && ground->IsEnabled() && ground->m_DetectedByGroundDetection) {
        // Moves before the checks below, so water and ground are tested at the carried position.
        GetObject().SetPosition(GetObject().Position() + ground->GetMovement());
    }
    ++lifetime;
    if (lifetime % kWaterCheckEvery == 0 && IsTouchingWaterTile()) Despawn();
    // The ground is first tested on step 11. Despawn clears groundDetectionOn, which ends both
    // this test and the ride.
    if (lifetime > kGroundGraceFrames && groundDetectionOn && !HasGround()) Despawn();
    // The idle count excludes the spawn animation, so a flame's lifetime can exceed 150.
    if (curState == STATE::IDLE && ++idleTimer >= kIdleFrames) Despawn();
}

void FlameJump::Despawn()
{
    // Several checks in one step may call this. Only the first acts; otherwise the "despawn" clip
    // would restart and put off the destruction that waits for its end.
    if (curState == STATE::DESPAWN) return;
    curState = STATE::DESPAWN;
    if (hitbox) hitbox->SetEnabled(false);
    groundDetectionOn = false;
    if (flameAnim) {
        flameAnim->PlayAnimation("despawn", true);
    } else {
        engine::Destroy(&GetObject());
    }
}

bool FlameJump::IsTouchingWaterTile() const
{
    const TileGrid* grid = curLevel ? curLevel->FrontTileGrid() : nullptr;
    if (!grid) return false;
    const engine::Vec3 origin = curLevel->LevelObject().Position();
    const engine::Vec3 p = GetObject().Position();
    // Grid cells are relative to the level's origin, so it is subtracted from the world position
    // first. For cell (10, 20) the loop reads columns 10 and 11 in rows 15 to 19.
    const Int2 c = TileGrid::GridPositionFromPosition({p.x - origin.x, p.y - origin.y});
    for (int dy = -kWaterRows; dy <= -1; ++dy) {
        if (grid->HasWaterTile(c.x, c.y + dy) || grid->HasWaterTile(c.x + 1, c.y + dy)) return true;
    }
    return false;
}

bool FlameJump::HasGround() const
{
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 foot{p.x + groundPoint.x, p.y + groundPoint.y};
    // Solid bodies (moving platforms, blocks) are ground as well as the grid's walls and dirt.
    if (engine::World* world = engine::World::Current();
        world && engine::Physics::Of(*world).OverlapCircle(foot, kGroundProbeRadius, engine::QueryFilter::Solid(engine::LayerMask::Everything()))) {
        return true;
    }
    const TileGrid* grid = curLevel ? curLevel->FrontTileGrid() : nullptr;
    if (!grid) return true;   // no level to read: the flame keeps burning
    const engine::Vec3 origin = curLevel->LevelObject().Position();
    const Int2 c = TileGrid::GridPositionFromPosition({foot.x - origin.x, foot.y - origin.y});
    return grid->IsSolidTile(c.x, c.y) || grid->GetDiggableTile(c.x, c.y, false) != nullptr;
}

void FlameJump::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& v) {
        engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
        r.SetSortingLayerName(TerrainLayers::kEffects);
        Animated& anim = root.AddComponent<Animated>();
        // Each library clip is renamed to its short form: "flame jump spawn" becomes "spawn", the
        // name that OnStart and the state changes use. All three must match.
        for (const char* name : {"spawn", "idle", "despawn"}) anim.AddAnimationFromLibrary(std::string("flame jump ") + name).name = name;
        engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
        box.SetSize({10.0f, 12.0f});
        box.SetOffset({0.0f, 6.0f});
        box.SetTrigger(true);
        FlameJump& flame = root.AddComponent<FlameJump>();
        flame.flameRend = &r;
        flame.flameAnim = &anim;
        flame.hitbox = &box;
        // The flame burns whoever touches it and goes out once it has hurt the hero.
        engine::Handle<FlameJump> handle(&flame);
        HazardLinks::Services().addFireDamage(root, v["damagePoints"].AsInt(kFlameDamageHalfPips), [handle] {
            if (FlameJump* f = handle.Get()) f->OnDamagePlayer();
        });
    });
}

void FlameJumpPlayerEffects::Play(std::string_view name)
{
    if (anim) anim->PlayAnimation(name, true);
    if (renderer) renderer->SetEnabled(name != "hidden");
}

void FlameJumpPlayerEffects::OnStart()
{
    if (!anim) return;
    engine::Handle<FlameJumpPlayerEffects> self(this);
    anim->SetEndOfAnimDelegate("idle", [self] {
        if (FlameJumpPlayerEffects* e = self.Get()) e->OnIdleLoopEnd();
    });
}

void FlameJumpPlayerEffects::Toggle(bool on)
{
    // Switching off only records the wish; OnIdleLoopEnd carries it out, so the aura finishes its
    // current loop. Switching on again before then cancels it.
    shouldBeOff = !on;
    if (on) {
        isOn = true;
        if (!shouldHide) Play("idle");
    }
}

void FlameJumpPlayerEffects::OnIdleLoopEnd()
{
    if (shouldBeOff) {
        isOn = false;
        Play("hidden");
    } else if (shouldHide) {
        // Hiding leaves isOn set, so OnFixedUpdate can bring the aura back.
        Play("hidden");
    }
}

void FlameJumpPlayerEffects::OnPlayerEnterWarpDoor() { Play("hidden"); }

void FlameJumpPlayerEffects::OnFixedUpdate()
{
    // While the aura is off, shouldHide keeps its last value. Toggle may act on that old value,
    // and the next step refreshes it.
    if (!isOn) return;
    const ITerrainLevel* level = FlameJump::Stage().currentLevel();
    shouldHide = heroHidden() || (level && FlameJump::IsFlameJumpPausedInLevel(*level));
    // Restarts only from "hidden", so a running idle loop is not reset each step and can reach its
    // end callback.
    if (!shouldHide && anim && anim->GetCurrentAnimation() == "hidden") Play("idle");
}
