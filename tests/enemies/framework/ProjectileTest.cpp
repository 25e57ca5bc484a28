#include <gtest/gtest.h>

#include "enemies/framework/Catalyst.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/framework/Projectile.hpp"
#include "enemies/ground/worms/MushDoom.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"

namespace {
class ProjectileTestHeroLink : public IEnemyHeroLink {
public:
    bool super = false;
    bool popRock = false;
    bool HasSuperKnockback(const Player&) const override { return super; }
    bool HasPopRock(const Player&) const override { return popRock; }
};

class ProjectileTest : public ::testing::Test {
protected:
    digtest::DirtRoom room;
    std::unique_ptr<pooltest::PoolScope> pool;
    ProjectileTestHeroLink heroLink;
    Player* hero = nullptr;

    void SetUp() override
    {
        Explosion::RegisterTemplate();
        Projectile::RegisterTemplates();
        StageController* stage = StageController::Instance();
        ASSERT_NE(stage, nullptr);
        stage->m_CurrentLevel = room.level;
        std::string entries = R"({"name": "explosion trigger", "total": 2, "expandPool": true, "variants": ["explosion trigger"]})";
        for (const char* effect : {"smack short", "explosion standard", "dark puff", "spark red", "dust puff small behind"}) {
            engine::Templates::Register(std::string("t ") + effect, [](engine::SceneObject&, const engine::Value&) {});
            entries += std::string(R"(, {"name": ")") + effect + R"(", "total": 1, "expandPool": true, "variants": ["t )" + effect + "\"]}";
        }
        engine::Templates::Register("t explosion puff", [](engine::SceneObject&, const engine::Value&) {});
        entries += R"(, {"name": "explosion puff", "total": 1, "expandPool": true, "variants": ["t explosion puff", "t explosion puff"]})";
        pool = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, room.world, ::testing::TempDir());
        DiggableTile::s_FreeBuriedProjectile = [](Projectile& p) { p.FreeFromDirt(); };
        EnemyLinks::SetHero(&heroLink);
    }
    void TearDown() override
    {
        DiggableTile::s_FreeBuriedProjectile = {};
        EnemyLinks::SetHero(nullptr);
        if (StageController* stage = StageController::Instance()) stage->m_Player = nullptr;
    }

    Player& Hero(engine::Vec3 at = {})
    {
        if (!hero) {
            hero = &room.scene->CreateObject("hero").AddComponent<Player>();
            StageController::Instance()->m_Player = hero;
        }
        hero->GetObject().SetPosition(at);
        return *hero;
    }
    // A stone on editor tile (xT, yT) of the room: in the dirt there, free otherwise.
    Projectile& Stone(int xT, int yT, const char* name = "Stone_small")
    {
        const engine::Vec3 at = room.level->GetObject().Position() + engine::Vec3{16.0f * xT + 8.0f, -16.0f * yT - 8.0f, 0.0f};
        engine::SceneObject* object = engine::Templates::TryInstantiate(name, at, &room.level->GetObject());
        EXPECT_NE(object, nullptr);
        Projectile& stone = *object->GetComponent<Projectile>();
        // Set up as the level sets up the stones it makes.
        ILevelStoneProjectile* placed = object->GetComponent<ILevelStoneProjectile>();
        EXPECT_EQ(placed, &stone);
        if (placed) placed->Init(*room.level, xT, yT);
        return stone;
    }
    // A loose stone held still in the air, as old as a stone that may be whacked.
    Projectile& HeldStone(bool breakable)
    {
        Projectile& stone = Stone(6, 1);
        stone.m_Breakable = breakable;
        Hold(stone);
        for (int i = 0; i < Projectile::kIgnoreWhackSteps + 1; ++i) room.Frame();
        return stone;
    }
    static void Hold(Projectile& stone)
    {
        stone.m_Body->SetKinematic(true);
        stone.m_Body->SetVelocity({});
    }
    engine::Collider& Attack(const char* name)
    {
        engine::SceneObject& box = Hero().GetObject().CreateChild(name);
        auto& collider = box.AddComponent<engine::BoxCollider>();
        collider.SetTrigger(true);
        return collider;
    }
    engine::SceneObject& Tagged(const char* tag)
    {
        engine::SceneObject& o = room.scene->CreateObject(std::string("touch ") + tag);
        o.SetTag(tag);
        return o;
    }
    static void Touch(Projectile& stone, engine::SceneObject& other, bool entering = true)
    {
        engine::Collision c;
        c.object = &other;
        if (entering) {
            stone.OnCollisionEnter(c);
        } else {
            stone.OnCollisionStay(c);
        }
    }
    static bool Gone(const engine::Handle<engine::SceneObject>& stone) { return !stone || !stone->ActiveSelf() || stone->IsDestroyed(); }
    Explosion* LiveBlast() const
    {
        for (Explosion* blast : room.world.FindComponents<Explosion>(false)) return blast;
        return nullptr;
    }
};
}   // namespace

// A stone in the dirt is frozen there and ignores every shovel hit and bop until its dirt is dug;
// then it pops out, its collider back on the second step, and takes a whack only after 10 steps.
TEST_F(ProjectileTest, AStoneInDirtWaitsForItsDirtToBeDug)
{
    Projectile& stone = Stone(6, 5);
    stone.m_BreaksWithBop = true;
    ASSERT_TRUE(stone.IsInsideDirt());
    DiggableTile* tile = room.Cell(12, 10);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->m_ProjectileInside, &stone);
    EXPECT_TRUE(stone.m_Body->IsKinematic());
    for (int i = 0; i < 12; ++i) room.Frame();
    for (const char* name : {"bop attack", "vazovi side attack 2", "vazovi down attack", "vazovi air attack side"}) {
        stone.OnTriggerEnter(Attack(name));
        EXPECT_FALSE(stone.Whacked()) << name;
        EXPECT_FALSE(stone.IsBroken()) << name;
    }

    room.Service().Dig(stone.GetObject().Position(), room.level, 6.0f, true, false, 0);
    EXPECT_FALSE(stone.IsInsideDirt());
    EXPECT_EQ(stone.TileInside(), nullptr);
    EXPECT_FALSE(stone.m_Body->IsKinematic());
    const engine::Vec2 v = stone.m_Body->Velocity();
    EXPECT_GE(v.x, -70.0f);
    EXPECT_LE(v.x, 70.0f);
    EXPECT_GE(v.y, 200.0f);
    EXPECT_LE(v.y, 250.0f);
    EXPECT_FALSE(stone.m_Collider->IsEnabled());
    room.Frame();
    EXPECT_FALSE(stone.m_Collider->IsEnabled());
    room.Frame();
    EXPECT_TRUE(stone.m_Collider->IsEnabled());

    Hold(stone);
    for (int i = 2; i < Projectile::kIgnoreWhackSteps; ++i) room.Frame();
    stone.OnTriggerEnter(Attack("vazovi side attack"));
    EXPECT_FALSE(stone.Whacked()) << "ten steps after freeing";
    room.Frame();
    stone.OnTriggerEnter(Attack("vazovi side attack"));
    EXPECT_TRUE(stone.Whacked()) << "eleven steps after freeing";
}

// The throw follows the stage hero's facing, half as fast again with super knock-back, and goes up
// at 210; without a hero it goes right at plain speed.
TEST_F(ProjectileTest, AWhackThrowsTheStoneTheHeroesWay)
{
    const struct {
        const char* what;
        bool hero;
        bool right;
        bool super;
        float vx;
    } cases[] = {{"no hero", false, true, false, 230.0f},
                 {"facing right", true, true, false, 230.0f},
                 {"facing left", true, false, false, -230.0f},
                 {"super, right", true, true, true, 345.0f},
                 {"super, left", true, false, true, -345.0f}};
    for (const auto& c : cases) {
        Projectile& stone = Stone(6, 1);
        if (c.hero) {
            Hero().Flip(c.right);
        } else if (StageController* stage = StageController::Instance()) {
            stage->m_Player = nullptr;
        }
        heroLink.super = c.super;
        std::vector<engine::Vec3> heard;
        stone.m_OnGetWhackedEvent.Add([&heard](engine::Vec3 p) { heard.push_back(p); });
        const int smacks = pool->Live("smack short");
        stone.GetWhacked({1.0f, 2.0f, 0.0f}, true, true, nullptr);
        EXPECT_FLOAT_EQ(stone.m_Body->Velocity().x, c.vx) << c.what;
        EXPECT_FLOAT_EQ(stone.m_Body->Velocity().y, 210.0f) << c.what;
        EXPECT_EQ(stone.WhackedTimer(), 1) << c.what;
        EXPECT_EQ(stone.FirstWhackedTimer(), 1) << c.what;
        EXPECT_EQ(stone.GetObject().Layer(), engine::Layers::NameToLayer("Default")) << c.what;
        ASSERT_EQ(heard.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(heard[0].x, 1.0f);
        EXPECT_EQ(pool->Live("smack short"), smacks + 1) << c.what;
        engine::Destroy(&stone.GetObject());
        if (hero) {
            StageController::Instance()->m_Player = hero;
        }
    }
}

// Impacts break a thrown stone only after some flight: more than 2 steps for a plain breakable
// one, more than 5 for an explosive one; the hero never breaks it, "kill all" always does. An
// explosive one then blasts enemies within 44.
TEST_F(ProjectileTest, ImpactsBreakAStoneAfterItsFlight)
{
    const struct {
        const char* what;
        bool breakable;
        bool explosive;
        bool popRock;
        int whackedTimer;
        const char* tag;
        bool breaks;
    } cases[] = {
        {"plain, 2 steps", true, false, false, 2, "Untagged", false},
        {"plain, 3 steps", true, false, false, 3, "Untagged", true},
        {"explosive, 5 steps", true, true, false, 5, "Untagged", false},
        {"explosive, 6 steps", true, true, false, 6, "Untagged", true},
        {"pop rock, 5 steps", false, false, true, 5, "Untagged", false},
        {"pop rock, 6 steps", false, false, true, 6, "Untagged", true},
        {"the hero", true, false, false, 20, "Player", false},
        {"kill all, unthrown", true, false, false, 0, "kill all", true},
        {"unbreakable", false, false, false, 4, "Untagged", false},
    };
    for (const auto& c : cases) {
        Projectile& stone = HeldStone(c.breakable);
        stone.m_PoolObject = true;   // kept to be looked at after it broke
        stone.m_IsExplosive = c.explosive;
        stone.m_CanBeExplosive = true;
        heroLink.popRock = c.popRock;
        Hero();
        if (c.whackedTimer > 0) {
            stone.GetWhacked({}, true, false, nullptr);
            Hold(stone);
            for (int i = 1; i < c.whackedTimer; ++i) room.Frame();
            ASSERT_EQ(stone.WhackedTimer(), c.whackedTimer) << c.what;
        }
        Touch(stone, Tagged(c.tag));
        EXPECT_EQ(stone.ShouldBeDestroyed(), c.breaks) << c.what;
        room.Frame();
        EXPECT_EQ(stone.IsBroken(), c.breaks) << c.what;
        Explosion* blast = LiveBlast();
        const bool explosive = c.explosive || c.popRock;
        EXPECT_EQ(blast != nullptr, c.breaks && explosive) << c.what;
        if (blast) {
            EXPECT_FLOAT_EQ(blast->Radius(), 44.0f);
            EXPECT_EQ(blast->Damage()->m_DamagePoints, 3);
            EXPECT_TRUE(blast->Damage()->m_IsFromPlayer);
            EXPECT_TRUE(blast->GetObject().CompareTag("kill enemies"));
            EXPECT_TRUE(blast->m_DestroyDirt);
        }
        const engine::Handle<engine::SceneObject> kept(&stone.GetObject());
        for (int i = 0; i < 4; ++i) room.Frame();
        if (kept) engine::Destroy(kept.Get());
        room.Frame();
    }
}

// An unbreakable stone still breaks on "kill all" at once; a thrown one that comes to rest more
// than 4 steps after its whack can be whacked again and hurts the same enemies again.
TEST_F(ProjectileTest, AnUnbreakableStoneSettlesAndCanBeThrownAgain)
{
    Projectile& stone = HeldStone(false);
    stone.GetWhacked({}, true, false, nullptr);
    Hold(stone);
    stone.AddEnemyToHitList(7);
    for (int i = 0; i < 3; ++i) {
        room.Frame();
        EXPECT_TRUE(stone.Whacked()) << "step " << i + 1;
        EXPECT_TRUE(stone.CheckEnemyAlreadyHit(7));
    }
    room.Frame();
    EXPECT_FALSE(stone.Whacked());
    EXPECT_FALSE(stone.CheckEnemyAlreadyHit(7));
    EXPECT_EQ(stone.GetObject().Layer(), engine::Layers::NameToLayer("enemy"));
    stone.GetWhacked({}, true, false, nullptr);
    EXPECT_TRUE(stone.Whacked());

    Touch(stone, Tagged("Untagged"));
    EXPECT_FALSE(stone.IsBroken());
    Touch(stone, Tagged("kill all"), false);
    EXPECT_TRUE(stone.IsBroken());
}

// With a life time of 120 a thrown stone starts blinking 30 steps after its first throw (first
// hidden at 35) and is gone 120 steps after it, though it settled in between.
TEST_F(ProjectileTest, AThrownStoneBlinksAndGoesAtTheEndOfItsLifeTime)
{
    for (const bool pooled : {true, false}) {
        Projectile& stone = HeldStone(false);
        stone.m_PoolObject = pooled;
        stone.m_LifeTime = 120;
        engine::SpriteRenderer* sprite = stone.GetObject().GetComponent<engine::SpriteRenderer>();
        const engine::Handle<engine::SceneObject> kept(&stone.GetObject());
        stone.GetWhacked({}, true, false, nullptr);
        Hold(stone);
        int firstHidden = 0;
        int goneAt = 0;
        bool settled = false;
        for (int step = 1; step <= 130 && !goneAt; ++step) {
            room.Frame();
            if (Gone(kept)) {
                goneAt = step;
            } else {
                settled = settled || !stone.Whacked();
                if (!sprite->IsEnabled() && !firstHidden) firstHidden = step;
            }
        }
        EXPECT_TRUE(settled);
        EXPECT_EQ(firstHidden, 35) << "pooled " << pooled;
        EXPECT_EQ(goneAt, 120) << "pooled " << pooled;
        if (pooled) {
            EXPECT_TRUE(sprite->IsEnabled()) << "a pooled stone goes back visible";
            engine::Destroy(&stone.GetObject());
        }
        room.Frame();
    }
}

// A stone taken away while still in its dirt leaves the dirt cell: digging the cell later frees
// nothing, pooled or destroyed.
TEST_F(ProjectileTest, AStoneRemovedInsideDirtLeavesItsCell)
{
    const struct {
        bool pooled;
        int xT;
    } cases[] = {{true, 4}, {false, 8}};
    for (const auto& c : cases) {
        Projectile& stone = Stone(c.xT, 6);
        stone.m_PoolObject = c.pooled;
        DiggableTile* tile = room.Cell(2 * c.xT, 12);
        ASSERT_NE(tile, nullptr);
        ASSERT_EQ(tile->m_ProjectileInside, &stone);
        const engine::Vec3 at = stone.GetObject().Position();
        stone.BreakObject();
        EXPECT_EQ(tile->m_ProjectileInside, nullptr) << "pooled " << c.pooled;
        room.Frame();
        room.Service().Dig(at, room.level, 6.0f, true, false, 0);
        if (c.pooled) {
            EXPECT_FALSE(stone.GetObject().ActiveSelf());
            EXPECT_TRUE(stone.IsInsideDirt()) << "the removed stone was not freed by the dig";
            engine::Destroy(&stone.GetObject());
        }
        room.Frame();
    }
}

// A bop breaks a skull only while it stands on the ground right under the hero, who bops on it
// first; a skull in the air stays whole. Anything else that breaks with a bop breaks at once.
TEST_F(ProjectileTest, ABopBreaksASkullOnlyOnTheGroundUnderTheHero)
{
    const struct {
        const char* what;
        const char* name;
        bool withHero;
        bool grounded;
        float dx;
        bool breaks;
        bool heroBops;
    } cases[] = {
        {"skull on the ground", "Skeleton_head", true, true, 5.0f, true, true},
        {"skull in the air", "Skeleton_head", true, false, 5.0f, false, false},
        {"skull too far", "skeleton head 2", true, true, 20.0f, false, false},
        {"skull, no hero", "Skeleton_head", false, false, 5.0f, true, false},
        {"a stone in the air", "Stone_small", true, false, 5.0f, true, false},
    };
    for (const auto& c : cases) {
        Projectile& stone = HeldStone(true);
        stone.GetObject().SetName(c.name);
        stone.m_BreaksWithBop = true;
        stone.m_GroundDetection->SetEnabled(false);
        stone.m_GroundDetection->m_Grounded = c.grounded;
        const engine::Vec3 at = stone.GetObject().Position();
        Player& h = Hero({at.x + c.dx, at.y + 10.0f, 0.0f});
        const int bops = h.m_BopAttacksBeforeLanding;
        stone.GetWhacked(h.GetObject().Position(), false, false, c.withHero ? &h : nullptr);
        EXPECT_EQ(stone.IsBroken(), c.breaks) << c.what;
        EXPECT_EQ(h.m_BopAttacksBeforeLanding > bops, c.heroBops) << c.what;
        if (!stone.GetObject().IsDestroyed()) engine::Destroy(&stone.GetObject());
        room.Frame();
    }
}

// A stone placed by the level's builder joins the level's stones once; the builder may have
// listed it already, and a throwable that is no stone is not listed.
TEST_F(ProjectileTest, APlacedStoneJoinsTheLevelsStonesOnce)
{
    const struct {
        const char* name;
        bool listedBefore;
        size_t expected;
    } cases[] = {{"Stone_small", false, 1}, {"Stone_small", true, 1}, {"Skeleton_head", false, 0}};
    for (const auto& c : cases) {
        room.level->m_Stones.clear();
        engine::SceneObject* object = engine::Templates::TryInstantiate("Stone_small", {}, &room.level->GetObject());
        ASSERT_NE(object, nullptr);
        object->SetName(c.name);
        if (c.listedBefore) room.level->m_Stones.emplace_back(object);
        ObjectImporter::INIT_DATA data{c.name, room.level, 6, 1, 0, false};
        object->GetComponent<Projectile>()->Init(data);
        EXPECT_EQ(room.level->m_Stones.size(), c.expected) << c.name << " listed " << c.listedBefore;
        engine::Destroy(object);
        room.Frame();
    }
    room.level->m_Stones.clear();
}

// The seeded draws of freeing and of breaking, in order: freeing draws its two speeds; breaking
// draws per debris piece its variant and then its two speeds.
TEST_F(ProjectileTest, FreeingAndBreakingDrawInAFixedOrder)
{
    Projectile& stone = HeldStone(true);
    stone.m_PoolObject = true;
    stone.m_DebrisName = "smack short";
    stone.m_DebrisNumber = 2;
    engine::RandomDrawRecorder recorder;
    stone.FreeFromDirt();
    stone.BreakObject();
    const struct {
        engine::DrawKind kind;
        double a, b;
    } expected[] = {
        {engine::DrawKind::RANGE_FLOAT, -70.0, 70.0}, {engine::DrawKind::RANGE_FLOAT, 200.0, 250.0},
        {engine::DrawKind::RANGE_INT, 0.0, 1.0},      {engine::DrawKind::RANGE_FLOAT, -40.0, 40.0},
        {engine::DrawKind::RANGE_FLOAT, 180.0, 220.0}, {engine::DrawKind::RANGE_INT, 0.0, 1.0},
        {engine::DrawKind::RANGE_FLOAT, -40.0, 40.0}, {engine::DrawKind::RANGE_FLOAT, 180.0, 220.0},
    };
    ASSERT_EQ(recorder.Count(), static_cast<int>(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const engine::DrawRecord& d = recorder.Draws()[i];
        EXPECT_EQ(d.kind, expected[i].kind) << "draw " << i;
        EXPECT_DOUBLE_EQ(d.a, expected[i].a) << "draw " << i;
        EXPECT_DOUBLE_EQ(d.b, expected[i].b) << "draw " << i;
    }
    // Broken once: a second break draws and throws nothing.
    recorder.Clear();
    stone.BreakObject();
    EXPECT_EQ(recorder.Count(), 0);
}

// In the dirt a stone and its charge overlays sort on "Solid" above the dirt, its outline just
// above it; freed they move to "Default".
TEST_F(ProjectileTest, AStoneAndItsOverlaysSortWithTheDirt)
{
    Projectile& stone = Stone(6, 5);
    const Catalyst& catalyst = *stone.GetObject().GetComponent<Catalyst>();
    const engine::SpriteRenderer& sprite = *stone.GetObject().GetComponent<engine::SpriteRenderer>();
    const struct {
        const char* layer;
        int stone, flash, flame, spark;
    } inside{"Solid", 100, 102, 103, 103}, outside{"Default", 100, 101, 102, 102};
    ASSERT_NE(stone.m_DirtOutline, nullptr);
    EXPECT_TRUE(stone.m_DirtOutline->ActiveSelf());
    EXPECT_EQ(stone.m_DirtOutline->GetComponent<engine::SpriteRenderer>()->SortingOrder(), 101);
    for (const bool freed : {false, true}) {
        if (freed) stone.FreeFromDirt();
        const auto& want = freed ? outside : inside;
        EXPECT_EQ(sprite.SortingLayerName(), want.layer) << "freed " << freed;
        EXPECT_EQ(sprite.SortingOrder(), want.stone);
        EXPECT_EQ(catalyst.m_FlashRend->SortingLayerName(), want.layer);
        EXPECT_EQ(catalyst.m_FlashRend->SortingOrder(), want.flash);
        EXPECT_EQ(catalyst.m_FlameRend->SortingOrder(), want.flame);
        EXPECT_EQ(catalyst.m_SparkRend->SortingOrder(), want.spark);
    }
    EXPECT_FALSE(stone.m_DirtOutline->ActiveSelf());
}

// A level going away with stones still in its dirt takes them along without them reaching back
// into its cells (the sanitized build checks the reach).
TEST_F(ProjectileTest, ALevelGoesWithTheStonesInItsDirt)
{
    Projectile& stone = Stone(6, 5);
    ASSERT_TRUE(stone.IsInsideDirt());
    const engine::Handle<engine::SceneObject> kept(&stone.GetObject());
    engine::Destroy(&room.level->GetObject());
    room.Frame();
    EXPECT_FALSE(kept);
}

// An effect the pool lacks is skipped and said once, however often it is asked for.
TEST_F(ProjectileTest, AMissingHitEffectIsSaidOnce)
{
    Projectile& stone = HeldStone(false);
    stone.m_EnemyHitEffectName = "ProjectileTest missing effect";
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) stone.HitEnemy(stone.GetObject());
    EXPECT_EQ(log.Count("ProjectileTest missing effect"), 1);
}

// Each hit on an enemy is written to the debug log with the enemy's name, so runs can tell
// a stone's kill from a blast's.
TEST_F(ProjectileTest, AHitOnAnEnemyIsLoggedWithItsName)
{
    Projectile& stone = HeldStone(false);
    engine::LogCapture log;
    stone.HitEnemy(stone.GetObject());
    stone.HitEnemy(stone.GetObject());
    EXPECT_EQ(log.Count("projectile hit " + stone.GetObject().Name() + " at "), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::DEBUG, "projectile hit "));
}

// A stone touching any part of a mushdoom worm breaks, deadly tag or not; another trigger that is
// neither an attack nor deadly leaves it whole.
TEST_F(ProjectileTest, ATouchOfAMushdoomWormBreaksTheStone)
{
    Projectile& stone = HeldStone(true);
    stone.m_BreakOnDeadlyStuff = false;
    engine::SceneObject& other = room.scene->CreateObject("plain trigger");
    auto& plain = other.AddComponent<engine::BoxCollider>();
    plain.SetTrigger(true);
    stone.OnTriggerEnter(plain);
    EXPECT_FALSE(stone.IsBroken());
    // The worm sits still off the field: only its presence on the segment's parents counts.
    engine::SceneObject& worm = room.scene->CreateObject("mushdoom");
    worm.SetActive(false);
    worm.AddComponent<MushDoom>();
    engine::SceneObject& segment = worm.CreateChild("segment");
    auto& body = segment.AddComponent<engine::BoxCollider>();
    body.SetTrigger(true);
    stone.OnTriggerEnter(body);
    EXPECT_TRUE(stone.IsBroken());
}
