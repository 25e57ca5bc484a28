// The mega dash's flicker: it starts at set 0 and swaps every fourth step, and neither starts nor
// stops while the hit flash shows.
#include <gtest/gtest.h>

#include <vector>

#include "bosses/black_zirove/BlackZirovePowerFlash.hpp"

namespace {

// Steps the flash by hand while a local flag plays the hit flash, and compares the index after
// each step with the indices raised through the shared event.
TEST(BlackZirovePowerFlashTest, WaitsOutTheHitFlashThenSwapsSetsEveryFourthStep)
{
    bool hitFlash = true;
    BlackZirovePowerFlash flash({}, [&] { return hitFlash; });
    std::vector<int> raised;
    const engine::EventToken token = BlackZirovePowerFlash::OnUpdateFlashIndexEvent.Add([&](int i) { raised.push_back(i); });
    flash.SetFlashing(true);
    for (int i = 0; i < 3; ++i) flash.OnFixedUpdate();
    EXPECT_EQ(flash.CurrentFlashIndex(), -1) << "not while the hit flash shows";
    hitFlash = false;
    std::vector<int> seen;
    for (int i = 0; i < 9; ++i) {
        flash.OnFixedUpdate();
        seen.push_back(flash.CurrentFlashIndex());
    }
    // The starting step already shows 0. The first swap comes on the fourth step and the next on
    // the eighth.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 0, 0}));
    hitFlash = true;
    flash.SetFlashing(false);
    flash.OnFixedUpdate();
    EXPECT_GE(flash.CurrentFlashIndex(), 0) << "nor stops while it shows";
    hitFlash = false;
    flash.OnFixedUpdate();
    EXPECT_EQ(flash.CurrentFlashIndex(), -1);
    // The event is raised on a change of index, not on each step, and -1 reports the end.
    EXPECT_EQ(raised, (std::vector<int>{0, 1, 0, -1}));
    // The event is static and the handler writes to a local vector, so it must not outlive the
    // test.
    BlackZirovePowerFlash::OnUpdateFlashIndexEvent.Remove(token);
}

} // namespace
