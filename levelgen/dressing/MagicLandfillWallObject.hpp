#pragma once
// What a magic landfill wall decoration allows: where it may hang, how far down it reaches and how
// it is turned. On the decoration's template; one without it is skipped.
#include "engine/core/Object.hpp"

class MagicLandfillWallObject : public engine::Component {
public:
    bool m_AllowVertical = false;             // may hang on a vertical wall face
    int m_ExtraTilesDown = 0;                 // further wall cells below it covers
    bool m_OneTileEdge = false;               // never on a tile with an extra layer
    bool m_AllowExtraTilesOnBreakableTiles = false;
    bool m_IsOneTileRope = false;             // never under a breakable tile
    bool m_ForceFlipBasedOnWallEdge = false;
    bool m_RandomFlip = false;
    engine::Handle<engine::SceneObject> m_FlippableObject;   // the child that is flipped
    bool m_StopTrashgoonSpawning = false;
};
