/*
 * Runs the vendor of the block challenge from his offer to his reward. TakeInteraction opens the
 * shop with the challenge items; using one leads to SetChallengeVersion, which stores the item and
 * its price and starts DovoviMinigame after a delay. EndMission reports the result, and a win
 * schedules the reward shop, where the price flows back in small payments while OnItemPicked
 * counts the free picks and closes the shop. The stored item and price are read again for the
 * reward, so SetChallengeVersion has to come before it. Apart from this, the fixed step drives his
 * flexing and the sparks when the chaser's hand comes near.
 */
#include "minigames/dovovi/Dovovi.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/loc/Localization.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/text/TextComponent.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/characters/NPC.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "levelgen/Level.hpp"
#include "minigames/dovovi/DovoviMinigame.hpp"
#include "player/hero/Player.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopUI_new.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
constexpr float kRefundStartSeconds = 0.75f;
constexpr float kRefundStepSeconds = 0.1f;
constexpr std::string_view kBreakHardDirt = "BREAK_HARD_DIRT";
// These ids are left out of the reward offer even when the player owns them.
constexpr std::array<std::string_view, 4> kNeverRewarded = {"COG_STRING", "MAGIC_SCREWDRIVER", "CHAIN_EXPLODE", "DIRTWRECKER"};
// Both spellings of the placeholder, since a translated text may hold either.
const std::vector<std::string> kCountKeys = {"<x>", "<X>"};

constexpr float kSeatedBubbleLowViewHeight = 130.0f;
constexpr float kSeatedBubbleDrop = 4.0f;

Quests::Quest& ChallengeQuest() { return Quests::QuestCatalogue::GetQuest(Quests::QuestId::DOVOVI_MINIGAME); }

// This theme's win is recorded (an unknown fact counts as not recorded).
bool WonInThisTheme()
{
    const Quests::Quest& quest = ChallengeQuest();
    const std::string fact = "COMPLETED_IN_" + std::string(ThemeIdName(StageLink::Theme()));
    return quest.FactToIndex(fact) >= 0 && quest.IsFact(fact);
}

// The search goes on behind the inserted value, so a value that contains the key is not replaced
// again and the loop ends. The key must not be empty, as an empty one matches at every position.
std::string ReplaceAll(std::string text, std::string_view key, std::string_view value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) text.replace(at, key.size(), value);
    return text;
}
} // namespace

Dovovi* Dovovi::InLevel(Level& level) { return level.GetObject().GetComponentInChildren<Dovovi>(true); }

InGameShop* Dovovi::Shop() const { return GetObject().GetComponent<InGameShop>(); }

NPC* Dovovi::Character() const { return GetObject().GetComponent<NPC>(); }

InfoBubble* Dovovi::Bubble() const
{
    const NPC* npc = Character();
    return npc ? npc->m_InfoBubble.Get() : nullptr;
}

// Gives an empty string when there is no character or animator, which OnFixedUpdate takes as
// nothing to bring back to idle.
std::string Dovovi::CurrentAnimation() const
{
    const NPC* npc = Character();
    return npc && npc->m_Animated ? npc->m_Animated->GetCurrentAnimation() : std::string();
}

void Dovovi::Play(std::string_view anim)
{
    const NPC* npc = Character();
    if (npc && npc->m_Animated) npc->m_Animated->PlayAnimation(anim, true);
}

void Dovovi::OnInit()
{
    NPC* npc = Character();
    if (!npc) return;
    // On stage 0 he makes no offer (TakeInteraction declines there), so the method ends before the
    // bubble can be marked as important.
    if (StageLink::StageNumber() == 0) {
        npc->m_CustomAnimControl = true;
        npc->m_LookAtPlayerDuringDialogue = false;
        return;
    }
    InfoBubble* bubble = Bubble();
    // The mark needs both an unfinished quest and no win in this theme yet; EndMission takes it
    // off after a win.
    if (bubble && !ChallengeQuest().IsComplete() && !WonInThisTheme()) bubble->SetDoingImportantQuestDialogueBehaviour();
}

void Dovovi::OnInitSitting(bool /*goingRight*/)
{
    const NPC* npc = Character();
    const CameraController* camera = CameraController::Instance();
    // Only stage 0 with a view lower than 130 goes on; at exactly 130 the bubble stays where it
    // is.
    if (!npc || !camera || StageLink::StageNumber() != 0 || camera->HEIGHT >= kSeatedBubbleLowViewHeight) return;
    if (InfoBubble* seated = npc->m_SeatedInfoBubble.Get()) {
        const engine::Vec3 at = seated->GetObject().LocalPosition();
        // The drop is relative to the present place, so every call lowers the bubble by another 4
        // units.
        seated->GetObject().SetLocalPosition(engine::Vec3{at.x, at.y - kSeatedBubbleDrop, at.z});
    }
}

const CharacterDialogue* Dovovi::GetDialogueOverride()
{
    // Hands out a pointer to a member, which is valid only as long as this object lives.
    return StageLink::StageNumber() != 0 ? &m_AlreadyDoneDialogue : nullptr;
}

bool Dovovi::SetChallengeVersion(const UpgradeItem& omegaSawItem)
{
    StageController* stage = StageController::Instance();
    Dovovi* vendor = stage && stage->m_CurrentLevel ? InLevel(*stage->m_CurrentLevel) : nullptr;
    if (!vendor) {
        engine::Log::Error("block challenge: \"" + omegaSawItem.m_ID + "\" used where no Dovovi stands; nothing starts");
        return false;
    }
    vendor->m_CurrentSelectedOmegaSawItem = omegaSawItem;
    // The bubble stays off for the whole challenge; EndMission switches it on again, whether the
    // game was won or lost.
    if (InfoBubble* bubble = vendor->Bubble()) bubble->SetEnabled(false);
    // The delayed call holds a handle and not the raw pointer, because the vendor may be gone with
    // his level before the delay is over. Get then returns null and nothing starts.
    const engine::Handle<Dovovi> self(vendor);
    vendor->Invoke(std::string(kStartInvoke), kStartDelaySeconds, [self] {
        if (Dovovi* d = self.Get()) d->StartChallengeWithDelay();
    });
    // ReturnGems pays this amount back after a win, so the item passed in has to carry the price
    // really paid.
    ChosenEventPrice = omegaSawItem.m_Price;
    return true;
}

void Dovovi::StartChallengeWithDelay()
{
    StageController* stage = StageController::Instance();
    // Looked up afresh, since the current level may have changed during the delay.
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (!level) return;
    // Any id other than the training one starts the hard version.
    const auto type = m_CurrentSelectedOmegaSawItem.m_ID == kTrainingItem ? DovoviMinigame::ChaserType::DOVOVI_TRAINING
                                                                           : DovoviMinigame::ChaserType::DOVOVI_HARD;
    DovoviMinigame::OnStartGame(*level, type);
}

void Dovovi::EndMission(bool completed)
{
    InfoBubble* bubble = Bubble();
    if (bubble) bubble->SetEnabled(true);
    if (!completed) {
        // A reward call may still be waiting; without the cancel it would open the shop after a
        // lost game.
        CancelInvoke(kRewardInvoke);
        return;
    }
    const bool chaser = PersistentChasing::instance != nullptr && PersistentChasing::instance->IsActiveAndEnabled();
    const engine::Handle<Dovovi> self(this);
    // Runs under a name so that TakeInteraction can cancel it when the player talks to him before
    // the delay is over. Otherwise the reward shop would open a second time.
    Invoke(std::string(kRewardInvoke), chaser ? kRewardDelayWithChaserSeconds : kRewardDelaySeconds, [self] {
        if (Dovovi* d = self.Get()) d->ForceOpenRewardShop();
    });
    if (bubble) bubble->StopDoingImportantQuestDialogueBehaviour();
}

void Dovovi::ForceOpenRewardShop()
{
    Player* hero = StageController::CurrentHero();
    // Nothing schedules another try after this return; the reward is then reached by talking to
    // him, through TakeInteraction.
    if (!hero || hero->IsDead()) return;
    // Whatever he was doing (a swing, a jump, a ride on the owl) stops before the shop takes him.
    hero->ResetStates(true, true, true, true);
    OpenShopInteraction(SHOP_TYPE::REWARD);
}

// Returns true when he has opened a shop himself and false to leave the talk to the character's
// usual dialogue. The finished challenge is tested before the stage number, so a reward still owed
// comes ahead of any new offer.
bool Dovovi::TakeInteraction()
{
    InfoBubble* bubble = Bubble();
    if (m_Completed) {
        if (!m_SelectedItems.empty()) return false;   // the character's usual talk says he is done
        CancelInvoke(kRewardInvoke);
        // Stays set while the shop is open; OnCloseShopInteraction clears it.
        if (bubble) bubble->m_InteractionActive = true;
        OpenShopInteraction(SHOP_TYPE::REWARD);
        return true;
    }
    if (StageLink::StageNumber() == 0) return false;
    if (bubble) bubble->m_InteractionActive = true;
    OpenShopInteraction(SHOP_TYPE::OMEGA_SAW_DECISION);
    return true;
}

void Dovovi::OpenShopInteraction(SHOP_TYPE shopType)
{
    InGameShop* shop = Shop();
    if (!shop) {
        engine::Log::Error("Dovovi: no vendor component on his object; no shop opens");
        return;
    }
    if (shopType == SHOP_TYPE::OMEGA_SAW_DECISION) {
        // One shop component serves both purposes, so each branch sets the same group of fields. A
        // field set in one branch only would carry its value over into the other kind of shop.
        shop->SetType(InGameShop::SHOP_TYPE::DOVOVI_CHALLENGE);
        shop->PickOneItemOnly = true;
        shop->FreeItems = false;
        shop->CanCloseShop = true;
        shop->m_ShopkeeperDialogue = m_IntroChallengeDialogue;
        shop->m_OutroDialogue.clear();
        shop->m_CustomReactLine = nullptr;
        shop->m_CustomTitle = nullptr;
        Play(kOfferAnim);
    } else {
        shop->SetType(InGameShop::SHOP_TYPE::DOVOVI_REWARD);
        shop->m_ShopkeeperDialogue = m_IntroRewardDialogue;
        // The closing words for finished missions appear only while the player still lacks the
        // permanent item named by kBreakHardDirt; after that the usual outro returns.
        const bool missionsDone = ChallengeQuest().IsComplete() && Inventory::Player1Inventory &&
                                  !Inventory::Player1Inventory->DoesPlayerHavePermItem(kBreakHardDirt);
        shop->m_OutroDialogue = missionsDone ? m_MissionsCompleteOutroRewardDialogue : m_OutroRewardDialogue;
        shop->PickOneItemOnly = false;
        shop->FreeItems = true;
        // The player cannot leave by himself: OnItemPicked closes the shop once m_TotalToPick
        // items are taken.
        shop->CanCloseShop = false;
        // The two text callbacks stay stored in the shop after this method ends, so they hold a
        // handle and give an empty text once he is gone.
        const engine::Handle<Dovovi> self(this);
        shop->m_CustomReactLine = [self] {
            const Dovovi* d = self.Get();
            return d ? d->GetCustomReactLineInShop() : std::string();
        };
        shop->m_CustomTitle = [self] {
            const Dovovi* d = self.Get();
            return d ? d->GetTitleInRewardShop() : std::string();
        };
        StartRoutine(ReturnGems());
        StartRoutine(PlayVictoryPauseWithDelay());
    }
    // Comes before Hit because the title and the react line read m_TotalToPick, which is set in
    // here for the reward.
    CreateItemList(shopType);
    shop->m_ShopHasBeenOpen = false;
    shop->Hit();
}

std::vector<UpgradeItem> Dovovi::OwnedRewardCandidates()
{
    std::vector<UpgradeItem> owned;
    const Inventory* inventory = Inventory::Player1Inventory;
    if (!inventory) return owned;
    const HeroItemBuffs* buffs = HeroItemBuffs::Of(StageController::CurrentHero());
    for (const UpgradeItem& item : inventory->Catalogue()) {
        if (item.m_Type != UpgradeItem::TYPE::RELIC && item.m_Type != UpgradeItem::TYPE::BUFF) continue;
        if (std::find(kNeverRewarded.begin(), kNeverRewarded.end(), item.m_ID) != kNeverRewarded.end()) continue;
        // Keeps what the player owns permanently but does not already have in this run, neither as
        // a temporary item nor, by the next test, as a relic. Without a hero there are no buffs to
        // ask, and the temporary check is skipped.
        if (!inventory->DoesPlayerHavePermItem(item) || (buffs && buffs->HasPlayerTempItem(item.m_ID))) continue;
        if (inventory->HasRelicOfID(item.m_ID)) continue;
        owned.push_back(item);
    }
    return owned;
}

// Mixes the owned items into the fixed ones, strikes out those barred from the training version,
// then draws without putting back until the offer is full or nothing is left. The vectors passed
// in are not changed.
std::vector<UpgradeItem> Dovovi::DrawRewardOffer(const std::vector<UpgradeItem>& others, const std::vector<UpgradeItem>& owned,
                                                 const std::vector<UpgradeItem>& removeForTraining, bool training)
{
    std::vector<UpgradeItem> candidates = others;
    for (const UpgradeItem& item : owned) {
        const int count = static_cast<int>(candidates.size());
        // The upper bound is exclusive: with 3 candidates the place is 0 to 2, so the item lands
        // in front of an existing one and never at the very end. An empty list takes place 0
        // without using up a random number.
        const int at = count > 0 ? engine::Random::Range(0, count) : 0;
        candidates.insert(candidates.begin() + at, item);
    }
    if (training) {
        // Compares ids after the mixing, so the removal reaches both the fixed and the owned
        // items.
        std::erase_if(candidates, [&](const UpgradeItem& c) {
            return std::any_of(removeForTraining.begin(), removeForTraining.end(), [&](const UpgradeItem& r) { return r.m_ID == c.m_ID; });
        });
    }
    std::vector<UpgradeItem> offer;
    // An upper limit only, because each draw removes all entries with the chosen id. With A, A, B
    // and room for three, drawing A leaves just B, and the offer ends with two items; hence the
    // second test in the loop.
    const int draws = std::min(static_cast<int>(candidates.size()), kMaxOffered);
    for (int i = 0; i < draws && !candidates.empty(); ++i) {
        // Taken as a copy: the erase below shifts the elements, so a reference would end up on
        // another item while ids are still being compared.
        const UpgradeItem chosen = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
        offer.push_back(chosen);
        std::erase_if(candidates, [&](const UpgradeItem& c) { return c.m_ID == chosen.m_ID; });
    }
    return offer;
}

void Dovovi::CreateItemList(SHOP_TYPE shopType)
{
    InGameShop* shop = Shop();
    if (!shop) return;
    shop->m_ItemCatalogue.clear();
    if (shopType == SHOP_TYPE::OMEGA_SAW_DECISION) {
        shop->m_ItemCatalogue.push_back(m_OmegaTrainingItem);
        Quests::Quest& quest = ChallengeQuest();
        const bool drillBroken = ChaserNeighboursLink::Current().PersistentRidurDisabledByScrewdriver();
        const StageController* stage = StageController::Instance();
        const bool editor = stage && stage->IsEditorMode();
        // The hard version appears once the quest has started and left its stage 0, provided the
        // drill is not disabled; in editor mode it is there regardless.
        if ((quest.HasStarted() && !quest.IsStage(0) && !drillBroken) || editor) shop->m_ItemCatalogue.push_back(m_OmegaHardItem);
    } else {
        const bool training = m_CurrentSelectedOmegaSawItem.m_ID == kTrainingItem;
        shop->m_ItemCatalogue = DrawRewardOffer(m_OtherRewardItems, OwnedRewardCandidates(), m_RewardItemsToRemoveForTrainingVersion, training);
        // One pick after training and three after the hard version, but no more than the shop
        // holds. With only 2 items on offer the total is 2; a fixed 3 could never be reached, and
        // this shop does not close otherwise.
        m_TotalToPick = std::min(training ? 1 : 3, static_cast<int>(shop->m_ItemCatalogue.size()));
    }
    shop->m_TotalItemsForSale = static_cast<int>(shop->m_ItemCatalogue.size());
}

void Dovovi::OnItemPicked(const std::string& itemId)
{
    InGameShop* shop = Shop();
    if (!shop || shop->m_Type != InGameShop::SHOP_TYPE::DOVOVI_REWARD) return;
    // The first reaction comes when the intro ends, before any pick.
    if (!m_HasPickedFirstItem) {
        m_HasPickedFirstItem = true;
        return;
    }
    m_SelectedItems.push_back(itemId);
    // With three to pick, the first call only sets the flag above, the next three add an item
    // each, and the fourth call closes the shop.
    if (static_cast<int>(m_SelectedItems.size()) >= m_TotalToPick) ShopUI_new::Get().CloseShop(true, false, true);
}

void Dovovi::OnCloseShopInteraction(bool /*hasBoughtAnyItem*/)
{
    Play(kBackToIdleAnim);
    if (InfoBubble* bubble = Bubble()) bubble->m_InteractionActive = false;
}

void Dovovi::SetRandomFlexPose()
{
    // A look only: the system generator, never the run's.
    int pose = Utilities::SystemRandom().Next(3);
    // A repeated pose moves on to the next one: last 2 and drawn 2 gives (2 + 1) % 3 = 0, played
    // with the suffix 1. The same pose therefore never comes twice running, and the one after the
    // last is twice as likely as the other.
    if (pose == m_LastFlexPose) pose = (pose + 1) % 3;
    Play(std::string(kFlexAnimPrefix) + std::to_string(pose + 1));
    m_LastFlexPose = pose;
}

void Dovovi::OnReactToOmegaSaw()
{
    if (m_NoFlexTimer > kFlexGapSteps) SetRandomFlexPose();
    // Reset on every call, even when no pose was started. Reactions in quick succession thus give
    // one pose, and the next needs a gap of more than kFlexGapSteps.
    m_NoFlexTimer = 0;
}

void Dovovi::OnFixedUpdate()
{
    if (StageLink::StageNumber() == 0) return;
    ++m_NoFlexTimer;
    if (m_NoFlexTimer > kBackToIdleAfterSteps) {
        const std::string now = CurrentAnimation();
        // The excluded clips must not be interrupted. This test runs at every step past the limit,
        // so without the exclusions the return to idle would start over each time and the offer
        // and victory would be cut short.
        if (!now.empty() && now != kIdleAnim && now != kBackToIdleAnim && now != kOfferAnim && now != kVictoryAnim) Play(kBackToIdleAnim);
    }
    WatchChaserHand();
}

void Dovovi::WatchChaserHand()
{
    const PersistentChasing* chasing = PersistentChasing::instance;
    // The stage's chaser stays switched off until its drill comes in; it exists on every stage that has one.
    if (!chasing) {
        m_HitByRidurTimer = 0;
        return;
    }
    const PersistentRidur* drill = chasing->GetPersistentRidur();
    if (!DovoviMinigame::IsActive() || !drill || !drill->m_Hand) return;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 chest{p.x + kChestOffset.x, p.y + kChestOffset.y};
    const engine::Vec3 h = drill->m_Hand->Position();
    const engine::Vec2 hand{h.x, h.y};
    const engine::Vec2 toHand{hand.x - chest.x, hand.y - chest.y};
    const float distance = std::sqrt(toHand.x * toHand.x + toHand.y * toHand.y);
    if (distance < kFlexRange) {
        if (m_NoFlexTimer > kFlexGapSteps) SetRandomFlexPose();
        // Shares the timer with OnReactToOmegaSaw, so a hand that stays near holds it down and
        // brings one pose, not a new one each step.
        m_NoFlexTimer = 0;
    }
    if (distance >= kSparkRange) {
        // Leaving the range arms the spark again for the next approach.
        m_HitByRidurTimer = 0;
        return;
    }
    // The counter is 0 only on the first step within range, so each approach gives one spark and
    // one flash.
    if (m_HitByRidurTimer == 0) {
        // Unit vector from chest to hand: an offset of (3, 4) has distance 5 and gives (0.6, 0.8),
        // and the spark is set back from the hand along it, towards the chest. At distance 0 the
        // zero vector avoids the division and the spark sits on the hand.
        const engine::Vec2 back = distance > 0.0f ? engine::Vec2{toHand.x / distance, toHand.y / distance} : engine::Vec2{};
        VeravaEffect::StartEffect(engine::Vec3{hand.x - back.x * kSparkFromHand, hand.y - back.y * kSparkFromHand, p.z});
        if (VeravaEffect* flash = GetObject().GetComponentInChildren<VeravaEffect>(true)) flash->StartFlash(engine::Color::White(), 1.0f, 4, 1.0f);
    }
    ++m_HitByRidurTimer;
}

std::string Dovovi::GetTitleInRewardShop() const
{
    if (m_TotalToPick == 1) return engine::Localization::Translate("SHOP_DOVOVI_REWARD_TITLE");
    return Utilities::TranslateAndReplaceKey("SHOP_DOVOVI_REWARD_TITLE_MULTIPLE", kCountKeys, m_TotalToPick);
}

std::string Dovovi::GetCustomReactLineInShop() const
{
    std::string term = m_TotalToPick == 1 ? "Dialogues/DOVOVI_PICK_ONLY_ONE_ITEM"
                                          : (m_SelectedItems.empty() ? "Dialogues/DOVOVI_PICK_FIRST_ITEM" : "Dialogues/DOVOVI_PICK_NEXT_ITEM");
    std::string text = engine::Localization::Translate(term);
    // The number of the pick about to be made: with one item taken out of three, <x> becomes 2 and
    // <y> becomes 3.
    const std::string next = std::to_string(m_SelectedItems.size() + 1);
    const std::string total = std::to_string(m_TotalToPick);
    text = ReplaceAll(ReplaceAll(text, "<x>", next), "<X>", next);
    return ReplaceAll(ReplaceAll(text, "<y>", total), "<Y>", total);
}

std::vector<int> Dovovi::RefundSteps(int price)
{
    std::vector<int> payments;
    if (price <= 0) return payments;
    const int step = price / kRefundSteps;
    // A price below kRefundSteps gives a step of 0, with which the loop would never advance, so it
    // is paid back at once.
    if (step == 0) return {price};
    for (int returned = 0; returned < price;) {
        // Cut off at the price, so the payments add up to exactly what was paid.
        const int add = std::min(price, returned + step) - returned;
        payments.push_back(add);
        returned += add;
    }
    // The remainder rides on one last payment (100: fourteen 7s, then 2).
    return payments;
}

engine::Routine Dovovi::PlayVictoryPauseWithDelay()
{
    co_await engine::WaitRealSeconds{kVictoryPauseSeconds};
    Play(kVictoryAnim);
}

engine::Routine Dovovi::ReturnGems()
{
    co_await engine::WaitRealSeconds{kRefundStartSeconds};
    // The payments are worked out once, when the loop starts; a later change of ChosenEventPrice
    // does not alter a refund under way.
    for (int payment : RefundSteps(ChosenEventPrice)) {
        // Booked before the display is touched, so the counter shows the new sum and the gold
        // arrives even when there is no canvas.
        StageController::UpdateGoldInRun(payment);
        if (UICanvas* canvas = UICanvas::UI()) {
            canvas->UpdateGoldCounter(false);
            if (canvas->m_GoldText) {
                if (Shake* shake = canvas->m_GoldText->GetObject().GetComponent<Shake>()) shake->StartShake(2.0f, 0.0f, false, 1.3f, 0.87f);
            }
        }
        co_await engine::WaitRealSeconds{kRefundStepSeconds};
    }
}
