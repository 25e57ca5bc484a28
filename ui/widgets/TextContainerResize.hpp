#pragma once
// Fits a box to the text inside it.
#include <optional>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}

class TextContainerResize : public engine::Component {
public:
    engine::Handle<engine::TextLabel> m_Text;
    bool m_ResizeOnEnable = false;
    engine::Vec2 m_Add{};
    bool m_Height = false;   // the height follows the text too
    bool m_HasDelay = false;

    // Width = the text's width + m_Add x. Height = half the text's height + m_Add y with m_Height,
    // else the box's height when first fitted + m_Add y, so repeated fits do not grow it.
    void Resize();
    void ResizeDelay();

protected:
    void OnEnable() override;

private:
    engine::Routine ResizeRectDelay();
    void ApplySize();
    std::optional<float> m_BaseHeight;
};
