/*
 * Turns reports from the game into feat progress and unlocks, and keeps both in the save. A report
 * by name is resolved to an ID, tested against the restrictions in CanProgressFeat, and ends in
 * SetFeatProgress or UnlockFeat. UnlockedList is the in-memory picture of the saved counts and
 * bits; LoadUnlockedFeats rebuilds it, and until that has run every feat reads as locked. Start
 * therefore converts the save first, loads second and only then schedules the late percentage
 * check. What the manager asks of the game goes mostly through Context, whose functions look up
 * the current stage, run or inventory at each call.
 */
#include "story/feats/FeatsManager.hpp"

#include <array>
#include <map>
#include <memory>

#include "engine/core/Files.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/loc/Localization.hpp"
#include "items/Inventory.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/Accessibility.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveDataConversion.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/SessionServices.hpp"
#include "story/feats/FeatLinks.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "foundation/util/Utilities.hpp"

namespace {

using FEAT_ID = FeatsManager::FEAT_ID;

// Indexed by the numeric value of FEAT_ID, so the order must match the enum. The names are also
// the IDs in the feat list and the save keys of counted feats, so changing one here cuts a player
// off from the count saved under the old name.
constexpr std::array<std::string_view, FeatsManager::kFeatIdCount> kFeatIdNames = {
    "PASS_TUTORIAL", "RELICS_WIELDED", "COMPLETE_MUSHROOM", "SECRET_ROOMS_DISCOVERED", "COGS_COLLECTED",
    "FIRST_PURCHASE", "LEADER", "DAPPER", "PATH_LESS_TRAVELED", "OOLOGY", "WARHORN", "MOBILEGEAR", "FLARE_WANDER",
    "DEAD_TO_US", "BLITZSHARPNER", "ICEWAND", "ENTRAPMENT", "WEEDING", "MONEY_GRABBER", "HAUNTING", "BUBBLEFROG",
    "RISINGDAGGER", "NODAMAGE", "NOMONEY", "NOFOOD", "NOCOLLECTGEMS", "LIMITEDSWING", "FINDSECRETS", "GLASSKEY",
    "TINYKILL", "NORELICS", "QUICK", "GEMSINRUN", "UNTOUCHED", "ALLCOGS", "DO_THE_BOP", "SHOCKING", "BUYALL",
    "USERELICS", "BIG_SPENDER", "COMPLETEGAME", "FULL_ENDING", "RADIDI_VAZOVIER", "FINDOWL", "RIDUR_THRILL", "GRIMEY",
    "MUSHROOMZIROVE", "BUG_LOVER", "VARUZUVEVORU", "PETS",
};

// The run-completion feats unlock without a notice.
constexpr std::array<FEAT_ID, 4> kSilentFeats = {FEAT_ID::NOMONEY, FEAT_ID::NORELICS, FEAT_ID::COMPLETEGAME,
                                                 FEAT_ID::FULL_ENDING};
constexpr std::string_view kWeedingStoreName = "TROWEL";
constexpr double kFullPercent = 100.0;
// Bits held by one "FEATS n" key; 96 / 32 gives the three words that ResetAllFeats deletes.
constexpr int kFeatsPerKey = 32;

const std::map<std::string, FeatsManager::FEAT_TYPE, std::less<>> kTypes = {
    {"NONE", FeatsManager::FEAT_TYPE::NONE},   {"EASY", FeatsManager::FEAT_TYPE::EASY},
    {"RELIC", FeatsManager::FEAT_TYPE::RELIC}, {"CRAZY", FeatsManager::FEAT_TYPE::CRAZY},
    {"SKILL", FeatsManager::FEAT_TYPE::SKILL}, {"COMPLETION", FeatsManager::FEAT_TYPE::COMPLETION},
    {"WEIRDO", FeatsManager::FEAT_TYPE::WEIRDO},
};
const std::map<std::string, int32_t, std::less<>> kFlagNames = {
    {"CAN_BE_UNLOCKED_DURING_END_OF_GAME_SEQUENCE", FeatsManager::FEAT::CAN_BE_UNLOCKED_DURING_END_OF_GAME_SEQUENCE},
    {"CAN_BE_UNLOCKED_DURING_TUTORIAL", FeatsManager::FEAT::CAN_BE_UNLOCKED_DURING_TUTORIAL},
    {"CANNOT_BE_UNLOCKED_WITH_SMUGGLER", FeatsManager::FEAT::CANNOT_BE_UNLOCKED_WITH_SMUGGLER},
};

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty, as an empty one matches at every position.
std::string ReplaceAll(std::string text, std::string_view what, std::string_view with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The feats' frame hook: a kept object whose routine repeats the start-up percentage checks at
// the end of its first frame (items and moves made permanent while that frame started count),
// then removes itself.
class FeatsStartUpStep : public engine::Component {
public:
    // Watches the manager's token without keeping it alive. lock() fails once the manager is gone
    // or has replaced its token, and the step is then skipped.
    std::weak_ptr<FeatsManager*> manager;
    std::function<void(FeatsManager&)> step;

    engine::Routine RepeatAtEndOfFrame()
    {
        co_await engine::EndOfFrame{};
        // The locked copy keeps the token's pointer alive through the call, which matters because
        // the step resets the manager's own reference to it.
        if (const std::shared_ptr<FeatsManager*> owner = manager.lock()) step(**owner);
        // Runs whether or not the manager was still there, so the kept object does not outlive its
        // one job.
        engine::Destroy(&GetObject());
    }
};

// Kept apart from Instance so that HasInstance and ResetAllFeats can look at the slot without
// creating a manager and reading the feat list.
std::unique_ptr<FeatsManager>& InstanceSlot()
{
    static std::unique_ptr<FeatsManager> instance;
    return instance;
}

} // namespace

// A number outside 0 to 49 gives an empty view instead of reading past the table.
std::string_view FeatsManager::FeatIdName(FEAT_ID id)
{
    const int i = static_cast<int>(id);
    if (i < 0 || i >= kFeatIdCount) return {};
    return kFeatIdNames[static_cast<size_t>(i)];
}

// Exact, case-sensitive match; the position found is the enum value, so "LEADER" at position 6
// gives FEAT_ID::LEADER.
std::optional<FEAT_ID> FeatsManager::FeatIdFromName(std::string_view name)
{
    for (size_t i = 0; i < kFeatIdNames.size(); ++i)
        if (kFeatIdNames[i] == name) return static_cast<FEAT_ID>(i);
    return std::nullopt;
}

std::string FeatsManager::StoreName(FEAT_ID id)
{
    if (id == FEAT_ID::WEEDING) return std::string(kWeedingStoreName);
    return std::string(FeatIdName(id));
}

// --- the list --------------------------------------------------------------------------------

std::vector<FeatsManager::FEAT> FeatsManager::Parse(std::string_view text, std::string_view sourceName)
{
    // A document fault drops the whole list, while a fault in one entry costs that entry or just
    // the faulty field. Bit numbers in the save are positions in the returned vector, so a skipped
    // entry uses none: if entry 2 is skipped, entry 3 takes index 2. Reordering the list therefore
    // changes which feat a saved bit belongs to.
    const std::string source(sourceName);
    std::string err;
    std::optional<engine::Value> doc = engine::Value::Parse(text, &err);
    // The order of the tests matters: the member lookup is reached only with a parsed object. An
    // empty err here means the text parsed but had no "feats" array.
    if (!doc || !doc->IsObject() || !(*doc)["feats"].IsArray()) {
        engine::Log::Error("feat list '" + source + "' is malformed (" + (err.empty() ? "no feat list" : err) + "); no feats");
        return {};
    }
    std::vector<FEAT> feats;
    std::set<FEAT_ID> seen;
    const engine::Value& list = (*doc)["feats"];
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& e = list[i];
        const std::string name = e["id"].AsString("");
        const std::optional<FEAT_ID> id = FeatIdFromName(name);
        const std::string where = "feat list '" + source + "': entry " + std::to_string(i);
        if (!id) {
            engine::Log::Warning(where + " names unknown feat '" + name + "'; skipped");
            continue;
        }
        // insert reports false for an ID already present. One record per ID keeps GetFeatById and
        // GetFeatIndex in agreement about which entry is meant.
        if (!seen.insert(*id).second) {
            engine::Log::Warning(where + ": feat " + name + " is listed twice; the first is kept");
            continue;
        }
        if (feats.size() == kMaxFeats) {
            engine::Log::Warning(where + ": more than " + std::to_string(kMaxFeats) + " feats; the rest are skipped");
            break;
        }
        FEAT feat;
        feat.usedName = e["usedName"].AsString("");
        feat.id = *id;
        feat.iosAchievementId = e["iosAchievementId"].AsString("");
        feat.target = e["target"].AsInt(0);
        feat.sprite = e["sprite"].AsString("");
        const std::string type = e["type"].AsString("NONE");
        // An unknown type leaves the struct's default NONE in place, so the relics-well
        // restriction does not apply to that feat.
        if (auto it = kTypes.find(type); it != kTypes.end()) feat.type = it->second;
        else engine::Log::Warning(where + " has type '" + type + "'; NONE used");
        feat.consoleID = e["consoleID"].AsInt(0);
        for (const engine::Value& flag : e["flags"].Items()) {
            // Flags combine as bits: the tutorial flag (2) with the smuggler flag (4) gives 6. An
            // unknown name adds nothing and the entry is still kept.
            if (auto it = kFlagNames.find(flag.AsString()); it != kFlagNames.end()) feat.flags |= it->second;
            else engine::Log::Warning(where + " has flag '" + flag.AsString() + "'; ignored");
        }
        feats.push_back(std::move(feat));
    }
    return feats;
}

// An unreadable file and a malformed one both end in an empty list, but with different log lines.
// With an empty list the manager still works: each report finds no record and is ignored.
std::vector<FeatsManager::FEAT> FeatsManager::LoadFile(const std::filesystem::path& path)
{
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("feat list '" + path.string() + "' cannot be read; no feats");
        return {};
    }
    return Parse(*text, path.string());
}

// The lambdas capture nothing and look the game objects up when called, so a context may be built
// before a stage, run or inventory exists. A missing object answers false, 0.0 or does nothing.
FeatsManager::Context FeatsManager::GameContext()
{
    Context c;
    c.isAnyAssistActive = [] { return Accessibility::IsAnyCheatActivated(); };
    c.stageEnteredThroughRelicsWell = [] {
        const StageController* stage = StageController::Instance();
        const LevelGenerator* generator = stage ? stage->m_LevelGenerator : nullptr;
        return generator && generator->m_WellParameters && generator->m_WellParameters->wellType == WellType::RELICS;
    };
    c.isEndOfGameSequence = [] { return SessionServices::Story().IsEndOfGameSequence(); };
    c.stageStartsWithTutorial = [] {
        const StageController* stage = StageController::Instance();
        return stage && stage->levels.size() > 1 && stage->levels[1] && stage->levels[1]->m_IsTutorialChunk;
    };
    c.runUsedSmuggler = [] {
        const RunHistory* run = RunHistory::Current();
        return run && run->HasFlag(RunHistory::FLAG::USED_SMUGGLER);
    };
    // Without a current run the unlock is still saved; it is just not listed in a run's history.
    c.addUnlockedFeatToRun = [](FEAT_ID id) {
        if (RunHistory* run = RunHistory::Current()) run->AddUnlockedFeat(static_cast<int>(id));
    };
    c.notify = [](const std::string& text, const std::string& sprite) {
        UICanvas* canvas = UICanvas::UI();
        NotificationSystem* notices = canvas ? canvas->m_NotificationSystem.Get() : nullptr;
        if (notices)
            notices->SendNotification(text, sprite, nullptr, NotificationSystem::SIZE::STANDARD, kNoticeIconSize, {},
                                      NotificationSystem::VARIATION::DEFAULT, -1);
    };
    c.translate = [](std::string_view term) { return engine::Localization::Translate(term); };
    // With no inventory the answer is 0.0, which stays below the 100 that ReportPercentages asks
    // for, so nothing is unlocked by mistake.
    c.movesUnlockedPercent = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        return inventory ? static_cast<double>(Inventory::GetPercentageVaruzuVevoruMovesUnlocked(inventory->Catalogue())) : 0.0;
    };
    c.itemsUnlockedPercent = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        return inventory ? static_cast<double>(Inventory::GetPercentageOfItemsUnlocked(inventory->Catalogue())) : 0.0;
    };
    return c;
}

// Reads nothing from the save. UnlockedList stays empty until Start or LoadUnlockedFeats runs.
FeatsManager::FeatsManager(std::vector<FEAT> feats, Context context)
    : m_Feats(std::move(feats)), m_Context(std::move(context))
{
}

FeatsManager& FeatsManager::Instance()
{
    std::unique_ptr<FeatsManager>& slot = InstanceSlot();
    if (!slot) {
        // The slot is filled before Start is called, so a call back to Instance during start-up
        // gets this manager instead of building a second one.
        slot = std::make_unique<FeatsManager>(LoadFile(engine::Paths::DataPath() / kAssetPath));
        // Made once the save is read (the session's start asks first): convert and load the unlocks.
        if (SaveManager::IsInitialised()) slot->Start();
    }
    return *slot;
}

bool FeatsManager::HasInstance() { return InstanceSlot() != nullptr; }

void FeatsManager::Start()
{
    // The conversion gets plain name and target pairs, in list order, so that it needs no
    // knowledge of the FEAT record.
    std::vector<SaveDataConversion::Feat> list;
    for (const FEAT& feat : m_Feats) list.push_back({std::string(FeatIdName(feat.id)), feat.target});
    // Has to come before the load, which reads the current slot's counts and bits as the
    // conversion leaves them.
    SaveDataConversion::ConvertFeatsDataAllSlots(list);
    // Passing true runs the percentage checks right away; the scheduled step repeats them once the
    // first frame has ended.
    LoadUnlockedFeats(true);
    ScheduleStartUpRecheck();
}

void FeatsManager::ScheduleStartUpRecheck()
{
    engine::World* world = engine::World::Current();
    if (!world) return;   // no frames to wait for (tools, tests without a world)
    // Calling this again replaces the token, which expires the earlier step's weak pointer, so the
    // newest step alone does the work.
    m_StartUpToken = std::make_shared<FeatsManager*>(this);
    engine::SceneObject& object = world->CreateObject("FeatsManager");
    // Keeps the object, and with it the waiting routine, through a scene change before the frame
    // ends.
    world->DontDestroyOnLoad(object);
    FeatsStartUpStep& step = object.AddComponent<FeatsStartUpStep>();
    step.manager = m_StartUpToken;
    // Written inside a member function so that it may reach the private ReportPercentages, which
    // the component itself could not call.
    step.step = [](FeatsManager& manager) {
        // Cleared first, so IsStartUpRecheckPending already answers false while the reports go
        // out.
        manager.m_StartUpToken.reset();
        manager.ReportPercentages();
    };
    step.StartRoutine(step.RepeatAtEndOfFrame());
}

// The token exists from scheduling until the step runs. Without a world none is made, and the
// answer stays false.
bool FeatsManager::IsStartUpRecheckPending() const { return m_StartUpToken != nullptr; }

// --- records ---------------------------------------------------------------------------------

const FeatsManager::FEAT* FeatsManager::GetFeatById(FEAT_ID id) const
{
    for (const FEAT& feat : m_Feats)
        if (feat.id == id) return &feat;
    // A report of a feat the list lacks is dropped: acting on another feat would unlock the wrong one.
    engine::Log::Warning("feats: no feat " + std::to_string(static_cast<int>(id)) + " (" + std::string(FeatIdName(id)) +
                         ") in the list; the report is ignored");
    return nullptr;
}

// The result doubles as the feat's bit number under kFeatsKey. Unlike GetFeatById it logs nothing
// when the feat is missing.
int FeatsManager::GetFeatIndex(FEAT_ID id) const
{
    for (size_t i = 0; i < m_Feats.size(); ++i)
        if (m_Feats[i].id == id) return static_cast<int>(i);
    return -1;
}

// Counted feats are saved under their own name; a missing key reads as 0.
int FeatsManager::SavedCount(const FEAT& feat) const { return SaveManager::GetInt(FeatIdName(feat.id), 0); }

// Each restriction is asked for at the moment of the report, and a context function that is not
// set counts as no restriction. Two flags are permissions and the third is a ban: a feat with
// flags 0 is refused in the tutorial and in the end sequence, yet allowed in a run that used the
// smuggler.
bool FeatsManager::CanProgressFeat(const FEAT& feat) const
{
    // Comes before the feat's own rules, so no flag can lift it.
    if (m_Context.isAnyAssistActive && m_Context.isAnyAssistActive()) return false;
    if (feat.type == FEAT_TYPE::RELIC && m_Context.stageEnteredThroughRelicsWell && m_Context.stageEnteredThroughRelicsWell())
        return false;
    if (!feat.HasFlag(FEAT::CAN_BE_UNLOCKED_DURING_END_OF_GAME_SEQUENCE) && m_Context.isEndOfGameSequence &&
        m_Context.isEndOfGameSequence())
        return false;
    if (!feat.HasFlag(FEAT::CAN_BE_UNLOCKED_DURING_TUTORIAL) && m_Context.stageStartsWithTutorial &&
        m_Context.stageStartsWithTutorial())
        return false;
    if (feat.HasFlag(FEAT::CANNOT_BE_UNLOCKED_WITH_SMUGGLER) && m_Context.runUsedSmuggler && m_Context.runUsedSmuggler())
        return false;
    return true;
}

// --- reports ---------------------------------------------------------------------------------

bool FeatsManager::UnlockFeat(FEAT_ID id, bool showNotification)
{
    // An already unlocked feat is refused here, so the store, the run and the notice hear of an
    // unlock once.
    const FEAT* feat = GetFeatById(id);
    if (!feat || !CanProgressFeat(*feat) || !IsFeatLocked(id)) return false;
    UnlockedList.insert(id);
    // A counted feat is saved at its full target even when unlocked early: with 3 of 10 saved, 10
    // is written, and the next load sees 10 >= 10. A feat with target 0 has no count and sets the
    // bit at its list index, which exists because GetFeatById found the record.
    if (feat->target != 0) SaveManager::SetInt(FeatIdName(id), feat->target);
    else SaveManager::SetBitValue(kFeatsKey, GetFeatIndex(id), true);
    if (m_Context.addUnlockedFeatToRun) m_Context.addUnlockedFeatToRun(id);
    // In the editor the unlock is saved and shown but not passed on to the store.
    if (!m_Context.isEditor) {
        const std::string store = StoreName(id);
        FeatLinks::Get().storeUnlock(store);
    }
    if (showNotification) ShowNotification(id);
    return true;
}

// Adds to the saved count and leaves the rest to SetFeatProgress. With target 5, 4 saved and an
// amount of 2, the count 6 is saved, the target is reached, and UnlockFeat then writes 5.
bool FeatsManager::IncrementFeatValue(FEAT_ID id, int amount)
{
    const FEAT* feat = GetFeatById(id);
    if (!feat || !CanProgressFeat(*feat)) return false;
    // Such a feat has no saved count to add to; its progress comes in as a percentage.
    if (feat->target < 1) {
        engine::Log::Error("Trying to call IncrementFeatValue with a feat which is saved as a percentage, use SetFeatProgress instead.");
        return false;
    }
    return SetFeatProgress(id, static_cast<double>(SavedCount(*feat)) + amount);
}

// Progress means a percentage when the target is below 1, otherwise an absolute count. A lower
// count overwrites a higher saved one, so callers pass the full total and not a step. The result
// is true for an unlock or a changed count; a percentage below 100 is not saved and returns false.
bool FeatsManager::SetFeatProgress(FEAT_ID id, double progress)
{
    const FEAT* feat = GetFeatById(id);
    if (!feat || !CanProgressFeat(*feat) || !IsFeatLocked(id)) return false;
    double percent = progress;
    bool changed = false;
    if (feat->target < 1) {
        if (progress >= kFullPercent) return UnlockFeat(id, true);
    } else {
        // The fraction is cut off for saving: 2.9 is stored as 2.
        const int count = static_cast<int>(progress);
        // Compared before the write, since afterwards the saved count would equal the new one.
        changed = count != SavedCount(*feat);
        SaveManager::SetInt(FeatIdName(id), count);
        if (progress >= feat->target) return UnlockFeat(id, true);
        // The target is at least 1 in this branch, so the division is sound: 3 of 12 gives 25
        // percent.
        percent = progress / feat->target * kFullPercent;
    }
    if (!feat->iosAchievementId.empty() && !m_Context.isEditor) {
        // The service's answer picks the log wording and nothing else; a refused report is not
        // queued or repeated here, and the return value does not show it.
        const bool taken = FeatLinks::Get().platformProgress(feat->iosAchievementId, percent);
        engine::Log::Info(std::string(taken ? "report progress successful: " : "report progress failed: ") +
                          feat->iosAchievementId + ": " + std::to_string(percent));
    }
    return changed;
}

bool FeatsManager::UnlockFeat(std::string_view name, bool showNotification)
{
    const std::optional<FEAT_ID> id = FeatIdFromName(name);
    if (!id) {
        engine::Log::Warning("feats: unknown feat '" + std::string(name) + "'; the report is ignored");
        return false;
    }
    return UnlockFeat(*id, showNotification);
}

bool FeatsManager::IncrementFeatValue(std::string_view name, int amount)
{
    const std::optional<FEAT_ID> id = FeatIdFromName(name);
    if (!id) {
        engine::Log::Warning("feats: unknown feat '" + std::string(name) + "'; the report is ignored");
        return false;
    }
    return IncrementFeatValue(*id, amount);
}

// Looks the name up only to choose between silent and shown. An unknown name is passed on as it
// is, so that the overload taking a name logs it.
bool FeatsManager::ReportUnlock(std::string_view name)
{
    const std::optional<FEAT_ID> id = FeatIdFromName(name);
    const bool silent = id && std::find(kSilentFeats.begin(), kSilentFeats.end(), *id) != kSilentFeats.end();
    return UnlockFeat(name, !silent);
}

// Builds the translation term for the feat's name and puts the name into the unlock sentence. A
// context that sets notify must set translate too, as it is called without a test.
void FeatsManager::ShowNotification(FEAT_ID id)
{
    const FEAT* feat = GetFeatById(id);
    if (!feat || !m_Context.notify) return;
    std::string nameTerm;
    if (!feat->iosAchievementId.empty()) {
        // The part after the last dot names the term: an ID of "a.b.first" leads to
        // "Achievements/SERVICES_ACHIEVEMENT_FIRST_NAME". An ID without a dot is used whole.
        const size_t dot = feat->iosAchievementId.rfind('.');
        const std::string last = dot == std::string::npos ? feat->iosAchievementId : feat->iosAchievementId.substr(dot + 1);
        nameTerm = "Achievements/SERVICES_ACHIEVEMENT_" + Utilities::AsciiUpper(last) + "_NAME";
    } else {
        nameTerm = "Achievements/FEAT_" + std::string(FeatIdName(id)) + "_NAME";
    }
    const std::string name = m_Context.translate(nameTerm);
    std::string text = m_Context.translate(kUnlockedTerm);
    // The placeholder may be written in either case in a translation, so both forms are replaced.
    text = ReplaceAll(ReplaceAll(text, "<x>", name), "<X>", name);
    m_Context.notify(text, feat->sprite);
}

// Rebuilds the list for the current save from nothing, so unlocks of a formerly loaded slot do not
// linger.
void FeatsManager::LoadUnlockedFeats(bool reportFeatsProgress)
{
    UnlockedList.clear();
    for (size_t i = 0; i < m_Feats.size(); ++i) {
        const FEAT& feat = m_Feats[i];
        // A counted feat is judged against the target in the list as it is now: a saved 7 counts
        // as unlocked, without a notice, once the target drops from 10 to 5.
        const bool unlocked = feat.target == 0 ? SaveManager::GetBitValue(kFeatsKey, static_cast<int>(i))
                                               : SavedCount(feat) >= feat.target;
        if (unlocked) UnlockedList.insert(feat.id);
    }
    // Must follow the loop: with the list still empty, a feat unlocked long ago would look locked
    // and be announced again.
    if (reportFeatsProgress) ReportPercentages();
}

// Sends full percentages only; 99.5 is not reported at all. Repeating the call is harmless,
// because SetFeatProgress refuses a feat that is already unlocked. The usual restrictions still
// apply, so an active assist blocks these too.
void FeatsManager::ReportPercentages()
{
    const double moves = m_Context.movesUnlockedPercent ? m_Context.movesUnlockedPercent() : 0.0;
    if (moves >= kFullPercent) SetFeatProgress(FEAT_ID::RADIDI_VAZOVIER, moves);
    const double items = m_Context.itemsUnlockedPercent ? m_Context.itemsUnlockedPercent() : 0.0;
    if (items >= kFullPercent) SetFeatProgress(FEAT_ID::BUYALL, items);
}

void FeatsManager::ResetAllFeats()
{
    // Clears a manager that exists but does not create one just to empty it.
    if (FeatsManager* manager = InstanceSlot().get()) manager->UnlockedList.clear();
    for (int slot = 1; slot <= 3; ++slot) {
        for (int word = 0; word < kMaxFeats / kFeatsPerKey; ++word)
            SaveDataConversion::DeleteKeyAndRemoveFromKeyList(std::string(kFeatsKey) + " " + std::to_string(word), slot);
        // Goes through the whole name table instead of the loaded list, so it works without a
        // manager and also removes counts of feats the list no longer has.
        for (std::string_view name : kFeatIdNames) SaveDataConversion::DeleteKeyAndRemoveFromKeyList(name, slot);
    }
}

// --- the run's bookkeeping -------------------------------------------------------------------

bool FeatsManager::HeroFindsAllSecrets() const
{
    // Holds the theme of the miss instead of a plain flag, so entering another theme answers true
    // again without a reset. After a miss in theme 2, theme 3 gives true, and going back to 2
    // gives false.
    return !m_SecretMissedInTheme || *m_SecretMissedInTheme != static_cast<int>(StageController::Theme);
}

// Remembers one theme; a miss in a later theme replaces the earlier one.
void FeatsManager::ClearHeroFindsAllSecrets() { m_SecretMissedInTheme = static_cast<int>(StageController::Theme); }

// Clears what belongs to one run; unlocked feats and saved counts are left alone.
void FeatsManager::ResetRunParams()
{
    m_SecretMissedInTheme.reset();
    m_HeroThemeCogs = 0;
}
