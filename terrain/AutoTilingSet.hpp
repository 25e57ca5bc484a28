#pragma once
// A wall tile set as the level sees it: its name, its id (tells sets apart) and its drawing layer.
// The look (meshes, borders, patches) is filled in by the wall tile code.
#include <string>

class AutoTilingSet {
public:
    std::string m_Name;
    int m_Id = 0;
    bool m_FrontLayer = true;   // walls of this set go to the front grid, else to the back grid
    std::string m_TileTemplate; // the visible object of one wall tile, made when the room is built
};
