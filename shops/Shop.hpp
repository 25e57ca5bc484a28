#pragma once
// The hub's shop building in the shop level: the door opens and closes by itself as the hero walks
// in and out, the facade and roof fade to show the inside, the fireplace glows in a fixed flicker,
// the signs squeak and bounce the hero, and the talking fireplace hides the passage to the
// adventurers' guild (started and completed by talking to it, then walked into).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "story/sequences/ISkippableSequence.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class InfoBubble;
class ShopBell;
class Vurezuvar;

class Shop : public engine::Component, public ISkippableSequence {
public:
    static constexpr std::string_view kTemplateName = "Shop";
    static constexpr std::string_view kLevelShop = "lvl_shop";
    static constexpr std::string_view kFireplaceLock = "shop fireplace";
    static constexpr std::string_view kSwipeLog = "SwipeToGuild";
    // Door thresholds, in the building's own space: in past x 646 below y -150, out left of 646 (and
    // 35 further per follow item trailing a hero who faces left).
    static constexpr float kDoorX = 646.0f;
    static constexpr float kDoorBelowY = -150.0f;
    static constexpr float kFollowItemSpacing = 35.0f;
    static constexpr float kFloorFrontMaxX = 724.0f;
    static constexpr int kFadeOutDelay = 14;   // steps before the facade starts to go
    static constexpr int kFadeInDelay = 20;
    static constexpr float kFadeStep = 0.22f;
    static constexpr int kGlowHoldSteps = 3;
    static constexpr int kGlowCycle = 84;
    static constexpr std::array<float, 28> kOrangeValues = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f,
                                                            5.5f, 6.0f, 6.5f, 7.0f, 6.5f, 6.0f, 5.5f, 5.0f, 4.5f, 4.0f,
                                                            3.5f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f, 0.5f, 0.0f};
    // The walk into the fireplace.
    static constexpr float kFireplaceWalkInX = -25.0f;
    static constexpr float kFireplaceStepInX = 8.0f;
    static constexpr int kFireOutOpenFrame = 26;
    static constexpr float kBounceVelocity = 520.0f;
    static constexpr int kFireflies = 10;
    static constexpr int kSmithReliefFrame = 155;   // of the fireplace's "guild panic"
    static constexpr int kDustPanicFrame = 86;
    // The smith's sign ("back soon"): on its second line Vurezuvar comes out to answer it.
    static constexpr std::string_view kSmithSignLine = "RIRERUZ_SIGN_LINE_1";
    static constexpr std::string_view kFireflyTemplate = "Shop_firefly";

    // The current building in the hub, when one is built.
    static Shop* Current();
    // The right-hand sign's x: the camera's right edge less 25.
    static float GetSignX();

    // Links, set by the template.
    engine::Handle<engine::SceneObject> m_DoorClosed, m_DoorOpen;
    Animated* m_DoorOpenAnim = nullptr;
    std::array<engine::Handle<engine::SpriteRenderer>, 2> m_ShopFrontLayers;
    std::vector<engine::Handle<engine::SpriteRenderer>> m_AdditionalRoofLayersToFadeInShop;
    engine::Handle<engine::SpriteRenderer> m_RoofRend, m_DoorWall;
    engine::Handle<engine::SceneObject> m_FloorFrontLayer;
    engine::Handle<engine::SpriteRenderer> m_OrangeSR, m_FireplaceFrontGlow;
    Animated* m_SignAnim = nullptr;
    Animated* m_NewSignAnim = nullptr;
    Animated* m_BellSignAnim = nullptr;
    engine::Handle<engine::SceneObject> m_ArrowSign;
    // The smith's sign by his empty anvil (the hub shows it while he is away) and its bubble.
    engine::Handle<engine::SceneObject> m_SmithSign;
    engine::Handle<InfoBubble> m_SmithSignBubble;
    // Firefly templates: the first is the one the shop lets loose in its level.
    std::string m_FireFly1_prefab, m_FireFly2_prefab;
    Vurezuvar* m_Vurezuvar = nullptr;
    ShopBell* m_Bell = nullptr;
    // The counter the bell stands on: a sale brings it forward with the bell and the shopkeeper.
    engine::Handle<engine::SpriteRenderer> m_Counter;
    Animated* m_FireplaceAnim = nullptr;
    engine::Handle<engine::SceneObject> m_RecolourQZObj, m_FireplaceStep, m_FireplaceFront;
    // The dust the guild's members raise as they dive into the fireplace (shown at frame 86 of the panic).
    engine::Handle<engine::SceneObject> m_DustPanic;
    engine::Handle<InfoBubble> m_FireplaceInfoBubble;
    // The chandelier that turns into the pixie game's while one runs: its first animation's frames are
    // swapped for these and put back at the game's shut-down.
    Animated* m_ChandelierAnimatedForPixieMinigame = nullptr;
    std::vector<engine::SpritePtr> m_PixieMinigameChandelierSprites;
    std::vector<engine::SpritePtr> m_PixieMinigameChandelierSpritesStore;
    int m_PixieToken = 0;
    void OnPixieMinigameStart();
    void OnPixieMinigameShutDown();
    // The fireplace's dialogues, each named by its first line's term.
    std::string m_Guild_Entry_Fireplace_Start, m_Guild_Entry_Fireplace_Stage_0, m_Guild_Entry_Fireplace_Stage_10;
    // Where the building's own space (the door thresholds') has its origin, from its object.
    engine::Vec2 m_SpaceOrigin{};
    // State.
    int m_OrangeIndex = 0;
    float m_Opacity = 2.0f;
    int m_FadeOutTimer = 0;
    int m_FadeInTimer = 0;
    bool m_DoorIsClosed = true;
    bool m_SaveNPCsEnteredFireplace = false;
    bool isListeningForFireplaceDialogue = false;
    bool isFireplaceTalking = false;

    // ISkippableSequence
    bool IsSkippable() const override { return m_WalkPhase != WalkPhase::NONE; }
    bool IsUsingSkipInput() const override { return m_WalkPhase != WalkPhase::NONE; }

    void AttachAnimationHandlers();
    // The hub's set-up of the shop: the shopkeeper at his desk or not, and while the guild's members are
    // due in the fireplace the bell's guild-entry line as the shop's greeting.
    void ApplyHubSetUp();
    void Step();
    void OpenDoor();
    void CloseDoor();
    // The glow's alpha this step before its flicker: v / 70 with the door open, v / 15 shut.
    float GlowAlpha() const;
    void OnInteractFireplace();
    void UpdateFireplaceInfoBubbleActive();
    void ActivateFirePlaceSecret();
    void WalkStep();
    void StartQZAnimationToGuild();
    void SwipeToGuild();
    void OnSkip() { SwipeToGuild(); }
    void OnReturnFromGuild();
    void ExitWalkStep();
    void SignPlayerBounce(bool bopped);
    void SetBubblesUnderShopEnabled(bool enabled);
    // Ten fireflies from the first template, each with a home along the shop's level.
    void SpawnFireflies();
    // While the smith's sign is read and Vurezuvar is away: on its second line he comes out, without
    // opening the shop, and the hero turns to him.
    void SignLineStep();
    // The hub takes the smith's sign: it shows it while he is away and reads it out.
    void HandSmithSignToHub();
    // While the fireplace's dialogue runs: its own lines make it talk, anyone else's end the talking.
    void UpdateFireplaceTalkingAnimation(CharacterCatalogue::CHARACTER_ID nextSpeaker);
    bool IsWalkingIn() const { return m_WalkPhase != WalkPhase::NONE; }
    bool IsWalkingOut() const { return m_ExitWalk; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFixedUpdate() override { Step(); }
    void OnUpdate() override;
    void OnDestroy() override;

private:
    enum class WalkPhase { NONE, TO_FIREPLACE, WAIT_FOR_FIRE, INTO_FIREPLACE, INSIDE };
    float FireplaceX() const;
    void SetFacadeAlpha(const engine::Handle<engine::SpriteRenderer>& layer, float alpha, bool active);
    void EndFireplaceDialogue(int questAction);
    void StopWalk();

    WalkPhase m_WalkPhase = WalkPhase::NONE;
    bool m_WalkFirstStep = false;
    float m_WalkTargetX = 0.0f;
    bool m_ExitWalk = false;
    float m_ExitTargetX = 0.0f;
    int m_ReturnDelay = 0;
    bool m_Swiping = false;
    engine::EventToken m_QuestToken = 0;
    engine::EventToken m_SpeakerToken = 0;
    bool m_WasInShopLevel = false;
};
