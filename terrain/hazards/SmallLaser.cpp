/*
 * Places small laser pieces on the tile grid and switches connected groups of them on and off.
 * Setup enters a piece in the grid, and an end's OnStart gathers its group through
 * FindTilesInGroup, so the pieces must be set up before that search runs. SwitchLaser then passes
 * a change from the end to the pieces in m_TilesInGroup. Changes come from the blink timer in
 * OnFixedUpdate, which OnUpdate applies, or from outside callers such as a lever switch.
 */
#include "terrain/hazards/SmallLaser.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardSupport.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"
#include "terrain/moving/PathObject.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

constexpr std::string_view kTurnOn = "turn on";
constexpr std::string_view kTurnOff = "turn off";
constexpr std::string_view kLoop = "loop";
constexpr std::string_view kTurnOnSound = "small_laser_turn_on";
constexpr std::string_view kBeamParticle = "beam particle";
constexpr float kTurnOnVolume = 0.65f;
constexpr float kSoundMargin = 20.0f;
constexpr float kParticleMargin = 16.0f;
constexpr int kParticleOdds = 90;
constexpr float kParticleOffset = 14.0f;

} // namespace

void SmallLaser::Init(const ObjectImporter::INIT_DATA& data) { Setup(Hazards::TerrainOf(data.level), data); }

void SmallLaser::Setup(ITerrainLevel* level, const ObjectImporter::INIT_DATA& data)
{
    m_Data = data;
    m_Level = level;
    // An editor tile spans two cells each way, so tile (5, 3) becomes cell (10, 6), and in an
    // unmirrored level an end with rotation 0 moves on to (12, 6). m_IsEnd must be set beforehand,
    // as it decides the shift.
    m_Laser_XT = 2 * data.xEditorTile;
    m_Laser_YT = 2 * data.yEditorTile;
    if (m_IsEnd) {
        // The emitter's beam starts one editor tile ahead of where it is placed.
        const int s = level && level->IsMirrored() ? -2 : 2;
        switch (data.rotation) {
        case 0: m_Laser_XT += s; break;
        case 90: m_Laser_YT -= s; break;
        case 180: m_Laser_XT -= s; break;
        case -90: m_Laser_YT += s; break;
        default: break;
        }
    }
    TileGrid* grid = level ? level->FrontTileGrid() : nullptr;
    if (!grid) return;
    // Returning here leaves m_Grid empty, so OnDestroy frees no cell, and this piece adds no entry
    // by which another piece's search could find it.
    if (!grid->IsInside(m_Laser_XT, m_Laser_YT)) {
        engine::Log::Error("small laser \"" + data.name + "\" at editor tile (" + std::to_string(data.xEditorTile) +
                           ", " + std::to_string(data.yEditorTile) + ") registers cell (" + std::to_string(m_Laser_XT) +
                           ", " + std::to_string(m_Laser_YT) + ") outside its room; it works alone");
        return;
    }
    grid->AddGenericTile(&GetObject(), m_Laser_XT, m_Laser_YT);
    m_Grid = grid;
}

void SmallLaser::OnDestroy()
{
    TileGrid* grid = m_Grid.Get();
    // The cell is cleared only while it still holds this object, so a tile put there later stays.
    if (grid && grid->GetGenericTile(m_Laser_XT, m_Laser_YT) == &GetObject()) grid->RemoveGenericTile(m_Laser_XT, m_Laser_YT);
}

void SmallLaser::SetParameter(const ITerrainLevel& level, int xe, int ye, std::string_view parameter)
{
    if (&level != m_Level || xe != m_Data.xEditorTile || ye != m_Data.yEditorTile) return;
    if (parameter.starts_with(kOnOff1)) m_OnOffValue = 1;
    if (parameter.starts_with(kOnOff2)) m_OnOffValue = 2;
}

void SmallLaser::OnEnable()
{
    // A non-zero token means the handler is already added; a second one would be left behind,
    // since OnDisable removes only the stored token. The handler captures a bare this, so it must
    // not outlive the piece.
    if (m_ParameterToken) return;
    m_ParameterToken = IMovingLevel::OnEditorParameter.Add([this](IMovingLevel& level, Int2 tile, const std::string& p) {
        SetParameter(level.Terrain(), tile.x, tile.y, p);
    });
}

void SmallLaser::OnDisable()
{
    if (m_ParameterToken) IMovingLevel::OnEditorParameter.Remove(m_ParameterToken);
    m_ParameterToken = 0;
}

// Depth-first search that shares one list through the recursion. The call without a list starts it
// with this piece and clears the visited marks at the end, so another end can search the same
// pieces. Neighbours lie one editor tile away: (12, 6) looks at (14, 6), (10, 6), (12, 4) and (12,
// 8).
std::vector<SmallLaser*> SmallLaser::FindTilesInGroup(int xT, int yT, std::vector<SmallLaser*>* list)
{
    std::vector<SmallLaser*> own;
    const bool outermost = list == nullptr;
    if (outermost) {
        own.push_back(this);
        list = &own;
    }
    m_HasBeenFloodFilled = true;
    if (TileGrid* grid = m_Level ? m_Level->FrontTileGrid() : nullptr) {
        for (const Int2 n : {Int2{xT + 2, yT}, Int2{xT - 2, yT}, Int2{xT, yT - 2}, Int2{xT, yT + 2}}) {
            if (!grid->IsInside(n.x, n.y)) continue;
            engine::SceneObject* go = grid->GetGenericTile(n.x, n.y);
            SmallLaser* piece = go ? go->GetComponent<SmallLaser>() : nullptr;
            if (!piece || piece->m_HasBeenFloodFilled) continue;
            if (std::find(list->begin(), list->end(), piece) != list->end()) continue;
            list->push_back(piece);
            piece->FindTilesInGroup(n.x, n.y, list);
        }
    }
    if (outermost) {
        for (SmallLaser* piece : own) piece->m_HasBeenFloodFilled = false;
    }
    return outermost ? own : *list;
}

void SmallLaser::OnStart()
{
    if (!m_IsEnd) return;
    m_TilesInGroup.clear();
    m_OtherEnds.clear();
    const bool onPath = m_PathObject && !m_PathObject->m_PathPoints.empty();
    for (SmallLaser* piece : FindTilesInGroup(m_Laser_XT, m_Laser_YT)) {
        if (piece == this) continue;
        m_TilesInGroup.emplace_back(piece);
        if (piece->m_IsEnd) m_OtherEnds.emplace_back(piece);
    }
    // A moving or blinking end drives the group alone.
    if (onPath || m_OnOffValue != 0) {
        // An end that loses m_IsEnd no longer runs a blink timer, and its OnStart returns at once
        // if it has yet to run.
        for (const engine::Handle<SmallLaser>& end : m_OtherEnds) {
            if (SmallLaser* e = end.Get()) e->m_IsEnd = false;
        }
    }
    if (onPath) {
        engine::SceneObject* levelObject = m_Level ? &m_Level->LevelObject() : GetObject().Parent();
        engine::SceneObject* groupObject =
            engine::Templates::TryInstantiate(MovingDiggableTileGroup::kTemplateName, {}, levelObject);
        MovingDiggableTileGroup* group = groupObject ? groupObject->GetComponent<MovingDiggableTileGroup>() : nullptr;
        if (group) {
            m_MovingGroup = groupObject;
            group->m_Level = IMovingLevel::Of(GetObject());
            group->m_Direction = m_PathObject->m_Direction;
            group->m_MoveSpeed = m_PathObject->m_Speed;
            group->SetPathObjecForMovingDirt(m_PathObject);
            m_PathObject->m_MovingTileGroup = group;
            for (const engine::Handle<SmallLaser>& piece : m_TilesInGroup) {
                if (SmallLaser* p = piece.Get()) group->AddObjectInsideDirt(p->GetObject());
            }
        }
    }
    // This comes last because SwitchLaser reaches the other pieces through m_TilesInGroup. Value 2
    // starts dark, while 0 and 1 start lit.
    SwitchLaser(m_OnOffValue != 2);
}

void SmallLaser::PlayOn(Animated* anim, Animated* orb, std::string_view name)
{
    if (anim) anim->PlayAnimation(name, true);
    if (orb) orb->PlayAnimation(name, true);
}

void SmallLaser::SwitchLaser(bool on)
{
    const std::string_view name = on ? kTurnOn : kTurnOff;
    PlayOn(m_Anim, m_OrbAnim, name);
    if (on && !GroundObjectLinks::Services().isObjectOffscreen(GetObject(), kSoundMargin)) {
        GroundObjects::PlaySound(kTurnOnSound, kTurnOnVolume, 8);
    }
    if (m_BoxCollider) m_BoxCollider->SetEnabled(on);
    for (const engine::Handle<SmallLaser>& handle : m_TilesInGroup) {
        SmallLaser* piece = handle.Get();
        if (!piece) continue;
        PlayOn(piece->m_Anim, piece->m_OrbAnim, name);
        for (engine::Collider* c : piece->m_CollidersToToggle) {
            if (c) c->SetEnabled(on);
        }
    }
    // Only the piece that switched keeps the state: another end of the group toggles from its own.
    m_IsOn = on;
}

bool SmallLaser::SwitchLaser()
{
    SwitchLaser(!m_IsOn);
    return m_IsOn;
}

void SmallLaser::OnFixedUpdate()
{
    if (m_IsEnd && m_OnOffValue > 0 && !m_ConnectedToSwitch) {
        // For a lit end, step 50 asks for dark, and at 65 m_EarlySwitchOff keeps it dark while the
        // timer restarts. At the next 65 that mark is clear, so it asks for light: 50 steps lit,
        // then 15 + 65 = 80 dark. A connected lever switch stops this timer.
        ++m_Timer;
        if (m_Timer == kBlinkOffAt && m_IsOn) {
            m_EarlySwitchOff = true;
            m_WillUpdate = true;
        } else if (m_Timer >= kBlinkPeriodEnd) {
            if (!m_IsOn && !m_EarlySwitchOff) m_WillUpdate = true;
            m_Timer = 0;
            m_EarlySwitchOff = false;
        }
    }
    // The random draw stands last in the condition, so it is made only for a looping beam near the
    // view.
    if (m_SpwansParticles && m_Anim && m_Anim->GetCurrentAnimation() == kLoop &&
        !GroundObjectLinks::Services().isObjectOffscreen(GetObject(), kParticleMargin) &&
        Hazards::Cosmetic().Next(kParticleOdds) == 0) {
        SpawnBeamParticle();
    }
}

void SmallLaser::OnUpdate()
{
    if (!m_WillUpdate) return;
    m_WillUpdate = false;
    SwitchLaser(!m_IsOn);
}

void SmallLaser::SpawnBeamParticle()
{
    const int a = Hazards::Cosmetic().Next(2);
    const int b = Hazards::Cosmetic().Next(2);
    engine::SceneObject* particle =
        GroundObjects::FromPool(kBeamParticle, a == 0 ? 1 : 0, GetObject().Position(), &GetObject());
    if (!particle) return;
    // With a = 1 the particle sits in the middle. With a = 0 it sits at +14 unrotated when b = 0,
    // or at -14 turned by 180 degrees when b = 1.
    const float h = a == 1 ? 0.0f : (b == 0 ? kParticleOffset : -kParticleOffset);
    particle->SetLocalPosition(engine::Vec3{0.0f, h, 0.0f});
    particle->SetLocalRotation(b == 1 ? 180.0f : 0.0f);
}
