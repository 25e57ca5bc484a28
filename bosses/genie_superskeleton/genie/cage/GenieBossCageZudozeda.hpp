#pragma once
// One of the twenty zudozedas (pixie horses) in the genie's cage. Caged, it idles and flits about
// inside the cage's bounds; one of them offers the hero food at the cage's food spots whenever he comes
// in with new cage keys. When the cage opens they flash, get out sideways and fly off the top of the
// screen. The look is the pixies' figure, reached through CagePixieLinks.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/genie_superskeleton/genie/cage/GenieBossCage.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/MovementCurve.hpp"
#include "foundation/anim/MovementCurveRunner.hpp"
#include "foundation/util/Int2.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"

class ItemFollow;
class Level;

namespace Enemies::Genie_Boss {

class GenieBossCageZudozeda : public engine::Component {
public:
    static constexpr std::string_view TINT_COLOUR_HEX = "#002A2B";
    static constexpr engine::Color kTintColour{0.0f, 42.0f / 255.0f, 43.0f / 255.0f, 1.0f};
    static constexpr std::string_view kInsideCageLayer = "Doors";
    static constexpr int kInsideCageOrderBase = 25;
    static constexpr int kIdleMaxFrames = 200;   // exclusive
    static constexpr int kEscapeAdvanceFrames = 9;
    static constexpr int kEscapeWhiteFrame = 5;
    static constexpr int kEscapeOutsideTintFrame = 8;
    static constexpr float kEscapeFlightFrames = 40.0f;
    static constexpr int kEscapedEventFrame = 50;
    static constexpr int kTintResetFrames = 5;
    static constexpr float kFoodReachSqrDistance = 1024.0f;
    static constexpr int kHalfwayChickenKeys = 4;
    static constexpr int kChickenKeys = 8;
    static constexpr std::string_view ANIM_HORSE_IDLE = "pixie_horse_idle";
    static constexpr std::string_view ANIM_CONCIERGE_IDLE = "pixie_doorman_idle";
    static constexpr std::string_view ANIM_BARTENDER_IDLE = "pixie_bartender_idle";
    static constexpr std::string_view ANIM_FOOD_END = "pixie_cage_food_end";
    static constexpr std::string_view kChickenTemplate = "chicken";

    enum class STATE : int {
        NONE = 0,
        IDLE = 1,
        MOVE_IN_CAGE = 2,
        ESCAPE = 3,
        FLY_OFFSCREEN = 4,
        GIVE_FOOD_TO_PLAYER = 5,
        GIVE_FOOD_TO_PLAYER_RETRACT = 6,
    };

    struct GiveFoodData {
        enum class Type : int { Apple = 0, Carrot = 1, Meat = 2, Chicken = 3 };
        Type type = Type::Apple;
        std::string pixieAnim;
        int healAmount = 0;   // half pips; only chooses the food
        void SpawnFood(engine::Vec3 position) const;
    };

    // Raised by the first zudozeda 50 steps into its flight off screen.
    static inline engine::Event<> OnEscapedEvent;

    // Template fields.
    engine::SceneObject* look = nullptr;   // carries the pixie figure
    MovementCurve moveCurve;
    MovementCurve escapeCurve;
    MovementCurve flyOffscreenCurve;
    engine::SceneObject* flipPivot = nullptr;
    engine::SceneObject* bobPivot = nullptr;
    engine::SceneObject* wigglePivot = nullptr;
    engine::SceneObject* foodSpawnPivot = nullptr;

    CharacterCatalogue::CHARACTER_ID characterID = CharacterCatalogue::CHARACTER_ID::PIXIE;
    Bounds bounds{};
    float bobTimerSeconds = 0.0f;
    bool bobbing = false;
    int stateTimerFrames = 0;
    int nextIdleDurationFrames = 0;
    int index = 0;
    int totalPixies = GenieBossCage::kZudozedas;
    int randomSeedA = 0;
    int randomSeedB = 0;
    int sortingSeed = 0;
    float wiggleAmplitude = 0.0f;
    std::unique_ptr<MovementCurveRunner> movementCurveRunner;
    bool givesFoodToPlayer = false;
    std::vector<GenieBossCage::ZudozedaGiveFoodSpots> zudozedaGiveFoodSpots;
    std::string sortingLayerNameInsideCage{kInsideCageLayer};
    int sortingOrderInsideCage = 0;
    int flashTimer = 0;
    Level* playerLevelLast = nullptr;
    Level* level = nullptr;
    int resetTintInsideCageTimerFrames = 0;
    std::vector<GiveFoodData> giveFoodDatasLow;
    GiveFoodData giveFoodDatasHigh;
    std::optional<GiveFoodData> curGiveFoodData;
    std::vector<engine::Handle<ItemFollow>> cageKeysProcessed;
    int numCageKeysProcessedThisFrame = 0;
    bool hasGivenChicken = false;
    bool hasGivenHalfwayChicken = false;

    ~GenieBossCageZudozeda() override;

    void Init(int index, const Bounds& bounds, int total, int seedA, int seedB, int seedC,
              const std::vector<GenieBossCage::ZudozedaGiveFoodSpots>& spots, Level* level);
    STATE State() const { return m_State; }
    void SetState(STATE value);
    void StartIdle();
    void StartMoveInCage();
    void StartFlyOffscreen();
    void StartGiveFoodToPlayer(const GiveFoodData& food);
    void StartGiveFoodToPlayerRetract();
    void ResetFromGivingFood();
    void GiveCurrentFood();
    std::optional<GiveFoodData> ShouldGiveFoodToPlayer();
    void UpdateCageKeysProcessed();
    bool PlayerEnteredRoomThisFrame() const;
    void SetTint(engine::Color colour, float intensity);
    void SetDefaultTint(bool insideCage);
    bool HasLighterTint() const { return static_cast<float>(totalPixies) * 0.5f >= static_cast<float>(sortingSeed); }
    void Flip(bool goingRight);
    bool GoingRight() const { return m_GoingRight; }
    void SetBobbing();
    void StopBobbing();
    void OnCageOpen();
    void OnEscape();
    void OnCageOpenFlash();
    void Dispose();
    // The zudozeda's fixed step (public for the arena's bench).
    void Step();

    // The small food that leaves the least health missing, the one healing least among equals (first
    // in list order on a tie); none when nothing is missing.
    static std::optional<GiveFoodData> ChooseSmallFood(int missingHalfPips, const std::vector<GiveFoodData>& foods);
    static std::vector<GiveFoodData> SmallFoods();
    static GiveFoodData Chicken();
    // The inside- or outside-cage tint strength for a lighter or darker zudozeda.
    static float DefaultTintIntensity(bool lighter, bool insideCage);
    // Where the escape flight ends: to the right for the first half of the zudozedas, else to the left.
    static engine::Vec3 EscapeTarget(const Bounds& bounds, int index, int total, int seedA, int seedB);
    bool HasCurves() const { return m_HasCurves; }
    engine::Color TintColour() const { return m_TintColour; }
    float TintIntensity() const { return m_TintIntensity; }
    std::string_view SortingLayer() const { return m_SortingLayer; }
    int SortingOrder() const { return m_SortingOrder; }
    std::string_view Animation() const { return m_Animation; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override { Step(); }
    void OnDestroy() override { Dispose(); }

private:
    void PlayAnimation(std::string_view name);
    bool AnimationFinished() const;
    void SetSorting(std::string_view layer, int order);
    void FlyTo(const MovementCurve& curve, engine::Vec3 target);
    void DrawInsideCage() { SetSorting(sortingLayerNameInsideCage, sortingOrderInsideCage); }

    STATE m_State = STATE::NONE;
    bool m_GoingRight = true;
    bool m_HasCurves = true;
    bool m_Subscribed = false;
    engine::EventToken m_OpenToken = 0, m_EscapeToken = 0, m_FlashToken = 0;
    engine::Color m_TintColour = engine::Color::White();
    float m_TintIntensity = 0.0f;
    std::string m_SortingLayer;
    int m_SortingOrder = 0;
    std::string m_Animation;
};

// A pixie knocked out of something: it slides off along its direction, slowing, and puffs away when its
// dodge has played. Nothing in the genie fight makes one; it is ready for a caller that does.
class GenieBossDroppedPixie : public engine::Component {
public:
    static constexpr std::string_view kPuffTemplate = "pixie_puff";
    static constexpr std::string_view ANIM_DODGE = "pixie_horse_dodge";
    static constexpr float kSlowDown = 0.8f;
    static constexpr float kPuffBehind = 12.0f;

    engine::SceneObject* look = nullptr;
    engine::Vec3 moveDir{};
    float curSpeed = 450.0f;

    void Init(engine::Vec3 position, std::string_view sortingLayerName, int sortingOrder, engine::Vec3 moveDirection,
              int recolourIndex);
    void PuffOut();
    static int GetFacingSign() { return 1; }

protected:
    void OnFixedUpdate() override;
};

} // namespace Enemies::Genie_Boss
