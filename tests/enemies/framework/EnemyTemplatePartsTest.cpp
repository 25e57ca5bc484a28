#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Log.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/EnemiesInstall.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/ground/walkers/Skeleton.hpp"
#include "foundation/util/Reset.hpp"

TEST_F(EnemyTest, AMissingClipIsNamedOnceAndNextChainsUseThePlayedNames)
{
    engine::LogCapture log;
    const engine::Value values;
    const std::vector<EnemyTemplateParts::Clip> clips = {{"mushroom spitter shoot", "shoot"},
                                                         {"mushroom spitter idle", "idle"},
                                                         {"no such clip", "spin"}};
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& root = world.CreateObject("odd enemy");
        Enemy& enemy = EnemyTemplateParts::Build(root, values, "Odd enemy", "ODD", clips, true);
        Animated::ANIMATION* shoot = enemy.m_Anim->GetAnimation("shoot");
        ASSERT_NE(shoot, nullptr);
        EXPECT_EQ(shoot->nextAnimation, "idle");
        EXPECT_TRUE(enemy.m_Anim->HasAnimation("spin"));   // a placeholder stands in
    }
    EXPECT_EQ(log.Count("template \"Odd enemy\": animation \"no such clip\" is missing"), 1);
}

// An enemy template carries at most one Reset: a behaviour adding its own beside the shared one
// would make the level's reset reach the enemy twice, and the first one's position rule would undo
// the behaviour's own. (Spores, made by their generator, carry none.)
TEST_F(EnemyTest, NoEnemyTemplateCarriesTwoResets)
{
    EnemiesInstall::RegisterTemplates();
    int enemies = 0;
    for (const std::string& name : engine::Templates::Names()) {
        engine::SceneObject* o = engine::Templates::TryInstantiateInactive(name);
        if (!o) continue;
        if (o->GetComponent<Enemy>()) {
            SCOPED_TRACE(name);
            ++enemies;
            EXPECT_LE(o->GetComponents<Reset>().size(), 1u);
        }
        engine::Destroy(o);
    }
    EXPECT_GT(enemies, 20);
}

namespace {
// The colour most of a picture's pixels show, the outline every creature shares left out.
uint32_t MainColour(const engine::Sprite& sprite)
{
    const engine::Texture& texture = *sprite.texture;
    const std::vector<uint8_t>& pixels = texture.Pixels();
    std::map<uint32_t, int> counts;
    const int x0 = static_cast<int>(sprite.rect.x), w = static_cast<int>(sprite.rect.width);
    const int y0 = static_cast<int>(sprite.rect.y), h = static_cast<int>(sprite.rect.height);
    for (int y = y0; y < y0 + h; ++y) {
        const int row = texture.Height() - 1 - y;   // rows run top to bottom, the rect bottom up
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(row) * texture.Width() + x) * 4];
            const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            if (p[3] == 0 || rgb == 0x1a1420) continue;
            ++counts[rgb];
        }
    }
    uint32_t best = 0;
    int most = 0;
    for (const auto& [rgb, n] : counts)
        if (n > most) std::tie(best, most) = std::tie(rgb, n);
    return best;
}

// The animator of the body: the Enemy's, else (a book, a beetle with its ball) the first under the root.
const Animated& BodyAnimator(engine::SceneObject& root)
{
    if (const Enemy* enemy = root.GetComponent<Enemy>()) return *enemy->m_Anim;
    return *root.GetComponentsInChildren<Animated>(true).front();
}
} // namespace

// Kinds of one enemy play the same clips (frames, timing, size and pivot alike, as the game reads
// them) in pictures of their own: on every frame each kind shows a main colour no other kind shows.
TEST_F(EnemyTest, KindsSharingClipsPlayThemAlikeInPicturesOfTheirOwn)
{
    engine::LogCapture log;
    EnemiesInstall::RegisterTemplates();
    const std::vector<std::vector<std::string_view>> groups = {
        {"Zanzim_fire", "Zanzim_ice", "Zanzim_earth", "Zanzim_wind"},
        {Skeleton::kTemplate, Skeleton::kBombTemplate, Skeleton::kHiveTemplate},
        {"Brassguard", "Brassguard_ridur", "Brassguard_anchor"},
        {"Driftlet", "Driftlet_electric"},
        {"FlyingRat", "FlyingRat_with_bomb", "FlyingRat_with_ridur"},
        {"MagicBook", "MagicBookSnaptrap_death", "MagicBookSnaptrap_treasure", "MagicBookSnaptrap_cheese",
         "MagicBookSnaptrap_fire"},
        {"DungBeetle", "DungBeetle_Armoured"},
        {"DungBeetle_Big", "DungBeetle_Big_Armoured"}};
    for (const auto& group : groups) {
        std::vector<engine::SceneObject*> built;
        std::set<std::string> clipNames;
        for (std::string_view name : group) {
            built.push_back(engine::Templates::TryInstantiateInactive(name));
            ASSERT_NE(built.back(), nullptr) << name;
            for (const Animated::AnimationPtr& clip : BodyAnimator(*built.back()).Animations())
                clipNames.insert(clip->name);
        }
        for (const std::string& clipName : clipNames) {
            std::vector<std::pair<std::string_view, const Animated::ANIMATION*>> playing;
            for (size_t k = 0; k < built.size(); ++k) {
                const Animated& anim = BodyAnimator(*built[k]);
                if (anim.HasAnimation(clipName)) playing.emplace_back(group[k], anim.GetAnimation(clipName));
            }
            const Animated::ANIMATION& first = *playing.front().second;
            for (int f = 0; f < first.FrameCount(); ++f) {
                std::map<uint32_t, std::string_view> shownBy;
                for (const auto& [kind, clip] : playing) {
                    SCOPED_TRACE(std::string(kind) + " " + clipName + " frame " + std::to_string(f));
                    ASSERT_EQ(clip->FrameCount(), first.FrameCount());
                    EXPECT_EQ(clip->fps, first.fps);
                    EXPECT_EQ(clip->loop, first.loop);
                    EXPECT_EQ(clip->nextAnimation, first.nextAnimation);
                    const engine::Sprite& picture = *clip->sprites[f];
                    EXPECT_EQ(picture.Size(), first.sprites[f]->Size());
                    EXPECT_EQ(picture.pivot, first.sprites[f]->pivot);
                    const auto [other, fresh] = shownBy.emplace(MainColour(picture), kind);
                    EXPECT_TRUE(fresh) << "drawn in the colour of " << other->second;
                }
            }
        }
        for (engine::SceneObject* o : built) engine::Destroy(o);
    }
    EXPECT_EQ(log.Count("has no pictures of its own"), 0);
    EXPECT_EQ(log.Count("should be"), 0);   // no malformed description drew a plain square
}

// A kind takes the frames data/art draws for it by name and keeps the shared ones elsewhere; a kind
// with no pictures at all is named once, however many are built.
TEST_F(EnemyTest, AKindWearsTheFramesDrawnForItAndAKindWithNoneIsNamedOnce)
{
    engine::LogCapture log;
    const std::vector<EnemyTemplateParts::Clip> clips = {{"mushroom spitter idle", "idle"}};
    const engine::SpritePtr own = engine::Sprite::Create(engine::Texture::Create(4, 4), {0.5f, 0.0f}, 1.0f, "own");
    engine::SpriteLibrary::Register("enemies/Test kind/mushroom spitter idle_1", own);
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& root = world.CreateObject("kind enemy");
        Enemy& enemy = EnemyTemplateParts::Build(root, engine::Value{}, "Kind enemy", "KIND", clips, true);
        const std::vector<engine::SpritePtr> shared = enemy.m_Anim->GetAnimation("idle")->sprites;
        ASSERT_GE(shared.size(), 2u);
        EXPECT_EQ(EnemyTemplateParts::WearKindPictures(enemy, "Test kind", clips), 1);
        const std::vector<engine::SpritePtr>& worn = enemy.m_Anim->GetAnimation("idle")->sprites;
        for (size_t f = 0; f < shared.size(); ++f) EXPECT_EQ(worn[f], f == 1 ? own : shared[f]) << f;
        EXPECT_EQ(EnemyTemplateParts::WearKindPictures(enemy, "No such kind", clips), 0);
        EXPECT_EQ(enemy.m_Anim->GetAnimation("idle")->sprites, worn);
    }
    EXPECT_EQ(log.Count("enemy kind \"No such kind\" has no pictures of its own"), 1);
}
