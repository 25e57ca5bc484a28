// Level: showing and hiding the level's P-dirt spots one after another.
#include <algorithm>

#include "engine/core/Routine.hpp"
#include "levelgen/Level.hpp"
#include "terrain/moving/PDirt.hpp"

namespace {

constexpr float kCreateGapSeconds = 0.01f;   // game time between two spots appearing
constexpr float kRemoveGapSeconds = 0.02f;

// After a wait the list may have lost entries: the index of the spot just handled, or one before
// the slot it left.
int ResumeIndex(const std::vector<PDirt*>& list, const PDirt* handled, int index)
{
    auto it = std::find(list.begin(), list.end(), handled);
    return it != list.end() ? static_cast<int>(it - list.begin()) : index - 1;
}

} // namespace

void Level::CreatePDirt()
{
    if (s_PDirtHook) s_PDirtHook(*this, true);
    if (curPDirtState == P_DIRT_STATE::VISIBLE) return;
    curPDirtState = P_DIRT_STATE::CREATING;
    // A level switched off waits in CREATING; switching it on starts the routine.
    if (!GetObject().ActiveInHierarchy()) return;
    StopPDirtCoroutines();
    createPDirtCor = StartRoutine(CreatePDirtCor());
}

void Level::RemovePDirts()
{
    if (s_PDirtHook) s_PDirtHook(*this, false);
    if (curPDirtState == P_DIRT_STATE::HIDDEN) return;
    curPDirtState = P_DIRT_STATE::REMOVING;
    if (!GetObject().ActiveInHierarchy()) return;
    StopPDirtCoroutines();
    removePDirtCor = StartRoutine(RemovePDirtCor());
}

void Level::StopPDirtCoroutines()
{
    if (createPDirtCor) StopRoutine(createPDirtCor);
    if (removePDirtCor) StopRoutine(removePDirtCor);
    createPDirtCor = {};
    removePDirtCor = {};
}

void Level::UpdatePDirtOnLevelEnabled()
{
    if (!GetObject().ActiveInHierarchy()) return;
    if (curPDirtState == P_DIRT_STATE::CREATING) {
        StopPDirtCoroutines();
        createPDirtCor = StartRoutine(CreatePDirtCor());
    } else if (curPDirtState == P_DIRT_STATE::REMOVING) {
        StopPDirtCoroutines();
        removePDirtCor = StartRoutine(RemovePDirtCor());
    }
}

engine::Routine Level::CreatePDirtCor()
{
    std::erase(pDirts, nullptr);
    for (int i = 0; i < static_cast<int>(pDirts.size()); ++i) {
        PDirt* spot = pDirts[static_cast<size_t>(i)];
        if (!spot || !spot->CreateDirt()) continue;
        co_await engine::WaitSeconds(kCreateGapSeconds);
        i = ResumeIndex(pDirts, spot, i);
    }
    curPDirtState = P_DIRT_STATE::VISIBLE;
    createPDirtCor = {};
}

engine::Routine Level::RemovePDirtCor()
{
    std::erase(pDirts, nullptr);
    for (int i = 0; i < static_cast<int>(pDirts.size()); ++i) {
        PDirt* spot = pDirts[static_cast<size_t>(i)];
        if (!spot || !spot->RemoveDirt()) continue;
        co_await engine::WaitSeconds(kRemoveGapSeconds);
        i = ResumeIndex(pDirts, spot, i);
    }
    curPDirtState = P_DIRT_STATE::HIDDEN;
    removePDirtCor = {};
}
