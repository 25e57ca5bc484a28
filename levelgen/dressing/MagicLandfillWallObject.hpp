#pragma once
// What a magic landfill wall decoration allows: where it may hang, how far down it reaches and how
// it is turned. On the decoration's template; one without it is skipped. A hit breaks it: its
// first child falls loose, and one that carries the landfill's blueprint lets it fly out, when
// the stage started with that blueprint still to be found.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

class MagicLandfillWallObject : public engine::Component {
public:
    static constexpr float kBlueprintAbove = 16.0f;

    bool m_AllowVertical = false;             // may hang on a vertical wall face
    int m_ExtraTilesDown = 0;                 // further wall cells below it covers
    bool m_OneTileEdge = false;               // never on a tile with an extra layer
    bool m_AllowExtraTilesOnBreakableTiles = false;
    bool m_IsOneTileRope = false;             // never under a breakable tile
    bool m_ForceFlipBasedOnWallEdge = false;
    bool m_RandomFlip = false;
    engine::Handle<engine::SceneObject> m_FlippableObject;   // the child that is flipped
    bool m_StopTrashgoonSpawning = false;
    bool m_HasBlueprint = false;              // carries the landfill's blueprint

    // The decoration's hit event.
    void OnHit();

protected:
    void OnStart() override;
};

// What a decoration asks of the items folder: the stage's blueprint flag and the flying blueprint.
struct MagicLandfillWallLinks {
    // At a decoration's start: the stage notes once whether the landfill's blueprint is to be found.
    Hook<void()> noteBlueprintActive{"MagicLandfillWallLinks.noteBlueprintActive", LinkOwner::kItems};
    // The stage started with the landfill's blueprint to be found.
    Hook<bool()> blueprintActive{"MagicLandfillWallLinks.blueprintActive", LinkOwner::kItems};
    // The blueprint flies out at this point.
    Hook<void(engine::Vec3 at)> spawnBlueprint{"MagicLandfillWallLinks.spawnBlueprint", LinkOwner::kItems};

    static MagicLandfillWallLinks& Get();
    static void Reset() { Get() = {}; }
};
