#include "terrain/hazards/CellDirtBlock.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/RecolourSprite.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainDig.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"
#include "terrain/objects/IGroundLevel.hpp"

namespace {

constexpr float kCell = 8.0f;
constexpr int kNeighbourCells = 4;
constexpr float kDownStrikeAside = 18.0f;
constexpr float kDownStrikeAbove = 10.0f;
constexpr float kSideStrikeRise = 24.0f;
constexpr float kSideStrikeReach = 50.0f;
constexpr float kEnterPointBelow = 3.0f;
constexpr float kSideways = 2.0f;
constexpr float kDigHalf = 15.0f;
constexpr int kCellsDigMask = 32;

// Palette: the electrified cell flickers between its two sets every 4 level steps; a waking
// tadpole's group flashes its wake set for 4 of every 8 stage steps.
constexpr int kElectrifiedFlickerFrames = 4;
constexpr int kWakeFlashPeriodFrames = 8;
constexpr int kWakeFlashOnFrames = 4;
constexpr int kNoSubstitution = -1;

// The cell dirt pictures' colours (base, pattern, border, frame digits) and what each set makes of them.
constexpr std::array<const char*, 4> kCellColours = {"#7E5E4C", "#584235", "#392A22", "#FFFFFF"};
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

const engine::MaterialPtr& CellRecolourMaterial()
{
    static const engine::MaterialPtr s_Material = engine::Material::Create(engine::Shaders::kRecolour, "cell dirt recolour");
    return s_Material;
}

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

void CellDirtBlock::Setup(IGroundLevel* level, const ObjectImporter::INIT_DATA&)
{
    m_GroundLevel = level;
    m_Level = level ? &level->Terrain() : nullptr;
    TileGrid* grid = m_Level ? m_Level->FrontTileGrid() : nullptr;
    if (!grid) return;
    const engine::Vec3 p = GetObject().Position() - m_Level->LevelObject().Position();
    m_XT = static_cast<int>(std::trunc(p.x / kCell));
    m_YT = -static_cast<int>(std::trunc(p.y / kCell));
    if (!grid->IsInside(m_XT, m_YT)) return;
    grid->AddGenericTile(&GetObject(), m_XT, m_YT);
    m_Grid = grid;
}

int CellDirtBlock::LevelTimer() const { return m_GroundLevel ? m_GroundLevel->LevelTimer() : 0; }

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
    m_CellUp = GetNextCell(DIRECTION::UP);
    m_CellDown = GetNextCell(DIRECTION::DOWN);
    m_CellRight = GetNextCell(DIRECTION::RIGHT);
    m_CellLeft = GetNextCell(DIRECTION::LEFT);
    UpdateCellAnimation();
}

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

void CellDirtBlock::EnterFrom(CellDirtBlock* oldCell)
{
    if (oldCell) {
        const engine::Vec2 here = GetObject().Position2D();
        const engine::Vec2 there = oldCell->GetObject().Position2D();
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

void CellDirtBlock::UpdateCellAnimation()
{
    if (m_Anim) m_Anim->PlayAnimation(AnimationFor(m_ConnectValue), true);
    if (m_SpriteRenderer) m_SpriteRenderer->SetFlipX(MirroredFor(m_ConnectValue));
}

void CellDirtBlock::Throb()
{
    if (m_Anim) m_Anim->PlayAnimation(AnimationFor(m_ConnectValue), true);
    Hazards::PlaySound("cell_dirt_wobble", 0.2f, 8, 1.0f);
}

void CellDirtBlock::PlayerHitsTadpole()
{
    m_Content = CONTENT::NUCLEUS;
    Show(m_Nucleus);
    for (CellTadpole* tadpole : GetObject().GetComponentsInChildren<CellTadpole>(true)) tadpole->Kill();
    SpreadAnimation("start", this);
    SpreadAnimation("idle", this);
}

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
        if (next.m_InsideAnim && next.m_InsideAnim->GetCurrentAnimation() == anim) return;
        next.SpreadAnimation(anim, this);
    });
}

void CellDirtBlock::SpreadElectrifyState(bool active, CellDirtBlock* previous)
{
    if (!active && m_ElectrocuteOutsideObject) m_ElectrocuteOutsideObject->SetActive(false);
    if (m_InsideAnim) m_InsideAnim->PlayAnimation(active ? "start" : "end", true);
    m_Electrocuted = active;
    ForGroupNeighbours(previous, [this, active](CellDirtBlock& next) {
        if (next.m_Electrocuted == active) return;
        next.SpreadElectrifyState(active, this);
    });
}

void CellDirtBlock::OnFixedUpdate()
{
    if (m_Electrocuted && m_ElectrocuteOutsideObject) m_ElectrocuteOutsideObject->SetActive(true);
    int palette = m_Electrocuted ? (LevelTimer() / kElectrifiedFlickerFrames) % 2 : kNoSubstitution;
    if (m_InsideAnim && m_InsideAnim->GetCurrentAnimation() == "wake") {
        palette = GroundObjects::StageStep() % kWakeFlashPeriodFrames < kWakeFlashOnFrames ? kWakeSet : kNoSubstitution;
    }
    if (m_Recolour) m_Recolour->SetCurrentSubstitutionSet(palette);
    if (m_Electrocuted && Hazards::Cosmetic().Next(7) == 0) {
        engine::SystemRandom& r = Hazards::Cosmetic();
        const engine::Vec3 at = GetObject().Position() +
                                engine::Vec3{static_cast<float>(r.NextDouble() * 28.0 - 14.0), static_cast<float>(r.NextDouble() * 28.0 - 14.0), 0.0f};
        static constexpr float kTurns[] = {0.0f, 90.0f, -90.0f, 180.0f};
        if (engine::SceneObject* zap = GroundObjects::FromPool("electricity effect for water", 0, at)) zap->SetLocalRotation(kTurns[r.Next(4)]);
    }
}

void CellDirtBlock::DestroyCellAndDirt()
{
    if (m_Content == CONTENT::NUCLEUS) {
        SpreadAnimation("idle", this);
        SpreadElectrifyState(false, this);
        OnTadpoleReSyncEvent.Invoke(m_Level);
    }
    if (m_Level) TerrainDig::Dig(*m_Level, DigShape::Box(GetObject().Position2D(), {kDigHalf, kDigHalf}), kCellsDigMask);
    engine::Destroy(&GetObject());
}

void CellDirtBlock::OnDestroy()
{
    TileGrid* grid = m_Grid.Get();
    if (grid && grid->GetGenericTile(m_XT, m_YT) == &GetObject()) grid->RemoveGenericTile(m_XT, m_YT);
}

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
    const int every = kWakeEveryFrames * std::max(1, m_Cell->m_TimerSet);
    if (m_Cell->LevelTimer() % every != 0) return;
    m_Anim->PlayAnimation("wake", true);
    m_Cell->SpreadAnimation("wake", m_Cell);
    Hazards::PlaySound("cell_tadpole_wakeup", 0.7f, 8, 1.0f);
}

void CellTadpole::Electrify()
{
    if (m_Anim) m_Anim->PlayAnimation("elec", true);
    if (m_Cell) m_Cell->SpreadElectrifyState(true, m_Cell);
    Hazards::PlaySound("tadvolt_electrocute", 0.7f, 8, 1.0f);
}

void CellTadpole::Kill()
{
    if (m_Cell) {
        m_Cell->SpreadElectrifyState(false, m_Cell);
        m_Cell->SpreadAnimation("idle", m_Cell);
    }
    GetObject().SetActive(false);
    GroundObjectLinks::Services().shake(3.0f, 5.0f, 1.3f, 0.82f);
    Hazards::PlaySound("enemy_killed", 0.7f, 8, 1.0f);
}

void CellTadpole::OnReSyncCells(ITerrainLevel* level)
{
    if (!GetObject().ActiveInHierarchy() || !m_Cell || m_Cell->Level() != level || ReSyncCor) return;
    ReSyncCor = StartRoutine(ReSync());
}

engine::Routine CellTadpole::ReSync()
{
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
            cell.m_SpriteRenderer = &root.AddComponent<engine::SpriteRenderer>();
            cell.m_SpriteRenderer->SetSortingLayerName(TerrainLayers::kSolid);
            Animated& anim = root.AddComponent<Animated>();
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
            }
            GroundObjects::AddImporter<CellDirtBlock>(root, {16.0f, -16.0f, 0.0f});
        });
    }
}
