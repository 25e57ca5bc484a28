/*
 * Looks the clip up first, then keeps its name as current.
 */
#include "ui/title/TitleClipPlayer.hpp"

#include "ui/endrun/PanelClips.hpp"

void TitleClipPlayer::Play(std::string_view clip)
{
    PanelClips::Find(clip);
    m_Clip = std::string(clip);
}
