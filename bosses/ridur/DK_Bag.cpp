/*
 * Restarts a sideways wobble on the bag whenever it is hit, whatever the hit carried.
 */
#include "bosses/ridur/DK_Bag.hpp"

#include "foundation/effects/motion/Shake.hpp"

namespace Enemies::ZoridOzavuv {

void DK_Bag::OnHit(const Destructible::HitData& /*hit*/)
{
    if (!_shake) return;
    _shake->StopShake();
    _shake->StartShake(1.5f, 0.0f, false, 1.3f, 0.87f);
}

} // namespace Enemies::ZoridOzavuv
