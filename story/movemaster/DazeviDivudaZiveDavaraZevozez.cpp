/*
 * Keeps the best value for each move challenge and grants the move when a best first passes its
 * target. Reports enter through the links set up in InstallLinks, go by name to
 * SetAchievementValue, and from there to the save and to Unlock. Whether a challenge is unlocked
 * is not stored: IsRecordUnlocked works it out from the best value, so the bests must belong to
 * the current save slot. EnsureLoaded sees to that before a report or a query that depends on
 * them. Inventory, notices and translation are reached through Context.
 */
#include "story/movemaster/DazeviDivudaZiveDavaraZevozez.hpp"

#include <array>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "items/ChaserItemsAnswers.hpp"
#include "items/Inventory.hpp"
#include "save/SaveManager.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/SessionServices.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/NotificationSystem.hpp"

namespace {
constexpr std::string_view kMoveMasterUnlockedTerm = "UI_YOU_HAVE_UNLOCKED";
// Prefix and suffix enclose the move's ID to form its name term, for example
// "Items/MOVE_ATTACK_WHIP_NAME".
constexpr std::string_view kMoveMasterItemPrefix = "Items/";
constexpr std::string_view kMoveMasterNameSuffix = "_NAME";
constexpr std::string_view kMoveMasterFormat = "{bestValue}";
constexpr float kMoveMasterIconSize = 16.0f;

using ChallengeId = DazeviDivudaZiveDavaraZevozez::ACHIEVEMENTS_ID;
using ChallengeMethod = DazeviDivudaZiveDavaraZevozez::UNLOCK_METHOD;

// The shipped challenges: which move each unlocks and the value to beat. Streaks and the drill's
// time count up; the run's jumps and bops at a stage's end count down.
struct MoveMasterRecord {
    ChallengeId id;
    std::string_view move;
    ChallengeMethod method;
    // The value to pass, not to equal: a target of 4 that counts up needs 5, and a target of 1
    // that counts down needs 0.
    int target;
    int padding;
};
// Each record's ID name also forms its save key, and its move must match an ID in the item
// catalogue. For moves unlocked from the start the target is not looked at.
constexpr std::array<MoveMasterRecord, 8> kMoveMasterRecord = {{
    {ChallengeId::AIR_ATTACK_GLIDE, "MOVE_AIR_GLIDE", ChallengeMethod::UNLOCKED_FROM_START, 0, 0},
    {ChallengeId::SUPER_DOWNTHRUST, "MOVE_SUPER_DOWNTHRUST", ChallengeMethod::UNLOCKED_FROM_START, 0, 0},
    {ChallengeId::CHARGE_SLASH, "MOVE_ATTACK_CHARGE", ChallengeMethod::UNLOCKED_FROM_START, 0, 0},
    {ChallengeId::WHIP, "MOVE_ATTACK_WHIP", ChallengeMethod::COUNT_MORE_THAN, 4, 2},
    {ChallengeId::ONE_EIGHTY_SLASH, "MOVE_ATTACK_180_SLASH", ChallengeMethod::COUNT_MORE_THAN, 99, 3},
    {ChallengeId::SPIRAL_SLASH, "MOVE_AIR_SPIN_ATTACK", ChallengeMethod::COUNT_MORE_THAN, 59, 2},
    {ChallengeId::GLIDE_CLOUD, "MOVE_GLIDE_CLOUD", ChallengeMethod::COUNT_LESS_THAN, 1, 3},
    {ChallengeId::BOOMERANG_VAZOVI, "MOVE_ATTACK_CHARGE_BOOMERANG", ChallengeMethod::COUNT_LESS_THAN, 1, 3},
}};

std::string ChallengeName(ChallengeId id) { return std::string(MoveMasterChallenges::IdName(id)); }

// The starting best has to be worse than a real attempt in the method's direction, or the first
// report would not register as a new best.
int ChallengeStartingBest(ChallengeMethod method) { return method == ChallengeMethod::COUNT_LESS_THAN ? DazeviDivudaZiveDavaraZevozez::kNoBestLessThan : DazeviDivudaZiveDavaraZevozez::kNoBestMoreThan; }

// Changing an ID's name or the suffix changes the key, and the best saved under the old key is no
// longer found.
std::string ChallengeBestKey(ChallengeId id) { return ChallengeName(id) + std::string(DazeviDivudaZiveDavaraZevozez::kBestSuffix); }
} // namespace

// Switches the tracing of reports and lookups. Errors and the line written by Unlock are logged
// regardless.
bool DazeviDivudaZiveDavaraZevozez::DEBUG_LOG = false;

DazeviDivudaZiveDavaraZevozez& DazeviDivudaZiveDavaraZevozez::Instance()
{
    // Made on first use and kept for the program run; a second one is never made.
    static DazeviDivudaZiveDavaraZevozez s_Instance;
    return s_Instance;
}

DazeviDivudaZiveDavaraZevozez::Context DazeviDivudaZiveDavaraZevozez::GameContext()
{
    Context c;
    c.isEndOfGameSequence = [] { return SessionServices::Story().IsEndOfGameSequence(); };
    // Asks what the player owns, which is a separate question from whether the challenge's best
    // passes its target.
    c.ownsMove = [](std::string_view moveId) {
        const Inventory* inventory = Inventory::Player1Inventory;
        return inventory && inventory->DoesPlayerHavePermItem(moveId);
    };
    c.unlockMove = [](const UpgradeItem& move) {
        Inventory* inventory = Inventory::Player1Inventory;
        if (!inventory) return;
        // Looks the move up again by ID so that the catalogue's own entry is added, not the copy
        // passed in, which may carry little more than an ID and a type.
        const UpgradeItem* item = inventory->GetItemByID(move.m_ID);
        if (!item) {
            engine::Log::Error("move master: the catalogue has no move '" + move.m_ID + "'");
            return;
        }
        inventory->AddPermItem(*item, true, true);
    };
    c.notify = [](const std::string& text, const UpgradeItem& move) {
        UICanvas* canvas = UICanvas::UI();
        NotificationSystem* notices = canvas ? canvas->m_NotificationSystem.Get() : nullptr;
        if (!notices) return;
        notices->SendNotification(text, move.m_ItemSprite, &move, NotificationSystem::SIZE::LARGE, kMoveMasterIconSize, {},
                                  NotificationSystem::VARIATION::DEFAULT, 0);
    };
    c.translate = [](std::string_view term) { return engine::Localization::Translate(term); };
    // Returns a copy, so the caller can keep or change the entry without touching the catalogue.
    // No inventory and no such move both give nullopt.
    c.catalogueMove = [](std::string_view moveId) -> std::optional<UpgradeItem> {
        const Inventory* inventory = Inventory::Player1Inventory;
        const UpgradeItem* item = inventory ? inventory->GetItemByID(moveId) : nullptr;
        if (!item) return std::nullopt;
        return *item;
    };
    return c;
}

// Fills in only the ID and type of each move; sprite and other details are taken from the
// catalogue when a move is unlocked or listed, so the records can be made before an inventory
// exists.
std::vector<DazeviDivudaZiveDavaraZevozez::ACHIEVEMENT> DazeviDivudaZiveDavaraZevozez::DefaultAchievements()
{
    std::vector<ACHIEVEMENT> records;
    for (const MoveMasterRecord& a : kMoveMasterRecord) {
        ACHIEVEMENT record;
        record.ID = a.id;
        record.varuzuVevoruMove.m_ID = std::string(a.move);
        record.varuzuVevoruMove.m_Type = UpgradeItem::TYPE::MOVE;
        record.unlockMethod = a.method;
        record.targetValue = a.target;
        record.bestAttemptFormat = std::string(kMoveMasterFormat);
        // Moves unlocked from the start get the count-up value here, which has no effect, as
        // IsRecordUnlocked does not read it for them.
        record.bestValue = ChallengeStartingBest(a.method);
        record.numPadding = a.padding;
        records.push_back(record);
    }
    return records;
}

std::optional<DazeviDivudaZiveDavaraZevozez::ACHIEVEMENTS_ID> DazeviDivudaZiveDavaraZevozez::IdFromName(std::string_view name)
{
    // Covers the enum values 0 to 7; an ID with a higher value cannot be reported by name until
    // this bound grows.
    for (int i = 0; i < 8; ++i) {
        const ChallengeId id = static_cast<ChallengeId>(i);
        if (MoveMasterChallenges::IdName(id) == name) return id;
    }
    return std::nullopt;
}

DazeviDivudaZiveDavaraZevozez::DazeviDivudaZiveDavaraZevozez(std::vector<ACHIEVEMENT> records, Context context)
    : m_Achievements(std::move(records)), m_Context(std::move(context))
{
    // Works before the save is ready too: the slot is then noted as -1, and EnsureLoaded reads the
    // bests later.
    LoadAllAchievements();
}

// Either a meeting noted for this slot or a saved grave value strictly above the threshold is
// enough.
bool DazeviDivudaZiveDavaraZevozez::VaruzuVevoruUnlocked() const
{
    return m_MetInSlot || SaveManager::GetInt(kGraveKey, 0) > kGraveUncoveredAbove;
}

// Reloads when the save has become ready or the player has changed slot since the last load. If
// the slot is unchanged it costs one comparison, so it can be called before each use.
void DazeviDivudaZiveDavaraZevozez::EnsureLoaded()
{
    if (!SaveManager::IsInitialised() || m_LoadedSlot == SaveManager::SaveSlot()) return;
    LoadAllAchievements();
}

void DazeviDivudaZiveDavaraZevozez::SetAchievementValue(ACHIEVEMENTS_ID id, int value)
{
    // Made before the save was read, a report would otherwise overwrite a saved best with a worse one.
    EnsureLoaded();
    // Until the move master is met, a report is dropped completely: the value is not kept as a
    // best for later.
    if (!VaruzuVevoruUnlocked()) return;
    if (m_Context.isEndOfGameSequence && m_Context.isEndOfGameSequence()) return;
    if (DEBUG_LOG) engine::Log::Info("value: " + std::to_string(value));
    // With several records of the same ID, the first one takes the report.
    const int index = GetAchievementIndex(id);
    if (index < 0) {
        // A report the list has no record for is a content fault: say so, keep everything.
        engine::Log::Error("Failed to retrieve achievement with id: " + ChallengeName(id));
        return;
    }
    ACHIEVEMENT& record = m_Achievements[static_cast<size_t>(index)];
    // Taken before the best changes, so that Unlock runs at the crossing and not at each later
    // improvement.
    const bool wasUnlocked = IsRecordUnlocked(record);
    // Only a strictly better value counts, in the method's direction. For WHIP (target 4) with a
    // best of 3, a report of 4 becomes the new best but 4 > 4 fails, so the move stays locked; a
    // following 5 is saved and unlocks it. A record unlocked from the start matches neither test.
    const bool better = (record.unlockMethod == ChallengeMethod::COUNT_MORE_THAN && value > record.bestValue) ||
                        (record.unlockMethod == ChallengeMethod::COUNT_LESS_THAN && value < record.bestValue);
    if (better) {
        record.bestValue = value;
        // Saved before Unlock is reached, so the best is written even if granting the move does
        // nothing for lack of an inventory.
        SaveAchievementValue(id);
        if (DEBUG_LOG) engine::Log::Info("New best (" + std::to_string(value) + ") achievement " + ChallengeName(id));
    }
    // An unlocked challenge still improves its best above, but the move is not granted or
    // announced again.
    if (wasUnlocked) return;
    if (IsRecordUnlocked(record)) {
        Unlock(record);
        if (DEBUG_LOG) engine::Log::Info("Unlocked achievement " + ChallengeName(id));
    } else if (DEBUG_LOG) {
        engine::Log::Info("Did not unlock achievement " + ChallengeName(id));
    }
}

// Names must match IdName exactly; an unknown one is logged as an error and changes nothing.
void DazeviDivudaZiveDavaraZevozez::SetAchievementValue(std::string_view name, int value)
{
    const std::optional<ACHIEVEMENTS_ID> id = IdFromName(name);
    if (!id) {
        engine::Log::Error("Failed to retrieve achievement with id: " + std::string(name));
        return;
    }
    SetAchievementValue(*id, value);
}

void DazeviDivudaZiveDavaraZevozez::Unlock(const ACHIEVEMENT& record)
{
    engine::Log::Info("Unlocked achievement " + ChallengeName(record.ID));
    // Works on a copy, so the catalogue's details go to the inventory and the notice without
    // altering the record. If the catalogue has no entry, the bare move with its ID is used.
    UpgradeItem move = record.varuzuVevoruMove;
    if (m_Context.catalogueMove) {
        if (std::optional<UpgradeItem> entry = m_Context.catalogueMove(move.m_ID)) move = *entry;
    }
    if (m_Context.unlockMove) m_Context.unlockMove(move);
    // Both functions are needed for the notice; without them the move is still granted.
    if (m_Context.notify && m_Context.translate) {
        const std::string text = m_Context.translate(kMoveMasterUnlockedTerm) + " " +
                                 m_Context.translate(std::string(kMoveMasterItemPrefix) + move.m_ID + std::string(kMoveMasterNameSuffix));
        m_Context.notify(text, move);
    }
}

// Both comparisons are strict, so a best equal to the target is still locked: 99 fails for
// ONE_EIGHTY_SLASH and 100 passes.
bool DazeviDivudaZiveDavaraZevozez::IsRecordUnlocked(const ACHIEVEMENT& record) const
{
    switch (record.unlockMethod) {
    case ChallengeMethod::COUNT_MORE_THAN: return record.bestValue > record.targetValue;
    case ChallengeMethod::COUNT_LESS_THAN: return record.bestValue < record.targetValue;
    case ChallengeMethod::UNLOCKED_FROM_START: return true;
    }
    // Reached by a method value outside the enum, which counts as locked.
    return false;
}

// Not const, as it may first have to load the slot's bests. An ID the list lacks answers false.
bool DazeviDivudaZiveDavaraZevozez::IsUnlocked(ACHIEVEMENTS_ID id)
{
    EnsureLoaded();
    const ACHIEVEMENT* record = GetAchievement(id);
    return record && IsRecordUnlocked(*record);
}

// Does not load the slot, so a caller that needs the current bestValue must have had EnsureLoaded
// run. The pointer leads into m_Achievements and is not the caller's to keep if that vector is
// ever resized.
const DazeviDivudaZiveDavaraZevozez::ACHIEVEMENT* DazeviDivudaZiveDavaraZevozez::GetAchievement(ACHIEVEMENTS_ID id) const
{
    const int index = GetAchievementIndex(id);
    if (index < 0) {
        if (DEBUG_LOG) engine::Log::Info("Failed to retrieve achievement with id: " + ChallengeName(id));
        return nullptr;
    }
    return &m_Achievements[static_cast<size_t>(index)];
}

int DazeviDivudaZiveDavaraZevozez::GetAchievementIndex(ACHIEVEMENTS_ID id) const
{
    for (size_t i = 0; i < m_Achievements.size(); ++i) {
        if (m_Achievements[i].ID == id) return static_cast<int>(i);
    }
    if (DEBUG_LOG) engine::Log::Info("Failed to retrieve achievement index with id: " + ChallengeName(id));
    return -1;
}

// Fills in the catalogue's details on a copy, so the records themselves stay free of inventory
// data. A move missing from the catalogue keeps its bare ID and type.
std::vector<DazeviDivudaZiveDavaraZevozez::ACHIEVEMENT> DazeviDivudaZiveDavaraZevozez::GetAchievementList()
{
    EnsureLoaded();
    std::vector<ACHIEVEMENT> list = m_Achievements;
    if (m_Context.catalogueMove) {
        for (ACHIEVEMENT& record : list) {
            if (std::optional<UpgradeItem> entry = m_Context.catalogueMove(record.varuzuVevoruMove.m_ID))
                record.varuzuVevoruMove = *entry;
        }
    }
    return list;
}

// Judged by the bests, not by the inventory. An empty list gives true.
bool DazeviDivudaZiveDavaraZevozez::HaveAllMovesBeenUnlockedByPlayer()
{
    EnsureLoaded();
    for (const ACHIEVEMENT& record : m_Achievements) {
        if (!IsRecordUnlocked(record)) return false;
    }
    return true;
}

// Judged by the inventory, not by the bests, so no load is needed. Moves available from the start
// are left out, since they would say nothing about a challenge being met.
bool DazeviDivudaZiveDavaraZevozez::HasAnyMoveBeenUnlockedByPlayer() const
{
    if (!m_Context.ownsMove) return false;
    for (const ACHIEVEMENT& record : m_Achievements) {
        if (record.unlockMethod != ChallengeMethod::UNLOCKED_FROM_START && m_Context.ownsMove(record.varuzuVevoruMove.m_ID))
            return true;
    }
    return false;
}

void DazeviDivudaZiveDavaraZevozez::LoadAllAchievements()
{
    // Another slot: whether its hero met the move master is that slot's own answer.
    m_MetInSlot = false;
    // -1 marks the bests as not read from a save, which makes EnsureLoaded load again once there
    // is one.
    m_LoadedSlot = SaveManager::IsInitialised() ? SaveManager::SaveSlot() : -1;
    for (ACHIEVEMENT& record : m_Achievements) {
        if (record.unlockMethod == ChallengeMethod::UNLOCKED_FROM_START) continue;
        // The starting value is the default for a missing key, so a slot without a saved best does
        // not keep the one from the slot loaded before.
        record.bestValue = SaveManager::GetInt(ChallengeBestKey(record.ID), ChallengeStartingBest(record.unlockMethod));
    }
}

// Writes the value and commits the save at once. An ID without a record writes nothing.
void DazeviDivudaZiveDavaraZevozez::SaveAchievementValue(ACHIEVEMENTS_ID id)
{
    const ACHIEVEMENT* record = GetAchievement(id);
    if (!record) return;
    SaveManager::SetInt(ChallengeBestKey(id), record->bestValue);
    SaveManager::Save();
}

// Each record goes through SaveAchievementValue, so the save is committed once per record.
void DazeviDivudaZiveDavaraZevozez::SaveAllAchievements()
{
    for (const ACHIEVEMENT& record : m_Achievements) SaveAchievementValue(record.ID);
}

// Puts the challenges back to their starting bests, which locks them again, and saves the result.
// Moves already in the inventory are not taken away.
void DazeviDivudaZiveDavaraZevozez::ResetAllAchievements()
{
    for (ACHIEVEMENT& record : m_Achievements) {
        if (record.unlockMethod != ChallengeMethod::UNLOCKED_FROM_START) record.bestValue = ChallengeStartingBest(record.unlockMethod);
    }
    SaveAllAchievements();
}

// Prints a line per record, such as "WHIP / 5 / True": name, best, and whether it passes the
// target.
void DazeviDivudaZiveDavaraZevozez::DEBUG_PRINT_ACHIEVEMENTS() const
{
    for (const ACHIEVEMENT& record : m_Achievements) {
        engine::Log::Info(ChallengeName(record.ID) + " / " + std::to_string(record.bestValue) + " / " +
                          (IsRecordUnlocked(record) ? "True" : "False"));
    }
}

namespace MoveMasterReports {

void Report(std::string_view challenge, int value)
{
    DazeviDivudaZiveDavaraZevozez::Instance().SetAchievementValue(challenge, value);
}

// Gives -1 when there is no target to show: the move master is not met yet, or the list has no
// such record. With the table's record the answer is 59, which an attempt has to exceed.
int SpiralSlashTarget()
{
    DazeviDivudaZiveDavaraZevozez& master = DazeviDivudaZiveDavaraZevozez::Instance();
    if (!master.VaruzuVevoruUnlocked()) return -1;
    const DazeviDivudaZiveDavaraZevozez::ACHIEVEMENT* record =
        master.GetAchievement(DazeviDivudaZiveDavaraZevozez::ACHIEVEMENTS_ID::SPIRAL_SLASH);
    return record ? record->targetValue : -1;
}

// Fetching the instance here may create it before the save is read; EnsureLoaded makes up for that
// at the first report. The lambdas capture nothing and find the instance again at each call.
void InstallLinks()
{
    MoveMasterLink::Install(&DazeviDivudaZiveDavaraZevozez::Instance());
    StageFlowLinks::LevelHooks().reportMoveMaster = [](const std::string& challenge, int value) { Report(challenge, value); };
    ChaserQuestLinks::Get().spiralSlashTarget = [] { return SpiralSlashTarget(); };
    // The text must equal the ID's name, since the report goes through the lookup by name.
    ChaserQuestLinks::Get().reportSpiralSlash = [](int seconds) { Report("SPIRAL_SLASH", seconds); };
}

} // namespace MoveMasterReports
