/*
 * Checks the bookkeeping of the hero's companions: adding them, sorting them into lists, putting
 * them away and bringing them back. The fixture registers one template that builds a bare Familiar
 * and points several types at it, so the manager is tested without the companions' own behaviour.
 * Tests share state with the manager through the saved figure key and the static hooks; feat hooks
 * and the session story are cleared by the tests that set them. Waking reads that key, so a test
 * that wants a figure back must write it before building the manager. After putting companions
 * away, tests step the world before reading the lists.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Files.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Physics.hpp"
#include "gear/GearInstall.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "player/hero/Player.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/SessionServices.hpp"
#include "items/follow/ItemFollow.hpp"
#include "save/SaveTestSupport.hpp"

namespace {

using Type = Familiar::FamiliarType;

class PlayerFamiliarManagerTest : public savetest::SaveTest {
protected:
    PlayerFamiliarManagerTest()
    {
        SaveManager::Initialize();
        // The template ignores its arguments and adds a bare Familiar, so the m_Type and
        // m_AppearType that tests read back cannot come from here; they are set on the way through
        // AddFamiliar.
        engine::Templates::Register("test familiar", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<Familiar>();
        });
    }
    PlayerFamiliarManager& MakeManager(bool withTemplates)
    {
        engine::SceneObject& o = world.CreateObject("hero");
        // The object stays inactive until the template list is filled. Waking brings back a saved
        // figure companion, so on an active object that would be tried while no type had a
        // template yet.
        o.SetActive(false);
        PlayerFamiliarManager& m = o.AddComponent<PlayerFamiliarManager>();
        if (withTemplates) {
            // A type missing from this list cannot be added, so a test that needs another
            // companion has to extend it. The six cover the plain, flying and figure kinds that
            // the list tests tell apart.
            for (Type t : {Type::Grivane, Type::Fruddle, Type::Fairy, Type::Glubb, Type::Amiibo_Delvar, Type::Zudozeda}) {
                m.m_Familiars_prefabs.push_back({t, "test familiar"});
            }
        }
        o.SetActive(true);
        return m;
    }
    // Keeps the order of the list, so comparing its result checks the order of the companions as
    // well as which ones are there.
    static std::vector<Type> Types(const std::vector<Familiar*>& list)
    {
        std::vector<Type> out;
        for (const Familiar* f : list) out.push_back(f->m_Type);
        return out;
    }
    // Adds with no egg and no figure spawn, as sibling 1. Tests that care about the third, fourth
    // or seventh argument (egg, figure spawn, sibling) call AddFamiliar directly.
    Familiar* Add(PlayerFamiliarManager& m, Type t) { return m.AddFamiliar(t, false, nullptr, false, false, false, 1, -1, -1); }
};

// The key is an untrusted number that must name a figure type. Reading 4 gives Amiibo_Delvar and
// leaves the key alone. Reading 3 (a plain companion), 9 or 12 gives None, logs an error and
// writes -1 back, so the next read finds the normal empty value. A missing key and -1 both mean no
// figure and pass without a warning.
TEST_F(PlayerFamiliarManagerTest, CurrentAmiiboReadsOnlyFigureTypes)
{
    struct Case {
        const char* name;
        int stored;       // -2: no key
        Type expected;
        bool rewritten;
    };
    const Case cases[] = {{"missing", -2, Type::None, false},       {"none", -1, Type::None, false},
                          {"delvar", 4, Type::Amiibo_Delvar, false}, {"ostrum", 8, Type::Amiibo_Ostrum, false},
                          {"a glubb", 3, Type::None, true},         {"none as a number", 9, Type::None, true},
                          {"past the table", 12, Type::None, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first gives the "missing" row a key that really is absent, and keeps any row
        // from seeing the value the row before it left.
        SaveManager::DeleteKey(PlayerFamiliarManager::CURRENT_AMIIBO_KEY);
        if (c.stored != -2) SaveManager::SetInt(PlayerFamiliarManager::CURRENT_AMIIBO_KEY, c.stored);
        engine::LogCapture log;
        EXPECT_EQ(PlayerFamiliarManager::GetCurrentAmiibo(), c.expected);
        if (c.rewritten) {
            // The fallback 0 differs from -1, so this passes only when -1 was really written; a
            // key that had just been deleted would read as 0.
            EXPECT_EQ(SaveManager::GetInt(PlayerFamiliarManager::CURRENT_AMIIBO_KEY, 0), -1);
            EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "which is no figure companion"));
        } else {
            EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
        }
    }
}

// A missing template must be an error and a null result, never a half-made companion. The calls
// after it check that no operation relies on there being at least one companion.
TEST_F(PlayerFamiliarManagerTest, WithoutTemplatesNothingIsAdded)
{
    PlayerFamiliarManager& m = MakeManager(false);
    engine::LogCapture log;
    EXPECT_EQ(Add(m, Type::Grivane), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no template for familiar type 0; nothing added"));
    EXPECT_TRUE(m.GetAllFamiliarsAndAmiiboFamiliars().empty());
    // Every operation runs over the empty lists.
    m.DisableAllFamiliars(false, true, false);
    m.ReenableAllFamiliars(false);
    m.SnapAllFamiliars();
    m.OnPlayerDamaged();
    m.SetInShop(true, {}, true);
    m.StartFamiliarsReappearFromTunnel(Familiar::ReappearType::TUNNEL_LOOP, 0);
    // The shop state belongs to the manager and not to its companions, so it is set even when
    // there is nobody to pass it on to.
    EXPECT_TRUE(m.familiarsAreInShop);
    EXPECT_TRUE(m.LastDisabledFamiliarsInfo().empty());
}

// The lists overlap. The delvar is in both the figure list and the flying list, the glubb only in
// the plain one, and the grivane and zudozeda in the plain and flying ones. Each list keeps the
// order in which its members were added.
TEST_F(PlayerFamiliarManagerTest, ListsFollowTheKinds)
{
    PlayerFamiliarManager& m = MakeManager(true);
    Familiar* grivane = Add(m, Type::Grivane);
    Add(m, Type::Glubb);
    Add(m, Type::Zudozeda);
    Familiar* delvar = m.AddFamiliar(Type::Amiibo_Delvar, false, nullptr, true, false, false, 1, -1, -1);
    ASSERT_NE(delvar, nullptr);
    EXPECT_EQ(Types(m.GetAllFamiliars()), (std::vector<Type>{Type::Grivane, Type::Glubb, Type::Zudozeda}));
    EXPECT_EQ(Types(m.GetAmiiboFamiliars()), std::vector<Type>{Type::Amiibo_Delvar});
    EXPECT_EQ(Types(m.GetFlyingFamiliars()), (std::vector<Type>{Type::Grivane, Type::Zudozeda, Type::Amiibo_Delvar}));
    EXPECT_EQ(delvar->m_AppearType, Familiar::APPEAR_TYPE::AMIIBO_SPAWN);
    // The enum's own number is what gets saved, so renumbering FamiliarType would change what an
    // existing save means.
    EXPECT_EQ(SaveManager::GetInt(PlayerFamiliarManager::CURRENT_AMIIBO_KEY), 4);
    // The index counts places in the flying list: the grivane was added first and gets 0. A
    // companion that is not in that list gets -1, as the delvar does once it is removed.
    EXPECT_EQ(m.GetFlyingFamiliarIndex(*grivane), 0);
    // This removal also sets the saved key to -1; with 4 left there, the figure would return at
    // the next waking. No step runs before the index lookup below, which still uses the reference.
    m.RemoveFamiliar(*delvar, true, false, true);
    EXPECT_EQ(SaveManager::GetInt(PlayerFamiliarManager::CURRENT_AMIIBO_KEY), -1);
    EXPECT_EQ(m.GetFlyingFamiliarIndex(*delvar), -1);
}

// How a companion appears: the egg's own twins flag decides, so the first twin appears as a twin too.
TEST_F(PlayerFamiliarManagerTest, AppearTypeFollowsTheEgg)
{
    PlayerFamiliarManager& m = MakeManager(true);
    ItemFollow& egg = world.CreateObject("egg").AddComponent<ItemFollow>();
    struct Case {
        const char* name;
        bool withEgg, twins, amiiboSpawn;
        // The twin rows differ only here, 1 against 2, and expect the same result. Code that
        // decided by the sibling number would fail the first row.
        int sibling;
        Familiar::APPEAR_TYPE expected;
    };
    const Case cases[] = {
        {"first twin", true, true, false, 1, Familiar::APPEAR_TYPE::FROM_EGG_TWINS},
        {"second twin", true, true, false, 2, Familiar::APPEAR_TYPE::FROM_EGG_TWINS},
        {"single egg", true, false, false, 1, Familiar::APPEAR_TYPE::FROM_EGG},
        {"summoned figure", false, false, true, 1, Familiar::APPEAR_TYPE::AMIIBO_SPAWN},
        {"console", false, false, false, 1, Familiar::APPEAR_TYPE::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One egg serves all the rows, so its flag is written every time. In rows without an egg a
        // null pointer is passed and the flag plays no part.
        egg.m_EggHasTwins = c.twins;
        Familiar* f = m.AddFamiliar(Type::Grivane, false, c.withEgg ? &egg : nullptr, c.amiiboSpawn, false, false, c.sibling,
                                    -1, -1);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->m_AppearType, c.expected);
    }
}

// PETS counts kinds, not companions: two grivanes count once and figure companions never.
TEST_F(PlayerFamiliarManagerTest, PetsFeatCountsDistinctKinds)
{
    std::vector<std::string> unlocked;
    // Sets the goal at two kinds for PETS and gives every other feat no target, so only PETS can
    // be reached here.
    StageFlowLinks::LevelHooks().featTarget = [](const std::string& f) -> std::optional<int> {
        return f == "PETS" ? std::optional<int>(2) : std::nullopt;
    };
    // The hook captures a local vector by reference, so it must be cleared before the test returns
    // or a later unlock would write to a dead object.
    StageFlowLinks::LevelHooks().unlockFeat = [&](const std::string& f) { unlocked.push_back(f); };
    PlayerFamiliarManager& m = MakeManager(true);
    Add(m, Type::Grivane);
    Add(m, Type::Grivane);
    EXPECT_EQ(m.DistinctFamiliarTypes(), 1);
    // The figure leaves the count at 1. Were it counted, the total would reach the target of 2 and
    // unlock the feat too early.
    m.AddFamiliar(Type::Amiibo_Delvar, false, nullptr, true, false, false, 1, -1, -1);
    EXPECT_EQ(m.DistinctFamiliarTypes(), 1);
    EXPECT_TRUE(unlocked.empty());
    // The fairy is the second kind: grivane, grivane, fairy makes 2, which meets the target. The
    // comparison with a one-element list also shows that the unlock came exactly once.
    Add(m, Type::Fairy);
    EXPECT_EQ(unlocked, std::vector<std::string>{"PETS"});
    StageFlowLinks::LevelHooks().featTarget = nullptr;
    StageFlowLinks::LevelHooks().unlockFeat = nullptr;
}

// On waking the saved figure companion comes back, except inside the end-of-game sequence.
TEST_F(PlayerFamiliarManagerTest, WakingBringsBackTheFigureOutsideTheEnding)
{
    struct EndingStory : ISessionStory {
        bool ending = false;
        bool IsEndOfGameSequence() const override { return ending; }
    } story;
    // The story lives on this test's stack while SessionServices holds a pointer to it, hence the
    // reset to null at the end.
    SessionServices::SetStory(&story);
    for (bool ending : {false, true}) {
        SCOPED_TRACE(ending);
        story.ending = ending;
        // Written anew on each pass and before MakeManager, because waking is the moment the key
        // is read. Both passes start from the same key, so only the ending flag can explain a
        // different count.
        SaveManager::SetInt(PlayerFamiliarManager::CURRENT_AMIIBO_KEY, static_cast<int>(Type::Amiibo_Delvar));
        PlayerFamiliarManager& m = MakeManager(true);
        EXPECT_EQ(m.GetAmiiboFamiliars().size(), ending ? 0u : 1u);
        // Destroys this pass's hero and steps the world before the next one is built, so two
        // managers do not stand side by side.
        engine::Destroy(&m.GetObject());
        StepFixed();
    }
    SessionServices::SetStory(nullptr);
}

// Only one stored set can wait at a time. A second stored disable does nothing until the first set
// has been brought back; otherwise it would overwrite the waiting companions, and the grivane and
// fairy would be lost.
TEST_F(PlayerFamiliarManagerTest, TwoStoredDisablesKeepTheFirstSet)
{
    PlayerFamiliarManager& m = MakeManager(true);
    // Health 2 and power level 2 mark these two, so the checks at the end can tell restored
    // companions from freshly made ones.
    Add(m, Type::Grivane)->Health = 2;
    Add(m, Type::Fairy)->m_PowerLevel = 2;
    Familiar* dying = Add(m, Type::Fruddle);
    dying->Health = 0;   // finishing its last act: neither stored nor removed
    m.AddFamiliar(Type::Amiibo_Delvar, false, nullptr, true, false, false, 1, -1, -1);

    m.DisableAllFamiliars(false, true, false);
    StepFixed();
    // The dying fruddle stays in the list because its health is 0, while the delvar is removed
    // like the others but is missing from the stored set.
    EXPECT_EQ(Types(m.GetAllFamiliarsAndAmiiboFamiliars()), std::vector<Type>{Type::Fruddle});
    ASSERT_EQ(m.LastDisabledFamiliarsInfo().size(), 2u);   // figure companions come back from the save key

    Add(m, Type::Glubb);
    m.DisableAllFamiliars(false, true, false);   // a set is waiting: nothing happens
    StepFixed();
    EXPECT_EQ(Types(m.GetAllFamiliarsAndAmiiboFamiliars()), (std::vector<Type>{Type::Fruddle, Type::Glubb}));

    m.ReenableAllFamiliars(false);
    // Back in reverse order, the figure companion last.
    EXPECT_EQ(Types(m.GetAllFamiliarsAndAmiiboFamiliars()),
              (std::vector<Type>{Type::Fruddle, Type::Glubb, Type::Fairy, Type::Grivane, Type::Amiibo_Delvar}));
    // Stored as grivane, fairy and restored from the back, so after the fruddle and glubb the
    // fairy stands at index 2 and the grivane at 3. The delvar, made again from the saved key,
    // follows at 4.
    const std::vector<Familiar*> all = m.GetAllFamiliarsAndAmiiboFamiliars();
    EXPECT_EQ(all[2]->m_PowerLevel, 2);
    EXPECT_EQ(all[3]->Health, 2);
    EXPECT_TRUE(m.LastDisabledFamiliarsInfo().empty());
}

// A warp door's spin puts the hero's companions away, kept as they were, and its return brings
// them back.
TEST_F(PlayerFamiliarManagerTest, AWarpDoorPutsTheCompanionsAwayAndBringsThemBack)
{
    GearInstall::InstallLinks();
    // Bound by reference into the links, so DoorLinks::Reset has to stay the last step, after the
    // final call through it.
    const auto& switchCompanions = DoorLinks::Get().switchCompanions;
    ASSERT_TRUE(switchCompanions);
    PlayerFamiliarManager& m = MakeManager(true);
    Add(m, Type::Grivane)->Health = 2;
    Add(m, Type::Fairy)->m_PowerLevel = 2;
    // False puts the companions away and true brings them back. The set is stored as grivane,
    // fairy and returns as fairy, grivane, the same reversal as a direct disable and re-enable.
    switchCompanions(m.GetObject(), false);
    StepFixed();
    EXPECT_TRUE(m.GetAllFamiliarsAndAmiiboFamiliars().empty());
    EXPECT_EQ(m.LastDisabledFamiliarsInfo().size(), 2u);
    switchCompanions(m.GetObject(), true);
    const std::vector<Familiar*> back = m.GetAllFamiliarsAndAmiiboFamiliars();
    EXPECT_EQ(Types(back), (std::vector<Type>{Type::Fairy, Type::Grivane}));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->m_PowerLevel, 2);
    EXPECT_EQ(back[1]->Health, 2);
    engine::SceneObject& stranger = world.CreateObject("not the hero");
    switchCompanions(stranger, false);   // no companions to put away: nothing happens
    DoorLinks::Reset();
}

// The delay counts fixed steps. With 25 the list is still empty after 24 steps, and the companion
// is there after one more, so an error of a single step in either direction fails.
TEST_F(PlayerFamiliarManagerTest, ReappearanceWaitsItsDelay)
{
    PlayerFamiliarManager& m = MakeManager(true);
    Add(m, Type::Grivane);
    m.DisableAllFamiliars(false, true, true);
    m.StartFamiliarsReappearFromTunnel(Familiar::ReappearType::MAGIC_BAG, 25);
    StepFixed(24);
    EXPECT_TRUE(m.GetAllFamiliars().empty());
    StepFixed();
    ASSERT_EQ(m.GetAllFamiliars().size(), 1u);
    // Measured from the hero and not from the world origin, since the companion has to appear near
    // him: at most 24 units to either side.
    const float x = m.GetAllFamiliars()[0]->GetObject().Position().x - m.GetObject().Position().x;
    EXPECT_LE(std::abs(x), 24.0f);
}

} // namespace

namespace {

TEST_F(PlayerFamiliarManagerTest, EveryHeroTheTemplateBuildsCarriesOneManager)
{
    GearInstall::InstallLinks();
    GearInstall::InstallLinks();   // a second install adds no second manager
    engine::Physics::Of(world);
    Player::RegisterTemplate();
    // The second round builds a hero after the first was destroyed, so a manager remembered from
    // the earlier hero would show up as a wrong player pointer.
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& object = engine::Templates::Instantiate(Player::kTemplateName, {});
        Player* hero = object.GetComponent<Player>();
        ASSERT_NE(hero, nullptr);
        PlayerFamiliarManager* manager = PlayerFamiliarManager::Of(hero);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->player, hero);
        EXPECT_EQ(object.GetComponents<PlayerFamiliarManager>().size(), 1u);
        // Ensure must hand back the manager that is already there; adding another would give one
        // hero two sets of companions.
        EXPECT_EQ(&PlayerFamiliarManager::Ensure(*hero), manager);
        StepFixed();
        engine::Destroy(&object);
        StepFixed();
    }
}

} // namespace

namespace {
// A familiar sent away with the effect leaves 3 or 4 dust puffs; each draws its place, its mirroring,
// its variant and the frame its animator starts at, after the count's draw that comes before it.
TEST_F(PlayerFamiliarManagerTest, DustPuffsOfARemovalDrawTheirPlaceMirrorVariantAndStartFrame)
{
    const std::filesystem::path dir = SaveManager::GetUserSavePath() / "pool";
    engine::Files::EnsureDirectory(dir);
    pooltest::PoolScope pool(world, dir, {std::string(PlayerFamiliarManager::kDustPuffSmall)});
    ASSERT_NE(pool.pool, nullptr);
    PlayerFamiliarManager& m = MakeManager(true);
    Familiar* grivane = Add(m, Type::Grivane);
    ASSERT_NE(grivane, nullptr);
    // Recording starts after the companion is added, so only the draws made by the removal are in
    // the list.
    engine::RandomDrawRecorder draws;
    m.RemoveFamiliar(*grivane, true, true, false);
    std::vector<double> ranges;   // the end of each integer range drawn
    for (const engine::DrawRecord& d : draws.Draws()) {
        // A draw inside the unit circle has no integer range end, so -1 stands for it and keeps
        // its place in the sequence.
        ranges.push_back(d.kind == engine::DrawKind::INSIDE_UNIT_CIRCLE ? -1.0 : d.b);
    }
    ASSERT_FALSE(ranges.empty());
    // Count, then per puff: circle, mirror (2), variant (1), start frame (4); then the count that ends it.
    const size_t puffs = (ranges.size() - 1) / 5;
    std::string seen;
    for (double r : ranges) seen += std::to_string(static_cast<int>(r)) + " ";
    // Five draws per puff and one closing draw: 3 puffs make 16 draws, (16 - 1) / 5 = 3, and 4
    // puffs make 21, which gives 4. The whole sequence is printed when the number does not fit.
    ASSERT_TRUE(puffs == 3 || puffs == 4) << seen;
    for (size_t i = 0; i < puffs; ++i) {
        const std::vector<double> expected{5.0, -1.0, 2.0, 1.0, 4.0};
        EXPECT_EQ(std::vector<double>(ranges.begin() + static_cast<long>(5 * i), ranges.begin() + static_cast<long>(5 * i + 5)), expected) << i;
    }
    // The count is drawn again before each puff, so its range end 5 opens every group and stands
    // once more at the end, where the draw stops the loop. Drawing it once up front would shift
    // every later random result.
    EXPECT_EQ(ranges.back(), 5.0);
}
} // namespace
