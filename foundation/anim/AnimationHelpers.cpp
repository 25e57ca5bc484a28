/*
 * Turns a named event with a string argument into an integer write on the animator. The registered
 * operations extract the parameter name and go through SetInt, which does nothing while no
 * animator is set.
 */
#include "foundation/anim/AnimationHelpers.hpp"

#include <string>
#include <variant>

#include "engine/core/EventList.hpp"
#include "engine/ui/UiAnimation.hpp"

namespace {
// The view points into arg's own string and must not outlive it; an argument of another type
// yields an empty name.
std::string_view ParameterName(const engine::EventArg& arg)
{
    const std::string* name = std::get_if<std::string>(&arg);
    return name ? std::string_view(*name) : std::string_view();
}
} // namespace

void AnimationHelpers::RegisterOperations()
{
    engine::Operations::Register("AnimationHelpers", "SetIntToZero", [](engine::Component& c, const engine::EventArg& arg) {
        static_cast<AnimationHelpers&>(c).SetIntToZero(ParameterName(arg));
    });
    engine::Operations::Register("AnimationHelpers", "SetIntToOne", [](engine::Component& c, const engine::EventArg& arg) {
        static_cast<AnimationHelpers&>(c).SetIntToOne(ParameterName(arg));
    });
}

void AnimationHelpers::OnAwake()
{
    // An animator assigned before awakening is kept.
    if (!m_Animator) m_Animator = GetObject().GetComponent<engine::UiAnimator>();
}

void AnimationHelpers::SetInt(std::string_view name, int value)
{
    if (m_Animator) m_Animator->SetInteger(name, value);
}
