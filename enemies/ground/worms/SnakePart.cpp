/*
 * Runs a segmented snake that burrows through diggable tiles on a grid of two-by-two blocks, each
 * block 16 units wide. Segments form a doubly linked chain; only the head decides, through a
 * waiting and moving cycle in HeadStep, and it drives the others through the AllParts methods.
 * Followers take their direction from the position of the segment in front and their speed from
 * that segment. The blocks a snake occupies are flagged in the tile grid, which keeps heads from
 * entering them. When the chain is cut or the head is stuck, the last segment becomes the head and
 * the links are reversed.
 */
#include "enemies/ground/worms/SnakePart.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace {
using Dir = SnakePart::DIRECTION;

// Every segment built, so that a head can find the segments lying next to it when it starts.
std::vector<engine::Handle<SnakePart>>& AllSegments()
{
    // One list serves all snakes. It holds handles instead of raw pointers, so segments that are
    // gone show up as empty entries, which SnakePartTrack and LinkChain purge.
    static std::vector<engine::Handle<SnakePart>> parts;
    return parts;
}

bool IsVertical(Dir d) { return d == Dir::UP || d == Dir::DOWN; }
} // namespace

// Registers a segment so that LinkChain can find it. A segment that is not in the list can never
// be joined to a head.
void SnakePartTrack(SnakePart& part)
{
    auto& all = AllSegments();
    std::erase_if(all, [](const engine::Handle<SnakePart>& h) { return !h; });
    all.emplace_back(&part);
}

// ---- Level and grid ----

Level* SnakePart::CurrentLevel() const { return m_Enemy ? m_Enemy->CurrentLevel() : nullptr; }

TileGrid* SnakePart::Grid() const
{
    Level* level = CurrentLevel();
    return level ? level->FrontGrid() : nullptr;
}

// Without a level the origin is zero, so LocalPosition then equals the world position.
engine::Vec2 SnakePart::LevelOrigin() const
{
    Level* level = CurrentLevel();
    return level ? level->GetObject().Position2D() : engine::Vec2{};
}

engine::Vec2 SnakePart::LocalPosition() const { return GetObject().Position2D() - LevelOrigin(); }

// Gives the upper left cell of the segment's two-by-two block. Cells are 8 units wide and grid y
// grows downwards while world y grows upwards, hence the minus. Clearing the lowest bit rounds to
// an even cell: local (24, -40) gives 3 and 5, which become (2, 4).
Int2 SnakePart::GetTilePosition() const
{
    const engine::Vec2 p = LocalPosition();
    const int x = static_cast<int>(p.x / 8.0f) & ~1;
    const int y = -static_cast<int>(p.y / 8.0f) & ~1;
    return {x, y};
}

// Moves the physics body and the object together so that they don't drift apart, and keeps the
// object's z.
void SnakePart::MoveBy(float dx, float dy)
{
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 next{p.x + dx, p.y + dy};
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetPosition(next);
    GetObject().SetPosition(engine::Vec3{next.x, next.y, p.z});
}

// Snaps to the centre of the block under the segment, which removes any overshoot left by the
// speed. Block (2, 4) has its centre at local (24, -40). This also updates m_GridPos, which stays
// on the block being left for as long as a move lasts.
void SnakePart::RepositionOnTile()
{
    m_GridPos = GetTilePosition();
    const engine::Vec2 target = LevelOrigin() + engine::Vec2{8.0f * m_GridPos.x + 8.0f, -8.0f * m_GridPos.y - 8.0f};
    const engine::Vec2 p = GetObject().Position2D();
    MoveBy(target.x - p.x, target.y - p.y);
}

// Tells whether a head may enter the block whose upper left cell is given: all four cells must
// hold a diggable tile, no auto tile and no snake flag. The flag does not say whose body it is, so
// a snake is blocked by itself as well as by others.
bool SnakePart::TileIsSuitable(int x, int y) const
{
    const TileGrid* grid = Grid();
    if (!grid || y < 0 || y + 1 >= grid->Height()) return false;
    for (auto [cx, cy] : {std::pair{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}) {
        if (!grid->GetDiggableTile(cx, cy, false)) return false;
        if (grid->GetAutoTile(cx, cy)) return false;
        if (grid->GetProperty(cx, cy, TileGrid::SNAKE_BODY)) return false;
    }
    return true;
}

// Tests the neighbouring block, two cells away, counted from m_GridPos and not from the drawn
// position. The answer is therefore meant for a segment that rests on its block.
bool SnakePart::DirectionIsSuitable(Dir direction) const
{
    const int x = m_GridPos.x;
    const int y = m_GridPos.y;
    switch (direction) {
        case Dir::UP: return TileIsSuitable(x, y - 2);
        case Dir::DOWN: return TileIsSuitable(x, y + 2);
        case Dir::LEFT: return TileIsSuitable(x - 2, y);
        case Dir::RIGHT: return TileIsSuitable(x + 2, y);
    }
    return false;
}

// Unlike TileIsSuitable, this ignores auto tiles and snake flags, because the segment's own block
// carries the flag.
bool SnakePart::IsPartFullyOnDirt() const
{
    const TileGrid* grid = Grid();
    if (!grid) return false;
    const Int2 g = m_GridPos;
    for (auto [cx, cy] : {std::pair{g.x, g.y}, {g.x + 1, g.y}, {g.x, g.y + 1}, {g.x + 1, g.y + 1}}) {
        if (!grid->GetDiggableTile(cx, cy, false)) return false;
    }
    return true;
}

// Cells outside the grid get kOutsideValue, so HeadChooseDirection can compare all four neighbours
// without range checks of its own.
int SnakePart::PathValue(int x, int y) const
{
    const TileGrid* grid = Grid();
    if (!grid || x < 0 || y < 0 || x >= grid->Width() || y >= grid->Height()) return kOutsideValue;
    return grid->GetTile(x, y).m_DirtPathValue;
}

// Flags or clears the four cells of the block in m_GridPos. During a move that is still the block
// being left, not the one being entered.
void SnakePart::SetTileContent(bool set)
{
    TileGrid* grid = Grid();
    if (!grid) return;
    const Int2 g = m_GridPos;
    for (auto [cx, cy] : {std::pair{g.x, g.y}, {g.x + 1, g.y}, {g.x, g.y + 1}, {g.x + 1, g.y + 1}}) {
        if (set) {
            grid->SetProperty(cx, cy, TileGrid::SNAKE_BODY);
        } else {
            grid->RemoveProperty(cx, cy, TileGrid::SNAKE_BODY);
        }
    }
}

// ---- Chain ----

SnakePart* SnakePart::GetTail()
{
    SnakePart* part = this;
    while (SnakePart* next = part->m_NextPart.Get()) part = next;
    return part;
}

// Counts the segments behind this one, without itself. A result of 1 or less means that at most
// two segments are left, which the callers treat as too short to live.
int SnakePart::CountNextParts() const
{
    int n = 0;
    for (const SnakePart* part = m_NextPart.Get(); part; part = part->m_NextPart.Get()) ++n;
    return n;
}

SnakePart* SnakePart::FirstOfChain()
{
    SnakePart* part = this;
    while (SnakePart* previous = part->m_PreviousPart.Get()) part = previous;
    return part;
}

// The template carries no links: from the head, each next segment is an unlinked body segment in an
// editor tile next to the last one found (the first found in up, down, left, right order).
void SnakePart::LinkChain()
{
    auto& all = AllSegments();
    std::erase_if(all, [](const engine::Handle<SnakePart>& h) { return !h; });
    // The mark is what stops a segment from being claimed twice, by this head or by another one,
    // and it also ends the search, since each round uses up one segment.
    m_Linked = true;
    m_PreviousPart.Reset();
    SnakePart* last = this;
    for (;;) {
        const engine::Vec2 at = last->GetObject().Position2D();
        SnakePart* found = nullptr;
        for (engine::Vec2 offset : {engine::Vec2{0.0f, 16.0f}, {0.0f, -16.0f}, {-16.0f, 0.0f}, {16.0f, 0.0f}}) {
            for (const auto& handle : all) {
                SnakePart* candidate = handle.Get();
                if (!candidate || candidate->m_Linked || candidate->m_Type != TYPE::BODY) continue;
                const engine::Vec2 p = candidate->GetObject().Position2D();
                // Neighbours sit 16 units apart in the editor, and a tolerance of 4 on each axis
                // allows for imprecise placement. With the last segment at (100, 50), one at (102,
                // 67) matches the upward offset: the differences left are 2 and 1.
                if (std::fabs(p.x - at.x - offset.x) < 4.0f && std::fabs(p.y - at.y - offset.y) < 4.0f) {
                    found = candidate;
                    break;
                }
            }
            if (found) break;
        }
        if (!found) break;
        found->m_Linked = true;
        found->m_PreviousPart = engine::Handle<SnakePart>(last);
        last->m_NextPart = engine::Handle<SnakePart>(found);
        last = found;
    }
    last->m_NextPart.Reset();
}

// Moves the followers only; the caller moves the head itself. Walking from front to back matters,
// because each segment copies the speed its front has just received.
void SnakePart::AllPartsMove()
{
    for (SnakePart* part = m_NextPart.Get(); part; part = part->m_NextPart.Get()) part->Move();
}

void SnakePart::AllPartsSetTileContent(bool set)
{
    for (SnakePart* part = m_NextPart.Get(); part; part = part->m_NextPart.Get()) part->SetTileContent(set);
}

void SnakePart::AllPartsRepositionOnTile()
{
    for (SnakePart* part = m_NextPart.Get(); part; part = part->m_NextPart.Get()) part->RepositionOnTile();
}

void SnakePart::AllPartsFindFollowDirection()
{
    for (SnakePart* part = m_NextPart.Get(); part; part = part->m_NextPart.Get()) part->FindFollowDirection();
}

// Leaves out the last segment, whose looks belong to SetTailAnimation. The index lets neighbours
// show alternate frames.
void SnakePart::AllPartsSetBodyPartAnimation()
{
    int index = 1;
    for (SnakePart* part = m_NextPart.Get(); part && part->m_NextPart.Get(); part = part->m_NextPart.Get()) {
        part->SetBodyPartAnimation(index++, false);
    }
}

// Gives each follower the head's waiting time, so that a follower that later becomes the head
// keeps the same rhythm.
void SnakePart::AllPartsGetTimerFromHead()
{
    for (SnakePart* part = m_NextPart.Get(); part; part = part->m_NextPart.Get()) part->m_WaitingTime = m_WaitingTime;
}

void SnakePart::AllPartsDepthSorting()
{
    std::vector<SnakePart*> parts;
    for (SnakePart* part = this; part; part = part->m_NextPart.Get()) parts.push_back(part);
    // Segments lower on the screen get a higher order and cover those above. The head counts as 1
    // unit lower, so beside a body at the same height it comes out on top: keys -40 for the body
    // and -41 for the head give orders 0 and 1.
    auto key = [](const SnakePart* p) { return p->GetObject().Position().y - (p->m_Type == TYPE::HEAD ? 1.0f : 0.0f); };
    std::stable_sort(parts.begin(), parts.end(), [&](const SnakePart* a, const SnakePart* b) { return key(a) > key(b); });
    for (size_t i = 0; i < parts.size(); ++i) parts[i]->SetSortingOrder(static_cast<int>(i));
}

void SnakePart::SetSortingOrder(int order)
{
    m_SortingOrder = order;
    if (m_Enemy && m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(order);
    // The centre sprite lies on top of its own body sprite, hence one order higher.
    if (m_CenterSprite) m_CenterSprite->SetSortingOrder(order + 1);
    if (m_LegsAnim && m_LegsAnim->GetSpriteRenderer()) m_LegsAnim->GetSpriteRenderer()->SetSortingOrder(order);
}

// Plays the trail on the top sprite of the big tile under m_GridPos, so it must run while that is
// still the block being left. Without a big tile, a top renderer or trail sprites nothing happens.
void SnakePart::AddDirtTrail()
{
    TileGrid* grid = Grid();
    const DiggableTile* tile = grid ? grid->GetDiggableTile(m_GridPos.x, m_GridPos.y, false) : nullptr;
    DiggableBigTile* block = tile ? tile->m_BigTile.Get() : nullptr;
    engine::SpriteRenderer* top = block ? block->TopSpriteRenderer() : nullptr;
    if (!top || m_DirtTrailSprites.empty()) return;
    top->SetSprite(m_DirtTrailSprites[0]);
    top->SetEnabled(true);
    // The trail lies along the direction of travel, and a random half turn varies its look.
    const bool first = engine::Random::Range(0, 2) == 0;
    const float angle = IsVertical(m_Direction) ? (first ? 90.0f : -90.0f) : (first ? 0.0f : 180.0f);
    top->GetObject().SetLocalRotation(angle);
    Animated* anim = top->GetObject().GetComponent<Animated>();
    if (!anim) anim = &top->GetObject().AddComponent<Animated>();
    // The tile may have been crossed before, so an existing trail clip is reused and its settings
    // are written again instead of adding a second clip under the same name.
    Animated::ANIMATION* trail = anim->GetAnimation(kTrailAnimation);
    if (!trail) {
        Animated::ANIMATION record;
        record.name = std::string(kTrailAnimation);
        trail = &anim->AddAnimation(std::move(record));
    }
    trail->fps = kTrailFps;
    trail->loop = false;
    trail->nextAnimation.clear();
    trail->sprites = m_DirtTrailSprites;
    anim->PlayAnimation(kTrailAnimation, true);
}

// Covers the head and the body but not the last segment.
void SnakePart::AddDirtTrailAll()
{
    AddDirtTrail();
    for (SnakePart* part = m_NextPart.Get(); part && part->m_NextPart.Get(); part = part->m_NextPart.Get()) part->AddDirtTrail();
}

// ---- Directions ----

Dir SnakePart::OppositeDirection(Dir direction)
{
    switch (direction) {
        case Dir::UP: return Dir::DOWN;
        case Dir::DOWN: return Dir::UP;
        case Dir::LEFT: return Dir::RIGHT;
        case Dir::RIGHT: return Dir::LEFT;
    }
    return Dir::UP;
}

void SnakePart::SetRotation(Dir direction)
{
    float angle = 0.0f;
    switch (direction) {
        case Dir::UP: angle = 0.0f; break;
        case Dir::DOWN: angle = 180.0f; break;
        case Dir::LEFT: angle = 90.0f; break;
        case Dir::RIGHT: angle = -90.0f; break;
    }
    GetObject().SetLocalRotation(angle);
}

// Sets m_NextHeadDirection. When following the player it tries, once in m_AI_UsePathValue calls on
// average, the neighbour with the lowest path value. Otherwise, or if that block is unsuitable, it
// goes straight on, then tries the two sides, and if everything is blocked starts the timer that
// swaps head and tail. Going back is never tried in this second part.
void SnakePart::HeadChooseDirection()
{
    const int x = m_GridPos.x;
    const int y = m_GridPos.y;
    // The upper end of the range is exclusive, so a setting of 1 or less makes this test pass each
    // time.
    if (m_FollowPlayer && engine::Random::Range(0, std::max(1, m_AI_UsePathValue)) == 0) {
        std::array<std::pair<int, Dir>, 4> pairs{{{PathValue(x, y - 2), Dir::UP},
                                                  {PathValue(x, y + 2), Dir::DOWN},
                                                  {PathValue(x - 2, y), Dir::LEFT},
                                                  {PathValue(x + 2, y), Dir::RIGHT}}};
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Counts the neighbours that share the lowest value, so that the choice between them is
        // random. Values of 5, 3, 3 and 9 for up, down, left and right sort to down, left, up,
        // right; the count is 2 and the pick is down or left.
        int lowest = 1;
        while (lowest < 4 && pairs[lowest].first == pairs[0].first) ++lowest;
        const Dir pick = pairs[engine::Random::Range(0, lowest)].second;
        if (DirectionIsSuitable(pick)) {
            m_NextHeadDirection = pick;
            return;
        }
    }
    if (DirectionIsSuitable(m_NextHeadDirection)) return;
    if (IsVertical(m_NextHeadDirection)) {
        if (TileIsSuitable(x + 2, y)) {
            m_NextHeadDirection = Dir::RIGHT;
            return;
        }
        if (TileIsSuitable(x - 2, y)) {
            m_NextHeadDirection = Dir::LEFT;
            return;
        }
    } else {
        if (TileIsSuitable(x, y - 2)) {
            m_NextHeadDirection = Dir::UP;
            return;
        }
        if (TileIsSuitable(x, y + 2)) {
            m_NextHeadDirection = Dir::DOWN;
            return;
        }
    }
    // A running timer is left alone, since setting it again would postpone the swap.
    if (m_TurnHeadIntoTailTimer == 0) m_TurnHeadIntoTailTimer = 1;
}

// Points the segment at the one in front and keeps the old direction for choosing turn animations.
// Segments are 16 units apart, so a difference under 9 means that axis is shared: a front at (+16,
// 0) gives right. If neither axis is close, the direction stays as it was.
void SnakePart::FindFollowDirection()
{
    m_LastDirection = m_Direction;
    SnakePart* front = m_PreviousPart.Get();
    if (!front) return;
    const engine::Vec2 me = GetObject().Position2D();
    const engine::Vec2 other = front->GetObject().Position2D();
    if (std::fabs(other.x - me.x) < 9.0f) {
        m_Direction = other.y > me.y ? Dir::UP : Dir::DOWN;
    } else if (std::fabs(other.y - me.y) < 9.0f) {
        m_Direction = other.x > me.x ? Dir::RIGHT : Dir::LEFT;
    }
}

void SnakePart::Move()
{
    if (m_Type == TYPE::BODY) {
        // Speed travels down the chain this way; only the head sets its own from m_Speed.
        if (SnakePart* front = m_PreviousPart.Get()) m_CurrentSpeed = front->m_CurrentSpeed;
    }
    switch (m_Direction) {
        case Dir::UP: MoveBy(0.0f, m_CurrentSpeed); break;
        case Dir::DOWN: MoveBy(0.0f, -m_CurrentSpeed); break;
        case Dir::LEFT: MoveBy(-m_CurrentSpeed, 0.0f); break;
        case Dir::RIGHT: MoveBy(m_CurrentSpeed, 0.0f); break;
    }
}

// The centre is that of the block being left, because m_GridPos changes only on arrival. Leaving
// block (2, 4) to the right starts at local x 24 and ends once x is 40 or more.
bool SnakePart::HasReachedTile() const
{
    const engine::Vec2 p = LocalPosition();
    const float cx = 8.0f * m_GridPos.x + 8.0f;
    const float cy = -8.0f * m_GridPos.y - 8.0f;
    switch (m_Direction) {
        case Dir::UP: return p.y >= cy + 16.0f;
        case Dir::DOWN: return p.y <= cy - 16.0f;
        case Dir::LEFT: return p.x <= cx - 16.0f;
        case Dir::RIGHT: return p.x >= cx + 16.0f;
    }
    return false;
}

// ---- Moves ----

void SnakePart::OnStartMoving()
{
    // Refreshing the path data is left to chance, once in m_AI_RecalculatePathValue moves on
    // average, so between refreshes the head works with older values.
    if (engine::Random::Range(0, std::max(1, m_AI_RecalculatePathValue)) == 0) {
        Player* hero = StageController::CurrentHero();
        if (TileGrid* grid = Grid(); grid && hero) grid->GenerateDirtPathData(hero->GetObject().Position2D(), 4, 6, 2);
    }
    HeadChooseDirection();
    AllPartsFindFollowDirection();
    // The old direction must be saved before it is overwritten, since SetHeadAnimation compares
    // the two to tell a straight move from a turn.
    m_LastDirection = m_Direction;
    m_Direction = m_NextHeadDirection;
    SetHeadAnimation(false, false);
    AllPartsSetBodyPartAnimation();
    AddDirtTrailAll();
}

void SnakePart::OnReachedTile()
{
    // All old blocks are cleared before any segment changes its m_GridPos, and new ones are
    // flagged only after all have arrived. Each follower enters the block its front has just left,
    // so clearing and flagging one segment at a time would wipe flags that were just set.
    SetTileContent(false);
    AllPartsSetTileContent(false);
    RepositionOnTile();
    AllPartsMove();
    AllPartsRepositionOnTile();
    SetTileContent(true);
    AllPartsSetTileContent(true);
    AllPartsDepthSorting();
    SnakePart* tail = GetTail();
    if (tail != this) {
        // The tail looks for its front again on arrival, which shows at once whether its next move
        // is a turn.
        tail->FindFollowDirection();
        tail->SetTailAnimation(false, false);
    }
}

// Checks height only, and one segment inside the band is enough. With the camera at y -200 and a
// HEIGHT of 100 the band runs from -350 to 30. Without a camera the snake counts as inside.
bool SnakePart::WithinWindow() const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return true;
    const float cy = camera->GetObject().Position().y;
    const float low = cy - camera->HEIGHT - 50.0f;
    const float high = cy + camera->HEIGHT + 130.0f;
    for (const SnakePart* part = this; part; part = part->m_NextPart.Get()) {
        const float y = part->GetObject().Position().y;
        if (y > low && y < high) return true;
    }
    return false;
}

void SnakePart::PhysicsUpdate()
{
    if (!m_Enemy || m_Enemy->IsDead()) return;
    if (m_Type == TYPE::HEAD) {
        HeadStep();
    } else {
        BodyStep();
    }
}

void SnakePart::DieQuietly()
{
    if (m_Enemy && !m_Enemy->IsDead()) m_Enemy->Die(false, nullptr, nullptr, false);
}

// A linked segment does little here, as its head moves it. A segment without a front waits
// kHeadlessSteps, then either dies with its short remainder or has the last segment of its piece
// made into a head.
void SnakePart::BodyStep()
{
    if (!m_PreviousPart.Get()) {
        if (!m_Linked && !m_ReportedHeadless) {
            m_ReportedHeadless = true;
            engine::Log::Error("snake segment at (" + std::to_string(m_GridPos.x) + ", " + std::to_string(m_GridPos.y) +
                               ") joins no head");
        }
        if (++m_CreateNewHeadTimer >= kHeadlessSteps) {
            m_CreateNewHeadTimer = 0;
            if (CountNextParts() <= 1) {
                // The segments are collected before any of them dies, because OnDeath resets links
                // between neighbours and a walk along the chain could stop early.
                std::vector<SnakePart*> rest;
                for (SnakePart* part = m_NextPart.Get(); part; part = part->m_NextPart.Get()) rest.push_back(part);
                DieQuietly();
                for (SnakePart* part : rest) part->DieQuietly();
                return;
            }
            CreateNewHead(true);   // it stays a body segment (the new tail): its dirt still counts
        }
    }
    // A segment dies as soon as one of the four cells of its block is no longer diggable, so
    // digging away the dirt under a snake cuts it.
    if (!IsPartFullyOnDirt()) DieQuietly();
}

void SnakePart::HeadStep()
{
    // Outside the window everything stops, including the pause timers and the first move.
    if (!WithinWindow()) return;
    // For both pause timers 0 means idle and 1 means just started. They count up once per step,
    // and the head does nothing else until they reach kPauseSteps.
    if (m_TurnHeadIntoTailTimer >= 1) {
        if (++m_TurnHeadIntoTailTimer >= kPauseSteps) {
            m_TurnHeadIntoTailTimer = 0;
            TurnHeadIntoTail();
        }
        return;
    }
    if (m_HasBeenHitTimer >= 1) {
        if (++m_HasBeenHitTimer >= kPauseSteps) m_HasBeenHitTimer = 0;
        return;
    }
    // The head holds still until its change of role has been played to the end.
    if (Playing("to tail") || Playing("to head")) return;
    if (m_FirstMove) {
        // The snake's own blocks must be flagged before the first choice of direction, or the head
        // could choose to enter its own body.
        SetTileContent(true);
        AllPartsSetTileContent(true);
        HeadChooseDirection();
        m_Direction = m_NextHeadDirection;
        m_LastDirection = m_NextHeadDirection;
    }
    m_CurrentSpeed = m_Speed;
    if (m_State == WAITING) {
        // With a waiting time of 7 the timer counts through seven steps and the move starts in the
        // eighth. The state then changes before the next test, so the first movement happens in
        // this same step.
        if (m_StateTimer >= m_WaitingTime) {
            m_State = MOVING;
            m_StateTimer = 0;
            OnStartMoving();
        } else {
            ++m_StateTimer;
        }
    }
    if (m_State == MOVING) {
        Move();
        AllPartsMove();
        // Sorts once at the start of a move; OnReachedTile sorts again at its end.
        if (m_StateTimer == 0) AllPartsDepthSorting();
        ++m_StateTimer;
        if (HasReachedTile()) {
            OnReachedTile();
            m_State = WAITING;
            m_StateTimer = 0;
        }
    }
    if (CountNextParts() <= 1) DieQuietly();
    m_FirstMove = false;
}

// ---- Changes of role ----

void SnakePart::WillTurnHeadIntoTail()
{
    if (m_TurnHeadIntoTailTimer == 0) m_TurnHeadIntoTailTimer = 1;
}

// Turns this segment into a body, then lets CreateNewHead reverse the chain. The tail animation
// comes last because it depends on m_Direction, which by then points at the segment that used to
// be behind.
void SnakePart::TurnHeadIntoTail()
{
    m_Type = TYPE::BODY;
    if (m_Enemy) {
        m_Enemy->m_Health = 1.0f;
        m_Enemy->m_DieAtTheEndOfDeathAnim = true;
    }
    if (m_DeadlyHeadCollider) m_DeadlyHeadCollider->SetActive(false);
    m_SortingOrder = 0;
    if (m_Enemy && m_Enemy->m_SpriteRenderer) m_Enemy->m_SpriteRenderer->SetSortingOrder(0);
    CreateNewHead(false);
    SetTailAnimation(false, true);
}

// Must be called on the first segment of a chain, because the links are reversed from here to the
// end. The last segment becomes the head and takes over the path settings of this one.
void SnakePart::CreateNewHead(bool fast)
{
    SnakePart* head = GetTail();
    if (head == this && !m_PreviousPart.Get() && m_Type == TYPE::HEAD) return;
    head->m_Type = TYPE::HEAD;
    if (head->m_Enemy) {
        head->m_Enemy->m_Health = 1.0f;
        head->m_Enemy->m_DieAtTheEndOfDeathAnim = false;
    }
    if (head->m_DeadlyHeadCollider) head->m_DeadlyHeadCollider->SetActive(true);
    head->m_SortingOrder = 1;
    if (head->m_Enemy && head->m_Enemy->m_SpriteRenderer) head->m_Enemy->m_SpriteRenderer->SetSortingOrder(1);
    // The segment used to face its front, which now lies behind it, so its directions are turned
    // round to lead away from the body.
    head->m_Direction = OppositeDirection(head->m_Direction);
    head->m_LastDirection = OppositeDirection(head->m_LastDirection);
    head->m_NextHeadDirection = OppositeDirection(head->m_NextHeadDirection);
    head->m_AI_RecalculatePathValue = m_AI_RecalculatePathValue;
    head->m_AI_UsePathValue = m_AI_UsePathValue;
    // Reverse the chain from the first segment down to the new head.
    std::vector<SnakePart*> chain;
    for (SnakePart* part = this; part; part = part->m_NextPart.Get()) chain.push_back(part);
    // Swapping both links of each segment reverses the chain. A-B-C, with A first, becomes C-B-A:
    // C has no front, B follows C and A is last.
    for (SnakePart* part : chain) std::swap(part->m_PreviousPart, part->m_NextPart);
    head->m_PreviousPart.Reset();
    chain.front()->m_NextPart.Reset();
    head->SetHeadAnimation(false, true);
    // Settling on the block comes before the choice of direction, since HeadChooseDirection reads
    // m_GridPos.
    head->RepositionOnTile();
    head->AllPartsMove();
    head->AllPartsRepositionOnTile();
    head->HeadChooseDirection();
    head->AllPartsFindFollowDirection();
    head->m_FollowPlayer = true;
    if (fast) head->m_WaitingTime = 7;
    head->AllPartsGetTimerFromHead();
    head->m_State = WAITING;
    head->m_StateTimer = 0;
    head->m_CreateNewHeadTimer = 0;
}

// Handles the reward, pauses the rest of the snake and cuts this segment out. A dying body splits
// the chain in two: the front piece gets a new tail, and the rear piece is left without a front,
// which BodyStep notices.
void SnakePart::OnDeath(Enemy::DeathData*)
{
    if (m_Type == TYPE::BODY) {
        if (m_GemType == 1 || m_GemType == 2) {
            EnemyLinks::Drops().SpawnAutoGem(m_GemType == 1 ? 10 : 100, GetObject().Position());
            // Cleared so that the same segment cannot give its gem twice.
            m_GemType = 0;
        }
        if (m_Enemy) m_Enemy->m_GemValue = 0;
        // The first segment has to be looked up while the links are still whole; it then pauses if
        // it is a head.
        SnakePart* first = FirstOfChain();
        if (first != this) first->m_HasBeenHitTimer = 1;
    } else if (CountNextParts() <= 1) {
        std::vector<SnakePart*> rest;
        for (SnakePart* part = m_NextPart.Get(); part; part = part->m_NextPart.Get()) rest.push_back(part);
        for (SnakePart* part : rest) {
            // Segments that die along with their head give no gem, so the type is cleared before
            // they die.
            part->m_GemType = 0;
            part->DieQuietly();
        }
    }
    m_GridPos = GetTilePosition();
    SetTileContent(false);
    // The neighbours no longer reach through this segment: the rear piece sees a gone front.
    if (SnakePart* next = m_NextPart.Get()) next->m_PreviousPart.Reset();
    if (SnakePart* previous = m_PreviousPart.Get()) previous->m_NextPart.Reset();
}

// ---- Looks ----

bool SnakePart::Playing(std::string_view part) const
{
    if (!m_Enemy || !m_Enemy->m_Anim) return false;
    return m_Enemy->m_Anim->GetCurrentAnimation().find(part) != std::string::npos;
}

// Flips only when the current facing disagrees with the one wanted; the result is facing right
// exactly when not mirrored.
void SnakePart::Play(std::string_view name, bool mirrored)
{
    if (!m_Enemy || !m_Enemy->m_Anim) return;
    if (m_Enemy->m_GoingRight == mirrored) m_Enemy->Flip(!mirrored);
    m_Enemy->m_Anim->PlayAnimation(name, true);
}

// The name tables are indexed by the direction value, so they depend on the order of DIRECTION:
// up, down, then the two sides. A change to the opposite direction matches no branch and leaves
// the current clip running.
void SnakePart::SetHeadAnimation(bool forceStraight, bool regrow)
{
    const Dir d = m_Direction;
    if (regrow) {
        static constexpr std::string_view kRegrow[] = {"tail up to head", "tail down to head", "tail side to head", "tail side to head"};
        Play(kRegrow[static_cast<int>(d)], d == Dir::LEFT);
    } else if (d == m_LastDirection || forceStraight) {
        static constexpr std::string_view kStraight[] = {"head up", "head down", "head side", "head side"};
        Play(kStraight[static_cast<int>(d)], d == Dir::LEFT);
    } else if (d != OppositeDirection(m_LastDirection)) {
        // A diagonal clip is chosen by the vertical one of the two directions and mirrored by the
        // horizontal one. Up then left and left then up both give "head diagonal up", mirrored.
        const Dir vertical = IsVertical(d) ? d : m_LastDirection;
        const Dir horizontal = IsVertical(d) ? m_LastDirection : d;
        Play(vertical == Dir::UP ? "head diagonal up" : "head diagonal down", horizontal == Dir::LEFT);
    }
    HideLegsAndCentre();
}

void SnakePart::SetTailAnimation(bool forceStraight, bool fromHead)
{
    if (Playing("dead")) return;
    const Dir d = m_Direction;
    // The tail is mirrored when it goes right, whereas the head is mirrored when it goes left.
    const bool mirrored = d == Dir::RIGHT;
    if (fromHead) {
        static constexpr std::string_view kFromHead[] = {"head up to tail", "head down to tail", "head side to tail", "head side to tail"};
        Play(kFromHead[static_cast<int>(d)], mirrored);
    } else if (Playing("body")) {
        static constexpr std::string_view kAppear[] = {"tail appear up", "tail appear down", "tail appear side", "tail appear side"};
        Play(kAppear[static_cast<int>(d)], mirrored);
    } else if (d == m_LastDirection || forceStraight) {
        static constexpr std::string_view kStraight[] = {"tail up", "tail down", "tail side", "tail side"};
        Play(kStraight[static_cast<int>(d)], mirrored);
    } else if (d != OppositeDirection(m_LastDirection)) {
        const Dir vertical = IsVertical(d) ? d : m_LastDirection;
        const Dir horizontal = IsVertical(d) ? m_LastDirection : d;
        Play(vertical == Dir::UP ? "tail diagonal up" : "tail diagonal down", horizontal == Dir::RIGHT);
    }
    HideLegsAndCentre();
}

void SnakePart::SetBodyPartAnimation(int index, bool forceStraight)
{
    if (Playing("dead")) return;
    // Alternates between frames 1 and 2 along the body and from move to move. In cycle 0, index 1
    // gives 1 and index 2 gives 2; in cycle 1, index 1 gives 2 and index 2 gives 3, which wraps to
    // 1.
    int n = m_AnimCycle + 1 + (index % 2 == 0 ? 1 : 0);
    if (n == 3) n = 1;
    const Dir d = m_Direction;
    const Dir last = m_LastDirection;
    if (d == last || forceStraight) {
        if (IsVertical(d)) {
            const std::string name = "body up " + std::to_string(n);
            ShowLegs(true);
            Play(name, false);
            // The legs have clips with the same names as the body, and starting both together
            // keeps them in step.
            if (m_LegsAnim) m_LegsAnim->PlayAnimation(name, true);
        } else {
            Play("body side " + std::to_string(n), false);
            ShowLegs(false);
        }
    } else if (d != OppositeDirection(last)) {
        const bool mirrored = (last == Dir::DOWN && d == Dir::RIGHT) || (last == Dir::UP && d == Dir::LEFT) ||
                              (last == Dir::LEFT && d == Dir::UP) || (last == Dir::RIGHT && d == Dir::DOWN);
        Play("body turn", mirrored);
        ShowLegs(false);
    }
    if (m_CenterSprite) m_CenterSprite->SetEnabled(true);
    // Must follow Play, because the centre sprite is chosen from the name of the clip now playing.
    SetCenterSpriteFromAnimation();
    // A forced straight clip only finishes a turn within the same move, so it must not advance the
    // cycle.
    if (!forceStraight) m_AnimCycle = 1 - m_AnimCycle;
}

void SnakePart::SetCenterSpriteFromAnimation()
{
    if (!m_CenterSprite || !m_Enemy || !m_Enemy->m_Anim) return;
    const std::string name = m_Enemy->m_Anim->GetCurrentAnimation();
    // A list that is too short gives a null sprite instead of an access past its end.
    auto pick = [](const std::vector<engine::SpritePtr>& list, size_t i) { return i < list.size() ? list[i] : nullptr; };
    if (name.find("body") == std::string::npos) return;
    // A gem takes precedence over the plain centre and looks the same in each body pose.
    if (m_GemType == 1 || m_GemType == 2) {
        m_CenterSprite->SetSprite(pick(m_GemSprites, m_GemType == 1 ? 2 : 3));
    } else if (name.find("body side") != std::string::npos) {
        m_CenterSprite->SetSprite(pick(m_CenterSprites, 0));
    } else if (name.find("body up") != std::string::npos) {
        m_CenterSprite->SetSprite(pick(m_CenterSprites, 1));
    } else if (name.find("body turn") != std::string::npos) {
        m_CenterSprite->SetSprite(pick(m_CenterSprites, 2));
    }
}

void SnakePart::ShowLegs(bool shown)
{
    if (m_LegsAnim) m_LegsAnim->GetObject().SetActive(shown);
}

void SnakePart::HideLegsAndCentre()
{
    ShowLegs(false);
    if (m_CenterSprite) m_CenterSprite->SetEnabled(false);
}

// After a turn the straight animation goes on from the frame the turn's art hands over at.
void SnakePart::FromTurnFrame()
{
    for (Animated* anim : {m_Enemy ? m_Enemy->m_Anim : nullptr, m_LegsAnim}) {
        // Legs that are switched off are skipped, as they are after a sideways clip.
        if (!anim || (anim == m_LegsAnim && !m_LegsAnim->GetObject().ActiveSelf())) continue;
        const Animated::ANIMATION* clip = anim->GetAnimation(anim->GetCurrentAnimation());
        // A clip too short to have that frame simply plays from its start.
        if (clip && clip->FrameCount() > kAfterTurnFrame) anim->SetCurrentFrame(kAfterTurnFrame);
    }
}

// ---- Start ----

void SnakePart::OnStart()
{
    if (m_Enemy && m_Enemy->m_Anim) {
        Animated& anim = *m_Enemy->m_Anim;
        // The callbacks hold a handle and look it up when they run, so a segment that is gone by
        // then is skipped.
        const engine::Handle<SnakePart> self(this);
        anim.SetEndOfAnimDelegate("body turn", [self] {
            if (SnakePart* p = self.Get()) {
                p->SetBodyPartAnimation(1, true);
                p->FromTurnFrame();
            }
        });
        // Turn and role clips play once and then hand over to the matching straight clip, which is
        // why the callbacks force straight.
        for (std::string_view clip : {"head diagonal up", "head diagonal down"}) {
            anim.SetEndOfAnimDelegate(clip, [self] {
                if (SnakePart* p = self.Get()) {
                    p->SetHeadAnimation(true, false);
                    p->FromTurnFrame();
                }
            });
        }
        for (std::string_view clip : {"tail diagonal up", "tail diagonal down"}) {
            anim.SetEndOfAnimDelegate(clip, [self] {
                if (SnakePart* p = self.Get()) p->SetTailAnimation(true, false);
            });
        }
        for (std::string_view clip : {"tail up to head", "tail down to head", "tail side to head"}) {
            anim.SetEndOfAnimDelegate(clip, [self] {
                if (SnakePart* p = self.Get()) p->SetHeadAnimation(true, false);
            });
        }
    }
    // Every segment records its block, but only the head goes on to build the chain.
    m_GridPos = GetTilePosition();
    if (m_Type != TYPE::HEAD) return;
    LinkChain();
    AllPartsFindFollowDirection();
    for (SnakePart* part = m_NextPart.Get(); part; part = part->m_NextPart.Get()) {
        // The head fills in the blocks of its followers itself, so it does not depend on their
        // having started first.
        part->m_GridPos = part->GetTilePosition();
        part->m_AI_RecalculatePathValue = m_AI_RecalculatePathValue;
        part->m_AI_UsePathValue = m_AI_UsePathValue;
    }
    AllPartsSetBodyPartAnimation();
}
