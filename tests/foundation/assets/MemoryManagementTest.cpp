/*
 * Checks that clearing references reaches inactive children, whereas the query for outstanding
 * references ignores them.
 */
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/MemoryManagement.hpp"

namespace {
// count must be set before RemoveReferences runs, as it's dereferenced without a check.
struct Holder : engine::Component, MemoryManagement::IRemovesReferences {
    int* count = nullptr;
    void RemoveReferences() override { ++*count; }
};
} // namespace

class MemoryManagementTest : public engine::test::WorldTest {};

TEST_F(MemoryManagementTest, ClearsTheWholeSubtreeButCountsOnlyActiveOnes)
{
    int cleared = 0;
    auto& root = world.CreateObject("root");
    auto& child = root.CreateChild("child");
    child.AddComponent<Holder>().count = &cleared;
    child.SetActive(false);
    // The only holder sits on the inactive child, so there's nothing to report, yet the clearing
    // below still reaches it once.
    EXPECT_FALSE(MemoryManagement::MemoryManagementExtensions::HasReferencesThatShouldBeRemoved(root));
    MemoryManagement::MemoryManagementExtensions::RemoveReferencesUsedByObject(root);
    EXPECT_EQ(cleared, 1);
    child.SetActive(true);
    EXPECT_TRUE(MemoryManagement::MemoryManagementExtensions::HasReferencesThatShouldBeRemoved(root));
}
