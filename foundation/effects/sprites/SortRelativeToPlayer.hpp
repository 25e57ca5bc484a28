#pragma once
// Keeps renderers in front of or behind the hero when the hero's sorting changes: on the hero's
// normal sorting ("Default" 20) each renderer shows its own placement; otherwise it follows the hero.
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class SortRelativeToPlayer : public engine::Component {
public:
    static constexpr std::string_view kNormalLayer = "Default";
    static constexpr int kNormalOrder = 20;

    struct SortingData {
        engine::Handle<engine::SpriteRenderer> renderer;
        std::string sortingLayerName = "Default";
        int sortingOrder = 0;
    };

    // Raised by the hero's sorting after a layer or order change.
    static engine::Event<>& OnPlayerChangeLayerEvent();
    static void UpdateAll() { OnPlayerChangeLayerEvent().Invoke(); }

    void UpdateLayers();

    std::vector<SortingData> sortingData;
    bool updateLayerOnEnable = true;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::EventToken m_Token = 0;
    bool m_Subscribed = false;
    bool m_LoggedNoHero = false;
};
