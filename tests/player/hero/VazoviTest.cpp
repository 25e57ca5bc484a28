/*
 * Digs into small rooms built by DirtRoom and checks both the DigData that Dig returns and the
 * dirt left behind. A dig takes a box size or a radius, a probe flag and a mask of dirt sets;
 * cells are 8 units wide, grouped in blocks of four that divide when a dig opens them. While a dig
 * runs the service is locked, and digs asked for by hit objects wait in a bounded queue until the
 * next frame. The service, the templates and the warning event outlive a single call, so tests
 * that alter them put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "DigTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/links/DigDestructibleStandIn.hpp"
#include "player/hero/Player.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "foundation/links/LinkLedger.hpp"
#include "TestPaths.hpp"

using digtest::CellCentre;
using digtest::DirtRoom;

namespace {

const std::filesystem::path kGoldenDir = testpaths::FromProgram(BM_PLAYER_TEST_DIR) / "golden";

// Compares with a golden file; BM_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const std::string& text, const char* name)
{
    const std::filesystem::path path = kGoldenDir / name;
    // Only the exact value 1 switches to writing; anything else compares as usual. In writing mode
    // nothing is compared, so the new file has to be looked over by hand.
    if (const char* update = std::getenv("BM_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(engine::Files::WriteAtomic(path, std::string_view(text)));
        return;
    }
    const std::optional<std::string> golden = engine::Files::ReadText(path);
    // A fatal assertion leaves just this helper, not the calling test, so the caller's loop goes
    // on to its next golden.
    ASSERT_TRUE(golden.has_value()) << name << " is missing; run with BM_UPDATE_GOLDEN=1 to write it";
    EXPECT_EQ(text, *golden) << name;
}

// A dirt-like object whose hit asks for more digs (as a freed bomb or a dying enemy would).
class ChainingDestructible : public engine::Component, public IDigDestructible {
public:
    // Called from inside the running dig, while the service is still locked. May be empty, in
    // which case the hit is merely counted.
    std::function<void()> onHit;
    int hits = 0;
    bool DirtBehaviour() const override { return true; }
    bool Boppable() const override { return false; }
    void SetPlayer(Player*) override {}
    void TriggerEventForDirtBehaviour(Player*, engine::SceneObject*) override
    {
        ++hits;
        if (onHit) onHit();
    }
};

// Builds an object the dig can meet: it carries the service's destructible tag and a box the size
// of one cell. T must be a component, and it is expected to implement the destructible interface.
template <class T>
T& AddDirtLikeObject(DirtRoom& room, engine::Vec3 at)
{
    engine::SceneObject& obj = room.scene->CreateObject("dirt-like object");
    obj.SetPosition(at);
    obj.SetTag(std::string(Vazovi::DESTRUCTIBLE_TAG));
    obj.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
    return obj.AddComponent<T>();
}

// Gives the block holding the cell, and its four cells, another set.
void SetBlockSet(DirtRoom& room, int column, int row, const DiggableTileSet& set)
{
    DiggableTile* cell = room.Cell(column, row);
    // Fatal assertions end the helper before a null is followed, but the calling test carries on.
    ASSERT_NE(cell, nullptr);
    DiggableBigTile* block = cell->m_BigTile.Get();
    ASSERT_NE(block, nullptr);
    // The block and its cells each hold their own pointer, so all of them are changed together.
    // Only the address is kept, which means the caller's set must outlive the room.
    block->m_DiggableTileSet = &set;
    for (DiggableTile* c : block->m_DiggableTiles) c->m_DiggableTileSet = &set;
}

// The expected lowestY is the centre of the lowest row reached. The down box is centred at -47
// with half height 18, so it ends at -65; that lies in row 8, from -64 to -72, whose centre is
// -68. The square of radius 12 at -88 ends at -100, the centre of row 12.
TEST(VazoviTest, DigsMatchTheGoldenDumps)
{
    struct Case {
        const char* golden;
        std::function<Vazovi::DigData(Vazovi&, Level*)> dig;
        bool digging;
        float lowestY;
    };
    const Case cases[] = {
        // The hero's down box under a hero standing at (76, -32).
        {"vazovi_down_24x36.txt",
         [](Vazovi& v, Level* l) { return v.Dig({76, -47, 0}, l, engine::Vec2{24, 36}, false, Vazovi::kHeroDigMask, 3); },
         true, -68.0f},
        {"vazovi_side_36x24.txt",
         [](Vazovi& v, Level* l) { return v.Dig({99, -76.5f, 0}, l, engine::Vec2{36, 24}, false, Vazovi::kHeroDigMask, 3); },
         true, -92.0f},
        {"vazovi_circle_r40.txt",
         [](Vazovi& v, Level* l) { return v.Dig({96, -88, 0}, l, 40.0f, true, false, 0); }, true, -132.0f},
        {"vazovi_square_r12.txt",
         [](Vazovi& v, Level* l) { return v.Dig({96, -88, 0}, l, 12.0f, false, false, 0); }, true, -100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // A fresh room for each case, since a dig leaves holes that would show up in the next
        // dump.
        DirtRoom room;
        ASSERT_NE(room.level, nullptr);
        // Starts after the room is built, so the warning count covers the dig and not the setup.
        engine::LogCapture log;
        const Vazovi::DigData d = c.dig(room.Service(), room.level);
        EXPECT_EQ(d.digging, c.digging);
        EXPECT_TRUE(d.hitDirtTile);
        EXPECT_FLOAT_EQ(d.lowestTilePosY, c.lowestY);
        EXPECT_EQ(d.dirtIDs, static_cast<uint32_t>(DiggableTileSet::NORMAL));
        EXPECT_FALSE(d.hitIndestructible);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
        ExpectGolden(DumpBuiltRoom(*room.level), c.golden);
    }
}

TEST(VazoviTest, ProbesReportAndChangeNothing)
{
    struct Case {
        const char* name;
        engine::Vec3 at;
        bool withObject;
        bool digging;
    };
    const Case cases[] = {
        {"over dirt", CellCentre(8, 8), false, true},
        {"over the open row", CellCentre(10, 2), false, false},
        {"over a dirt-like object", CellCentre(10, 2), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirtRoom room;
        // Row 2 is open, so in the case with an object nothing but the object can make the probe
        // answer true.
        DigDestructibleStandIn* object = c.withObject ? &AddDirtLikeObject<DigDestructibleStandIn>(room, c.at) : nullptr;
        const int before = room.DirtCount();
        const std::string dumpBefore = DumpBuiltRoom(*room.level);
        const Vazovi::DigData d = room.Service().Dig(c.at, room.level, 6.0f, true, true, 0);
        EXPECT_EQ(d.digging, c.digging);
        // Even over dirt a probe reports through digging alone; the tile flag and the ids stay
        // empty.
        EXPECT_FALSE(d.hitDirtTile);
        EXPECT_EQ(d.dirtIDs, 0u);
        EXPECT_FALSE(room.Service().Locked());
        EXPECT_EQ(room.DirtCount(), before);
        EXPECT_EQ(DumpBuiltRoom(*room.level), dumpBefore);
        // A real dig at this cell would divide its block, so an undivided block shows that the
        // probe stopped before that step.
        EXPECT_FALSE(room.Cell(8, 8)->m_BigTile->m_Divided) << "a probe divides no block";
        if (object) { EXPECT_EQ(object->m_TriggerCount, 0); }
    }
}

TEST(VazoviTest, TheMaskDecidesWhichSetsGo)
{
    // Both sets are declared outside the loop because the rooms' cells keep pointers to them.
    DiggableTileSet own;
    own.m_Id = DiggableTileSet::COAL;
    // With this flag the set goes only when the mask holds its own bit, so the mask 0, which
    // removes other dirt, leaves it standing.
    own.m_DigOnlyWithSameID = true;
    DiggableTileSet magic;
    magic.m_Id = DiggableTileSet::MAGIC;
    struct Case {
        const char* name;
        const DiggableTileSet* set;
        uint32_t mask;
        bool removed;
        bool divided;
        uint32_t ids;
    };
    const Case cases[] = {
        {"0 leaves a set that digs only with its own id", &own, 0, false, false, DiggableTileSet::COAL},
        {"its own bit removes it", &own, DiggableTileSet::COAL, true, true, DiggableTileSet::COAL},
        {"the shovel never removes magic dirt, only reports it", &magic, Vazovi::kHeroDigMask, false, false,
         DiggableTileSet::MAGIC},
        {"0 removes magic dirt", &magic, 0, true, true, DiggableTileSet::MAGIC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirtRoom room;
        SetBlockSet(room, 8, 8, *c.set);
        // A radius of 3 around the centre of an 8 unit cell stays inside it, so the dig touches
        // that cell alone.
        const Vazovi::DigData d = room.Service().Dig(CellCentre(8, 8), room.level, 3.0f, true, false, c.mask);
        EXPECT_EQ(!room.IsDirt(8, 8), c.removed);
        EXPECT_EQ(d.digging, c.removed);
        EXPECT_EQ(d.dirtIDs, c.ids);
        // Cell (9, 9) shares the block with (8, 8) but lies outside the dig, so the block can
        // still be reached through it after (8, 8) is gone.
        DiggableTile* cell = room.Cell(9, 9);
        DiggableBigTile* block = cell ? cell->m_BigTile.Get() : nullptr;
        // A block that can no longer be found counts as divided.
        EXPECT_EQ(!block || block->m_Divided, c.divided);
    }
}

// One hard cell can hold back more than itself. Facing right with the hard cell at column 11,
// column 9 goes but column 10 stays in rows 9 and 10, although both lie in the box. Facing left
// with it at column 8, column 9 goes and column 7 stays. Digging down with it at row 11, row 9
// goes while rows 10 and 12 stay.
TEST(VazoviTest, HardDirtHoldsTheHeroesDigBackByOrientation)
{
    struct Cell {
        // The box reaches from x 62 to 98 when digging sideways, which at 8 units a cell gives
        // columns 7 to 12. Rows count downwards, so y -68 to -92 gives rows 8 to 11.
        int column, row;
        bool present;
    };
    struct Case {
        const char* name;
        const char* animation;
        bool right;
        int hardColumn, hardRow;
        bool hardDirt;   // else indestructible of another kind
        bool buff;
        std::vector<Cell> after;
        bool hitIndestructible;
    };
    // Side box 36 x 24 at (80, -80): columns 7..12, rows 8..11. Down box 24 x 36 there: columns 8..11, rows 7..12.
    const Case cases[] = {
        {"facing right the column left of the hard cell stays", "dig side", true, 11, 9, true, false,
         {{9, 9, false}, {10, 9, true}, {10, 10, true}, {11, 9, true}, {12, 9, true}}, true},
        {"facing left the column right of the hard cell goes", "dig side", false, 8, 9, true, false,
         {{10, 9, false}, {9, 9, false}, {9, 10, false}, {7, 9, true}, {7, 10, true}}, true},
        {"digging down the row above the hard cell stays", "dig down", true, 9, 11, true, false,
         {{9, 9, false}, {9, 10, true}, {10, 10, true}, {9, 11, true}, {10, 12, true}}, true},
        {"the buff digs hard dirt itself", "dig side", true, 11, 9, true, true,
         {{9, 9, false}, {10, 9, false}, {11, 9, false}}, false},
        {"the buff does not break other indestructible dirt", "dig side", true, 11, 9, false, true,
         {{9, 9, false}, {10, 9, true}, {11, 9, true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirtRoom room;
        LinkLedger::Reset();   // each case registers the hero and fills his links again
        // The template must be registered before the hero can be instantiated from its name.
        Player::RegisterTemplate();
        engine::SceneObject& obj = engine::Templates::Instantiate(Player::kTemplateName, {80.0f, -20.0f, 0.0f});
        Player& hero = *obj.GetComponent<Player>();
        // The dig reads the orientation from the hero, so the animation and the facing are set
        // before it is asked for.
        hero.PlayAnimation(c.animation, true);
        hero.m_GoingRight = c.right;
        hero.BUFF_BREAK_HARD_DIRT = c.buff;
        DiggableTile* hard = room.Cell(c.hardColumn, c.hardRow);
        ASSERT_NE(hard, nullptr);
        hard->m_Indestructible = true;
        // Two separate flags: the buff opens a cell that is indestructible and hard dirt, while
        // one that is merely indestructible still blocks it.
        hard->m_IsHardDirt = c.hardDirt;
        // An earlier dig opened its block: the dig meets the hard cell itself.
        hard->m_BigTile->Divide(true);
        // Wrapping the name in a string compares the text; comparing the two character pointers
        // would compare addresses.
        const bool side = std::string(c.animation) == "dig side";
        const engine::Vec2 size = side ? engine::Vec2{36, 24} : engine::Vec2{24, 36};
        const Vazovi::DigData d =
            room.Service().Dig({80, -80, 0}, room.level, size, false, Vazovi::kHeroDigMask, 3, &hero, &obj);
        EXPECT_TRUE(d.digging);
        EXPECT_EQ(d.hitIndestructible, c.hitIndestructible);
        for (const Cell& cell : c.after) {
            EXPECT_EQ(room.IsDirt(cell.column, cell.row), cell.present) << cell.column << ", " << cell.row;
        }
    }
}

TEST(VazoviTest, DigsAskedForDuringADigAllRunOnTheNextStep)
{
    DirtRoom room;
    Vazovi& service = room.Service();
    // Placed in the open row, so the outer dig meets this object and no dirt, and its true result
    // comes from the hit alone.
    ChainingDestructible& object = AddDirtLikeObject<ChainingDestructible>(room, CellCentre(10, 2));
    std::vector<Vazovi::DigData> inner;
    // Runs in the middle of the outer dig. The three requests include a box among the circles, so
    // both forms have to survive the wait in the queue.
    object.onHit = [&] {
        EXPECT_TRUE(service.Locked());
        inner.push_back(service.Dig(CellCentre(5, 10), room.level, 3.0f, true, false, 0));
        inner.push_back(service.Dig(CellCentre(15, 10), room.level, engine::Vec2{6, 6}, false, 0, 0));
        inner.push_back(service.Dig(CellCentre(18, 14), room.level, 3.0f, true, false, 0));
    };
    const Vazovi::DigData outer = service.Dig(CellCentre(10, 2), room.level, 3.0f, true, false, 0);
    EXPECT_TRUE(outer.digging);
    EXPECT_EQ(object.hits, 1);
    ASSERT_EQ(inner.size(), 3u);
    for (const Vazovi::DigData& d : inner) {
        // The caller gets its answer at once, before the queued dig has run, so a deferred dig
        // cannot report what it will remove.
        EXPECT_FALSE(d.digging) << "a deferred dig answers the empty result";
        EXPECT_EQ(d.dirtIDs, 0u);
    }
    EXPECT_TRUE(room.IsDirt(5, 10)) << "nothing is dug inside the running dig";
    EXPECT_EQ(service.DeferredDigCount(), 3u);
    // Emptied before the frame, so that a further hit could not queue more digs and disturb the
    // final count of 0.
    object.onHit = nullptr;
    // One step has to work through the whole queue, not one request per frame.
    room.Frame();
    EXPECT_FALSE(room.IsDirt(5, 10));
    EXPECT_FALSE(room.IsDirt(15, 10));
    EXPECT_FALSE(room.IsDirt(18, 14)) << "the third request is not lost";
    EXPECT_EQ(service.DeferredDigCount(), 0u);
}

TEST(VazoviTest, AFullQueueDropsWithAWarning)
{
    DirtRoom room;
    Vazovi& service = room.Service();
    ChainingDestructible& object = AddDirtLikeObject<ChainingDestructible>(room, CellCentre(10, 2));
    const int extra = 3;
    object.onHit = [&] {
        // Asks for three more digs than fit. The first kMaxDeferredDigs are kept, although all
        // name the same cell, so duplicates are not merged; the last three are refused with one
        // warning apiece.
        for (size_t i = 0; i < Vazovi::kMaxDeferredDigs + extra; ++i) service.Dig(CellCentre(8, 8), room.level, 3.0f, true, false, 0);
    };
    engine::LogCapture log;
    service.Dig(CellCentre(10, 2), room.level, 3.0f, true, false, 0);
    EXPECT_EQ(service.DeferredDigCount(), Vazovi::kMaxDeferredDigs);
    EXPECT_EQ(log.Count("this one is dropped"), extra);
}

TEST(VazoviTest, SpikyDirtWarnsOnlyWhenTheDigIsFullyOnScreen)
{
    DiggableTileSet spiky;
    // Declared before the rooms, whose cells will point to it.
    spiky.m_Id = DiggableTileSet::SPIKY;
    struct Case {
        const char* name;
        engine::Vec2 camera;
        bool warns;
        int timerBefore;   // the stage's spike cycle before the dig, and after it
        int timerAfter;
    };
    const Case cases[] = {
        {"on screen", {96, -80}, true, 0, 1},
        {"on screen mid-cycle: the cycle goes on", {96, -80}, true, 50, 50},
        {"half on screen", {96 - 100 - 10, -80}, false, 0, 0},
        {"off screen", {600, -80}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirtRoom room;
        engine::SceneObject& cam = room.scene->CreateObject("Main Camera");
        CameraController& camera = cam.AddComponent<CameraController>();
        camera.WIDTH = 100.0f;
        camera.HEIGHT = 60.0f;
        cam.SetPosition(engine::Vec3{c.camera.x, c.camera.y, 0.0f});
        SetBlockSet(room, 12, 10, spiky);
        ASSERT_NE(StageController::Instance(), nullptr);
        // An idle cycle at 0 is started by the warning and reads 1 afterwards. One already at 50
        // keeps its value, though the warning event still fires.
        StageController::Instance()->m_DirtSpikeTimer = c.timerBefore;
        int warnings = 0;
        const engine::EventToken token = Vazovi::OnDirtSpikesWarning.Add([&] { ++warnings; });
        const Vazovi::DigData d = room.Service().Dig(CellCentre(12, 10), room.level, 3.0f, true, false, 0);
        // The spiky id is reported in all cases; the camera decides about the warning, not about
        // the dig's result.
        EXPECT_EQ(d.dirtIDs, static_cast<uint32_t>(DiggableTileSet::SPIKY));
        EXPECT_EQ(warnings, c.warns ? 1 : 0);
        EXPECT_EQ(StageController::Instance()->m_DirtSpikeTimer, c.timerAfter);
        // The event is static and the handler refers to this pass's counter, so it must be removed
        // before the counter goes out of scope.
        Vazovi::OnDirtSpikesWarning.Remove(token);
    }
}

// A dry run still answers that it is digging and still divides the block, but the cell stays and
// the object is not triggered. Ignoring destructibles spares just the object, and the cell goes as
// usual.
TEST(VazoviTest, DryRunsAndIgnoredObjects)
{
    struct Case {
        const char* name;
        bool disableHitting;
        bool disableDestructibles;
        bool cellGone;
        int objectHits;
        bool digging;
    };
    const Case cases[] = {
        {"normal", false, false, true, 1, true},
        {"dry run: blocks divide, nothing is hit", true, false, false, 0, true},
        {"destructibles ignored", false, true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirtRoom room;
        // The object sits in row 3, which is open, directly above the dirt cell at row 4. The dig
        // is centred on the edge between them and reaches 3 units each way, so one call meets
        // both.
        DigDestructibleStandIn& object = AddDirtLikeObject<DigDestructibleStandIn>(room, CellCentre(10, 3));
        Vazovi& service = room.Service();
        service.DisableHitting = c.disableHitting;
        service.DisableHittingDestructibles = c.disableDestructibles;
        // Across the open row and the first dirt row.
        const Vazovi::DigData d = service.Dig(CellCentre(10, 4) + engine::Vec3{0, 4, 0}, room.level, engine::Vec2{6, 6}, false, 0, 0);
        EXPECT_EQ(!room.IsDirt(10, 4), c.cellGone);
        EXPECT_EQ(object.m_TriggerCount, c.objectHits);
        EXPECT_EQ(d.digging, c.digging);
        // Cell (11, 5) belongs to the same block as (10, 4) but is outside the dig. It remains in
        // each case, so the block can be asked through it even when (10, 4) is gone.
        EXPECT_TRUE(room.Cell(11, 5)->m_BigTile->m_Divided);
        // Both switches go back to off, so the next case starts from the normal setting.
        service.DisableHitting = false;
        service.DisableHittingDestructibles = false;
    }
}

TEST(VazoviTest, BadInputDigsNothing)
{
    DirtRoom room;
    engine::LogCapture log;
    const Vazovi::DigData d = room.Service().Dig(CellCentre(8, 8), nullptr, 8.0f, true, false, 0);
    EXPECT_FALSE(d.digging);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "without a level"));
    // The refusal must not leave the service locked, or later digs would be queued instead of run.
    EXPECT_FALSE(room.Service().Locked());

    // Swaps in a builder that adds no component, so the name is still known but instantiating it
    // yields no service.
    engine::Templates::Register(std::string(Vazovi::kTemplateName), [](engine::SceneObject&, const engine::Value&) {});
    engine::Destroy(&room.Service().GetObject());
    // The frame lets the destruction take effect before the service is looked up again.
    room.Frame();
    EXPECT_EQ(Vazovi::Existing(), nullptr);
    EXPECT_EQ(Vazovi::digResultMaxUsed, 0) << "the buffer forgets the old scene's colliders";
    // Existing just looks for a service, while Instance tries to create one from the template.
    // With the empty builder that attempt gives null and logs an error with the template's name.
    EXPECT_EQ(Vazovi::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"vazovi dig\""));
    // Puts the real template back, which shows that a failed attempt is not remembered and leaves
    // later tests a working service.
    Vazovi::RegisterTemplate();
    EXPECT_NE(Vazovi::Instance(), nullptr);
}

} // namespace
