#include "foundation/anim/AnimationHelpers.hpp"

#include "engine/ui/UiAnimation.hpp"

void AnimationHelpers::OnAwake()
{
    if (!m_Animator) m_Animator = GetObject().GetComponent<engine::UiAnimator>();
}

void AnimationHelpers::SetInt(std::string_view name, int value)
{
    if (m_Animator) m_Animator->SetInteger(name, value);
}
