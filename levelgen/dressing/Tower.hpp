#pragma once
// The endless tower's next chunk: a start chunk, then dig levels with a pair of bop levels and a
// shield-bop level between them, never the same chunk twice in a row.
#include <string>
#include <vector>

class TowerPicker {
public:
    enum class TOD_LEVEL_TYPE { START = 0, DIG = 1, BOP = 2, VERAVA_BOP = 3 };

    // The kind a chunk name stands for.
    static TOD_LEVEL_TYPE KindOf(const std::string& name);

    // Over the tower's chunk names, entry 0 the start chunk: the index of the next chunk, or -1
    // (logged) when there is none. Draws one int unless it answers the start chunk.
    int PickTODLevel(const std::vector<std::string>& chunks, bool startChunk);
    // The developer tower test over its folder's names: refused (logged, empty) with fewer than 2.
    std::string PickEditorModeTODLevel(const std::vector<std::string>& TODLevels, bool startChunk);

    bool m_DEBUG_ForceBopStage = false;
    bool m_DEBUG_ForceVeravaBopStage = false;
    std::string TODLastLevel;
    int m_TODBopLevelCount = 0;
    std::vector<TOD_LEVEL_TYPE> todLevelOrder;
};
