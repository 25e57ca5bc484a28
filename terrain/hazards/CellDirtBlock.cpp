/*
 * Runs a block of dirt that the hero can enter, tunnel through and leave, and the tadpoles that
 * electrify groups of such cells. Setup puts the cell in the tile grid and lays its dirt; OnStart
 * then links the neighbours. Strikes arrive in OnHit, MovePlayerToCell and MovePlayerOutOfCell
 * carry the hero, and m_ConnectValue gathers the opened sides that choose the picture. Animations
 * and the electrified state walk from cell to cell through nucleus cells of one timer set.
 * CellTadpole starts these walks by the level timer, and destroying a nucleus cell makes tadpoles
 * spread their state afresh.
 */
#include "terrain/hazards/CellDirtBlock.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "foundation/links/CompendiumLink.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/hazards/CellDirtHero.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"
#include "terrain/objects/GroundObjectTemplates.hpp"
#include "terrain/objects/IGroundLevel.hpp"

namespace {

constexpr float kCell = 8.0f;
// Counted in grid cells of 8 units, so neighbouring cells lie 32 units apart, the same as the
// width of the box collider.
constexpr int kNeighbourCells = 4;
constexpr float kDownStrikeAside = 18.0f;
constexpr float kDownStrikeAbove = 10.0f;
constexpr float kSideStrikeRise = 24.0f;
constexpr float kSideStrikeReach = 50.0f;
constexpr float kEnterPointBelow = 3.0f;
constexpr float kSideways = 2.0f;
constexpr float kDigSize = 30.0f;
constexpr int kDigDustPuffs = 3;

// The cell's own dirt: four 2 x 2 blocks around its grid cell.
constexpr int kDirtBlockCells = 2;
constexpr Int2 kBlockCellOrder[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// What lies in the corner dirt is moved onto the cell: toward its centre and down.
constexpr float kExtraContentShift = 8.0f;
constexpr std::string_view kExtraContentSortingLayer = "Default";
constexpr int kExtraContentSortingOrder = 1;
constexpr int kZapFrames = 90;

// The hero's passages: the figure plays a move-in for a while, then wobbles once; leaving puts the
// hero just outside the side it crossed.
constexpr int kMovingTimerOnEntry = 10;
constexpr float kLeaveUp = 40.0f;
constexpr float kLeaveDown = 32.0f;
constexpr float kLeaveSide = 29.0f;
constexpr float kLeaveUpSpeed = 120.0f;
constexpr int kInsideHitHalfPips = 2;
constexpr int kFigureFlashPeriod = 4;
constexpr int kFigureFlashOff = 1;

// The figure's animations: the move-ins and the wobble play once, then the figure idles.
struct FigureAnimation {
    const char* name;
    bool once;
};
constexpr FigureAnimation kFigureAnimations[] = {
    {"idle", false},     {"side dig", true},  {"up dig", true},     {"down dig", true},
    {"up exit", true},   {"down exit", true}, {"side exit", true},  {"hurt", false},
    {"wobble", true},    {"down push", false}, {"up push", false}, {"side push", false},
};
constexpr int kFigureSortingOrder = 10;

// Palette: the electrified cell flickers between its two sets every 4 level steps; a waking
// tadpole's group flashes its wake set for 4 of every 8 stage steps.
constexpr int kElectrifiedFlickerFrames = 4;
constexpr int kWakeFlashPeriodFrames = 8;
constexpr int kWakeFlashOnFrames = 4;
constexpr int kNoSubstitution = -1;
constexpr engine::Vec2 kTadpoleSightBox{40.0f, 40.0f};
constexpr float kDeathThrowSide = 120.0f;
constexpr float kDeathThrowUp = 220.0f;
constexpr float kDeathParticleGravity = 50.0f;
constexpr int kDeathParticleLifeFrames = 60;

// The cell dirt pictures' colours (base, pattern, border, frame digits) and what each set makes of them.
constexpr std::array<const char*, 4> kCellColours = {"#7E5E4C", "#584235", "#392A22", "#FFFFFF"};
// SetCurrentSubstitutionSet takes a row number of this table. OnFixedUpdate works out 0 or 1 for
// the electrified flicker, so those two rows must stay first. The columns pair up with
// kCellColours by position.
constexpr std::array<std::array<const char*, 4>, 3> kCellPalettes = {{
    {"#8E7468", "#64524C", "#40342E", "#E0F0FF"},   // electrified, between flashes: lit a cold blue
    {"#FFF27A", "#E0C040", "#A08020", "#604800"},   // electrified flash
    {"#9EC88A", "#6E9A5A", "#44603A", "#E8FFE0"},   // wake
}};

std::vector<RecolourSprite::SubstitutionSet> CellPaletteSets()
{
    std::vector<RecolourSprite::SubstitutionSet> sets;
    for (const auto& targets : kCellPalettes) {
        RecolourSprite::SubstitutionSet set;
        for (size_t i = 0; i < kCellColours.size(); ++i) set.colorSwaps.push_back({kCellColours[i], targets[i], false, {}, {}});
        sets.push_back(std::move(set));
    }
    return sets;
}

// Created on the first call and shared by the cells after that; only the substitution sets are
// built anew for each cell.
const engine::MaterialPtr& CellRecolourMaterial()
{
    static const engine::MaterialPtr s_Material = engine::Material::Create(engine::Shaders::kRecolour, "cell dirt recolour");
    return s_Material;
}

// Indexed by the connection bits: up adds 1, down 2, left 4 and right 8. Entries 8 to 11 repeat 4
// to 7, because an opening to the right reuses the left picture and relies on the flip in
// UpdateCellAnimation. Mask 9, right and up, gives "left up". Moving an entry or a bit breaks the
// match.
constexpr std::array<std::string_view, 16> kMaskAnimations = {
    "single", "up", "down", "up down", "left", "left up", "left down", "up down left",
    "left", "left up", "left down", "up down left", "left right", "left right up", "left right down", "all",
};

void Show(engine::SceneObject* o)
{
    if (o) o->SetActive(true);
}

} // namespace

std::string_view CellDirtBlock::AnimationFor(uint32_t mask) { return kMaskAnimations[mask & 15u]; }

void CellDirtBlock::Init(const ObjectImporter::INIT_DATA& data) { Setup(GroundLevelOf(data.level), data); }

// The level pointers are kept even when the cell ends up outside the grid. m_Grid is set last, so
// a cell that never entered the grid finds no neighbours and has nothing to release.
void CellDirtBlock::Setup(IGroundLevel* level, const ObjectImporter::INIT_DATA&)
{
    m_GroundLevel = level;
    m_Level = level ? &level->Terrain() : nullptr;
    TileGrid* grid = m_Level ? m_Level->FrontTileGrid() : nullptr;
    if (!grid) return;
    // Grid rows count downward while world y grows upward, hence the minus sign. An offset of (52,
    // -100) from the level gives column 6 and row 12.
    const engine::Vec3 p = GetObject().Position() - m_Level->LevelObject().Position();
    m_XT = static_cast<int>(std::trunc(p.x / kCell));
    m_YT = -static_cast<int>(std::trunc(p.y / kCell));
    if (!grid->IsInside(m_XT, m_YT)) return;
    CreateBackgroundDirt(*level, *grid);
    grid->AddGenericTile(&GetObject(), m_XT, m_YT);
    m_Grid = grid;
}

// Lays 16 tiles as four blocks around the cell's grid point. At column 10, row 6 the blocks start
// at (8, 4), (8, 6), (10, 4) and (10, 6), covering columns 8 to 11 and rows 4 to 7. The very first
// tile becomes m_DirtCornerTile, which TakeExtraContent searches, so the order of the loops
// matters.
void CellDirtBlock::CreateBackgroundDirt(IGroundLevel& level, TileGrid& grid)
{
    // A missing set is logged by the library; the cell then stands in no dirt of its own.
    if (!m_DiggableTileSet) m_DiggableTileSet = TileSetLibrary::Dirt(m_DiggableTileSetName);
    if (!m_DiggableTileSet) return;
    ITerrainLevel& terrain = level.Terrain();
    // The corner block comes first: the left one, or the right one in a mirrored level.
    const bool mirrored = terrain.IsMirrored();
    const int columns[2] = {mirrored ? m_XT : m_XT - kDirtBlockCells, mirrored ? m_XT - kDirtBlockCells : m_XT};
    for (const int i : columns) {
        for (const int j : {m_YT - kDirtBlockCells, m_YT}) {
            for (int k = 0; k < 4; ++k) {
                DiggableTile& cell = terrain.NewOwnedDiggableTile();
                cell.InitInGrid(&terrain, &grid, nullptr, m_DiggableTileSet, false, i + kBlockCellOrder[k].x,
                                j + kBlockCellOrder[k].y, k == 0);
                terrain.DiggableTilesForInitialBorders().push_back(&cell);
                if (!m_DirtCornerTile) m_DirtCornerTile = &cell;
            }
            // Stored once per block, not per tile, so the coordinates are halved: the block at (8,
            // 4) is stored at (4, 2).
            level.StoreTile("", std::string(kStoredDirtBlock), i / 2, j / 2, 0, false);
        }
    }
}

// Adopts whatever object lies in the corner tile. A cell that laid no dirt has no corner tile and
// adopts nothing.
void CellDirtBlock::TakeExtraContent()
{
    if (!m_DirtCornerTile) return;
    const HazardCellContent content = HazardLinks::Services().contentIn(*m_DirtCornerTile);
    if (!content.object) return;
    const bool mirrored = m_Level && m_Level->IsMirrored();
    const engine::Vec3 p = content.object->Position();
    // The corner is on the right in a mirrored level, so the move toward the centre changes sign:
    // (100, -40) becomes (108, -48), or (92, -48) when mirrored.
    content.object->SetPosition({p.x + (mirrored ? -kExtraContentShift : kExtraContentShift), p.y - kExtraContentShift, p.z});
    m_ExtraContent = content.object;
    m_ExtraContentIsPickup = content.pickup;
    // Other content keeps its own sorting but is still held in m_ExtraContent, so it is destroyed
    // along with the cell.
    if (!content.pickup) return;
    for (engine::SpriteRenderer* sprite : content.object->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        sprite->SetSortingLayerName(kExtraContentSortingLayer);
        sprite->SetSortingOrder(kExtraContentSortingOrder);
    }
}

int CellDirtBlock::LevelTimer() const { return m_GroundLevel ? m_GroundLevel->LevelTimer() : 0; }

// Finds the neighbour through the grid, not by distance. The result is null off the grid, for an
// empty place, or when the tile there belongs to an object that isn't a cell.
CellDirtBlock* CellDirtBlock::GetNextCell(DIRECTION direction) const
{
    const TileGrid* grid = m_Grid.Get();
    if (!grid) return nullptr;
    int x = m_XT;
    int y = m_YT;
    switch (direction) {
    case DIRECTION::UP: y -= kNeighbourCells; break;
    case DIRECTION::DOWN: y += kNeighbourCells; break;
    case DIRECTION::LEFT: x -= kNeighbourCells; break;
    case DIRECTION::RIGHT: x += kNeighbourCells; break;
    default: return nullptr;
    }
    if (!grid->IsInside(x, y)) return nullptr;
    const engine::SceneObject* go = grid->GetGenericTile(x, y);
    return go ? go->GetComponent<CellDirtBlock>() : nullptr;
}

void CellDirtBlock::OnStart()
{
    // A neighbour is found only if its own Setup has already put it in the grid. The links aren't
    // looked up again later, so a cell added afterwards stays unlinked.
    m_CellUp = GetNextCell(DIRECTION::UP);
    m_CellDown = GetNextCell(DIRECTION::DOWN);
    m_CellRight = GetNextCell(DIRECTION::RIGHT);
    m_CellLeft = GetNextCell(DIRECTION::LEFT);
    TakeExtraContent();
    UpdateCellAnimation();
}

// Tests the strike against the cell's centre and, when it is accepted, notes the side in
// m_PlayerEnterDir for EnterFrom to use later. With the cell at (100, 100), a hero at (60, 110)
// facing right is 40 away and 10 above, so the strike counts and the side is LEFT. A downward
// strike notes NONE, which EnterFrom treats as coming from above.
bool CellDirtBlock::TakeHeroStrike(engine::Vec2 hero, bool heroFacesRight, bool downwardStrike)
{
    const engine::Vec2 c = GetObject().Position2D();
    if (downwardStrike) {
        if (std::abs(hero.x - c.x) < kDownStrikeAside && hero.y - c.y > kDownStrikeAbove) {
            m_PlayerEnterDir = ENTER_SIDE::NONE;
            return true;
        }
        return false;
    }
    if (std::abs(hero.y - c.y) >= kSideStrikeRise || std::abs(hero.x - c.x) >= kSideStrikeReach) return false;
    // Cells behind the hero's back stay shut.
    if (heroFacesRight ? c.x < hero.x : c.x > hero.x) return false;
    m_PlayerEnterDir = hero.x > c.x ? ENTER_SIDE::RIGHT : ENTER_SIDE::LEFT;
    return true;
}

// Compares squared distances, which order the same way without a root. On a tie the earlier cell
// in the list wins; null entries are skipped, and an empty list gives null. Measuring from a
// little below the hero favours the lower of two cells that are otherwise equally near.
CellDirtBlock* CellDirtBlock::ChooseCellToEnter(const std::vector<CellDirtBlock*>& cells, engine::Vec2 hero)
{
    const engine::Vec2 point{hero.x, hero.y - kEnterPointBelow};
    CellDirtBlock* best = nullptr;
    float bestDistance = 0.0f;
    for (CellDirtBlock* cell : cells) {
        if (!cell) continue;
        const engine::Vec2 c = cell->GetObject().Position2D();
        const float d = (c.x - point.x) * (c.x - point.x) + (c.y - point.y) * (c.y - point.y);
        if (!best || d < bestDistance) {
            best = cell;
            bestDistance = d;
        }
    }
    return best;
}

// Opens the sides between two cells, or one side to the outside when there is no old cell. Both
// cells get a bit, so the old one must refresh its picture too. Bits are only added, so a side
// once opened stays open. The hero must already be stored in m_PlayerInside, because meeting a
// tadpole here may hurt him and counts the kill.
void CellDirtBlock::EnterFrom(CellDirtBlock* oldCell)
{
    if (oldCell) {
        const engine::Vec2 here = GetObject().Position2D();
        const engine::Vec2 there = oldCell->GetObject().Position2D();
        // Neighbours in a row share the same height, so a difference under 2 units means a
        // sideways move; otherwise the move is vertical.
        if (std::abs(here.y - there.y) < kSideways) {
            const bool movingRight = here.x > there.x;
            m_ConnectValue |= movingRight ? CONNECT_LEFT : CONNECT_RIGHT;
            oldCell->m_ConnectValue |= movingRight ? CONNECT_RIGHT : CONNECT_LEFT;
        } else {
            const bool movingUp = here.y > there.y;
            m_ConnectValue |= movingUp ? CONNECT_DOWN : CONNECT_UP;
            oldCell->m_ConnectValue |= movingUp ? CONNECT_UP : CONNECT_DOWN;
        }
        oldCell->UpdateCellAnimation();
    } else if (m_PlayerEnterDir == ENTER_SIDE::RIGHT) {
        m_ConnectValue |= CONNECT_RIGHT;
        Show(m_LipRight);
    } else if (m_PlayerEnterDir == ENTER_SIDE::LEFT) {
        m_ConnectValue |= CONNECT_LEFT;
        Show(m_LipLeft);
    } else {
        m_ConnectValue |= CONNECT_UP;
        Show(m_LipUp);
    }
    UpdateCellAnimation();
    if (m_Content == CONTENT::TADPOLE) PlayerHitsTadpole();
    GroundObjectLinks::Services().shake(1.0f, 2.0f, 1.3f, 0.8f);
    Hazards::PlaySound("cell_dirt_enter", 0.6f, 8, 1.0f);
}

void CellDirtBlock::LeaveTowards(DIRECTION direction)
{
    switch (direction) {
    case DIRECTION::UP: m_ConnectValue |= CONNECT_UP; Show(m_LipUp); break;
    case DIRECTION::DOWN: m_ConnectValue |= CONNECT_DOWN; Show(m_LipDown); break;
    case DIRECTION::RIGHT: m_ConnectValue |= CONNECT_RIGHT; Show(m_LipRight); break;
    case DIRECTION::LEFT: m_ConnectValue |= CONNECT_LEFT; Show(m_LipLeft); break;
    default: break;
    }
    UpdateCellAnimation();
    GroundObjectLinks::Services().shake(1.0f, 2.0f, 1.3f, 0.8f);
}

// Without a hero, only a persistent drill or the cell bomb's explosion has an effect, and it
// destroys the cell. A hero's strike just registers the cell with him through AddCellHit; nothing
// is opened until MovePlayerToCell runs. A hero already inside a cell can't strike another this
// way.
void CellDirtBlock::OnHit(const GroundHit& hit)
{
    engine::SceneObject* by = hit.hitObject;
    ICellDirtHero* hero = hit.byHero && by ? by->GetComponentInParent<ICellDirtHero>(true) : nullptr;
    if (!hero) {
        if (hit.byHero) return;
        if (hit.source == GroundHit::Source::PERSISTENT_DRILL || hit.explosionId == kCellBombExplosion) DestroyCellAndDirt();
        return;
    }
    if (hero->InsideCellState() || m_PlayerInside.Get() == hero || hero->Cell() == this) return;
    if (TakeHeroStrike(hero->HeroPosition(), hero->FacingRight(), hero->StrikesDown())) hero->AddCellHit(*this);
}

void CellDirtBlock::ShowFigure(bool shown)
{
    if (m_SpriteRenderQZ && m_SpriteRenderQZ->GetObject().ActiveSelf() != shown) m_SpriteRenderQZ->GetObject().SetActive(shown);
}

// Moves the hero in and takes over the bookkeeping from the cell he was in. A null oldCell means
// he comes from outside, so no dig animation is played.
void CellDirtBlock::MovePlayerToCell(ICellDirtHero& player, CellDirtBlock* oldCell)
{
    player.SetHeroPosition(GetObject().Position2D());
    player.SetInsideCellState(true);
    // Read before SetCell replaces it. That cell and oldCell are cleared separately, since the
    // caller supplies oldCell and the two need not be the same.
    CellDirtBlock* before = player.Cell();
    m_PlayerInside = &player;
    if (before && before != this) before->m_PlayerInside.Reset();
    player.SetCell(this);

    m_PlayerMovingTimer = kMovingTimerOnEntry;
    player.StopMoving();
    ShowFigure(true);
    if (m_SpriteRenderQZ) {
        // The invincibility flashing in FigureStep may have left the renderer switched off.
        m_SpriteRenderQZ->SetEnabled(true);
        player.ApplyArmourColours(m_SpriteRenderQZ->GetObject());
    }
    if (oldCell && oldCell != this) {
        oldCell->ShowFigure(false);
        oldCell->m_PlayerInside.Reset();
    }
    if (engine::SceneObject* content = m_ExtraContent.Get(); content && m_ExtraContentIsPickup) {
        // Let go before collecting, so that destroying the cell later doesn't also destroy the
        // pickup.
        m_ExtraContent.Reset();
        HazardLinks::Services().collectPickup(*content);
    }
    if (oldCell && m_QZ_Anim) {
        const engine::Vec2 here = GetObject().Position2D();
        const engine::Vec2 there = oldCell->GetObject().Position2D();
        bool mirrored = false;
        std::string_view anim;
        if (std::abs(here.y - there.y) < kSideways) {
            anim = "side dig";
            mirrored = here.x < there.x;
        } else {
            anim = here.y > there.y ? "up dig" : "down dig";
        }
        m_QZ_Anim->PlayAnimation(anim, true);
        if (m_SpriteRenderQZ) m_SpriteRenderQZ->SetFlipX(mirrored);
    }
    // Comes last because it may hurt the hero or kill the tadpole, and both need the hero stored
    // and the figure shown.
    EnterFrom(oldCell);
}

// Puts the hero outside, then releases him from the cell. The offsets reach beyond the 16 units
// from the centre to an edge: from (100, 100), leaving upward ends at (100, 140) and leaving right
// at (129, 100). A direction outside the four leaves him in place but still releases him.
void CellDirtBlock::MovePlayerOutOfCell(ICellDirtHero& player, DIRECTION direction)
{
    const engine::Vec2 p = player.HeroPosition();
    switch (direction) {
    case DIRECTION::UP:
        player.SetHeroPosition({p.x, p.y + kLeaveUp});
        player.SetVelocity({0.0f, kLeaveUpSpeed});
        player.ChangeAttackToAirAttack();
        break;
    case DIRECTION::DOWN:
        player.SetHeroPosition({p.x, p.y - kLeaveDown});
        player.SetVelocity({0.0f, 0.0f});
        break;
    case DIRECTION::RIGHT:
    case DIRECTION::LEFT:
        player.SetHeroPosition({p.x + (direction == DIRECTION::RIGHT ? kLeaveSide : -kLeaveSide), p.y});
        player.SetVelocity({0.0f, 0.0f});
        player.ChangeAttackToAirAttack();
        break;
    default: break;
    }
    m_PlayerInside.Reset();
    if (player.Cell() == this) player.SetCell(nullptr);
    player.ResetDigBuffer();
    ShowFigure(false);
    if (player.HurtInsideState()) player.EndHurtInside();
    player.SetInsideCellState(false);
    LeaveTowards(direction);
}

// FigureStep calls this on each step while the cell is electrified, so invincibility and the hurt
// animation are what keep one shock from landing repeatedly. A ready lightning ring takes the hit
// instead, with a shake but no damage.
void CellDirtBlock::HurtPlayerInside()
{
    ICellDirtHero* hero = m_PlayerInside.Get();
    if (!hero || hero->Invincible()) return;
    if (m_QZ_Anim && m_QZ_Anim->GetCurrentAnimation() == "hurt") return;
    if (hero->LightningRingReady()) {
        hero->LightningRingTakesHit();
        GroundObjectLinks::Services().shake(4.0f, 4.0f, 1.3f, 0.82f);
        return;
    }
    GroundObjectLinks::Services().zapScreen(kZapFrames);
    hero->TakeInsideHit(kInsideHitHalfPips);
    Hazards::PlaySound("player_hurt", 1.0f, 8, 1.0f);
}

// Picks the figure's animation by priority: a dig runs to its end, then come hurt, the single
// wobble, and the pushes, with down before up before sideways.
void CellDirtBlock::FigureStep(ICellDirtHero& hero)
{
    if (m_Electrocuted && !(m_QZ_Anim && m_QZ_Anim->GetCurrentAnimation() == "hurt")) HurtPlayerInside();
    // The hit above may have taken the hero out of the cell, and the figure must not be shown
    // again then.
    if (m_PlayerInside.Get() != &hero) return;
    ShowFigure(true);
    const std::string anim = m_QZ_Anim ? m_QZ_Anim->GetCurrentAnimation() : std::string();
    if (m_SpriteRenderQZ) {
        const bool flashing = hero.Invincible() && anim != "hurt";
        // With a period of 4, timer remainders 0 and 1 hide the figure while 2 and 3 show it.
        m_SpriteRenderQZ->SetEnabled(!flashing || hero.InvincibleTimer() % kFigureFlashPeriod > kFigureFlashOff);
    }
    if (hero.ExitScheduled() || !m_QZ_Anim) return;
    if (anim.find("dig") != std::string::npos) {
        ++m_PlayerMovingTimer;
    } else if (hero.HurtInsideState()) {
        m_QZ_Anim->PlayAnimation("hurt");
    } else if (anim == "wobble") {
    } else if (m_PlayerMovingTimer > 0) {
        m_QZ_Anim->PlayAnimation("wobble", true);
        m_PlayerMovingTimer = 0;
    } else if (hero.HoldingDown()) {
        m_QZ_Anim->PlayAnimation("down push");
    } else if (hero.HoldingUp()) {
        m_QZ_Anim->PlayAnimation("up push");
    } else if (hero.HeldDirection() != ICellDirtHero::Held::NONE) {
        m_QZ_Anim->PlayAnimation("side push");
        if (m_SpriteRenderQZ) m_SpriteRenderQZ->SetFlipX(hero.HeldDirection() != ICellDirtHero::Held::RIGHT);
    } else {
        m_QZ_Anim->PlayAnimation("idle");
    }
}

void CellDirtBlock::UpdateCellAnimation()
{
    if (m_Anim) m_Anim->PlayAnimation(AnimationFor(m_ConnectValue), true);
    if (m_SpriteRenderer) m_SpriteRenderer->SetFlipX(MirroredFor(m_ConnectValue));
}

// Replays the current picture without touching the flip, which UpdateCellAnimation already set for
// the same connections.
void CellDirtBlock::Throb()
{
    if (m_Anim) m_Anim->PlayAnimation(AnimationFor(m_ConnectValue), true);
    Hazards::PlaySound("cell_dirt_wobble", 0.2f, 8, 1.0f);
}

void CellDirtBlock::PlayerHitsTadpole()
{
    // Changed first so that the cell joins its group as a nucleus and a later entry doesn't repeat
    // the kill.
    m_Content = CONTENT::NUCLEUS;
    CompendiumLink::Get().playerSawEnemy(CompendiumLink::kTadpoleId);
    Show(m_Nucleus);
    // Has to run before Kill, which switches the electricity off.
    if (m_Electrocuted) HurtPlayerInside();
    for (CellTadpole* tadpole : GetObject().GetComponentsInChildren<CellTadpole>(true)) tadpole->Kill();
    if (ICellDirtHero* hero = m_PlayerInside.Get()) hero->CountEnemyKill();
    SpreadAnimation("start", this);
    SpreadAnimation("idle", this);
}

// Visits linked nucleus cells, leaving out the one the walk came from. Walks are started with the
// cell itself as previous, so the first step compares against its own timer set, and each further
// step against a set already matched. Tadpole cells are never visited; their own state changes
// only when a walk starts there.
template <class Visit>
void CellDirtBlock::ForGroupNeighbours(CellDirtBlock* previous, Visit visit)
{
    for (engine::Handle<CellDirtBlock>* link : {&m_CellUp, &m_CellDown, &m_CellRight, &m_CellLeft}) {
        CellDirtBlock* next = link->Get();
        if (!next || next == previous || next->m_Content != CONTENT::NUCLEUS) continue;
        if (previous && next->m_TimerSet != previous->m_TimerSet) continue;
        visit(*next);
    }
}

void CellDirtBlock::SpreadAnimation(std::string_view anim, CellDirtBlock* previous)
{
    if (m_InsideAnim) m_InsideAnim->PlayAnimation(anim, false);
    ForGroupNeighbours(previous, [this, anim](CellDirtBlock& next) {
        // Skipping neighbours already in this animation stops the walk from circling through a
        // ring of cells.
        if (next.m_InsideAnim && next.m_InsideAnim->GetCurrentAnimation() == anim) return;
        next.SpreadAnimation(anim, this);
    });
}

void CellDirtBlock::SpreadElectrifyState(bool active, CellDirtBlock* previous)
{
    if (!active && m_ElectrocuteOutsideObject) m_ElectrocuteOutsideObject->SetActive(false);
    if (m_InsideAnim) m_InsideAnim->PlayAnimation(active ? "start" : "end", true);
    // Set before the neighbours are visited, so a ring of cells ends the walk. A neighbour already
    // in the wanted state is skipped, and cells that can be reached only through it are left
    // alone.
    m_Electrocuted = active;
    ForGroupNeighbours(previous, [this, active](CellDirtBlock& next) {
        if (next.m_Electrocuted == active) return;
        next.SpreadElectrifyState(active, this);
    });
}

void CellDirtBlock::OnFixedUpdate()
{
    if (m_Electrocuted && m_ElectrocuteOutsideObject) m_ElectrocuteOutsideObject->SetActive(true);
    // The level timer divided by 4 alternates between sets 0 and 1: timer 13 gives 3, an odd
    // number, so set 1. A waking group overrides this with its own set.
    int palette = m_Electrocuted ? (LevelTimer() / kElectrifiedFlickerFrames) % 2 : kNoSubstitution;
    if (m_InsideAnim && m_InsideAnim->GetCurrentAnimation() == "wake") {
        palette = GroundObjects::StageStep() % kWakeFlashPeriodFrames < kWakeFlashOnFrames ? kWakeSet : kNoSubstitution;
    }
    if (m_Recolour) m_Recolour->SetCurrentSubstitutionSet(palette);
    // On average one step in seven spawns a spark, within 14 units of the centre on each axis and
    // turned by a random quarter turn.
    if (m_Electrocuted && Hazards::Cosmetic().Next(7) == 0) {
        engine::SystemRandom& r = Hazards::Cosmetic();
        const engine::Vec3 at = GetObject().Position() +
                                engine::Vec3{static_cast<float>(r.NextDouble() * 28.0 - 14.0), static_cast<float>(r.NextDouble() * 28.0 - 14.0), 0.0f};
        static constexpr float kTurns[] = {0.0f, 90.0f, -90.0f, 180.0f};
        if (engine::SceneObject* zap = GroundObjects::FromPool("electricity effect for water", 0, at)) zap->SetLocalRotation(kTurns[r.Next(4)]);
    }
    if (ICellDirtHero* hero = m_PlayerInside.Get()) {
        FigureStep(*hero);
    } else if (!(m_PlayerInside == engine::Handle<ICellDirtHero>())) {
        // The hero went while inside.
        m_PlayerInside.Reset();
        ShowFigure(false);
    }
}

void CellDirtBlock::DestroyCellAndDirt()
{
    // The whole group is switched off first; the event then has the tadpoles of this level spread
    // their state again, so only cells still linked to an electrified one light up.
    if (m_Content == CONTENT::NUCLEUS) {
        SpreadAnimation("idle", this);
        SpreadElectrifyState(false, this);
        OnTadpoleReSyncEvent.Invoke(m_Level);
    }
    if (m_Level) {
        HazardLinks::Services().digBox(*m_Level, GetObject().Position2D(), {kDigSize, kDigSize}, DiggableTileSet::CELLS,
                                       kDigDustPuffs);
    }
    if (ICellDirtHero* hero = m_PlayerInside.Get()) {
        if (hero->Cell() == this) hero->SetCell(nullptr);
        hero->StopMoving();
        hero->SetInsideCellState(false);
    }
    m_PlayerInside.Reset();
    if (engine::SceneObject* content = m_ExtraContent.Get()) engine::Destroy(content);
    m_ExtraContent.Reset();
    // Frees the place at once instead of waiting for OnDestroy, which calls it again and then
    // finds nothing of its own to remove.
    ReleaseGridCell();
    engine::Destroy(&GetObject());
}

void CellDirtBlock::ReleaseGridCell()
{
    TileGrid* grid = m_Grid.Get();
    // Another object may have taken the same place, so the tile is removed only while it is still
    // this cell.
    if (grid && grid->GetGenericTile(m_XT, m_YT) == &GetObject()) grid->RemoveGenericTile(m_XT, m_YT);
}

void CellDirtBlock::OnDestroy() { ReleaseGridCell(); }

// Sets up the cycle: the end of "wake" electrifies the group, and after kElecFrames of "elec" the
// tadpole sleeps and the power goes off. The callbacks hold a handle, so one that fires after the
// tadpole is gone does nothing.
void CellTadpole::OnStart()
{
    if (!m_Anim) return;
    engine::Handle<CellTadpole> self(this);
    m_Anim->SetAnimTimerDelegate("elec", kElecFrames, [self] {
        CellTadpole* t = self.Get();
        if (!t) return;
        if (t->m_Anim) t->m_Anim->PlayAnimation("sleep", true);
        if (t->m_Cell) t->m_Cell->SpreadElectrifyState(false, t->m_Cell);
    });
    m_Anim->SetEndOfAnimDelegate("wake", [self] {
        if (CellTadpole* t = self.Get()) t->Electrify();
    });
    m_Anim->PlayAnimation("idle", true);
}

void CellTadpole::OnEnable()
{
    // A nonzero token means already subscribed. OnDisable clears it, so switching the tadpole off
    // and on doesn't leave two subscriptions.
    if (m_ReSyncToken) return;
    engine::Handle<CellTadpole> self(this);
    m_ReSyncToken = CellDirtBlock::OnTadpoleReSyncEvent.Add([self](ITerrainLevel* level) {
        if (CellTadpole* t = self.Get()) t->OnReSyncCells(level);
    });
}

void CellTadpole::OnDisable()
{
    if (m_ReSyncToken) CellDirtBlock::OnTadpoleReSyncEvent.Remove(m_ReSyncToken);
    m_ReSyncToken = 0;
}

void CellTadpole::OnFixedUpdate()
{
    if (!m_Anim || !m_Cell || m_Anim->GetCurrentAnimation() != "idle") return;
    // A higher timer set wakes less often: set 2 takes twice as long as set 1. The shared level
    // timer makes idle tadpoles of the same set wake on the same step. The lower bound of 1 keeps
    // a set of 0 from making the divisor zero.
    const int every = kWakeEveryFrames * std::max(1, m_Cell->m_TimerSet);
    if (m_Cell->LevelTimer() % every != 0) return;
    m_Anim->PlayAnimation("wake", true);
    m_Cell->SpreadAnimation("wake", m_Cell);
    if (IsVisible()) Hazards::PlaySound("cell_tadpole_wakeup", 0.7f, 8, 1.0f);
}

bool CellTadpole::IsVisible() const
{
    return GroundObjectLinks::Services().isOnScreen(GetObject().Position(), kTadpoleSightBox);
}

void CellTadpole::Electrify()
{
    if (m_Anim) m_Anim->PlayAnimation("elec", true);
    if (m_Cell) m_Cell->SpreadElectrifyState(true, m_Cell);
    if (IsVisible()) Hazards::PlaySound("tadvolt_electrocute", 0.7f, 8, 1.0f);
}

void CellTadpole::Kill()
{
    // One of its two remains flies off on its own.
    engine::SystemRandom& random = Hazards::Cosmetic();
    if (engine::SceneObject* remains = m_DeathParticles[random.Next(2)]) {
        remains->SetActive(true);
        // Moved up to the cell's own parent, because a child of the tadpole would vanish when the
        // tadpole is switched off below.
        remains->SetParent(GetObject().Parent() ? GetObject().Parent()->Parent() : nullptr, true);
        if (auto* body = remains->GetComponent<engine::Rigidbody>()) {
            const float vx = static_cast<float>(random.NextDouble() * 2.0 - 1.0) * kDeathThrowSide;
            body->SetVelocity({vx, kDeathThrowUp});
        }
    }
    // Switching the power off plays "end" inside the cells, so the walk that sets "idle" comes
    // after it.
    if (m_Cell) m_Cell->SpreadElectrifyState(false, m_Cell);
    GetObject().SetActive(false);
    if (m_Cell) m_Cell->SpreadAnimation("idle", m_Cell);
    GroundObjectLinks::Services().shake(3.0f, 5.0f, 1.3f, 0.82f);
    Hazards::PlaySound("enemy_killed", 0.7f, 8, 1.0f);
}

void CellTadpole::OnReSyncCells(ITerrainLevel* level)
{
    // Ignores killed tadpoles, those of other levels, and further events while a routine is
    // already waiting.
    if (!GetObject().ActiveInHierarchy() || !m_Cell || m_Cell->Level() != level || ReSyncCor) return;
    ReSyncCor = StartRoutine(ReSync());
}

engine::Routine CellTadpole::ReSync()
{
    // The wait lets DestroyCellAndDirt, which raised the event, finish first. The tadpole's
    // animation is read only afterwards, so the state spread is the one it has at that moment.
    for (int i = 0; i < kReSyncDelayFrames; ++i) co_await engine::NextFixedStep{};
    const bool elec = m_Anim && m_Anim->GetCurrentAnimation() == "elec";
    if (m_Cell) {
        m_Cell->SpreadElectrifyState(elec, m_Cell);
        m_Cell->SpreadAnimation(elec ? "active" : "idle", m_Cell);
    }
    ReSyncCor = {};
}

void CellDirtBlock::RegisterTemplates()
{
    // The three templates share one builder and differ only in their default content, which the
    // "content" value can override.
    for (const std::string_view name : {kTemplateName, kTadpoleTemplateName, kNucleusTemplateName}) {
        const CONTENT content = name == kTadpoleTemplateName   ? CONTENT::TADPOLE
                                : name == kNucleusTemplateName ? CONTENT::NUCLEUS
                                                               : CONTENT::NONE;
        engine::Templates::Register(std::string(name), [name, content](engine::SceneObject& root, const engine::Value& values) {
            CellDirtBlock& cell = root.AddComponent<CellDirtBlock>();
            const HazardValues v(name, values);
            cell.m_Content = v.Choice("content", content,
                                      {{"NONE", CONTENT::NONE}, {"TADPOLE", CONTENT::TADPOLE}, {"NUCLEUS", CONTENT::NUCLEUS}});
            cell.m_TimerSet = v.Int("timerSet", cell.m_TimerSet, 1);
            cell.m_DiggableTileSetName = v.String("dirtTileSet", cell.m_DiggableTileSetName);
            cell.m_SpriteRenderer = &root.AddComponent<engine::SpriteRenderer>();
            cell.m_SpriteRenderer->SetSortingLayerName(TerrainLayers::kSolid);
            Animated& anim = root.AddComponent<Animated>();
            // These are the distinct names in kMaskAnimations; a picture added there must be
            // loaded here as well.
            for (std::string_view a : {"single", "up", "down", "up down", "left", "left up", "left down", "up down left",
                                       "left right", "left right up", "left right down", "all"}) {
                anim.AddAnimationFromLibrary("cell dirt " + std::string(a)).name = std::string(a);
            }
            cell.m_Anim = &anim;
            RecolourSprite& recolour = root.AddComponent<RecolourSprite>();
            recolour.m_Sr = cell.m_SpriteRenderer;
            recolour.m_DisableWhenOff = true;
            recolour.m_RecolourMaterial = CellRecolourMaterial();
            recolour.m_SubstitutionSets = CellPaletteSets();
            recolour.SetCurrentSubstitutionSet(kNoSubstitution);
            cell.m_Recolour = &recolour;
            engine::SceneObject& inside = root.CreateChild("inside");
            inside.AddComponent<engine::SpriteRenderer>().SetSortingLayerName(TerrainLayers::kSolid);
            Animated& insideAnim = inside.AddComponent<Animated>();
            for (const char* a : {"idle", "wake", "start", "end", "active"}) insideAnim.AddAnimationFromLibrary(std::string("cell nucleus ") + a).name = a;
            cell.m_InsideAnim = &insideAnim;
            // Makes a child that starts hidden. The electric outline and the nucleus use it too,
            // and are shown later by OnFixedUpdate and PlayerHitsTadpole.
            auto lip = [&root](const char* lipName) {
                engine::SceneObject& o = root.CreateChild(lipName);
                o.AddComponent<engine::SpriteRenderer>().SetSortingLayerName(TerrainLayers::kSolid);
                o.SetActive(false);
                return &o;
            };
            cell.m_LipLeft = lip("lip left");
            cell.m_LipRight = lip("lip right");
            cell.m_LipUp = lip("lip up");
            cell.m_LipDown = lip("lip down");
            engine::SceneObject& figure = root.CreateChild("figure");
            cell.m_SpriteRenderQZ = &figure.AddComponent<engine::SpriteRenderer>();
            cell.m_SpriteRenderQZ->SetSortingLayerName(TerrainLayers::kSolid);
            cell.m_SpriteRenderQZ->SetSortingOrder(kFigureSortingOrder);
            cell.m_QZ_Anim = &figure.AddComponent<Animated>();
            for (const FigureAnimation& f : kFigureAnimations) {
                Animated::ANIMATION& a = cell.m_QZ_Anim->AddAnimationFromLibrary(std::string("cell figure ") + f.name);
                a.name = f.name;
                a.loop = !f.once;
                // The exit clips get no follow-up, so the figure isn't sent back to idle while the
                // hero is on his way out.
                if (f.once && std::string_view(f.name).find("exit") == std::string_view::npos) a.nextAnimation = "idle";
            }
            figure.SetActive(false);
            cell.m_ElectrocuteOutsideObject = lip("electrocute outside");
            cell.m_Nucleus = lip("nucleus");
            if (cell.m_Content == CONTENT::NUCLEUS) cell.m_Nucleus->SetActive(true);
            root.AddComponent<engine::BoxCollider>().SetSize({32.0f, 32.0f});
            root.SetTag("destructible");
            if (cell.m_Content == CONTENT::TADPOLE) {
                engine::SceneObject& t = root.CreateChild("tadpole");
                t.AddComponent<engine::SpriteRenderer>().SetSortingLayerName(TerrainLayers::kSolid);
                Animated& ta = t.AddComponent<Animated>();
                for (const char* a : {"idle", "wake", "elec", "sleep"}) ta.AddAnimationFromLibrary(std::string("cell tadpole ") + a).name = a;
                CellTadpole& tadpole = t.AddComponent<CellTadpole>();
                tadpole.m_Anim = &ta;
                tadpole.m_Cell = &cell;
                for (int i = 0; i < 2; ++i) {
                    // Serves both as the child's name and as the sprite's name in the library, so
                    // the two must stay the same.
                    const std::string remainsName = "cell tadpole death " + std::to_string(i + 1);
                    engine::SceneObject& remains = t.CreateChild(remainsName);
                    engine::SpriteRenderer& sr = remains.AddComponent<engine::SpriteRenderer>();
                    sr.SetSortingLayerName(TerrainLayers::kSolid);
                    sr.SetSprite(engine::SpriteLibrary::Get(remainsName));
                    remains.AddComponent<engine::Rigidbody>().SetGravityScale(kDeathParticleGravity);
                    remains.AddComponent<GroundParticle>().m_LifeSteps = kDeathParticleLifeFrames;
                    remains.SetActive(false);
                    tadpole.m_DeathParticles[i] = &remains;
                }
            }
            if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
                engine::Handle<CellDirtBlock> handle(&cell);
                attach(root, [handle](const GroundHit& hit) {
                    if (CellDirtBlock* c = handle.Get()) c->OnHit(hit);
                });
            }
            GroundObjects::AddImporter<CellDirtBlock>(root, {16.0f, -16.0f, 0.0f});
        });
    }
}
