#pragma once
// One end of a portal as its room sees it. The stage's portals answer it; a room keeps its ends
// in Level::m_PortalEnds.
#include "engine/core/Math.hpp"

class IPortalEnd {
public:
    virtual ~IPortalEnd() = default;
    // The world point lies inside this portal end.
    virtual bool IsPointInPortal(engine::Vec3 position) const = 0;
    // Builds the opening at the room's first activation (an end already linked does nothing).
    virtual void BuildPortal() {}
};
