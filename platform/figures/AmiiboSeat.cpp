/*
 * Keeps the seat registered as a companion target only while the component is enabled, so hiding
 * its object through SetActive also withdraws it from the seats on offer.
 */
#include "platform/figures/AmiiboSeat.hpp"

#include "gear/Familiar.hpp"

void AmiiboSeat::SetActive(bool active) { GetObject().SetActive(active); }

engine::Vec3 AmiiboSeat::GetOffsetForFamiliar(int familiarType, int /*familiarFacing*/) const
{
    using Type = Familiar::FamiliarType;
    // The two delvars sit a little lower on the log.
    const bool delvar = familiarType == static_cast<int>(Type::Amiibo_Delvar) || familiarType == static_cast<int>(Type::Amiibo_Gold_Delvar);
    return engine::Vec3{0.0f, delvar ? 8.0f : 9.0f, 0.0f};
}

// The cast lets this const query hand out a mutable object.
engine::SceneObject* AmiiboSeat::FamiliarGetTransform() const { return &const_cast<AmiiboSeat*>(this)->GetObject(); }

void AmiiboSeat::OnEnable() { m_Subscription.Enable(FamiliarTargets::AmiiboSeats(), *this); }

void AmiiboSeat::OnDisable() { m_Subscription.Disable(); }
