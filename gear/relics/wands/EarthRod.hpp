#pragma once
// The earth rod's block: its template makes it fall, block and hurt; this places it on the cell grid
// and counts the hero's blocks.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class EarthRod : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "earth rod";

    // Hero blocks alive.
    static inline int TotalPlayerEarthRods = 0;

    static void RegisterTemplates();
    // A copy of the template at the position snapped to the grid (the facing does not place it).
    static engine::SceneObject* Spawn(std::string_view templateName, bool goingRight, engine::Vec3 position);
    // Each chosen coordinate to the nearest multiple of a cell (8); a half goes to the even cell count.
    static engine::Vec3 SnapToGrid(engine::Vec3 position, bool snapX, bool snapY);

    bool isPlayer = true;

protected:
    void OnDestroy() override;

private:
    bool m_Counted = false;
};
