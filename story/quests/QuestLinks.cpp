/*
 * Stores memento unlocks as bits in the save and owns the single Hooks instance shared by all
 * callers of Get.
 */
#include "story/quests/QuestLinks.hpp"

#include "save/SaveManager.hpp"

namespace QuestLinks {

void UnlockMementoInSave(int mementoId, bool save, bool /*updateActivity*/)
{
    // An already set bit returns early, so a repeated unlock does not save, even when asked to.
    if (mementoId < 0 || SaveManager::GetBitValue(kMementosUnlockedKey, mementoId)) return;
    SaveManager::SetBitValue(kMementosUnlockedKey, mementoId, true);
    if (save) SaveManager::Save();
}

bool IsMementoUnlockedInSave(int mementoId)
{
    return mementoId >= 0 && SaveManager::GetBitValue(kMementosUnlockedKey, mementoId);
}

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

} // namespace QuestLinks
