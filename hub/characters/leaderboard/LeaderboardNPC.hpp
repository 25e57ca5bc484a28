#pragma once
// The leaderboard character on its cloud on the hub's left side, with its board and its bird. Talking
// opens its shop (daily and weekly leaderboard runs, the boards); back from a leaderboard run it
// salutes, its bird returns and a finished daily run is booked for the rest of that UTC day.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class InfoBubble;
struct UpgradeItem;

class LeaderboardNPC : public engine::Component {
public:
    static constexpr std::string_view kDailyRunItem = "LEADERBOARD_DAILY_RUN";
    static constexpr std::string_view kWeeklyRunItem = "LEADERBOARD_WEEKLY_RUN";
    // The daily run seed (yyyyMMdd, UTC) of the last daily run whose result was booked.
    static constexpr std::string_view DAILY_LEADERBOARD_SUBMITTED = "daily leaderboard submitted";
    static constexpr std::string_view kHasPassedTutoKey = "has passed tuto";
    static constexpr std::string_view kLeftSideLevel = "lvl_overworld_left";
    static constexpr std::string_view kSaluteSound = "leaderboard_npc_salute";
    static constexpr std::string_view kRunSelectedLine = "LEADERBOARD_RUN_SELECTED";
    static constexpr std::string_view kViewedLine = "LEADERBOARD_VIEWED";

    static constexpr std::string_view kIdle = "idle";
    static constexpr std::string_view kIdleBird = "idle bird";
    static constexpr std::string_view kIdleBirdVariant = "idle bird variant";
    static constexpr std::string_view kSalute = "salute";
    static constexpr std::string_view kSaluteBird = "salute bird";
    static constexpr std::string_view kSaluteBack = "salute back";
    static constexpr std::string_view kSaluteBirdBack = "salute bird back";
    static constexpr std::string_view kBirdFlyAway = "bird fly away";
    static constexpr std::string_view kBirdIn = "bird in";
    static constexpr int kSpawnBirdFrame = 32;

    // The hub's leaderboard character, while one exists.
    static LeaderboardNPC* Current();
    // The vendor's reaction when one of its items is taken.
    static std::string_view GetItemSelectedLine(const UpgradeItem& item);
    // Today's daily run was booked, and no weekly run has just been finished.
    static bool DailyRunBookedToday();

    // The hub controller's vendor set-up.
    void Init(bool forceInactive);
    void OnInteract();
    void OnCloseUI(bool hasBoughtAnyItem);
    // The offer's choice line: accepted, the pixie minigame follows the screen; declined, the offer
    // ends and the shop's opening words follow.
    void OnMissionDialogueChoice(CharacterDialogue& dialogue, int indexLine, bool accepted);
    void OnMissionDialogueEnd();
    void PlayMinigame();
    void OnEndOfSalute();
    void BirdFliesOff();
    void SpawnBird();
    bool HasInit() const { return m_HasInit; }
    bool IsWaitingToSalute() const { return IsRunning(m_SaluteWait); }

    engine::Handle<InfoBubble> m_InfoBubble;
    engine::Handle<Animated> m_Anim;
    std::string m_Bird_template;
    engine::Handle<engine::SceneObject> m_BirdPosition;
    engine::Handle<engine::SceneObject> m_Bird;
    int m_BirdFlyingOffTimer = 0;
    std::vector<engine::Handle<engine::SpriteRenderer>> m_BoardSprites;
    engine::Handle<engine::SceneObject> m_CloudPlatform;
    std::string m_PixieMinigame;
    // Its shop, as authored with the character: the catalogue's name and the vendor's lines (terms).
    std::string m_ShopCatalogue = "LeaderboardNPC";
    std::string m_OpeningLineinShop;
    std::string m_FirstEverOpeningDialogue;
    std::string m_NotEnoughGold;
    bool firstEver = false;
    // The picture whose x scale is the facing; the object itself when not set.
    engine::Handle<engine::SceneObject> m_FlipPivot;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    void SetAnimDelegates();
    engine::Routine SaluteWhenOnLeftSide();
    std::string CurrentAnimation() const;

    bool m_HasInit = false;
    bool m_DelegatesSet = false;
    engine::RoutineHandle m_SaluteWait{};
};
