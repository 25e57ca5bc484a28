#pragma once
// Digs where the developer clicks: a marker follows the pointer on the 8-unit grid and the left
// button digs a small circle there (held, every fifth frame).
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class DebugDigUnderMouse : public engine::Component {
public:
    engine::Handle<engine::SceneObject> debugDigIcon;

    // The marker's place for a world point: each axis to the nearest 8 (halves away from zero),
    // then x + 4 and y - 4, the centre of the cell.
    static engine::Vec2 MarkerFor(engine::Vec2 world);
    // Whether this frame digs: the press frame, or held on every fifth frame.
    static bool DigsThisFrame(bool pressedNow, bool held, uint64_t frameCount);
    // Digs a radius-2 circle at the point in the level under it; false outside every level.
    static bool DigAt(engine::Vec2 point);

    // Adds the digger to the main camera's object (with a marker of its own) or switches it.
    static bool Toggle();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    bool m_OwnsIcon = false;
};
