/*
 * Runs GCCaller against a fake heap whose usage and collection count live in the fixture, stepping
 * frames of 1/60 s to see when it collects. Usage never changes, so the switch from regular
 * collections to none comes from the threshold alone.
 */
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/GCCaller.hpp"

namespace {
// Points at the fixture's numbers because the watch takes ownership of the heap, while the test
// still has to read the count.
struct ScriptedHeap : GCCaller::IHeap {
    int64_t* used;
    int* collections;
    ScriptedHeap(int64_t* u, int* c) : used(u), collections(c) {}
    int64_t UsedBytes() override { return *used; }
    void Collect() override { ++*collections; }
};

class GCCallerTest : public engine::test::WorldTest {
protected:
    int64_t used = 120'000'000;
    int collections = 0;
    engine::SceneObject& obj = world.CreateObject("memory watch");
    GCCaller& watch = obj.AddComponent<GCCaller>();
    void SetUp() override { watch.SetHeap(std::make_unique<ScriptedHeap>(&used, &collections)); }
};
} // namespace

TEST_F(GCCallerTest, CollectsEveryTenFramesUntilASceneLoadRaisesTheThreshold)
{
    for (int frame = 1; frame <= 9; ++frame) RunFrame(1.0 / 60);
    EXPECT_EQ(collections, 0);
    RunFrame(1.0 / 60);
    EXPECT_EQ(collections, 1);
    for (int i = 0; i < 10; ++i) RunFrame(1.0 / 60);
    EXPECT_EQ(collections, 2);

    engine::World::RegisterScene("gc next", [](engine::Scene&) {});
    world.LoadScene("gc next");
    RunFrame(1.0 / 60);
    for (int i = 0; i < 3 * 60 + 5; ++i) RunFrame(1.0 / 60);   // the threshold settles 3 s after the load
    // The watch is still read after the scene load, so its object has to survive that load.
    EXPECT_EQ(watch.memoryThreshold, used + GCCaller::kHeadroomBytes);
    const int settled = collections;
    // At one collection per ten frames these 30 would have added three.
    for (int i = 0; i < 30; ++i) RunFrame(1.0 / 60);
    EXPECT_EQ(collections, settled);
}

TEST_F(GCCallerTest, SecondWatchRemovesItself)
{
    // A handle, not a reference, because the object is expected to be destroyed during the frame;
    // the handle then tests false.
    engine::Handle<engine::SceneObject> second(&world.CreateObject("second watch"));
    second->AddComponent<GCCaller>();
    RunFrame(1.0 / 60);
    EXPECT_FALSE(second);
    EXPECT_EQ(GCCaller::Instance(), &watch);
}
