/*
 * Tests the authored requirements in turn and refuses at the first that fails; a field left at its
 * default asks for nothing.
 */
#include "hub/AppearInOverworldCondition.hpp"

#include "hub/Overworld.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

bool AppearInOverworldCondition::IsConditionMet() const
{
    StageController* stage = StageController::Instance();
    return IsConditionMet(stage ? std::optional<int>(stage->HighestTierReached()) : std::nullopt,
                          stage ? Overworld::FromStage() : nullptr);
}

bool AppearInOverworldCondition::IsConditionMet(std::optional<int> highestTier, const Overworld* overworld) const
{
    // With tierReached at THREE, a highest tier of 2 refuses and 3 passes.
    if (tierReached != TIER::NONE && (!highestTier || *highestTier < static_cast<int>(tierReached))) return false;
    for (BOSS boss : bossesDefeated) {
        // Here only a key at 0 counts as not defeated.
        if (boss != BOSS::NONE && SaveManager::GetInt(OverworldEvents::DefeatedKey(boss)) == 0) return false;
    }
    if (hasTowerOfDuskFallen && SaveManager::GetInt(OverworldEvents::HAS_TOD_FALLEN) == 0) return false;
    if (hasUnlockedRavadaVuzazi && !OverworldEvents::IsRavadaVuzaziUnlocked()) return false;
    if (isRavadaVuzaziFree && overworld) {
        RunHistory::FLAG trigger = RunHistory::FLAG::NONE;
        // The call needs somewhere to put its trigger, but only its yes or no counts here: a
        // companion due by the well is not free.
        if (OverworldEvents::ShouldRavadaVuzaziSitByWell(overworld, trigger)) return false;
    }
    return true;
}
