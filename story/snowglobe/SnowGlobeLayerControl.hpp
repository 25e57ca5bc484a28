#pragma once
// Moves chosen pictures onto the snow globe's render layers while a sequence plays, and back after.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class SnowGlobeLayerControl : public engine::Component {
public:
    enum class LAYER { BACKGROUND = 0, FOREGROUND = 1, MID = 2, PLAYER = 3 };
    static std::string_view GetLayer(LAYER layer);

    // Remembers each picture's render layer, once per picture.
    void StoreLayers();
    void SetLayers();
    void ResetLayers();
    void OnSnowGlobeEnd() { ResetLayers(); }

    std::vector<engine::Handle<engine::SpriteRenderer>> renderers;
    LAYER layer = LAYER::BACKGROUND;
    bool checkToUpdateOnEnable = true;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::map<const engine::SpriteRenderer*, int> store;
    bool hasStoredLayers = false;
};
