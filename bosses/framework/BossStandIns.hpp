#pragma once
// What a defeat books elsewhere: the enchantress questline's boss gems and flags (the boss install
// fills them). Each answer does nothing until its owner fills it.
#include <functional>
#include <vector>

class Level;
namespace engine {
class SceneObject;
}

namespace BossStandIns {

struct Calls {
    std::function<void(int themeIndex)> setBossGemGot;
    std::function<void()> setZoridOzavuvDefeated;
    std::function<void()> setEnchantressDefeated;
    std::function<bool()> isEnchantressDefeated;
};
Calls& Get();

} // namespace BossStandIns
