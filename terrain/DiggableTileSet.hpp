#pragma once
// A dirt tile set as the level sees it; its templates and looks are filled in by the dirt code.
#include <string>

class DiggableTileSet {
public:
    std::string m_Name;
    std::string m_BigTileTemplate;   // the 16-unit object drawing four dirt tiles
    bool m_IsMagic = false;   // the magic dirt set draws its big tiles one step deeper
};
