/*
 * Walks the spark list on enable, skipping empty handles, and initialises each animation before
 * asking which clip it has and playing one looked up by name.
 */
#include "bosses/enchantress/ally/RavadaVuzaziBlockSparks.hpp"

#include "foundation/anim/Animated.hpp"
#include "foundation/util/Utilities.hpp"

void RavadaVuzaziBlockSparks::OnEnable()
{
    for (auto& handle : sparks) {
        Animated* spark = handle.Get();
        if (!spark) continue;
        spark->Initialise();
        if (spark->HasAnimation("delay")) spark->PlayAnimation("delay", true);
        else spark->PlayAnimation(Utilities::srand(0, 2) == 0 ? "idle 1" : "idle 2", true);
    }
}
