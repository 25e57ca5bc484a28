#pragma once
// The genie of a lamp: in a run a vendor of one free wish category. Picking a category chooses a
// wish of it and a curse that does not clash with it, announced in a five-line closing dialogue
// and granted as the dialogue reaches them. As a character it rises from its lamp, hovers, and
// vanishes in smoke when its shop closes; in the final mission it leads into the genie boss.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "items/genie/GenieLinks.hpp"
#include "save/DifficultySettings.hpp"

class Animated;
class Level;
class Player;

class Genie : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Genie";
    enum class WISH_CATEGORY : int { RICHES = 0, HEALTH = 1, POWER = 2, INSIGHT = 3, AID = 4 };

    struct WISH {
        WISH_CATEGORY category = WISH_CATEGORY::RICHES;
        std::string textID;
        std::vector<DifficultySettings::ID> IDs;
        std::vector<std::string> nonCompatibleCurseTextIds;
    };
    struct CURSE {
        DifficultySettings::ID ID = DifficultySettings::ID::FOLLOW_KEYS_BREAK_IN_ONE_HIT;
    };

    // The shop's items and the special offers.
    static constexpr std::string_view kPixiesItem = "GENIE_PIXIES";
    static constexpr std::string_view kPixiesReplayItem = "GENIE_PIXIES_REPLAY";
    static constexpr std::string_view kCurseItem = "GENIE_CURSE";
    static constexpr std::string_view kFinalQuest = "A_NEW_RADIDI";
    static constexpr int kFadeSteps = 8;
    static constexpr float kHoverHeight = 3.0f;
    static constexpr float kHoverPeriod = 14.0f;
    static constexpr int kJingleMusicOutSteps = 425;
    static constexpr float kNeutralLineSeconds = 1.0f;

    static void RegisterTemplate();
    // The category a shop item names ("GENIE_RICHES" ... "GENIE_AID"); -1 for another item.
    static int CategoryOfItem(std::string_view itemId);
    // The genie in the current level, when one is there.
    static Genie* InCurrentLevel();

    Genie();

    // The wish tables as the constructor builds them.
    static std::vector<WISH> BuildWishes();
    static std::vector<CURSE> BuildCurses();
    static std::string WishDialogueId(const WISH& wish);
    static std::string CurseDialogueId(const CURSE& curse);

    void SelectWishAndCurseForCategory(WISH_CATEGORY category);
    void GenerateWishDialogue(const std::string& wishTextId, const std::string& curseTextId);
    void StartWishEvent();
    void AnnouceCurse();
    void StarCurseEndEvent();
    void StopCurseEvent();
    void ApplyWish();
    void ApplyCurse();
    // The wish trail arrived: the dialogue goes on and the wish is granted.
    void OnWishTrailArrived();

    // The character.
    void AppearFromLamp();
    void OnAppearEnd();
    static void JingleSFX();
    static void ClickFingersSFX();
    static void DisappearSFX();
    void SetIsAllowedToHover(bool value);
    void OnCloseShopInteraction(bool hasBoughtAnyItem);
    void OverrideListForFinalMission();
    void OverrideListForReplay();
    void GenerateWishDialogueForFinalMission();
    void GenerateDialogueForReplayMission();
    void TeleportToLamp();
    // One fixed step of hovering and fading (public: a freeze bypass may run it too).
    void UpdateHoveringWithTimescaleBypass();
    // The closing dialogue plays (the box, or each line's event one a second without one) and
    // closed runs after it; false when there is nothing to say (closed is not run).
    bool PlayOutroDialogue(std::function<void()> closed = {});
    // The same in the dialogue box only; false when there is nothing to say or no box to say it in.
    bool TellOutroInBox(std::function<void()> closed);
    // The vendor opens with the current list.
    void OpenShop();
    // Until a shop screen is linked: the next confirm press takes the offer's first item, the
    // closing dialogue plays and the shop closes.
    void CloseStandInOffer();
    bool StandInOfferOpen() const { return m_StandInOfferOpen; }
    // The stand-in offer closed: the closing dialogue plays, then the genie goes.
    void CloseShopWithOutro(bool hasBoughtAnyItem);
    void SetShopPromptOn(bool on) { m_ShopPromptOn = on; }
    bool ShopPromptOn() const { return m_ShopPromptOn; }

    engine::Routine SpawnParticlesFromGenie(engine::Vec3 pos, int total, float timeGap, float bigSmokePercentage,
                                            float globalOffsetScale);
    engine::Routine SpawnParticlesOnPlayer();
    engine::Routine SpawnDisapperaParticleFromPlayer(engine::Vec3 pos);
    engine::Routine EndSequenceToGenieBossCor();

    // Hub scene hooks.
    void TTOH40GenieDialogueClose();
    void OnANMConfessionEnd(bool goingRight);

    Animated* m_Anim = nullptr;
    engine::SceneObject* m_Picture = nullptr;       // the animated picture, a child
    engine::SceneObject* m_LampObject = nullptr;    // the genie's own lamp picture
    engine::SceneObject* m_CenterParticlesPos = nullptr;
    engine::SceneObject* m_WishEffectPos = nullptr;
    class GenieLamp* m_Lamp = nullptr;              // the lamp above this genie

    std::vector<std::string> m_ShopItems;
    std::vector<GenieLinks::DialogueLine> m_OutroDialogue;
    bool m_PickOneItemOnly = true;
    bool m_FreeItems = true;
    bool m_ShopPromptOn = true;

    int m_DisappearTimer = 0;
    bool m_WishHasBeenGiven = false;
    bool m_WillPlayGeniePreBossSequence = false;
    bool m_WillReplayGenieBoss = false;
    std::vector<WISH> m_Wishes;
    std::vector<CURSE> m_Curses;
    WISH m_Wish;
    CURSE m_Curse;
    static inline std::string WishID;
    static inline std::string CurseID;
    int m_HoveringTimer = 0;
    bool m_IsAllowedToHover = true;
    bool m_HasClosedDialogueTTOH40 = false;
    engine::Vec3 m_OwlStartPosition{};
    static inline bool playedJingle = false;
    bool m_InHub = false;
    // The lead-in's flash, counted frames and whether it runs.
    float m_Flash = 0.0f;
    bool m_FadeStarted = false;
    // The closing dialogue waits for the wish trail.
    bool m_DialoguePaused = false;
    // The lead into the genie boss: the fade takes the hero (and the owl of this level) with it.
    bool m_InLeadIn = false;
    Level* m_LeadInOwlLevel = nullptr;
    bool m_OwlArrived = false;
    static constexpr engine::Color kLeadInFlash{42.0f / 255.0f, 201.0f / 255.0f, 30.0f / 255.0f, 1.0f};

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    void SetPictureAlpha(float alpha);
    void EndLeadInFade();
    void BurstFromCentre(int total, float gap, float bigSmoke, float scale);
    engine::Routine PlayLinesOneASecond(std::vector<GenieLinks::DialogueLine> lines, std::function<void()> closed);

    // The stand-in offer: open, and whether the press that opened it has passed.
    bool m_StandInOfferOpen = false;
    bool m_StandInOfferArmed = false;
};
