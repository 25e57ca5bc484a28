/*
 * Answers the hero's questions about the hub by passing them to the current stage, the owl, the
 * snow-globe player and the tower of dusk. It keeps no state of its own, and an absent stage,
 * snow-globe player or tower gives false or does nothing.
 */
#include "hub/HubHeroLink.hpp"

#include "foundation/assets/CharacterCatalogue.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/owl/Owl.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "story/tower/FallingTowerOfDusk.hpp"

bool HubHeroLink::CurrentLevelHasSpelunker() const
{
    const StageController* stage = StageController::Instance();
    if (!stage || !stage->m_CurrentLevel) return false;
    return NPCUtilities::IsNPCInLevel(CharacterCatalogue::CHARACTER_ID::SPELUNKER, *stage->m_CurrentLevel) != nullptr;
}

bool HubHeroLink::CanPetOwl(const Player& /*hero*/) const { return Owl::CanPetOwl(); }
void HubHeroLink::StartOwlPetting(Player& /*hero*/) { Owl::OnPetStart(); }
void HubHeroLink::EndOwlPetting(Player& /*hero*/) { Owl::OnPlayerEndPetAnim(); }
bool HubHeroLink::OwlDrillSceneStartsHere() const { return Owl::DrillSceneStartsHere(); }

bool HubHeroLink::IsPreventingHeroDeath() const
{
    const SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
    return player && player->IsPreventingPlayerDeath();
}

void HubHeroLink::OnHeroDeathPrevented()
{
    if (SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance()) player->OnPlayerDeathDuringSnowGlobe();
}

bool HubHeroLink::StartFallingTowerOfDusk()
{
    FallingTowerOfDusk* tower = FallingTowerOfDusk::Instance();
    // CanStart doubles as a latch: the first call that passes the check sets it and returns true,
    // and later calls return false while it stays set.
    if (!tower || tower->CanStart || !FallingTowerOfDusk::CheckForFallingTowerOfDusk()) return false;
    tower->CanStart = true;
    return true;
}
