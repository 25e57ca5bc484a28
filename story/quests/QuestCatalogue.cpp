/*
 * Turns quest JSON into Quest objects and keeps one shared catalogue of them, loaded on first use.
 * Parse checks the document's shape and hands each entry to a Reader, which logs bad values and
 * then falls back or drops the entry. The result lives in a function-local static, where Index
 * maps each ID to a position in the vector. Quests and Find call Init first, so callers need no
 * set-up, while SetQuests and Unload replace or empty the same state.
 */
#include "story/quests/QuestCatalogue.hpp"

#include <map>
#include <set>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace Quests {
namespace {

// questDict holds positions in quests, not pointers, so it survives a reallocation of the vector
// but goes stale if entries are inserted, removed or reordered without a new call to Index.
struct Loaded {
    bool ready = false;
    std::vector<Quest> quests;
    std::map<QuestId, size_t> questDict;
};

Loaded& State()
{
    static Loaded state;
    return state;
}

// Rebuilds the lookup from scratch and marks the state ready, even when there are no quests.
// emplace does not overwrite, so if positions 2 and 5 share an ID, Find returns the quest at 2.
void Index(Loaded& state)
{
    state.questDict.clear();
    for (size_t i = 0; i < state.quests.size(); ++i) state.questDict.emplace(state.quests[i].id, i);
    state.ready = true;
}

// Keeps "not given" apart from zero: a stage of 0 gives a set optional that IsMet compares, while
// a value that is not a number gives nullopt and no comparison.
std::optional<int> OptionalInt(const engine::Value& value)
{
    if (!value.IsNumber()) return std::nullopt;
    return value.AsInt();
}

std::vector<std::string> Strings(const engine::Value& list)
{
    std::vector<std::string> out;
    for (const engine::Value& item : list.Items())
        if (item.IsString()) out.push_back(item.AsString());
    return out;
}

// Carries the source name through the reading of one catalogue so that each warning can say where
// it arose. The where strings grow on the way down, from quest to stage to condition.
class Reader {
public:
    explicit Reader(std::string_view source) : m_Source(source) {}

    QuestCondition Condition(const engine::Value& e, const std::string& where)
    {
        QuestCondition c;
        c.descriptiveName = e["descriptiveName"].AsString("");
        const std::string questName = e["questID"].AsString("NONE");
        // A condition without a questID reads as "NONE", which the ID table knows, so it resolves
        // and tests only bosses and the unlock. An unknown name must set unresolvable instead:
        // questID stays NONE, and IsMet would otherwise take the condition for one without a
        // quest.
        if (std::optional<QuestId> id = QuestIdFromName(questName)) {
            c.questID = *id;
        } else {
            Problem(where + " names unknown quest '" + questName + "'; the condition is never met");
            c.unresolvable = true;
        }
        c.stage = OptionalInt(e["stage"]);
        c.minStage = OptionalInt(e["minStage"]);
        c.maxStage = OptionalInt(e["maxStage"]);
        c.notStarted = e["notStarted"].AsBool(false);
        c.started = e["started"].AsBool(false);
        c.incomplete = e["incomplete"].AsBool(false);
        c.complete = e["complete"].AsBool(false);
        for (const engine::Value& f : e["factStates"].Items())
            c.factStates.push_back({f["factName"].AsString(""), f["state"].AsBool(false)});
        c.factsTarget = OptionalInt(e["factsTarget"]);
        c.factsContributingToTarget = Strings(e["factsContributingToTarget"]);
        c.bossesDefeated = Strings(e["bossesDefeated"]);
        c.unlockedRavadaVuzazi = e["unlockedRavadaVuzazi"].AsBool(false);
        const std::string op = e["logicalOperator"].AsString("OR");
        if (op == "AND") {
            c.logicalOperator = BasicCondition::LOGICAL_OPERATOR::AND;
        } else if (op != "OR") {
            // The member already starts as OR, so the message is all that is needed here.
            Problem(where + " has logical operator '" + op + "'; read as OR");
        }
        return c;
    }

    std::vector<QuestCondition> Conditions(const engine::Value& list, const std::string& where)
    {
        std::vector<QuestCondition> out;
        // The index is zero-based, giving for example "quest GUILD_ENTRY stage 2 condition 0".
        for (size_t i = 0; i < list.Size(); ++i) out.push_back(Condition(list[i], where + " condition " + std::to_string(i)));
        return out;
    }

    std::optional<Quest> ReadQuest(const engine::Value& e, size_t position)
    {
        const std::string idName = e["id"].AsString("");
        const std::string where = "quest " + (idName.empty() ? "#" + std::to_string(position) : idName);
        std::optional<QuestId> id = QuestIdFromName(idName);
        // "NONE" is a valid name in the ID table, so the lookup alone would let it through; in
        // conditions it means no quest, and no entry may claim it.
        if (!id || *id == QuestId::NONE) {
            Problem("entry " + std::to_string(position) + " names unknown quest '" + idName + "'; skipped");
            return std::nullopt;
        }
        Quest q;
        q.id = *id;
        const std::string branding = e["brandingStyle"].AsString("DEFAULT");
        static const std::map<std::string, Quest::BRANDING_STYLE, std::less<>> kBranding = {
            {"DEFAULT", Quest::BRANDING_STYLE::DEFAULT},         {"GUILD", Quest::BRANDING_STYLE::GUILD},
            {"ARMORER", Quest::BRANDING_STYLE::ARMORER},         {"ENCHANTRESS", Quest::BRANDING_STYLE::ENCHANTRESS},
            {"BLACK_ZIROVE", Quest::BRANDING_STYLE::BLACK_ZIROVE}, {"VARUZU_VEVORU", Quest::BRANDING_STYLE::VARUZU_VEVORU},
        };
        // The match is exact and case-sensitive; on a miss the new Quest keeps the style it was
        // constructed with.
        if (auto it = kBranding.find(branding); it != kBranding.end()) q.brandingStyle = it->second;
        else Problem(where + " has branding style '" + branding + "'; DEFAULT used");
        const std::string giver = e["questGiver"].AsString("DELVAR");
        if (auto character = CharacterCatalogue::CharacterIdFromName(giver)) q.questGiver = *character;
        else Problem(where + " has quest giver '" + giver + "'; DELVAR used");
        q.appearsInObjectivesTab = e["appearsInObjectivesTab"].AsBool(true);
        q.orderInObjectivesTab = e["orderInObjectivesTab"].AsInt(0);
        q.activeDuringLeaderboardRuns = e["activeDuringLeaderboardRuns"].AsBool(false);
        q.showStartNotification = e["showStartNotification"].AsBool(true);
        q.playStartJingle = e["playStartJingle"].AsBool(true);
        q.showCompleteNotification = e["showCompleteNotification"].AsBool(true);
        q.playCompleteJingle = e["playCompleteJingle"].AsBool(true);
        q.minigameHighscoreDisplayed = OptionalInt(e["minigameHighscoreDisplayed"]);
        q.prerequisites = Conditions(e["prerequisites"], where + " prerequisite");
        q.startWhenPrerequisitesComplete = e["startWhenPrerequisitesComplete"].AsBool(false);
        // A missing or empty list leaves the stages a new Quest starts with. Otherwise they are
        // cleared first, or the ones read here would be appended behind them.
        if (e["stages"].IsArray() && e["stages"].Size() > 0) {
            q.stages.clear();
            std::set<int> numbers;
            for (const engine::Value& s : e["stages"].Items()) {
                QuestStage stage;
                stage.number = s["number"].AsInt(0);
                stage.description = s["description"].AsString("");
                stage.editorPrevNumber = s["editorPrevNumber"].AsInt(0);
                const std::string stageWhere = where + " stage " + std::to_string(stage.number);
                stage.autoAdvanceConditions = Conditions(s["autoAdvanceConditions"], stageWhere);
                // A repeated number is only reported. The stage is still appended, so stage
                // indices keep matching the order in the data.
                if (!numbers.insert(stage.number).second) Problem(stageWhere + " is repeated; the first is used");
                q.stages.push_back(std::move(stage));
            }
        }
        q.facts = Strings(e["facts"]);
        // Assigned only when the data has an array, so an empty array replaces the Quest's initial
        // value with an empty list, while an absent one leaves it alone.
        if (e["rewardMementos"].IsArray()) {
            std::vector<int> mementos;
            for (const engine::Value& m : e["rewardMementos"].Items())
                if (m.IsNumber()) mementos.push_back(m.AsInt());
            q.rewardMementos = std::move(mementos);
        }
        for (const engine::Value& r : e["rewards"].Items()) {
            Quest::QuestReward reward;
            reward.rewardID = r["rewardID"].AsString("");
            reward.gemValue = OptionalInt(r["gemValue"]);
            reward.buffs = Strings(r["buffs"]);
            reward.relics = Strings(r["relics"]);
            reward.familiars = Strings(r["familiars"]);
            reward.moves = Strings(r["moves"]);
            q.rewards.push_back(std::move(reward));
        }
        q.progressableFromConsole = e["progressableFromConsole"].AsBool(true);
        return q;
    }

    void Problem(const std::string& text) { engine::Log::Warning("quest catalogue '" + m_Source + "': " + text); }

private:
    std::string m_Source;
};

} // namespace

std::vector<Quest> QuestCatalogue::Parse(std::string_view text, std::string_view sourceName)
{
    const std::string source(sourceName);
    std::string err;
    std::optional<engine::Value> doc = engine::Value::Parse(text, &err);
    // doc is dereferenced only after it is known to hold a value. When err is empty, the log gives
    // "no quest list" as the reason.
    if (!doc || !doc->IsObject() || !(*doc)["quests"].IsArray()) {
        engine::Log::Error("quest catalogue '" + source + "' is malformed (" + (err.empty() ? "no quest list" : err) +
                           "); no quests");
        return {};
    }
    Reader reader(source);
    std::vector<Quest> quests;
    std::set<QuestId> seen;
    const engine::Value& list = (*doc)["quests"];
    for (size_t i = 0; i < list.Size(); ++i) {
        // i also counts skipped entries, so the position in a warning is the zero-based place in
        // the file's list.
        std::optional<Quest> quest = reader.ReadQuest(list[i], i);
        if (!quest) continue;
        // Only entries that were read successfully claim an ID, so a skipped entry never blocks a
        // later one.
        if (!seen.insert(quest->id).second) {
            reader.Problem("quest " + std::string(QuestIdName(quest->id)) + " is listed twice; the first is kept");
            continue;
        }
        quests.push_back(std::move(*quest));
    }
    return quests;
}

std::vector<Quest> QuestCatalogue::LoadFile(const std::filesystem::path& path)
{
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("quest catalogue '" + path.string() + "' cannot be read; no quests");
        return {};
    }
    return Parse(*text, path.string());
}

void QuestCatalogue::Init()
{
    Loaded& state = State();
    // A failed load also counts as ready, with an empty catalogue, so the file is not read again,
    // nor the error logged again, until Unload.
    if (state.ready) return;
    state.quests = LoadFile(engine::Paths::DataPath() / kAssetPath);
    Index(state);
}

std::vector<Quest>& QuestCatalogue::Quests()
{
    Init();
    return State().quests;
}

// Returns null for an ID the catalogue lacks. The pointer aims into the shared vector, so it must
// not be kept across SetQuests or Unload.
Quest* QuestCatalogue::Find(QuestId id)
{
    Init();
    Loaded& state = State();
    auto it = state.questDict.find(id);
    return it == state.questDict.end() ? nullptr : &state.quests[it->second];
}

Quest& QuestCatalogue::GetQuest(QuestId id)
{
    if (Quest* quest = Find(id)) return *quest;
    throw QuestError("The quest catalogue has no quest " + std::string(QuestIdName(id)) + ".");
}

// Works without a prior Init, and because Index sets ready, a later Init will not load the shipped
// file over these quests. References into the old catalogue become invalid.
void QuestCatalogue::SetQuests(std::vector<Quest> quests)
{
    Loaded& state = State();
    state.quests = std::move(quests);
    Index(state);
}

// Clearing ready is what makes the next Init load again; the quests are destroyed here, so
// references to them end too.
void QuestCatalogue::Unload()
{
    Loaded& state = State();
    state.quests.clear();
    state.questDict.clear();
    state.ready = false;
}

} // namespace Quests
