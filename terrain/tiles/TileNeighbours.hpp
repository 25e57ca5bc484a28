#pragma once
// A tile's eight neighbours as the bits of one mask, read by the wall tiling and the dig borders alike.

struct TileNeighbours {
    static constexpr int TOP_LEFT = 1;
    static constexpr int TOP = 2;
    static constexpr int TOP_RIGHT = 4;
    static constexpr int LEFT = 8;
    static constexpr int RIGHT = 16;
    static constexpr int BOTTOM_LEFT = 32;
    static constexpr int BOTTOM = 64;
    static constexpr int BOTTOM_RIGHT = 128;
};
