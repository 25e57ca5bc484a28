#pragma once
// The authored pictures and small objects the room builder and its dressing place by name: castle
// windows, the smelt works' cover panels, the special rooms' backgrounds, the cell goo of the back
// layer, the side exits' signs and markers, the ambush chunks' invisible marker, the secret exits' cracks with a look of their own, and
// the lava sparks. Their looks are placeholder sprites by template name until art exists.
#include <string_view>

#include "engine/core/Object.hpp"

namespace RoomPictures {

inline constexpr std::string_view kLavaSpark = "lava_particle";

void RegisterTemplates();

} // namespace RoomPictures

// A lava spark flies off, falls and is gone after its life (sparks are made, not pooled).
class LavaSpark : public engine::Component {
public:
    int m_LifeSteps = 40;

protected:
    void OnFixedUpdate() override;

private:
    int m_Steps = 0;
};
