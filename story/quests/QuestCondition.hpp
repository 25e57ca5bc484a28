#pragma once
// A condition over one quest's progress, defeated bosses and the shield companion: which lines
// characters say, where they stand, and when a quest starts or advances by itself.
#include <optional>
#include <string>
#include <vector>

#include "story/quests/BasicCondition.hpp"
#include "story/quests/QuestId.hpp"

namespace Quests {

class QuestCondition : public BasicCondition {
public:
    struct FactState {
        std::string factName;
        bool state = false;
    };

    static constexpr std::string_view kRavadaVuzaziUnlockedKey = "has unlocked ravada vuzazi";
    static constexpr std::string_view kDefeatedSuffix = "_DEFEATED";

    std::string descriptiveName;
    QuestId questID = QuestId::NONE;
    std::optional<int> stage;
    std::optional<int> minStage;
    std::optional<int> maxStage;
    bool notStarted = false;
    bool started = false;
    bool incomplete = false;
    bool complete = false;
    std::vector<FactState> factStates;
    std::optional<int> factsTarget;
    std::vector<std::string> factsContributingToTarget;
    // Boss member names ("ZORID_OZAVUV"); "NONE" entries are skipped.
    std::vector<std::string> bossesDefeated;
    bool unlockedRavadaVuzazi = false;
    LOGICAL_OPERATOR logicalOperator = LOGICAL_OPERATOR::OR;
    // Set by the loader when the data named a quest the game does not know: never met.
    bool unresolvable = false;

    // Throws QuestError for a fact or quest the catalogue lacks.
    bool IsMet() const override;
    LOGICAL_OPERATOR GetLogicalOperator() const override { return logicalOperator; }
    int GetNumFactTargetsCompleted(bool forUI) const;
    int UI_GetTotalProgressValue() const;
    int UI_GetCompletedProgressValue() const;
    std::string GetDebugDescription() const;
};

} // namespace Quests
