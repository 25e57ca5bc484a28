/*
 * Checks how the stage controller stores things for the terrain: a bounded pool of border pieces
 * and a list of tracked meshes. Terrain code reaches the controller through TerrainStageLink or
 * the instance, and the tests use both those ways and direct calls, then read the sizes back.
 * Destroyed pieces are looked at only after another frame has run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "stage/StageController.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TerrainStageLink.hpp"
#include "terrain/TerrainTemplates.hpp"

namespace {

class StageTerrainTest : public engine::test::WorldTest {
protected:
    StageTerrainTest() { TerrainTemplates::RegisterAll(); }
};

TEST_F(StageTerrainTest, BorderPoolKeepsAtMostThreeHundredAndOne)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    RunFrame(0.02);
    ASSERT_EQ(TerrainStageLink::Current(), &stage);
    DiggableTileSet pictures;
    // Handles turn false once their object is destroyed, which a plain pointer could not show.
    std::vector<engine::Handle<engine::SceneObject>> overflow;
    // A piece is accepted while the pool holds 300 or fewer, so indices 0 to 300 go in and 301 and
    // 302 are destroyed.
    for (int i = 0; i < 303; ++i) {
        engine::SceneObject& piece = world.CreateObject("piece");
        stage.AddToDirtTileBorderPool(piece, &pictures);
        if (i < 301) {
            EXPECT_FALSE(piece.ActiveSelf());
        } else {
            overflow.emplace_back(&piece);
        }
    }
    EXPECT_EQ(stage.DirtBorderPoolSize(), 301u);
    RunFrame(0.02);
    for (const auto& h : overflow) EXPECT_FALSE(h) << "a full pool destroys what comes back";

    DiggableTileSet objects;
    // This set names an object for its border, not just pictures. The dictionary is built from
    // these entries, so it has to be created after they are added.
    objects.m_DigBorderSprites.push_back({"flat top", {}, {"spike piece"}});
    objects.CreateBorderPrefabDictionary();
    engine::SceneObject& spiky = world.CreateObject("spiky piece");
    const engine::Handle<engine::SceneObject> spikyHandle(&spiky);
    StageController::Instance()->AddToDirtTileBorderPool(spiky, &objects);
    RunFrame(0.02);
    EXPECT_FALSE(spikyHandle) << "pieces of object sets are not pooled";
    EXPECT_EQ(stage.DirtBorderPoolSize(), 301u);

    // A stored piece is inactive, so the pool switches it on again as it hands it out. Once the
    // pool is empty the same call makes a new piece and never returns null here.
    engine::SceneObject* reused = stage.GetDirtBorderFromPool();
    ASSERT_NE(reused, nullptr);
    EXPECT_TRUE(reused->ActiveSelf());
    EXPECT_EQ(stage.DirtBorderPoolSize(), 300u);
    while (stage.DirtBorderPoolSize() > 0) stage.GetDirtBorderFromPool();
    engine::SceneObject* made = stage.GetDirtBorderFromPool();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Dirt border");
    // One made for a room is made in it.
    engine::SceneObject& room = world.CreateObject("room");
    engine::SceneObject* inRoom = stage.GetDirtBorderFromPool(&room);
    ASSERT_NE(inRoom, nullptr);
    EXPECT_EQ(inRoom->Parent(), &room);
    EXPECT_EQ(inRoom->Name(), "Dirt border");
    EXPECT_NE(inRoom->GetComponent<engine::SpriteRenderer>(), nullptr);
}

TEST_F(StageTerrainTest, TrackedMeshesAreKeptUntilCleared)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    RunFrame(0.02);
    // Both quads have the same shape. Untracking one must leave the other, so meshes are matched
    // by identity and not by content.
    engine::MeshPtr a = engine::Mesh::CreateQuad({0, 0, 1, 1});
    engine::MeshPtr b = engine::Mesh::CreateQuad({0, 0, 1, 1});
    TerrainStageLink::TrackMesh(a);
    TerrainStageLink::TrackMesh(b);
    EXPECT_EQ(stage.TrackedMeshCount(), 2u);
    TerrainStageLink::UntrackMesh(a);
    EXPECT_EQ(stage.TrackedMeshCount(), 1u);
    // Only while the controller's object is active.
    stage.GetObject().SetActive(false);
    // The call is ignored without an error while the object is inactive, and the mesh is not
    // remembered for later: it has to be added again, which then raises the count from 1 to 2.
    stage.AddTrackedMesh(a);
    EXPECT_EQ(stage.TrackedMeshCount(), 1u);
    stage.GetObject().SetActive(true);
    stage.AddTrackedMesh(a);
    EXPECT_EQ(stage.TrackedMeshCount(), 2u);
}

} // namespace
