/*
 * Carries the hidden hero through magic dirt as a separate body that moves a fixed distance per
 * physics step. Init picks the facing and starts PhaseCor, which tests the entry, takes the hero
 * over, then each step looks for dirt, rebounders and walls until the dirt ends and ExitDirt gives
 * the hero back. m_FacingDirection is the main axis of travel, and m_MoveDir is the actual
 * heading, which held directions may bend away from it. Meanwhile OnFixedUpdate keeps the hero at
 * the body and OnUpdate records the held directions. The tests read the level's front grid through
 * check points that are mirrored with the body's x scale, so the scale must be right before they
 * run.
 */
#include "player/tools/PhasingDelvar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/links/IDamageSource.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/portals/Teleporter.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"

namespace {
constexpr float kMinLength = 0.00001f;
constexpr float kSnapThreshold = 0.6f;
constexpr float kSpikeBoxSize = 7.0f;
// The rebounder ray is at least this long, so a slow body still looks two cells ahead.
constexpr float kReboundMinDistance = 16.0f;
constexpr float kReboundExtra = 16.0f;
constexpr float kReboundPlacement = 8.0f;
constexpr float kReboundTieDistance = 0.1f;
constexpr float kReboundVolume = 0.7f;
constexpr float kEffectVolume = 0.7f;
constexpr float kWallShake = 8.0f;
constexpr float kExitSideOffset = 15.0f;
constexpr float kBendSideThreshold = 0.1f;
constexpr float kBoostX = 400.0f, kBoostY = 500.0f, kBoostBend = 300.0f;
constexpr int kBoostBouncedFrames = 30;
constexpr int kExitInvincibleFrames = 2;
constexpr engine::Vec2 kExitDigSize{16.0f, 16.0f};
constexpr int kExitDigDustPuffs = 3;
constexpr float kEnterEffectOffset = 12.0f;
// Negative, so the exit effect lands behind the body, while the enter effect lands ahead of it.
constexpr float kExitEffectOffset = -16.0f;
// The free-spot test: a box the size of the hero, its centre this far above the feet.
constexpr engine::Vec2 kFreeBox{20.1f, 23.1f};
constexpr float kFreeBoxAboveFeet = 12.0f;
// Counted in cells of 8 units and tried in this order, so the hero stays put if possible and
// otherwise moves as little as possible.
constexpr int kFreeOffsets[] = {0, 1, -1, 2, -2};
constexpr engine::Color kFlashColour{0.65f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kNoFlash{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::string_view kSpikeLayer = "Spike";

float Length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
engine::Vec2 Normalised(engine::Vec2 v)
{
    const float l = Length(v);
    // A vector of almost no length gives zero instead of a division by nearly nothing.
    return l <= kMinLength ? engine::Vec2{} : engine::Vec2{v.x / l, v.y / l};
}
float Dot(engine::Vec2 a, engine::Vec2 b) { return a.x * b.x + a.y * b.y; }
float SqrDistance(engine::Vec2 a, engine::Vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

bool IsVertical(PhasingDelvar::DIRECTION d) { return d == PhasingDelvar::DIRECTION::UP || d == PhasingDelvar::DIRECTION::DOWN; }

// The spike's points face its transform's up vector.
engine::Vec2 UpVector(const engine::SceneObject& object)
{
    // Rotation is in degrees, counter-clockwise: 0 gives (0, 1) and 90 gives (-1, 0).
    const float radians = object.Rotation() * 3.14159265358979f / 180.0f;
    return {-std::sin(radians), std::cos(radians)};
}

engine::Physics* CurrentPhysics()
{
    engine::World* world = engine::World::Current();
    return world ? &engine::Physics::Of(*world) : nullptr;
}

// The template's check sets, every one of which the body needs to move.
struct CheckSetKey {
    std::string_view key;
    // A pointer to the member, so the same table fills the sets in RegisterTemplate and verifies
    // them in HasCheckSets.
    std::vector<engine::Vec2> PhasingDelvar::*set;
    // The extra sets may stay empty: a set without points passes its test in
    // CanPhaseAtCurrentPosition.
    bool required;
};
constexpr CheckSetKey kCheckSets[] = {
    {"horizontalChecks", &PhasingDelvar::m_HorizontalChecks, true},
    {"horizontalWallChecks", &PhasingDelvar::m_HorizontalWallChecks, true},
    {"extraHorizontalChecks", &PhasingDelvar::m_ExtraHorizontalChecks, false},
    {"cancelHorizontalChecks", &PhasingDelvar::m_CancelHorizontalChecks, true},
    {"downChecks", &PhasingDelvar::m_DownChecks, true},
    {"downWallChecks", &PhasingDelvar::m_DownWallChecks, true},
    {"extraDownChecks", &PhasingDelvar::m_ExtraDownChecks, false},
    {"cancelDownChecks", &PhasingDelvar::m_CancelDownChecks, true},
    {"upChecks", &PhasingDelvar::m_UpChecks, true},
    {"upWallChecks", &PhasingDelvar::m_UpWallChecks, true},
    {"extraUpChecks", &PhasingDelvar::m_ExtraUpChecks, false},
};

// Shared by the bodies, so a template without its sets is reported once and not at each dig into
// magic dirt.
bool s_MissingChecksLogged = false;
} // namespace

// ---------------------------------------------------------------- directions

engine::Vec2 PhasingDelvar::GetVectorFromDirection(DIRECTION d)
{
    switch (d) {
    case DIRECTION::LEFT: return {-1.0f, 0.0f};
    case DIRECTION::RIGHT: return {1.0f, 0.0f};
    case DIRECTION::UP: return {0.0f, 1.0f};
    // NONE falls in here too and counts as down.
    default: return {0.0f, -1.0f};
    }
}

PhasingDelvar::DIRECTION PhasingDelvar::GetDirectionFromVector(engine::Vec2 v)
{
    // Vertical is tested first, so a diagonal such as (1, 0.1) gives UP. NONE comes back for a
    // zero vector.
    if (v.y < 0.0f) return DIRECTION::DOWN;
    if (v.y > 0.0f) return DIRECTION::UP;
    if (v.x < 0.0f) return DIRECTION::LEFT;
    if (v.x > 0.0f) return DIRECTION::RIGHT;
    return DIRECTION::NONE;
}

PhasingDelvar::DIRECTION PhasingDelvar::GetOppositeDirection(DIRECTION d)
{
    switch (d) {
    case DIRECTION::LEFT: return DIRECTION::RIGHT;
    case DIRECTION::RIGHT: return DIRECTION::LEFT;
    case DIRECTION::UP: return DIRECTION::DOWN;
    case DIRECTION::DOWN: return DIRECTION::UP;
    default: return DIRECTION::DOWN;
    }
}

engine::Vec2 PhasingDelvar::Snapped(engine::Vec2 v)
{
    // Each component is snapped by itself: (0.87, 0.5) becomes (1, 0), but (0.71, 0.71) becomes
    // (1, 1), which is longer than a unit vector.
    auto snap = [](float c) { return std::fabs(c) < kSnapThreshold ? 0.0f : (c >= 0.0f ? 1.0f : -1.0f); };
    return {snap(v.x), snap(v.y)};
}

// ---------------------------------------------------------------- template

void PhasingDelvar::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        const HazardValues v(kTemplateName, values);
        PhasingDelvar& body = root.AddComponent<PhasingDelvar>();
        body.m_Speed = v.Float("speed", body.m_Speed, 0.0f);
        body.m_StartSnapDistance = v.Float("startSnapDistance", body.m_StartSnapDistance, 0.0f);
        body.m_EndSnapDistance = v.Float("endSnapDistance", body.m_EndSnapDistance, 0.0f);
        body.m_DeathEffect = v.String("deathEffect", "");
        // A set the template lacks is left empty here and turned down later, when Init calls
        // HasCheckSets.
        for (const CheckSetKey& set : kCheckSets) body.*set.set = v.Points(set.key, {});
        body.m_DiggableLayer = v.Layers("diggableLayer", engine::Layers::GetMask({"Default", "Dirt", "Diggable ground"}));
        body.m_HitAndReboundLayer = v.Layers("hitAndReboundLayer", engine::Layers::GetMask({"Spike"}));
        body.m_RebounderLayer = v.Layers("rebounderLayer", engine::Layers::GetMask({"Default"}));

        // The touch that hittable objects and portals see: a trigger on the hero's attack layer.
        root.SetLayer(engine::Layers::NameToLayer("Player Attack"));
        engine::BoxCollider& touch = root.AddComponent<engine::BoxCollider>();
        touch.SetSize(v.Vec2("touchSize", {14.0f, 14.0f}));
        touch.SetTrigger(true);
        // Moved by hand each step; a dynamic body without gravity so its touch meets static objects.
        engine::Rigidbody& rigid = root.AddComponent<engine::Rigidbody>();
        rigid.SetGravityScale(0.0f);

        engine::SceneObject& look = root.CreateChild("anim");
        body.m_SpriteRenderer = &look.AddComponent<engine::SpriteRenderer>();
        body.m_SpriteRenderer->SetSortingLayerName("Effects");
        Animated& anim = look.AddComponent<Animated>();
        anim.AddAnimationFromLibrary("phasing delvar").name = "phasing";
        body.m_Anim = &anim;

        Teleportable& teleportable = root.AddComponent<Teleportable>();
        teleportable.body = &rigid;
        // The rigidbody's own velocity is held at zero, so OnFixedUpdate supplies CurrentVelocity
        // from the distance actually moved.
        teleportable.getVelocityFromBody = false;
        body.m_Teleportable = &teleportable;
        teleportable.onTeleportMove.Add([&body](const Teleportable::OnTeleportData& data) {
            // Without an exit portal the rotation counts as 0, which OnTeleportMove turns into UP.
            body.OnTeleportMove(data.outTeleporter ? static_cast<float>(data.outTeleporter->ZRot()) : 0.0f);
        });
    });
}

// ---------------------------------------------------------------- set-up

bool PhasingDelvar::HasCheckSets() const
{
    for (const CheckSetKey& set : kCheckSets) {
        if (set.required && (this->*set.set).empty()) return false;
    }
    return true;
}

void PhasingDelvar::Init(Player& player, bool down, bool right)
{
    m_Player = &player;
    // Kept for a death on the way: ExitDirt then puts the hero back at this spot.
    m_PlayerEnterPosition = engine::Vec3{player.Position().x, player.Position().y, 0.0f};
    m_PrevPosition = GetObject().Position();
    if (!HasCheckSets()) {
        if (!s_MissingChecksLogged) {
            engine::Log::Error("PhasingDelvar: the template \"" + std::string(kTemplateName) +
                               "\" lacks a check set; magic dirt stays a wall");
            s_MissingChecksLogged = true;
        }
        // Giving up here leaves the hero untouched and Instance unset, since neither has been
        // changed yet.
        Remove();
        return;
    }
    Instance = this;
    // Down wins over the sideways flag; right matters only when the dig is not downwards.
    m_FacingDirection = down ? DIRECTION::DOWN : (right ? DIRECTION::RIGHT : DIRECTION::LEFT);
    m_PhaseRoutine = StartRoutine(PhaseCor(GetVectorFromDirection(m_FacingDirection)));
}

void PhasingDelvar::OnTeleportMove(float exitZRotation)
{
    // The angle arrives as a float, so it is rounded before the exact comparisons. Rotation 0
    // sends the body up, 180 down and 270 right; anything else, 90 included, sends it left.
    const int rotation = static_cast<int>(std::lround(exitZRotation));
    if (rotation == 0) {
        m_FacingDirection = DIRECTION::UP;
    } else if (rotation == 180) {
        m_FacingDirection = DIRECTION::DOWN;
    } else if (rotation == 270) {
        m_FacingDirection = DIRECTION::RIGHT;
    } else {
        m_FacingDirection = DIRECTION::LEFT;
    }
    // The heading is reset to the pure facing, so a bend from before the portal does not carry
    // over.
    m_MoveDir = Snapped(GetVectorFromDirection(m_FacingDirection));
    UpdateRotationAndScale();
}

void PhasingDelvar::Remove()
{
    // The guard makes repeated calls harmless. Instance is cleared here at once, so other code
    // stops seeing this body without waiting for OnDestroy.
    if (m_Removed) return;
    m_Removed = true;
    if (Instance == this) Instance = nullptr;
    engine::Destroy(&GetObject());
}

void PhasingDelvar::OnDestroy()
{
    // Covers a body destroyed by other means than Remove; the comparison keeps a newer body's
    // pointer intact.
    if (Instance == this) Instance = nullptr;
}

// ---------------------------------------------------------------- the routine

engine::Routine PhasingDelvar::PhaseCor(engine::Vec2 direction)
{
    // Entry, inside the hero's dig.
    m_MoveDir = direction;
    // This has to precede the dirt tests: WorldPoint mirrors the check points by the x scale, so a
    // body facing left would otherwise test the cells on its right.
    UpdateRotationAndScale();
    // The body jumps forward to where it would sit in the dirt. IsNoDirtBetweenCheckAndPlayer
    // casts back over this same distance.
    GetObject().Translate(engine::Vec3{m_MoveDir.x * m_StartSnapDistance, m_MoveDir.y * m_StartSnapDistance, 0.0f});
    if (!IsDirtToEnter() || IsNoDirtBetweenCheckAndPlayer(m_MoveDir)) {
        engine::Log::Debug("phasing: no magic dirt to enter at " + std::to_string(static_cast<int>(GetObject().Position().x)) +
                           "," + std::to_string(static_cast<int>(GetObject().Position().y)));
        // The hero has not been taken over yet, so removing the body is enough to call the entry
        // off.
        Remove();
        co_return;
    }
    {
        const engine::Vec2 body = GetObject().Position2D();
        const engine::Vec2 hero = m_Player->Position();
        // The jump above could skip a rebounder close to the hero. This ray therefore starts at
        // the hero and covers the gap plus 16 units: a gap of 10 gives a ray of 26.
        const float along = m_MoveDir.x != 0.0f ? std::fabs(body.x - hero.x) : std::fabs(body.y - hero.y);
        CheckRebounder(hero, along + kReboundExtra);
    }
    co_await engine::NextFixedStep();

    SetPlayerPhasing();
    DoEffectInOrientation(kEnterEffect, kEnterEffectOffset);
    PlaySound(kEnterSound, kEffectVolume);
    m_Phasing = true;
    // Tested before the first move, so a wall right behind the entry turns the body round on the
    // spot instead of letting it move into the wall.
    bool wallAhead = IsWallInDirection(GetVectorFromDirection(m_FacingDirection));
    bool first = true;
    while (true) {
        // The first pass keeps the debug data, so the points recorded by the entry tests remain
        // visible for one step.
        if (!first && DEBUG) DEBUG_DATA.clear();
        first = false;
        // More than a question: when the cells straight ahead fail, this may leave the body
        // shifted sideways onto a row or column that passes.
        const bool ahead = IsDirtToContinue();
        // Running out of dirt ends the phase, except with a wall known to be ahead, which sends
        // the body back first.
        if (!ahead && !wallAhead) break;
        if (!wallAhead) {
            // The ray goes out before the move, so a rebounder is met before the body passes it. A
            // hit changes m_MoveDir and the position, and the move below then follows the new
            // heading.
            CheckRebounder(GetObject().Position2D(), std::max(m_Speed, kReboundMinDistance));
            GetObject().Translate(engine::Vec3{m_MoveDir.x * m_Speed, m_MoveDir.y * m_Speed, 0.0f});
            // With no usable direction held, the heading returns to the facing and the bend
            // counter starts over, so a bend must be built up afresh.
            if (m_HoldingDirections.empty() || !TryBendTrajectory()) {
                m_MoveDir = GetVectorFromDirection(m_FacingDirection);
                m_HoldingDirection = DIRECTION::NONE;
                m_BendingSameDirectionTimer = 0;
            }
        }
        const bool wall = wallAhead || IsWallInDirection(GetVectorFromDirection(m_FacingDirection));
        if (wall) {
            const engine::Vec2 f = GetVectorFromDirection(m_FacingDirection);
            Shake(kWallShake * std::fabs(f.x), kWallShake * std::fabs(f.y));
            // Facing and heading both flip, and the next pass moves away from the wall. The scale
            // is updated before that pass because its check points depend on it.
            m_FacingDirection = GetOppositeDirection(m_FacingDirection);
            m_MoveDir = GetVectorFromDirection(m_FacingDirection);
            UpdateRotationAndScale();
            PlaySound(kReboundSound, kReboundVolume);
            engine::Log::Debug("phasing: turned back by a wall at " + std::to_string(static_cast<int>(GetObject().Position().x)) +
                               "," + std::to_string(static_cast<int>(GetObject().Position().y)));
        }
        // The early result is valid for the first pass alone; from here on each pass tests the
        // wall after its own move.
        wallAhead = false;
        co_await engine::NextFixedStep();
    }

    // Leaving.
    m_Phasing = false;
    // ExitDirt moves the body to its final snapped spot, so it runs before the effect and the dig
    // that use this position.
    ExitDirt();
    if (m_Anim) m_Anim->GetObject().SetActive(false);
    DoEffectInOrientation(kExitEffect, kExitEffectOffset);
    PlaySound(kExitSound, kEffectVolume);
    if (Vazovi* service = Vazovi::Instance(); service && Grid()) {
        StageController* stage = StageController::Instance();
        Level* level = stage ? stage->m_CurrentLevel : nullptr;
        if (level) {
            // Every bit is set except CELLS and MAGIC, which leaves those two tile sets out of the
            // exit dig's mask.
            const uint32_t mask = ~static_cast<uint32_t>(DiggableTileSet::CELLS | DiggableTileSet::MAGIC);
            service->Dig(GetObject().Position(), &level->TerrainLink(), kExitDigSize, false, mask, kExitDigDustPuffs);
        }
    }
    engine::Log::Info("phasing: exit at " + std::to_string(static_cast<int>(GetObject().Position().x)) + "," +
                      std::to_string(static_cast<int>(GetObject().Position().y)));
    co_await engine::NextFixedStep();

    // Remove runs before StopPlayerPhasing, so this body is no longer Instance when the relic slot
    // and the virtual buttons are refreshed.
    Player* hero = m_Player;
    Remove();
    if (hero) {
        m_Player = hero;
        StopPlayerPhasing();
    }
}

void PhasingDelvar::OnFixedUpdate()
{
    if (m_Phasing && m_Player) {
        const engine::Vec2 p = GetObject().Position2D();
        // The hero's position is at the feet, the body's at its centre, hence the offset. ExitDirt
        // uses the same one, so the hero does not jump in height when let go.
        const engine::Vec2 feet{p.x, p.y - kHeroBelowBody};
        if (engine::Rigidbody* body = m_Player->Body()) {
            body->SetPosition(feet);
            body->SetVelocity({0.0f, 0.0f});   // held in place, not carried on by the hero's own step
        } else {
            m_Player->GetObject().SetPosition(feet);
        }
    }
    // The routine moves the body; a portal's exit speed must not carry it on.
    if (engine::Rigidbody* own = GetObject().GetComponent<engine::Rigidbody>()) own->SetVelocity({0.0f, 0.0f});
    const engine::Vec3 now = GetObject().Position();
    // This is the distance per fixed step, not per second. Keeping m_PrevPosition up to date in
    // the same place is what makes the difference cover exactly one step.
    if (m_Teleportable) m_Teleportable->CurrentVelocity = now - m_PrevPosition;
    m_PrevPosition = now;
}

void PhasingDelvar::OnUpdate() { RefreshHeldDirections(); }

void PhasingDelvar::RefreshHeldDirections()
{
    const PlayerInput* input = m_Player ? m_Player->Input() : nullptr;
    if (!input) return;
    const PlayerInput::HOR_DIRECTION hor = input->GetHorDirection();
    const std::pair<DIRECTION, bool> held[] = {
        {DIRECTION::LEFT, hor == PlayerInput::HOR_DIRECTION::LEFT},
        {DIRECTION::RIGHT, hor == PlayerInput::HOR_DIRECTION::RIGHT},
        {DIRECTION::DOWN, input->m_HoldingDown},
        {DIRECTION::UP, input->m_HoldingUp},
    };
    for (const auto& [direction, on] : held) {
        // Comparing with the last state finds the moment of pressing or releasing, so the list
        // stays in order of pressing, newest last; TryBendTrajectory relies on that.
        bool& last = m_HeldLast[static_cast<int>(direction)];
        auto it = std::find(m_HoldingDirections.begin(), m_HoldingDirections.end(), direction);
        // With LEFT, UP and then DOWN held, the trim below drops LEFT. It does not return while it
        // stays held, because only a new press adds an entry.
        if (on && !last) m_HoldingDirections.push_back(direction);
        if (!on && last && it != m_HoldingDirections.end()) m_HoldingDirections.erase(it);
        last = on;
    }
    while (m_HoldingDirections.size() > 2) m_HoldingDirections.erase(m_HoldingDirections.begin());
}

// ---------------------------------------------------------------- the hero

void PhasingDelvar::SetPlayerPhasing()
{
    Player& hero = *m_Player;
    // The old states are cleared before PHASING is set further down, so the reset cannot wipe it.
    hero.ResetStates(true, true, false, true, true, false, false, false, nullptr, true);
    // The hero is placed by OnFixedUpdate from now on; a dynamic body would answer to gravity and
    // collisions in between.
    if (engine::Rigidbody* body = hero.Body()) body->SetKinematic(true);
    if (engine::SceneObject* sprite = hero.SpriteObject()) sprite->SetActive(false);
    // The body goes through portals on the hero's behalf. StopPlayerPhasing turns this back on.
    if (hero.m_Teleportable) hero.m_Teleportable->SetCanTeleport(false);
    // ExitDirt ends this with EndOfInvincibility, then grants a short one of its own.
    hero.SetInvincible(-1, false);
    hero.SetState(Player::PHASING, true);
    hero.UpdateVirtualButtons();
    HeroHudLink::Current().RefreshRelicSlot();
    engine::Log::Info("phasing: enter at " + std::to_string(static_cast<int>(GetObject().Position().x)) + "," +
                      std::to_string(static_cast<int>(GetObject().Position().y)));
}

void PhasingDelvar::StopPlayerPhasing()
{
    Player& hero = *m_Player;
    hero.StopState(Player::PHASING);
    if (hero.m_Teleportable) hero.m_Teleportable->SetCanTeleport(true);
    HeroHudLink::Current().RefreshRelicSlot();
    // What is left of the spike flash passes to the hero as invincibility, so leaving the dirt
    // just after a hit does not expose the hero at once.
    if (m_DamagedTimer > 0) hero.SetInvincible(m_DamagedTimer, true);
    hero.UpdateVirtualButtons();
}

void PhasingDelvar::ExitDirt()
{
    engine::SceneObject& self = GetObject();
    engine::Vec3 p = self.Position();
    // The body is pushed out along its heading first and rounded to the cell size after that. In
    // the other order the push would leave it off the grid again.
    p.x += m_MoveDir.x * m_EndSnapDistance;
    p.y += m_MoveDir.y * m_EndSnapDistance;
    p.x = static_cast<float>(Extensions::RoundedToNearestMultipleOf(p.x, TileGrid::kCellSize));
    p.y = static_cast<float>(Extensions::RoundedToNearestMultipleOf(p.y, TileGrid::kCellSize));
    self.SetPosition(p);
    if (!m_Player) return;
    Player& hero = *m_Player;
    engine::Rigidbody* body = hero.Body();
    auto putHero = [&](engine::Vec2 at) {
        if (body) {
            body->SetPosition(at);
        } else {
            hero.GetObject().SetPosition(at);
        }
    };
    // A hero that died on the way returns to the point of entry and gets no free-spot search and
    // no air boost.
    if (m_HasDied) {
        putHero({m_PlayerEnterPosition.x, m_PlayerEnterPosition.y});
        if (!m_DeathEffect.empty()) {
            engine::Templates::TryInstantiate(m_DeathEffect, m_PlayerEnterPosition, self.Parent());
        }
    } else {
        engine::Vec2 offset{};
        // A sideways bend moves the exit 15 units to the bent side, clear of the column just left.
        // Up and down bends leave the offset at zero.
        if (m_BendingVector.x < -kBendSideThreshold) offset = {-kExitSideOffset, 0.0f};
        if (m_BendingVector.x > kBendSideThreshold) offset = {kExitSideOffset, 0.0f};
        if (offset.x != 0.0f) {
            if (const TileGrid* grid = Grid()) {
                const Int2 c = CellOf(self.Position2D());
                const DiggableTile* dirt = grid->GetDiggableTile(c.x, c.y, false);
                // If the body's own cell still holds a tile, the side step is dropped and the hero
                // comes out right at the body.
                if (grid->GetAutoTile(c.x, c.y) || dirt || grid->GetGenericTile(c.x, c.y)) offset = {};
            }
        }
        putHero(engine::Vec2{p.x + offset.x, p.y - kHeroBelowBody + offset.y});
        RepositionPlayerOutsideOfDirt();
    }
    const engine::Vec2 at = hero.Position();
    // Taken after the hero has been placed, so it holds the final spot and not the one from before
    // the search.
    hero.m_HoverDigPos = engine::Vec3{at.x, at.y, 0.0f};
    // Physics takes over again only after the hero is in place.
    if (body) body->SetKinematic(false);
    if (engine::SceneObject* sprite = hero.SpriteObject()) sprite->SetActive(true);
    hero.EndOfInvincibility();
    // After a purely vertical exit the hero keeps the way it was facing.
    if (m_MoveDir.x != 0.0f) hero.FlipImmediate(m_MoveDir.x > 0.0f);
    hero.ResetStates(true, true, true, true, true, false, false, false, nullptr, true);
    if (!m_HasDied) {
        // Straight to the right gives (400, 0). With an upward bend of 0.5 the heading is about
        // (0.89, 0.45), so the boost is about 358 across and 224 + 150 = 374 up.
        hero.GiveAirBoost(m_MoveDir.x * kBoostX + m_BendingVector.x * kBoostBend,
                          m_MoveDir.y * kBoostY + m_BendingVector.y * kBoostBend, kBoostBouncedFrames, true);
    }
    // Granted last, after the states have been reset. It bridges the fixed step PhaseCor waits
    // before calling StopPlayerPhasing.
    hero.SetInvincible(kExitInvincibleFrames, false);
}

void PhasingDelvar::RepositionPlayerOutsideOfDirt()
{
    engine::Physics* physics = CurrentPhysics();
    if (!physics || !m_Player) return;
    const GroundDetection* ground = m_Player->Ground();
    // Without ground detection the search treats every layer as an obstacle.
    const engine::LayerMask layers = ground ? ground->m_GroundLayer : engine::LayerMask::Everything();
    const engine::QueryFilter filter = engine::QueryFilter::Solid(layers);
    const engine::Vec2 from = m_Player->Position();
    const bool sideways = !IsVertical(m_FacingDirection);
    for (int a : kFreeOffsets) {
        // The search runs across the travel: a sideways exit tries heights and a vertical one
        // tries columns, at 0, 8, -8, 16 and -16 units. If none is free the hero stays where it
        // is.
        if (sideways && a != 0) continue;
        for (int b : kFreeOffsets) {
            if (!sideways && b != 0) continue;
            const engine::Vec2 at{from.x + 8.0f * static_cast<float>(a), from.y + 8.0f * static_cast<float>(b)};
            // The box reaches from 0.45 above the feet (12 - 23.1 / 2) upwards, so the floor the
            // hero stands on does not count as an overlap.
            if (physics->OverlapBox({at.x, at.y + kFreeBoxAboveFeet}, kFreeBox, 0.0f, filter)) continue;
            if (engine::Rigidbody* body = m_Player->Body()) {
                body->SetPosition(at);
            } else {
                m_Player->GetObject().SetPosition(at);
            }
            return;
        }
    }
}

// ---------------------------------------------------------------- the grid

TileGrid* PhasingDelvar::Grid() const
{
    StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    // Null without a stage or a level, so callers must test it.
    return level ? level->FrontGrid() : nullptr;
}

engine::Vec2 PhasingDelvar::GridOrigin() const
{
    const TileGrid* grid = Grid();
    return grid ? grid->GetObject().Position2D() : engine::Vec2{};
}

Int2 PhasingDelvar::CellOf(engine::Vec2 world) const
{
    const engine::Vec2 o = GridOrigin();
    const float x = world.x - o.x;
    const float y = world.y - o.y;
    // Rows count downwards while world y grows upwards, hence the minus: with the origin at (0,
    // 0), the point (20, -20) is in cell (2, 2). The casts cut towards zero, which rounds down as
    // intended for points right of and below the origin.
    return {static_cast<int>(x / 8.0f), -static_cast<int>(y / 8.0f)};
}

engine::Vec2 PhasingDelvar::SnapPositionAt(Int2 cell) const
{
    const engine::Vec2 o = GridOrigin();
    // Gives the cell's top left corner, not its centre: cell (2, 2) starts at (16, -16) and
    // extends right and down.
    return {o.x + 8.0f * static_cast<float>(cell.x), o.y - 8.0f * static_cast<float>(cell.y)};
}

Int2 PhasingDelvar::SnapToNearestTilePosition()
{
    const Int2 cell = CellOf(GetObject().Position2D());
    const engine::Vec2 at = SnapPositionAt(cell);
    GetObject().SetPosition(engine::Vec3{at.x, at.y, 0.0f});
    return cell;
}

float PhasingDelvar::ScaleX() const { return GetObject().LocalScale().x < 0.0f ? -1.0f : 1.0f; }

void PhasingDelvar::SetScaleX(float sign)
{
    engine::Vec3 s = GetObject().LocalScale();
    // The sign is applied to the absolute value, so repeated calls do not flip the body back and
    // its size is kept.
    s.x = sign < 0.0f ? -std::fabs(s.x) : std::fabs(s.x);
    GetObject().SetLocalScale(s);
}

engine::Vec2 PhasingDelvar::WorldPoint(engine::Vec2 local) const
{
    const engine::Vec2 p = GetObject().Position2D();
    // Only the mirroring is applied, neither the object's rotation nor the size of its scale, so
    // the points are plain world offsets drawn for a body facing right.
    return {p.x + local.x * ScaleX(), p.y + local.y};
}

bool PhasingDelvar::StopsPhasingAtGridPos(Int2 cell, const TileGrid& grid, bool isEnteringDirt) const
{
    const int x = cell.x, y = cell.y;
    // A portal lets the body through whatever tile lies there, unless the cell is also marked as
    // the portal's end.
    if (grid.GetProperty(x, y, TileGrid::PORTAL) && !grid.GetProperty(x, y, TileGrid::PORTAL_END)) return false;
    const DiggableTile* dirt = grid.GetDiggableTile(x, y, false);
    // A full dirt tile decides by itself: magic dirt lets the body on and other dirt stops it.
    // Triangles are handled below as if there were no dirt.
    if (dirt && !dirt->m_IsTriangle) {
        return !(dirt->m_DiggableTileSet && dirt->m_DiggableTileSet->m_Id == DiggableTileSet::MAGIC);
    }
    // Once inside, everything but magic dirt and portals ends the path, empty cells included. On
    // entry an empty cell is accepted, because some check points may still lie in the open air.
    if (!isEnteringDirt) return true;
    return grid.GetAutoTile(x, y) != nullptr || grid.GetGenericTile(x, y) != nullptr ||
           grid.GetProperty(x, y, TileGrid::BLOCKS_WATER) || grid.GetProperty(x, y, TileGrid::PORTAL_END);
}

bool PhasingDelvar::CanPhaseAtCurrentPosition(engine::Vec2 direction, bool useExtraChecks, bool isEnteringDirt)
{
    const TileGrid* grid = Grid();
    if (!grid) return false;
    const std::vector<engine::Vec2>* checks = &m_HorizontalChecks;
    const std::vector<engine::Vec2>* extra = &m_ExtraHorizontalChecks;
    if (direction.y < 0.0f) {
        checks = &m_DownChecks;
        extra = &m_ExtraDownChecks;
    } else if (direction.y > 0.0f) {
        checks = &m_UpChecks;
        extra = &m_ExtraUpChecks;
    }
    auto test = [&](const std::vector<engine::Vec2>& points) {
        // One stopping point fails the whole set, and an empty set passes.
        for (const engine::Vec2& local : points) {
            const Int2 cell = CellOf(WorldPoint(local));
            const bool stops = StopsPhasingAtGridPos(cell, *grid, isEnteringDirt);
            if (DEBUG) {
                DEBUG_DATA.push_back({engine::Vec3{8.0f * static_cast<float>(cell.x), -8.0f * static_cast<float>(cell.y), 0.0f}, !stops});
            }
            if (stops) return false;
        }
        return true;
    };
    if (!test(*checks)) return false;
    return !useExtraChecks || test(*extra);
}

bool PhasingDelvar::IsDirtToEnter()
{
    if (CanPhaseAtCurrentPosition(GetVectorFromDirection(m_FacingDirection), true, true)) return true;
    // If straight ahead fails, rows or columns up to two cells away are tried. The -1 turns the
    // distance limit off.
    return TryAutoStepInsideDirt(2, true, true, -1.0f);
}

bool PhasingDelvar::IsDirtToContinue()
{
    if (CanPhaseAtCurrentPosition(GetVectorFromDirection(m_FacingDirection), false, false)) return true;
    // Inside the dirt the sideways shift is capped at 12 units, a cell and a half, even for the
    // two-cell steps.
    return TryAutoStepInsideDirt(2, false, false, 12.0f);
}

bool PhasingDelvar::IsNoDirtBetweenCheckAndPlayer(engine::Vec2 direction) const
{
    engine::Physics* physics = CurrentPhysics();
    // Without physics the dirt cannot be confirmed, so the answer turns the entry down.
    if (!physics) return true;
    const std::vector<engine::Vec2>& points = direction.y != 0.0f ? m_CancelDownChecks : m_CancelHorizontalChecks;
    const engine::Vec2 back{-direction.x, -direction.y};
    const engine::QueryFilter filter{m_DiggableLayer, true};
    for (const engine::Vec2& local : points) {
        // Each ray runs from a check point back towards the hero. A single one that meets nothing
        // diggable is enough to refuse the entry.
        if (!physics->RayCast(WorldPoint(local), back, m_StartSnapDistance, filter)) return true;
    }
    return false;
}

bool PhasingDelvar::TryAutoStepInsideDirt(int maxSteps, bool useExtraChecks, bool isEnteringDirt, float maxStepDist)
{
    engine::SceneObject& self = GetObject();
    const engine::Vec3 saved = self.Position();
    Int2 origin{0, 0};
    // Entry works in whole cells, so the body is first aligned to the grid. The position in saved
    // is the one from before, and a failure brings that back.
    if (isEnteringDirt) origin = SnapToNearestTilePosition();
    const engine::Vec2 facing = GetVectorFromDirection(m_FacingDirection);
    std::vector<Int2> offsets;
    const bool sideways = m_FacingDirection == DIRECTION::LEFT || m_FacingDirection == DIRECTION::RIGHT;
    for (int sign : {1, -1}) {
        // Digging sideways tries the rows below first and then those above; digging up or down
        // tries the left columns first and then the right. Nearer cells come before farther ones
        // on each side.
        for (int i = 1; i <= maxSteps; ++i) offsets.push_back(sideways ? Int2{0, sign * i} : Int2{-sign * i, 0});
    }
    for (const Int2& offset : offsets) {
        if (isEnteringDirt) {
            const engine::Vec2 at = SnapPositionAt({origin.x + offset.x, origin.y + offset.y});
            self.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
            // On success the body stays where the test passed: the caller gets both the answer and
            // the new position.
            if (CanPhaseAtCurrentPosition(facing, useExtraChecks, true)) return true;
        } else {
            // Smaller shifts are tried first, to disturb the path as little as possible: one cell
            // gives 2, 4, 6 and 8 units. Two cells would give 10, 12, 14 and 16, and the limit of
            // 12 cuts the last two.
            for (float towardZero : {6.0f, 4.0f, 2.0f, 0.0f}) {
                auto shift = [&](int cells) {
                    const float full = 8.0f * static_cast<float>(cells);
                    float c = full > 0.0f ? std::max(0.0f, full - towardZero) : std::min(0.0f, full + towardZero);
                    if (maxStepDist >= 0.0f) c = std::clamp(c, -maxStepDist, maxStepDist);
                    return c;
                };
                // Cells count rows downwards; world y grows upwards.
                self.SetPosition(engine::Vec3{saved.x + shift(offset.x), saved.y - shift(offset.y), saved.z});
                if (CanPhaseAtCurrentPosition(facing, useExtraChecks, false)) return true;
            }
        }
        self.SetPosition(saved);
    }
    self.SetPosition(saved);
    return false;
}

// ---------------------------------------------------------------- walls, spikes and rebounders

bool PhasingDelvar::IsWallInDirection(engine::Vec2 direction)
{
    // This test has side effects: running into a spike hurts the hero, shakes the screen and may
    // end the run. It should be called once per direction that really matters in a step.
    DEBUG_SPIKE_DATA.clear();
    const TileGrid* grid = Grid();
    engine::Physics* physics = CurrentPhysics();
    if (!grid) return false;
    const std::vector<engine::Vec2>& points =
        direction.y < 0.0f ? m_DownWallChecks : (direction.y > 0.0f ? m_UpWallChecks : m_HorizontalWallChecks);
    std::vector<engine::Collider*> found;
    engine::Vec2 cellCentre{};
    for (const engine::Vec2& local : points) {
        const Int2 cell = CellOf(WorldPoint(local));
        const bool portalCell = grid->GetProperty(cell.x, cell.y, TileGrid::PORTAL);
        // A solid tile in a portal cell does not block, but the portal's end does, solid or not.
        // These cells answer at once, before any spike is looked for.
        if ((grid->IsSolidTile(cell.x, cell.y) && !portalCell) || grid->GetProperty(cell.x, cell.y, TileGrid::PORTAL_END)) {
            return true;
        }
        if (!physics) continue;
        const engine::Vec2 snap = SnapPositionAt(cell);
        // SnapPositionAt gives a corner, so half a cell right and down leads to the centre. The
        // box of 7 leaves half a unit free on each side, so colliders that merely touch the cell's
        // edge from next door are not picked up.
        cellCentre = {snap.x + 4.0f, snap.y - 4.0f};
        found = physics->OverlapBoxAll(cellCentre, {kSpikeBoxSize, kSpikeBoxSize}, 0.0f,
                                       engine::QueryFilter::Solid(m_HitAndReboundLayer));
        // The first check point that meets something settles the search, so cellCentre belongs to
        // the colliders in found.
        if (!found.empty()) break;
    }
    if (found.empty()) return false;

    static const int spikeLayer = engine::Layers::NameToLayer(kSpikeLayer);
    const IDamageSource* spike = nullptr;
    for (engine::Collider* c : found) {
        const IDamageSource* source = c->GetObject().GetComponentInParent<IDamageSource>();
        if (!source) continue;
        const engine::SceneObject& o = source->GetObject();
        // A spike must be active, sit on the spike layer and carry one of the two kill tags; other
        // damage sources are passed over.
        if (o.Layer() != spikeLayer || !o.ActiveInHierarchy()) continue;
        if (!o.CompareTag(StageController::KILL_ALL) && !o.CompareTag(StageController::KILL_PLAYER)) continue;
        spike = source;
        break;
    }
    // Something on the rebound layer that is no spike still turns the body back, without harm.
    if (!spike) return true;
    const engine::Vec2 up = UpVector(spike->GetObject());
    // While the flash from the last hit runs, spikes act as plain walls, so one contact does not
    // hurt on each step.
    if (m_DamagedTimer != 0) return true;
    const bool movingInto = [&] {
        // Only moving against the points hurts. For a spike pointing up, facing DOWN gives -1 and
        // hurts, while facing RIGHT gives 0 and just meets a wall.
        if (Dot(GetVectorFromDirection(m_FacingDirection), up) < -0.1f) return true;
        // When TryBendTrajectory asks about a side, the facing is not what leads into the spike,
        // so the tested direction must be one the player is holding.
        if (Dot(direction, up) < -0.1f) {
            const DIRECTION d = GetDirectionFromVector(direction);
            return std::find(m_HoldingDirections.begin(), m_HoldingDirections.end(), d) != m_HoldingDirections.end();
        }
        return false;
    }();
    if (!movingInto) return true;

    PlaySound(Player::kHurtSound, 1.0f);
    // The shake follows the axis the spike points along.
    Shake(std::fabs(up.x) > 0.5f ? kWallShake : 0.0f, std::fabs(up.y) > 0.5f ? kWallShake : 0.0f);
    if (m_Player) m_Player->ChangeHealth(-spike->DamagePoints(), true, true, true, false, false);
    // A flash still running is stopped first; two routines would both count the same timer down.
    if (m_DamageRoutine) StopRoutine(m_DamageRoutine);
    m_DamageRoutine = StartRoutine(DamageAnimCor());
    DEBUG_SPIKE_DATA.push_back({engine::Vec3{cellCentre.x, cellCentre.y, 0.0f}, true});
    // Health is read after the damage. A hero still alive is simply turned back by the caller.
    if (StageController::Health() > 0) return true;
    m_HasDied = true;
    if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(false);
    // The body goes back to the point of entry unseen, and m_HasDied tells ExitDirt to leave the
    // hero there.
    GetObject().SetPosition(m_PlayerEnterPosition);
    return true;
}

void PhasingDelvar::CheckRebounder(engine::Vec2 start, float distance)
{
    engine::Physics* physics = CurrentPhysics();
    if (!physics) return;
    std::vector<engine::RayHit> hits;
    for (const engine::RayHit& hit : physics->RayCastAll(start, m_MoveDir, distance, engine::QueryFilter{m_RebounderLayer, true})) {
        // The layer holds more than rebounders, so only colliders that belong to one are kept.
        if (hit.collider && hit.collider->GetObject().GetComponentInParent<Rebounder>()) hits.push_back(hit);
    }
    if (hits.empty()) return;
    const engine::Vec2 body = GetObject().Position2D();
    std::stable_sort(hits.begin(), hits.end(), [&](const engine::RayHit& a, const engine::RayHit& b) {
        return SqrDistance(body, a.point) < SqrDistance(body, b.point);
    });
    if (hits.size() > 1) {
        std::vector<engine::RayHit> tied{hits.front()};
        for (size_t i = 1; i < hits.size(); ++i) {
            // Where two rebounders meet, the ray can hit both at almost the same point. Those
            // within 0.1 units of the nearest hit count as tied, and further hits on the same
            // collider are left out.
            if (hits[i].collider != hits.front().collider &&
                SqrDistance(hits[i].point, hits.front().point) < kReboundTieDistance * kReboundTieDistance) {
                tied.push_back(hits[i]);
            }
        }
        const bool vertical = !(m_FacingDirection == DIRECTION::LEFT || m_FacingDirection == DIRECTION::RIGHT);
        std::stable_sort(tied.begin(), tied.end(), [&](const engine::RayHit& a, const engine::RayHit& b) {
            const engine::Vec2 pa = a.collider->GetObject().Position2D();
            const engine::Vec2 pb = b.collider->GetObject().Position2D();
            // Among tied ones the nearest centre along the line of travel wins: by height when
            // moving up or down, by x when moving sideways.
            return vertical ? std::fabs(pa.y - body.y) < std::fabs(pb.y - body.y) : std::fabs(pa.x - body.x) < std::fabs(pb.x - body.x);
        });
        hits = tied;
    }
    const engine::RayHit& hit = hits.front();
    const engine::Vec2 f = GetVectorFromDirection(m_FacingDirection);
    const engine::Vec2 n = hit.normal;
    const float d = Dot(f, n);
    // Mirrors the facing at the surface: r = f - 2(f·n)n. Facing RIGHT against a normal of (-0.71,
    // 0.71), d is -0.71 and r is (0, 1), so the body leaves upwards. Using the facing and not
    // m_MoveDir keeps a bend from skewing the angle.
    const engine::Vec2 r{f.x - 2.0f * d * n.x, f.y - 2.0f * d * n.y};
    m_MoveDir = r;
    // Any clear vertical part makes the new facing UP or DOWN; sideways is left for an almost
    // level exit.
    if (std::fabs(r.y) > 0.1f) {
        m_FacingDirection = r.y > 0.0f ? DIRECTION::UP : DIRECTION::DOWN;
    } else {
        m_FacingDirection = r.x > 0.0f ? DIRECTION::RIGHT : DIRECTION::LEFT;
    }
    const engine::Vec2 at = hit.collider->GetObject().Position2D();
    // The body restarts 8 units from the rebounder's centre in the new direction, so it leaves
    // from the same place wherever the ray struck. The unsnapped heading is used here and is
    // snapped just after.
    GetObject().SetPosition(engine::Vec3{at.x + m_MoveDir.x * kReboundPlacement, at.y + m_MoveDir.y * kReboundPlacement, 0.0f});
    m_MoveDir = Snapped(m_MoveDir);
    UpdateRotationAndScale();
    if (Rebounder* rebounder = hit.collider->GetObject().GetComponentInParent<Rebounder>()) rebounder->HitEffect();
    PlaySound(kReboundSound, kReboundVolume);
}

// ---------------------------------------------------------------- bending and looks

bool PhasingDelvar::TryBendTrajectory()
{
    const bool vertical = IsVertical(m_FacingDirection);
    // Only the two directions across the travel can bend it; holding along the travel has no
    // effect.
    const DIRECTION first = vertical ? DIRECTION::LEFT : DIRECTION::UP;
    const DIRECTION second = vertical ? DIRECTION::RIGHT : DIRECTION::DOWN;
    auto held = [&](DIRECTION d) {
        return std::find(m_HoldingDirections.begin(), m_HoldingDirections.end(), d) != m_HoldingDirections.end();
    };
    DIRECTION chosen = DIRECTION::NONE;
    const DIRECTION latest = m_HoldingDirections.empty() ? DIRECTION::NONE : m_HoldingDirections.back();
    // The newest press wins if it lies across the travel. Otherwise an older one still held is
    // used, so pressing along the travel does not cancel a bend.
    if (latest == first) {
        chosen = first;
    } else if (latest == second) {
        chosen = second;
    } else if (held(first)) {
        chosen = first;
    } else if (held(second)) {
        chosen = second;
    } else {
        return false;
    }
    // Counts consecutive steps with the same choice and restarts at 1 on a change, so a bend to
    // the other side builds up from the start.
    m_BendingSameDirectionTimer = chosen == m_HoldingDirection ? m_BendingSameDirectionTimer + 1 : 1;
    const engine::Vec2 v = GetVectorFromDirection(chosen);
    // Asked before the dirt test and regardless of its result, so pressing into a spike at the
    // side hurts even where the bend itself is refused.
    const bool w = IsWallInDirection(v);
    const bool p = CanPhaseAtCurrentPosition(v, false, false);
    engine::Vec2 bend{};
    if (p && !w) {
        // The sideways part grows with each step the direction is held, until the count reaches
        // kBendFullFrames.
        const float t = static_cast<float>(std::min(m_BendingSameDirectionTimer, kBendFullFrames)) / kBendDivisor;
        bend = {v.x * t, v.y * t};
    }
    // A refused bend is stored as zero, so ExitDirt adds no side step or extra boost for it. The
    // method still returns true, which keeps the counter running while the direction is held.
    m_BendingVector = bend;
    const engine::Vec2 f = GetVectorFromDirection(m_FacingDirection);
    m_MoveDir = {f.x + bend.x, f.y + bend.y};
    if (m_MoveDir.x != 0.0f) {
        SetScaleX(m_MoveDir.x > 0.0f ? 1.0f : -1.0f);
    } else {
        // Reached when travel is vertical and the bend was refused. The chosen direction is then
        // LEFT or RIGHT, so the body still turns to the side being held.
        SetScaleX(v.x > 0.0f ? 1.0f : -1.0f);
    }
    // Brought back to length 1, so bending changes the course and not the speed.
    m_MoveDir = Normalised(m_MoveDir);
    m_HoldingDirection = chosen;
    return true;
}

void PhasingDelvar::UpdateRotationAndScale()
{
    // Up turns the look by 90 degrees, down by -90, and level travel leaves it upright. Left and
    // right come from the mirrored scale, which a purely vertical heading leaves as it was.
    if (m_Anim) m_Anim->GetObject().SetLocalRotation(90.0f * m_MoveDir.y);
    if (m_MoveDir.x != 0.0f) SetScaleX(m_MoveDir.x > 0.0f ? 1.0f : -1.0f);
}

engine::Routine PhasingDelvar::DamageAnimCor()
{
    // The timer does more than time the flash: IsWallInDirection reads it to hold off further
    // spike damage, and StopPlayerPhasing hands its remainder to the hero.
    m_DamagedTimer = kDamageFlashFrames;
    m_DamageFlashOn = true;
    while (true) {
        if (m_DamagedTimer < 1) {
            m_DamageFlashOn = false;
            // The normal colour is restored explicitly, since the flash may end in its red phase.
            if (m_SpriteRenderer) m_SpriteRenderer->SetColor(kNoFlash);
            co_return;
        }
        if (m_SpriteRenderer) m_SpriteRenderer->SetColor(m_DamageFlashOn ? kFlashColour : kNoFlash);
        // The colour switches every five fixed steps; the change shows from the next step on,
        // because this step's colour is already set.
        if (m_DamagedTimer % 5 == 0) m_DamageFlashOn = !m_DamageFlashOn;
        --m_DamagedTimer;
        co_await engine::NextFixedStep();
    }
}

void PhasingDelvar::DoEffectInOrientation(std::string_view effect, float offset)
{
    ObjectPool* pool = ObjectPool::Instance();
    // Pools are kept per variant: a missing one is skipped quietly.
    if (!pool || !pool->objNames.count(std::string(effect) + "0")) return;
    engine::SceneObject& self = GetObject();
    const engine::Vec3 local = self.LocalPosition();
    engine::SceneObject* made = pool->Create(effect, 0, local, self.Parent());
    if (!made) return;
    // The offset runs along the heading, so a positive one lies ahead of the body and a negative
    // one behind it.
    made->Translate(engine::Vec3{m_MoveDir.x * offset, m_MoveDir.y * offset, 0.0f});
    made->SetLocalScale(engine::Vec3{m_MoveDir.x < 0.0f ? -1.0f : 1.0f, 1.0f, 0.0f});
    made->SetLocalRotation(90.0f * m_MoveDir.y);
}

void PhasingDelvar::PlaySound(std::string_view sound, float volume) const
{
    SoundManager::Play(sound, volume);
}

void PhasingDelvar::Shake(float x, float y) const
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y);
}
