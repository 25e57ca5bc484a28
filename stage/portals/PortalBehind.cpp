/*
 * Moves an object's renderers between their normal layers and their behind-portal layers. The
 * trigger callbacks put contacts in a queue: an entrance trigger asks for the swap behind on enter
 * and stay, the other trigger asks for the swap back on exit. ProcessQueue then checks each
 * contact against the object's portal state and calls ToggleTeleportableLayers, which keeps the
 * original layers in a store held by the stage controller.
 */
#include "stage/portals/PortalBehind.hpp"

#include <algorithm>

#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/IPortalHero.hpp"
#include "stage/portals/SavedLayerStore.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/portals/Teleporter.hpp"

namespace {

void Apply(Teleportable& t, const std::vector<Teleportable::BehindPortalData>& entries)
{
    if (entries.empty()) return;
    // The hero changes layers through its sorting service, follow items included.
    if (t.IsDelvar() && t.Player()) {
        // One layer and order serve the whole hero, so the first entry alone counts.
        t.Player()->SetSortingLayer(entries.front().sortingLayer, entries.front().sortingOrder);
        return;
    }
    for (const Teleportable::BehindPortalData& entry : entries) {
        if (engine::SpriteRenderer* r = entry.Renderer()) {
            r->SetSortingLayerName(entry.sortingLayer);
            r->SetSortingOrder(entry.sortingOrder);
        }
    }
}

}   // namespace

void PortalBehind::ToggleTeleportableLayers(Teleportable& t, bool isBehind)
{
    StageController* stage = StageController::Instance();
    if (!stage) return;
    ToggleTeleportableLayers(stage->SavedLayerDatasPerTeleportable(), t, isBehind, stage->m_Timer);
}

void PortalBehind::ToggleTeleportableLayers(SavedLayerStore& store, Teleportable& t, bool isBehind, int stageStep)
{
    store.DropDestroyed();
    if (isBehind) {
        // Originals are saved once. A later save, with the object already behind, would record the
        // behind-portal layers as the originals; the record therefore stays after a swap back.
        if (!store.Find(t)) {
            std::vector<Teleportable::BehindPortalData> saved;
            for (const Teleportable::BehindPortalData& entry : t.renderersToChangeBehindPortal) {
                engine::SpriteRenderer* r = entry.Renderer();
                saved.emplace_back(r, r ? r->SortingLayerName() : std::string(), r ? r->SortingOrder() : 0);
            }
            store.Add(t, std::move(saved));
        }
        t.IsUsingBehindPortalInteraction = true;
        t.LastFrameBehindPortalInteractionOn = stageStep;
        Apply(t, t.renderersToChangeBehindPortal);
        return;
    }
    // A swap back in the same step as the swap behind, or for one never swapped, changes nothing.
    const std::vector<Teleportable::BehindPortalData>* saved = store.Find(t);
    // Swapped behind at step 100, a swap back at 100 is dropped and one at 101 goes through.
    if (t.LastFrameBehindPortalInteractionOn >= stageStep || !saved) return;
    t.IsUsingBehindPortalInteraction = false;
    Apply(t, *saved);
}

void PortalBehind::Queue(engine::Collider& other, bool isBehind) { toProcess.emplace_back(&other, isBehind); }

void PortalBehind::OnTriggerEnter(engine::Collider& other)
{
    if (isEntranceTrigger) Queue(other, true);
}

void PortalBehind::OnTriggerStay(engine::Collider& other)
{
    // Asking again on each stay lets an object turned away on enter, such as one just teleported,
    // be swapped once the checks pass.
    if (isEntranceTrigger) Queue(other, true);
}

void PortalBehind::OnTriggerExit(engine::Collider& other)
{
    if (!isEntranceTrigger) Queue(other, false);
}

void PortalBehind::ProcessQueue()
{
    if (toProcess.empty()) return;
    // Swapped first: processing may queue nothing new, but keep the pass over a stable list.
    std::vector<std::pair<engine::Handle<engine::Collider>, bool>> queue;
    queue.swap(toProcess);
    for (const auto& [collider, isBehind] : queue) {
        // The handle is empty if the collider was destroyed while it waited.
        if (engine::Collider* c = collider.Get()) ProcessTeleportableInTrigger(*c, isBehind);
    }
}

void PortalBehind::ProcessTeleportableInTrigger(engine::Collider& other, bool isBehind)
{
    Teleportable* t = nullptr;
    if (!Teleportable::TryGetTeleportable(other, t) || !t) return;
    const int step = Teleportable::StageStep();
    // In the mask zone the object is sinking into the opening: it stays in front.
    if (t->LastFrameInsideMaskTrigger == step) {
        ToggleTeleportableLayers(*t, false);
        return;
    }
    if (isEntranceTrigger && teleporter &&
        (teleporter->IsMovingIntoPortal(*t) || teleporter->PlayerIsDefaultingIntoPortal(*t) ||
         teleporter->PlayerIsFacingIntoPortal(*t))) {
        return;
    }
    // Teleported at step 200 with a delay of 10, contacts count again from step 211.
    if (step <= t->TimeLastTeleported + t->postTeleportDelay) return;
    if (t->renderersToChangeBehindPortal.empty()) return;
    const auto& filter = t->useMaskTriggers ? t->dynamicMaskingTriggers : t->behindInteractionTriggers;
    // An empty filter list accepts any collider of the object.
    if (!filter.empty() && std::find(filter.begin(), filter.end(), &other) == filter.end()) return;
    ToggleTeleportableLayers(*t, isBehind);
}
