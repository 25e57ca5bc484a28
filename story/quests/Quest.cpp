/*
 * Moves quests through their stages and facts, which live as integers in SaveManager and are read
 * from there each time. A stage index of -1 means not started, 0 up to the last stage means under
 * way, and the stage count itself means complete. Stage changes go through SetCurrentStageIndex
 * and fact changes through SetFact. Both end in UpdateAllQuests, which tells the listeners and
 * lets each quest start or advance by its conditions, and those steps call it again until nothing
 * moves. The rest hands out rewards, catches older saves up and makes the texts and progress for
 * the missions menu.
 */
#include "story/quests/Quest.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "story/quests/QuestLinks.hpp"
#include "story/quests/QuestServices.hpp"

namespace Quests {
namespace {

// For a quest whose IdName is X the keys are QUEST_X_STAGE, QUEST_X_FACTS_0, QUEST_X_FACTS_1 and
// so on. Changing any of these pieces cuts existing saves off from their progress.
constexpr std::string_view kKeyPrefix = "QUEST_";
constexpr std::string_view kStageSuffix = "_STAGE";
constexpr std::string_view kFactsInfix = "_FACTS_";
constexpr int kFactsPerKey = 32;
constexpr std::string_view kNoticeColourOpen = "<#FFDC00>";
constexpr std::string_view kNoticeColourClose = "</color>\n";

// Replaces the first match and no later ones; a text without a match comes back unchanged.
std::string Replace(std::string text, std::string_view what, std::string_view with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

std::string Format1(std::string_view pattern, std::string_view a) { return Replace(std::string(pattern), "{0}", a); }
std::string Format2(std::string_view pattern, std::string_view a, std::string_view b)
{
    return Replace(Format1(pattern, a), "{1}", b);
}

// A term's translation; an empty one yields the term itself.
std::string TranslateOrTerm(const std::string& term)
{
    std::string text = Services().translate(term);
    return text.empty() ? term : text;
}

// Saves made before a quest existed: the facts they hold move the quest on (unforced).
constexpr std::string_view kShopsSeenKey = "SHOPS SEEN";
constexpr int kArmourShopBit = 5;          // InGameShop::SHOP_TYPE::ARMOUR_SHOP
constexpr int kVaruzuVevoruShopBit = 2;    // InGameShop::SHOP_TYPE::VARUZU_VEVORU
constexpr std::string_view kBoppedDownWellKey = "has bopped down well once";
constexpr std::string_view kVaruzuVevoruGraveKey = "varuzu vevoru grave";
constexpr std::string_view kEnchantressDefeatedKey = "ENCHANTRESS_DEFEATED";
constexpr std::string_view kNormalEndingKey = "ZORID_OZAVUV_DEFEATED";
// A stage number, not an index. Both quests that use it need a stage with this number, or
// SetStageAtLeast throws.
constexpr int kRetroactiveStage = 10;

void RunRetroactiveChecks()
{
    // In each block the strongest evidence is tested first and the first match wins, so a save
    // with the enchantress defeated completes the quest whatever else it holds. A quest already at
    // stage 10 falls through to the last test, where Start does nothing on a started quest.
    if (Quest* enchantress = QuestCatalogue::Find(QuestId::ENCHANTRESS_QUEST)) {
        if (SaveManager::GetInt(kEnchantressDefeatedKey, 0) == 1)
            enchantress->Complete();
        else if (SaveManager::GetInt(kBoppedDownWellKey, 0) == 1 && enchantress->GetCurrentStageNumber() != kRetroactiveStage)
            enchantress->SetStageAtLeast(kRetroactiveStage);
        else if (SaveManager::GetInt(kNormalEndingKey, 0) == 1)
            enchantress->Start();
    }
    if (Quest* armorer = QuestCatalogue::Find(QuestId::ARMORER_RESCUE)) {
        if (SaveManager::GetBitValue(kShopsSeenKey, kArmourShopBit))
            armorer->Complete();
        else if (BlueprintManager::HasBlueprintBeenFound(BlueprintManager::STATE::RESCUE_ARMOURER) &&
                 armorer->GetCurrentStageNumber() != kRetroactiveStage)
            armorer->SetStageAtLeast(kRetroactiveStage);
        else if (BlueprintManager::HasBlueprintBeenFound(BlueprintManager::STATE::READ_SIGN))
            armorer->Start();
    }
    if (Quest* grave = QuestCatalogue::Find(QuestId::FIND_VARUZU_VEVORU_GRAVE)) {
        // A saved value of 3 or more completes the quest; 1 or 2 doesn't count as found, and then
        // the shop bit can still start it.
        if (SaveManager::GetInt(kVaruzuVevoruGraveKey, 0) > 2)
            grave->Complete();
        else if (SaveManager::GetBitValue(kShopsSeenKey, kVaruzuVevoruShopBit))
            grave->Start();
    }
}

} // namespace

// The event is created on first use, so code that subscribes during static initialisation finds it
// ready.
engine::Event<>& Quest::OnAnyQuestStateChangedEvent()
{
    static engine::Event<> event;
    return event;
}

// The saved value is a position in stages, not a stage number, so inserting or reordering authored
// stages changes what existing saves mean.
std::string Quest::StageKey() const { return std::string(kKeyPrefix) + std::string(IdName()) + std::string(kStageSuffix); }

// Fact 37 lands in the key ending in 1 (37 / 32), at bit 5 (37 % 32). The position in facts fixes
// the bit, so new facts belong at the end of the list.
std::string Quest::FactKey(int factIndex) const
{
    return std::string(kKeyPrefix) + std::string(IdName()) + std::string(kFactsInfix) + std::to_string(factIndex / kFactsPerKey);
}

bool Quest::IsActive() const
{
    return !(StageController::Stage != 0 &&
             GameSessionController::GameMode() == GameSessionController::GAME_MODE::LEADERBOARD_RUN &&
             !activeDuringLeaderboardRuns);
}

// --- reading ---------------------------------------------------------------------------------

int Quest::GetCurrentStageIndex(bool useLeaderboardCondition) const
{
    // With the flag on, an inactive quest reads -1 whatever the save holds, and HasStarted,
    // IsComplete and the stage number follow from that. A missing key reads -1 too.
    if (useLeaderboardCondition && !IsActive()) return -1;
    return SaveManager::GetInt(StageKey(), -1);
}

const QuestStage& Quest::GetCurrentStage() const
{
    // Callers must know that the quest is under way: with three stages, index -1, index 3 and
    // anything above 3 each throw with their own message.
    const int index = GetCurrentStageIndex();
    if (index < 0) throw QuestError(Format1("The quest {0} hasn't started and doesn't have a current stage.", IdName()));
    if (index == static_cast<int>(stages.size()))
        throw QuestError(Format1("The quest {0} has finished and doesn't have a current stage.", IdName()));
    if (index > static_cast<int>(stages.size()))
        throw QuestError(Format2("The stage index {0} for quest {1} is out of range.", std::to_string(index), IdName()));
    return stages[static_cast<size_t>(index)];
}

int Quest::GetCurrentStageNumber() const
{
    const int index = GetCurrentStageIndex();
    if (index < 0) return -1;
    // Complete reads as the largest int, so IsAtLeastStage holds for any number and IsAtMostStage
    // for none below it.
    if (index >= static_cast<int>(stages.size())) return kCompleteStageNumber;
    return stages[static_cast<size_t>(index)].number;
}

// With stages numbered 0, 10 and 20, number 10 gives index 1. If two stages share a number, the
// first one is found.
int Quest::StageNumberToIndex(int number) const
{
    for (size_t i = 0; i < stages.size(); ++i)
        if (stages[i].number == number) return static_cast<int>(i);
    return -1;
}

const QuestStage& Quest::GetStage(int number) const
{
    const int index = StageNumberToIndex(number);
    if (index < 0)
        throw QuestError(Format2("The quest {0} doesn't have a stage with number {1}.", IdName(), std::to_string(number)));
    return stages[static_cast<size_t>(index)];
}

int Quest::FactToIndex(std::string_view fact) const
{
    for (size_t i = 0; i < facts.size(); ++i)
        if (facts[i] == fact) return static_cast<int>(i);
    return -1;
}

bool Quest::IsFact(std::string_view fact, bool useLeaderboardCondition) const
{
    // Tested before the name, so an unknown fact throws for an active quest but reads false for an
    // inactive one.
    if (useLeaderboardCondition && !IsActive()) return false;
    const int index = FactToIndex(fact);
    if (index < 0) throw QuestError(Format2("The quest {0} doesn't have a fact with name {1}.", IdName(), fact));
    // Unsigned, because the 32nd fact of a key uses the sign bit of the saved int.
    const unsigned bits = static_cast<unsigned>(SaveManager::GetInt(FactKey(index), 0));
    return (bits >> (index % kFactsPerKey)) & 1u;
}

// --- changing --------------------------------------------------------------------------------

bool Quest::SetCurrentStageIndex(int stageIndex, bool force)
{
    const int stageCount = static_cast<int>(stages.size());
    // The stage count is a valid index and means complete; -1 means not started. Force doesn't
    // lift this range.
    if (stageIndex < -1 || stageIndex > stageCount) return false;
    if (!force && (!IsActive() || !IsPrerequisitesComplete())) return false;

    const int oldIndex = GetCurrentStageIndex();
    // Taken before the write, as IsComplete reads the save and the comparison below needs the
    // earlier state.
    const bool wasComplete = IsComplete();
    SaveManager::SetInt(StageKey(), stageIndex);
    // The index is read back through the leaderboard rule, so a forced write to an inactive quest
    // counts neither as started nor as completed and sends no notice.
    const bool startedNow = oldIndex < 0 && GetCurrentStageIndex() >= 0;
    const bool completedNow = !wasComplete && IsComplete();
    // The mementos are unlocked before the notice, with one save after the last of them. Muting
    // notices doesn't hold them back.
    if (completedNow && rewardMementos && !rewardMementos->empty()) {
        for (int memento : *rewardMementos) QuestLinks::Get().unlockMemento(memento, false, true);
        Services().save();
    }
    if (!shouldMuteAllQuestNotifications) {
        // A jump from not started to complete sets both flags. Completion wins, and no start
        // notice follows even when the complete notice is switched off.
        if (completedNow) {
            if (showCompleteNotification) ShowNotification(true);
        } else if (startedNow && showStartNotification) {
            ShowNotification(false);
        }
    }
    // Last, so this quest's notice goes out before those of the quests it unlocks. The nested
    // updates may move this quest further, so callers shouldn't take stageIndex for the current
    // stage afterwards.
    if (stageIndex != oldIndex) UpdateAllQuests();
    return stageIndex != oldIndex;
}

bool Quest::Start()
{
    if (GetCurrentStageIndex() >= 0) return false;
    return SetCurrentStageIndex(0, false);
}

// From not started, -1 + 1 gives 0 and so starts the quest. On a complete quest the index would
// pass the stage count and is refused.
bool Quest::Advance() { return SetCurrentStageIndex(GetCurrentStageIndex() + 1, false); }

// Jumps over the stages that are left, even from not started, though unmet prerequisites still
// refuse it.
bool Quest::Complete()
{
    if (IsComplete()) return false;
    return SetCurrentStageIndex(static_cast<int>(stages.size()), false);
}

// May also move a quest back to an earlier stage or out of completion; SetStageAtLeast doesn't.
bool Quest::SetStage(int number)
{
    const int index = StageNumberToIndex(number);
    if (index < 0)
        throw QuestError(Format2("The quest {0} doesn't have a stage with number {1}.", IdName(), std::to_string(number)));
    return SetCurrentStageIndex(index, false);
}

bool Quest::SetStageAtLeast(int number)
{
    const int index = StageNumberToIndex(number);
    if (index < 0)
        throw QuestError(Format2("The quest {0} doesn't have a stage with number {1}.", IdName(), std::to_string(number)));
    // Compares stage numbers, not positions: at stage 20 a request for 10 changes nothing. A
    // complete quest has the largest number and is never pulled back. An unknown number throws
    // even when the quest is already past it.
    if (GetCurrentStageNumber() >= number) return false;
    return SetCurrentStageIndex(index, false);
}

bool Quest::SetFact(std::string_view fact, bool value, bool /*log*/, bool force)
{
    // Prerequisites aren't asked, so a fact can be set before its quest has started.
    if (!force && !IsActive()) return false;
    const int index = FactToIndex(fact);
    if (index < 0) throw QuestError(Format2("The quest {0} doesn't have a fact with name {1}.", IdName(), fact));
    // Forced writes compare with the saved bit, as an inactive quest reads every fact false.
    if (IsFact(fact, !force) == value) return false;
    const std::string key = FactKey(index);
    // The other facts share this integer, so it is read, changed in one bit and written back. For
    // fact 37 the bit is 1 << 5, or 32.
    unsigned bits = static_cast<unsigned>(SaveManager::GetInt(key, 0));
    const unsigned bit = 1u << (index % kFactsPerKey);
    bits = value ? (bits | bit) : (bits & ~bit);
    SaveManager::SetInt(key, static_cast<int>(bits));
    // Conditions elsewhere may depend on this fact, so the quests are evaluated again.
    UpdateAllQuests();
    return true;
}

bool Quest::GiveReward(std::string_view rewardID, const RewardGiver* giver, bool npcDialogueIsAtTopOfScreen)
{
    IQuestRewardHolder* holder = Services().rewards;
    bool any = false;
    for (const QuestReward& reward : rewards) {
        if (reward.rewardID != rewardID) continue;
        any = true;
        // With no reward holder nothing is given, but the result is still true because the name
        // was found.
        if (!holder) continue;
        if (reward.gemValue && *reward.gemValue > 0 && holder->CanTakeGemGift()) {
            // Thrown away from the giver: with the hero at x 120 and the giver at 80 it goes
            // right. Without a giver it goes right too.
            const bool throwRight = !giver || holder->HeroX() > giver->position.x;
            holder->GiveGemGift(*reward.gemValue, throwRight);
        }
        // The first thing accepted, in the order buffs, relics, familiars, gets the item box; the
        // others are given without one.
        std::optional<std::string> shown;
        for (const std::string& buff : reward.buffs)
            if (holder->GiveBuff(buff) && !shown) shown = buff;
        const engine::Vec3 trailStart = giver ? holder->CameraRelative(giver->position) : engine::Vec3{};
        for (const std::string& relic : reward.relics)
            if (holder->GiveRelic(relic, trailStart) && !shown) shown = relic;
        for (const std::string& familiar : reward.familiars)
            if (holder->GiveFamiliar(familiar) && !shown) shown = familiar;
        // No box will open for this reward, so the actions that its closing would have run are run
        // now.
        if (!shown) {
            holder->RunQueuedCloseActions();
            continue;
        }
        ShowRewardSequence(*holder, *shown, giver, npcDialogueIsAtTopOfScreen);
    }
    if (!any) engine::Log::Warning("quest " + std::string(IdName()) + " has no reward '" + std::string(rewardID) + "'");
    return any;
}

void Quest::ShowRewardSequence(IQuestRewardHolder& holder, const std::string& itemId, const RewardGiver* giver, bool atTop)
{
    // Released when the reward box closes, so each path below has to end in openBox.
    holder.LockForReward();
    // Copied out of the giver, as the callbacks run later, when the pointer may no longer be
    // valid.
    const std::function<void(bool)> slideBack = giver ? giver->setSlideHudBackAfterDialogue : nullptr;
    // The callbacks keep this pointer, so the holder must outlive both the trail and the box.
    IQuestRewardHolder* h = &holder;
    auto openBox = [h, itemId, atTop, slideBack] {
        h->HeroParticle(kRewardParticle, kRewardParticleFrames);
        h->ShowRewardBox(itemId, atTop, [h, atTop, slideBack] {
            h->UnlockAfterReward();
            if (slideBack) slideBack(true);
            if (atTop) h->SlideHudIn();
            h->RunQueuedCloseActions();
        });
    };
    if (!giver) {
        openBox();
        return;
    }
    // Keeps the display out while the trail and the box are up; closing the box calls the same
    // function with true.
    if (atTop && slideBack) slideBack(false);
    const engine::Vec3 start = holder.CameraRelative(giver->position) + engine::Vec3{0.0f, kRewardTrailRise, 0.0f};
    const engine::Vec3 target = holder.CameraRelative(holder.HeroPosition());
    // It sets off away from the hero and curves back to him.
    const engine::Vec3 direction = (target.x >= start.x ? engine::Vec3{-4.0f, 1.0f, 0.0f} : engine::Vec3{4.0f, 1.0f, 0.0f}).Normalized();
    // The box opening goes along as the callback, so the box waits for the trail.
    holder.LaunchTrail(start, target, direction, kRewardTrailSpeed, kRewardTrailSmoothing, std::move(openBox));
}

void Quest::Reset()
{
    // Forced, so the reset also works during a leaderboard run and with prerequisites unmet.
    // SetFact compares with the saved bit, so facts that are already false cost no write.
    SetCurrentStageIndex(-1, true);
    for (const std::string& fact : facts) SetFact(fact, false, true, true);
    if (minigameHighscoreDisplayed) QuestLinks::Get().resetHighscore(*minigameHighscoreDisplayed);
}

// --- missions menu ---------------------------------------------------------------------------

std::string Quest::UI_GetDescriptiveName() const { return TranslateOrTerm("UI_" + std::string(IdName()) + "_NAME"); }

std::string Quest::UI_GetObjectiveDescription() const
{
    const int index = GetCurrentStageIndex(false);
    const std::string name(IdName());
    if (index == static_cast<int>(stages.size())) return TranslateOrTerm("UI_" + name + "_COMPLETED");
    // Empty text for a quest not started or an index past the end.
    if (index < 0 || index > static_cast<int>(stages.size())) return {};
    return stages[static_cast<size_t>(index)].GetObjectiveDescription(*this);
}

float Quest::UI_GetNormalizedProgress() const
{
    const int index = GetCurrentStageIndex(false);
    if (index < 0) return 0.0f;
    if (index >= static_cast<int>(stages.size())) return 1.0f;
    // Progress is weighted by condition values. Stages worth 1, 4 and 1, with the second current
    // and 2 of its 4 done, give (1 + 2) / 6 = 0.5.
    int total = 0;
    int completed = 0;
    for (size_t i = 0; i < stages.size(); ++i) {
        const int stageTotal = stages[i].UI_GetTotalProgressValue();
        total += stageTotal;
        if (static_cast<int>(i) < index) completed += stageTotal;
    }
    const QuestStage& current = stages[static_cast<size_t>(index)];
    // The test is needed: UI_GetCompletedProgressValue throws for a stage without conditions.
    if (current.HasConditionsToAutoAdvance()) completed += current.UI_GetCompletedProgressValue();
    // Conditions may add up to zero, which would divide by zero below.
    if (total <= 0) return 0.0f;
    return std::clamp(static_cast<float>(completed) / static_cast<float>(total), 0.0f, 1.0f);
}

std::string Quest::UI_GetHighscore(bool includeBest) const
{
    if (!minigameHighscoreDisplayed) return {};
    return QuestLinks::Get().formattedHighscore(*minigameHighscoreDisplayed, includeBest);
}

// --- the whole catalogue ---------------------------------------------------------------------

void Quest::UpdateAllQuests()
{
    // Listeners hear of the change before the quests react to it. The rounds that follow come to
    // an end because an automatic step raises a quest's index by one and stops at the stage count.
    engine::Event<>& notice = OnAnyQuestStateChangedEvent();
    if (!notice.Empty()) notice.Invoke();
    // By index: the catalogue never changes while quests update, and nested calls walk it again.
    std::vector<Quest>& quests = QuestCatalogue::Quests();
    for (size_t i = 0; i < quests.size(); ++i) quests[i].OnQuestStateChanged();
}

void Quest::OnQuestStateChanged()
{
    if (startWhenPrerequisitesComplete && IsPrerequisitesComplete()) Start();
    // Read after Start, whose nested updates may already have moved this quest on.
    const int index = GetCurrentStageIndex();
    if (index < 0 || index >= static_cast<int>(stages.size())) return;
    const QuestStage& stage = stages[static_cast<size_t>(index)];
    // The first test is needed because Resolve is true for an empty list: without it, stages that
    // wait for a script would be skipped at once. From the last stage, index + 1 completes the
    // quest.
    if (stage.HasConditionsToAutoAdvance() && BasicCondition::Resolve(stage.autoAdvanceConditions))
        SetCurrentStageIndex(index + 1, false);
}

void Quest::CheckForRetroactiveQuests()
{
    // Catching up can move several quests at once, and the player shouldn't get notices for old
    // progress.
    MuteNotifications();
    try {
        RunRetroactiveChecks();
    } catch (const QuestError& error) {
        // An error ends the checks that are left, but the notices are still unmuted below.
        engine::Log::Error(std::string("retroactive quests: ") + error.what());
    }
    UnmuteNotifications();
}

// Doesn't look at the mute flag or the show settings; SetCurrentStageIndex tests those before it
// calls.
void Quest::ShowNotification(bool completed) const
{
    QuestNotice notice;
    const std::string header = Services().translate(completed ? kCompleteHeaderTerm : kStartedHeaderTerm);
    notice.text = std::string(kNoticeColourOpen) + header + std::string(kNoticeColourClose) + UI_GetDescriptiveName();
    if (const CharacterCatalogue* characters = CharacterCatalogue::Instance()) {
        try {
            notice.portrait = characters->GetCharacterData(questGiver)->NpcPortrait();
        } catch (const engine::EngineError& error) {
            // The portrait is optional: if the lookup fails, the notice goes out without one.
            engine::Log::Warning(std::string("quest notice: ") + error.what());
        }
    }
    if (completed ? playCompleteJingle : playStartJingle) {
        notice.sound = std::string(completed ? kCompleteJingle : kStartJingle);
        notice.fadeOutMusicFrames = completed ? kCompleteJingleFadeFrames : kStartJingleFadeFrames;
    }
    Services().notify(notice);
}

// --- stages ----------------------------------------------------------------------------------

const std::vector<QuestCondition>& QuestStage::GetConditionsToAutoAdvance() const
{
    // Resolve would call an empty list met, so asking this of a stage without conditions is an
    // error. AreConditionsToAutoAdvanceMet throws through here as well.
    if (!HasConditionsToAutoAdvance())
        throw QuestError(Format1("Stage number {0} doesn't have any conditions to advance.", std::to_string(number)));
    return autoAdvanceConditions;
}

bool QuestStage::AreConditionsToAutoAdvanceMet() const { return BasicCondition::Resolve(GetConditionsToAutoAdvance()); }

// The term uses the stage number, so stage 10 of quest X looks up UI_X_STAGE_10 wherever it stands
// in the list.
std::string QuestStage::GetObjectiveDescription(const Quest& quest) const
{
    return TranslateOrTerm("UI_" + std::string(quest.IdName()) + "_STAGE_" + std::to_string(number));
}

int QuestStage::UI_GetTotalProgressValue() const
{
    // A stage without conditions counts as one step, so it still has weight in the progress bar.
    if (!HasConditionsToAutoAdvance()) return 1;
    int total = 0;
    for (const QuestCondition& condition : autoAdvanceConditions) total += condition.UI_GetTotalProgressValue();
    return total;
}

int QuestStage::UI_GetCompletedProgressValue() const
{
    if (!HasConditionsToAutoAdvance())
        throw QuestError("UI_GetCompletedProgressValue should not be used when HasConditionsToAutoAdvance is false.");
    int done = 0;
    for (const QuestCondition& condition : autoAdvanceConditions) done += condition.UI_GetCompletedProgressValue();
    return done;
}

} // namespace Quests
