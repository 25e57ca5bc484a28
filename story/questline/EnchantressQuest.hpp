#pragma once
// The enchantress questline: seven steps played inside one run, each only in its tier and only after
// the step before it in the same run. One plain object per run, never saved: the session makes the
// first, every game reset after a run writes the missed steps into that run's history and replaces it.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "levelgen/siderooms/SideRoomLinks.hpp"

class EnchantressQuest {
public:
    static constexpr std::string_view OVERWORLD_OWL = "overworld owl";
    static constexpr std::string_view FIND_OWL = "find owl";
    static constexpr std::string_view BREAK_COG_MACHINE = "break cog machine";
    static constexpr std::string_view THREE_SACRIFICES = "three sacrifices";
    static constexpr std::string_view PROTECT_SKELETON_KEY = "protect skeleton key";
    static constexpr std::string_view BLOW_UP_WALL = "blow up wall";
    static constexpr std::string_view DESTROY_RIDUR_MACHINE = "destroy drill machine";
    static constexpr int NUM_TIMES_TO_FIND_OWL = 1;
    static constexpr int kBossGemCount = 5;

    class Subquest {
    public:
        Subquest(EnchantressQuest& quest, std::string_view id, std::string_view consoleParam)
            : m_Quest(quest), m_Id(id), m_ConsoleParam(consoleParam)
        {
        }
        virtual ~Subquest() = default;
        std::string_view ID() const { return m_Id; }
        std::string_view ConsoleParam() const { return m_ConsoleParam; }
        virtual bool PrereqCondition() const;
        virtual bool LocationCondition() const = 0;
        virtual void SetStepsCompleteForDebug() {}
        virtual void SetPreviousQuestsComplete();
        // Not complete, its step before done in this run, and its tier current: in that order.
        bool IsActive() const { return !IsComplete && PrereqCondition() && LocationCondition(); }
        void SetCompleted() { IsComplete = true; }
        bool IsComplete = false;

    protected:
        EnchantressQuest& m_Quest;

    private:
        std::string_view m_Id;
        std::string_view m_ConsoleParam;
    };

    // Makes the new run's questline the instance; with updateRunHistory, the one it replaces first
    // writes the steps its run missed into that run's history.
    explicit EnchantressQuest(bool updateRunHistory);
    ~EnchantressQuest();
    EnchantressQuest(const EnchantressQuest&) = delete;
    EnchantressQuest& operator=(const EnchantressQuest&) = delete;

    static EnchantressQuest* Instance() { return s_Instance.get(); }
    // A new questline held as the instance (the session's start, a reset, the console).
    static EnchantressQuest& Create(bool updateRunHistory);
    static void ResetForTests() { s_Instance.reset(); }
    // A developer's start (the command line): the next questline made has the steps before this one done.
    // An ID that names no step is refused with false.
    static bool SetStageOfNextQuestline(std::string_view id);

    // An unknown ID is logged and answers "no such step": inactive, incomplete.
    Subquest* GetSubquest(std::string_view id) const;
    bool IsSubquestActive(std::string_view id) const;
    bool IsSubquestComplete(std::string_view id) const;
    void SetSubquestComplete(std::string_view id);
    // Completes every step before the named one, with their flags (the console, a cutscene jump).
    void SetStage(std::string_view id);
    static std::string GetSubquestIDFromConsoleParam(std::string_view param);
    const std::vector<std::string_view>& Sequence() const { return m_Sequence; }

    int GetStageForOwlInMushroom(bool isTutorial);
    bool HasStageSacrificeRoomForNonEuQuest(int stage) const;
    void SetSacrificeRoomsForNonEuQuest();
    int GetTotalSacrificeRoomsForNonEuQuest() const { return static_cast<int>(m_StagesWithSacrificeRoomForNonEuQuest.size()); }

    void SetBossGemGot(int index);
    bool PlayerHasBossGem(int index) const;
    bool PlayerHasFiveGems() const;

    void SetFailStatesInRunData() const;
    // The developer panel's text; rebuilt only while the canvas shows it.
    void UpdateDebugInfo();
    std::string BuildDebugText() const;
    const std::string& DebugText() const { return m_DebugText; }
    static inline bool DebugTextActive = false;

    // What the owl's steps write, under the names the owl uses.
    struct OwlFlags {
        bool hasOwlFlownOffAtStartOfRun = false;
        int findOwlCount = 0;
        bool hasBoughtCogOnString = false;
        bool hasBrokenCogMachine = false;
        bool hasOwlFlownOffWithScrewdriver = false;
        bool hasOwlGivenScrewdriver = false;
    };
    OwlFlags& Owl() { return m_Owl; }

    // Setters that refresh the developer panel.
    bool HasOwlFlownOffAtStartOfRun() const { return m_Owl.hasOwlFlownOffAtStartOfRun; }
    void SetHasOwlFlownOffAtStartOfRun(bool value);
    int FindOwlCount() const { return m_Owl.findOwlCount; }
    void SetFindOwlCount(int value);
    bool HasBrokenCogMachine() const { return m_Owl.hasBrokenCogMachine; }
    void SetHasBrokenCogMachine(bool value);
    int SacrificeCount() const { return m_SacrificeCount; }
    void SetSacrificeCount(int value);
    bool HasOwlFlownOffWithScrewdriver() const { return m_Owl.hasOwlFlownOffWithScrewdriver; }
    void SetHasOwlFlownOffWithScrewdriver(bool value);
    bool HasOwlGivenScrewdriver() const { return m_Owl.hasOwlGivenScrewdriver; }
    void SetHasOwlGivenScrewdriver(bool value);

    // What the level generator writes (skeleton door, escape wall, sacrifice rooms placed).
    SideRoomLinks::EnchantressRun& GeneratorRecord() { return m_GeneratorRecord; }
    const SideRoomLinks::EnchantressRun& GeneratorRecord() const { return m_GeneratorRecord; }

    bool VeravaWillAppearForFindOwlFail = false;
    bool HasPlayerReachedTier2 = false;
    bool DidarodHasSoldCogOnString = false;
    bool HasGivenBomb = false;
    bool HasPlayerPickedUpOmegaDriver = false;
    bool HasPlayerReachedVaultRoom = false;
    bool PersistentRidurDisabledByScrewdriver = false;
    bool IsZoridOzavuvDefeated = false;
    bool IsEnchantressDefeated = false;
    bool m_CanOwlPerformSideRoomAction = false;
    bool HasPlayedCutSnow2 = false;
    int NumAltarsSpawned = 0;
    std::vector<std::string> onceOnlyAppearConditionsPerformed;
    std::vector<int> RavadaVuzaziLandingPlatformReactionsPerformed;

private:
    static inline std::unique_ptr<EnchantressQuest> s_Instance;
    static inline std::string s_StageOfNextQuestline;

    std::map<std::string, std::unique_ptr<Subquest>, std::less<>> m_Subquests;
    std::vector<std::string_view> m_Sequence;
    OwlFlags m_Owl;
    int m_SacrificeCount = 0;
    SideRoomLinks::EnchantressRun m_GeneratorRecord;
    int m_StageForOwlInMushroom = 0;
    std::vector<int> m_StagesWithSacrificeRoomForNonEuQuest;
    std::array<bool, kBossGemCount> m_PlayerGemStates{};
    std::string m_DebugText;
};

namespace EnchantressQuestWiring {
// Fills the links the generator, the capsule and the level entry ask of the questline.
void InstallLinks();
} // namespace EnchantressQuestWiring
