/*
 * Flies a steerable ghost out of the hero while the hero stands frozen, then either moves the hero
 * to where the ghost ended or breaks the cast off. StartGhostCast spawns the ghost and freezes the
 * hero; OnUpdate turns held input into a steer value that MovingStep uses on the fixed step. An
 * ending is chosen once through curEndState, after which EndStateStep counts it out, and
 * OnLateUpdate makes the actual move on success. ResetPlayer undoes what the start did to the
 * hero, so a path that closes a running cast has to go through it as well as EndCast and
 * DestroyGhost.
 */
#include "gear/relics/held/GhostCast.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/threats/LavaTide.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/SessionLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"

namespace {
// Sine and cosine of 45 degrees, so the starting direction built from it has length 1.
constexpr float kGhostDiagonal = 0.70710678f;
// World units per tile cell, used to turn a point into tile indices.
constexpr float kGhostCell = 8.0f;
constexpr float kGhostTrailBehind = 6.0f;
constexpr float kGhostTrailSpread = 9.0f;
constexpr std::string_view kGhostWarnSound = "player_ghost_cast_warn";

void GhostSound(std::string_view name, float volume, int priority = 128)
{
    SoundManager::Play(name, volume, false, 8, false, 1.0f, priority);
}

void GhostPoolEffect(std::string_view name, int variant, engine::Vec3 at)
{
    ObjectPool::CreateIfPooled(name, variant, at);
}

float GhostAngleRadians(float degrees) { return degrees * 3.14159265f / 180.0f; }

// Turns counter-clockwise for positive degrees: (1, 0) by 90 gives (0, 1). The sign of the steer
// value relies on this.
engine::Vec2 GhostRotate(engine::Vec2 v, float degrees)
{
    const float c = std::cos(GhostAngleRadians(degrees));
    const float s = std::sin(GhostAngleRadians(degrees));
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Yields 0 without a stage, which also passes the "% 10 == 0" test in MovingStep, so the room is
// then tested on all steps of the flight.
int32_t GhostStageStep()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->Timer() : 0;
}

// The stage's level holding the point; a stage without a level list (a single room) has its
// current level.
Level* GhostLevelAt(engine::Vec2 at)
{
    if (Level* level = TrackCurrentLevel::GetLevelAtPosition(at)) return level;
    StageController* stage = StageController::Instance();
    Level* current = stage ? stage->m_CurrentLevel : nullptr;
    // The fallback applies to an empty level list alone. In a stage with a list, a point that no
    // level holds stays without a level, and the spot tests refuse it.
    return current && stage->levels.empty() && TrackCurrentLevel::IsInsideLevel(at, *current) ? current : nullptr;
}

bool GhostSandBlockWithoutDrills(const engine::Collider& collider)
{
    // Sand blocks without drills give way to the ghost; their objects carry the name.
    const std::string& name = collider.GetObject().Name();
    // Both parts count: a name such as "Sand_block" lets the ghost through, while "Sand_block
    // drill" still blocks it.
    return name.find("Sand_block") != std::string::npos && name.find("drill") == std::string::npos;
}
} // namespace

// Adds the component on first use and leaves it disabled; StartGhostCast enables it and EndCast
// disables it again. The solid mask is built here once, so a cast object made in another way would
// test against whatever mask it holds.
GhostCast& GhostCast::Of(Player& hero)
{
    GhostCast* cast = hero.GetObject().GetComponent<GhostCast>();
    if (!cast) {
        cast = &hero.GetObject().AddComponent<GhostCast>();
        cast->player = &hero;
        cast->solidLayer = engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Destructible", "Bombable wall"});
        cast->SetEnabled(false);
    }
    return *cast;
}

GhostCast* GhostCast::Find(const Player& hero) { return hero.GetObject().GetComponent<GhostCast>(); }

// False as soon as an ending is chosen, even while the ghost still exists; this is what stops
// input and flight during the end states.
bool GhostCast::IsMoving() const { return currentGhost && m_IsCast && curEndState == END_STATE::NONE; }

// ---------------------------------------------------------------- start

bool GhostCast::StartGhostCast()
{
    Player* hero = player.Get();
    // A cast still playing its ending also refuses a new one, since the ghost, the flags and the
    // timers are shared between casts.
    if (!hero || currentGhost || m_IsCast || curEndState != END_STATE::NONE) return false;
    const engine::Vec3 from = hero->GetObject().Position();
    engine::SceneObject* ghost = engine::Templates::TryInstantiate(std::string(kGhostTemplate), from, nullptr);
    engine::Rigidbody* body = ghost ? ghost->GetComponent<engine::Rigidbody>() : nullptr;
    // The template is checked before the hero is touched, so a failed cast leaves nothing to undo.
    if (!body) {
        engine::Log::Error("ghost cast: the \"" + std::string(kGhostTemplate) + "\" template " +
                           (ghost ? "has no body" : "is missing") + "; the cast fails");
        if (ghost) engine::Destroy(ghost);
        return false;
    }
    SetEnabled(true);
    m_IsCast = true;
    hero->PlayAnimation("ghost cast start", true);
    GhostPoolEffect("ghost effect", 0, from);
    GhostSound("player_ghost_cast", 0.8f);
    // From here on the hero is held: both detectors off, the body kinematic. ResetPlayer reverses
    // these, and the two lists must be kept in step.
    if (GroundDetection* ground = hero->Ground()) ground->SetEnabled(false);
    if (GroundDetection* push = hero->PushDetection()) push->SetEnabled(false);
    if (engine::Rigidbody* heroBody = hero->Body()) {
        heroBody->SetKinematic(true);
        // The hero only stands there: what presses on it is the solver's, not the sub-steps'.
        heroBody->SetHoldsWithoutSubSteps(true);
    }
    hero->UpdateVirtualButtons();

    hasResetPlayer = false;
    featHauntingNumEnemiesDefeated = 0;
    currentGhost = ghost;
    if (DoDamage* damage = DoDamage::FindOnObject(*ghost)) {
        // The callback holds a handle and looks the cast up when the event fires, so it does
        // nothing if the component has gone by then.
        engine::Handle<GhostCast> self(this);
        damage->m_EnemyEvent.Add([self](Enemy* enemy) {
            if (GhostCast* cast = self.Get()) cast->OnDamageEnemy(enemy);
        });
    }
    currentGhostBody = body;
    body->SetPosition(from.XY());
    // The tracker is updated at once so that the first flight step can already ask it for the
    // ghost's level.
    currentGhostTrackCurrentLevel = ghost->GetComponent<TrackCurrentLevel>();
    if (currentGhostTrackCurrentLevel) currentGhostTrackCurrentLevel->ForceUpdate();
    const bool right = hero->IsFacingRight();
    const engine::Vec3 scale = ghost->LocalScale();
    // The sign of the x scale is the ghost's facing. Taking the absolute value first keeps the
    // size and avoids flipping an already mirrored sprite back; the arrival later reads the hero's
    // facing from this sign.
    ghost->SetLocalScale({right ? std::abs(scale.x) : -std::abs(scale.x), scale.y, scale.z});

    // The ghost sets off 45 degrees downward on the side the hero faces. initialDirection is kept
    // apart because an unsteered ghost bends back to it.
    initialDirection = {right ? kGhostDiagonal : -kGhostDiagonal, -kGhostDiagonal};
    currentDirection = initialDirection;
    timer_lifetime = 0;
    timer_resetFacing = 0;
    endStateTimer = 0;
    currentSteerInput = 0;
    isCameraFollowingGhost = false;
    curEndState = END_STATE::NONE;
    hasPlayedTeleportEffect = false;
    shouldMoveToTelePos = false;
    // Reference height for the rising test in MovingStep; it stays fixed during the flight.
    m_StartHeight = from.y;
    SessionLink::GhostCastLastActiveStep() = GhostStageStep();
    return true;
}

// ---------------------------------------------------------------- steering and flight

void GhostCast::OnUpdate()
{
    if (!IsMoving()) return;
    const Player* hero = player.Get();
    const PlayerInput* input = hero ? hero->Input() : nullptr;
    if (!input) return;
    int steer = 0;
    const PlayerInput::HOR_DIRECTION held = input->GetHorDirection();
    if (held == PlayerInput::HOR_DIRECTION::LEFT) steer = -1;
    if (held == PlayerInput::HOR_DIRECTION::RIGHT) steer = 1;
    // Up always turns the ghost upward, down always downward.
    const bool right = hero->IsFacingRight();
    // Vertical input is read after horizontal and overrides it, and down overrides up. The sign
    // depends on facing because turning upward from a right-down flight is counter-clockwise (+1),
    // but from a left-down flight clockwise (-1).
    if (input->m_HoldingUp) steer = right ? 1 : -1;
    if (input->m_HoldingDown) steer = right ? -1 : 1;
    currentSteerInput = steer;
}

void GhostCast::OnFixedUpdate()
{
    // Stamped in the end states too, so the recorded step covers the whole cast and not just the
    // flight.
    SessionLink::GhostCastLastActiveStep() = GhostStageStep();
    if (IsMoving()) {
        MovingStep();
    } else if (curEndState != END_STATE::NONE) {
        EndStateStep();
    }
}

Level* GhostCast::GhostLevel() const
{
    // The tracker's level comes first; the search by position is the fallback when it has none.
    // The result can still be null.
    if (currentGhostTrackCurrentLevel && currentGhostTrackCurrentLevel->m_CurrentLevel) return currentGhostTrackCurrentLevel->m_CurrentLevel;
    return currentGhost ? GhostLevelAt(currentGhost->Position2D()) : nullptr;
}

bool GhostCast::OffScreen(engine::Vec2 at) const
{
    const CameraController* camera = CameraController::Instance();
    // Without a camera there is no view to leave, so the flight goes on.
    if (!camera) return false;
    return at.x < camera->GetScreenLeft() - kOffscreenMargin || at.x > camera->GetScreenRight() + kOffscreenMargin ||
           at.y < camera->GetScreenBottom() - kOffscreenMargin || at.y > camera->GetScreenTop() + kOffscreenMargin;
}

bool GhostCast::OutOfBounds(engine::Vec2 at) const
{
    const CameraController* camera = CameraController::Instance();
    // Measures sideways distance from the camera's centre alone; height is left to OffScreen.
    return camera && std::abs(at.x - camera->GetObject().Position().x) >= camera->WIDTH;
}

bool GhostCast::NearSideEdge(engine::Vec2 at) const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return false;
    // The distance is signed along the flight: a ghost 30 units left of the camera and flying left
    // gives 30, but flying right gives -30. An edge behind the ghost therefore does not count as
    // near.
    const float ahead = (at.x - camera->GetObject().Position().x) * (currentDirection.x >= 0.0f ? 1.0f : -1.0f);
    const Level* level = GhostLevel();
    // An active ambush drops the margin, letting the ghost go right up to the edge.
    const bool ambush = level && level->m_IsAmbushRoom && level->m_AmbushIsActivated;
    return ahead >= camera->WIDTH - (ambush ? 0.0f : kEdgeMargin);
}

// One flight step. The position is read at the start and used by all the tests below, so they
// judge where the ghost was before this step's new velocity takes effect. The order matters: an
// expired lifetime is settled first, then the failures, then the arrival by rising, and each
// returns so that one step picks one ending.
void GhostCast::MovingStep()
{
    Player* hero = player.Get();
    engine::SceneObject* ghost = currentGhost.Get();
    if (!hero || !ghost) return;
    const engine::Vec2 at = ghost->Position2D();
    if (Level* level = GhostLevel()) {
        const TileGrid* grid = level->FrontGrid();
        // The next level down is activated while the ghost is still in the one above, because the
        // ghost can fly into it ahead of the hero.
        if (grid && grid->m_NextVerticalGrid) {
            if (Level* below = grid->m_NextVerticalGrid->GetLevel(); below && !below->m_Activated) {
                below->Activate(0);
            }
        }
    }
    if (engine::Rigidbody* heroBody = hero->Body()) heroBody->SetVelocity({});

    // Input in the first steps is ignored, so a direction still held from before the cast does not
    // bend its start.
    const bool steering = timer_lifetime > kSteerAfterSteps && currentSteerInput != 0;
    if (steering) {
        timer_resetFacing = kResetFacingSteps;
        // Turns by turningSensitivity degrees per step. Normalizing keeps small rounding errors
        // from building up and changing the speed, as the result is the input of the next step.
        currentDirection = GhostRotate(currentDirection, static_cast<float>(currentSteerInput) * turningSensitivity).Normalized();
    } else {
        if (timer_resetFacing > 0) --timer_resetFacing;
        const float t = static_cast<float>(engine::Time::FixedDeltaTime()) * returnSpeed;
        // Without steering, the direction swings back towards the start direction by a fraction of
        // the step time, so letting go gives a gradual curve and not a snap.
        currentDirection = Utilities::CircularLerp(currentDirection, initialDirection, t, true).Normalized();
    }
    if (currentGhostBody) currentGhostBody->SetVelocity(currentDirection * movementSpeed);
    // While steered, the ghost faces by the sign of the input. Afterwards it keeps that facing
    // until timer_resetFacing has run down, and then follows its flight; a purely vertical
    // direction leaves the facing as it was.
    bool faceRight = ghost->LocalScale().x >= 0.0f;
    if (steering) {
        faceRight = currentSteerInput > 0;
    } else if (timer_resetFacing == 0 && currentDirection.x != 0.0f) {
        faceRight = currentDirection.x > 0.0f;
    }
    const engine::Vec3 scale = ghost->LocalScale();
    ghost->SetLocalScale({faceRight ? std::abs(scale.x) : -std::abs(scale.x), scale.y, scale.z});

    const Level* level = GhostLevel();
    const auto type = level ? level->m_SpecialType : SpecialRoomType::NONE;
    if (CameraController* camera = CameraController::Instance();
        camera && type != SpecialRoomType::BOSS && type != SpecialRoomType::VAULT && type != SpecialRoomType::ENDLESS_TOWER &&
        type != SpecialRoomType::MAGIC_BAG) {
        const engine::Vec3 c = camera->GetObject().Position();
        // The camera keeps its x and is only ever sent down: with the camera at 100, a ghost at 80
        // gives a target of 80, one at 120 leaves it at 100. The special rooms excluded above keep
        // their own view.
        camera->SetCameraOnManualTarget({c.x, std::min(c.y, at.y), c.z}, false, 5.0f, 10.0f, 10.0f, false);
        // Remembered so that ResetPlayer releases the camera only if this cast took it.
        isCameraFollowingGhost = true;
    }
    if (timer_lifetime >= kTrailFromStep && timer_lifetime % 2 == 0) {
        // The run's draws, variant then offset, are made whether or not the pool holds the effect.
        const int variant = engine::Random::Range(0, 2);
        const engine::Vec2 spot = at - currentDirection * kGhostTrailBehind + engine::Random::InsideUnitCircle() * kGhostTrailSpread;
        GhostPoolEffect("ghost cast trail", variant, engine::Vec3{spot.x, spot.y, ghost->Position().z});
    }
    // The equality makes the warning start once per cast. Both the success and the fail ending
    // stop it.
    if (++timer_lifetime == kWarningStep) GhostSound(kGhostWarnSound, 0.6f, 0);
    if (timer_lifetime > lifetime) {
        // Running out of time is not a failure by itself: the ghost still arrives if the place
        // allows it. Passing false leaves out the sound for a blocked press.
        TryTeleport(false);
        return;
    }
    const LavaTide* lava = LavaTide::Instance();
    // These end the flight at once without looking for a spot. A solid is tested here only near
    // the side edge ahead, so elsewhere the ghost passes through ground. The room test runs on
    // stage steps 0, 10, 20 and so on, and a null level counts as prohibited.
    if (OffScreen(at) || (NearSideEdge(at) && StopsGhostCastAtPos(at, kInsideSolidRadius)) ||
        (lava && lava->IsEnabled() && at.y < lava->SurfaceHeight()) || (GhostStageStep() % 10 == 0 && IsProhibitedRoom(level))) {
        DoFailedTeleport();
        return;
    }
    const bool rising = currentGhostBody && currentGhostBody->Velocity().y > 0.0f;
    // Climbing far enough above the starting height forces a decision, so the flight cannot go on
    // upward. Unlike TryTeleport, this way has no minimum flight time.
    if (rising && at.y > m_StartHeight + kRiseAboveHero) {
        if (const std::optional<engine::Vec2> spot = CanTeleport(at)) {
            DoSuccessfulTeleport(*spot);
        } else {
            DoFailedTeleport();
        }
    }
}

// ---------------------------------------------------------------- spot tests

bool GhostCast::IsProhibitedRoom(const Level* level)
{
    if (!level) return true;   // outside every level there is nothing to arrive in
    // Comes before the test for the current level, so a tomb room is refused even when the hero is
    // already in it.
    if (level->m_SpecialType == SpecialRoomType::TOMB_ROOM) return true;
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    // The room the stage is currently in stays allowed, including a boss room; the tests below
    // concern other rooms only.
    if (current == level) return false;
    if (level->m_SpecialType == SpecialRoomType::BOSS) return true;
    const RelicLinks::Hooks& links = RelicLinks::Get();
    if (links.levelHasCutscene(*level)) return true;
    return level->m_SpecialType == SpecialRoomType::DECISION_ROOM && links.snowGlobeInLevel(*level);
}

bool GhostCast::NearArmourerAmbushEdge(const Level& level, engine::Vec2 at)
{
    if (!level.m_IsSideRoom || level.m_SideRoomInfo.element != KeyElement::ARMOURER_AMBUSH) return false;
    const float left = level.LevelPosition().x;
    const float right = left + static_cast<float>(level.m_Width) * kGrid;
    // Refuses a strip along both side walls; the room's right side is its left plus its width in
    // cells times kGrid.
    return at.x < left + kArmourerAmbushEdge || at.x > right - kArmourerAmbushEdge;
}

// True means the hero cannot arrive at this point. The optional flag tells why: it is set for all
// the refusals except a point outside every level, which lets TryTeleport play the blocked sound
// only for a real obstacle.
bool GhostCast::StopsGhostCastAtPos(engine::Vec2 at, float radius, bool* blockedBySolid) const
{
    if (blockedBySolid) *blockedBySolid = false;
    const auto solid = [blockedBySolid]() {
        if (blockedBySolid) *blockedBySolid = true;
        return true;
    };
    for (engine::Collider* c : engine::Physics::Get().OverlapCircleAll(at, radius, engine::QueryFilter::Solid(solidLayer))) {
        // Triggers and sand blocks without drills are passed over, so the search has to go on to
        // the next collider and not stop at the first hit.
        if (c && !c->IsTrigger() && !GhostSandBlockWithoutDrills(*c)) return solid();
    }
    const Level* level = GhostLevelAt(at);
    if (!level) return true;
    if (NearArmourerAmbushEdge(*level, at)) return solid();
    const RelicLinks::Hooks& links = RelicLinks::Get();
    // A decision room's dirt is kept whole for the snow globe that plays or will play there.
    const bool snowGlobeRoom = level->m_SpecialType == SpecialRoomType::DECISION_ROOM && links.snowGlobeInLevel(*level);
    if (const TileGrid* grid = level->FrontGrid()) {
        const engine::Vec2 corner = level->LevelPosition();
        const int xT = static_cast<int>(std::floor((at.x - corner.x) / kGhostCell));
        // Rows count downward from the level's corner, hence the swapped subtraction: a corner at
        // y 100 and a point at y 83 give 17 / 8, row 2. Rounding with floor puts a point just
        // outside at -1, where a bare cast would give 0.
        const int yT = static_cast<int>(std::floor((corner.y - at.y) / kGhostCell));
        // Looks at the point's own cell and its neighbours to the right, below and diagonally
        // between them, four cells in all.
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                if (grid->GetProperty(xT + dx, yT + dy, TileGrid::STOP_GHOST_CAST)) return solid();
                const DiggableTile* tile = grid->GetDiggableTile(xT + dx, yT + dy, true);
                // Ordinary diggable tiles do not refuse the spot, because OnLateUpdate digs the
                // place open before the hero is put there. Tiles that are indestructible, of the
                // magic set or in a snow globe room do refuse it.
                if (tile && (tile->m_Indestructible || snowGlobeRoom ||
                             (tile->m_DiggableTileSet && tile->m_DiggableTileSet->m_Id == DiggableTileSet::MAGIC))) {
                    return solid();
                }
            }
        }
    }
    const LavaTide* lava = LavaTide::Instance();
    if ((lava && lava->IsEnabled() && at.y < lava->SurfaceHeight()) || IsProhibitedRoom(level)) return solid();
    if (StageController::Theme == ThemeId::WATER && level->m_SpecialType == SpecialRoomType::BOSS &&
        links.belowWaterBossDrawbridge(at)) {
        return solid();
    }
    if (links.snowGlobePlaying()) {
        // While the globe plays, its floor is a lower limit for arriving; without a known floor
        // height there is no such limit.
        if (const std::optional<float> floor = links.snowGlobeFloorCentreY(); floor && at.y < *floor) return solid();
    }
    return false;
}

// Tries the exact point first, then the four grid corners around it, and returns the first that is
// free. With a grid of 10, (23, 47) would be followed by (20, 40), (20, 50), (30, 50) and (30,
// 40). A point on a grid line merely repeats some of them.
std::optional<engine::Vec2> GhostCast::CanTeleport(engine::Vec2 at, bool* blockedBySolid) const
{
    const float lowX = std::floor(at.x / kGrid) * kGrid;
    const float lowY = std::floor(at.y / kGrid) * kGrid;
    const float highX = std::ceil(at.x / kGrid) * kGrid;
    const float highY = std::ceil(at.y / kGrid) * kGrid;
    const std::array<engine::Vec2, 5> spots = {at, engine::Vec2{lowX, lowY}, engine::Vec2{lowX, highY}, engine::Vec2{highX, highY},
                                               engine::Vec2{highX, lowY}};
    bool anySolid = false;
    for (const engine::Vec2& spot : spots) {
        bool solid = false;
        if (!StopsGhostCastAtPos(spot, kTeleportRadius, &solid)) {
            if (blockedBySolid) *blockedBySolid = false;
            return spot;
        }
        // One solid refusal among the five is enough to report a solid; the flag is cleared as
        // soon as a free spot is found.
        anySolid = anySolid || solid;
    }
    if (blockedBySolid) *blockedBySolid = anySolid;
    return std::nullopt;
}

// ---------------------------------------------------------------- endings

void GhostCast::TryTeleport(bool pressedByPlayer)
{
    if (curEndState != END_STATE::NONE || !currentGhost) return;
    const engine::Vec2 at = currentGhost->Position2D();
    bool solid = false;
    const std::optional<engine::Vec2> spot = CanTeleport(at, &solid);
    // A press before the minimum flight time is not ignored: it falls through to the failed ending
    // and uses up the cast.
    if (spot && timer_lifetime >= kMinStepsToTeleport && !OutOfBounds(at) && !OffScreen(at)) {
        DoSuccessfulTeleport(*spot);
        return;
    }
    DoFailedTeleport();
    // Only for a press with no free spot and a solid in the way. A press that was too early or out
    // of view, but had a spot, fails without this extra sound.
    if (pressedByPlayer && !spot && solid) GhostSound("player_buff_super_knockback", 0.8f);
}

// A success raises the value to 1; the hide step and ResetPlayer bring it back to 0.
void GhostCast::SetHeroIntensity(float intensity)
{
    Player* hero = player.Get();
    engine::SpriteRenderer* sprite = hero ? hero->SpriteRenderer() : nullptr;
    if (!sprite) return;
    const engine::MaterialPtr& material = sprite->GetMaterial();
    if (!material) return;
    material->SetColor("_Color", engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    material->SetFloat("_Intensity", intensity);
}

void GhostCast::DoSuccessfulTeleport(engine::Vec2 at)
{
    // The first ending wins; a later call in the same cast changes nothing.
    if (curEndState != END_STATE::NONE) return;
    SoundManager::Stop(kGhostWarnSound);
    curEndState = END_STATE::SUCCESS;
    endStateTimer = 0;
    if (currentGhostBody) currentGhostBody->SetVelocity({});
    SetHeroIntensity(1.0f);
    // Kept until OnLateUpdate uses it, by which time the ghost it came from has been destroyed.
    teleportPos = at;
    if (Player* hero = player.Get()) {
        hero->UpdateVirtualButtons();
        // Lasts until ResetPlayer calls EndOfInvincibility, so the hero is covered through the
        // whole arrival.
        hero->ApplyInvincibility(-1, false);
    }
}

void GhostCast::DoFailedTeleport()
{
    if (curEndState != END_STATE::NONE) return;
    SoundManager::Stop(kGhostWarnSound);
    curEndState = END_STATE::FAIL;
    endStateTimer = 0;
    if (currentGhostBody) currentGhostBody->SetVelocity({});
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(4.0f, 4.0f, 1.3f, 0.82f, 1.0f, false, true);
    // The ghost is hidden but not destroyed yet: the effect on the next line needs its position,
    // and EndStateStep removes it after kFailSteps.
    if (engine::SceneObject* ghost = currentGhost.Get()) ghost->SetActive(false);
    PlayTeleportEffect();
    GhostSound("player_ghost_teleport_fail", 0.8f);
    if (Player* hero = player.Get()) hero->UpdateVirtualButtons();
}

void GhostCast::PlayTeleportEffect()
{
    // Allows one effect per cast, so an interrupt during an ending does not show a second one. It
    // reads the ghost's position and must therefore run before DestroyGhost.
    if (hasPlayedTeleportEffect) return;
    hasPlayedTeleportEffect = true;
    if (const engine::SceneObject* ghost = currentGhost.Get()) GhostPoolEffect("ghost effect", 0, ghost->Position());
}

// Counts out the chosen ending. A success hides hero and ghost, later destroys the ghost and asks
// for the move, then waits for the restore pose; a failure just waits and gives the hero back.
void GhostCast::EndStateStep()
{
    ++endStateTimer;
    Player* hero = player.Get();
    if (curEndState == END_STATE::SUCCESS) {
        if (endStateTimer == kSuccessHideStep) {
            SetHeroIntensity(0.0f);
            if (hero && hero->SpriteRenderer()) hero->SpriteRenderer()->SetEnabled(false);
            PlayTeleportEffect();
            if (engine::SceneObject* ghost = currentGhost.Get()) ghost->SetActive(false);
            GhostSound("player_ghost_teleport", 0.8f);
        } else if (endStateTimer == kSuccessMoveStep) {
            const engine::SceneObject* ghost = currentGhost.Get();
            // Must be read before DestroyGhost, as the facing is held in the ghost's scale.
            teleportFacingRight = ghost ? ghost->LocalScale().x >= 0.0f : (hero && hero->IsFacingRight());
            DestroyGhost();
            // The move is left to OnLateUpdate. Until that has cleared the flag, the last branch
            // does not run, so several fixed steps in one frame cannot end the cast before the
            // hero has moved.
            shouldMoveToTelePos = true;
        } else if (endStateTimer > kSuccessMoveStep && !shouldMoveToTelePos) {
            // The pose is over when its animation has changed or the counter is used up, whichever
            // comes first. With 3 steps left, three more steps wait and the fourth ends the cast.
            const bool restoring = hero && hero->GetCurrentAnimation() == "ghost cast restore" && m_RestoreSteps > 0;
            if (m_RestoreSteps > 0) --m_RestoreSteps;
            if (hasResetPlayer || !restoring) {
                ResetPlayer();
                EndCast();
            }
        }
    } else if (curEndState == END_STATE::FAIL && endStateTimer >= kFailSteps) {
        ResetPlayer();
        EndCast();
        DestroyGhost();
    }
}

void GhostCast::OnLateUpdate()
{
    if (!shouldMoveToTelePos) return;
    // Cleared before anything can return, so the move is tried once and EndStateStep can go on
    // even without a hero.
    shouldMoveToTelePos = false;
    Player* hero = player.Get();
    if (!hero) return;
    Level* level = GhostLevelAt(teleportPos);
    if (Vazovi* shovel = level ? Vazovi::Instance() : nullptr) {
        // The room is dug out before the hero is placed, or the hero would arrive inside the earth
        // that the spot test let pass.
        shovel->Dig(engine::Vec3{teleportPos.x, teleportPos.y, 0.0f}, level, kArrivalDigRadius, true, false, 0, hero);
    }
    hero->GetObject().SetPosition(engine::Vec3{teleportPos.x, teleportPos.y, hero->GetObject().Position().z});
    // The body is moved along with the object so that both agree on the new place.
    if (engine::Rigidbody* body = hero->Body()) body->SetPosition(teleportPos);
    if (hero->SpriteRenderer()) hero->SpriteRenderer()->SetEnabled(true);
    hero->PlayAnimation("ghost cast restore", true);
    m_RestoreSteps = kFailSteps;   // the restore pose lasts no longer than this
    hero->FlipImmediate(teleportFacingRight);
    hero->UpdateGroundDetection();
}

void GhostCast::ResetPlayer()
{
    if (hasResetPlayer) return;
    // Set before the hero is looked up, so a second call in the same cast does nothing, whichever
    // path makes it first.
    hasResetPlayer = true;
    Player* hero = player.Get();
    if (!hero) return;
    SetHeroIntensity(0.0f);
    if (hero->SpriteRenderer()) hero->SpriteRenderer()->SetEnabled(true);
    if (GroundDetection* ground = hero->Ground()) ground->SetEnabled(true);
    if (GroundDetection* push = hero->PushDetection()) push->SetEnabled(true);
    if (engine::Rigidbody* body = hero->Body()) {
        body->SetKinematic(false);
        body->SetHoldsWithoutSubSteps(false);
    }
    hero->PlayAnimation(hero->IsGrounded() ? "idle" : "fall", true);
    hero->UpdateVirtualButtons();
    hero->EndOfInvincibility();
    if (isCameraFollowingGhost) {
        if (CameraController* camera = CameraController::Instance()) camera->StopCameraOnManualTarget();
        isCameraFollowingGhost = false;
    }
    const engine::Vec3 at = hero->GetObject().Position();
    Level* level = GhostLevelAt(at.XY());
    if (Vazovi* shovel = level ? Vazovi::Instance() : nullptr) {
        // Opens two overlapping places below the hero's centre, for a hero at y 100 around 94 and
        // 97.5, so that the body, now dynamic again, is not stuck in earth. This follows a failed
        // or interrupted cast as well.
        shovel->Dig(engine::Vec3{at.x, at.y - 6.0f, 0.0f}, level, kUnstickDigRadius, true, false, 0, hero);
        shovel->Dig(engine::Vec3{at.x, at.y - 2.5f, 0.0f}, level, kUnstickDigRadius, true, false, 0, hero);
    }
}

// Clears the state and stops the updates, but touches neither the hero nor the ghost; callers deal
// with those themselves.
void GhostCast::EndCast()
{
    curEndState = END_STATE::NONE;
    m_IsCast = false;
    shouldMoveToTelePos = false;
    SetEnabled(false);
}

void GhostCast::DestroyGhost()
{
    if (engine::SceneObject* ghost = currentGhost.Get()) engine::Destroy(ghost);
    // The body and the tracker are parts of the ghost, so they are dropped with it. An empty
    // currentGhost is also what lets StartGhostCast run again.
    currentGhost = nullptr;
    currentGhostBody = nullptr;
    currentGhostTrackCurrentLevel = nullptr;
}

// Breaks the cast off at once, in flight or during an ending, without waiting for the fail steps.
// The effect has to come before DestroyGhost, which takes its position away.
void GhostCast::Interrupt()
{
    if (!m_IsCast && !currentGhost) return;
    ResetPlayer();
    PlayTeleportEffect();
    GhostSound("player_ghost_teleport_fail", 0.8f);
    EndCast();
    DestroyGhost();
}

// The silent way out: no effect and no sound. It may be called with no cast running, as the hero
// is then left alone and the rest has nothing to clear.
void GhostCast::Reset()
{
    // A hero left hidden, kinematic and invincible by this cast is put back where it stands.
    if (m_IsCast && !hasResetPlayer) ResetPlayer();
    EndCast();
    DestroyGhost();
}

void GhostCast::OnDamageEnemy(Enemy* enemy)
{
    // The event also reports hits that leave the enemy alive; those are not counted.
    if (!enemy || enemy->m_Health > 0.0f) return;
    ++featHauntingNumEnemiesDefeated;
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    const std::string feat(kHauntingFeat);
    const std::optional<int> target = hooks.featTarget ? hooks.featTarget(feat) : std::nullopt;
    // The count starts at 0 with each cast, so the kills must come from one ghost. Equality asks
    // for the unlock once: with a target of 3, the third kill does it and the fourth does not.
    if (target && featHauntingNumEnemiesDefeated == *target && hooks.unlockFeat) hooks.unlockFeat(feat);
}

// ---------------------------------------------------------------- the ghost's template

namespace GhostCastTemplates {
// Has to run before the first cast, since StartGhostCast fails without this template. The body is
// required there; the damage source and the level tracker are looked up and may be absent.
void Register()
{
    engine::Templates::Register(std::string(GhostCast::kGhostTemplate), [](engine::SceneObject& root, const engine::Value&) {
        root.SetLayer(engine::Layers::NameToLayer("Player Attack"));
        engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
        // Kinematic, so the ghost moves by the velocity MovingStep gives it and is not pulled by
        // gravity or pushed by what it hits.
        body.SetKinematic(true);
        body.SetFreezeRotation(true);
        auto& trigger = root.AddComponent<engine::CircleCollider>();
        trigger.SetRadius(7.0f);
        // A trigger touches enemies without being stopped by them or by walls; solids are found by
        // the overlap tests in StopsGhostCastAtPos.
        trigger.SetTrigger(true);
        root.SetTag(std::string(StageController::KILL_ENEMIES));
        DoDamage& damage = root.AddComponent<DoDamage>();
        damage.m_IsFromPlayer = true;
        damage.m_EnemyInstantKill = false;
        damage.m_RelicId = "GHOST_CAST";
        engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(engine::SpriteLibrary::Get("ghost"));
        sprite.SetSortingLayerName("Default");
        sprite.SetSortingOrder(80);
        root.AddComponent<TrackCurrentLevel>();
    });
}
} // namespace GhostCastTemplates
