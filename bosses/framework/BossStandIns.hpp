#pragma once
// What a defeat books in parts of the story not built yet: the enchantress questline's boss gems
// and flags and the nightmare filter's fade. Each answer does nothing until its owner fills it.
#include <functional>

namespace BossStandIns {

struct Calls {
    std::function<void(int themeIndex)> setBossGemGot;
    std::function<void()> setZoridOzavuvDefeated;
    std::function<void()> setEnchantressDefeated;
    std::function<bool()> isEnchantressDefeated;
    std::function<void()> fadeOutNightmareFilter;
};
Calls& Get();

} // namespace BossStandIns
