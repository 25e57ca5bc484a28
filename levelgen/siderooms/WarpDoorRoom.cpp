// Level: the warp door of a side room reached through one.
#include "engine/core/Log.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/siderooms/IWarpDoor.hpp"

void Level::AddWarpDoorToSideRoom()
{
    if (!m_WarpDoor) {
        engine::Log::Warning("Room  " + m_LevelName +
                             " was selected with warp door as a required element, but none was found.");
        return;
    }
    // The door faces the room's middle.
    m_WarpDoor->SetFlipX(m_WarpDoor->LocalPosition().x > 16.0f * static_cast<float>(m_Width) * 0.5f);
}

void Level::CoupleWarpDoorWith(const Level& front)
{
    AddWarpDoorToSideRoom();
    if (!m_WarpDoor || !front.m_WarpDoor) return;
    front.m_WarpDoor->SetWarpLevel(this);
    front.m_WarpDoor->SetFlipX(m_WarpDoor->FlipX());
    m_WarpDoor->SetWarpLevel(&front);
}
