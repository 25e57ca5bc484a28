/*
 * Keeps the flags of the current and the previous run in the save store, as one bit mask each.
 * Load first folds the older one-key-per-flag format into the masks, then reads both records;
 * TryStartNewRunHistory later moves the current record into the previous one's place. The key a
 * record uses depends on whether s_Previous holds it, so ownership has to be settled before flags
 * are read or written. Nothing here calls SaveManager::Save.
 */
#include "save/RunHistory.hpp"

#include <utility>

#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"

namespace {
// The names are also the old store keys that Migrate looks up, so changing one here would leave
// that key unread.
constexpr std::pair<RunHistory::FLAG, std::string_view> kFlags[] = {
    {RunHistory::FLAG::NONE, "NONE"},
    {RunHistory::FLAG::EQ_MISSED_COG_ON_A_STRING, "EQ_MISSED_COG_ON_A_STRING"},
    {RunHistory::FLAG::EQ_MISSED_BREAK_RIDUR_CAPSULE, "EQ_MISSED_BREAK_RIDUR_CAPSULE"},
    {RunHistory::FLAG::EQ_MISSED_THREE_SACRIFICES, "EQ_MISSED_THREE_SACRIFICES"},
    {RunHistory::FLAG::EQ_MISSED_OPEN_SKELETON_DOOR_FOR_OWL, "EQ_MISSED_OPEN_SKELETON_DOOR_FOR_OWL"},
    {RunHistory::FLAG::EQ_MISSED_OPEN_BOMBABLE_WALL_FOR_OWL, "EQ_MISSED_OPEN_BOMBABLE_WALL_FOR_OWL"},
    {RunHistory::FLAG::EQ_MISSED_BREAK_BIG_RIDUR, "EQ_MISSED_BREAK_BIG_RIDUR"},
    {RunHistory::FLAG::RUN_HAS_STARTED, "RUN_HAS_STARTED"},
    {RunHistory::FLAG::USED_SMUGGLER, "USED_SMUGGLER"},
    {RunHistory::FLAG::LEADERBOARD_RUN, "LEADERBOARD_RUN"},
    {RunHistory::FLAG::REAPPLIED_LOADOUT, "REAPPLIED_LOADOUT"},
    {RunHistory::FLAG::USED_DIG_AGAIN_TO_RESTART, "USED_DIG_AGAIN_TO_RESTART"},
    {RunHistory::FLAG::COMPLETED_RUN, "COMPLETED_RUN"},
};
} // namespace

RunHistory::IntArray RunHistory::MakeInts()
{
    IntArray a;
    for (int i = 0; i < INT::kCount; ++i) a[i].id = static_cast<INT::ID>(i);
    return a;
}

RunHistory::RunHistory()
{
    for (int i = 0; i < STRING::kCount; ++i) strings[i].id = static_cast<STRING::ID>(i);
    for (int t = 0; t < kThemeCount; ++t) themeDatas[t].theme = t;
}

std::string_view RunHistory::FlagName(FLAG flag)
{
    for (const auto& [f, name] : kFlags) {
        if (f == flag) return name;
    }
    return {};
}

std::string RunHistory::GetFlagKey() const
{
    // A record is known by its address: the same object uses "RUN_HISTORY_FLAGS" while it is
    // current and "PREV_RUN_HISTORY_FLAGS" once s_Previous owns it.
    if (this == s_Previous.get()) return std::string(kPreviousPrefix) + std::string(kFlagsKey);
    return std::string(kFlagsKey);
}

void RunHistory::AddFlag(FLAG flag, bool serialize, bool log)
{
    // Has to come before the bit is set, since only a flag that is new gets a log line.
    if (log && !HasFlag(flag)) {
        std::string text = "Add flag: ";
        text += FlagName(flag);
        text += ".";
        Log(text, "");
    }
    flags = flags | flag;
    if (serialize) SerializeFlags();
}

void RunHistory::SerializeFlags() { SaveManager::SetInt(GetFlagKey(), static_cast<int32_t>(flags)); }

RunHistory::FLAG RunHistory::GetSerializedFlags() const
{
    return static_cast<FLAG>(static_cast<uint32_t>(SaveManager::GetInt(GetFlagKey(), 0)));
}

void RunHistory::Migrate()
{
    uint32_t current = 0;
    uint32_t previous = 0;
    bool hasCurrent = false;
    bool hasPrevious = false;
    const std::string prevFlagsKey = std::string(kPreviousPrefix) + std::string(kFlagsKey);
    for (const auto& [flag, name] : kFlags) {
        const std::string prevName = std::string(kPreviousPrefix) + std::string(name);
        // The old NONE key is never deleted, so it alone must not replace flags stored since the
        // first migration: it counts only while there is no flags key yet.
        const bool none = flag == FLAG::NONE;
        if (SaveManager::HasKey(name) && (!none || !SaveManager::HasKey(kFlagsKey))) {
            hasCurrent = true;
            // Old keys RUN_HAS_STARTED and USED_SMUGGLER at 1 give 64 | 128 = 192. A key holding 0
            // adds no bit but still counts as found.
            if (SaveManager::GetInt(name, 0) == 1) current |= static_cast<uint32_t>(flag);
        }
        if (SaveManager::HasKey(prevName) && (!none || !SaveManager::HasKey(prevFlagsKey))) {
            hasPrevious = true;
            if (SaveManager::GetInt(prevName, 0) == 1) previous |= static_cast<uint32_t>(flag);
        }
    }
    // The masks are written after the loop, so that the HasKey checks on the mask keys give the
    // same answer for each flag.
    if (hasCurrent) {
        SaveManager::SetInt(kFlagsKey, static_cast<int32_t>(current));
        for (const auto& [flag, name] : kFlags) {
            if (flag != FLAG::NONE) SaveManager::DeleteKey(name);
        }
    }
    if (hasPrevious) {
        SaveManager::SetInt(prevFlagsKey, static_cast<int32_t>(previous));
        for (const auto& [flag, name] : kFlags) {
            if (flag != FLAG::NONE) SaveManager::DeleteKey(std::string(kPreviousPrefix) + std::string(name));
        }
    }
}

void RunHistory::Load()
{
    Migrate();
    // Has to sit in s_Previous before Deserialize, or GetFlagKey would pick the current run's key.
    s_Previous = std::make_unique<RunHistory>();
    s_Previous->Deserialize();
    s_Current = std::make_unique<RunHistory>();
    s_Current->Deserialize();
}

bool RunHistory::TryStartNewRunHistory()
{
    if (SaveContext::Progress().IsEndOfGameSequence()) return false;
    // A run that has not started stays current. Calling this twice in a row therefore cannot push
    // the real previous run out with an empty record.
    if (!s_Current || !s_Current->HasFlag(FLAG::RUN_HAS_STARTED)) return false;
    // The move destroys the older previous record and gives this one the "PREV_" key before its
    // flags are written. The fresh record then overwrites the current key with 0.
    s_Previous = std::move(s_Current);
    s_Previous->SerializeFlags();
    s_Current = std::make_unique<RunHistory>();
    s_Current->SerializeFlags();
    return true;
}

void RunHistory::ResetForTests()
{
    s_Previous.reset();
    s_Current.reset();
}
