#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/droids/SploDroidExplosion.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "player/hero/DigTestSupport.hpp"

namespace {
bool SploDroidExplosionGone(const engine::Handle<engine::SceneObject>& h) { return !h || h->IsDestroyed(); }

// The dirt room: free cells x 2..21, y 2..17 (walls around; dirt does not stop a line), with the
// blast's pieces pooled.
class SploDroidExplosionTest : public ::testing::Test {
protected:
    digtest::DirtRoom room;
    FakeDifficulty rules;
    std::unique_ptr<pooltest::PoolScope> pool;

    void SetUp() override
    {
        EnemyLinks::SetDifficulty(&rules);
        SploDroidExplosion::RegisterTemplates();
        std::string entries;
        for (std::string_view name : {SploDroidExplosion::kMiddlePiece, SploDroidExplosion::kEndPiece, SploDroidExplosion::kCentrePiece}) {
            if (!entries.empty()) entries += ",";
            entries += R"({"name": ")" + std::string(name) + R"(", "total": 4, "expandPool": true, "variants": [")" + std::string(name) + R"("]})";
        }
        pool = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, room.world, ::testing::TempDir());
    }
    void TearDown() override { EnemyLinks::SetDifficulty(nullptr); }

    engine::Vec3 Corner() const { return room.level->GetObject().Position(); }
    // A blast whose centre cell is (cx, cy): made one row above, as the droid makes it.
    SploDroidExplosion& Blast(int cx, int cy, SploDroid::BOMB_TYPE type, int range)
    {
        const engine::Vec3 at = Corner() + engine::Vec3{8.0f * cx + 4.0f, -(8.0f * (cy - 1) + 4.0f), 0.0f};
        engine::SceneObject& obj = engine::Templates::Instantiate(SploDroidExplosion::kTemplate, at);
        SploDroidExplosion& blast = *obj.GetComponent<SploDroidExplosion>();
        blast.Create(room.level, type, range);
        return blast;
    }
    // Pieces as (x, y) offsets from the pivot and names, in creation order.
    struct Piece {
        std::string name;
        float dx;
        float dy;
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> Pieces(const SploDroidExplosion& blast) const
    {
        std::vector<Piece> out;
        const engine::Vec3 p = Corner() + engine::Vec3{8.0f * blast.m_TilePos.x, -8.0f * blast.m_TilePos.y, 0.0f};
        for (const auto& h : blast.m_Pieces) {
            const engine::SceneObject* piece = h.Get();
            if (!piece) continue;
            std::string name = piece->Name();
            if (name.find("middle") != std::string::npos) name = "middle";
            else if (name.find("end") != std::string::npos) name = "end";
            else name = "centre";
            out.push_back({name, std::round(piece->Position().x - p.x), std::round(piece->Position().y - p.y)});
        }
        return out;
    }
};

} // namespace

// Horizontal lines: free-cell runs by the centre's place, with no reach and with the blue reach of
// 12. A centre cell that is not free (a wall) builds no piece and no fire at all.
TEST_F(SploDroidExplosionTest, HorizontalRunsGivePiecesPositionsAndFire)
{
    struct Case {
        const char* what;
        int cx;
        int range;
        std::vector<Piece> pieces;
        size_t fireGroups;
    };
    const Case cases[] = {
        {"middle of the room", 11, 0,
         {{"middle", 16, 0}, {"middle", 48, 0}, {"end", 72, 0}, {"middle", -16, 0}, {"middle", -48, 0}, {"end", -56, 0}}, 6},
        {"middle, blue: walls nearer than the reach", 11, 12,
         {{"middle", 16, 0}, {"middle", 48, 0}, {"end", 72, 0}, {"middle", -16, 0}, {"middle", -48, 0}, {"end", -56, 0}}, 8},
        {"near the left wall, blue: the reach stops the right run", 4, 12,
         {{"middle", 16, 0}, {"middle", 48, 0}, {"end", 80, 0}, {"end", 0, 0}}, 6},
        {"beside the left wall: no left run", 2, 0, {{"middle", 16, 0}, {"middle", 48, 0}, {"middle", 80, 0}, {"middle", 112, 0}, {"end", 144, 0}}, 5},
        {"beside the right wall: reach 1 on the right", 21, 0,
         {{"end", -8, 0}, {"middle", -16, 0}, {"middle", -48, 0}, {"middle", -80, 0}, {"middle", -112, 0}, {"end", -136, 0}}, 6},
        {"centre in the wall", 1, 0, {}, 0},
        {"centre in the wall, blue", 1, 12, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SploDroidExplosion& blast = Blast(c.cx, 10, SploDroid::BOMB_TYPE::HORIZONTAL, c.range);
        EXPECT_EQ(blast.m_TilePos.x, c.cx);
        EXPECT_EQ(blast.m_TilePos.y, 10);
        const std::vector<Piece> got = Pieces(blast);
        ASSERT_EQ(got.size(), c.pieces.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.pieces[i].name) << i;
            EXPECT_FLOAT_EQ(got[i].dx, c.pieces[i].dx) << i;
            EXPECT_FLOAT_EQ(got[i].dy, c.pieces[i].dy) << i;
        }
        EXPECT_EQ(blast.m_FireCells.size(), 8 * c.fireGroups);
        engine::Destroy(&blast.GetObject());
        room.Frame();
    }
}

// The fire groups of the first middle piece: the rows just above and below the band, four columns;
// a limited run also sends fire into the columns at its end.
TEST_F(SploDroidExplosionTest, FireCellsBesideTheLine)
{
    SploDroidExplosion& blast = Blast(11, 10, SploDroid::BOMB_TYPE::HORIZONTAL, 12);
    ASSERT_GE(blast.m_FireCells.size(), 24u);
    const std::vector<Int2> first(blast.m_FireCells.begin(), blast.m_FireCells.begin() + 8);
    const std::vector<Int2> want = {{11, 7}, {12, 7}, {13, 7}, {14, 7}, {11, 12}, {12, 12}, {13, 12}, {14, 12}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(first[i].x, want[i].x) << i;
        EXPECT_EQ(first[i].y, want[i].y) << i;
    }
    // Third group: the limited run's columns at its end block (cx + 4m + 2 = 21).
    const std::vector<Int2> third(blast.m_FireCells.begin() + 16, blast.m_FireCells.begin() + 24);
    const std::vector<Int2> columns = {{18, 8}, {18, 9}, {18, 10}, {18, 11}, {23, 8}, {23, 9}, {23, 10}, {23, 11}};
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(third[i].x, columns[i].x) << i;
        EXPECT_EQ(third[i].y, columns[i].y) << i;
    }
}

// Vertical line: down and up runs, pieces turned by -90 and +90 degrees.
TEST_F(SploDroidExplosionTest, VerticalLineTurnsItsPieces)
{
    SploDroidExplosion& blast = Blast(11, 10, SploDroid::BOMB_TYPE::VERTICAL, 0);
    const std::vector<Piece> got = Pieces(blast);
    const std::vector<Piece> want = {{"middle", 0, -16}, {"end", 0, -48}, {"middle", 0, 16}, {"end", 0, 48}};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << i;
        EXPECT_FLOAT_EQ(got[i].dx, want[i].dx) << i;
        EXPECT_FLOAT_EQ(got[i].dy, want[i].dy) << i;
    }
    EXPECT_FLOAT_EQ(blast.m_Pieces[0]->Rotation(), -90.0f);
    EXPECT_FLOAT_EQ(blast.m_Pieces[2]->Rotation(), 90.0f);
    EXPECT_EQ(blast.m_FireCells.size(), 8u * 4u);
}

// The X: each diagonal has k = floor(F x 1.414 x 0.25) middle pieces for F free diagonal cells, laid
// flat and turned by +45 (rising) and -45 (falling) about the pivot; then the centre at 45.
TEST_F(SploDroidExplosionTest, DiagonalsCountDiagonalCells)
{
    SploDroidExplosion& blast = Blast(11, 10, SploDroid::BOMB_TYPE::X, 0);
    // Rising: up-right 9 free cells -> k 3, down-left 8 -> k 2; falling: down-right 8 -> 2, up-left 9 -> 3.
    ASSERT_EQ(blast.m_Pieces.size(), 4u + 3u + 3u + 4u + 1u);
    const std::vector<Piece> got = Pieces(blast);
    const float s = std::sqrt(0.5f);
    // The rising diagonal's end piece on the up-right side: 96 along +45 degrees.
    EXPECT_NEAR(got[3].dx, std::round(96.0f * s), 1.0f);
    EXPECT_NEAR(got[3].dy, std::round(96.0f * s), 1.0f);
    EXPECT_EQ(got[3].name, "end");
    // The falling diagonal's end on the down-right side: 64 along -45 degrees.
    EXPECT_EQ(got[9].name, "end");
    EXPECT_NEAR(got[9].dx, std::round(64.0f * s), 1.0f);
    EXPECT_NEAR(got[9].dy, -std::round(64.0f * s), 1.0f);
    EXPECT_EQ(got.back().name, "centre");
    EXPECT_FLOAT_EQ(blast.m_Pieces.back()->Rotation(), 45.0f);
    EXPECT_EQ(blast.m_FireCells.size(), 10u * 14u) << "one diagonal fire group per diagonal piece";
}

// Timeline: it digs at its pieces on step 1, its colliders hurt from step 1 to 7, and at step 9 the
// blast object is gone while the pieces stay in the level; a piece deals 2 x the damage rule.
TEST_F(SploDroidExplosionTest, TimelineDigsHurtsAndGoes)
{
    rules.on[DifficultySettings::ID::ENEMY_DEAL_DAMAGE] = 1.6f;
    const int dirtBefore = room.DirtCount();
    SploDroidExplosion& blast = Blast(11, 10, SploDroid::BOMB_TYPE::PLUS, 0);
    const engine::Handle<engine::SceneObject> obj(&blast.GetObject());
    ASSERT_FALSE(blast.m_Colliders.empty());
    EXPECT_EQ(blast.m_Pieces[0]->GetComponent<DoDamage>()->m_DamagePoints, 3) << "2 x 1.6, truncated";
    for (const auto& c : blast.m_Colliders) EXPECT_FALSE(c->IsEnabled());
    std::vector<engine::Handle<engine::SceneObject>> pieces = blast.m_Pieces;
    std::vector<engine::Handle<engine::Collider>> colliders = blast.m_Colliders;
    engine::SceneObject* cheat = blast.m_BopCheat;
    ASSERT_NE(cheat, nullptr);
    EXPECT_TRUE(cheat->ActiveSelf());
    for (int step = 1; step <= 9; ++step) {
        room.Frame();
        SCOPED_TRACE(step);
        if (step == 1) { EXPECT_LT(room.DirtCount(), dirtBefore); }
        for (const auto& c : colliders) {
            if (c) { EXPECT_EQ(c->IsEnabled(), step <= 7); }
        }
        if (step < 9) { EXPECT_FALSE(SploDroidExplosionGone(obj)); }
    }
    EXPECT_TRUE(SploDroidExplosionGone(obj));
    for (const auto& piece : pieces) {
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->Parent(), &room.level->GetObject());
    }
}

// A blast outside any grid builds nothing and goes, said in the log.
TEST_F(SploDroidExplosionTest, ABlastWithoutALevelBuildsNothing)
{
    engine::SceneObject& object = engine::Templates::Instantiate(SploDroidExplosion::kTemplate, {0.0f, 0.0f, 0.0f});
    const engine::Handle<engine::SceneObject> obj(&object);
    SploDroidExplosion& blast = *object.GetComponent<SploDroidExplosion>();
    blast.Create(nullptr, SploDroid::BOMB_TYPE::PLUS, 0);
    EXPECT_TRUE(blast.m_Pieces.empty());
    room.Frame();
    EXPECT_TRUE(SploDroidExplosionGone(obj));
}
