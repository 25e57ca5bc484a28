#pragma once
// The fishing rod: the hero stands still and casts a line straight down until the hook hangs below
// the view, where after a random wait a catch bites and can be pulled in with a timed press. On its
// way the hook takes loose objects it touches; all of them hang on the line and are thrown back to
// the hero when it is fully in. A child object of the hero, active only while fishing.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}
class DoDamage;
class Level;
class Player;

class FishingRod : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "fishing rod";
    static constexpr std::string_view kRelicId = "FISHING_ROD";
    static constexpr float SpeedDown = 4.0f;
    static constexpr float SpeedUp = 6.0f;
    static constexpr float SpeedUpFast = 14.0f;
    static constexpr std::string_view NORMAL_LAYER_NAME = "Default";
    static constexpr int NORMAL_LAYER_SORTING_ORDER = 81;
    static constexpr std::string_view PORTAL_LAYER_NAME = "Gems";
    static constexpr int PORTAL_LAYER_SORTING_ORDER = 53;
    static constexpr float kLineWidth = 32.0f;
    static constexpr float kBelowView = 24.0f;
    static constexpr int kBiteWindow = 40;
    static constexpr int kCatchTimerMin = 50;
    static constexpr int kCatchTimerMaxExclusive = 200;
    static constexpr int kGrowFromStep = 14;
    static constexpr int kMinSlots = 5;
    static constexpr std::string_view kCastStartAnim = "fishing cast start";
    static constexpr std::string_view kPullAnim = "fishing pull";
    static constexpr std::string_view kPullEndAnim = "fishing pull end";
    static constexpr std::string_view kPullLoop = "fishing pull";

    enum class STATE { GOING_DOWN = 0, GOING_UP = 1, INTERRUPT = 2, OFFSCREEN = 3, RETRACTED = 4 };
    enum class OFFSCREEN_ITEM { FOOD = 0, GEM = 1, POTION = 2, JUNK = 3, BOMB = 4 };

    struct HOOKED_OBJECT {
        engine::Handle<engine::SceneObject> obj;
        int slot = 0;
        engine::SpriteRenderer* sr = nullptr;
        std::string originalLayer;
        int originalSortingOrder = 0;
    };

    // The hero's rod, made inactive under the hero on first call (the hero is built with it).
    static FishingRod& Ensure(Player& hero);
    static FishingRod* Find(const Player& hero);
    // The rod that owns a hook object (the hook's damage source sits on a child of the rod).
    static FishingRod* OfHook(const engine::SceneObject& hook);

    // The hero may cast now: grounded, and no portal ahead of the rod.
    bool CanStartFishingRod() const;
    // Activates the rod and starts a cast; false when one runs already.
    bool StartCast();
    static bool CheckHookWithPortal(engine::Vec2 at);
    // Hangs an object on the line; false when it was not taken (already on, no slot).
    bool HookObject(engine::SceneObject& obj, bool isOffscreenObject, bool isEnemy, int forcedSlot,
                    engine::SpriteRenderer* sr);
    bool CanRetract() const;
    void RetractInput();
    void InterruptFishingRod();
    void EndFishingRod();
    void DestroyFishingRodAndObjectsImmediate();
    // A new stage allows 3 to 6 catches of value.
    static void InitOffscreenPoolForStage();
    // The hook touched a fish (0 cavefish, 1 charflounder, 2 goldfish) at a point of a level: true
    // when its food now hangs on the line in its place.
    static constexpr int kCavefishFood = 0;
    static constexpr int kCharflounderFood = 1;
    static constexpr int kGoldfishFood = 2;
    bool HookFishAsFood(int fishKind, Level* level, engine::Vec3 at);
    // The kind the off-screen catch brings for a draw in 0..the weights' sum; a kind of weight 0 is
    // never taken, even for a draw of 0.
    static OFFSCREEN_ITEM PickOffscreenItem(const std::array<float, 5>& weights, float draw);
    static std::array<float, 5> OffscreenWeights(bool capReached);
    void GetOffscreenReward();
    // Brings one catch of a kind up on the line.
    void TakeOffscreenItem(OFFSCREEN_ITEM kind);

    bool IsOut() const { return GetObject().ActiveSelf(); }
    STATE State() const { return m_State; }
    float Length() const { return m_Length; }
    const std::vector<HOOKED_OBJECT>& Hooked() const { return m_HookedObjects; }
    void SetState(STATE state);
    void SetLineLength(float length);

    // Authored parts (made with the rod) and catch templates.
    engine::SceneObject* m_Line = nullptr;
    engine::SpriteRenderer* m_LineSprite = nullptr;
    engine::SceneObject* m_End = nullptr;
    std::vector<engine::SceneObject*> m_Slots;
    engine::SceneObject* m_Warning = nullptr;
    DoDamage* m_DoDamage = nullptr;
    engine::SceneObject* m_StaticRod = nullptr;
    // The relic slot's icon while the rod is put away, and while it is out.
    std::array<std::string, 2> m_IconSprites{"relic icon FISHING_ROD", "relic icon FISHING_ROD out"};
    std::vector<std::string> m_OffscreenObject_prefabs;
    std::vector<std::string> m_OffscreenFood_prefabs;
    std::vector<std::string> m_OffscreenLavaFood_prefabs;
    std::vector<std::string> m_OffscreenGems_prefabs;   // the largest first
    std::string m_OffscreenGenieBigGem_prefab;
    // The food a hooked fish turns into, by kind.
    std::string m_Cavefish_food_prefab;
    std::string m_Charflounder_food_prefab;
    std::string m_Goldfish_food_prefab;
    std::string m_BombTemplate = "Bomb";
    engine::Handle<Player> m_Player;

    float m_Length = 0.0f;
    int m_Timer = 0;
    int m_OffscreenTimer = 0;
    int m_CatchTimer = 0;
    bool m_HasHookedAnyEnemy = false;
    STATE m_State = STATE::RETRACTED;
    float yLineTextureOffset = 0.0f;
    bool m_HookOverPortal = false;
    int m_PauseMenuNotOpenTimer = 0;
    std::vector<HOOKED_OBJECT> m_HookedObjects;

    static inline int TotalItemsToSpawn = 0;
    static inline int ItemsSpawned = 0;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    Player* Hero() const;
    int LastSlot() const { return static_cast<int>(m_Slots.size()) - 1; }
    int FreeSlot() const;
    float ViewBottom() const;
    void ThrowHookedObjects();
    void SetHeroSorting(std::string_view layer, int order);
    void ResetHeroSorting();
    void SpawnOffscreen(std::string_view templateName, Level* level, bool counted, bool junk);
    bool m_Ending = false;
};

