/*
 * Runs the worm as a cycle of pause and then move or turn, laying a body segment as each unblocked
 * move begins. PhysicsUpdate is driven by the component's own step while the path is built and by
 * the enemy's step afterwards; it calls StartMove, and MoveStep or TurnStep then carries the head
 * 32 units on and reopens the pause. Head positions are in tiles of 16 units and dirt in cells of
 * 8, so tile (x, y) corresponds to cell (2x, 2y), with rows counting downward while world y goes
 * up. CreateBodyTiles enters each segment in the level's front grid, where a later pass finds it
 * again and merges with it. Die gives the bones their crack times, and the segments count these
 * down in their own fixed steps.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/ground/worms/MushDoom.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"

namespace {
using D = MushDoomRules::DIRECTION;

// World y goes up, so UP is +1 here although it lowers the tile row. MoveStep negates y when it
// turns this step into tiles.
engine::Vec2 WorldStep(D d)
{
    switch (d) {
        case D::UP: return {0.0f, 1.0f};
        case D::DOWN: return {0.0f, -1.0f};
        case D::RIGHT: return {1.0f, 0.0f};
        case D::LEFT: return {-1.0f, 0.0f};
    }
    return {};
}

// Takes the index after merging, not the one of the latest turn alone. The groups 0 to 2 and 3 to
// 5 are the corners, split as in BodyTemplateFor; an index without a picture gives null, and the
// segment gets no new bone.
const char* BoneTemplateFor(int index, bool mirrored)
{
    if (index >= 0 && index <= 2) return mirrored ? "Mushdoom_bone_diagonal_bottom_left" : "Mushdoom_bone_diagonal_bottom_right";
    if (index >= 3 && index <= 5) return mirrored ? "Mushdoom_bone_diagonal_top_left" : "Mushdoom_bone_diagonal_top_right";
    if (index == 6) return "Mushdoom_bone_vertical";
    if (index == 8) return "Mushdoom_bone_horizontal";
    return nullptr;
}

void PlayIf(std::string_view key, float volume, int gap = 8)
{
    SoundManager::Play(key, volume, false, gap);
}
} // namespace

// ---- Placement and the level builder ----

Level* MushDoom::OwnLevel() const { return m_OwnLevel.Get(); }

// Takes a position relative to the level with y up: (40, -56) becomes tile (2, 3). Call it before
// AddPathPoint, which relies on the level and mirroring noted here. When the enemy has no level
// yet, OnStart fills both in later.
void MushDoom::InitWorm(float x, float y, std::string_view name)
{
    xT = static_cast<int>(std::trunc(x / 16.0f));
    yT = static_cast<int>(std::trunc(-y / 16.0f));
    xT_start = xT;
    yT_start = yT;
    if (!name.empty()) m_PrefabName = std::string(name);
    if (m_Enemy && m_Enemy->m_Level) {
        m_OwnLevel = engine::Handle<Level>(m_Enemy->m_Level);
        m_Mirrored = m_Enemy->m_Level->m_FlippedX;
    }
}

Int2 MushDoom::PathEditorTile() const
{
    // A mirrored room places the head one tile on, at the mirrored tile's right edge.
    return {m_Mirrored ? xT_start - 1 : xT_start, yT_start};
}

void MushDoom::AddPathPoint(Int2 point)
{
    const Level* level = OwnLevel();
    // Without a level there is neither a bounds check nor mirroring, and the point is stored with
    // the plain offset.
    if (level && (point.x < 0 || point.y < 0 || point.x >= level->m_Width || point.y >= level->m_Height)) {
        engine::Log::Warning("mushdoom: path point (" + std::to_string(point.x) + ", " + std::to_string(point.y) +
                             ") lies outside its " + std::to_string(level->m_Width) + " x " + std::to_string(level->m_Height) +
                             " room; skipped");
        return;
    }
    // A path point names the top-left tile of a 2 x 2 tile segment, while the head steers by the
    // segment's centre, one tile right and down. Point (3, 4) becomes (4, 5). In a mirrored room
    // 20 tiles wide, x then becomes 20 - 4 = 16.
    Int2 p{point.x + 1, point.y + 1};
    if (m_Mirrored && level) p.x = level->m_Width - p.x;
    m_PathPoints.push_back(p);
}

void MushDoom::OnStart()
{
    if (!m_Enemy) return;
    if (!m_OwnLevel.Get() && m_Enemy->m_Level) {
        m_OwnLevel = engine::Handle<Level>(m_Enemy->m_Level);
        m_Mirrored = m_Enemy->m_Level->m_FlippedX;
    }
    if (!m_TileSet) m_TileSet = TileSetLibrary::Dirt(kDirtSet);
    // The swap works on a copy, so m_OriginalDirection keeps the template's value.
    DIRECTION original = m_OriginalDirection;
    if (m_Mirrored && original == D::RIGHT) original = D::LEFT;
    else if (m_Mirrored && original == D::LEFT) original = D::RIGHT;
    m_Direction = original;
    if (m_HeadContainer) {
        // The angles run counter-clockwise from a head that faces up.
        const float angle = original == D::UP ? 0.0f : original == D::DOWN ? 180.0f : original == D::RIGHT ? -90.0f : 90.0f;
        m_HeadContainer->SetLocalRotation(angle);
    }
    if (!m_PathPoints.empty()) {
        // This may already set m_HasBuilt, when the start tile is the path's last point. Nothing
        // is laid here; the first segment comes with the first StartMove.
        m_Direction = MushDoomRules::NextPathDirection(m_PathPoints, m_CurrentPathPoint, TilePosition(), m_Direction, m_HasBuilt);
    } else {
        // Without a path there is nothing to build, and the worm goes straight to hunting.
        m_HasBuilt = true;
    }
    if (m_Enemy->m_Anim) {
        // The animation keeps this delegate, so it holds a handle and checks it instead of
        // trusting a raw pointer to the worm.
        const engine::Handle<MushDoom> self(this);
        m_Enemy->m_Anim->SetEndOfAnimDelegate("death", [self] {
            MushDoom* worm = self.Get();
            if (!worm || !worm->m_Enemy || !worm->m_Enemy->m_SpriteRenderer) return;
            // The dead head stays as scenery.
            worm->m_Enemy->m_SpriteRenderer->SetSortingLayerName("Solid");
            worm->m_Enemy->m_SpriteRenderer->SetSortingOrder(0);
            const engine::Vec3 local = worm->GetObject().LocalPosition();
            worm->GetObject().SetLocalPosition(engine::Vec3{local.x, local.y, 5.0f});
        });
    }
    // Opens OnFixedUpdate, which must not step the worm before its direction and path are set.
    m_Started = true;
}

void MushDoom::OnDestroy()
{
    // The owning level drops the worm; other lists never held it.
    if (Level* level = OwnLevel()) std::erase(level->m_Mushdooms, static_cast<IPathFollower*>(this));
}

// Between moves the head stands on a segment's centre, which is a corner shared by four tiles, so
// the division comes out whole. During a move the fraction is dropped, which is why MoveStep does
// its own rounding.
Int2 MushDoom::TilePosition() const
{
    const Level* level = OwnLevel();
    const engine::Vec3 origin = level ? level->GetObject().Position() : engine::Vec3{};
    const engine::Vec3 p = GetObject().Position();
    return {static_cast<int>(std::trunc((p.x - origin.x) / 16.0f)), static_cast<int>(std::trunc(-(p.y - origin.y) / 16.0f))};
}

// Drops the dead handles from m_BodyTiles as it goes, so calling it changes the list. The pointers
// returned hold only until a segment is destroyed.
std::vector<MushdoomBodyTile*> MushDoom::Body()
{
    std::erase_if(m_BodyTiles, [](const engine::Handle<MushdoomBodyTile>& h) { return !h.Get(); });
    std::vector<MushdoomBodyTile*> out;
    for (const auto& h : m_BodyTiles) out.push_back(h.Get());
    return out;
}

bool MushDoom::Playing(std::string_view name) const
{
    return m_Enemy && m_Enemy->m_Anim && m_Enemy->m_Anim->GetCurrentAnimation() == name;
}

void MushDoom::SetWanderMode()
{
    // StartMoveWithKnownTargets reads this state when it picks a direction, and PhysicsUpdate ends
    // it after kWanderSteps steps.
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->SetState(WANDER_MODE, true);
}

// ---- Where it may go ----

bool MushDoom::NextTileIsAvailable(DIRECTION next)
{
    Level* level = OwnLevel();
    MushDoomRules::Availability a;
    a.grid = level ? level->FrontGrid() : nullptr;
    a.levelHeightTiles = level ? level->m_Height : 0;
    a.activeSteps = m_ActiveTimer;
    // StartMove sets the flag for the length of one choice, so trying several directions does not
    // search the stage's enemies each time.
    if (m_OtherTargetsKnown) {
        a.otherTargets = m_OtherTargets;
    } else {
        a.otherTargets = OtherTargets();
    }
    Int2 target{xTarget, yTarget};
    const bool ok = MushDoomRules::NextTileIsAvailable(a, TilePosition(), next, m_Direction, target);
    // The target is stored whatever the answer, and other worms read it through OtherTargets.
    // After several directions have been tried it belongs to the last one asked about, not to the
    // one chosen.
    xTarget = target.x;
    yTarget = target.y;
    return ok;
}

std::vector<Int2> MushDoom::OtherTargets() const
{
    // An empty list, also given when there is no stage or level, means no other worm blocks the
    // way.
    std::vector<Int2> targets;
    Level* level = OwnLevel();
    StageController* stage = StageController::Instance();
    if (!stage || !level) return targets;
    for (IStageEnemy* enemy : stage->GetEnemiesInLevel(level, true)) {
        const MushDoom* other = enemy->EnemyComponent().GetObject().GetComponent<MushDoom>();
        if (other && other != this) targets.push_back({other->xTarget, other->yTarget});
    }
    return targets;
}

// ---- The step ----

void MushDoom::OnFixedUpdate()
{
    // While it lays its body it runs whatever the enemy's state; afterwards the enemy's step drives it.
    if (m_Started && !m_HasBuilt) PhysicsUpdate();
}

void MushDoom::BreakFree()
{
    // Cleared first, so the check runs once for each segment laid. StartMove sets it after laying,
    // and the next step that gets this far acts on it.
    m_WillBreakFree = false;
    StageController* stage = StageController::Instance();
    Vazovi* dig = Vazovi::Instance();
    if (!stage || !dig) return;
    const engine::Vec3 p = GetObject().Position();
    for (Player* hero : {stage->m_Player, stage->m_Player2}) {
        if (!hero) continue;
        const engine::Vec3 h = hero->GetObject().Position();
        // The head's square must be near on both axes: a hero 20 units right and 10 up qualifies,
        // one 23 units right does not. Only an invincible hero is dug free, with the hole centred
        // 5 units above his position.
        if (std::fabs(h.x - p.x) < 22.0f && std::fabs(h.y - p.y) < 22.0f && hero->IsInvincible()) {
            dig->Dig(engine::Vec3{h.x, h.y + 5.0f, h.z}, OwnLevel(), 22.0f, false, false, 0u);
        }
    }
}

// One step of the cycle, in fixed order: range, speed, placement check, pause, move, turn.
// StartMove sets a timer that the lines after it see at once, so a building worm starts and
// finishes a whole segment in a single step.
void MushDoom::PhysicsUpdate()
{
    if (!m_Enemy || m_Enemy->IsDead()) return;
    Level* level = OwnLevel();
    StageController* stage = StageController::Instance();
    const CameraController* camera = CameraController::Instance();
    // A latch: once the head has been in range, this method does not take it back. It needs the
    // stage to be in the worm's room with the camera no longer panning.
    if (!m_WithinRange && level && stage && stage->m_CurrentLevel && stage->m_CurrentLevel->m_LocationId == level->m_LocationId &&
        !(camera && camera->Panning())) {
        // In a room that opens at the top, the head must also be higher than a line HEIGHT + 40
        // units below the camera. Without a camera the room alone decides.
        if (!level->OpensAtTop() || !camera || GetObject().Position().y > camera->GetObject().Position().y - camera->HEIGHT - 40.0f) {
            m_WithinRange = true;
        }
    }
    if (!m_HasBuilt) {
        m_Speed = kBuildSpeed;
    } else {
        // A built worm out of range stands entirely still: no timer below counts, not even
        // m_ActiveTimer.
        if (!m_WithinRange || m_Enemy->m_Inactive) return;
        m_Speed = kHuntSpeed;
    }
    // Building steps count too. The rules use this number to decide when the side borders become
    // closed to the head.
    ++m_ActiveTimer;
    if (m_WillBreakFree) BreakFree();
    if (Animated* anim = m_Enemy->m_Anim; anim && anim->IsState(WANDER_MODE) && anim->GetStateTimer(WANDER_MODE) >= kWanderSteps) {
        anim->StopState(WANDER_MODE);
    }
    // Done once, before the first segment is laid, so a badly placed worm is removed without
    // leaving any body behind.
    if (!m_HasCheckedValidPosition) {
        m_HasCheckedValidPosition = true;
        const Int2 tile = TilePosition();
        xT = tile.x;
        yT = tile.y;
        if (!MushDoomRules::PlacementIsValid(xT, yT, m_Mirrored, level ? level->m_Width : 0)) {
            m_Enemy->RemoveSafely();
            return;
        }
    }
    // A value above 0 means the worm is pausing. m_RestartTimer also counts during moves and
    // turns, so 25 is measured from the start of one move to the start of the next, not as a rest
    // afterwards. A hit raises it to 40 until the next StartMove, and building does not wait at
    // all.
    if (m_PauseTimer > 0) {
        ++m_PauseTimer;
        ++m_RestartTimer;
        const int pause = m_TookHit ? MushDoomRules::kPauseAfterHit : MushDoomRules::kPause;
        if (!m_HasBuilt || m_RestartTimer >= pause) StartMove();
    }
    if (m_MoveTimer > 0) MoveStep();
    if (m_TurnTimer > 0) TurnStep();
}

void MushDoom::StartMove()
{
    // The other worms keep their targets while this one chooses: they are gathered once.
    m_OtherTargets = OtherTargets();
    m_OtherTargetsKnown = true;
    StartMoveWithKnownTargets();
    // Dropped at once, so that a later question about a tile gathers fresh targets.
    m_OtherTargetsKnown = false;
}

// The order matters. The tile is refreshed first because the segment is laid on it, and the chosen
// way is tested while m_Direction still holds the old direction, which the rules need as the
// current one. Only then does m_Direction change, the segment get laid and the head start moving.
void MushDoom::StartMoveWithKnownTargets()
{
    m_TookHit = false;
    const Int2 tile = TilePosition();
    xT = tile.x;
    yT = tile.y;
    const DIRECTION old = m_Direction;
    // Read before NextPathDirection, which may set m_HasBuilt during this very call. The move
    // begun then still counts as a building move and runs at building speed.
    const bool building = !m_HasBuilt;
    m_BuildingMove = building;
    DIRECTION next = old;
    if (m_HasBuilt) {
        const Player* hero = m_Enemy->NearestPlayer();
        const engine::Vec3 p = GetObject().Position();
        // Without a hero both distances are zero, and the choice is left to the rules.
        const float dx = hero ? hero->GetObject().Position().x - p.x : 0.0f;
        const float dy = hero ? hero->GetObject().Position().y - p.y : 0.0f;
        const bool wander = m_Enemy->m_Anim && m_Enemy->m_Anim->IsState(WANDER_MODE);
        next = MushDoomRules::FindNextDirection(old, dx, dy, wander, [this](DIRECTION d) { return NextTileIsAvailable(d); });
    } else {
        next = MushDoomRules::NextPathDirection(m_PathPoints, m_CurrentPathPoint, tile, old, m_HasBuilt);
    }
    // Asked again even after a hunting search, because the search leaves the target of the last
    // direction it tried. This call brings xTarget and yTarget into line with the chosen one.
    if (!NextTileIsAvailable(next)) {
        if (m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("stuck");
        if (building) {
            // The head passes on into the segment without laying one.
            m_MoveTimer = 1;
            m_PauseTimer = 0;
            xT_save = xT;
            yT_save = yT;
        }
        // While hunting, the pause and restart timers are left as they are, so the search is
        // repeated in the following steps until a way opens.
        return;
    }
    m_Direction = next;
    // Must come after m_Direction is set, since the segment's look and leading edge follow from
    // it, and before Turn or MoveStep, since the segment is placed at the head's present position.
    CreateBodyTiles(old);
    xT_save = xT;
    yT_save = yT;
    m_WillBreakFree = true;
    if (next == old) {
        m_MoveTimer = 1;
    } else {
        Turn(next, old);
        m_TurnTimer = 1;
    }
    m_PauseTimer = 0;
    // Starts the count to the next move.
    m_RestartTimer = 1;
    if (m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("moving", true);
}

void MushDoom::PlayMoveSound()
{
    const CameraController* camera = CameraController::Instance();
    // Playing is true only when there is an animation, so the frame can be read after it without
    // another check.
    if (!m_WithinRange || !camera || !Playing("moving") || m_Enemy->m_Anim->GetCurrentFrame() != 5) return;
    if (std::fabs(GetObject().Position().y - camera->GetObject().Position().y) <= camera->HEIGHT + 40.0f) PlayIf("mushdoom_move", 0.4f);
}

// Carries the head straight on until it is two tiles from where it started, then snaps it to the
// exact segment centre. At hunting speed 5 that takes seven moving steps: 30 units is not yet two
// tiles, 35 is, and the head is set back to 32.
void MushDoom::MoveStep()
{
    ++m_MoveTimer;
    ++m_RestartTimer;
    Animated* anim = m_Enemy->m_Anim;
    // Without the "moving" clip the frame counts as 5, so a missing animation cannot hold the head
    // in place.
    const int frame = anim && Playing("moving") ? anim->GetCurrentFrame() : 5;
    const bool hunting = !m_BuildingMove;
    // The head creeps: it stands still during frames 0 to 3 and advances in the later ones.
    // m_RestartTimer has already counted, so the waiting uses up part of the interval between
    // moves.
    if (hunting && frame <= 3) return;
    if (hunting && frame == 5 && m_DroolPoint) {
        if (Vazovi* dig = Vazovi::Instance()) {
            // Clears dirt in front of the head before it moves. A building move skips this, since
            // CreateBodyTiles empties the segment's cells itself.
            if (dig->Dig(m_DroolPoint->Position(), OwnLevel(), engine::Vec2{26.0f, 26.0f}, false, DiggableTileSet::NORMAL, 3).hitDirtTile) {
                PlayIf("dig_dirt", 0.4f);
            }
        }
    }
    PlayMoveSound();
    const engine::Vec2 s = WorldStep(m_Direction);
    const engine::Vec3 p = GetObject().Position();
    const float speed = m_BuildingMove ? kBuildSpeed : m_Speed;
    GetObject().SetPosition(engine::Vec3{p.x + s.x * speed, p.y + s.y * speed, p.z});
    // The tile is taken toward the start of the move.
    const Level* level = OwnLevel();
    const engine::Vec3 origin = level ? level->GetObject().Position() : engine::Vec3{};
    const engine::Vec3 now = GetObject().Position();
    const float tx = (now.x - origin.x) / 16.0f;
    const float ty = -(now.y - origin.y) / 16.0f;
    // Going left or up, the tile number falls, so it is rounded up. From tile 10, 20 units left
    // gives 8.75; cutting that off would report tile 8 and end the move after four steps, while
    // rounding up gives 9 until the full 32 units are covered.
    const int x = static_cast<int>(m_Direction == D::LEFT ? std::ceil(tx) : std::trunc(tx));
    const int y = static_cast<int>(m_Direction == D::UP ? std::ceil(ty) : std::trunc(ty));
    if (std::abs(x - xT_save) >= 2 || std::abs(y - yT_save) >= 2) {
        // Computed from the saved tile, not from the present position, so the overshoot does not
        // add up from segment to segment. Later tile positions rely on the head standing exactly
        // on a tile corner.
        const Int2 end{xT_save + 2 * static_cast<int>(s.x), yT_save - 2 * static_cast<int>(s.y)};
        GetObject().SetPosition(engine::Vec3{origin.x + 16.0f * end.x, origin.y - 16.0f * end.y, p.z});
        xT = end.x;
        yT = end.y;
        m_MoveTimer = 0;
        // Hands over to the pause branch of PhysicsUpdate, which acts on it from the next step.
        m_PauseTimer = 1;
    }
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetPosition(GetObject().Position2D());
}

// Prepares a turn without moving the worm's own object. The offsets shift the sprite and its
// container against each other, so that rotating the container swings the head around the corner;
// ResetHeadRotation removes them at the end.
void MushDoom::Turn(DIRECTION next, DIRECTION old)
{
    const std::optional<MushDoomRules::TurnChoice> turn = MushDoomRules::TurnFor(next, old);
    if (!turn) return;
    m_TargetAngle = turn->targetAngle;
    m_TurnDirection = turn->sense;
    // When the flippable object is the worm itself, setting its local position would move the
    // whole worm in the room, so it is left alone.
    if (m_Enemy->m_FlippableObject && m_Enemy->m_FlippableObject != &GetObject()) {
        m_Enemy->m_FlippableObject->SetLocalPosition(engine::Vec3{turn->spriteOffset.x, turn->spriteOffset.y, 0.0f});
    }
    if (m_HeadContainer) {
        const engine::Vec3 local = m_HeadContainer->LocalPosition();
        m_HeadContainer->SetLocalPosition(engine::Vec3{turn->containerOffset.x, turn->containerOffset.y, local.z});
    }
}

// Spreads the quarter turn over as many steps as a straight move of 32 units would need. At speed
// 5 that is 6.4, so each step turns 14.06 degrees; six steps give about 84.4, and the last one
// sets the exact target. At building speed one step turns the full 90.
void MushDoom::TurnStep()
{
    ++m_RestartTimer;
    Animated* anim = m_Enemy->m_Anim;
    // The same frame wait as in MoveStep. m_TurnTimer must not count here, or the turn would end
    // before the head had swung round.
    if (!m_BuildingMove && anim && Playing("moving") && anim->GetCurrentFrame() <= 3) return;
    ++m_TurnTimer;
    PlayMoveSound();
    const float steps = kSegment / (m_BuildingMove ? kBuildSpeed : m_Speed);
    if (m_HeadContainer) {
        const float delta = (m_TurnDirection == D::LEFT ? 90.0f : -90.0f) / steps;
        m_HeadContainer->SetLocalRotation(m_HeadContainer->LocalRotation() + delta);
    }
    if (m_TurnTimer > static_cast<int>(std::trunc(steps))) {
        m_TurnTimer = 0;
        m_PauseTimer = 1;
        // The offsets go, the head moves one segment on and the final angle is set, all in the
        // same step, so the picture continues from where the swing ended.
        ResetHeadRotation();
        if (m_HeadContainer) m_HeadContainer->SetLocalRotation(m_TargetAngle);
    }
}

// Despite its name it leaves the rotation to the caller. It clears the offsets of Turn and moves
// the worm one whole segment in the new direction, so it must run exactly once for each turn.
void MushDoom::ResetHeadRotation()
{
    if (m_Enemy->m_FlippableObject && m_Enemy->m_FlippableObject != &GetObject()) m_Enemy->m_FlippableObject->SetLocalPosition(engine::Vec3{});
    if (m_HeadContainer) {
        const engine::Vec3 local = m_HeadContainer->LocalPosition();
        m_HeadContainer->SetLocalPosition(engine::Vec3{0.0f, 0.0f, local.z});
    }
    const engine::Vec2 s = WorldStep(m_Direction);
    const engine::Vec3 p = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{p.x + s.x * kSegment, p.y + s.y * kSegment, p.z});
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetPosition(GetObject().Position2D());
}

// ---- The body ----

MushdoomBodyTile* MushDoom::CreateBodyTiles(DIRECTION old)
{
    // Without a level, grid or tile set no segment is laid and null comes back.
    // StartMoveWithKnownTargets ignores the result, so the head travels on without a body.
    Level* level = OwnLevel();
    TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!level || !grid || !m_TileSet) return nullptr;
    const int x = xT;
    const int y = yT;
    MushDoomRules::SpriteChoice look = MushDoomRules::SpriteIndexFor(m_Direction, old);
    // Runs before the cells are emptied. It first takes away the placeholders of the last segment,
    // which after a step forward lie inside this one, and then sets new ones just beyond this
    // segment's leading edge.
    AddFakeTiles(m_Direction == DIRECTION::UP     ? m_TopEdges
                 : m_Direction == DIRECTION::DOWN ? m_BottomEdges
                 : m_Direction == DIRECTION::RIGHT ? m_RightEdges
                                                   : m_LeftEdges);
    MushdoomBodyTile* earlier = nullptr;
    // Each segment is filed under its centre cell at the end of this method, so a hit here means
    // the worm, or another one, has already laid body on this exact tile.
    if (engine::SceneObject* o = grid->GetGenericTile(2 * x, 2 * y)) earlier = o->GetComponent<MushdoomBodyTile>();
    // Merged before the cut, the template and the bone are chosen, because all three depend on the
    // final index.
    if (earlier) look.index = earlier->GetTileForIndex(look.index);

    // The segment's cells leave whatever dirt held them, quietly.
    for (int cy = 2 * y - 2; cy <= 2 * y + 1; ++cy) {
        for (int cx = 2 * x - 2; cx <= 2 * x + 1; ++cx) {
            if (DiggableTile* old = grid->GetDiggableTile(cx, cy, true)) {
                old->DestroyDirtObject(false, false, false, true);
                grid->RemoveDiggableTile(cx, cy);
            }
        }
    }
    // A first segment may always keep its cut corner; for a straight index BodyTemplateFor still
    // answers with the full square. Over an earlier segment, that segment decides.
    const bool cut = earlier ? earlier->CutCornerForIndex(look.index, look.mirrored) : true;
    const std::string_view templateName = MushDoomRules::BodyTemplateFor(look.index, look.mirrored, cut);
    engine::SceneObject* object = engine::Templates::TryInstantiate(templateName, GetObject().Position(), &level->GetObject());
    MushdoomBodyTile* segment = object ? object->GetComponent<MushdoomBodyTile>() : nullptr;
    if (!segment) {
        // Static, so the message appears once for all worms and not with every step.
        static bool logged = false;
        if (!logged) engine::Log::Error("mushdoom: segment template \"" + std::string(templateName) + "\" is missing; no body is laid");
        logged = true;
        if (object) engine::Destroy(object);
        return nullptr;
    }
    // These values must be set before LayDirtOf, which reads the index and mirroring for the
    // texture.
    segment->m_SpriteIndex = look.index;
    segment->m_MirroredX = look.mirrored;
    segment->m_Direction = m_Direction;
    segment->m_TopLeftCell = {2 * x - 2, 2 * y - 2};
    segment->m_Level = engine::Handle<Level>(level);
    LayDirtOf(*segment, x, y);
    // Comes after LayDirtOf, which fills m_Blocks and switches the block colliders on. A full
    // segment then passes to its single box at once.
    segment->UpdateWholeCollider();
    m_BodyTiles.emplace_back(segment);

    engine::SceneObject* bone = nullptr;
    // The bone is a child of the level, not of the segment, so it does not go when a segment is
    // replaced.
    if (const char* name = BoneTemplateFor(look.index, look.mirrored); name && engine::Templates::Has(name)) {
        const engine::Vec3 p = GetObject().Position();
        bone = engine::Templates::TryInstantiate(name, engine::Vec3{p.x, p.y, p.z + 5.0f}, &level->GetObject());
    }
    segment->AddBone(bone, earlier);
    // Filed even when there is no bone. The empty handle keeps its place in the count, so Die
    // leaves a short gap at that point of the crack sequence.
    m_Bones.emplace_back(bone);

    // Only now, after AddBone has taken over its bone list, may the earlier segment go. Its grid
    // entry is removed before the new segment is filed under the same cell.
    if (earlier) {
        std::erase_if(m_BodyTiles, [earlier](const engine::Handle<MushdoomBodyTile>& h) { return h.Get() == earlier; });
        grid->RemoveGenericTile(2 * x, 2 * y);
        engine::Destroy(&earlier->GetObject());
    }
    grid->AddGenericTile(object, 2 * x, 2 * y);
    // Comes last, when the cells and the segment's entry are in the grid, so the borders are made
    // against the finished segment.
    DiggableTile::GenerateBordersFromPosition(*level, 2 * x, 2 * y, 5, 5, false, false);
    return segment;
}

void MushDoom::LayDirtOf(MushdoomBodyTile& segment, int x, int y)
{
    Level* level = OwnLevel();
    TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (!level || !grid || !m_TileSet) return;
    // With no texture name the pointer stays null, and the parts keep the texture they came with.
    const engine::TexturePtr texture =
        m_TileSet->m_TextureName.empty() ? nullptr : engine::SpriteLibrary::GetTexture(m_TileSet->m_TextureName);
    const int index = segment.m_SpriteIndex;
    const bool mirrored = segment.m_MirroredX;
    const engine::Vec3 origin = level->GetObject().Position();
    // Children are looked at in template order; pieces and blocks are told apart by their parts.
    std::vector<engine::SceneObject*> parts;
    // The children are copied to a list first, so the loop does not depend on the live child list
    // while the parts are being set up.
    for (const auto& child : segment.GetObject().Children()) parts.push_back(child.get());
    for (engine::SceneObject* part : parts) {
        const engine::Vec3 local = part->LocalPosition();
        if (DiggableBigTile* big = part->GetComponent<DiggableBigTile>()) {
            const MushDoomRules::BlockTexture look = MushDoomRules::BlockTextureFor(x, y, {local.x, local.y}, mirrored);
            // The quarter is in 16-unit tiles, so doubling it gives the block's top-left cell.
            const Int2 cell{2 * look.quarter.x, 2 * look.quarter.y};
            for (Int2 o : {Int2{0, 0}, Int2{1, 0}, Int2{1, 1}, Int2{0, 1}}) {
                DiggableTile& dirt = level->NewOwnedDiggableTile();
                // The four cells get no object of their own, since the block draws and collides
                // for all of them.
                dirt.Init(level, nullptr, m_TileSet, false, cell.x + o.x, cell.y + o.y, false);
            }
            big->Init(level, cell.x, cell.y, mirrored, nullptr, m_TileSet);
            if (big->m_MeshRenderer && texture) big->m_MeshRenderer->SetTexture(texture);
            // Texture coordinates are written only into a mesh the block owns; a shared one would
            // change other blocks as well.
            if (big->OwnMesh()) {
                MushDoomRules::CalculateUV(*big->m_Mesh, index, look.texturePosition, 1.0f, mirrored);
                big->m_HasCalculatedUVCoordinates = true;
            }
            // The body is laid into a shown room: its blocks stand at once.
            if (big->m_Collider) big->m_Collider->SetEnabled(true);
            segment.m_BigTiles.emplace_back(part);
            segment.m_Blocks.emplace_back(big);
            continue;
        }
        engine::MeshRenderer* renderer = part->GetComponent<engine::MeshRenderer>();
        // Skips children without a picture, such as the collider object of a full segment.
        if (!renderer) continue;
        const engine::Vec3 at = part->Position();
        // A piece's centre lies half a cell in, so cutting off the fraction finds its cell. With
        // the segment centred at 160, a piece at -4 gives 156 / 8 = 19.5, cell 19.
        const int cx = static_cast<int>(std::trunc((at.x - origin.x) / 8.0f));
        const int cy = static_cast<int>(std::trunc(-(at.y - origin.y) / 8.0f));
        const bool square = part->GetComponent<engine::BoxCollider>() != nullptr;
        // Our meshes are in units, so every piece's texture scale is 1.
        engine::MeshPtr mesh = renderer->GetMesh();
        DiggableTile& dirt = level->NewOwnedDiggableTile();
        if (square) {
            dirt.Init(level, part, m_TileSet, false, cx, cy, false);
        } else {
            // The angle must be read before the rotation is cleared. From here on the mesh itself
            // has the slanted shape and the object stays upright.
            const int angle = MushDoomRules::TriangleAngleFor(part->LocalRotation());
            part->SetLocalRotation(0.0f);
            if (!mesh) {
                mesh = engine::Mesh::Create();
                renderer->SetMesh(mesh);
            }
            MushDoomRules::CreateTriangleMesh(*mesh, angle);
            dirt.Init(level, part, m_TileSet, true, cx, cy, false);
            // A turn of -90 is called 270 for the mesh, but the cell keeps it as -90.
            dirt.ANGLE = angle == 270 ? -90.0f : static_cast<float>(angle);
        }
        if (texture) renderer->SetTexture(texture);
        if (mesh) {
            // Written after the triangle has been shaped, because the coordinates are worked out
            // for the mesh as it stands now.
            MushDoomRules::CalculateUV(*mesh, index, MushDoomRules::PieceTexturePosition({local.x, local.y}, mirrored), 1.0f, mirrored);
            TerrainStageLink::TrackMesh(mesh);
            dirt.m_Mesh = mesh;
        }
        segment.m_SmallTiles.emplace_back(part);
    }
}

// The list holds just the cells this method filled itself, which is what lets the next call clear
// them. An empty edge list therefore only clears.
void MushDoom::AddFakeTiles(const std::vector<engine::Vec2>& edges)
{
    Level* level = OwnLevel();
    TileGrid* grid = level ? level->FrontGrid() : nullptr;
    if (grid) {
        for (Int2 c : m_FakeTiles) {
            if (grid->GetDiggableTile(c.x, c.y, true)) grid->RemoveDiggableTile(c.x, c.y);
        }
    }
    m_FakeTiles.clear();
    if (!grid || !m_TileSet) return;
    const engine::Vec3 origin = level->GetObject().Position();
    const engine::Vec3 head = GetObject().Position();
    for (engine::Vec2 e : edges) {
        // With the head at 160 units right and down and the upper edge point (-12, 20), this gives
        // 148 / 8 = 18.5 and 140 / 8 = 17.5, so cell (18, 17), directly above the segment's top
        // row 18.
        const int cx = static_cast<int>((head.x + e.x - origin.x) / 8.0f);
        const int cy = static_cast<int>((origin.y - head.y - e.y) / 8.0f);
        if (cx < 0 || cy < 0 || cx >= grid->Width() || cy >= grid->Height()) continue;
        // Existing dirt is left in place and not noted; noting it would make the next call remove
        // real terrain.
        if (grid->GetDiggableTile(cx, cy, true)) continue;
        DiggableTile& cell = level->NewOwnedDiggableTile();
        cell.Init(level, nullptr, m_TileSet, false, cx, cy, false);
        m_FakeTiles.push_back({cx, cy});
    }
}

// Takes the body out of the room from the newest segment to the oldest: bones, blocks, pieces,
// grid entry, then the segment object. The head's position, path progress and timers stay as they
// are.
void MushDoom::ResetAndDestroyBody()
{
    Level* level = OwnLevel();
    TileGrid* grid = level ? level->FrontGrid() : nullptr;
    AddFakeTiles({});   // the placeholders go with the body
    std::vector<MushdoomBodyTile*> body = Body();
    for (auto it = body.rbegin(); it != body.rend(); ++it) {
        MushdoomBodyTile* segment = *it;
        for (const auto& bone : *segment->m_Bones) {
            if (engine::SceneObject* b = bone.Get()) engine::Destroy(b);
        }
        for (auto block = segment->m_BigTiles.rbegin(); block != segment->m_BigTiles.rend(); ++block) {
            engine::SceneObject* o = block->Get();
            DiggableBigTile* big = o ? o->GetComponent<DiggableBigTile>() : nullptr;
            if (!big) continue;
            for (DiggableTile* cell : big->m_DiggableTiles) {
                // The comparison makes sure that only the block's own cell is cleared, and not
                // other dirt that has since taken its place.
                if (cell && grid && grid->GetDiggableTile(cell->xT, cell->yT, true) == cell) grid->RemoveDiggableTile(cell->xT, cell->yT);
            }
            big->RemoveBigTile(true);
        }
        if (grid && level) {
            const engine::Vec3 origin = level->GetObject().Position();
            for (auto piece = segment->m_SmallTiles.rbegin(); piece != segment->m_SmallTiles.rend(); ++piece) {
                const engine::SceneObject* o = piece->Get();
                if (!o) continue;
                const engine::Vec3 p = o->Position();
                // Half a cell back from the centre are the piece's left and top edges. A centre at
                // 156 gives 152 / 8 = 19, the same cell LayDirtOf chose.
                const int cx = static_cast<int>(std::trunc((p.x - 4.0f - origin.x) / 8.0f));
                const int cy = static_cast<int>(std::trunc((origin.y - p.y - 4.0f) / 8.0f));
                if (DiggableTile* cell = grid->GetDiggableTile(cx, cy, true)) {
                    if (engine::SceneObject* go = cell->Object()) engine::Destroy(go);
                    grid->RemoveDiggableTile(cx, cy);
                }
            }
        }
        if (grid) {
            // Two cells in from the top-left is the centre cell CreateBodyTiles filed the segment
            // under. It is cleared only if it still holds this segment, as a later one may have
            // been filed there.
            const Int2 c{segment->m_TopLeftCell.x + 2, segment->m_TopLeftCell.y + 2};
            if (grid->GetGenericTile(c.x, c.y) == &segment->GetObject()) grid->RemoveGenericTile(c.x, c.y);
        }
        engine::Destroy(&segment->GetObject());
    }
    m_BodyTiles.clear();
    m_Bones.clear();
}

// ---- Death ----

void MushDoom::Die(Enemy::DeathData*)
{
    // Nothing is destroyed directly here. The head stays and plays its death clip, and the body
    // remains in the room while its bones crack one after another.
    if (!m_Enemy) return;
    PlayIf("mushdoom_die", 1.0f, 0);
    if (m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation("death");
    // Both objects are switched off, because the dead head is kept and would otherwise go on
    // colliding and hurting.
    if (m_Enemy->m_MainColliderObject) m_Enemy->m_MainColliderObject->SetActive(false);
    if (m_Enemy->m_AttackTriggerObject) m_Enemy->m_AttackTriggerObject->SetActive(false);
    // A hit flash running at the killing blow must not freeze on the dead head.
    if (engine::SpriteRenderer* sprite = m_Enemy->m_SpriteRenderer) {
        if (const engine::MaterialPtr& material = sprite->GetMaterial()) {
            material->SetFloat("_Intensity", 0.0f);
            material->SetColor("_Color", engine::Color::White());
        }
    }
    // Only the newest segment is dug into, and only while it stands: never an older one instead.
    if (const MushdoomBodyTile* newest = m_BodyTiles.empty() ? nullptr : m_BodyTiles.back().Get(); newest && !newest->IsDestroyed()) {
        if (Vazovi* dig = Vazovi::Instance()) dig->Dig(newest->GetObject().Position(), OwnLevel(), 16.0f, false, false, 0u);
    }
    // Called only after the newest segment has been looked up and dug. Body drops dead handles,
    // after which the back of the list could be an older segment, and this way it also leaves out
    // what the dig destroyed.
    const std::vector<MushdoomBodyTile*> body = Body();
    PlayIf("dig_dirt", 0.6f);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(4.0f, 8.0f, 1.3f, 0.82f, 1.0f, false, true);
    if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->HasPool("smack big") && m_HeadContainer) {
        pool->Create("smack big", 0, m_HeadContainer->Position());
    }
    const int count = static_cast<int>(m_Bones.size());
    // The bones were filed oldest first, so the cracking runs from the head to the tail. With 10
    // bones the newest cracks at 1 x 3 + 26 = 29 steps and the oldest at 10 x 3 + 26 = 56.
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* bone = m_Bones[static_cast<size_t>(i)].Get();
        if (!bone) continue;
        for (MushdoomBodyTile* segment : body) {
            const auto& list = *segment->m_Bones;
            // Finds a living segment whose list holds the bone and stops there, so each bone is
            // handed over at most once. A bone that no living segment holds gets no crack time.
            if (std::any_of(list.begin(), list.end(), [bone](const auto& h) { return h.Get() == bone; })) {
                segment->BreakBone(bone, MushDoomRules::BoneBreakTimer(count, i));
                break;
            }
        }
    }
}

// ---- A segment's bone crack ----

void MushdoomBodyTile::UpdateWholeCollider()
{
    // Segments with a cut corner have no such box, and their blocks always collide for themselves.
    if (!m_WholeCollider) return;
    bool whole = m_Blocks.size() == 4;
    for (const auto& handle : m_Blocks) {
        const DiggableBigTile* big = handle.Get();
        // One block that is gone, divided, hidden or without a collider is enough to break up the
        // whole.
        whole = whole && big && !big->m_Divided && big->m_Collider && big->GetObject().ActiveInHierarchy();
        if (!whole) break;
    }
    if (whole) {
        for (const auto& handle : m_Blocks) {
            DiggableBigTile* big = handle.Get();
            // Checked in every step, so a block collider switched on again from elsewhere is taken
            // back while the segment is whole.
            if (big->m_Collider->IsEnabled()) {
                big->m_Collider->SetEnabled(false);
                m_BlocksHeld = true;
            }
        }
        // The box comes on only if this method has switched off a block collider. Blocks that were
        // not colliding in the first place do not become solid through it.
        if (m_BlocksHeld && !m_WholeCollider->IsEnabled()) m_WholeCollider->SetEnabled(true);
        return;
    }
    // Nothing was taken over, so there is nothing to give back, and the block colliders stay as
    // they are.
    if (!m_BlocksHeld) return;
    m_BlocksHeld = false;
    m_WholeCollider->SetEnabled(false);
    for (const auto& handle : m_Blocks) {
        DiggableBigTile* big = handle.Get();
        // A destroyed or divided block is passed over; switching a divided one on again would put
        // the full square back where part of it may be dug away.
        if (big && !big->m_Divided && big->m_Collider) big->m_Collider->SetEnabled(true);
    }
}

// The collider is looked after in every step of the segment's life. The rest runs only in a step
// where StepBreak hands out a bone whose time has come.
void MushdoomBodyTile::OnFixedUpdate()
{
    UpdateWholeCollider();
    engine::SceneObject* bone = StepBreak();
    if (!bone) return;
    const engine::Vec3 p = GetObject().Position();
    // One draw decides on hole, gems and shake together, so gems appear only where a hole was also
    // tried. The place is random within the 32-unit square of the segment.
    if (engine::Random::Range(0, 3) < 2) {
        const engine::Vec3 at{p.x + engine::Random::Range(-16.0f, 16.0f), p.y + engine::Random::Range(-16.0f, 16.0f), p.z};
        StageController* stage = StageController::Instance();
        if (Vazovi* dig = Vazovi::Instance(); dig && stage) {
            dig->Dig(at, stage->m_CurrentLevel, engine::Random::Range(4.0f, 7.0f), false, false, 0u);
        }
        if (engine::Random::Range(0, 5) == 0) {
            EnemyLinks::Drops().SpawnGems(engine::Random::Range(1, 7), at, PlayerInput::HOR_DIRECTION::NONE, 0, true);
        }
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 1.0f, 1.3f, 0.82f, 1.0f, false, true);
    }
    Animated* anim = bone->GetComponent<Animated>();
    if (!anim) return;
    // The plain crack ends here, without debris or sound; the other picture, with a hole, brings
    // both.
    if (engine::Random::Range(0, 3) == 0) {
        anim->PlayAnimation("crack", true);
        return;
    }
    anim->PlayAnimation("crack hole", true);
    ObjectPool* pool = ObjectPool::Instance();
    const int pieces = engine::Random::Range(2, 5);
    for (int i = 0; i < pieces; ++i) {
        // The variant, place and speed are drawn before the pool is checked, so a missing pool
        // does not change how many random numbers are used.
        const int variant = engine::Random::Range(0, 3);
        const engine::Vec3 at{p.x + engine::Random::Range(-12.0f, 12.0f), p.y + engine::Random::Range(-12.0f, 12.0f), p.z};
        const engine::Vec2 v{engine::Random::Range(10.0f, 50.0f), engine::Random::Range(-20.0f, 20.0f)};
        if (!pool || !pool->HasPool("mushdoom bone debris", variant)) continue;
        if (engine::SceneObject* piece = pool->Create("mushdoom bone debris", variant, at)) {
            if (auto* body = piece->GetComponent<engine::Rigidbody>()) body->SetVelocity(v);
        }
    }
    PlayIf("mushdoom_break", 0.6f);
}
