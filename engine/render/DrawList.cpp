/*
 * Empties the frame's lists and counters but leaves the target size as it was.
 */
#include "engine/render/DrawList.hpp"

namespace engine {

void DrawList::Clear()
{
    vertices.clear();
    indices.clear();
    batches.clear();
    cameras.clear();
    canvasFirstBatch = 0;
    canvasBatchCount = 0;
    spriteCount = 0;
}

} // namespace engine
