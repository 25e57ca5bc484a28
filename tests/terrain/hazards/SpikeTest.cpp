/*
 * Checks which picture a spike shows, what it draws from the random generator and how it turns
 * into a flower. The fixture registers a spike template, records disarmed objects through the
 * damage service and gives the save context a session. A spike picks its look on the first step,
 * when its neighbours are in place, so the tests place the whole group and choose room type and
 * flower option before stepping. A flower then answers to Squish and rises again by counting
 * steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HazardTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "terrain/hazards/Spike.hpp"
#include "terrain/hazards/SpikeDressing.hpp"
#include "terrain/hazards/SpikeFlower.hpp"

namespace {

constexpr std::string_view kTestSpike = "test spike";

class StageSession final : public ISessionState {
public:
    int Stage() const override { return 1; }
};

class SpikeTest : public HazardTest {
protected:
    SpikeTest()
    {
        engine::Templates::Register(std::string(kTestSpike), [](engine::SceneObject& root, const engine::Value&) {
            // The flower option replaces this tag with Untagged, so it has to be present from the
            // start for the tests to see the change.
            root.SetTag("kill player");
            ObjectImporter& importer = root.AddComponent<ObjectImporter>();
            importer.m_AllowRotation = true;
            root.AddComponent<engine::BoxCollider>().SetSize({16.0f, 16.0f});
            Spike::Build(root);
        });
        SaveContext::SetSession(&session);
        // Each object whose damage is taken away is listed here, so a test can count how many
        // spikes were disarmed.
        HazardLinks::Services().removeDamage = [this](engine::SceneObject& o) { disarmed.push_back(&o); };
    }
    ~SpikeTest() override
    {
        // Both settings outlive the fixture: the flower option would leak into the next test, and
        // the save context would keep a pointer to the session member that is about to go.
        DifficultySettings::SetFeature(DifficultySettings::ID::SPIKES_TURNED_INTO_FLOWERS, false);
        SaveContext::SetSession(nullptr);
    }
    void Flowers(bool on) { DifficultySettings::SetFeature(DifficultySettings::ID::SPIKES_TURNED_INTO_FLOWERS, on); }
    Spike& At(int xe, int ye, int rotation = 0)
    {
        engine::SceneObject& o = Place(kTestSpike, xe, ye);
        o.SetLocalRotation(static_cast<float>(rotation));
        const ObjectImporter::INIT_DATA data = Data("Spike", xe, ye, rotation);
        if (SpikeFlower* f = o.GetComponentInChildren<SpikeFlower>(true)) f->Setup(&level.terrain, data);
        Spike& spike = *o.GetComponent<Spike>();
        spike.Setup(&level.terrain, data);
        return spike;
    }
    static SpikeFlower& FlowerOf(Spike& spike) { return *spike.GetObject().GetComponentInChildren<SpikeFlower>(true); }

    StageSession session;
    std::vector<engine::SceneObject*> disarmed;
};

TEST_F(SpikeTest, PictureFollowsTheSpikyNeighbours)
{
    struct Case {
        const char* what;
        std::vector<Int2> tiles;   // editor tiles of the spikes; the first is looked at
        int rotation;
        const char* picture;
    };
    // The picture "left" is the left end of a row, with its neighbour on the spike's own right.
    // Turned by 180, a neighbour at higher x lies on the spike's own left, which gives "right". At
    // 90 the spike's right points up, so tile (3, 6) above (3, 7) gives "left"; at -90 the same
    // pair gives "right".
    const Case cases[] = {
        {"left edge, neighbour right", {{0, 2}, {1, 2}}, 0, "left"},
        {"between two", {{1, 2}, {0, 2}, {2, 2}}, 0, "middle"},
        {"neighbour left", {{2, 2}, {1, 2}}, 0, "right"},
        {"upside down, neighbour right", {{0, 2}, {1, 2}}, 180, "right"},
        {"alone", {{4, 2}}, 0, "single"},
        {"diagonal is no neighbour", {{4, 2}, {5, 3}}, 0, "single"},
        {"bottom row, neighbour above", {{3, 7}, {3, 6}}, 90, "left"},
        {"bottom row turned the other way", {{3, 7}, {3, 6}}, -90, "right"},
        {"vertical, neighbour below", {{3, 5}, {3, 6}}, -90, "left"},
        {"right edge row, neighbour left", {{11, 2}, {10, 2}}, 0, "right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGroundLevel room(world, 12, 8);
        std::vector<Spike*> spikes;
        for (Int2 t : c.tiles) {
            engine::SceneObject* o = engine::Templates::TryInstantiate(kTestSpike, {}, &room.terrain.LevelObject());
            Spike& s = *o->GetComponent<Spike>();
            s.Setup(&room.terrain, Data("Spike", t.x, t.y, c.rotation));
            spikes.push_back(&s);
        }
        // The spike under test is set up before its neighbours and still has to count them, so the
        // picture is chosen in this step and not in Setup.
        StepFixed(1);
        EXPECT_EQ(spikes[0]->AnimationName(), c.picture);
        EXPECT_EQ(spikes[0]->m_Anim->GetCurrentAnimation(), c.picture);
        engine::Destroy(&room.terrain.LevelObject());
        StepFixed(1);
    }
}

TEST_F(SpikeTest, GenieBossRoomShowsAGeniePictureWhateverTheNeighbours)
{
    level.terrain.m_SpecialRoomType = Spike::kSpecialRoomGenieBoss;
    std::vector<Spike*> spikes;
    for (int x = 0; x < 6; ++x) spikes.push_back(&At(x, 3));
    StepFixed(1);
    for (Spike* s : spikes) {
        EXPECT_TRUE(s->AnimationName() == "genie boss a" || s->AnimationName() == "genie boss b") << s->AnimationName();
    }
}

// A spike's looks draw on the run's generator: in the genie boss room one draw picks its picture;
// its particles draw a 1-in-70 chance on each step past the 20th, none past the 110th (forced), and
// an x then a y in [-5, 5] for each particle.
TEST_F(SpikeTest, SpikeLooksDrawOnTheRunGenerator)
{
    level.terrain.m_SpecialRoomType = Spike::kSpecialRoomGenieBoss;
    Spike& spike = At(2, 3);
    std::vector<engine::DrawRecord> all;
    {
        // The inner scope ends this recorder before the next one starts, so the first step, the
        // silent steps and the long run are counted apart.
        engine::RandomDrawRecorder draws;
        StepFixed(1);
        ASSERT_GE(draws.Count(), 1);
        const engine::DrawRecord& pick = draws.Draws()[0];
        EXPECT_EQ(pick.kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(pick.a, 0.0);
        EXPECT_EQ(pick.b, 2.0);
        EXPECT_EQ(spike.AnimationName(), pick.result == 0.0 ? "genie boss a" : "genie boss b");
        EXPECT_EQ(draws.Count(), 1);
    }
    {
        engine::RandomDrawRecorder quiet;
        StepFixed(19);
        EXPECT_EQ(quiet.Count(), 0) << "no chance drawn up to the 20th step";
    }
    engine::RandomDrawRecorder draws;
    StepFixed(400);
    all.insert(all.end(), draws.Draws().begin(), draws.Draws().end());
    int chances = 0, particles = 0;
    // Reads the record as a stream. A draw from 0 to 70 is a chance and, unless it gave 0, stands
    // alone; a winning chance is followed by two offsets. Offsets with no chance before them
    // belong to a forced particle and go through the same check.
    for (size_t i = 0; i < all.size();) {
        const engine::DrawRecord& d = all[i];
        const bool chance = d.kind == engine::DrawKind::RANGE_INT && d.a == 0.0 && d.b == 70.0;
        if (chance) {
            ++chances;
            ++i;
            if (d.result != 0.0) continue;
        }
        ASSERT_LE(i + 2, all.size()) << "a particle's offsets follow";
        for (size_t k = i; k < i + 2; ++k) {
            EXPECT_EQ(all[k].kind, engine::DrawKind::RANGE_FLOAT) << k;
            EXPECT_EQ(all[k].a, -5.0) << k;
            EXPECT_EQ(all[k].b, 5.0) << k;
        }
        ++particles;
        i += 2;
    }
    EXPECT_GE(particles, 3) << "401 steps hold at least three forced particles";
    // A forced particle takes a wait of about 110 steps, so 420 / 110 leaves room for three, and
    // the 4 allows one to spare. The other particles must each have cost a winning chance.
    EXPECT_GE(chances, particles - 4) << "besides the forced ones, each particle follows a chance";
}

TEST_F(SpikeTest, FlowerOptionDisarmsTheSpikeAndShowsAFlower)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "flowers" : "spikes");
        Flowers(on);
        disarmed.clear();
        Spike& left = At(0, 4);
        Spike& right = At(1, 4);
        StepFixed(1);
        SpikeFlower& flower = FlowerOf(left);
        EXPECT_EQ(flower.GetObject().ActiveInHierarchy(), on);
        EXPECT_EQ(left.m_Sr->IsEnabled(), !on);
        EXPECT_EQ(left.GetObject().Tag(), on ? "Untagged" : "kill player");
        EXPECT_EQ(disarmed.size(), on ? 2u : 0u);
        if (on) {
            EXPECT_EQ(flower.AnimationName(), "left");
            EXPECT_EQ(flower.m_Anim->GetCurrentAnimation(), "left");
            EXPECT_TRUE(left.GetObject().GetComponent<engine::BoxCollider>()->IsEnabled()) << "a small flower keeps the body";
        }
        engine::Destroy(&left.GetObject());
        engine::Destroy(&right.GetObject());
        // Tiles 0 and 1 of row 4 are cells (0, 8) and (2, 8). Their spike marks are taken out by
        // hand, so the second round starts from unmarked cells.
        level.terrain.m_Front->RemoveProperty(0, 8, TileGrid::TILEABLE_SPIKE);
        level.terrain.m_Front->RemoveProperty(2, 8, TileGrid::TILEABLE_SPIKE);
        StepFixed(1);
    }
}

TEST_F(SpikeTest, FlowerGivesAnIronBootedHeroOneGemAndBendsBack)
{
    Flowers(true);
    RecordGems();
    HazardHero hero;
    hero.ironBoots = false;
    // The service reads the local hero by reference, so changing ironBoots below takes effect at
    // the next Squish.
    HazardLinks::Services().hero = [&hero] { return std::optional<HazardHero>(hero); };
    Spike& spike = At(5, 4);
    StepFixed(1);
    SpikeFlower& flower = FlowerOf(spike);
    const std::string base = flower.AnimationName();
    flower.Squish();
    EXPECT_EQ(flower.m_Anim->GetCurrentAnimation(), base + " stepped");
    EXPECT_TRUE(gems.empty()) << "plain boots";
    hero.ironBoots = true;
    // The first of these two calls pays the gem; the second shows that a flower pays once only.
    flower.Squish();
    flower.Squish();
    ASSERT_EQ(gems.size(), 1u);
    EXPECT_EQ(gems[0].value, 1);
    EXPECT_FLOAT_EQ(gems[0].position.y, flower.GetObject().Position().y + 16.0f);
    EXPECT_TRUE(flower.HasSpawnedGem());
    // Counted from the last Squish: the flower stays bent for three steps and rises on the fourth.
    StepFixed(3);
    EXPECT_EQ(flower.m_Anim->GetCurrentAnimation(), base + " stepped") << "three steps untouched";
    StepFixed(1);
    EXPECT_EQ(flower.m_Anim->GetCurrentAnimation(), base);
}

// A flower's gem throws a spark on three run draws: its variant (0 to 2), x in [-10, 10], y in [0, 12];
// its appear sparkles draw an x in [-10, 10] and a y in [-12, 12] each, one per 8 frames.
TEST_F(SpikeTest, FlowerSparksDrawOnTheRunGenerator)
{
    Flowers(true);
    RecordGems();
    HazardHero hero;
    hero.ironBoots = true;
    HazardLinks::Services().hero = [&hero] { return std::optional<HazardHero>(hero); };
    Spike& spike = At(5, 4);
    StepFixed(1);
    SpikeFlower& flower = FlowerOf(spike);
    struct Range {
        engine::DrawKind kind;
        double lo, hi;
    };
    // An ASSERT in a lambda leaves only the lambda, so a wrong count skips the comparison by index
    // but lets the test go on.
    auto expect = [](const std::vector<engine::DrawRecord>& got, const std::vector<Range>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].kind, want[i].kind) << i;
            EXPECT_EQ(got[i].a, want[i].lo) << i;
            EXPECT_EQ(got[i].b, want[i].hi) << i;
        }
    };
    {
        engine::RandomDrawRecorder draws;
        flower.Squish();
        ASSERT_EQ(gems.size(), 1u);
        expect(draws.Draws(), {{engine::DrawKind::RANGE_INT, 0, 3}, {engine::DrawKind::RANGE_FLOAT, -10, 10},
                               {engine::DrawKind::RANGE_FLOAT, 0, 12}});
    }
    engine::RandomDrawRecorder draws;
    flower.AppearParticles();
    StepFixed(30);
    std::vector<Range> want;
    // At one sparkle per 8 frames, 30 steps give 3 sparkles and so 6 draws; since the count must
    // match exactly, nothing else may draw meanwhile.
    for (int i = 0; i < 3; ++i) {
        want.push_back({engine::DrawKind::RANGE_FLOAT, -10, 10});
        want.push_back({engine::DrawKind::RANGE_FLOAT, -12, 12});
    }
    expect(draws.Draws(), want);
}

TEST_F(SpikeTest, FlowerUnderASandBlockStaysSteppedAndGivesNoGem)
{
    Flowers(true);
    RecordGems();
    HazardLinks::Services().hero = [] {
        HazardHero hero;
        hero.ironBoots = true;
        return std::optional<HazardHero>(hero);
    };
    engine::SceneObject& sand = world.CreateObject("sand block");
    Spike& spike = At(5, 4);
    // Set before the first step so that the flower starts out pressed down.
    FlowerOf(spike).m_Sandblock = &sand;
    StepFixed(1);
    SpikeFlower& flower = FlowerOf(spike);
    const std::string base = flower.AnimationName();
    EXPECT_TRUE(base == "single" || base == "single alt") << base;
    EXPECT_EQ(flower.m_Anim->GetCurrentAnimation(), base + " stepped");
    // Even an iron-booted hero gets nothing here, and ten steps, well past the usual four, do not
    // raise the flower.
    flower.Squish();
    StepFixed(10);
    EXPECT_EQ(flower.m_Anim->GetCurrentAnimation(), base + " stepped");
    EXPECT_TRUE(gems.empty());
    // An inactive sand block counts as gone, and the flower rises within the usual four steps.
    sand.SetActive(false);
    StepFixed(4);
    EXPECT_EQ(flower.m_Anim->GetCurrentAnimation(), base) << "the sand block is gone";
}

TEST_F(SpikeTest, CurseRaisesTheDamageOnlyOfSpikesCarryingTheEffect)
{
    std::vector<std::pair<engine::SceneObject*, int>> damage;
    HazardLinks::Services().setDamagePoints = [&damage](engine::SceneObject& o, int points) {
        damage.emplace_back(&o, points);
        return true;
    };
    Spike& cursed = At(1, 2);
    Spike& plain = At(4, 2);
    engine::SceneObject* effect = plain.GetObject().FindChild("cursed spike particles");
    ASSERT_NE(effect, nullptr);
    // The effect child is what marks a spike for the curse; without it this one must be passed
    // over.
    engine::Destroy(effect);
    StepFixed(1);
    SpikeDressing::ChangeSpikeDamage(level.terrain.LevelObject());
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0].first, &cursed.GetObject());
    EXPECT_EQ(damage[0].second, SpikeDressing::kCursedDamagePoints);
    EXPECT_TRUE(cursed.GetObject().FindChild("cursed spike particles")->ActiveSelf());
}

TEST_F(SpikeTest, WishTurnsEverySpikeOfTheLevelIntoAFlower)
{
    Spike& a = At(1, 2);
    Spike& b = At(2, 2);
    StepFixed(1);
    EXPECT_FALSE(FlowerOf(a).GetObject().ActiveInHierarchy());
    // The flower option stays off here: the call reaches the spikes through the level object and
    // must disarm both, as the option would.
    SpikeDressing::TurnSpikesIntoFlowers(level.terrain.LevelObject(), true);
    StepFixed(1);
    for (Spike* s : {&a, &b}) {
        EXPECT_TRUE(FlowerOf(*s).GetObject().ActiveInHierarchy());
        EXPECT_FALSE(s->m_Sr->IsEnabled());
    }
    EXPECT_EQ(disarmed.size(), 2u);
}

} // namespace
