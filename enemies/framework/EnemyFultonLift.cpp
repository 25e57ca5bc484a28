// The enemy as the fulton device's lift sees it.
#include <set>
#include <string>

#include "enemies/framework/Enemy.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"

namespace {
// The lifted pose: the animator's clip of that name, else the library's (no placeholder).
bool FindLiftedPose(const Enemy& enemy, Animated::ANIMATION* out)
{
    // Answers both "is there a pose" and "which pose": out may be null when the caller needs just
    // the answer.
    if (enemy.m_LiftedByFultonDeviceAnimation.empty()) return false;
    // An animator clip without sprites does not count, and the search goes on to the library.
    if (enemy.m_Anim && enemy.m_Anim->HasAnimation(enemy.m_LiftedByFultonDeviceAnimation)) {
        if (const Animated::ANIMATION* own = enemy.m_Anim->GetAnimation(enemy.m_LiftedByFultonDeviceAnimation);
            own && !own->sprites.empty()) {
            if (out) *out = *own;
            return true;
        }
    }
    if (!engine::AnimationLibrary::Has(enemy.m_LiftedByFultonDeviceAnimation)) return false;
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::Find(enemy.m_LiftedByFultonDeviceAnimation);
    if (!clip || clip->frames.empty()) return false;
    if (out) *out = Animated::ANIMATION::FromClip(*clip);
    return true;
}
} // namespace

bool Enemy::IsLiftableByFultonDevice() const
{
    if (!m_IsLiftableByFultonDevice) return false;
    // Uses the same lookup as GetFultonDeviceAnimation, so a true answer means that a pose with
    // frames was found.
    if (FindLiftedPose(*this, nullptr)) return true;
    static std::set<std::string> s_Reported;
    const std::string kind = m_BaseId.empty() ? GetObject().Name() : m_BaseId;
    // insert reports true for a new entry, so each kind is logged once however often the lift
    // asks.
    if (s_Reported.insert(kind).second) {
        engine::Log::Error("enemy " + kind + ": liftable by the fulton device but has no lifted animation \"" +
                           m_LiftedByFultonDeviceAnimation + "\"; it is not lifted");
    }
    return false;
}

Animated::ANIMATION Enemy::GetFultonDeviceAnimation() const
{
    // Stays default-constructed when no pose is found, so ask IsLiftableByFultonDevice first.
    Animated::ANIMATION pose;
    FindLiftedPose(*this, &pose);
    return pose;
}
