#pragma once
// Everything around a boss fight that is the same for every boss: the hero's entry (input lock,
// facing, camera pan and lock, display out), the intro dialogue and its skip windows, the end of the
// intro (input back, boss bar, boss music), the untouched feat and the bookkeeping of a defeat.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bosses/framework/BossId.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "story/sequences/ISkippableSequence.hpp"

class Level;

class BossRoomEvents : public engine::Component, public ISkippableSequence {
public:
    using BOSS = BossId::BOSS;

    // What a defeat books, by boss.
    struct Booking {
        bool defeatKey = false;
        bool bossGem = false;
        int memento = -1;   // the Memento::ID, or -1 for none
    };
    static Booking BookingFor(BOSS boss);
    static constexpr std::string_view kInputLock = "boss dialogue";
    static constexpr std::string_view kBadNewsItem = "BOSS_BAD_NEWS";
    static constexpr int kFeatUntouched = 33;
    static constexpr float kDrillTargetOffsetX = 219.9256f;

    // The room of the given level (its boss object's), or none.
    static BossRoomEvents* Of(const Level* level);
    // The room of the stage's current level, or none.
    static BossRoomEvents* Current();

    BOSS GetBossID() const { return m_BossID; }
    void OnPlayerEnterRoom(Level& level);
    void ShowDialogue();
    void OnBossIntroEnded(Enemy* boss);
    void OnBossIntroStopOverridingPauseInput() { m_IsOverridingPauseInput = false; }
    void IntroPartNoLongerSkippable();
    void OnSkipPreDialogue();
    void OnSkipPostDialogue();
    static bool PlayerHasBadNews();
    void ShowBossHealth(const Enemy* boss);
    // The bad-news drop alone (the enchantress's own intro calls it).
    void DoBadNews();
    void OnDeath(Enemy::DeathData* data);
    void AdvanceBossPhase();
    void FeatUntouchedOnPlayerTakeDamage();
    // The developer harness's boss health: the boss's Enemy, and the bar when it shows.
    void SetBossHealth(float health);
    // The first room's fight as the harness's end line shows it: -, entered, dialogue, fight,
    // defeatP<phase> or done.
    static std::string StateField();

    // The facing sign the defeat sequence reads from its scale: -1 when the boss stands right of
    // the hero. The drill boss off its wall faces by the room's drill target instead.
    static float DefeatScaleSign(BOSS boss, float roomX, float heroX, float sequenceX, float levelLeftX,
                                 bool drillBossOnWall);

    bool IsSkippable() const override { return m_IsIntroPartSkippable; }
    bool IsUsingSkipInput() const override { return m_IsOverridingPauseInput || m_IsIntroPartSkippable; }

    // Authored per room.
    BOSS m_BossID = BOSS::NONE;
    std::vector<CharacterDialogue> m_CharacterDialogues;
    bool m_ShowDialogueAtTopOfScreen = true;
    bool m_PlayDialogAfterEnter = true;
    bool m_CenterCamOnLevel = false;
    float m_CameraOffset = 0.0f;
    bool m_AdjustPlayerPosition = true;
    bool m_PanAndLockCamera = true;
    bool m_IntroPreventsPause = true;
    float m_PreDialogueDelaySeconds = 1.0f;
    bool m_ManageShowingHealthBar = true;
    bool m_ManageHidingHealthBar = true;
    bool m_ShowHealthAtStartOfBadNewsAutomatically = true;
    engine::EventList m_PlayerEnterRoomEvent;
    engine::EventList m_DialogueShowEvent;
    engine::EventList m_DialogueEndEvent;
    bool m_HasSkippablePreDialogue = false;
    engine::EventList m_SkipPreDialogueEvent;
    bool m_HasSkippablePostDialogue = false;
    engine::EventList m_SkipPostDialogueEvent;
    engine::Vec3 m_DeathPrefabOffset;
    engine::Handle<engine::SceneObject> m_CustomDeathPrefabOrigin;
    bool m_UseLocalPosition = false;
    std::string m_DeathPrefab;
    // The developer harness's choice of ending for this room's boss (a BossAnimation), or -1.
    int m_DefeatBranchOverride = -1;
    // The room's breaking background, placed over the level when the hero enters; none without.
    std::string m_BackgroundTemplate;
    engine::EventList m_AdvancePhase;
    // A boss whose intro must reach a point before the dialogue shows answers here; none: at once.
    std::function<bool()> m_IntroCanPlayDialogue;
    // A boss whose later phases set their own health hears the harness's health here too.
    std::function<void(float)> m_HarnessHealthHook;

    // Run time.
    Level* m_Level = nullptr;
    bool m_IsIntroPartSkippable = false;
    bool m_IsOverridingPauseInput = false;
    bool m_Feat_Untouched = true;
    bool m_Feat_Untouched_TrackHits = false;
    bool DontDoDialogue = false;
    bool IntroHasEnded = false;
    bool DialogueHasEnded = false;
    bool BadNewsHasHitBoss = false;
    bool m_Entered = false;
    bool m_Defeated = false;
    // The defeat sequence object OnDeath made, or none.
    engine::Handle<engine::SceneObject> m_DeathObject;
    // The defeat sequence has handed control back (or there was none to run).
    bool m_DefeatSequenceDone = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine CheckForPanningDoneCor();
    engine::Routine CheckForDialogueEndedCor();
    engine::Routine OnDialogueEnd();
    engine::Routine BadNewsCor();
    engine::Routine OnBadNewsStart();
    void StopSkipListener();
    void BookDefeat();

    engine::RoutineHandle m_BadNewsWait;
    engine::EventToken m_DamageToken{};
    bool m_Subscribed = false;
};
