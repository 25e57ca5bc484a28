#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/diggers/Bolthoof.hpp"
#include "enemies/ground/diggers/MillBug.hpp"
#include "engine/audio/AudioClip.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

namespace {
// A millbug or bolthoof in a level at the origin; the hero is the stage's first hero.
class DiggersTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    engine::SceneObject& otherLevelObject = world.CreateObject("Level test(1)");
    Level& otherLevel = otherLevelObject.AddComponent<Level>();
    TileGrid& grid = levelObject.AddComponent<TileGrid>();
    DiggableTileSet diggersDirt;
    std::deque<DiggableTile> diggersCells;

    void SetUp() override
    {
        EnemyTest::SetUp();
        levelObject.SetPosition(engine::Vec3{});
        MillBug::RegisterTemplate();
        Bolthoof::RegisterTemplate();
        Vazovi::RegisterTemplate();
        grid.CreateGrid(80, 80);
        level.m_TileGrid = &grid;
        diggersDirt.m_Name = "diggers test dirt";
        stage.m_Player = &hero;
        stage.m_HeroLinks[0] = &hero;
        stage.m_CurrentLevel = &level;
        HeroAt({2000.0f, 2000.0f});
    }
    void HeroAt(engine::Vec2 p) { heroObject.SetPosition(engine::Vec3{p.x, p.y, 0.0f}); }

    MillBug& Bug(engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(MillBug::kTemplate, at, &levelObject);
        MillBug& bug = *object.GetComponent<MillBug>();
        bug.m_Enemy->Init(&level, false);
        return bug;
    }
    // An awake millbug in its spin, "spinning" playing.
    MillBug& SpinningBug(engine::Vec3 at)
    {
        MillBug& bug = Bug(at);
        StepFixed();
        bug.m_InitialActivated = true;
        bug.m_ChaseTimer = 0;
        for (int step = 0; step < 60 && bug.m_Anim->GetCurrentAnimation() != "spinning"; ++step) StepFixed();
        EXPECT_EQ(bug.m_Anim->GetCurrentAnimation(), "spinning");
        return bug;
    }

    Bolthoof& Hoof(engine::Vec3 at, bool right = true)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Bolthoof::kTemplate, at, &levelObject);
        Bolthoof& hoof = *object.GetComponent<Bolthoof>();
        hoof.m_Enemy->Init(&level, false);
        hoof.m_Enemy->Flip(right);
        return hoof;
    }
    // Dirt cells with colliders over the cells around a world point (a level at the origin).
    void DirtAround(engine::Vec2 at, int reach)
    {
        const int cx = static_cast<int>(at.x / 8.0f);
        const int cy = static_cast<int>(-at.y / 8.0f);
        for (int y = cy - reach; y <= cy + reach; ++y) {
            for (int x = cx - reach; x <= cx + reach; ++x) {
                engine::SceneObject& cell = world.CreateObject("dirt cell");
                cell.SetPosition(engine::Vec3{8.0f * x + 4.0f, -8.0f * y - 4.0f, 0.0f});
                cell.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
                cell.SetTag("dirt");
                diggersCells.emplace_back().Init(&level, &cell, &diggersDirt, false, x, y, false);
            }
        }
    }
    engine::SceneObject& Floor(float x, float y, float width)
    {
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.SetPosition(engine::Vec3{x, y, 0.0f});
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        floor.AddComponent<engine::BoxCollider>().SetSize({width, 16.0f});
        return floor;
    }
    // The hero's side attack as a box at a world point.
    engine::SceneObject& Attack(engine::Vec2 at)
    {
        engine::SceneObject& attack = heroObject.CreateChild(std::string(Player::kSideAttack));
        attack.SetLayer(engine::Layers::NameToLayer("Player Attack"));
        attack.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        auto& box = attack.AddComponent<engine::BoxCollider>();
        box.SetSize({10.0f, 10.0f});
        box.SetTrigger(true);
        return attack;
    }
};
} // namespace

// Digging positions snap to the nearest eighth, a half going to the even eighth.
TEST_F(DiggersTest, MillbugDigPositionsSnapToEighths)
{
    const std::pair<float, float> cases[] = {{1.0f / 16.0f, 0.0f}, {3.0f / 16.0f, 0.25f}, {-1.0f / 16.0f, 0.0f},
                                             {0.3f, 0.25f},        {-5.0f / 16.0f, -0.25f}, {10.0625f, 10.0f}};
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(MillBug::SnapToEighth(in), out) << in;
}

// It wakes only while its level is the stage's current one, then flies first: its spin begins only
// after a full flight, or at once after a hit while flying.
TEST_F(DiggersTest, MillbugWakesOnlyInTheCurrentLevelAndFliesFirst)
{
    HeroAt({120.0f, -100.0f});
    stage.m_CurrentLevel = &otherLevel;
    MillBug& bug = Bug(engine::Vec3{100.0f, -100.0f, 0.0f});
    bug.m_FlyingTime = 20;
    StepFixed(40);
    EXPECT_FALSE(bug.m_InitialActivated) << "the hero is near, but the level is not current";
    stage.m_CurrentLevel = &level;
    StepFixed(2);
    ASSERT_TRUE(bug.m_InitialActivated);
    EXPECT_EQ(bug.m_Anim->GetCurrentAnimation(), "flying");
    int flew = 1;   // the step after waking already flew
    while (bug.m_Anim->GetCurrentAnimation() == "flying" && flew < 100) {
        StepFixed();
        ++flew;
    }
    EXPECT_EQ(bug.m_Anim->GetCurrentAnimation(), "spin start");
    EXPECT_EQ(flew, 21) << "20 steps of flight, then the spin";

    MillBug& other = Bug(engine::Vec3{300.0f, -100.0f, 0.0f});
    other.m_FlyingTime = 1000;
    StepFixed();
    other.m_InitialActivated = true;
    StepFixed(3);
    ASSERT_EQ(other.m_Anim->GetCurrentAnimation(), "flying");
    other.m_Enemy->TakeHit(false, 0.5f, nullptr, &hero, false, true, false, nullptr, nullptr);
    EXPECT_EQ(other.m_ChaseTimer, 0);
    for (int step = 0; step < 40 && other.m_Anim->GetCurrentAnimation() == "flying"; ++step) StepFixed();
    EXPECT_EQ(other.m_Anim->GetCurrentAnimation(), "spin start") << "once the knock-back is over";
}

// During its spin hits are blocked, deflecting it away from the hero and leaving at least the
// after-hit spin; a war horn or an explosion still hurts it.
// Every step of the wind-up asks for the whirr again: stopped mid wind-up it comes back on the next
// step, and once the spin runs it is no longer asked for.
TEST_F(DiggersTest, MillbugWhirrsThroughTheWholeWindUp)
{
    engine::ToneDescription tone;
    std::vector<SoundManager::SOUND> sounds{{std::string(MillBug::kSpinSound), {engine::AudioClip::Synthesize(std::string(MillBug::kSpinSound), tone, 8000)}}};
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(sounds, std::vector<SoundManager::SOUND>{});
    HeroAt({60.0f, -100.0f});
    MillBug& bug = Bug(engine::Vec3{100.0f, -100.0f, 0.0f});
    StepFixed();
    bug.m_InitialActivated = true;
    bug.m_ChaseTimer = 0;
    StepFixed();
    ASSERT_EQ(bug.m_Anim->GetCurrentAnimation(), "spin start");
    int windUpSteps = 0;
    while (bug.m_Anim->GetCurrentAnimation() == "spin start" && windUpSteps < 60) {
        sound.StopSound(MillBug::kSpinSound);
        StepFixed();
        ++windUpSteps;
        if (bug.m_Anim->GetCurrentAnimation() == "spin start") { EXPECT_TRUE(sound.IsSoundPlaying(MillBug::kSpinSound)) << "wind-up step " << windUpSteps; }
    }
    ASSERT_GT(windUpSteps, 2);
    ASSERT_EQ(bug.m_Anim->GetCurrentAnimation(), "spinning");
    sound.StopSound(MillBug::kSpinSound);
    StepFixed(3);
    EXPECT_FALSE(sound.IsSoundPlaying(MillBug::kSpinSound)) << "the running spin asks for no whirr";
}

TEST_F(DiggersTest, MillbugSpinBlocksHitsButTheHornAndExplosionsHurt)
{
    struct Case {
        const char* name;
        const char* relic;
        bool explosion;
        bool hurts;
    };
    const Case cases[] = {
        {"a shovel hit", "", false, false}, {"the war horn", "WAR_HORN", false, true}, {"an explosion", "", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroAt({60.0f, -100.0f});
        MillBug& bug = SpinningBug(engine::Vec3{100.0f, -100.0f, 0.0f});
        bug.m_Enemy->m_Health = 5.0f;
        bug.m_ChaseTimer = bug.m_ChaseTime - 5;
        const engine::Vec2 move = bug.m_Move;
        DoDamage& source = MakeSource("source", engine::Vec3{-500.0f, -500.0f, 0.0f});
        source.m_RelicId = c.relic;
        source.m_IsExplosion = c.explosion;
        bug.m_Enemy->TakeHit(false, 1.0f, nullptr, &hero, false, true, false, &source, nullptr);
        EXPECT_EQ(bug.m_Enemy->m_Health < 5.0f, c.hurts);
        EXPECT_EQ(bug.m_ChaseTimer, bug.m_ChaseTime - bug.m_ChaseTimeAfterHit);
        EXPECT_NEAR(bug.m_Move.x - move.x, bug.m_KnockbackWhileSpinning, 0.01f) << "pushed away from the hero (to the right)";
        engine::Destroy(&source.GetObject());
        engine::Destroy(&bug.GetObject());
        StepFixed();
    }
}

// The sight test: a hero in front, at most 40 above and less than 140 below, within range.
TEST_F(DiggersTest, BolthoofSightLimits)
{
    struct Case {
        const char* name;
        float dx;
        float dy;   // hero minus bolthoof, world y up
        bool charges;
    };
    const Case cases[] = {
        {"in front, level", 100.0f, 0.0f, true}, {"behind", -100.0f, 0.0f, false},  {"at the same x", 0.0f, 0.0f, false},
        {"39 above", 100.0f, 39.0f, true},       {"40 above", 100.0f, 40.0f, false}, {"139 below", 100.0f, -139.0f, true},
        {"140 below", 100.0f, -140.0f, false},   {"149 ahead", 149.0f, 0.0f, true},  {"150 ahead", 150.0f, 0.0f, false},
    };
    Bolthoof& hoof = Hoof(engine::Vec3{100.0f, -100.0f, 0.0f});
    hoof.m_Enemy->m_Inactive = true;   // only the direct test below
    StepFixed();
    hoof.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);   // no fall meanwhile
    const engine::Vec3 at = hoof.GetObject().Position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroAt({at.x + c.dx, at.y + c.dy});
        hoof.m_Anim->StopState(Bolthoof::CHARGING);
        hoof.CheckLineOfSight(&hero);
        EXPECT_EQ(hoof.Charging(), c.charges);
    }
}

// Charging on open ground: it backs off for 15 steps, then gains 0.12 a step up to 5.
TEST_F(DiggersTest, BolthoofRevsUpThenGainsSpeedToItsTop)
{
    Floor(200.0f, -120.0f, 1000.0f);   // top at -112, a cell line: the root stands 16 above it
    Bolthoof& hoof = Hoof(engine::Vec3{100.0f, -96.0f, 0.0f});
    StepFixed(5);
    HeroAt({200.0f, -96.0f});
    StepFixed();
    ASSERT_TRUE(hoof.Charging());
    const float start = hoof.GetObject().Position().x;
    std::vector<float> speeds;
    for (int step = 0; step < 80; ++step) {
        StepFixed();
        speeds.push_back(hoof.m_CurrentSpeed);
        if (step < 10) { EXPECT_LE(hoof.GetObject().Position().x, start) << "backing off"; }
    }
    EXPECT_NEAR(hoof.GetObject().Position().y, -96.0f, 0.01f) << "on the cell line";
    float peak = 0.0f;
    for (size_t i = 1; i < speeds.size(); ++i) {
        peak = std::max(peak, speeds[i]);
        EXPECT_LE(speeds[i], 5.0f + 1e-4f);
        if (speeds[i - 1] > 1.8f && speeds[i] < 5.0f) { EXPECT_NEAR(speeds[i] - speeds[i - 1], 0.12f, 1e-4f) << i; }
    }
    EXPECT_FLOAT_EQ(peak, 5.0f);
}

// On the ground the charge stands on the cell line at the level's depth, whatever depth it had.
TEST_F(DiggersTest, BolthoofChargeOnTheGroundTakesTheLevelsDepth)
{
    Floor(200.0f, -120.0f, 1000.0f);
    levelObject.SetPosition(engine::Vec3{0.0f, 0.0f, 2.0f});
    Bolthoof& hoof = Hoof(engine::Vec3{100.0f, -96.0f, 7.0f});
    StepFixed(5);
    EXPECT_FLOAT_EQ(hoof.GetObject().Position().z, 7.0f) << "standing, it keeps its depth";
    HeroAt({200.0f, -96.0f});
    StepFixed(3);
    ASSERT_TRUE(hoof.Charging());
    EXPECT_FLOAT_EQ(hoof.GetObject().LocalPosition().z, 0.0f);
    EXPECT_FLOAT_EQ(hoof.GetObject().Position().z, 2.0f);
    EXPECT_NEAR(hoof.GetObject().Position().y, -96.0f, 0.01f);
}

// The shield: a hero level with it (same x) counts as in front; a bop on the shield is blocked from
// any side; hits that miss the shield, or come while no attack is out, get through and switch the body
// collider off.
TEST_F(DiggersTest, BolthoofShieldBlocksFromTheFrontAndAbove)
{
    struct Case {
        const char* name;
        float heroDx;        // hero x minus the bolthoof's
        bool bop;
        bool attackOnShield;
        bool attackOut;
        bool blocked;
    };
    const Case cases[] = {
        {"side hit from the same x on the shield", 0.0f, false, true, true, true},
        {"side hit from in front on the shield", 30.0f, false, true, true, true},
        {"side hit from behind reaching the shield", -30.0f, false, true, true, false},
        {"bop from behind landing on the shield", -30.0f, true, true, true, true},
        {"bop missing the shield", 30.0f, true, false, true, false},
        {"no attack out", 30.0f, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bolthoof& hoof = Hoof(engine::Vec3{100.0f, -100.0f, 0.0f});
        hoof.m_Enemy->m_Inactive = true;
        hoof.m_Enemy->m_Health = 5.0f;
        StepFixed();
        hoof.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);   // no fall meanwhile
        // The attack box would hit the hurtbox by contact: only the call below may hit.
        hoof.m_Enemy->m_MainColliderObject->SetActive(false);
        HeroAt({100.0f + c.heroDx, -100.0f});
        engine::SceneObject& attack = Attack(c.attackOnShield ? hoof.m_VeravaCollider->GetObject().Position2D() : engine::Vec2{100.0f, -140.0f});
        attack.SetActive(c.attackOut);
        StepFixed();
        hoof.m_CurrentSpeed = 2.0f;
        hoof.m_Enemy->TakeHit(c.bop, 1.0f, nullptr, &hero, false, true, false, nullptr, nullptr);
        EXPECT_EQ(hoof.m_Enemy->m_Health == 5.0f, c.blocked);
        EXPECT_EQ(hoof.m_CurrentSpeed == 0.0f, c.blocked);
        const auto* box = hoof.m_ContainerObject->FindChild("body")->GetComponent<engine::BoxCollider>();
        EXPECT_EQ(box->IsEnabled(), c.blocked);
        engine::Destroy(&attack);
        engine::Destroy(&hoof.GetObject());
        StepFixed();
    }
}

// Ramming a wall ends the dash: it dies and throws off its debris.
TEST_F(DiggersTest, BolthoofDiesAtAWall)
{
    Floor(200.0f, -120.0f, 1000.0f);
    engine::SceneObject& wall = world.CreateObject("wall");
    wall.SetPosition(engine::Vec3{260.0f, -90.0f, 0.0f});
    wall.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    wall.AddComponent<engine::BoxCollider>().SetSize({16.0f, 60.0f});
    Bolthoof& hoof = Hoof(engine::Vec3{100.0f, -96.0f, 0.0f});
    const engine::Handle<engine::SceneObject> object(&hoof.GetObject());
    std::vector<engine::Handle<engine::SceneObject>> debris;
    for (engine::SceneObject* piece : hoof.m_Debris) debris.emplace_back(piece);
    StepFixed(3);
    HeroAt({180.0f, -96.0f});
    bool dead = false;
    for (int step = 0; step < 200 && !dead; ++step) {
        StepFixed();
        dead = !object.Get() || hoof.m_Enemy->IsDead();
    }
    EXPECT_TRUE(dead);
    for (const auto& piece : debris) {
        ASSERT_NE(piece.Get(), nullptr);
        EXPECT_TRUE(piece.Get()->ActiveSelf());
        EXPECT_EQ(piece.Get()->Parent(), nullptr);
    }
}

// The spin's sideways shake moves the millbug's picture, a child of its own, never its body: the
// body and hurtbox stay where physics puts them, and the picture comes back when the spin stops.
TEST_F(DiggersTest, MillbugShakesItsPictureNotItsBody)
{
    HeroAt({60.0f, -100.0f});
    MillBug& bug = SpinningBug(engine::Vec3{100.0f, -100.0f, 0.0f});
    ASSERT_NE(bug.m_SpriteObject, nullptr);
    ASSERT_NE(bug.m_SpriteObject, &bug.GetObject());
    EXPECT_EQ(bug.m_SpriteObject->Parent(), &bug.GetObject());
    ASSERT_NE(bug.m_Enemy->m_SpriteRenderer, nullptr);
    EXPECT_EQ(&bug.m_Enemy->m_SpriteRenderer->GetObject(), bug.m_SpriteObject) << "the enemy tints the picture";
    EXPECT_EQ(bug.m_Anim->GetSpriteRenderer(), bug.m_Enemy->m_SpriteRenderer) << "the frames show on it";
    EXPECT_EQ(bug.GetObject().GetComponent<engine::SpriteRenderer>(), nullptr) << "nothing draws on the body";
    const engine::Vec3 body = bug.GetObject().Position();
    const engine::Vec3 hurtbox = bug.m_Enemy->m_MainColliderObject->LocalPosition();
    bug.DoSpinChase(true);
    const float expect = 2.0f * std::cos(3.0f * static_cast<float>(bug.m_Anim->AnimationTimer()));
    EXPECT_FLOAT_EQ(bug.m_SpriteObject->LocalPosition().x, expect);
    EXPECT_FLOAT_EQ(bug.GetObject().Position().x, body.x);
    EXPECT_FLOAT_EQ(bug.GetObject().Position().y, body.y);
    EXPECT_FLOAT_EQ(bug.m_Enemy->m_MainColliderObject->LocalPosition().x, hurtbox.x);
    bug.StopSpinning();
    EXPECT_FLOAT_EQ(bug.m_SpriteObject->LocalPosition().x, 0.0f);
}

// The dig sound's pitch is a draw of the run's generator, made on a step that digs and only then:
// the millbug's 0.9 plus up to 0.2 after its dig; the bolthoof's 0.9 to 1.1, its speed down to 3.
TEST_F(DiggersTest, DigPitchesAreRunDrawsAndOnlyOnADig)
{
    HeroAt({60.0f, -100.0f});
    MillBug& bug = SpinningBug(engine::Vec3{100.0f, -100.0f, 0.0f});
    bug.m_ChaseTimer = 0;
    {
        engine::RandomDrawRecorder draws;
        StepFixed();
        EXPECT_EQ(draws.Count(), 0) << "no dirt: no pitch";
    }
    // Dirt it may not cut (its set digs only with its own id) is met but not dug: no pitch either.
    diggersDirt.m_DigOnlyWithSameID = true;
    DirtAround(bug.GetObject().Position2D(), 1);
    {
        engine::RandomDrawRecorder draws;
        StepFixed();
        EXPECT_EQ(draws.Count(), 0) << "dirt met, none dug: no pitch";
    }
    diggersDirt.m_DigOnlyWithSameID = false;
    {
        engine::RandomDrawRecorder draws;
        StepFixed();
        ASSERT_GE(draws.Count(), 1);
        const engine::DrawRecord& pitch = draws.Draws().back();
        EXPECT_EQ(pitch.kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_DOUBLE_EQ(pitch.a, 0.0);
        EXPECT_NEAR(pitch.b, 0.2, 1e-6);
    }
    engine::Destroy(&bug.GetObject());
    StepFixed();

    // A charging bolthoof in the air over nothing, then with dirt at its dig point.
    HeroAt({300.0f, -300.0f});
    Bolthoof& hoof = Hoof(engine::Vec3{200.0f, -300.0f, 0.0f});
    StepFixed();
    ASSERT_TRUE(hoof.Charging());
    hoof.m_CurrentSpeed = 4.5f;
    {
        engine::RandomDrawRecorder draws;
        StepFixed();
        EXPECT_EQ(draws.Count(), 0) << "no dirt: no pitch";
        EXPECT_GT(hoof.m_CurrentSpeed, hoof.m_DigSlowSpeed);
    }
    const engine::Vec3 p = hoof.GetObject().Position();
    DirtAround({p.x + 16.0f, p.y + 4.0f}, 1);   // ahead, clear of its feet
    {
        engine::RandomDrawRecorder draws;
        StepFixed();
        EXPECT_FLOAT_EQ(hoof.m_CurrentSpeed, 3.0f) << "a dig slows it to 3";
        ASSERT_GE(draws.Count(), 1);
        const engine::DrawRecord& pitch = draws.Draws().back();
        EXPECT_EQ(pitch.kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_NEAR(pitch.a, 0.9, 1e-6);
        EXPECT_NEAR(pitch.b, 1.1, 1e-6);
    }
}
