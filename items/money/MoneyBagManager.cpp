/*
 * Turns part of an ending run's gold into planned bags, banks the rest, and places the bags in the
 * stages of the following run. OnAbandonRun builds the plan through CreateBagInfoForNextRun and
 * SpreadBags, which save it slot by slot, and only then moves the gold. OnAwake reads the slots
 * back; SpawnBagsInTheme picks the current stage's bags, turns their progress into a level and
 * creates the objects. m_MoneyBags is the shared state, and live bags are handed pointers into it.
 */
#include "items/money/MoneyBagManager.hpp"

#include "items/money/MoneyBag.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "items/Modifiers.hpp"
#include "items/money/RunEconomy.hpp"
#include "levelgen/Level.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {

constexpr std::string_view kKeyPrefix = "money bag info ";
// The order must match the DataType values, since GetKey uses the enum value as the index. Slot 1
// with DataType::theme gives "money bag info 1 theme".
constexpr std::array<std::string_view, 6> kDataTypeNames = {"value", "stage", "theme", "level_percent", "collected",
                                                            "isGenieBag"};
// The share of the run's gold carried over, before the death modifier.
constexpr float kDropShare = 0.25f;
// Drops of 10 or less stay in one bag. A split divides by 6, so a drop of 5 would give q = 0 and
// bags worth nothing, which LoadInfo rejects.
constexpr int kSingleBagMax = 10;
constexpr int kStagesPerTheme = 3;
constexpr float kFirstBagProgress = 0.2f;
constexpr float kSecondBagProgress = 0.6f;

using DataType = MoneyBagManager::MoneyBagInfo::DataType;

int RoundHalfAwayFromZero(float v) { return static_cast<int>(v < 0.0f ? std::ceil(v - 0.5f) : std::floor(v + 0.5f)); }

} // namespace

std::string MoneyBagManager::MoneyBagInfo::GetPrefix(int index) { return std::string(kKeyPrefix) + std::to_string(index) + " "; }

std::string MoneyBagManager::MoneyBagInfo::GetKey(int index, DataType type)
{
    return GetPrefix(index) + std::string(kDataTypeNames[static_cast<size_t>(type)]);
}

// Save writes all six fields, so the presence of this one key stands for the whole slot.
bool MoneyBagManager::MoneyBagInfo::HasSavedData(int index) { return SaveManager::HasKey(GetKey(index, DataType::collected)); }

void MoneyBagManager::MoneyBagInfo::DeleteAllData()
{
    for (int i = 0; i < kMaxBags; ++i) {
        for (size_t t = 0; t < kDataTypeNames.size(); ++t) {
            const std::string key = GetKey(i, static_cast<DataType>(t));
            if (SaveManager::HasKey(key)) SaveManager::DeleteKey(key);
        }
    }
}

void MoneyBagManager::MoneyBagInfo::Save(int index) const
{
    SaveManager::SetInt(GetKey(index, DataType::value), m_Value);
    SaveManager::SetInt(GetKey(index, DataType::stage), m_Stage);
    SaveManager::SetInt(GetKey(index, DataType::theme), static_cast<int>(m_Theme));
    // Progress is kept as a whole percent: 0.337 is stored as 34 and comes back as 0.34.
    SaveManager::SetInt(GetKey(index, DataType::level_percent), RoundHalfAwayFromZero(m_LevelPercent * 100.0f));
    SaveManager::SetInt(GetKey(index, DataType::collected), m_Collected ? 1 : 0);
    SaveManager::SetInt(GetKey(index, DataType::isGenieBag), m_IsGenieBag ? 1 : 0);
}

// Fills the fields before judging them, so after a false return the object must be dropped, as
// Load does. A missing value key reads as 0 and is refused. When several checks fail, the log
// names just the last.
bool MoneyBagManager::MoneyBagInfo::LoadInfo(int index)
{
    m_Value = SaveManager::GetInt(GetKey(index, DataType::value), 0);
    m_Stage = SaveManager::GetInt(GetKey(index, DataType::stage), 0);
    const int theme = SaveManager::GetInt(GetKey(index, DataType::theme), 0);
    m_LevelPercent = static_cast<float>(SaveManager::GetInt(GetKey(index, DataType::level_percent), 0)) * 0.01f;
    m_Collected = SaveManager::GetInt(GetKey(index, DataType::collected), 0) == 1;
    m_IsGenieBag = SaveManager::GetInt(GetKey(index, DataType::isGenieBag), 0) == 1;
    std::string why;
    if (m_Value < 1) why = "value " + std::to_string(m_Value) + " is below 1";
    if (theme < 0 || theme >= kThemeCount) why = "theme " + std::to_string(theme) + " is outside 0 to 6";
    if (m_Stage < 0) why = "stage " + std::to_string(m_Stage) + " is below 0";
    if (!why.empty()) {
        engine::Log::Error("money bag plan: slot " + std::to_string(index) + ": " + why + "; the bag is skipped");
        return false;
    }
    m_Theme = static_cast<ThemeId>(theme);
    return true;
}

// ---------------------------------------------------------------- the manager

void MoneyBagManager::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<MoneyBagManager>(); });
}

// Relies on OnAwake setting s_Instance while Instantiate runs. Returns null when the template is
// not registered or no world exists, so callers must check, as TryAbandonRun does.
MoneyBagManager* MoneyBagManager::Instance()
{
    if (s_Instance) return s_Instance;
    if (!engine::Templates::Has(kTemplateName) || !engine::World::Current()) return nullptr;
    engine::Templates::Instantiate(kTemplateName);
    return s_Instance;
}

void MoneyBagManager::TryAbandonRun()
{
    if (MoneyBagManager* manager = Instance()) manager->OnAbandonRun(true);
}

void MoneyBagManager::OnAwake()
{
    // A second manager removes itself and returns before Load, leaving the first one and its plan
    // in charge.
    if (s_Instance && s_Instance != this) {
        engine::Destroy(&GetObject());
        return;
    }
    s_Instance = this;
    if (engine::World* world = engine::World::Current(); world && !GetObject().Parent()) world->DontDestroyOnLoad(GetObject());
    Load();
}

void MoneyBagManager::OnDestroy()
{
    if (s_Instance == this) s_Instance = nullptr;
}

void MoneyBagManager::Load()
{
    m_MoneyBags.clear();
    for (int i = 0; i < kMaxBags; ++i) {
        // Empty and rejected slots are left out, so a bag's place in the vector can be lower than
        // its slot number.
        if (!MoneyBagInfo::HasSavedData(i)) continue;
        MoneyBagInfo info;
        if (info.LoadInfo(i)) m_MoneyBags.push_back(info);
    }
}

// The old plan goes first, in memory and in the save, even when loseGems is false or the drop is
// 0. GoldInRun is only read here; OnAbandonRun takes m_TotalGemDrop off afterwards.
bool MoneyBagManager::CreateBagInfoForNextRun(bool loseGems)
{
    m_MoneyBags.clear();
    MoneyBagInfo::DeleteAllData();

    const StageController* stage = StageController::Instance();
    m_PreviousDeathIndex = {};
    if (stage && !stage->levels.empty()) {
        // Progress is the current level's index over the level count: index 2 of 8 gives 0.25. A
        // current level that is not in the list counts as index 0.
        const auto it = std::find(stage->levels.begin(), stage->levels.end(), stage->m_CurrentLevel);
        const size_t index = it == stage->levels.end() ? 0 : static_cast<size_t>(it - stage->levels.begin());
        m_PreviousDeathIndex.levelPercent = static_cast<float>(index) / static_cast<float>(stage->levels.size());
    }
    m_PreviousDeathIndex.stageIndex = StageController::Stage - 1;
    m_PreviousDeathIndex.theme = StageController::Theme;

    if (!loseGems) {
        m_TotalGemDrop = 0;
        return false;
    }
    const float share = Modifiers::GetGoldOnDeathModifier() * kDropShare;
    const int drop = static_cast<int>(share * static_cast<float>(StageController::GoldInRun));
    m_TotalGemDrop = drop;
    if (drop <= 0) return false;
    const bool genie = DifficultySettings::IsOn(DifficultySettings::ID::NEXT_MONEY_BAGS_X10);
    if (drop > kSingleBagMax) {
        // The last bag takes the division's remainder, so the sum is exact: a drop of 62 gives q =
        // 10 and bags of 10, 20 and 32. Stage 0 and progress 0.5 are placeholders that SpreadBags
        // replaces.
        const int q = drop / 6;
        for (int value : {q, 2 * q, drop - 3 * q}) {
            m_MoneyBags.emplace_back(value, 0, 0.5f, genie);
            m_MoneyBags.back().Save(static_cast<int>(m_MoneyBags.size()) - 1);
        }
        SpreadBags();
        return true;
    }
    MoneyBagInfo info(drop, m_PreviousDeathIndex.stageIndex, m_PreviousDeathIndex.levelPercent, genie);
    info.m_Theme = m_PreviousDeathIndex.theme;
    m_MoneyBags.push_back(info);
    m_MoneyBags.back().Save(0);
    return true;
}

// Needs three bags and a filled m_PreviousDeathIndex. The bags were added in ascending value, so
// the largest lands where the run ended and the smaller ones earlier on the way.
void MoneyBagManager::SpreadBags()
{
    if (m_MoneyBags.size() < kMaxBags) return;
    const DeathIndex& death = m_PreviousDeathIndex;
    if (EditorMode) {
        // Themes mean nothing while editing one room.
        const float within = death.levelPercent + static_cast<float>(death.stageIndex);
        for (int i = 0; i < 2; ++i) {
            const float x = (i == 0 ? kFirstBagProgress : kSecondBagProgress) * within;
            m_MoneyBags[static_cast<size_t>(i)].m_Stage = static_cast<int>(x);
            m_MoneyBags[static_cast<size_t>(i)].m_LevelPercent = x - std::trunc(x);
        }
    } else {
        // One number for the whole way, counted in stages. Theme 1, stage index 2 and progress 0.5
        // give p = 5.5. The first bag gets x = 1.1, so theme 0, stage 1 and progress 0.1; the
        // second gets x = 3.3, so theme 1, stage 0 and progress 0.3.
        const float p = death.levelPercent + static_cast<float>(death.stageIndex) +
                        static_cast<float>(kStagesPerTheme * static_cast<int>(death.theme));
        for (int i = 0; i < 2; ++i) {
            const float x = (i == 0 ? kFirstBagProgress : kSecondBagProgress) * p;
            MoneyBagInfo& bag = m_MoneyBags[static_cast<size_t>(i)];
            bag.m_Theme = static_cast<ThemeId>(std::clamp(static_cast<int>(x / kStagesPerTheme), 0, kThemeCount - 1));
            bag.m_Stage = static_cast<int>(x) % kStagesPerTheme;
            bag.m_LevelPercent = std::fmod(x, 1.0f);
            bag.Save(i);
        }
    }
    MoneyBagInfo& last = m_MoneyBags[2];
    last.m_Stage = death.stageIndex;
    last.m_LevelPercent = death.levelPercent;
    last.m_Theme = death.theme;
    if (!EditorMode) last.Save(2);
}

// The plan must come before any gold moves, since the drop is worked out from GoldInRun. With 250
// gold and a drop of 62, the other 188 are banked. Without loseGems the plan is emptied and the
// full amount is banked.
void MoneyBagManager::OnAbandonRun(bool loseGems)
{
    if (StageController::Stage == 0) return;
    if (loseGems) {
        if (!StageController::Instance()) return;
        CreateBagInfoForNextRun(true);
        if (m_TotalGemDrop >= 1) RunEconomy::UpdateGoldInRun(-m_TotalGemDrop);
    } else {
        CreateBagInfoForNextRun(false);
    }
    // Bank the rest.
    const int rest = StageController::GoldInRun;
    RunEconomy::UpdateGoldInRun(-rest);
    RunEconomy::UpdateBankedGems(rest, true, true);
    SaveManager::Save();
}

// The pointers lead into m_MoneyBags and hold only until that vector is refilled. Caught bags are
// included; SpawnBag passes over them.
std::vector<MoneyBagManager::MoneyBagInfo*> MoneyBagManager::GetBagsInTheme()
{
    std::vector<MoneyBagInfo*> out;
    for (MoneyBagInfo& bag : m_MoneyBags) {
        if (bag.m_Theme == StageController::Theme) out.push_back(&bag);
    }
    return out;
}

std::vector<MoneyBagManager::MoneyBagInfo*> MoneyBagManager::GetBagsInStage()
{
    std::vector<MoneyBagInfo*> out;
    for (MoneyBagInfo* bag : GetBagsInTheme()) {
        // m_Stage counts from 0 and StageController::Stage from 1, so m_Stage 2 matches Stage 3.
        if (bag->m_Stage + 1 == StageController::Stage) out.push_back(bag);
    }
    return out;
}

std::vector<Level*> MoneyBagManager::GetLegalLevels()
{
    std::vector<Level*> out;
    const StageController* stage = StageController::Instance();
    if (!stage) return out;
    for (Level* level : stage->levels) {
        if (!level) continue;
        // Special and side rooms are refused, except the two crystal core types, which still have
        // to meet the other conditions.
        const bool crystal = level->m_SpecialType == SpecialRoomType::CRYSTAL_CORE ||
                             level->m_SpecialType == SpecialRoomType::CRYSTAL_CORE_END;
        const bool special = level->m_SpecialType != SpecialRoomType::NONE || level->m_IsSideRoom;
        if (!level->HasTopEntrance() || level->m_ProgressionValue < 1 || (special && !crystal) ||
            level->m_HasLavaTide || level->m_IsTutorialChunk) {
            continue;
        }
        out.push_back(level);
    }
    return out;
}

// Progress picks among the legal levels, but the result is an index into the full stage list. With
// 6 legal levels, 0.5 gives 2.5, cut to 2, the third legal one. -1 means no legal level or a
// progress out of range.
int MoneyBagManager::GetLevelIndexToSpawn(const MoneyBagInfo& info) const
{
    const std::vector<Level*> legal = GetLegalLevels();
    if (legal.empty()) return -1;
    const int k = static_cast<int>(info.m_LevelPercent * static_cast<float>(legal.size() - 1));
    if (k < 0 || k >= static_cast<int>(legal.size())) return -1;
    const StageController* stage = StageController::Instance();
    const auto it = std::find(stage->levels.begin(), stage->levels.end(), legal[static_cast<size_t>(k)]);
    return static_cast<int>(it - stage->levels.begin());
}

// False means just that no level was found, and it ends the loop in SpawnBagsInTheme. A caught bag
// or an unavailable template returns true, so the remaining bags still get their turn.
bool MoneyBagManager::SpawnBag(MoneyBagInfo& info)
{
    if (info.m_Collected) return true;
    const int levelIndex = GetLevelIndexToSpawn(info);
    if (levelIndex < 0) return false;
    // info must be an element of m_MoneyBags, as its index comes from its address.
    const int bagIndex = static_cast<int>(&info - m_MoneyBags.data());
    engine::Log::Info("money bag " + std::to_string(bagIndex) + " of " + std::to_string(info.m_Value) +
                      " gold planned in level " + std::to_string(levelIndex) + " of this stage");
    engine::SceneObject* made = engine::Templates::Has(MoneyBag::kTemplateName)
                                    ? engine::Templates::TryInstantiate(MoneyBag::kTemplateName, GetObject().Position())
                                    : nullptr;
    MoneyBag* bag = made ? made->GetComponent<MoneyBag>() : nullptr;
    if (!bag) {
        // The plan stays saved for a later stage or build.
        static bool s_Logged = false;
        if (!s_Logged) engine::Log::Error("money bags: no \"" + std::string(MoneyBag::kTemplateName) + "\" template; the planned bags wait");
        s_Logged = true;
        if (made) engine::Destroy(made);
        return true;
    }
    info.m_Object = engine::Handle<engine::SceneObject>(made);
    bag->Init(info.m_Value, levelIndex, &info);
    return true;
}

void MoneyBagManager::SpawnBagsInTheme()
{
    for (MoneyBagInfo* bag : GetBagsInStage()) {
        if (!SpawnBag(*bag)) return;
    }
    ResolveConflicts();
}

void MoneyBagManager::ResolveConflicts()
{
    if (m_MoneyBags.size() < 2) return;
    const std::vector<MoneyBagInfo*> stageBags = GetBagsInStage();
    for (MoneyBagInfo* info : stageBags) {
        const MoneyBag* bag = info->m_Object.Get() ? info->m_Object.Get()->GetComponent<MoneyBag>() : nullptr;
        if (!bag) continue;
        std::vector<std::pair<MoneyBagInfo*, MoneyBag*>> group;
        for (MoneyBagInfo* other : stageBags) {
            MoneyBag* b = other->m_Object.Get() ? other->m_Object.Get()->GetComponent<MoneyBag>() : nullptr;
            if (b && b->GetLevel() == bag->GetLevel()) group.emplace_back(other, b);
        }
        if (group.size() < 2) continue;
        // The smallest bag gets index 0: bags of 10 and 32 in one level get (2, 0) and (2, 1). The
        // outer loop meets the same group once per member, and the stable sort keeps the order of
        // equal values the same each time.
        std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a.first->m_Value < b.first->m_Value; });
        for (size_t k = 0; k < group.size(); ++k) group[k].second->SetPositionWithinLevel(static_cast<int>(group.size()), static_cast<int>(k));
    }
}
