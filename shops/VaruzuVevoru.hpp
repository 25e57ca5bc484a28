#pragma once
// The move master as a run vendor: he sells the moves the hero has won from his challenges, parries
// every shovel hit, and, distracted by a fallen stone, lets one hit land, which earns a feat and
// halves his prices once. Sits on the vendor's object, which opens the shop screen on a hit. In the
// crypt at the end of the path-of-the-dead maze he stands with his brother and gives one move for
// free instead of selling, then asks whether the hero wants out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"

class Animated;
class CharacterDialogue;
class InGameShop;
class InfoBubble;
namespace engine {
class BoxCollider;
}
class Level;
class Player;

class VaruzuVevoru : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "VaruzuVevoru";
    static constexpr std::string_view kStoneTemplate = "Stone_big";
    static constexpr std::string_view kStoneLayer = "a";
    static constexpr std::string_view kIntroAllMoves = "VARUZU_VEVORU_INTRO";
    static constexpr std::string_view kIntroMore = "VARUZU_VEVORU_INTRO_MORE";
    static constexpr std::string_view kOutroFindGrave = "VARUZU_VEVORU_OUTRO_FIND_GRAVE_LINE_1";
    static constexpr std::string_view kOutroMoreItems = "VARUZU_VEVORU_OUTRO_MORE_ITEMS_LINE_1";
    static constexpr std::string_view kParrySound = "radidi_parry";
    static constexpr std::string_view kHitSound = "enemy_hit";
    static constexpr std::string_view kFeat = "VARUZUVEVORU";
    static constexpr std::string_view kBrotherTemplate = "VaruzuVevoru_brother";
    static constexpr std::string_view kRewardMove = "MOVE_ATTACK_CHARGE_FLARE_RAZER";
    static constexpr std::string_view kRewardTitle = "VARUZU_VEVORU_BROTHER_REWARD_NAME";
    // The crypt's dialogues, each the first term of its run.
    static constexpr std::string_view kCryptDialogue = "VARUZU_VEVORU_CRYPT_COMPLETE_LINE_1";
    static constexpr std::string_view kCryptOutro = "VARUZU_VEVORU_CRYPT_COMPLETE_OUTRO_LINE_1";
    static constexpr std::string_view kCryptAgainDialogue = "VARUZU_VEVORU_CRYPT_COMPLETE_AGAIN_LINE_1";
    static constexpr std::string_view kCryptAgainOutro = "VARUZU_VEVORU_CRYPT_COMPLETE_AGAIN_OUTRO_LINE_1";
    static constexpr std::string_view kExitChoice = "VARUZU_VEVORU_CRYPT_COMPLETE_EXIT_CHOICE_LINE_1";
    // The lines that ask whether the hero wants out.
    static constexpr std::string_view kOutroChoiceLine = "VARUZU_VEVORU_CRYPT_COMPLETE_OUTRO_LINE_2";
    static constexpr std::string_view kAgainOutroChoiceLine = "VARUZU_VEVORU_CRYPT_COMPLETE_AGAIN_OUTRO_LINE_1";
    static constexpr std::string_view kExitChoiceLine = "VARUZU_VEVORU_CRYPT_COMPLETE_EXIT_CHOICE_LINE_1";
    static constexpr int kRewardStockSize = 1000;
    static constexpr float kBrotherOffsetX = 50.0f, kBrotherOffsetY = -49.0f;
    static constexpr int kStoneTries = 3;
    static constexpr float kDiscountPercent = 50.0f;

    // Authored.
    InGameShop* m_Shop = nullptr;
    Animated* m_Anim = nullptr;
    engine::Handle<engine::SceneObject> m_ImpactLow;
    engine::Handle<engine::SceneObject> m_ImpactHigh;

    bool GotHitWhenDistracted = false;

    // The shop's stock: the catalogue's moves the hero owns, in catalogue order, with the opening line.
    void CreateItemList(const std::vector<UpgradeItem>& catalogue);
    // A hit or a bop on him (bop: only a block).
    void OnHit(bool bopping);
    void OnInteractWithoutHit() { OnHit(false); }
    // A falling stone hit him: he looks away.
    void HitByRock();
    void BackToSleep(bool hasBoughtAnyItem);
    void Block(bool bopping);
    void TurnTowardsPlayer();
    // The brother faces the hero by his clip's name: " flip" on the side his right vector points to.
    void TurnBrotherTowardsPlayer();
    // The shop screen's title: the brother's reward in the crypt, the vendor's own name elsewhere.
    std::string GetShopTitle() const;
    // The current level is a maze room (MAZE_NORMAL): the crypt.
    bool InMazeCrypt() const;
    engine::SceneObject* Brother() const { return m_Brother.Get(); }
    bool HasClosedPathOfTheDeadReward() const { return m_HasClosedPathOfTheDeadReward; }
    bool ExitChoiceWasYes() const { return m_ExitChoiceWasYes; }
    // The crypt's handlers: the reward screen closed, the exit question closed, and the answer to
    // the way-out line of the reward's farewell or of the later question.
    void OnClosePathOfTheDeadRewardShop();
    void OnClosePathOfTheDeadExitChoice();
    // The way-out question's answer, asked after the reward shop or in the crypt's dialogue.
    void OnPathOfTheDeadExitChoice(CharacterDialogue& dialogue, int indexLine, bool accepted);
    // A crypt line started (the brothers act on some of them).
    void OnCryptLine(const std::string& term);
    // Up to three "Stone_big" two editor rows above him, ahead of where he faces; answers how many.
    int AddRocks(Level& level);
    bool HasAlreadyDoneDiscount() const { return m_HasAlreadyDoneDiscount; }
    bool HasSpawnedRocks() const { return m_HasSpawnedRocks; }
    std::string LastBlockSound() const { return m_LastBlockSound; }

    Level* m_Level = nullptr;
    InfoBubble* m_InfoBubble = nullptr;
    engine::BoxCollider* m_Collider = nullptr;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;
    // A stone knocked or dropped onto him draws his eye.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool IsFacingRight() const;
    bool StoneTileFree(const Level& level, int column, int row) const;
    void CreateBrother();
    void OpenPathOfTheDeadRewardShop();
    void AskPathOfTheDeadExit();
    void LeaveMazeOnYes();
    void EndBubbleInteraction();
    void FaceDirection(bool right);

    bool m_HasAlreadyDoneDiscount = false;
    bool m_HasSpawnedRocks = false;
    std::string m_LastBlockSound;
    engine::Handle<engine::SceneObject> m_Brother;
    bool m_HasClosedPathOfTheDeadReward = false;
    bool m_ExitChoiceWasYes = false;
    bool m_RewardCloseBound = false;
    mutable std::string m_LoggedTitle;
    std::uint64_t m_LineToken = 0;
};

namespace VaruzuVevoruTemplates {
// "VaruzuVevoru" (the side rooms' move shop) and "VaruzuVevoru_brother" (the crypt's), placeholder
// art until their sprites ship.
void RegisterTemplates();
} // namespace VaruzuVevoruTemplates
