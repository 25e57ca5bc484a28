/*
 * Works out where a placed object stands and passes its placement data on through the init event.
 * Position changes nothing in the importer, while ApplyInitData stores the data before raising the
 * event, so listeners can also read m_InitData.
 */
#include "terrain/ObjectImporter.hpp"

#include "engine/core/Random.hpp"

namespace {
constexpr float kEditorTileSize = 16.0f;
}

engine::Vec3 ObjectImporter::Position(int xT, int yT, bool roomFlipped, bool objFlippedInEditor,
                                      bool& objFlippedInGame) const
{
    const engine::Vec3 offset = m_EditorToGamePositionOffset;
    const float y = -kEditorTileSize * yT + offset.y;
    objFlippedInGame = false;
    if (!m_AllowFlipX && !m_RandomFlipX) {
        const float x = roomFlipped ? kEditorTileSize * xT - offset.x + 2.0f * m_LocalXPivotPoint
                                    : kEditorTileSize * xT + offset.x;
        return {x, y, 0.0f};
    }
    const bool flip = m_RandomFlipX ? engine::Random::Range(0, 2) == 0 : objFlippedInEditor;
    objFlippedInGame = flip != roomFlipped;
    // With xT = 3 and offset 4, a plain object stands at 52 and a flipped one at 48 - 4 + 16 = 60,
    // both 4 units inside the tile from 48 to 64.
    float x = objFlippedInGame ? kEditorTileSize * xT - offset.x : kEditorTileSize * xT + offset.x;
    if (flip && objFlippedInGame) x += kEditorTileSize;
    if (flip && !objFlippedInGame) x -= kEditorTileSize;
    return {x, y, 0.0f};
}

void ObjectImporter::ApplyInitData(INIT_DATA data)
{
    if (m_ConvertFlipIntoRotation && data.flippedInEditor) {
        // The rotation now carries the flip; leaving it set would apply it twice.
        data.flippedInEditor = false;
        switch (data.rotation) {
        case 0: data.rotation = 180; break;
        case 180: data.rotation = 0; break;
        case 90: data.rotation = -90; break;
        case -90: data.rotation = 90; break;
        default: break;
        }
    }
    m_InitData = std::move(data);
    m_InitEvent.Invoke(m_InitData);
}
