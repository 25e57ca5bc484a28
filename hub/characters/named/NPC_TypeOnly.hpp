#pragma once
// Characters that scenes and quests tell apart by their type alone: each adds nothing to the
// behaviour base, so finding one on a character answers "is this him?".
#include "hub/characters/NPCBehaviour.hpp"

class NPC_AquaMoleZirove : public NPCBehaviour {};
class NPC_HiveZirove : public NPCBehaviour {};
class NPC_BartenderVIP : public NPCBehaviour {};
class NPC_Vurezuvar_Guild : public NPCBehaviour {};
