/*
 * Joins the quests, feats, compendium and cutscene player to the hook structs and service
 * interfaces through which the rest of the game asks about them. Install hands static service
 * objects to the save and the session, fills the hooks with lambdas, registers templates and then
 * initialises the quest catalogue. The lambdas stored in the hooks capture nothing: they look up a
 * quest or singleton when called, so they answer from the state at that moment. Quests asked for
 * by name go through QuestByName. The cutscene player may not exist yet, so the service methods
 * test its instance for null before using it.
 */
#include "story/StoryWiring.hpp"

#include <memory>
#include <vector>

#include "engine/core/Log.hpp"
#include "foundation/links/CompendiumLink.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "gear/armour/ArmourPickerLink.hpp"
#include "items/capsule/CapsuleLinks.hpp"
#include "items/genie/GenieLinks.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/dressing/ConveyorSlideIn.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "save/SaveManager.hpp"
#include "stage/flow/TunnelLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "levelgen/Level.hpp"
#include "story/compendium/UnlockingSystem.hpp"
#include "story/cutscenes/CutsceneInstall.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/snowglobe/SnowGlobeInstall.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "story/feats/FeatsManager.hpp"
#include "story/movemaster/DazeviDivudaZiveDavaraZevozez.hpp"
#include "story/movemaster/VaruzuVevoruGrave.hpp"
#include "story/nightmare/NightmareInstall.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "story/credits/CreditsInstall.hpp"
#include "story/questline/AltarTemplates.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "story/quests/QuestLinks.hpp"
#include "ui/pause/MissionsMenu.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"
#include "ui/screens/ProgressRecordsLink.hpp"

namespace StoryWiring {
namespace {

using Quests::Quest;
using Quests::QuestCatalogue;

constexpr std::string_view kGenieQuest = "THE_TALE_OF_VEDUZEV";
constexpr std::string_view kGenieUnlockedFact = "UNLOCKED_GENIE";
constexpr std::string_view kDovoviQuest = "DOVOVI_MINIGAME";
constexpr std::string_view kPathOfTheDeadQuest = "PATH_OF_THE_DEAD";
// A save key read with SaveManager::GetInt, whereas the quest names above are resolved through the
// quest catalogue.
constexpr std::string_view kZoridOzavuvDefeatedKey = "ZORID_OZAVUV_DEFEATED";

std::vector<std::function<bool()>>& GemDecayHolds()
{
    // A function-local static is built on first use, so a hold can be added from any start-up code
    // without depending on the order in which files initialise. Entries are appended and not
    // removed here, so whatever a hold refers to must live as long as the program.
    static std::vector<std::function<bool()>> holds;
    return holds;
}

// A quest by its member name for the links' questions; an unknown name is logged and answers none.
Quest* QuestByName(std::string_view name)
{
    // Two failures end in the same warning and a null result: a name that maps to no id, and an id
    // for which the catalogue has no quest. Callers must test the pointer.
    const std::optional<Quests::QuestId> id = Quests::QuestIdFromName(name);
    Quest* quest = id ? QuestCatalogue::Find(*id) : nullptr;
    if (!quest) engine::Log::Warning("story: no quest '" + std::string(name) + "'");
    return quest;
}

// The quests' errors (an unknown fact or stage) are logged in play and answer the fallback.
template <class R, class F>
R Guarded(std::string_view what, R fallback, F&& f)
{
    // R comes from the fallback alone, and the callback's result is converted to it: passing false
    // makes the answer a bool, 0.0f a float. Exceptions other than QuestError are not caught and
    // pass on to the caller.
    try {
        return f();
    } catch (const Quests::QuestError& error) {
        engine::Log::Error(std::string(what) + ": " + error.what());
        return fallback;
    }
}

bool QuestHasFact(std::string_view quest, std::string_view fact)
{
    Quest* q = QuestByName(quest);
    // False has three meanings here: no such quest, the fact is not true, or the quest threw over
    // the fact's name, which is logged.
    return q && Guarded("quest fact", false, [&] { return q->IsFact(fact, true); });
}

bool QuestIsComplete(std::string_view quest)
{
    Quest* q = QuestByName(quest);
    return q && q->IsComplete();
}

std::optional<int> QuestStageNumber(std::string_view quest)
{
    Quest* q = QuestByName(quest);
    // An unknown quest and one that has not started both give an empty result, which keeps them
    // apart from a started quest at stage 0.
    if (!q || !q->HasStarted()) return std::nullopt;
    return q->GetCurrentStageNumber();
}

// The screens' records: the feats manager's list and the compendium's.
class StoryRecords : public IProgressRecords {
public:
    std::vector<FeatRecords::FEAT> Feats() override
    {
        // Built anew on each call, in the manager's order, by converting its entries to the
        // screens' own record type. The id leaves as a plain int, and IsFeatLocked casts it back.
        std::vector<FeatRecords::FEAT> feats;
        for (const FeatsManager::FEAT& feat : FeatsManager::Instance().Feats())
            feats.push_back({static_cast<int>(feat.id), std::string(FeatsManager::FeatIdName(feat.id)), feat.iosAchievementId,
                             feat.target, feat.sprite});
        return feats;
    }
    bool IsFeatLocked(int featId) override
    {
        // The cast does no range check, so pass an id taken from Feats().
        return FeatsManager::Instance().IsFeatLocked(static_cast<FeatsManager::FEAT_ID>(featId));
    }
    std::vector<CompendiumRecords::MementoRecord> MementoData() override
    {
        return UnlockingSystem::Instance().GetRecords().mementoData;
    }
    // The compendium lists which mementos exist, but whether one is unlocked is answered by the
    // quest links.
    bool IsMementoUnlocked(int mementoId) override { return QuestLinks::Get().isMementoUnlocked(mementoId); }
    std::vector<CompendiumRecords::EnemyRecord> EnemyData() override { return UnlockingSystem::Instance().GetRecords().enemyData; }
    std::vector<CompendiumRecords::SignRecord> SignData() override { return UnlockingSystem::Instance().GetRecords().signData; }
    std::vector<UpgradeItem> GetAllFoodList() override { return UnlockingSystem::Instance().GetAllFoodList(); }
};

std::vector<MissionQuest> MissionQuests()
{
    std::vector<MissionQuest> out;
    for (const Quest& quest : QuestCatalogue::Quests()) {
        MissionQuest m;
        m.name = quest.UI_GetDescriptiveName();
        // A quest that throws while describing itself keeps its place in the list with an empty
        // description. Progress below is guarded in the same way and falls back to 0, so one bad
        // quest cannot cost the menu the others.
        m.description = Guarded("missions", std::string(), [&] { return quest.UI_GetObjectiveDescription(); });
        m.appearsInObjectivesTab = quest.UI_AppearsInObjectivesTab();
        // Quests the tab should not show are still in the list. The flags travel with them and the
        // choice is left to the reader of the list.
        m.showInObjectivesTab = quest.UI_ShouldShowInObjectivesTab();
        m.orderInObjectivesTab = quest.UI_GetOrderInObjectivesTab();
        m.progress = Guarded("missions", 0.0f, [&] { return quest.UI_GetNormalizedProgress(); });
        m.questGiver = static_cast<int>(quest.UI_GetQuestGiver());
        m.highscore = quest.UI_GetHighscore(true);
        out.push_back(std::move(m));
    }
    return out;
}

void InstallStageLinks()
{
    // Must stay a reference: the assignments below fill the shared hooks in place, and a copy
    // would be lost on return.
    StageFlowLinks::Hooks& stage = StageFlowLinks::LevelHooks();
    // One hook answers for the whole list of holds. The list is read at call time, so holds added
    // after the install count too.
    stage.gemDecayHeld = [] { return IsGemDecayHeld(); };
    stage.unlockFeat = [](const std::string& feat) { FeatsManager::Instance().ReportUnlock(feat); };
    stage.featTarget = [](const std::string& name) -> std::optional<int> {
        const std::optional<FeatsManager::FEAT_ID> id = FeatsManager::FeatIdFromName(name);
        FeatsManager& feats = FeatsManager::Instance();
        // -1 stands for a name with no id, and a negative index from the manager is treated alike.
        // The test below has to come before the subscript, because -1 cast to size_t would become
        // a huge index.
        const int index = id ? feats.GetFeatIndex(*id) : -1;
        if (index < 0) {
            engine::Log::Warning("feats: no target for unknown feat '" + name + "'");
            return std::nullopt;
        }
        return feats.Feats()[static_cast<size_t>(index)].target;
    };
    stage.heroFindsAllSecrets = [] { return FeatsManager::Instance().HeroFindsAllSecrets(); };
    stage.clearHeroFindsAllSecrets = [] { FeatsManager::Instance().ClearHeroFindsAllSecrets(); };
    stage.heroThemeCogs = [] { return FeatsManager::Instance().HeroThemeCogs(); };
    stage.setHeroThemeCogs = [](int cogs) { FeatsManager::Instance().SetHeroThemeCogs(cogs); };

    TunnelLinks::Get().pathOfTheDeadOpen = [] {
        Quest* quest = QuestByName(kPathOfTheDeadQuest);
        // The path is open just between the quest's start and its completion, and closes again
        // once the quest is complete.
        return quest && quest->HasStarted() && !quest->IsComplete();
    };
    MazeLinksAccess::Links().completeQuest = [](std::string_view name) {
        if (Quest* quest = QuestByName(name)) quest->Complete();
    };
}

void InstallGeneratorLinks()
{
    GeneratorLinks::Story& generator = GeneratorLinks::StoryLink();
    generator.isGenieUnlocked = [] { return QuestHasFact(kGenieQuest, kGenieUnlockedFact); };
    generator.isDovoviMinigamePastStart = [] {
        const std::optional<int> stage = QuestStageNumber(kDovoviQuest);
        // Not started (empty) and stage 0 both answer false. Stage 1 is the first to answer true.
        return stage && *stage > 0;
    };
    generator.isQuestComplete = [](std::string_view quest) { return QuestIsComplete(quest); };

    SideRoomLinks::Story& sideRooms = SideRoomLinks::StoryLink();
    sideRooms.questStage = [](std::string_view quest) { return QuestStageNumber(quest); };
    sideRooms.questHasFact = [](std::string_view quest, std::string_view fact) { return QuestHasFact(quest, fact); };

    // A key missing from the save reads as 0, meaning not defeated. The save is read on each call,
    // so the answer follows a change of save.
    ConveyorSlideInLinks::Get().zoridOzavuvDefeated = [] { return SaveManager::GetInt(kZoridOzavuvDefeatedKey, 0) != 0; };
}

void InstallItemLinks()
{
    GenieLinks::Hooks& genie = GenieLinks::Get();
    // This hook returns a plain int, so -1 stands for a quest that is unknown or not started,
    // while 0 remains a real stage.
    genie.questStage = [](const std::string& quest) { return QuestStageNumber(quest).value_or(-1); };
    genie.questComplete = [](const std::string& quest) { return QuestIsComplete(quest); };
    genie.fact = [](const std::string& quest, const std::string& fact) { return QuestHasFact(quest, fact); };
    genie.setFact = [](const std::string& quest, const std::string& fact) {
        // The guard is here for its catch: a fact the quest rejects is logged instead of throwing
        // into the genie's code. The returned value is dropped.
        if (Quest* q = QuestByName(quest)) Guarded("quest fact", false, [&] { return q->SetFact(fact, true); });
    };
    CapsuleLinks::Get().growFeat = [](const std::string& feat, int amount) {
        FeatsManager::Instance().IncrementFeatValue(feat, amount);
    };
    ArmourPickerLink::Get().playerSawFood = [](const std::string& food) { UnlockingSystem::Instance().PlayerSawFood(food, true); };
    CompendiumLink::Get().playerSawEnemy = [](std::string_view baseId) { UnlockingSystem::Instance().PlayerSawEnemy(baseId, true); };
}

void InstallInterfaceLinks()
{
    InfoBubbleLinks::Get().questStarted = [](int questId) {
        // The id arrives as an int and is cast unchecked. The null test on the found quest is what
        // turns an id without a quest into false.
        Quest* quest = QuestCatalogue::Find(static_cast<Quests::QuestId>(questId));
        return quest && quest->HasStarted();
    };
    // Assigning a hook twice just overwrites it, but Add subscribes another handler. Without this
    // flag a second Install would make each quest change invoke the bubbles' event twice.
    static bool s_Forwarding = false;
    if (!s_Forwarding) {
        s_Forwarding = true;
        Quest::OnAnyQuestStateChangedEvent().Add([] { InfoBubbleLinks::QuestStateChanged().Invoke(); });
    }
    // The function itself is stored, not its result, so the quest list is built when the menu asks
    // for it.
    MissionsMenu::QuestSource() = MissionQuests;
    // Static because Install receives a bare pointer, which has to stay valid after this function
    // returns.
    static StoryRecords s_Records;
    ProgressRecordsLink::Install(&s_Records);
}

} // namespace

void AddGemDecayHold(std::function<bool()> hold)
{
    // An empty std::function is dropped here, because calling it in IsGemDecayHeld would throw
    // std::bad_function_call.
    if (hold) GemDecayHolds().push_back(std::move(hold));
}

bool IsGemDecayHeld()
{
    // Stops at the first hold that answers true, so a hold must not count on being called every
    // time. A hold must not add another hold while it runs either: push_back may reallocate the
    // vector being walked. With no holds the answer is false.
    for (const std::function<bool()>& hold : GemDecayHolds())
        if (hold()) return true;
    return false;
}

// --- the save's progress state ---------------------------------------------------------------

bool StoryProgressState::IsEndOfGameSequence() const
{
    const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    return player && player->isEndOfGameSequence;
}
void StoryProgressState::LoadUnlockedFeats(bool reportFeatsProgress)
{
    FeatsManager::Instance().LoadUnlockedFeats(reportFeatsProgress);
}
void StoryProgressState::IncrementFeatValue(std::string_view featName, int amount)
{
    FeatsManager::Instance().IncrementFeatValue(featName, amount);
}
void StoryProgressState::UnlockMemento(int mementoId, bool save, bool updateActivity)
{
    QuestLinks::Get().unlockMemento(mementoId, save, updateActivity);
}
void StoryProgressState::ClearBlackZirovePointed() { QuestLinks::Get().clearBlackZirovePointed(); }

// --- the session's story service -------------------------------------------------------------

void StorySession::ResetRunParams()
{
    // Feats are reset whether or not a cutscene player exists.
    FeatsManager::Instance().ResetRunParams();
    if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) player->ResetRunParams();
}
bool StorySession::WillPlayPreCreditsCutscene() const
{
    const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    return player && player->willPlayPreCreditsCutscene;
}
bool StorySession::IsEndOfGameSequence() const
{
    const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    return player && player->isEndOfGameSequence;
}
void StorySession::SetEndOfGameSequence(bool on)
{
    // Without a player the value is dropped, not remembered, and IsEndOfGameSequence goes on
    // answering false.
    if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) player->isEndOfGameSequence = on;
}
void StorySession::ResetCutsceneStatics()
{
    // Clears two flags and nothing else. Ending a running cutscene is left to StopCutscene.
    if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) {
        player->willPlayPreCreditsCutscene = false;
        player->isEndOfGameSequence = false;
    }
}
bool StorySession::FlybyHidesFarBackground(int flybyLevelIndex) const
{
    return CutsceneEnding::FlybyLegHidesFarBackground(flybyLevelIndex);
}
bool StorySession::FlybyHidesParallax(int flybyLevelIndex) const { return CutsceneEnding::FlybyLegHidesParallax(flybyLevelIndex); }
void StorySession::StopCutscene(bool interrupted)
{
    if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) player->StopCutscene(interrupted);
}
void StorySession::RecreateCutscenePlayer()
{
    InGameCutscenePlayer::Create();
    // The sequence player lives for the program run: made with the first session, kept after.
    SnowGlobeSequencePlayer::Create();
}
void StorySession::AbortSnowGlobeSequence()
{
    if (SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance()) player->Abort();
}
void StorySession::PlayCutscene(int id, engine::SceneObject* level)
{
    InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    // The player is made on demand, so a cutscene can be requested before RecreateCutscenePlayer
    // has run.
    if (!player) player = &InGameCutscenePlayer::Create();
    // Valid ids run from 0 to kIdCount - 1, and the check must precede the cast to the enum. The
    // -1 that CheckForCutscene returns for "none" ends here with a warning if it is passed
    // straight on.
    if (id < 0 || id >= CutsceneObject::kIdCount) {
        engine::Log::Warning("PlayCutscene: no cutscene " + std::to_string(id));
        return;
    }
    // A null level object is passed on as a null Level instead of being dereferenced.
    player->PlayCutscene(static_cast<CutsceneObject::ID>(id), level ? level->GetComponent<Level>() : nullptr);
}
int StorySession::CheckForCutscene(bool secondMode)
{
    // The check writes its findings into both variables. The level it reports is needed for the
    // call but is not handed to the caller.
    CutsceneObject::ID id = CutsceneObject::ID::NONE;
    Level* at = nullptr;
    if (!InGameCutscenePlayer::CheckForCutscene(id, at, secondMode, nullptr)) return -1;
    return static_cast<int>(id);
}
void StorySession::CheckForRetroactiveMementos() { QuestLinks::Get().checkForRetroactiveMementos(); }
void StorySession::CheckForRetroactiveQuests() { Quest::CheckForRetroactiveQuests(); }
void StorySession::SaveUnlocks() { UnlockingSystem::Instance().Save(); }
void StorySession::ReloadUnlocksForSessionReset() { UnlockingSystem::Instance().ReloadAllForGameSessionReset(); }
// The id has to be in compendium form, the lower-case sign id plus its category suffix, because
// that is what it is compared with.
void StorySession::PlayerSawSign(std::string_view id) { UnlockingSystem::Instance().PlayerSawSign(id, true); }
void StorySession::CreateEnchantressQuest(bool updateRunHistory) { EnchantressQuest::Create(updateRunHistory); }

// --- the install -----------------------------------------------------------------------------

void Install()
{
    // Both services are handed over by address, so they are static. A repeated Install passes the
    // same two objects again.
    static StoryProgressState s_Progress;
    static StorySession s_Session;
    SaveContext::SetProgress(&s_Progress);
    SessionServices::SetStory(&s_Session);
    InstallStageLinks();
    InstallGeneratorLinks();
    InstallItemLinks();
    InstallInterfaceLinks();
    CutsceneInstall::InstallLinks();
    SnowGlobeInstall::InstallLinks();
    CreditsInstall::InstallLinks();
    EnchantressQuestWiring::InstallLinks();
    AltarTemplates::RegisterTemplates();
    AltarTemplates::InstallLinks();
    MoveMasterReports::InstallLinks();
    VaruzuVevoruGraveTemplates::RegisterTemplates();
    NightmareInstall::RegisterTemplates();
    NightmareInstall::InstallLinks();
    SnowGlobeInstall::RegisterTemplates();
    // Runs after the links are filled and the templates registered, so anything the quests reach
    // through them during Init is already in place.
    QuestCatalogue::Init();
}

} // namespace StoryWiring
