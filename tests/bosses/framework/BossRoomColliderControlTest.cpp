// The defeat sequence's switch of a boss room's blocking pieces: colliders off (the piece's and its
// children's, inactive ones too), the picture hidden or kept, or the whole object off.
#include <gtest/gtest.h>

#include "bosses/framework/BossRoomColliderControl.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"

namespace {

using BossRoomColliderControlTest = engine::test::WorldTest;

// Builds a piece with its own collider, a child's, a switched-off child's and a sprite, calls
// SwitchOffColliders once for each flag pair, then compares what is still on with the last three
// columns of the table.
TEST_F(BossRoomColliderControlTest, SwitchingOffFollowsThePiecesFlags)
{
    struct Case {
        const char* label;
        bool deactivate;
        bool hideDisplay;
        bool objectActive, collidersEnabled, displayEnabled;
    };
    // Deactivating wins over hiding: the third row sets both flags, yet its colliders and picture
    // stay enabled, because the object alone is switched off.
    const std::vector<Case> cases = {
        {"colliders and picture", false, true, true, false, false},
        {"colliders only", false, false, true, false, true},
        {"the whole object", true, true, false, true, true},
    };
    for (const Case& c : cases) {
        engine::SceneObject& piece = world.CreateObject("spikes");
        engine::BoxCollider& own = piece.AddComponent<engine::BoxCollider>();
        engine::SceneObject& child = piece.CreateChild("spike");
        engine::BoxCollider& childs = child.AddComponent<engine::BoxCollider>();
        engine::SceneObject& off = piece.CreateChild("spike switched off");
        engine::BoxCollider& offs = off.AddComponent<engine::BoxCollider>();
        // Switched off before the control is added, so the count of 3 below shows that the search
        // for colliders includes inactive children.
        off.SetActive(false);
        engine::SpriteRenderer& display = piece.AddComponent<engine::SpriteRenderer>();
        BossRoomColliderControl& control = piece.AddComponent<BossRoomColliderControl>();
        control.m_Display = &display;
        control.m_DeactivateGameObject = c.deactivate;
        control.m_HideDisplay = c.hideDisplay;
        EXPECT_EQ(control.m_Colliders.size(), 3u) << c.label;
        control.SwitchOffColliders();
        EXPECT_EQ(piece.ActiveSelf(), c.objectActive) << c.label;
        // IsEnabled is the component's own flag, so the inactive child's collider can be checked
        // like the others.
        for (engine::BoxCollider* collider : {&own, &childs, &offs}) EXPECT_EQ(collider->IsEnabled(), c.collidersEnabled) << c.label;
        EXPECT_EQ(display.IsEnabled(), c.displayEnabled) << c.label;
        engine::Destroy(&piece);
    }
}

} // namespace
