#pragma once
// The hub's controller: it decides at the hub's creation whether the intro cutscene plays, shows the
// scenery by progress, sets up the vendors, raises the hub's populate event once its characters may
// place themselves, runs the intro's timer and its skip, flickers the fire light and lends trails to
// the fireflies. Scene references left empty (scenery not authored yet) are skipped.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "story/sequences/ISkippableSequence.hpp"

namespace engine {
class SpriteRenderer;
}
class InfoBubble;
class Owl;
class StageController;

// The guild entry map's boot, built by the minigames: the hub throws it out of a dug spot, or lays
// it down already landed when the hub loads with its quest past the boot stage.
class IGuildEntryMapBoot {
public:
    virtual ~IGuildEntryMapBoot() = default;
    virtual void Init() = 0;
    virtual void Fire() = 0;
    virtual void SetLanded() = 0;
};

class Overworld : public engine::Component, public ISkippableSequence {
public:
    static constexpr std::string_view VARUZU_VEVORU_GRAVE = "varuzu vevoru grave";
    static constexpr std::string_view VARUZU_VEVORU_HAND = "varuzu vevoru hand";
    static constexpr std::string_view TOTAL_RUNS_FINISHED = "total runs";
    static constexpr std::string_view HAS_SEEN_INTRO_CUTSCENE = "has seen intro cutscene";
    static constexpr std::string_view LEVEL_PIT = "lvl_overworld_pit";
    static constexpr std::string_view LEVEL_SHOP = "lvl_shop";
    static constexpr std::string_view LEVEL_LEFT = "lvl_overworld_left";
    static constexpr std::string_view LEVEL_GUILD = "lvl_overworld_guild";
    static constexpr std::string_view LEVEL_GUILD_SECRET = "lvl_overworld_guild_secret";
    static constexpr int SORTING_ORDER_LEADERBOARD_SIGN = -1000;
    static constexpr int SORTING_ORDER_BACKGROUND_NPC = -900;
    static constexpr int SORTING_ORDER_WAGON = -800;
    static constexpr int SORTING_ORDER_CAMPFIRE_BACK = -750;
    static constexpr int SORTING_ORDER_CAMPFIRE_FRONT = -700;
    static constexpr int SORTING_ORDER_WALKON_MIN = -600;
    static constexpr int SORTING_ORDER_WALKON_MAX = -550;
    static constexpr int SORTING_ORDER_GRASS_TUFTS_FOREGROUND = -500;

    // The intro runs this many fixed steps after the title hands over (the counter starts at 1).
    static constexpr int kIntroEndTimer = 1033;
    static constexpr int kMusicAfterIntroFrames = 25;
    // Where the intro leaves the hero: by the log in the pit.
    static constexpr engine::Vec2 kHeroAfterIntro{75.0f, -224.0f};
    static constexpr std::string_view kEndCutsceneLog = "Overworld.OnEndCutscene";
    static constexpr std::string_view kFinishedEndCutsceneLog = "Finished Overworld.OnEndCutscene";
    static constexpr std::string_view kSealOfVirtueTerm = "UI_SEAL_OF_VIRTUE_OBTAINED";
    static constexpr std::string_view kSealOfVirtueSound = "ally jingle";
    static constexpr std::string_view kGuildEntryMapBootTemplate = "guild_entry_map_boot";
    // The hub controller's authored values (data/templates/Overworld.json) and its named points.
    static constexpr std::string_view kTemplateName = "Overworld";
    static constexpr std::string_view kSecretPassage = "Secret Passage";

    // The stage controller's hub controller, when it has one.
    static Overworld* FromStage();
    // The set-up of its first active frame has run (what the hub's characters read then is in place).
    bool HasSetUp() const { return m_SetUpOnFirstActiveDone; }
    // Builds the hub controller under the stage (its intro cutscene root and fire light with it) and
    // makes it the stage's; the creation set-up runs at once, the first-active one on its first frame.
    static Overworld& Create(StageController& stage);
    // Raised once per hub set-up, when the hub's characters and conditioned objects may place themselves.
    static engine::Event<>& OnPopulateEvent();
    // The seal-of-virtue text: "n/3 " in the guild's yellow, then the translated notice.
    static std::string SealOfVirtueText(int completed);
    static void SendSealOfVirtueNotification();

    // ISkippableSequence
    bool IsSkippable() const override;
    bool IsUsingSkipInput() const override;

    void HideGameStartRavadaVuzazi(bool hidden);
    void SetShopKeepers(bool forceInactive);
    void SetArmourer(bool forceInactive);
    void SetArmourerSign(bool showBrb);
    void ReadArmourerSign();
    void OnArmourerSignClose();
    void CloseArmourerSignInfoBubble();
    static void SetVaruzuVevoruGrave(int state, bool save);
    void PositionBackgroundElementsInWorld();
    // The title screen starts the intro: the scenery goes back under the cutscene and the timer runs.
    void ResetParentsIntoCutscene();
    void StartIntroTimer() { m_Timer = 1; }
    void EndCutScene(bool isSkipping);
    // A free trail, activated; a new one when every trail is in use. Given back by deactivating it.
    engine::SceneObject* GetFireflyTrail();
    // Throws the boot from a dug spot, in the stage's current level; false (logged) without its template.
    static bool FireGuildEntryMapBoot(engine::Vec3 position);

    // The creation set-up and the first-active one (Create and the first frame call them).
    void SetUpOnCreate();
    void SetUpOnFirstActive();
    bool IsIntroPlaying() const { return m_WillPlayIntroCutscene; }
    // The owl placed in the hub's rooms, when one is.
    static Owl* FindHubOwl();
    // The boot made from its template in the stage's current level, initialised; null (logged) without one.
    static IGuildEntryMapBoot* CreateGuildEntryMapBoot(engine::Vec3 position);
    int Timer() const { return m_Timer; }
    int NoMusicTimer() const { return m_NoMusicTimer; }

    // Scene references.
    engine::Handle<engine::SceneObject> m_CutScene;
    engine::Handle<engine::SceneObject> m_BlockedGround;
    engine::Handle<engine::SceneObject> m_CampFire;
    engine::Handle<engine::SceneObject> m_GlowingTrees;
    engine::Handle<engine::SceneObject> m_LitGround;
    engine::Handle<engine::SceneObject> m_CampFireParent;
    engine::Handle<engine::SceneObject> m_GlowingTreesParent;
    engine::Handle<engine::SceneObject> m_LitGroundParent;
    engine::Handle<engine::SceneObject> m_MiddleTreesNotInCutscene;
    engine::Handle<engine::SceneObject> m_CastleWithTop;
    engine::Handle<engine::SceneObject> m_CastleWithoutTop;
    std::string m_CastleTrueEndingSprite;
    engine::Handle<engine::SceneObject> m_RidurRock1;
    engine::Handle<engine::SceneObject> m_RidurRock2;
    engine::Handle<engine::SceneObject> m_RidurRock3;
    engine::Handle<engine::SpriteRenderer> m_FireLight;
    engine::Handle<engine::SceneObject> m_GameStartRavadaVuzaziInstance;
    // Where the hero sleeps at the start and where the shield companion sits by the well (world points).
    engine::Handle<engine::SceneObject> m_GameStartDelvarAnchor;
    engine::Handle<engine::SceneObject> m_GameStartEUnlockPromptRavadaVuzaziAnchor;
    engine::Handle<engine::SceneObject> m_Smuggler;
    engine::Handle<engine::SceneObject> m_BlackZirove;
    engine::Handle<engine::SceneObject> m_Armourer;
    engine::Handle<engine::SceneObject> m_Grave;
    engine::Handle<engine::SceneObject> m_RarizZazuzo;
    engine::Handle<engine::SceneObject> m_ArmourerSign;
    engine::Handle<InfoBubble> m_InfoBubble;   // the sign's
    CharacterDialogue m_BrbDialogue{"ARMOURER_BRB"};
    engine::Handle<engine::SceneObject> m_WagonMerchant;

    // State other folders read and set.
    bool HasPlayedIntroCutscene = false;
    static inline bool WillPlayNPCFireplaceAnimation = false;
    // The hub's 10 % roll for the shield companion sitting by the well with a random line.
    bool m_RavadaVuzaziShouldSitByWellWithRandomDialogue = false;
    bool firefliesShouldDisperse = false;
    bool firefliesShouldHideWhenOffscreen = false;
    bool firefliesShouldReturn = false;
    bool firefliesShouldHide = false;
    bool m_PixieCanPopOutOnSign = true;
    std::vector<engine::Handle<engine::SceneObject>> m_FireflyTrailPool;
    // The fire light's alpha of the last rendered frame.
    float FireLightAlpha() const { return m_FireLightAlpha; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void EndOfCutscene();
    void PlaceBlueprintByTheLog();
    void HideHero();
    void PlayDueCreditsCutscene();
    void ShowHero();
    void ReEnable();
    engine::Routine SkipRoutine();
    engine::Routine FireLightRoutine();
    engine::SceneObject& MakeFireflyTrail();

    bool m_WillPlayIntroCutscene = false;
    bool m_SetUpOnCreateDone = false;
    bool m_SetUpOnFirstActiveDone = false;
    int m_Timer = 0;
    int m_NoMusicTimer = 0;
    float m_FireLightAlpha = 1.0f;
    engine::EventToken m_NewItemCloseToken = 0;
    std::vector<engine::Handle<engine::SpriteRenderer>> m_HiddenHeroRenderers;
};
