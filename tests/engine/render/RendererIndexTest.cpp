// The draw list visits only the renderers near a camera's view, from an index kept as they move
// and change; what it draws must be what reading every renderer afresh draws.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RendererIndex.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"

using namespace engine;

namespace {
struct Frame {
    std::vector<float> vertices;   // position, uv and colour, in draw order
    std::vector<uint32_t> indices;
    size_t batches = 0;
    int sprites = 0;
    int meshes = 0;
};

Frame Read(const RenderSystem& rs)
{
    Frame f;
    const DrawList& l = rs.LastDrawList();
    for (const DrawVertex& v : l.vertices)
        f.vertices.insert(f.vertices.end(), {v.position.x, v.position.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
    f.indices = l.indices;
    f.batches = l.batches.size();
    f.sprites = rs.Stats().sprites;
    f.meshes = rs.Stats().meshes;
    return f;
}

class RendererIndexTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        SortingLayers::Define({"Background", "Default", "Effects"});
        rs = &RenderSystem::For(world);
        rs->SetTargetSize(320, 180);
        camera = &world.CreateObject("Main Camera").AddComponent<Camera>();
        camera->SetOrthographicSize(90);   // 320 x 180 units
    }
    // The frame as the index gives it, checked against the same frame with every renderer read again.
    Frame Check(const char* what)
    {
        rs->BuildDrawList();
        Frame kept = Read(*rs);
        RendererIndex::Get().QueueAll();
        rs->BuildDrawList();
        Frame full = Read(*rs);
        EXPECT_EQ(kept.batches, full.batches) << what;
        EXPECT_EQ(kept.sprites, full.sprites) << what;
        EXPECT_EQ(kept.meshes, full.meshes) << what;
        EXPECT_EQ(kept.indices, full.indices) << what;
        // Bit for bit (an empty list has no data to compare).
        EXPECT_TRUE(kept.vertices.size() == full.vertices.size() &&
                    (kept.vertices.empty() ||
                     std::memcmp(kept.vertices.data(), full.vertices.data(), kept.vertices.size() * sizeof(float)) == 0))
            << what;
        return kept;
    }

    RenderSystem* rs = nullptr;
    Camera* camera = nullptr;
};
} // namespace

TEST_F(RendererIndexTest, DrawsWhatAFullReadDrawsAsThingsMoveAndChange)
{
    SpritePtr small = Sprite::Create(Texture::Create(8, 8));
    SpritePtr wide = Sprite::Create(Texture::Create(40, 8));
    // A field of sprites wider than the view, some under parents that move them as one.
    std::vector<SceneObject*> parents;
    std::vector<SpriteRenderer*> sprites;
    for (int p = 0; p < 6; ++p) {
        SceneObject& parent = world.CreateObject("group");
        parent.SetPosition(Vec2{-600.0f + 200.0f * p, 0.0f});
        parents.push_back(&parent);
        for (int i = 0; i < 40; ++i) {
            SceneObject& o = parent.CreateChild("s");
            o.SetLocalPosition(Vec2{static_cast<float>(i % 8) * 20.0f, static_cast<float>(i / 8) * 30.0f - 60.0f});
            auto& sr = o.AddComponent<SpriteRenderer>(i % 3 ? small : wide);
            sr.SetSortingOrder(i % 4);
            sprites.push_back(&sr);
        }
    }
    MeshPtr mesh = Mesh::CreateQuad({0, 0, 10, 10});
    SceneObject& meshObject = world.CreateObject("mesh");
    meshObject.SetPosition(Vec2{500.0f, 0.0f});
    auto& meshRenderer = meshObject.AddComponent<MeshRenderer>(mesh);
    Frame first = Check("first frame");
    EXPECT_GT(first.sprites, 0);
    EXPECT_LT(first.sprites, static_cast<int>(sprites.size()));   // culled: not all in view

    for (int step = 0; step < 12; ++step) {
        parents[static_cast<size_t>(step % 6)]->Translate(Vec3{37.0f, 3.0f, 0.0f});
        Check("a parent moved");
    }
    camera->GetObject().SetPosition(Vec2{300.0f, 40.0f});
    Check("the camera moved");
    // A quad reshaped in place reaches into view; then its renderer takes another mesh.
    mesh->SetVertices({{-300, 0, 0}, {10, 0, 0}, {-300, 10, 0}, {10, 10, 0}});
    EXPECT_EQ(Check("mesh reshaped").meshes, 1);
    meshRenderer.SetMesh(Mesh::CreateQuad({-900, 0, 5, 5}));
    EXPECT_EQ(Check("mesh replaced").meshes, 0);
    // Sprites of another size, flipped, tiled, rotated, reparented, switched off and on, destroyed.
    for (size_t i = 0; i < sprites.size(); i += 7) sprites[i]->SetSprite(sprites[i]->GetSprite() == small ? wide : small);
    Check("sprites swapped");
    for (size_t i = 1; i < sprites.size(); i += 5) sprites[i]->SetFlipX(true);
    Check("sprites flipped");
    sprites[2]->SetDrawMode(SpriteDrawMode::TILED);
    sprites[2]->SetSize({900.0f, 16.0f});
    Check("a sprite tiled across the stage");
    parents[3]->SetLocalRotation(90.0f);
    parents[4]->SetLocalScale(Vec2{3.0f, 3.0f});
    Check("a group rotated and one scaled");
    sprites[10]->GetObject().SetParent(parents[5]);
    Check("reparented");
    parents[2]->SetActive(false);
    sprites[30]->SetEnabled(false);
    Check("switched off");
    parents[2]->SetActive(true);
    Check("switched on");
    Destroy(parents[1]);
    RunFrame(0.02);
    Check("a group destroyed");
}

TEST_F(RendererIndexTest, AViewWiderThanTheStageAndOneOfNothingDrawAsAFullRead)
{
    SpritePtr s = Sprite::Create(Texture::Create(8, 8));
    for (int i = 0; i < 50; ++i) {
        SceneObject& o = world.CreateObject("s");
        o.SetPosition(Vec2{static_cast<float>(i) * 400.0f, static_cast<float>(i % 5) * 300.0f});
        o.AddComponent<SpriteRenderer>(s);
    }
    camera->SetOrthographicSize(50000.0f);
    EXPECT_EQ(Check("wide view").sprites, 50);
    camera->SetOrthographicSize(0.0f);
    Check("empty view");
}

TEST_F(RendererIndexTest, AFrameNotDrawnBuildsNoListButSizesTheCameras)
{
    SceneObject& o = world.CreateObject("s");
    o.AddComponent<SpriteRenderer>(Sprite::Create(Texture::Create(8, 8)));
    rs->SetTargetSize(400, 100);
    rs->SetDrawEachFrame(false);
    RunFrame(0.02);
    EXPECT_TRUE(rs->LastDrawList().batches.empty());
    EXPECT_EQ(camera->ScreenSize(), (Vec2{400.0f, 100.0f}));
    rs->SetDrawEachFrame(true);
    RunFrame(0.02);
    EXPECT_EQ(rs->LastDrawList().spriteCount, 1);
}

// One mesh drawn by several renderers: each still drawing it hears its reshape, whichever of them
// left it (destroyed, given another mesh) and in whatever order, and one that left hears no more.
TEST_F(RendererIndexTest, EveryRendererStillDrawingASharedMeshHearsItReshape)
{
    struct Case {
        const char* name;
        std::vector<int> leave;   // users leaving, by the order they were added
        bool destroy;             // destroyed, else given a mesh of their own (out of view)
    };
    const Case cases[] = {
        {"none leaves", {}, false},
        {"the first leaves", {0}, false},
        {"the last leaves", {4}, true},
        {"middle then first", {2, 0}, true},
        {"all but one", {0, 1, 3, 4}, false},
        {"all", {4, 3, 2, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr shared = Mesh::CreateQuad({-900, 0, 10, 10});   // out of view
        std::vector<Handle<SceneObject>> objects;
        std::vector<MeshRenderer*> users;
        for (int i = 0; i < 5; ++i) {
            SceneObject& o = world.CreateObject("user");
            o.SetPosition(Vec2{-100.0f + 40.0f * static_cast<float>(i), 0.0f});
            objects.push_back(MakeHandle(&o));
            users.push_back(&o.AddComponent<MeshRenderer>(shared));
        }
        EXPECT_EQ(Check("made").meshes, 0);
        for (int i : c.leave) {
            if (c.destroy) Destroy(objects[static_cast<size_t>(i)].Get());
            else users[static_cast<size_t>(i)]->SetMesh(Mesh::CreateQuad({-900, 0, 5, 5}));
        }
        RunFrame(0.02);
        // A renderer joining after the others left takes the freed place.
        SceneObject& late = world.CreateObject("late");
        late.AddComponent<MeshRenderer>(shared);
        objects.push_back(MakeHandle(&late));
        shared->SetVertices({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}});
        EXPECT_EQ(Check("reshaped into view").meshes, static_cast<int>(5 - c.leave.size() + 1));
        // Reshaped away again: none of them stays drawn.
        shared->SetVertices({{-900, 0, 0}, {-890, 0, 0}, {-900, 10, 0}, {-890, 10, 0}});
        EXPECT_EQ(Check("reshaped out of view").meshes, 0);
        for (const Handle<SceneObject>& o : objects) {
            if (SceneObject* live = o.Get()) Destroy(live);
        }
        RunFrame(0.02);
    }
}
