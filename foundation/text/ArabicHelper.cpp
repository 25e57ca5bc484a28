/*
 * Reacts to a language change by updating the layout group, the label's reading direction and, one
 * step later, its alignment. Enabling the component repeats only the reading direction and its
 * event list. Every step asks IsArabic afresh, so no language state is kept here.
 */
#include "foundation/text/ArabicHelper.hpp"

#include "engine/loc/Localization.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"

namespace {
constexpr std::string_view kArabic = "Arabic";
}

bool ArabicHelper::IsArabic() { return engine::Localization::CurrentLanguage() == kArabic; }

ArabicHelper::ArabicHelper()
{
    const engine::Handle<ArabicHelper> self(this);
    // The callback holds a handle, not a bare pointer, and does nothing once the handle no longer
    // resolves.
    m_LocalizeHandler = engine::ScopedEventHandler<>(engine::Localization::LanguageChanged(), [self] {
        if (ArabicHelper* h = self.Get()) h->OnLocalize();
    });
}

void ArabicHelper::OnLocalize()
{
    if (m_LayoutGroup) UpdateLayoutGroupAlignment();
    UpdateRightToLeft();
    UpdateAlignment();
}

void ArabicHelper::UpdateLayoutGroupAlignment()
{
    if (engine::LayoutGroup* group = m_LayoutGroup.Get()) {
        group->SetChildAlignment(IsArabic() ? engine::ChildAlignment::UPPER_RIGHT : engine::ChildAlignment::UPPER_LEFT);
    }
}

void ArabicHelper::UpdateRightToLeft()
{
    const bool arabic = IsArabic();
    if (engine::TextLabel* label = m_Text.Get()) label->SetRightToLeft(arabic);
    (arabic ? onEnableArabic : onEnableDefault).Invoke();
}

void ArabicHelper::UpdateAlignment()
{
    engine::TextLabel* label = m_Text.Get();
    if (!label || !label->GetObject().ActiveInHierarchy() || !GetObject().ActiveInHierarchy()) return;
    StartRoutine(AlignAtFrameEnd());
}

engine::Routine ArabicHelper::AlignAtFrameEnd()
{
    co_await engine::EndOfFrame{};   // the label takes its new text first
    // The label is looked up again because it may have gone during the wait; the language is also
    // read now, so the latest one wins.
    if (engine::TextLabel* label = m_Text.Get()) label->SetAlignmentCode(IsArabic() ? arabicAlignment : defaultAlignment);
}

void ArabicHelper::SetRectPosX(float x)
{
    if (engine::RectTransform* rect = m_Rect.Get()) rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
}
