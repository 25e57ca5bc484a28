// The level's openings as the camera, the stage and threats ask about them.
#include <algorithm>
#include <initializer_list>
#include <optional>

#include "engine/core/Log.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"

namespace {

using Geometry = RoomExit::GEOMETRY;

// True when at least one exit in the list has one of the given geometries; an empty list answers
// false. The directional exit queries below pass both widths of a side, while the HasWide ones
// pass just the wide value, so a BOTTOM_NARROW exit satisfies HasBottomExit but not
// HasWideBottomExit.
bool AnyExit(const std::vector<std::shared_ptr<RoomExit>>& exits, std::initializer_list<Geometry> geometries)
{
    return std::any_of(exits.begin(), exits.end(), [&](const std::shared_ptr<RoomExit>& exit) {
        return std::find(geometries.begin(), geometries.end(), exit->m_Geometry) != geometries.end();
    });
}

}  // namespace

// Guards the four directional entrance queries: their && reads m_Entrance only after this returned
// true. The flag limits the message to one, since these queries can be asked repeatedly. A missing
// entrance is logged as information when the level is played alone and as an error otherwise.
bool Level::HasEntranceOrLog() const
{
    if (m_Entrance) return true;
    if (!m_LoggedNoEntrance) {
        m_LoggedNoEntrance = true;
        const std::string message = "level chunk '" + m_SourceName + "': room has no entrance; entrance queries answer false";
        if (m_PlayedAlone) {
            engine::Log::Info(message);
        } else {
            engine::Log::Error(message);
        }
    }
    return false;
}

bool Level::HasTopEntrance() const
{
    return HasEntranceOrLog() &&
           (m_Entrance->m_Geometry == Geometry::TOP_WIDE || m_Entrance->m_Geometry == Geometry::TOP_NARROW);
}

bool Level::HasBottomEntrance() const
{
    return HasEntranceOrLog() &&
           (m_Entrance->m_Geometry == Geometry::BOTTOM_WIDE || m_Entrance->m_Geometry == Geometry::BOTTOM_NARROW);
}

bool Level::HasLeftEntrance() const
{
    return HasEntranceOrLog() &&
           (m_Entrance->m_Geometry == Geometry::LEFT_WIDE || m_Entrance->m_Geometry == Geometry::LEFT_NARROW);
}

bool Level::HasRightEntrance() const
{
    return HasEntranceOrLog() &&
           (m_Entrance->m_Geometry == Geometry::RIGHT_WIDE || m_Entrance->m_Geometry == Geometry::RIGHT_NARROW);
}

bool Level::HasTopExit() const { return AnyExit(m_Exits, {Geometry::TOP_NARROW, Geometry::TOP_WIDE}); }
bool Level::HasBottomExit() const { return AnyExit(m_Exits, {Geometry::BOTTOM_NARROW, Geometry::BOTTOM_WIDE}); }
bool Level::HasLeftExit() const { return AnyExit(m_Exits, {Geometry::LEFT_NARROW, Geometry::LEFT_WIDE}); }
bool Level::HasRightExit() const { return AnyExit(m_Exits, {Geometry::RIGHT_NARROW, Geometry::RIGHT_WIDE}); }
bool Level::HasWideBottomExit() const { return AnyExit(m_Exits, {Geometry::BOTTOM_WIDE}); }
bool Level::HasWideLeftExit() const { return AnyExit(m_Exits, {Geometry::LEFT_WIDE}); }
bool Level::HasWideRightExit() const { return AnyExit(m_Exits, {Geometry::RIGHT_WIDE}); }
// A side room counts as special even when its special type is NONE.
bool Level::IsSpecialLevel() const { return m_SpecialType != ::SpecialRoomType::NONE || m_IsSideRoom; }

// Hides the openings from the queries above: the exit list becomes empty and the entrance geometry
// NONE. The entrance object itself stays, so HasEntranceOrLog still answers true and logs nothing.
void Level::LockExitsInLevel()
{
    // A filled save list means the level is already locked; saving again would overwrite the real
    // exits with the emptied list.
    if (!m_Exits_save.empty()) return;
    m_Exits_save = m_Exits;
    m_Exits.clear();
    if (m_Entrance) {
        m_EntranceGeometry_Save = m_Entrance->m_Geometry;
        m_Entrance->m_Geometry = Geometry::NONE;
    }
}

// Undoes LockExitsInLevel and must follow it, because the saved list replaces m_Exits outright and
// the saved geometry replaces the entrance's.
void Level::RestoreExitsInLevel()
{
    m_Exits = m_Exits_save;
    if (m_Entrance) m_Entrance->m_Geometry = m_EntranceGeometry_Save;
    // Emptying the save list is what lets a later LockExitsInLevel take effect again.
    m_Exits_save.clear();
}

void Level::ConnectBossRoomToNextRoom()
{
    RoomExit::Create(*this, 0, 0, false, RoomExit::TYPE::EXIT, Geometry::BOTTOM_WIDE, RoomExit::EXIT_TYPE::NORMAL,
                     false, false);
    // The view may now follow the hero down out of the room.
    IStageLink* stage = StageLink::Current();
    ILevelLink* current = stage ? stage->CurrentLevel() : nullptr;
    // The flag is cleared on the stage's current level, which need not be this one, and before
    // CalculateLimits so that the new limits can take it into account.
    if (auto* level = dynamic_cast<Level*>(current)) level->m_CameraStopsDown = false;
    if (CameraController* camera = CameraController::Instance()) camera->CalculateLimits(current);
}

void Level::CreateSideExitsFromChoices()
{
    for (const SIDE_EXIT_CHOICE& choice : m_SideExitChoices) {
        RoomExit::Create(*this, choice.cell.xT, choice.cell.yT, choice.cell.flippedX, RoomExit::TYPE::EXIT,
                         Geometry::RIGHT_NARROW, RoomExit::EXIT_TYPE::SIDE_ROOM, choice.isExtraSideExitToDelete,
                         false);
    }
}

void Level::LogSkippedTemplate(const std::string& name)
{
    // The set remembers each reported name, so a template is logged once however often it is
    // skipped. The "template\n" prefix keeps these entries apart from other keys in the set.
    if (!m_MissingTemplates.insert("template\n" + name).second) return;
    engine::Log::Info("level chunk '" + m_SourceName + "': template \"" + name + "\" is not registered yet; skipped");
}

engine::Vec2 Level::LevelPosition() const { return GetObject().Position2D(); }

namespace {
std::optional<LevelSide> SideOf(RoomExit::GEOMETRY geometry)
{
    using G = RoomExit::GEOMETRY;
    switch (geometry) {
    case G::TOP_WIDE:
    case G::TOP_NARROW: return LevelSide::TOP;
    case G::BOTTOM_WIDE:
    case G::BOTTOM_NARROW: return LevelSide::BOTTOM;
    case G::LEFT_WIDE:
    case G::LEFT_NARROW: return LevelSide::LEFT;
    case G::RIGHT_WIDE:
    case G::RIGHT_NARROW: return LevelSide::RIGHT;
    // NONE, as set on a locked entrance, ends here; an empty optional equals no side, so HasExit
    // and HasEntrance answer false.
    default: return std::nullopt;
    }
}
} // namespace

bool Level::HasExit(LevelSide side) const
{
    return std::any_of(m_Exits.begin(), m_Exits.end(),
                       [side](const std::shared_ptr<RoomExit>& e) { return e && SideOf(e->m_Geometry) == side; });
}

// Unlike HasTopEntrance and its siblings, this answers false for a missing entrance without
// logging.
bool Level::HasEntrance(LevelSide side) const { return m_Entrance && SideOf(m_Entrance->m_Geometry) == side; }
