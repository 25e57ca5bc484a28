/*
 * Drives the gear menu's map through the global stage number and the static GearMenuMap path, then
 * checks what the view shows: marker, names, icons and stage pips. The earlier tests set that
 * state by hand and refresh a view built by the fixture. The last two go through
 * UICanvas::TrackRunPath instead, so they also cover how a stage and theme become a path and lit
 * pips.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/links/StageLink.hpp"
#include "ui/map/GearMenuMap.hpp"
#include "ui/map/GearMenuMapView.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/UICanvas.hpp"

namespace {
class GearMenuMapViewTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // StageNumber() hands out a reference to shared state, so the value found here is written
        // back in TearDown; otherwise the last stage set would leak into later tests.
        m_OldStage = StageLink::StageNumber();
        GearMenuMap::ResetPath();
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Map = &GearMenuMapView::Build(root);
    }
    void TearDown() override
    {
        StageLink::StageNumber() = m_OldStage;
        GearMenuMap::ResetPath();
    }
    // Shows the map again, as opening the gear tab does.
    void Reopen()
    {
        // The view refreshes when it becomes active, so it has to be switched off first for the
        // second call to be a change.
        m_Map->GetObject().SetActive(false);
        m_Map->GetObject().SetActive(true);
    }
    engine::Vec2 NodePos(int k) const
    {
        // A node's position is relative to its parent, so the parent's own offset is added to
        // compare it with the marker.
        return engine::RectOf(*m_Map->m_NodesParent).AnchoredPosition() + engine::RectOf(*m_Map->m_NodesParent->Child(k)).AnchoredPosition();
    }
    int m_OldStage = 0;
    GearMenuMapView* m_Map = nullptr;
};

TEST_F(GearMenuMapViewTest, TheMarkerStandsAfterThePathInARunAndOnTheSurfaceInTheHub)
{
    const int s = GearMenuMap::kSkippedWorldIndex;
    struct Case {
        const char* what;
        int stage, theme;
        std::vector<int> path;
        int markerNode;
        const char* name;
    };
    // In a run the marker node equals the path's length: {0, s, s} puts it on node 3. The hub
    // ignores the path and uses node 0.
    const Case cases[] = {
        {"first theme", 1, 0, {0}, 1, "UI_MAP_MUSHROOM_NAME"},
        {"tier two start", 1, 3, {0, s, s}, 3, "UI_MAP_HIVE_NAME"},
        {"second theme", 2, 1, {0, 1}, 2, "UI_MAP_SMELT_WORKS_NAME"},
        {"hub", 0, 0, {0}, 0, "UI_MAP_SURFACE_NAME"},
    };
    for (const Case& c : cases) {
        StageLink::StageNumber() = c.stage;
        GearMenuMap::m_WorldsCompleted = c.path;
        GearMenuMap::SetCurrentWorld(c.theme);
        Reopen();
        // This follows the path's length in the hub too: there it is 1 while the marker stands on
        // node 0.
        EXPECT_EQ(m_Map->lastLocationIndex, static_cast<int>(c.path.size())) << c.what;
        EXPECT_GE(m_Map->NodeCount(), static_cast<int>(c.path.size()) + 1) << c.what;
        EXPECT_EQ(engine::RectOf(*m_Map->m_QZLocation).AnchoredPosition(), NodePos(c.markerNode) + m_Map->m_QZLocationOffset) << c.what;
        // The hub row has to ask for index 0 itself, because SetCurrentWorld(0) has left the
        // current index at 1.
        EXPECT_EQ(m_Map->WorldNameTerm(c.stage >= 1 ? GearMenuMap::m_CurrentWorldIndex : 0), c.name) << c.what;
        // Path nodes of a run show their world's small icon.
        if (c.stage >= 1) {
            for (size_t k = 0; k < c.path.size(); ++k) {
                // Path entries index m_MapWorlds directly, the skip marker included, so that
                // marker must stay a valid index with an icon of its own.
                const auto& want = m_Map->m_MapWorlds[static_cast<size_t>(c.path[k])].m_SmallIcon;
                EXPECT_EQ(m_Map->NodeIcon(static_cast<int>(k))->GetSprite()->name, want) << c.what << " node " << k;
            }
        }
        const bool hub = c.stage == 0;
        EXPECT_EQ(m_Map->m_OverworldIcon->GetObject().ActiveSelf(), hub) << c.what;
        EXPECT_EQ(m_Map->m_WorldIcon->GetObject().ActiveSelf(), !hub) << c.what;
        EXPECT_EQ(m_Map->m_OrbIcon->GetObject().ActiveSelf(), !hub) << c.what;
    }
}

TEST_F(GearMenuMapViewTest, OnTheSurfaceTheNameSitsLowAndTheContainerMovesDown)
{
    StageLink::StageNumber() = 0;
    GearMenuMap::EnterOverworld();
    Reopen();
    EXPECT_FLOAT_EQ(engine::RectOf(m_Map->m_WorldName->GetObject()).AnchoredPosition().y, GearMenuMapView::kSurfaceNameY);
    EXPECT_FLOAT_EQ(engine::RectOf(*m_Map->m_Container).AnchoredPosition().y,
                    m_Map->m_ContainerPos.y - GearMenuMapView::kContainerTopOffset);
}

TEST_F(GearMenuMapViewTest, StagePipsAndTheLastWorldsSoloPip)
{
    StageLink::StageNumber() = 1;
    struct Case {
        int theme, stage;
        std::vector<bool> pips;
        bool empty, solo;
    };
    const Case cases[] = {{0, 1, {true, false, false}, true, false}, {2, 3, {true, true, true}, true, false},
                          {6, 1, {true, false, false}, false, true}};
    for (const Case& c : cases) {
        // The path stays {0} for every case, so the pip layout can only come from the current
        // world and the stage.
        GearMenuMap::m_WorldsCompleted = {0};
        GearMenuMap::SetCurrentWorld(c.theme);
        m_Map->UpdateMap();
        m_Map->SetStage(c.stage);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(m_Map->m_StagePip[i]->ActiveSelf(), c.pips[i]) << c.theme << " pip " << i;
        EXPECT_EQ(m_Map->m_EmptyPips->ActiveSelf(), c.empty) << c.theme;
        EXPECT_EQ(m_Map->m_SoloPip->ActiveSelf(), c.solo) << c.theme;
    }
}
} // namespace

#include "ui/UICanvas.hpp"

namespace {
TEST_F(GearMenuMapViewTest, TheCanvasFollowsTheRunIntoThePath)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    const int s = GearMenuMap::kSkippedWorldIndex;
    struct Step {
        int stage, theme;
        std::vector<int> path;
        int current;
    };
    // The hub, a run from the mushroom theme into the smelting works, the hub again, a hive start.
    const Step steps[] = {{0, 0, {0}, 0}, {1, 0, {0}, 1}, {2, 0, {0}, 1}, {1, 1, {0, 1}, 2}, {1, 1, {0, 1}, 2},
                          {0, 0, {0}, 0}, {1, 3, {0, s, s}, 4}};
    // The steps share one canvas and one static path, so each builds on the one before and their
    // order matters.
    for (const Step& st : steps) {
        canvas.TrackRunPath(st.stage, st.theme);
        EXPECT_EQ(GearMenuMap::m_WorldsCompleted, st.path) << st.stage << " " << st.theme;
        EXPECT_EQ(GearMenuMap::m_CurrentWorldIndex, st.current) << st.stage << " " << st.theme;
    }
}

TEST_F(GearMenuMapViewTest, EachRunStageLightsThePipsReachedOnThePauseMap)
{
    UICanvas& canvas = UICanvas::Build(world.CreateObject("Canvas game"));
    // This is the pause menu's own map, not the fixture's m_Map.
    GearMenuMapView& map = *canvas.m_PauseMenuMenu->m_GearMenuMap;
    struct Step {
        int stage, theme;
        std::vector<bool> pips;
    };
    // Entering theme 1 at stage 1 drops back from three pips to one.
    const Step steps[] = {{1, 0, {true, false, false}}, {2, 0, {true, true, false}},
                          {3, 0, {true, true, true}}, {1, 1, {true, false, false}}};
    for (const Step& st : steps) {
        canvas.TrackRunPath(st.stage, st.theme);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(map.m_StagePip[i]->ActiveSelf(), st.pips[i]) << st.stage << " pip " << i;
    }
}
} // namespace
