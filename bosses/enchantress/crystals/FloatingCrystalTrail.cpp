/*
 * Detaches the trail through a frame callback, whose handle makes it do nothing if the object is
 * already gone.
 */
#include "bosses/enchantress/crystals/FloatingCrystalTrail.hpp"

#include "foundation/anim/Animated.hpp"

void FloatingCrystalTrail::OnStart()
{
    Animated* a = animated.Get();
    if (!a) return;
    engine::Handle<engine::SceneObject> self = &GetObject();
    a->SetAnimFrameDelegate("idle", 1, [self]() {
        if (engine::SceneObject* o = self.Get()) o->SetParent(nullptr, true);
    });
}
