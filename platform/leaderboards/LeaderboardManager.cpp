/*
 * Runs score boards over a replaceable back end: it names boards, sends runs and fetches pages. A
 * request starts with a find, whose result leads to an upload or a page download; an empty page
 * leads to a request for the signed-in user's own entry. Results arrive through a pump at the
 * start of a frame, and a numbered slot per kind of request lets only the newest through. Most
 * state is static and outlives the screen, so the screen instance is checked before each use.
 */
#include "platform/leaderboards/LeaderboardManager.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "items/Inventory.hpp"
#include "items/UpgradeItem.hpp"
#include "platform/leaderboards/LocalLeaderboardBackend.hpp"
#include "save/SaveManager.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr int kMiscBuffBits = 55;   // bits 9 to 63
// World takes three bits, stage two and armour four, so the buffs start at 3 + 2 + 4 = 9.
constexpr int kMiscBuffShift = 9;

// Runs the back end's results at the start of every frame of the world it joined.
class LeaderboardResultsPump : public engine::IWorldSystem {
public:
    // Results are delivered first, so a show request handled in the same frame already sees the
    // state they left.
    void OnBeginFrame() override
    {
        LeaderboardManager::PumpResults();
        LeaderboardManager::ShowIfRequested();
    }
};

// Reaches the back end without making one, which lets PumpResults and SetBackend run without
// starting the local store. Backend() is the accessor that creates it.
std::unique_ptr<LeaderboardBackend>& BackendSlot()
{
    static std::unique_ptr<LeaderboardBackend> backend;
    return backend;
}

// The catalogue is borrowed, not copied: a list set here must stay alive and unmoved while boards
// are read or written.
const std::vector<UpgradeItem>*& CatalogueOverride()
{
    static const std::vector<UpgradeItem>* catalogue = nullptr;
    return catalogue;
}

// The override comes first, then player 1's inventory. Without either the result is null, and
// callers then treat every item as unknown.
const std::vector<UpgradeItem>* BoardCatalogue()
{
    if (CatalogueOverride()) return CatalogueOverride();
    return Inventory::Player1Inventory ? &Inventory::Player1Inventory->Catalogue() : nullptr;
}

std::function<std::string()>& RegionSource()
{
    static std::function<std::string()> source;
    return source;
}

std::function<std::string()>& LanguageSource()
{
    static std::function<std::string()> source;
    return source;
}

// One pending request per kind: a request takes the next number, and a result whose number is no
// longer the slot's is dropped.
struct BoardRequestSlot {
    // Counts up for the whole run and is not reset when the back end changes, so a late result
    // from before cannot match a newer request.
    unsigned issued = 0;
    bool pending = false;
    unsigned Take()
    {
        pending = true;
        return ++issued;
    }
    // Ask for two boards quickly and the slot hands out 1, then 2. Result 1 is refused because 2
    // is the latest; result 2 is accepted once and clears the pending mark, so a repeat of it
    // would be refused too.
    bool Deliver(unsigned id)
    {
        if (id != issued || !pending) return false;
        pending = false;
        return true;
    }
};
// Browsing and uploading have separate find slots, so opening a board while a score is being sent
// does not cancel the upload's find.
BoardRequestSlot s_FindResult;         // the browsed board found
BoardRequestSlot s_UploadFindResult;   // the upload's board found
BoardRequestSlot s_ScoresDownloaded;
BoardRequestSlot s_PlayerEntryDownloaded;
BoardRequestSlot s_UploadResult;

} // namespace

// Each request calls this because the pump belongs to a world and a new world starts without one.
// The check keeps a world from pumping twice per frame. With no current world nothing is added,
// and results wait for a later pump.
void LeaderboardManager::EnsureFramePump()
{
    engine::World* world = engine::World::Current();
    if (world && !world->GetSystem<LeaderboardResultsPump>()) world->AddSystem<LeaderboardResultsPump>();
}

namespace {

// Goes through Backend(), so the first readiness check also creates and initialises the local back
// end.
bool ClientReady() { return LeaderboardManager::Backend().IsReady(); }

void ShowError1()
{
    if (LeaderboardManager* screen = LeaderboardManager::Instance) screen->ShowErrorMessage(1);
}

// The offset is added in whole days on the serial calendar, so month and year ends need no special
// care: -1 from 1 March 2024 gives 29 February 2024.
std::chrono::year_month_day BoardUtcDate(int offsetDays)
{
    const GameSessionController::UtcTime now = GameSessionController::UtcNow();
    const std::chrono::year_month_day today{std::chrono::year{now.year}, std::chrono::month{static_cast<unsigned>(now.month)},
                                            std::chrono::day{static_cast<unsigned>(now.day)}};
    return std::chrono::year_month_day{std::chrono::sys_days{today} + std::chrono::days{offsetDays}};
}

struct WeekOfYear {
    int year;
    int week;
};

// Weeks are counted in sevens from 1 January and start over each year, so they are not ISO weeks.
// Day 45 gives 45 / 7 + 1 = week 7. The board name and the number both use this, so they agree.
WeekOfYear BoardUtcWeek()
{
    const std::chrono::year_month_day date = BoardUtcDate(0);
    const std::chrono::sys_days first{date.year() / std::chrono::January / 1};
    const int dayOfYear = static_cast<int>((std::chrono::sys_days{date} - first).count()) + 1;
    return {static_cast<int>(date.year()), dayOfYear / 7 + 1};
}

// Indices among the catalogue items of one type, in catalogue order.
std::vector<const UpgradeItem*> ItemsOfType(UpgradeItem::TYPE type)
{
    std::vector<const UpgradeItem*> out;
    if (const std::vector<UpgradeItem>* items = BoardCatalogue()) {
        for (const UpgradeItem& item : *items) {
            if (item.m_Type == type) out.push_back(&item);
        }
    }
    return out;
}

// Returns the position within the given list, not within the whole catalogue, or -1 when the ID is
// not there.
int IndexAmong(const std::vector<const UpgradeItem*>& items, const std::string& id)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->m_ID == id) return static_cast<int>(i);
    }
    return -1;
}
} // namespace

// Creates the local back end on first use, in the user's save folder, unless SetBackend supplied
// another before. The save path must therefore be valid by the first call.
LeaderboardBackend& LeaderboardManager::Backend()
{
    std::unique_ptr<LeaderboardBackend>& backend = BackendSlot();
    if (!backend) {
        backend = std::make_unique<LocalLeaderboardBackend>(SaveManager::GetUserSavePath() /
                                                            std::string(LocalLeaderboardBackend::kFileName));
        backend->Init();
    }
    return *backend;
}

// Takes ownership and destroys the previous back end. Init is not called on the new one here, and
// null makes the next Backend() call create the local one again.
void LeaderboardManager::SetBackend(std::unique_ptr<LeaderboardBackend> backend)
{
    BackendSlot() = std::move(backend);
    // Requests made to the old back end will not be answered any more, so they stop counting as
    // pending and the score waiting for its find is dropped.
    for (BoardRequestSlot* slot : {&s_FindResult, &s_UploadFindResult, &s_ScoresDownloaded, &s_PlayerEntryDownloaded, &s_UploadResult})
        slot->pending = false;
    hasDataToUpload = false;
}

void LeaderboardManager::PumpResults()
{
    if (BackendSlot()) BackendSlot()->Pump();
}

void LeaderboardManager::SetCatalogue(const std::vector<UpgradeItem>* catalogue) { CatalogueOverride() = catalogue; }

// An empty function restores the default: the environment for the region and the game's current
// language for the language.
void LeaderboardManager::SetDateLocale(std::function<std::string()> region, std::function<std::string()> language)
{
    RegionSource() = std::move(region);
    LanguageSource() = std::move(language);
}

std::string LeaderboardManager::RegionFromLocale(std::string_view locale)
{
    // "en_US.UTF-8@euro": the part between "_" and "." or "@".
    const size_t under = locale.find('_');
    // "en_US.UTF-8" has "_" at 2 and "." at 5, so 5 - 2 - 1 = 2 characters are taken: "US". A
    // plain "C" has no underscore and gives an empty region.
    if (under == std::string_view::npos) return {};
    const size_t end = locale.find_first_of(".@", under + 1);
    return std::string(locale.substr(under + 1, end == std::string_view::npos ? std::string_view::npos : end - under - 1));
}

bool LeaderboardManager::IsFindPending() { return s_FindResult.pending; }
bool LeaderboardManager::IsUploadFindPending() { return s_UploadFindResult.pending; }
bool LeaderboardManager::IsDownloadPending() { return s_ScoresDownloaded.pending; }
bool LeaderboardManager::IsPlayerEntryPending() { return s_PlayerEntryDownloaded.pending; }
bool LeaderboardManager::IsUploadPending() { return s_UploadResult.pending; }

// Puts the static state back to its starting values. SetBackend also clears the pending slots and
// the waiting upload, so neither is repeated below.
void LeaderboardManager::ResetForTests()
{
    SetBackend(nullptr);
    SetCatalogue(nullptr);
    SetDateLocale({}, {});
    entryCountToLoad = 20;
    totalLeaderboardEntryCount = 0;
    entryIndex = 0;
    playerEntryIndex = -1;
    Instance = nullptr;
    uploadToGlobal = false;
    scoreToUpload = -1;
    detailsToUpload.fill(0);
    steamUploadScoreMethod = LeaderboardUploadMethod::FORCE_UPDATE;
    st_CurrentLeaderboard = 0;
    st_UploadLeaderboard = 0;
    st_UploadLeaderboardName.clear();
    st_Initialised = false;
    lastPage.clear();
    s_ShowRequested = false;
}

// ---- board names and dates ----

std::string LeaderboardManager::GetDailyLeaderboardString(int offset)
{
    // Month and day are not padded: 7 March 2024 gives "DAILY_2024_3_7". The name identifies the
    // board in the store, so changing the format would split a day's scores over two boards.
    const std::chrono::year_month_day d = BoardUtcDate(offset);
    return "DAILY_" + std::to_string(static_cast<int>(d.year())) + "_" + std::to_string(static_cast<unsigned>(d.month())) +
           "_" + std::to_string(static_cast<unsigned>(d.day()));
}

std::string LeaderboardManager::GetWeeklyLeaderboardString()
{
    const WeekOfYear w = BoardUtcWeek();
    return "WEEKLY_" + std::to_string(w.year) + "_" + std::to_string(w.week);
}

int LeaderboardManager::GetDailyLeaderboardInt(int offset)
{
    const std::chrono::year_month_day d = BoardUtcDate(offset);
    // Packs the date as decimal digits, so later days compare greater: 7 March 2024 gives 20240000
    // + 300 + 7 = 20240307.
    return static_cast<int>(d.year()) * 10000 + static_cast<int>(static_cast<unsigned>(d.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(d.day()));
}

int LeaderboardManager::GetWeeklyLeaderboardInt()
{
    const WeekOfYear w = BoardUtcWeek();
    // Week 7 of 2024 gives 202407. Two digits are enough because the week never passes 53.
    return w.year * 100 + w.week;
}

// The region is tested before the language. For 7 March 2024, region US gives "3/7/2024", a
// Japanese, Korean or Chinese game language gives "2024/3/7", and anything else "7/3/2024".
std::string LeaderboardManager::GetFormatedDate(int offset)
{
    const std::chrono::year_month_day d = BoardUtcDate(offset);
    const std::string year = std::to_string(static_cast<int>(d.year()));
    const std::string month = std::to_string(static_cast<unsigned>(d.month()));
    const std::string day = std::to_string(static_cast<unsigned>(d.day()));
    std::string region;
    if (RegionSource()) {
        region = RegionSource()();
    } else {
        const char* lcTime = std::getenv("LC_TIME");
        const char* lang = std::getenv("LANG");
        // LC_TIME goes before LANG, and an empty LC_TIME counts as not set. With neither, the
        // region is empty and the language decides the order.
        region = RegionFromLocale(lcTime && *lcTime ? lcTime : (lang ? lang : ""));
    }
    if (region == "US") return month + "/" + day + "/" + year;
    const std::string language = LanguageSource() ? LanguageSource()() : engine::Localization::CurrentLanguageCode();
    if (language == "ja" || language == "ko" || language == "zh-CN" || language == "zh-TW") return year + "/" + month + "/" + day;
    return day + "/" + month + "/" + year;
}

// Only the global, weekly and daily names have a number. Any other name is logged as an error and
// treated as global.
int LeaderboardManager::GetLeaderboardIdFromName(std::string_view name)
{
    if (name == kGlobalBoard) return 0;
    if (name == kWeeklyBoard) return 1;
    if (name == kDailyBoard) return 2;
    engine::Log::Error("Leaderboard " + std::string(name) + " does not exist, uploading to global");
    return 0;
}

std::string LeaderboardManager::BoardNameOf(LeaderboardType type)
{
    switch (type) {
    case LeaderboardType::GLOBAL: return std::string(kGlobalBoard);
    case LeaderboardType::PERSONAL: return std::string(kPersonalBoard);
    case LeaderboardType::BEST_DAILY_EVER: return std::string(kBestDailyEverBoard);
    case LeaderboardType::DAILY0:
    case LeaderboardType::DAILY1:
    case LeaderboardType::DAILY2:
    case LeaderboardType::DAILY3:
    case LeaderboardType::DAILY4:
        // The day offset is the distance between enum values, so DAILY0 to DAILY4 must stay
        // consecutive and ascending for each to mean one day further back.
        return GetDailyLeaderboardString(static_cast<int>(LeaderboardType::DAILY0) - static_cast<int>(type));
    case LeaderboardType::WEEKLY: return GetWeeklyLeaderboardString();
    }
    return {};
}

// ---- packed run detail ----

uint64_t LeaderboardManager::ConvertToMiscData(int world, int stage, const std::string& armourID, const std::vector<std::string>& buffs)
{
    const int armour = std::max(0, IndexAmong(ItemsOfType(UpgradeItem::TYPE::ARMOUR), armourID));
    const std::vector<const UpgradeItem*> buffItems = ItemsOfType(UpgradeItem::TYPE::BUFF);
    // The parts are joined without masks, so world must lie in 0 to 7, stage in 0 to 3 and the
    // armour among the first 16. World 2, stage 1, armour index 3 and buff index 0 give 2 + 8 + 96
    // + 512 = 618.
    uint64_t misc = static_cast<uint64_t>(world) | (static_cast<uint64_t>(stage) << 3) | (static_cast<uint64_t>(armour) << 5);
    for (const std::string& id : buffs) {
        const int index = std::max(0, IndexAmong(buffItems, id));
        // Past bit 63 a shift would be undefined: such a buff has no bit.
        if (index >= kMiscBuffBits) continue;
        misc |= uint64_t{1} << (kMiscBuffShift + index);
    }
    engine::Log::Info("CONVERT TO MISC: " + std::to_string(misc));
    return misc;
}

// Reads the lowest three bits: 618 & 7 = 2.
int LeaderboardManager::GetWorldFromMiscData(uint64_t misc) { return static_cast<int>(misc & 7); }
// Drops the world's three bits and keeps the next two: 618 >> 3 = 77, and 77 & 3 = 1.
int LeaderboardManager::GetStageFromMiscData(uint64_t misc) { return static_cast<int>((misc >> 3) & 3); }

// The stored number counts armours only, in catalogue order, so reordering armours changes what
// older values mean. An index past the current list gives an empty ID.
std::string LeaderboardManager::GetArmourFromMiscData(uint64_t misc)
{
    const std::vector<const UpgradeItem*> armours = ItemsOfType(UpgradeItem::TYPE::ARMOUR);
    const size_t index = static_cast<size_t>((misc >> 5) & 15);
    return index < armours.size() ? armours[index]->m_ID : std::string();
}

// Buffs come back in catalogue order, not the order they were picked up in, and duplicates
// collapse because each buff has a single bit. Bits beyond the current buff list are ignored.
std::vector<std::string> LeaderboardManager::GetBuffsFromMiscData(uint64_t misc)
{
    const std::vector<const UpgradeItem*> buffItems = ItemsOfType(UpgradeItem::TYPE::BUFF);
    std::vector<std::string> out;
    for (int i = 0; i < kMiscBuffBits; ++i) {
        if ((misc >> (kMiscBuffShift + i)) & 1) {
            if (static_cast<size_t>(i) < buffItems.size()) out.push_back(buffItems[i]->m_ID);
        }
    }
    return out;
}

LeaderboardManager::MiscData LeaderboardManager::ReadMiscData(uint64_t misc)
{
    return {GetWorldFromMiscData(misc), GetStageFromMiscData(misc), GetArmourFromMiscData(misc), GetBuffsFromMiscData(misc)};
}

// ---- rows ----

LeaderboardEntryData LeaderboardManager::ReadEntry(const LeaderboardDownloadedEntry& entry, bool isPlayer, const std::string& username)
{
    // The first two detail numbers are world and stage, the third is the armour and the rest are
    // buffs, as BuildDetails writes them. These are positions in the whole catalogue, unlike the
    // per-type positions in the packed value.
    LeaderboardEntryData data{isPlayer, username, entry.globalRank, entry.score, entry.details[0], entry.details[1], {}, {}};
    const std::vector<UpgradeItem>* items = BoardCatalogue();
    // The numbers come from the store, so they are checked against the catalogue's size; one out
    // of range, or no catalogue at all, gives null.
    const auto idAt = [&](int32_t index) -> const std::string* {
        if (!items || index < 0 || static_cast<size_t>(index) >= items->size()) return nullptr;
        return &(*items)[static_cast<size_t>(index)].m_ID;
    };
    if (const std::string* armour = idAt(entry.details[2])) data.armorID = *armour;
    for (int i = 3; i < kLeaderboardDetailsCount; ++i) {
        // -1 marks an unused place. The loop goes on past it, so a gap does not hide later buffs.
        if (entry.details[i] == -1) continue;
        // A catalogue of another version may not have it: the buff is left out.
        if (const std::string* buff = idAt(entry.details[i])) data.buffIDs.push_back(*buff);
    }
    return data;
}

// ---- upload path ----

LeaderboardDetails LeaderboardManager::BuildDetails(int world, int stage, const std::string& armorID,
                                                    const std::vector<std::string>& buffIDs)
{
    LeaderboardDetails details;
    // Everything starts as -1 so that places without a buff read as empty; 0 would be a valid
    // catalogue index.
    details.fill(-1);
    const std::vector<UpgradeItem>* items = BoardCatalogue();
    details[0] = world;
    details[1] = stage;
    details[2] = Inventory::GetIndexByID(armorID, items);
    // Buffs past the limit are left out from the end of the list, so the first ones held are the
    // ones sent.
    const size_t sent = std::min<size_t>(buffIDs.size(), kMaxBuffsSent);
    for (size_t i = 0; i < sent; ++i) details[3 + i] = Inventory::GetIndexByID(buffIDs[i], items);
    return details;
}

// Translates item IDs into catalogue positions and hands over to the overload below. It stops
// early when the client is not ready, so no details are built for nothing.
void LeaderboardManager::SetScoreToUpload(const std::string& leaderboardName, int score, int world, int stage,
                                          const std::string& armorID, const std::vector<std::string>& buffIDs,
                                          bool alsoUploadToGlobal)
{
    engine::Log::Info("SetScoreToUpload: " + leaderboardName + " - " + std::to_string(score) + " - " + std::to_string(world) +
                      " - " + std::to_string(stage) + " - " + armorID + " - " + std::to_string(buffIDs.size()));
    if (!ClientReady()) return;
    SetScoreToUpload(leaderboardName, score, BuildDetails(world, stage, armorID, buffIDs), alsoUploadToGlobal);
}

// Stores the run and starts a find; the upload itself happens in OnLeaderboardFindResult on a
// later frame. There is one set of stored values, so a second call before then replaces the first
// run.
void LeaderboardManager::SetScoreToUpload(const std::string& leaderboardName, int score, const LeaderboardDetails& details,
                                          bool alsoUploadToGlobal)
{
    if (!ClientReady()) return;
    engine::Log::Info("SetScoreToUpload: " + leaderboardName + " - " + std::to_string(score) + " - " +
                      std::to_string(details.size()));
    scoreToUpload = score;
    detailsToUpload = details;
    uploadToGlobal = alsoUploadToGlobal;
    hasDataToUpload = true;
    // Chosen from the name as passed in. Global and best-daily-ever keep the better of the old and
    // new score; other boards take the latest one.
    steamUploadScoreMethod = leaderboardName == kGlobalBoard || leaderboardName == kBestDailyEverBoard
                                 ? LeaderboardUploadMethod::KEEP_BEST
                                 : LeaderboardUploadMethod::FORCE_UPDATE;
    std::string board = leaderboardName;
    // The generic daily and weekly names become the board of the current UTC day or week at the
    // moment of sending.
    if (board == kDailyBoard) board = GetDailyLeaderboardString(0);
    if (board == kWeeklyBoard) board = GetWeeklyLeaderboardString();
    SteamFindOrCreateLeaderboard(board, FindPurpose::UPLOAD);
}

// The purpose selects the slot and travels with the callback, so the result handler knows whether
// to upload or to show a page.
void LeaderboardManager::SteamFindOrCreateLeaderboard(const std::string& leaderboardName, FindPurpose purpose)
{
    if (!ClientReady()) {
        ShowError1();
        return;
    }
    EnsureFramePump();
    engine::Log::Info("SteamFindOrCreateLeaderboard: " + leaderboardName);
    BoardRequestSlot& slot = purpose == FindPurpose::UPLOAD ? s_UploadFindResult : s_FindResult;
    const unsigned id = slot.Take();
    Backend().FindOrCreate(leaderboardName, [id, purpose, leaderboardName](const LeaderboardFindResult& r, bool ioFailure) {
        BoardRequestSlot& mine = purpose == FindPurpose::UPLOAD ? s_UploadFindResult : s_FindResult;
        if (mine.Deliver(id)) OnLeaderboardFindResult(r, ioFailure, purpose, leaderboardName);
    });
}

// For browsing only, so it always uses the browse slot. It calls the back end's Find, while the
// function above asks for the board to be created if needed.
void LeaderboardManager::SteamFindLeaderboard(const std::string& leaderboardName)
{
    if (!ClientReady()) {
        ShowError1();
        return;
    }
    EnsureFramePump();
    engine::Log::Info("SteamFindLeaderboard: " + leaderboardName);
    const unsigned id = s_FindResult.Take();
    Backend().Find(leaderboardName, [id, leaderboardName](const LeaderboardFindResult& r, bool ioFailure) {
        if (s_FindResult.Deliver(id)) OnLeaderboardFindResult(r, ioFailure, FindPurpose::BROWSE, leaderboardName);
    });
}

// Where the two paths part: an upload find sends the stored score, and a browse find goes on to
// download a page. On an I/O failure neither happens and the previously remembered boards stay as
// they were.
void LeaderboardManager::OnLeaderboardFindResult(const LeaderboardFindResult& result, bool ioFailure, FindPurpose purpose,
                                                 const std::string& leaderboardName)
{
    if (!ClientReady()) return;
    if (ioFailure) {
        engine::Log::Warning("OnLeaderboardFindResult: I/O failure finding " + leaderboardName);
        ShowError1();
        return;
    }
    // Records that the store has answered at least once, which UploadScoreToCurrentLeaderboard
    // requires. It is set even if no board was found; that case is caught by the zero handle.
    st_Initialised = true;
    engine::Log::Info("OnLeaderboardFindResult: Found - " + std::to_string(result.found ? 1 : 0) + " leaderboardID - " +
                      std::to_string(result.board));
    if (purpose == FindPurpose::UPLOAD) {
        st_UploadLeaderboard = result.board;
        st_UploadLeaderboardName = leaderboardName;
        if (hasDataToUpload) {
            // Cleared before uploading, so a later find for an upload cannot send the same run
            // again.
            hasDataToUpload = false;
            UploadScoreToCurrentLeaderboard(scoreToUpload, detailsToUpload, steamUploadScoreMethod);
        }
        return;
    }
    st_CurrentLeaderboard = result.board;
    // The total is read before the download starts, so it is already known when the page reaches
    // the screen.
    totalLeaderboardEntryCount = Backend().EntryCount(result.board);
    SteamDownloadLeaderboard(result.board);
}

// Sends to the board of the last upload find, not to the one being browsed, so looking at another
// board does not redirect a score.
void LeaderboardManager::UploadScoreToCurrentLeaderboard(int score, const LeaderboardDetails& details, LeaderboardUploadMethod method)
{
    if (!ClientReady()) {
        ShowError1();
        return;
    }
    if (!st_Initialised || st_UploadLeaderboard == 0) {
        engine::Log::Warning("Can't upload to the leaderboard because isn't loadded yet");
        return;
    }
    EnsureFramePump();
    engine::Log::Info("Uploading to: " + std::to_string(st_UploadLeaderboard) + " (" + st_UploadLeaderboardName + ")");
    const unsigned id = s_UploadResult.Take();
    Backend().Upload(st_UploadLeaderboard, method, score, details, [id](const LeaderboardUploadResult& r, bool ioFailure) {
        if (s_UploadResult.Deliver(id)) OnLeaderboardUploadResult(r, ioFailure);
    });
}

void LeaderboardManager::OnLeaderboardUploadResult(const LeaderboardUploadResult& result, bool ioFailure)
{
    if (!ClientReady()) return;
    if (ioFailure) {
        engine::Log::Warning("upload fail");
    } else {
        engine::Log::Info("scoreChanged: " + std::to_string(result.scoreChanged ? 1 : 0) + " | " +
                          std::to_string(result.globalRankNew) + " | m_bSuccess: " + std::to_string(result.success ? 1 : 0));
    }
    // Second leg of a run that also counts for the global board. Passing false resets
    // uploadToGlobal, so the chain ends after this one extra upload.
    if (uploadToGlobal) SetScoreToUpload(std::string(kGlobalBoard), scoreToUpload, detailsToUpload, false);
}

// ---- download path ----

void LeaderboardManager::SteamDownloadLeaderboard(LeaderboardHandle board)
{
    if (!ClientReady()) return;
    EnsureFramePump();
    LeaderboardRequestKind kind = LeaderboardRequestKind::GLOBAL;
    // Rows from the top, end not included: index 40 with 20 to load asks for offsets 40 to 59. The
    // friends list uses the same two numbers.
    int start = entryIndex;
    int end = entryIndex + entryCountToLoad;
    const LeaderboardManager* screen = Instance;
    // Centring applies only while the screen asks for it; with recenterAroundUser off, paging goes
    // on by plain offsets. It also takes precedence over the friends filter.
    if (screen && screen->aroundUser && screen->recenterAroundUser) {
        kind = LeaderboardRequestKind::GLOBAL_AROUND_USER;
        start = -2;
        // With 20 to load this is 16. Starting two rows above puts the user third on the page if
        // at least two entries rank higher.
        end = entryCountToLoad - 4;
        engine::Log::Info("loading entries: " + std::to_string(-entryCountToLoad / 2) + " to " + std::to_string(entryCountToLoad / 2));
    } else if (screen && screen->friendsOnly) {
        kind = LeaderboardRequestKind::FRIENDS;
    }
    engine::Log::Info("SteamDownloadLeaderboard: " + std::to_string(entryIndex) + " - " + std::to_string(entryIndex + entryCountToLoad));
    const unsigned id = s_ScoresDownloaded.Take();
    Backend().Download(board, kind, start, end, [id](const LeaderboardDownloadResult& r, bool ioFailure) {
        if (s_ScoresDownloaded.Deliver(id)) OnLeaderboardDownloadResult(r, ioFailure);
    });
}

// Turns entries into rows, notes where the player is and passes the page to the screen.
void LeaderboardManager::OnLeaderboardDownloadResult(const LeaderboardDownloadResult& result, bool ioFailure)
{
    if (!ClientReady()) return;
    if (ioFailure) {
        ShowError1();
        return;
    }
    LeaderboardBackend& backend = Backend();
    const LeaderboardUserId me = backend.SignedInUser();
    // Reset for each page, so it stays -1 when the player is not on this one.
    playerEntryIndex = -1;
    std::vector<LeaderboardEntryData> rows;
    rows.reserve(result.entries.size());
    const LeaderboardManager* screen = Instance;
    for (const LeaderboardDownloadedEntry& entry : result.entries) {
        const bool isPlayer = entry.user == me;
        rows.push_back(ReadEntry(entry, isPlayer, backend.DisplayName(entry.user)));
        if (isPlayer) {
            playerEntryIndex = static_cast<int>(rows.size()) - 1;
            engine::Log::Info("set playerEntryIndex " + std::to_string(playerEntryIndex));
            // Converts the centred page into an offset from the top so that paging can continue
            // from it. The page starts two ranks above the player and offsets count from 0: rank
            // 10 gives 7, and ranks 1 to 3 give 0.
            if (screen && screen->aroundUser && screen->recenterAroundUser) entryIndex = std::max(0, entry.globalRank - 3);
        }
    }
    // Copied before the rows are moved to the screen below; the other way round it would keep an
    // emptied list.
    lastPage = rows;
    if (!rows.empty()) {
        if (Instance) Instance->OnPageDownloaded(std::move(rows));
        return;
    }
    engine::Log::Info("call SteamDownloadPlayerEntry");
    // An empty page does not tell whether the player has a score at all, so the player's own entry
    // is requested and its result decides what the screen is told.
    SteamDownloadPlayerEntry(result.board);
}

void LeaderboardManager::SteamDownloadPlayerEntry(LeaderboardHandle board)
{
    if (!ClientReady()) return;
    EnsureFramePump();
    LeaderboardBackend& backend = Backend();
    // Has its own slot, so a page download started meanwhile does not cancel this request.
    const unsigned id = s_PlayerEntryDownloaded.Take();
    backend.DownloadForUsers(board, {backend.SignedInUser()}, [id](const LeaderboardDownloadResult& r, bool ioFailure) {
        if (s_PlayerEntryDownloaded.Deliver(id)) OnDownloadPlayerEntryResult(r, ioFailure);
    });
}

void LeaderboardManager::OnDownloadPlayerEntryResult(const LeaderboardDownloadResult& result, bool /*ioFailure*/)
{
    if (!ClientReady()) return;
    // Only one user was asked for, so the first entry is enough. User 0 means nobody and counts as
    // no entry.
    const bool hasEntry = !result.entries.empty() && result.entries[0].user != 0;
    if (!Instance) return;
    if (!hasEntry) {
        // Null tells the screen that the player has no entry on this board.
        Instance->OnPlayerEntryFound(nullptr);
        return;
    }
    const LeaderboardDownloadedEntry& entry = result.entries[0];
    const LeaderboardEntryData row = ReadEntry(entry, true, Backend().DisplayName(entry.user));
    // The row is a local variable, so the pointer is good only during this call and the screen
    // must copy what it wants to keep.
    Instance->OnPlayerEntryFound(&row);
}
