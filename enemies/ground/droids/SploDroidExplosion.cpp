/*
 * Lays out a blast of pooled pieces on the level's grid and runs it for nine fixed steps. Create
 * snaps the centre to a cell, and the builders for the bomb type measure the free cells, place
 * pieces and set fire beside them. Each piece obtained is noted in m_Pieces and its collider in
 * m_Colliders, and OnFixedUpdate later works from those lists to dig, hurt and let the pieces go.
 * Create has to come first, since the steps do nothing without m_Level.
 */
#include "enemies/ground/droids/SploDroidExplosion.hpp"

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr float kCell = 8.0f;
// Half of kPieceGap: a piece is 32 units long, so its middle lies 16 from either edge.
constexpr float kHalfGap = 16.0f;
constexpr float kPieceDepth = 2.0f;
// A diagonal cell is 8 * 1.414 = 11.3 units long and a piece 32, so a cell holds 0.354 of a piece.
constexpr float kDiagonalShare = 1.414f * 0.25f;   // pieces per free diagonal cell
constexpr int kDigStep = 1;
constexpr int kBopCheatOffStep = 6;
constexpr int kCollidersOffStep = 8;
constexpr int kEndStep = 9;
constexpr int kMinDustPuffs = 3;

// Middle pieces of a run of reach r: r div 4, one fewer when r is a multiple of 4.
int MiddleCount(int reach) { return reach / 4 - (reach % 4 == 0 ? 1 : 0); }

// Keeps the names for the whole run of the program, so a missing piece is logged once and not
// again for each blast.
void LogMissingPieceOnce(std::string_view name)
{
    static std::set<std::string, std::less<>> s_Reported;
    if (s_Reported.contains(name)) return;
    s_Reported.emplace(name);
    engine::Log::Error("splodroid blast: the pool gives no \"" + std::string(name) + "\"; that piece is left out");
}
} // namespace

bool SploDroidExplosion::IsFree(const TileGrid& grid, int xT, int yT)
{
    // The inside test comes first, so tiles are looked up only for cells of the grid, and the
    // grid's edge ends a run just as a wall does.
    return grid.IsInside(xT, yT) && !grid.GetAutoTileWithinLevel(xT, yT) && !grid.GetGenericTile(xT, yT);
}

// Counting starts at the centre itself, so a blocked centre gives 0. With the centre in column 12
// and a wall in column 20, Run(1, 0) is 8. One of dx and dy has to be nonzero, or a free centre
// would be counted forever.
int SploDroidExplosion::Run(int dx, int dy) const
{
    int n = 0;
    while (IsFree(*m_Grid, m_TilePos.x + dx * n, m_TilePos.y + dy * n)) ++n;
    return n;
}

// The upper left corner of the centre cell in level space: cell (12, 5) gives (96, -40), as rows
// count downwards while y points up. The straight arms right and down therefore cover the centre
// cell, and those left and up begin beside it.
engine::Vec3 SploDroidExplosion::Pivot() const
{
    return {kCell * static_cast<float>(m_TilePos.x), -kCell * static_cast<float>(m_TilePos.y), kPieceDepth};
}

void SploDroidExplosion::Create(Level* level, SploDroid::BOMB_TYPE type, int range)
{
    m_Level = level;
    m_BombType = type;
    m_Grid = level ? level->FrontTileGrid() : nullptr;
    const engine::Vec3 here = GetObject().Position();
    if (!m_Grid || m_Grid->Width() <= 0) {
        engine::Log::Error("splodroid blast at (" + std::to_string(here.x) + ", " + std::to_string(here.y) +
                           ") lies in no level grid; nothing is built");
        engine::Destroy(&GetObject());
        return;
    }
    const engine::Vec3 corner = level->GetObject().Position();
    m_StartLocalPos = here - corner;
    const Int2 cell = TileGrid::GridPositionFromPosition({m_StartLocalPos.x, m_StartLocalPos.y});
    m_TilePos = {cell.x, cell.y + 1};
    // Moved under the level before the blast is snapped and, for an X, turned, so that neither
    // carries the picture along.
    if (m_BopCheat) {
        m_BopCheat->SetParent(&level->GetObject(), true);
        m_BopCheat->SetActive(true);
    }
    const engine::Vec3 p = Pivot();
    // Has to happen before the builders run: the X turns this object, and its pieces must swing
    // about the pivot.
    GetObject().SetPosition(engine::Vec3{corner.x + p.x, corner.y + p.y, here.z});
    switch (type) {
    case SploDroid::BOMB_TYPE::HORIZONTAL: BuildHorizontalLine(range); break;
    case SploDroid::BOMB_TYPE::VERTICAL: BuildVerticalLine(range); break;
    case SploDroid::BOMB_TYPE::PLUS:
        BuildHorizontalLine(range);
        BuildVerticalLine(range);
        BuildCenterOfPlus();
        break;
    case SploDroid::BOMB_TYPE::X:
        // The rising diagonal goes first. It turns the whole blast by 45, which would swing a
        // finished falling diagonal from -45 back to 0.
        BuildBottomLeftToTopRight(range);
        BuildTopLeftToTopBottomRight(range);
        BuildCenterOfX();
        break;
    }
    m_Timer = 0;
}

// Returns a piece unturned and with its collider off; callers turn it afterwards, as the rotation
// is reset here. A missing piece gives null and is not listed. The straight arms still light the
// fire for its slot, while the diagonals, which light by piece, do not.
engine::SceneObject* SploDroidExplosion::CreateExplosionPart(std::string_view name, engine::Vec3 localPos, engine::SceneObject* parent)
{
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    engine::SceneObject* piece = pool ? pool->Create(name, 0, localPos, parent) : nullptr;
    if (!piece) {
        LogMissingPieceOnce(name);
        return nullptr;
    }
    engine::Vec3 local = piece->LocalPosition();
    local.z = kPieceDepth;
    piece->SetLocalPosition(local);
    piece->SetLocalRotation(0.0f);
    const float rule = EnemyLinks::Difficulty().GetValue(DifficultySettings::ID::ENEMY_DEAL_DAMAGE);
    // Replaces the template's figure and drops the fraction: a rule of 1.5 gives 3, while 1.2
    // gives 2.4 and so 2.
    if (DoDamage* damage = piece->GetComponentInChildren<DoDamage>(true)) damage->m_DamagePoints = static_cast<int>(2.0f * rule);
    if (engine::BoxCollider* box = piece->GetComponentInChildren<engine::BoxCollider>(true)) {
        box->SetEnabled(false);   // on from the first step
        m_Colliders.emplace_back(box);
    }
    m_Pieces.emplace_back(piece);
    return piece;
}

// Builds the right arm, then the left, pulling the end piece in to fit the reach. Reach 8 puts a
// middle at 16 and the end at 64 - 16 = 48, edge to edge. Reach 5 puts them at 16 and 40 - 16 =
// 24, overlapping, so that the tip still stops at the wall.
void SploDroidExplosion::BuildHorizontalLine(int range)
{
    const bool limited = range >= 1;
    const engine::Vec3 p = Pivot();
    engine::SceneObject* level = &m_Level->GetObject();
    const int cx = m_TilePos.x;
    const int cy = m_TilePos.y;
    // A run of reach 0 or less (the centre itself not free) builds nothing on its side.
    const int f = Run(1, 0);
    // A range can shorten the run but not carry it through a wall: with 8 free cells, range 3
    // gives 3 and range 20 gives 8.
    const int r = limited && range < f ? range : f;
    if (r > 0) {
        const int m = MiddleCount(r);
        for (int i = 0; i < m; ++i) {
            CreateExplosionPart(kMiddlePiece, {p.x + kHalfGap + kPieceGap * static_cast<float>(i), p.y, p.z}, level);
            SpreadFireHorizontally(cx + 4 * i + 2, cy);
        }
        // With a range the arm may end in the open, so the columns before and behind its last slot
        // are lit as well.
        if (limited) SpreadFireVertically(cx + 4 * m + 2, cy);
        CreateExplosionPart(kEndPiece, {p.x + kCell * static_cast<float>(r) - kHalfGap, p.y, p.z}, level);
        SpreadFireHorizontally(cx + 4 * m + 2, cy);
    }
    const int fl = Run(-1, 0);
    // The run counts the centre cell, which the right arm covers, so one comes off: 6 free cells
    // leave a reach of 5.
    const int l = limited && range < fl - 1 ? range : fl - 1;
    if (l > 0) {
        const int m = MiddleCount(l);
        for (int i = 0; i < m; ++i) {
            CreateExplosionPart(kMiddlePiece, {p.x - kHalfGap - kPieceGap * static_cast<float>(i), p.y, p.z}, level);
            SpreadFireHorizontally(cx - 4 * i - 2, cy);
        }
        if (limited) SpreadFireVertically(cx - 4 * m - 2, cy);
        if (engine::SceneObject* end = CreateExplosionPart(kEndPiece, {p.x - kCell * static_cast<float>(l) + kHalfGap, p.y, p.z}, level)) {
            end->SetLocalRotation(180.0f);
        }
        SpreadFireHorizontally(cx - 4 * m - 2, cy);
    }
}

// The horizontal layout turned a quarter. The first arm goes down, towards higher rows and lower
// y, with its pieces at -90; the second goes up with them at 90.
void SploDroidExplosion::BuildVerticalLine(int range)
{
    const bool limited = range >= 1;
    const engine::Vec3 p = Pivot();
    engine::SceneObject* level = &m_Level->GetObject();
    const int cx = m_TilePos.x;
    const int cy = m_TilePos.y;
    const int f = Run(0, 1);
    const int r = limited && range < f ? range : f;
    if (r > 0) {
        const int m = MiddleCount(r);
        for (int i = 0; i < m; ++i) {
            if (engine::SceneObject* piece = CreateExplosionPart(kMiddlePiece, {p.x, p.y - kHalfGap - kPieceGap * static_cast<float>(i), p.z}, level)) {
                piece->SetLocalRotation(-90.0f);
            }
            SpreadFireVertically(cx, cy + 4 * i + 2);
        }
        if (limited) SpreadFireHorizontally(cx, cy + 4 * m + 2);
        if (engine::SceneObject* end = CreateExplosionPart(kEndPiece, {p.x, p.y - kCell * static_cast<float>(r) + kHalfGap, p.z}, level)) {
            end->SetLocalRotation(-90.0f);
        }
        SpreadFireVertically(cx, cy + 4 * m + 2);
    }
    const int fu = Run(0, -1);
    // The centre row belongs to the arm below, so one comes off here too.
    const int l = limited && range < fu - 1 ? range : fu - 1;
    if (l > 0) {
        const int m = MiddleCount(l);
        for (int i = 0; i < m; ++i) {
            if (engine::SceneObject* piece = CreateExplosionPart(kMiddlePiece, {p.x, p.y + kHalfGap + kPieceGap * static_cast<float>(i), p.z}, level)) {
                piece->SetLocalRotation(90.0f);
            }
            SpreadFireVertically(cx, cy - 4 * i - 2);
        }
        if (limited) SpreadFireHorizontally(cx, cy - 4 * m - 2);
        if (engine::SceneObject* end = CreateExplosionPart(kEndPiece, {p.x, p.y + kCell * static_cast<float>(l) - kHalfGap, p.z}, level)) {
            end->SetLocalRotation(90.0f);
        }
        SpreadFireVertically(cx, cy - 4 * m - 2);
    }
}

void SploDroidExplosion::BuildCenterOfPlus() { CreateExplosionPart(kCentrePiece, Pivot(), &m_Level->GetObject()); }

void SploDroidExplosion::BuildCenterOfX()
{
    // The parent is the level and not the turned blast, so 45 is the whole turn.
    if (engine::SceneObject* centre = CreateExplosionPart(kCentrePiece, Pivot(), &m_Level->GetObject())) centre->SetLocalRotation(45.0f);
}

// Lays the pieces flat, hangs them on the blast and turns the blast by 45. Ten free cells give
// 3.5, cut to 3 middles at 16, 48 and 80 and an end at 96, whose tip at 112 fits the diagonal's
// 113 units.
void SploDroidExplosion::BuildBottomLeftToTopRight(int range)
{
    // Marks where this diagonal's pieces begin, so that the fire pass skips earlier ones.
    const size_t first = m_Pieces.size();
    const engine::Vec3 p = Pivot();
    engine::SceneObject* level = &m_Level->GetObject();
    auto place = [&](std::string_view name, float x, float degrees) {
        if (engine::SceneObject* piece = CreateExplosionPart(name, {x, p.y, p.z}, level)) {
            piece->SetLocalRotation(degrees);
            piece->SetParent(&GetObject(), true);
        }
    };
    const int f = Run(1, -1);
    if (f > 0) {
        const int k = static_cast<int>(static_cast<float>(range >= 1 && range < f ? range : f) * kDiagonalShare);
        for (int i = 0; i < k; ++i) place(kMiddlePiece, p.x + kHalfGap + kPieceGap * static_cast<float>(i), 0.0f);
        place(kEndPiece, p.x + kPieceGap * static_cast<float>(k), 0.0f);
    }
    const int g = Run(-1, 1);
    if (g > 0) {
        const int k = static_cast<int>(static_cast<float>(range >= 1 && range < g ? range : g) * kDiagonalShare);
        for (int i = 0; i < k; ++i) place(kMiddlePiece, p.x - kHalfGap - kPieceGap * static_cast<float>(i), 0.0f);
        place(kEndPiece, p.x - kPieceGap * static_cast<float>(k), 180.0f);
    }
    GetObject().SetRotation(45.0f);
    // Comes after the turn, because the cells are read from where the pieces finally lie.
    SpreadFireAlongDiagonal(first, true);
}

// Uses a holder of its own, since one object cannot carry both turns. Its pieces therefore sit two
// levels below the blast.
void SploDroidExplosion::BuildTopLeftToTopBottomRight(int range)
{
    const size_t first = m_Pieces.size();
    const engine::Vec3 p = Pivot();
    engine::SceneObject* level = &m_Level->GetObject();
    engine::SceneObject& holder = GetObject().CreateChild("falling diagonal");
    holder.SetLocalPosition(engine::Vec3{});
    // Level with the world, whatever the rising diagonal turned the blast to: the pieces are laid
    // flat under it and then turned by -45 alone, onto the falling diagonal.
    holder.SetRotation(0.0f);
    auto place = [&](std::string_view name, float x, float degrees) {
        if (engine::SceneObject* piece = CreateExplosionPart(name, {x, p.y, p.z}, level)) {
            piece->SetLocalRotation(degrees);
            piece->SetParent(&holder, true);
        }
    };
    const int f = Run(1, 1);
    if (f > 0) {
        const int k = static_cast<int>(static_cast<float>(range >= 1 && range < f ? range : f) * kDiagonalShare);
        for (int i = 0; i < k; ++i) place(kMiddlePiece, p.x + kHalfGap + kPieceGap * static_cast<float>(i), 0.0f);
        place(kEndPiece, p.x + kPieceGap * static_cast<float>(k), 0.0f);
    }
    const int g = Run(-1, -1);
    if (g > 0) {
        const int k = static_cast<int>(static_cast<float>(range >= 1 && range < g ? range : g) * kDiagonalShare);
        for (int i = 0; i < k; ++i) place(kMiddlePiece, p.x - kHalfGap - kPieceGap * static_cast<float>(i), 0.0f);
        place(kEndPiece, p.x - kPieceGap * static_cast<float>(k), 180.0f);
    }
    holder.SetRotation(-45.0f);
    SpreadFireAlongDiagonal(first, false);
}

// Turns each piece's offset from the level into a cell: (100.7, -37.9) is cut to 100 and -37 and
// gives (12, 4).
void SploDroidExplosion::SpreadFireAlongDiagonal(size_t firstPiece, bool rising)
{
    const engine::Vec3 corner = m_Level->GetObject().Position();
    for (size_t i = firstPiece; i < m_Pieces.size(); ++i) {
        const engine::SceneObject* piece = m_Pieces[i].Get();
        if (!piece) continue;
        const engine::Vec3 d = piece->Position() - corner;
        const int x = static_cast<int>(std::trunc(d.x)) / 8;
        const int y = -static_cast<int>(std::trunc(d.y)) / 8;
        if (rising) {
            SpreadFireTR(x, y);
        } else {
            SpreadFireTL(x, y);
        }
    }
}

void SploDroidExplosion::SpreadFire(int xT, int yT)
{
    m_FireCells.push_back({xT, yT});
    if (m_Grid) m_Grid->SpreadFireFromPosition(xT, yT);
}

void SploDroidExplosion::EndFireGroup()
{
    SoundManager::Play(kFireSound, 1.0f);
}

// Lights the rows just outside a flat piece, which covers rows y - 2 to y + 1. For (12, 20) that
// is columns 10 to 13 in rows 17 and 22.
void SploDroidExplosion::SpreadFireHorizontally(int x, int y)
{
    for (int row : {y - 3, y + 2}) {
        for (int dx = -2; dx <= 1; ++dx) SpreadFire(x + dx, row);
    }
    EndFireGroup();
}

void SploDroidExplosion::SpreadFireVertically(int x, int y)
{
    for (int column : {x - 3, x + 2}) {
        for (int dy = -2; dy <= 1; ++dy) SpreadFire(column, y + dy);
    }
    EndFireGroup();
}

// Lights five cells on either side, parallel to the rising diagonal. For (10, 10) they run from
// (10, 14) to (14, 10) and from (6, 10) to (10, 6).
void SploDroidExplosion::SpreadFireTR(int x, int y)
{
    for (int i = 0; i <= 4; ++i) SpreadFire(x + i, y + 4 - i);
    for (int i = 0; i <= 4; ++i) SpreadFire(x - 4 + i, y - i);
    EndFireGroup();
}

// Mirrors SpreadFireTR for the falling diagonal: from (10, 14) to (6, 10) and from (14, 10) to
// (10, 6).
void SploDroidExplosion::SpreadFireTL(int x, int y)
{
    for (int i = 0; i <= 4; ++i) SpreadFire(x - i, y + 4 - i);
    for (int i = 0; i <= 4; ++i) SpreadFire(x + 4 - i, y - i);
    EndFireGroup();
}

// Runs after Create has measured the runs, so the ground it removes cannot lengthen the blast.
// Without a Vazovi nothing is dug, but the pieces still hurt.
void SploDroidExplosion::Dig()
{
    Vazovi* shovel = Vazovi::Instance();
    if (!shovel || !m_Level) return;
    for (const auto& handle : m_Pieces) {
        if (const engine::SceneObject* piece = handle.Get()) {
            shovel->Dig(piece->Position(), m_Level, engine::Vec2{kDigSize, kDigSize}, false, 0, kMinDustPuffs);
        }
    }
}

void SploDroidExplosion::TurnCollidersOnOff(bool on)
{
    for (const auto& handle : m_Colliders) {
        if (engine::Collider* c = handle.Get()) c->SetEnabled(on);
    }
}

// The timer is raised first and compared for equality, so each action happens once: colliders go
// on in step 1 and off in step 8.
void SploDroidExplosion::OnFixedUpdate()
{
    if (!m_Level) return;
    ++m_Timer;
    if (m_Timer == kDigStep) {
        Dig();
        TurnCollidersOnOff(true);
    }
    if (m_Timer == kBopCheatOffStep && m_BopCheat) m_BopCheat->SetActive(false);
    if (m_Timer == kCollidersOffStep) TurnCollidersOnOff(false);
    if (m_Timer == kEndStep) {
        for (const auto& handle : m_Pieces) {
            // Every piece still held by the blast (a diagonal's too) leaves it, or would go with it.
            engine::SceneObject* piece = handle.Get();
            if (!piece) continue;
            const engine::SceneObject* parent = piece->Parent();
            // A rising piece has the blast as parent, a falling one as grandparent through the
            // holder. The other pieces are already under the level.
            if (parent == &GetObject() || (parent && parent->Parent() == &GetObject())) piece->SetParent(&m_Level->GetObject(), true);
        }
        // Create moved it under the level, so it would not go with the blast.
        if (m_BopCheat) engine::Destroy(m_BopCheat);
        m_BopCheat = nullptr;
        engine::Destroy(&GetObject());
    }
}
