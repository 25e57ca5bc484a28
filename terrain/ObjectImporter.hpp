#pragma once
// Import data carried by every object template placed from a level chunk cell: where the object
// stands on its editor tile, how it mirrors and turns, and the events through which it receives its
// placement data and the objects connected to it.
#include <string>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Level;

class ObjectImporter : public engine::Component {
public:
    struct INIT_DATA {
        std::string name;             // the cell name after the builder's replacements
        Level* level = nullptr;
        int xEditorTile = 0;          // as placed, after mirroring
        int yEditorTile = 0;
        int rotation = 0;             // degrees, as placed
        bool flippedInEditor = false; // the cell's own flip as written in the file
    };
    using InitEvent = engine::Event<const INIT_DATA&>;
    using ConnectObjectEvent = engine::Event<engine::SceneObject&>;

    // The object's local position in its room for editor tile (xT, yT). A mirrored room passes the
    // tile right of the mirrored one, so that 16 xT is the mirrored tile's right edge.
    engine::Vec3 Position(int xT, int yT, bool roomFlipped, bool objFlippedInEditor, bool& objFlippedInGame) const;

    // Fills the placement data (turning a flip into a rotation when asked), stores it and raises the
    // init event.
    void ApplyInitData(INIT_DATA data);

    // Authored on the template.
    engine::Vec3 m_EditorToGamePositionOffset;
    bool m_AllowFlipX = false;
    bool m_AllowRotation = false;
    float m_LocalXPivotPoint = 0.0f;
    bool m_RandomFlipX = false;
    bool m_ConvertFlipIntoRotation = false;
    bool m_ForceZValue = false;
    float m_ZValue = 0.0f;
    bool m_HasConnection = false;

    InitEvent m_InitEvent;
    ConnectObjectEvent m_ConnectObjectEvent;
    INIT_DATA m_InitData;
};
