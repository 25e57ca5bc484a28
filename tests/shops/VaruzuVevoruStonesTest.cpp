// The move shop's stones: up to three big stones two editor rows above the master, ahead of where
// he faces and never behind him; a tile already taken (an object, a screw-platform stop, or no
// tile at all past the room's edge) is skipped, not filled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/framework/Projectile.hpp"
#include "levelgen/Level.hpp"
#include "shops/ShopsTestSupport.hpp"
#include "shops/VaruzuVevoru.hpp"
#include "terrain/TileGrid.hpp"

namespace {

// World units along one editor tile. The grid counts two cells per editor tile, so columns and
// rows are doubled when a cell is addressed.
constexpr int kEditorTile = 16;
constexpr int kRoomColumns = 40, kRoomRows = 12;
constexpr int kRowsAboveHim = 2;
// The farthest a stone lands, in editor tiles (the later stones' range).
constexpr int kNearest = 3, kFarthest = 11;

// Fixture that builds a room by hand and calls AddRocks directly, so the number of stones can be
// checked against a row whose tiles are known.
class VaruzuVevoruStonesTest : public shopstest::ShopsTest {
protected:
    VaruzuVevoruStonesTest()
    {
        VaruzuVevoruTemplates::RegisterTemplates();
        // Registered only when the stone template is missing, so that templates already present
        // are not registered a second time.
        if (!engine::Templates::Has(VaruzuVevoru::kStoneTemplate)) Projectile::RegisterTemplates();
    }

    enum class Blocker { NONE, OBJECT, SCREW_STOP };
    // Fills every tile of the stones' row from nearest to farthest ahead of (column, row).
    void BlockAhead(Level& level, int column, int row, int direction, Blocker blocker)
    {
        TileGrid& grid = *level.FrontGrid();
        for (int d = kNearest; d <= kFarthest; ++d) {
            // For column 15, row 6, facing right, the nearest tile 3 gives cell x 36, y 12. A
            // direction of -1 walks the other way, which is also how the row behind him gets
            // blocked.
            const int x = 2 * (column + direction * d), y = 2 * row;
            // Near the edge the range runs out of the room: column 38 plus 3 is 41, past the 40
            // columns.
            if (!grid.IsInside(x, y)) continue;
            if (blocker == Blocker::OBJECT) grid.AddGenericTile(&world.CreateObject("crate"), x, y);
            if (blocker == Blocker::SCREW_STOP) grid.SetProperty(x, y, TileGrid::STOP_SCREW_PLATFORM);
        }
    }
    std::vector<engine::SceneObject*> Stones() const
    {
        std::vector<engine::SceneObject*> out;
        for (Projectile* p : world.FindComponents<Projectile>(true)) {
            // Objects already marked destroyed can still be found, and counting them would mix in
            // stones of an earlier case.
            if (!p->GetObject().IsDestroyed()) out.push_back(&p->GetObject());
        }
        return out;
    }
};

TEST_F(VaruzuVevoruStonesTest, StonesFallOnFreeTilesAheadOfHimOnly)
{
    struct Case {
        const char* name;
        bool facingRight;
        int column;
        Blocker ahead;
        bool blockBehind;
        int placed;
    };
    // Three is the most he places. The blocked rows expect zero, not fewer, because the whole
    // range ahead is taken; the third case leaves the row behind him free to show that he does not
    // turn to it.
    const Case cases[] = {
        {"facing right, the row free", true, 15, Blocker::NONE, false, 3},
        {"facing left, the row free", false, 25, Blocker::NONE, false, 3},
        {"a free row behind him is no use", true, 15, Blocker::OBJECT, false, 0},
        {"objects on every tile ahead", false, 25, Blocker::OBJECT, true, 0},
        {"screw-platform stops on every tile ahead", true, 15, Blocker::SCREW_STOP, false, 0},
        {"at the room's edge, facing out", true, kRoomColumns - 2, Blocker::NONE, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so a count logged by an earlier one cannot satisfy the
        // check below.
        engine::LogCapture log;
        engine::SceneObject& room = world.CreateObject("move shop room");
        Level& level = room.AddComponent<Level>();
        level.CreateGrid(kRoomColumns, kRoomRows);
        const int row = 6;   // the stones' row, two above his
        engine::SceneObject& o = engine::Templates::Instantiate(VaruzuVevoru::kTemplate);
        // World y runs downwards as negative values, so row 6 plus 2 puts him at y -128, and
        // column 15 at x 240.
        o.SetLocalPosition(engine::Vec3{static_cast<float>(c.column * kEditorTile),
                                        -static_cast<float>((row + kRowsAboveHim) * kEditorTile), 0.0f});
        o.SetLocalScale(engine::Vec3{c.facingRight ? 1.0f : -1.0f, 1.0f, 1.0f});
        VaruzuVevoru& master = *o.GetComponent<VaruzuVevoru>();
        const int direction = c.facingRight ? 1 : -1;
        BlockAhead(level, c.column, row, direction, c.ahead);
        if (c.blockBehind) BlockAhead(level, c.column, row, -direction, Blocker::OBJECT);
        const size_t before = Stones().size();

        EXPECT_EQ(master.AddRocks(level), c.placed);
        const std::vector<engine::SceneObject*> stones = Stones();
        ASSERT_EQ(stones.size() - before, static_cast<size_t>(c.placed));
        for (engine::SceneObject* stone : stones) {
            // Multiplying by the direction makes the distance positive ahead of him on either
            // side: from x 400 facing left, a stone at 352 gives 48.
            const float ahead = direction * (stone->Position().x - o.Position().x);
            // The bounds leave one tile of slack at both ends of the range, so a distance from 32
            // to 192 units passes.
            EXPECT_GE(ahead, (kNearest - 1) * kEditorTile) << "never behind him or at his feet";
            EXPECT_LE(ahead, (kFarthest + 1) * kEditorTile);
        }
        EXPECT_TRUE(log.Contains(std::to_string(c.placed) + " of 3 stones placed"));
        // Stones, master and room go before the next case, and the fixed step lets the removal
        // take effect, so the next room starts without leftovers.
        for (engine::SceneObject* stone : stones) engine::Destroy(stone);
        engine::Destroy(&o);
        engine::Destroy(&room);
        StepFixed();
    }
}

} // namespace
