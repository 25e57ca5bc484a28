/*
 * Keeps one run's questline: the ordered steps, the flags the story raises, the boss gems and the
 * stages drawn for rooms. Whether a step is active is worked out at each query from its own
 * completion, its predecessor's and the current place, so completing one step opens the next
 * without any event. Raising a flag leaves its step open, because completion is stored apart in
 * IsComplete. Create replaces the whole object between runs, and the links installed at the end
 * carry questions and writes from other systems to whichever questline is current.
 */
#include "story/questline/EnchantressQuest.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/ui/TextLabel.hpp"
#include "items/ChaserItemsAnswers.hpp"
#include "items/capsule/CapsuleLinks.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "items/ItemsLinks.hpp"
#include "story/cutscenes/CutsceneEnding.hpp"
#include "story/cutscenes/CutsceneTriggers.hpp"
#include "story/questline/DroppedMagicScrewdriver.hpp"
#include "ui/UICanvas.hpp"

namespace {

constexpr std::string_view kBoppedDownWellKey = "has bopped down well once";
constexpr const char* kGreen = "<color=#00FF00>";
constexpr const char* kRed = "<color=#FF0000>";
constexpr const char* kWhite = "<color=#FFFFFF>";

int CurrentTier() { return StageController::GetTierForTheme(StageController::Theme); }

// Each step's own place and debug flags; its prerequisite is the step before it in the sequence.
class OverworldOwl : public EnchantressQuest::Subquest {
public:
    explicit OverworldOwl(EnchantressQuest& q) : Subquest(q, EnchantressQuest::OVERWORLD_OWL, "0") {}
    // The first step has nothing before it, so the search through the sequence is skipped.
    bool PrereqCondition() const override { return true; }
    bool LocationCondition() const override { return StageController::Stage == 0; }
};

class FindOwl : public EnchantressQuest::Subquest {
public:
    explicit FindOwl(EnchantressQuest& q) : Subquest(q, EnchantressQuest::FIND_OWL, "1") {}
    bool LocationCondition() const override { return CurrentTier() == 1; }
    void SetStepsCompleteForDebug() override
    {
        m_Quest.SetHasOwlFlownOffAtStartOfRun(true);
        // One find meets NUM_TIMES_TO_FIND_OWL. If that limit rises, this number has to rise with
        // it for the debug start to count as reached.
        m_Quest.SetFindOwlCount(1);
    }
};

class BreakCogMachine : public EnchantressQuest::Subquest {
public:
    explicit BreakCogMachine(EnchantressQuest& q) : Subquest(q, EnchantressQuest::BREAK_COG_MACHINE, "2a") {}
    bool LocationCondition() const override { return CurrentTier() == 2; }
    void SetStepsCompleteForDebug() override
    {
        // The tier and purchase flags are also read by SetFailStatesInRunData. With the purchase
        // and the broken machine both set, a run started past this step records neither a missed
        // cog nor a missed capsule.
        m_Quest.HasPlayerReachedTier2 = true;
        m_Quest.DidarodHasSoldCogOnString = true;
        m_Quest.Owl().hasBoughtCogOnString = true;
        m_Quest.SetHasBrokenCogMachine(true);
    }
};

class ThreeSacrifices : public EnchantressQuest::Subquest {
public:
    explicit ThreeSacrifices(EnchantressQuest& q) : Subquest(q, EnchantressQuest::THREE_SACRIFICES, "2b") {}
    bool LocationCondition() const override { return CurrentTier() == 2; }
    void SetStepsCompleteForDebug() override { m_Quest.SetSacrificeCount(3); }
};

class ProtectSkeletonKey : public EnchantressQuest::Subquest {
public:
    explicit ProtectSkeletonKey(EnchantressQuest& q) : Subquest(q, EnchantressQuest::PROTECT_SKELETON_KEY, "3a") {}
    bool LocationCondition() const override { return CurrentTier() == 3; }
    void SetStepsCompleteForDebug() override
    {
        // Written to the same record the level generator uses, so the door counts as already
        // spawned in this run.
        m_Quest.GeneratorRecord().hasSpawnedSkeletonDoor = true;
        m_Quest.SetHasOwlFlownOffWithScrewdriver(true);
    }
};

class BlowUpWall : public EnchantressQuest::Subquest {
public:
    explicit BlowUpWall(EnchantressQuest& q) : Subquest(q, EnchantressQuest::BLOW_UP_WALL, "3b") {}
    bool LocationCondition() const override { return CurrentTier() == 3; }
    void SetStepsCompleteForDebug() override
    {
        // A given bomb without a completed step is recorded as a missed wall.
        // SetPreviousQuestsComplete sets IsComplete as well, which keeps a skipped step out of the
        // history.
        m_Quest.HasGivenBomb = true;
        m_Quest.GeneratorRecord().hasSpawnedBombableWallForEscapeRoom = true;
    }
};

class DestroyRidurMachine : public EnchantressQuest::Subquest {
public:
    explicit DestroyRidurMachine(EnchantressQuest& q) : Subquest(q, EnchantressQuest::DESTROY_RIDUR_MACHINE, "4") {}
    bool LocationCondition() const override { return CurrentTier() == 4; }
    void SetStepsCompleteForDebug() override
    {
        m_Quest.SetHasOwlGivenScrewdriver(true);
        m_Quest.HasPlayerPickedUpOmegaDriver = true;
        m_Quest.HasPlayerReachedVaultRoom = true;
    }
};

// The console parameters, in the sequence's order.
constexpr std::pair<std::string_view, std::string_view> kConsoleParams[] = {
    {"0", EnchantressQuest::OVERWORLD_OWL},         {"1", EnchantressQuest::FIND_OWL},
    {"2a", EnchantressQuest::BREAK_COG_MACHINE},    {"2b", EnchantressQuest::THREE_SACRIFICES},
    {"3a", EnchantressQuest::PROTECT_SKELETON_KEY}, {"3b", EnchantressQuest::BLOW_UP_WALL},
    {"4", EnchantressQuest::DESTROY_RIDUR_MACHINE},
};

} // namespace

// Looks only at the direct predecessor in the sequence, not at the whole chain: "break cog
// machine" needs "find owl" complete, whatever the state of "overworld owl".
bool EnchantressQuest::Subquest::PrereqCondition() const
{
    const auto& sequence = m_Quest.Sequence();
    const auto it = std::find(sequence.begin(), sequence.end(), m_Id);
    // The first entry has no predecessor, and stepping back from it would leave the vector. An ID
    // outside the sequence is treated as having no prerequisite.
    if (it == sequence.begin() || it == sequence.end()) return true;
    return m_Quest.IsSubquestComplete(*(it - 1));
}

// Walks the sequence from the front and stops at its own ID, so this step and the later ones keep
// their state. Nothing is undone: jumping to an earlier step leaves later completions and flags as
// they were.
void EnchantressQuest::Subquest::SetPreviousQuestsComplete()
{
    for (std::string_view id : m_Quest.Sequence()) {
        if (id == m_Id) break;
        if (Subquest* before = m_Quest.GetSubquest(id)) {
            before->IsComplete = true;
            // Completion alone would leave the owl flags, counts and generator record at their
            // starting values, so each skipped step also fills in what playing it would have left
            // behind.
            before->SetStepsCompleteForDebug();
        }
    }
}

// Builds the sequence and the steps, and writes the outgoing run's history if asked. Each step
// keeps a reference to this object, which is why a questline can't be copied.
EnchantressQuest::EnchantressQuest(bool updateRunHistory)
{
    // The table's order is the order of prerequisites, so moving a row changes which step unlocks
    // which. The stored views point at the class's static constants and stay valid.
    for (const auto& [param, id] : kConsoleParams) m_Sequence.push_back(id);
    // Before the new run's record starts, so the flags land in the finished run's.
    if (updateRunHistory && s_Instance) s_Instance->SetFailStatesInRunData();
    std::unique_ptr<Subquest> steps[] = {
        std::make_unique<OverworldOwl>(*this),       std::make_unique<FindOwl>(*this),
        std::make_unique<BreakCogMachine>(*this),    std::make_unique<ThreeSacrifices>(*this),
        std::make_unique<ProtectSkeletonKey>(*this), std::make_unique<BlowUpWall>(*this),
        std::make_unique<DestroyRidurMachine>(*this),
    };
    for (auto& step : steps) {
        const std::string id(step->ID());
        m_Subquests.emplace(id, std::move(step));
    }
    // This value comes from the save, not from the run: a 1 completes the first step at once, so
    // "find owl" can open in tier 1 straight away. It has to follow the loop, because the lookup
    // relies on the step being in the map.
    if (SaveManager::GetInt(kBoppedDownWellKey) == 1) m_Subquests.find(OVERWORLD_OWL)->second->SetCompleted();
    // Rolled once per questline and kept, not rolled at each query. A draw of 24 gives true, a
    // draw of 25 gives false.
    VeravaWillAppearForFindOwlFail = engine::Random::Range(0.0f, 100.0f) < 25.0f;
}

EnchantressQuest::~EnchantressQuest() = default;

EnchantressQuest& EnchantressQuest::Create(bool updateRunHistory)
{
    // Built in a local first, since the constructor reads s_Instance to reach the outgoing run.
    // The assignment below then destroys the old questline, so pointers from Instance or
    // GetSubquest must not be kept across this call.
    auto next = std::make_unique<EnchantressQuest>(updateRunHistory);
    s_Instance = std::move(next);
    if (!s_StageOfNextQuestline.empty()) {
        // Taking the ID also clears it, so the developer's start applies to one questline and the
        // one after it begins normally.
        const std::string id = std::exchange(s_StageOfNextQuestline, std::string());
        s_Instance->SetStage(id);
        engine::Log::Info("enchantress quest: starts at \"" + id + "\"");
    }
    return *s_Instance;
}

// Expects the step's ID, such as "find owl", not its console parameter "1". A refused ID leaves an
// earlier accepted one waiting, and an accepted one replaces it.
bool EnchantressQuest::SetStageOfNextQuestline(std::string_view id)
{
    const auto known = std::find_if(std::begin(kConsoleParams), std::end(kConsoleParams),
                                    [id](const auto& entry) { return entry.second == id; });
    if (known == std::end(kConsoleParams)) return false;
    s_StageOfNextQuestline = std::string(id);
    return true;
}

// The returned step belongs to the questline; callers must test for null. The map's transparent
// comparison lets a string_view be looked up without building a string.
EnchantressQuest::Subquest* EnchantressQuest::GetSubquest(std::string_view id) const
{
    const auto it = m_Subquests.find(id);
    if (it != m_Subquests.end()) return it->second.get();
    engine::Log::Error("enchantress quest: no subquest \"" + std::string(id) + "\"; it counts as inactive");
    return nullptr;
}

bool EnchantressQuest::IsSubquestActive(std::string_view id) const
{
    const Subquest* step = GetSubquest(id);
    return step && step->IsActive();
}

bool EnchantressQuest::IsSubquestComplete(std::string_view id) const
{
    const Subquest* step = GetSubquest(id);
    return step && step->IsComplete;
}

// Doesn't ask whether the step was active, so the caller decides when it is earned. An unknown ID
// is logged and changes no step.
void EnchantressQuest::SetSubquestComplete(std::string_view id)
{
    if (Subquest* step = GetSubquest(id)) step->IsComplete = true;
    UpdateDebugInfo();
}

// Leaves the named step itself open. SetStage("break cog machine") completes "overworld owl" and
// "find owl", sets the flown-off flag and a find count of 1; in tier 2 the named step is then
// active unless it was already complete.
void EnchantressQuest::SetStage(std::string_view id)
{
    if (Subquest* step = GetSubquest(id)) step->SetPreviousQuestsComplete();
    UpdateDebugInfo();
}

// Matches the whole parameter: "2a" gives "break cog machine", while "2" matches no row and gives
// an empty string.
std::string EnchantressQuest::GetSubquestIDFromConsoleParam(std::string_view param)
{
    for (const auto& [p, id] : kConsoleParams) {
        if (p == param) return std::string(id);
    }
    return {};
}

// A stored 0 means not drawn yet. The tutorial argument counts only for the call that draws; later
// calls get the kept stage whatever they pass.
int EnchantressQuest::GetStageForOwlInMushroom(bool isTutorial)
{
    // Drawn once per run: the owl hides on the same stage however often the generator asks.
    if (m_StageForOwlInMushroom < 1) m_StageForOwlInMushroom = isTutorial ? engine::Random::Range(2, 4) : engine::Random::Range(1, 4);
    return m_StageForOwlInMushroom;
}

// Answers false for every stage until SetSacrificeRoomsForNonEuQuest has run, and also when its
// draws picked none.
bool EnchantressQuest::HasStageSacrificeRoomForNonEuQuest(int stage) const
{
    return std::find(m_StagesWithSacrificeRoomForNonEuQuest.begin(), m_StagesWithSacrificeRoomForNonEuQuest.end(), stage) !=
           m_StagesWithSacrificeRoomForNonEuQuest.end();
}

// Call this once per questline: it appends without clearing, so a second call could list a stage
// twice and raise the total.
void EnchantressQuest::SetSacrificeRoomsForNonEuQuest()
{
    // Unless this draw is 0, the run gets no such rooms. Otherwise stages 1 to 3 are drawn
    // separately, each kept on a draw below 80, so the list can hold anything from none to all
    // three.
    if (engine::Random::Range(0, 3) != 0) return;
    for (int stage = 1; stage <= 3; ++stage) {
        if (engine::Random::Range(0.0f, 100.0f) < 80.0f) m_StagesWithSacrificeRoomForNonEuQuest.push_back(stage);
    }
}

// Accepts 0 to 4 and ignores other numbers. A gem once got stays got until the questline is
// replaced.
void EnchantressQuest::SetBossGemGot(int index)
{
    if (index < 0 || index >= kBossGemCount) return;
    m_PlayerGemStates[static_cast<size_t>(index)] = true;
    UpdateDebugInfo();
}

// The range test comes first because callers pass a theme's number, which needn't be one of the
// five gem slots.
bool EnchantressQuest::PlayerHasBossGem(int index) const
{
    return index >= 0 && index < kBossGemCount && m_PlayerGemStates[static_cast<size_t>(index)];
}

bool EnchantressQuest::PlayerHasFiveGems() const
{
    return std::all_of(m_PlayerGemStates.begin(), m_PlayerGemStates.end(), [](bool got) { return got; });
}

// Records steps the run had come far enough to attempt but didn't finish. The next questline's
// constructor calls it on the outgoing one, and without a current run record it writes nothing.
void EnchantressQuest::SetFailStatesInRunData() const
{
    RunHistory* run = RunHistory::Current();
    if (!run) return;
    using FLAG = RunHistory::FLAG;
    auto add = [run](FLAG flag) { run->AddFlag(flag, true, true); };
    // A run that never completed "find owl", or ended before tier 2, had no chance at the cog and
    // isn't marked.
    if (IsSubquestComplete(FIND_OWL) && HasPlayerReachedTier2 && !m_Owl.hasBoughtCogOnString) add(FLAG::EQ_MISSED_COG_ON_A_STRING);
    if (m_Owl.hasBoughtCogOnString && !m_Owl.hasBrokenCogMachine) add(FLAG::EQ_MISSED_BREAK_RIDUR_CAPSULE);
    // Only a started count is a miss: 0 means the hero never began, 3 means all were made, so 1
    // and 2 remain.
    if (m_SacrificeCount == 1 || m_SacrificeCount == 2) add(FLAG::EQ_MISSED_THREE_SACRIFICES);
    if (IsSubquestComplete(THREE_SACRIFICES) && !m_Owl.hasOwlFlownOffWithScrewdriver) add(FLAG::EQ_MISSED_OPEN_SKELETON_DOOR_FOR_OWL);
    if (HasGivenBomb && !IsSubquestComplete(BLOW_UP_WALL)) add(FLAG::EQ_MISSED_OPEN_BOMBABLE_WALL_FOR_OWL);
    // Both the driver and the vault visit are required, since a hero lacking either wasn't yet in
    // a position to break the machine.
    if (HasPlayerPickedUpOmegaDriver && HasPlayerReachedVaultRoom && !IsSubquestComplete(DESTROY_RIDUR_MACHINE))
        add(FLAG::EQ_MISSED_BREAK_BIG_RIDUR);
}

void EnchantressQuest::SetHasOwlFlownOffAtStartOfRun(bool value)
{
    m_Owl.hasOwlFlownOffAtStartOfRun = value;
    UpdateDebugInfo();
}
// Stores the number given and doesn't add to the old one, so a caller counting finds passes the
// new total.
void EnchantressQuest::SetFindOwlCount(int value)
{
    m_Owl.findOwlCount = value;
    UpdateDebugInfo();
}
void EnchantressQuest::SetHasBrokenCogMachine(bool value)
{
    m_Owl.hasBrokenCogMachine = value;
    UpdateDebugInfo();
}
// Replaces the count. Reaching 3 doesn't complete "three sacrifices"; that takes a separate
// SetSubquestComplete.
void EnchantressQuest::SetSacrificeCount(int value)
{
    m_SacrificeCount = value;
    UpdateDebugInfo();
}
void EnchantressQuest::SetHasOwlFlownOffWithScrewdriver(bool value)
{
    m_Owl.hasOwlFlownOffWithScrewdriver = value;
    UpdateDebugInfo();
}
void EnchantressQuest::SetHasOwlGivenScrewdriver(bool value)
{
    m_Owl.hasOwlGivenScrewdriver = value;
    UpdateDebugInfo();
}

void EnchantressQuest::UpdateDebugInfo()
{
    // With no canvas or the panel switched off this returns early, so the setters work in either
    // state and m_DebugText keeps its last text.
    if (!UICanvas::UI() || !DebugTextActive) return;
    m_DebugText = BuildDebugText();
    // The text is stored before the label is looked up, so DebugText is current even when the
    // label is gone.
    if (engine::TextLabel* label = UICanvas::UI()->m_EnchantressQuestDebugText.Get()) label->SetText(m_DebugText);
}

std::string EnchantressQuest::BuildDebugText() const
{
    std::vector<std::string> lines;
    auto value = [](bool b) { return std::string(b ? "True" : "False"); };
    // Green when the step is active and the value reached, red when active and not, white otherwise.
    auto detail = [&](const Subquest& step, std::string_view label, const std::string& shown, bool reached) {
        // For "find owl" while active, a count of 0 shows red and 1 shows green. Once the step is
        // complete it is no longer active, and the same 1 turns white.
        const char* colour = !step.IsActive() ? kWhite : reached ? kGreen : kRed;
        lines.push_back("        " + std::string(label) + ": " + colour + shown + kWhite);
    };
    for (const auto& [param, id] : kConsoleParams) {
        const Subquest* step = GetSubquest(id);
        if (!step) continue;
        std::string head = "subquest " + std::string(param) + " " + std::string(id);
        // Inactive covers both an unfinished predecessor and the wrong place; the panel doesn't
        // tell them apart.
        head += step->IsComplete ? ": is complete" : step->IsActive() ? ": is active" : ": is inactive";
        lines.push_back(std::move(head));
        // Steps without a branch here show only their heading line.
        if (id == FIND_OWL) {
            detail(*step, "has owl flown off at start of run", value(m_Owl.hasOwlFlownOffAtStartOfRun), m_Owl.hasOwlFlownOffAtStartOfRun);
            detail(*step, "find owl count", std::to_string(m_Owl.findOwlCount), m_Owl.findOwlCount >= NUM_TIMES_TO_FIND_OWL);
        } else if (id == BREAK_COG_MACHINE) {
            detail(*step, "has broken cog machine", value(m_Owl.hasBrokenCogMachine), m_Owl.hasBrokenCogMachine);
        } else if (id == THREE_SACRIFICES) {
            detail(*step, "sacrifice count", std::to_string(m_SacrificeCount), m_SacrificeCount >= 3);
        } else if (id == PROTECT_SKELETON_KEY) {
            detail(*step, "has owl flown off with screwdriver", value(m_Owl.hasOwlFlownOffWithScrewdriver), m_Owl.hasOwlFlownOffWithScrewdriver);
        } else if (id == DESTROY_RIDUR_MACHINE) {
            detail(*step, "has owl given screwdriver", value(m_Owl.hasOwlGivenScrewdriver), m_Owl.hasOwlGivenScrewdriver);
        }
    }
    lines.push_back("        player has five gems: " + value(PlayerHasFiveGems()));
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

// --- the links ---------------------------------------------------------------------------------

namespace EnchantressQuestWiring {
namespace {

// Fetched anew at each call, because Create destroys the old questline and a captured pointer
// would outlive it.
EnchantressQuest* Quest() { return EnchantressQuest::Instance(); }
bool Active(std::string_view id) { return Quest() && Quest()->IsSubquestActive(id); }

} // namespace

void InstallLinks()
{
    DroppedMagicScrewdriver::InstallLink();
    ChaserQuestLinks::Hooks& chaser = ChaserQuestLinks::Get();
    // Held by the questline object, so despite its name the flag starts at false again with each
    // new one.
    chaser.ridurDisabledByScrewdriver = [] { return Quest() && Quest()->PersistentRidurDisabledByScrewdriver; };
    chaser.setRidurDisabledByScrewdriver = [] {
        if (EnchantressQuest* quest = Quest()) quest->PersistentRidurDisabledByScrewdriver = true;
    };
    chaser.setSubquestComplete = [](std::string_view subquest) {
        if (EnchantressQuest* quest = Quest()) quest->SetSubquestComplete(subquest);
    };
    CutsceneTriggers::QuestAnswers& cutscenes = CutsceneTriggers::Quest();
    // The theme's number serves as the gem index; a theme outside 0 to 4 is answered with false.
    cutscenes.heroHasBossGem = [](ThemeId theme) { return Quest() && Quest()->PlayerHasBossGem(static_cast<int>(theme)); };
    cutscenes.breakCogMachineActive = [] { return Active(EnchantressQuest::BREAK_COG_MACHINE); };
    cutscenes.hasBrokenCogMachine = [] { return Quest() && Quest()->HasBrokenCogMachine(); };
    cutscenes.protectSkeletonKeyActive = [] { return Active(EnchantressQuest::PROTECT_SKELETON_KEY); };
    cutscenes.owlFlownOffWithScrewdriver = [] { return Quest() && Quest()->HasOwlFlownOffWithScrewdriver(); };
    cutscenes.destroyDrillMachineActive = [] { return Active(EnchantressQuest::DESTROY_RIDUR_MACHINE); };
    cutscenes.heroHasFiveGems = [] { return Quest() && Quest()->PlayerHasFiveGems(); };
    GeneratorLinks::StoryLink().isEnchantressSubquestActive = [](std::string_view id) {
        const EnchantressQuest* quest = EnchantressQuest::Instance();
        return quest && quest->IsSubquestActive(id);
    };
    SideRoomLinks::Story& story = SideRoomLinks::StoryLink();
    story.isSubquestComplete = [](std::string_view id) {
        const EnchantressQuest* quest = EnchantressQuest::Instance();
        return quest && quest->IsSubquestComplete(id);
    };
    story.stageForOwlInMushroom = [](bool tutorial) {
        EnchantressQuest* quest = EnchantressQuest::Instance();
        // Without a questline the answer is 0, which lies below the lower bounds of both draws.
        return quest ? quest->GetStageForOwlInMushroom(tutorial) : 0;
    };
    story.setSacrificeRoomsForNonEuQuest = [] {
        if (EnchantressQuest* quest = EnchantressQuest::Instance()) quest->SetSacrificeRoomsForNonEuQuest();
    };
    story.hasStageSacrificeRoomForNonEuQuest = [](int stage) {
        const EnchantressQuest* quest = EnchantressQuest::Instance();
        return quest && quest->HasStageSacrificeRoomForNonEuQuest(stage);
    };
    story.enchantressRun = []() -> SideRoomLinks::EnchantressRun& {
        EnchantressQuest* quest = EnchantressQuest::Instance();
        // The link returns a reference, so it needs a record even when no questline exists. A
        // reference to a questline's own record ends with that questline and has to be asked for
        // again after Create.
        return quest ? quest->GeneratorRecord() : SideRoomLinks::Story::HeldEnchantressRun();
    };
    CapsuleLinks::Hooks& capsule = CapsuleLinks::Get();
    capsule.cogMachineBrokenThisRun = [] {
        const EnchantressQuest* quest = EnchantressQuest::Instance();
        return quest && quest->HasBrokenCogMachine();
    };
    capsule.breakCogMachineComplete = [] {
        const EnchantressQuest* quest = EnchantressQuest::Instance();
        return quest && quest->IsSubquestComplete(EnchantressQuest::BREAK_COG_MACHINE);
    };
    LevelEntryLinks::Get().vaultReached = [] {
        if (EnchantressQuest* quest = EnchantressQuest::Instance()) {
            // A plain field has no setter to refresh the panel, so the update is called by hand.
            // SetFailStatesInRunData later reads this flag together with the picked-up driver.
            quest->HasPlayerReachedVaultRoom = true;
            quest->UpdateDebugInfo();
        }
    };
    StageFlowLinks::LevelHooks().tier2StageReached = [] {
        if (EnchantressQuest* quest = EnchantressQuest::Instance()) {
            // Lets the run's end tell a hero who reached tier 2 and bought no cog from one who
            // never got there.
            quest->HasPlayerReachedTier2 = true;
            quest->UpdateDebugInfo();
        }
    };
    PickupStoryLinks& pickups = PickupStoryLinks::Get();
    pickups.omegaDriverPickedUp = [] { return Quest() && Quest()->HasPlayerPickedUpOmegaDriver; };
    pickups.recordOmegaDriverPickedUp = [] {
        if (EnchantressQuest* quest = Quest()) {
            quest->HasPlayerPickedUpOmegaDriver = true;
            quest->UpdateDebugInfo();
        }
    };
    // The end of a questline cutscene: the cog machine broken or the key protected completes its step.
    CutsceneEnding::Answers& endings = CutsceneEnding::Stand();
    endings.completeSubquest = [](std::string_view step) {
        if (EnchantressQuest* quest = Quest()) quest->SetSubquestComplete(step);
    };
    endings.markCutSnow2Played = [] {
        // Kept on the questline, so the mark lasts for this run and is cleared when the next one
        // is made.
        if (EnchantressQuest* quest = Quest()) quest->HasPlayedCutSnow2 = true;
    };
}

} // namespace EnchantressQuestWiring
