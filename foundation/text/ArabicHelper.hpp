#pragma once
// Flips an interface element for Arabic, the one right-to-left language: the label's reading
// direction and alignment, a layout group's child alignment, and one of two event lists that move
// or swap other elements. It follows every change of the term table's language, hidden or shown.
#include "engine/core/Event.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class LayoutGroup;
class RectTransform;
class TextLabel;
} // namespace engine

class ArabicHelper : public engine::Component {
public:
    // Subscribed from creation, so a helper on a screen never shown yet follows the language too.
    ArabicHelper();

    engine::EventList onEnableDefault;
    engine::EventList onEnableArabic;
    engine::Handle<engine::TextLabel> m_Text;
    int defaultAlignment = -1;
    int arabicAlignment = 1;
    engine::Handle<engine::RectTransform> m_Rect;
    engine::Handle<engine::LayoutGroup> m_LayoutGroup;

    void OnLocalize();
    void UpdateRightToLeft();
    void UpdateAlignment();
    void UpdateLayoutGroupAlignment();
    void SetRectPosX(float x);
    static bool IsArabic();

protected:
    void OnEnable() override { UpdateRightToLeft(); }

private:
    engine::Routine AlignAtFrameEnd();
    engine::ScopedEventHandler<> m_LocalizeHandler;
};
