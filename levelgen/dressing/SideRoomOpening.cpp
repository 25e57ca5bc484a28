/*
 * Opens a level's side rooms and, inside a side room, trades chests for silver plates by the
 * hero's health need. Both jobs run behind a flag on the level, so repeated calls do nothing more.
 * What they need from other systems comes through one shared set of hooks, and each hook is tested
 * before it is called because it may still be unfilled.
 */
#include "levelgen/dressing/SideRoomOpening.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "levelgen/Level.hpp"
#include "save/DifficultySettings.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "terrain/TileGrid.hpp"

namespace SideRoomOpeningLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

void Reset() { Get() = Hooks{}; }

// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Get(), true);

}   // namespace SideRoomOpeningLinks

namespace {

constexpr std::string_view kBlowUpWallQuest = "BLOW_UP_WALL";
constexpr std::string_view kSilverPlate = "SilverPlate";

}   // namespace

void Level::OpenSideRooms()
{
    if (m_SideRoomsOpen) return;
    // Only a main room with a bombable wall exit asks about a bomb; the quest wall, the super
    // skeleton's room and the open side rooms setting go straight to the tile grid's coroutines.
    const bool bombedSideRoom = !m_IsSideRoom && m_SideRoomInfo.exitType == SideExitType::BOMBABLE_WALL &&
                                m_SideRoomInfo.questID != kBlowUpWallQuest &&
                                m_SideRoomInfo.element != KeyElement::SUPER_SKELETON &&
                                !DifficultySettings::IsOn(DifficultySettings::ID::SIDE_ROOMS_OPEN);
    if (bombedSideRoom) {
        RoomExit* exit = nullptr;
        for (const auto& e : m_Exits) {
            if (e && e->m_BombableWall.Get()) {
                exit = e.get();
                break;
            }
        }
        const auto& pairing = SideRoomOpeningLinks::Get().bombWallMatched;
        engine::SceneObject* wall = exit ? exit->m_BombableWall.Get() : nullptr;
        const std::optional<bool> matched = wall && pairing ? pairing(*wall) : std::nullopt;
        // Three answers are possible: true and nullopt both fall through to the coroutines, and
        // only a definite false takes the wall away here and returns without them.
        if (matched && !*matched) {
            // No bomb was placed for the wall: the side room stands open.
            wall->SetActive(false);
            if (m_SideRoomInfo.element == KeyElement::PIPE_ROOM_NO_OWL && m_TileGrid) {
                RoomExit::RemoveCracksFromPosition(*m_TileGrid, exit->m_GridPosition.x, exit->m_GridPosition.y, false,
                                                   false, true);
            }
            m_SideRoomsOpen = true;
            return;
        }
    }
    if (m_TileGrid) m_TileGrid->PlayCoroutines();
    m_SideRoomsOpen = true;
}

// With draws from 0 to 100 the chance is about nine tenths of the need: a need of 20 swaps on
// draws up to 18, and a need of 100 on draws up to 90.
bool Level::SwapsChest(float draw, float healthNeed) { return draw <= 0.9f * healthNeed; }

void Level::SwapItemsAccordingToPlayerNeeds()
{
    if (ItemsHaveBeenSwapped || !m_IsSideRoom) return;
    const SideRoomOpeningLinks::Hooks& hooks = SideRoomOpeningLinks::Get();
    // The loop walks a copy, so the level's list may change while a plate is being made.
    for (const auto& handle : std::vector(m_SwapOnTheGoItems)) {
        engine::SceneObject* object = handle.Get();
        if (!object || !hooks.isChest || !hooks.isChest(*object)) continue;
        const float draw = engine::Random::Range(0.0f, 100.0f);
        const float need = hooks.healthNeed ? hooks.healthNeed() : 0.0f;
        if (!SwapsChest(draw, need)) continue;
        object->SetActive(false);
        const ObjectImporter* importer = object->GetComponent<ObjectImporter>();
        const int xT = importer ? importer->m_InitData.xEditorTile : 0;
        const int yT = importer ? importer->m_InitData.yEditorTile : 0;
        const bool flipped = importer && importer->m_InitData.flippedInEditor;
        engine::SceneObject* plate = InstantiateObjectAtGridPosition(std::string(kSilverPlate), xT, yT, flipped, 0);
        // A chest still hidden in its wall hands the wall over to the plate.
        const InsideWallSecret* hidden = object->GetComponent<InsideWallSecret>();
        // A chest that lies in the open or has already come out of its wall is done once the plate
        // is placed.
        if (!hidden || !hidden->m_InsideWall || hidden->m_HasSpawned) continue;
        if (AutoTile* wall = m_TileGrid ? m_TileGrid->GetAutoTile(hidden->m_XTGrid, hidden->m_YTGrid) : nullptr) {
            if (wall->HasExtras()) wall->EditExtras().m_SecretsInside.clear();
        }
        if (InsideWallSecret* secret = plate ? plate->GetComponent<InsideWallSecret>() : nullptr) {
            // Grid cells are halved to editor tiles, so cell 14, 9 becomes tile 7, 4.
            secret->CheckForInsideWall(this, hidden->m_XTGrid / 2, hidden->m_YTGrid / 2);
        }
    }
    ItemsHaveBeenSwapped = true;
}
