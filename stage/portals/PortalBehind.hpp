#pragma once
// The two triggers behind a portal's back wall: an object moving into the space behind the portal
// has its renderers swapped to their behind-portal layers, and back once it leaves. Contacts are
// queued in the physics step and processed once per rendered frame.
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class Collider;
}
class SavedLayerStore;
class Teleportable;
class Teleporter;

class PortalBehind : public engine::Component {
public:
    // The swap to behind or front with the stage controller's store at the current stage step.
    static void ToggleTeleportableLayers(Teleportable& t, bool isBehind);
    static void ToggleTeleportableLayers(SavedLayerStore& store, Teleportable& t, bool isBehind, int stageStep);

    void Queue(engine::Collider& other, bool isBehind);
    // Processes the queue (the rendered frame's step; tests call it directly).
    void ProcessQueue();
    void ProcessTeleportableInTrigger(engine::Collider& other, bool isBehind);
    size_t QueuedCount() const { return toProcess.size(); }

    bool isEntranceTrigger = false;
    Teleporter* teleporter = nullptr;

protected:
    void OnUpdate() override { ProcessQueue(); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    std::vector<std::pair<engine::Handle<engine::Collider>, bool>> toProcess;
};
