#pragma once
// What a defeat books elsewhere: the enchantress questline's boss gems and flags (the boss install
// fills them) and the snow-globe ambush's jewel interlude. Each answer
// does nothing until its owner fills it.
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
    // The snow-globe ambush ahead: it takes the jewel into tentacles (fromWhite) and gives it back
    // (fromBlack). Until it is built the jewel is collected straight away.
    std::function<bool()> decisionRoomWillHaveSnowGlobe;
    std::function<void(std::function<void()> fromWhite, std::function<void()> fromBlack)> snowGlobeGemCollect;
};
Calls& Get();

} // namespace BossStandIns
