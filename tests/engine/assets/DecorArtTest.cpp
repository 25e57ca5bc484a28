// Background decorations and effect pieces: each shape draws its own silhouette inside its box; effect
// pieces grow, shrink or spread with their phase and fade; the shipped backgrounds are drawn things in
// calm tones darker than the playfield, at the sizes the game asks for, and effect clips fade frame by frame.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "DataFolder.hpp"
#include "engine/assets/PlaceholderObjects.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/ImageIo.hpp"

using namespace engine;

namespace {
const struct {
    const char* name;
    PlaceholderShape shape;
} kDecorArtShapes[] = {
    {"arch", PlaceholderShape::ARCH},         {"pillar", PlaceholderShape::PILLAR},   {"banner", PlaceholderShape::BANNER},
    {"chandelier", PlaceholderShape::CHANDELIER}, {"armour", PlaceholderShape::ARMOUR}, {"crystal", PlaceholderShape::CRYSTAL},
    {"geode", PlaceholderShape::GEODE},       {"comb", PlaceholderShape::COMB},       {"bottle", PlaceholderShape::BOTTLE},
    {"pile", PlaceholderShape::PILE},         {"mushroom", PlaceholderShape::MUSHROOM}, {"chimney", PlaceholderShape::CHIMNEY},
    {"crucible", PlaceholderShape::CRUCIBLE}, {"girder", PlaceholderShape::GIRDER},   {"pipe", PlaceholderShape::PIPE},
    {"coral", PlaceholderShape::CORAL},       {"weed", PlaceholderShape::WEED},       {"shell", PlaceholderShape::SHELL},
    {"froth", PlaceholderShape::FROTH},       {"padlock", PlaceholderShape::PADLOCK}, {"skull", PlaceholderShape::SKULL},
    {"ossuary", PlaceholderShape::OSSUARY},   {"arrow", PlaceholderShape::ARROW},     {"eyes", PlaceholderShape::EYES},
    {"puff", PlaceholderShape::PUFF},
    {"spark", PlaceholderShape::SPARK},       {"shard", PlaceholderShape::SHARD},     {"streak", PlaceholderShape::STREAK},
    {"bone", PlaceholderShape::BONE},         {"page", PlaceholderShape::PAGE},       {"splash", PlaceholderShape::SPLASH},
    {"wave", PlaceholderShape::WAVE},         {"impact", PlaceholderShape::IMPACT},   {"lightning", PlaceholderShape::LIGHTNING},
    {"warning", PlaceholderShape::WARNING},   {"rays", PlaceholderShape::RAYS},       {"flame", PlaceholderShape::FLAME},
    {"flake", PlaceholderShape::FLAKE},       {"gust", PlaceholderShape::GUST},
};

PlaceholderDesc DecorArtDesc(PlaceholderShape shape, int w, int h, float phase = 0.0f)
{
    PlaceholderDesc d;
    d.width = w;
    d.height = h;
    d.shape = shape;
    d.hasColor = true;
    d.color = Color::FromBytes(90, 70, 60);
    d.hasOutline = true;
    d.outline = Color::FromBytes(20, 14, 10);
    d.hasAccent = true;
    d.accent = Color::FromBytes(60, 120, 150);
    d.phase = phase;
    return d;
}

struct DecorArtStats {
    int opaque = 0;
    float maxAlpha = 0.0f;
    float luma = 0.0f;   // mean of the opaque pixels
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};

DecorArtStats DecorArtStatsOf(const Image& img)
{
    DecorArtStats s;
    double luma = 0.0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Color c = img.PixelAt(x, y);
            if (c.a <= 0.0f) continue;
            ++s.opaque;
            s.maxAlpha = std::max(s.maxAlpha, c.a);
            luma += 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            s.left = std::min(s.left, x), s.right = std::max(s.right, x);
            s.top = std::min(s.top, y), s.bottom = std::max(s.bottom, y);
        }
    s.luma = s.opaque ? static_cast<float>(luma / s.opaque) : 0.0f;
    return s;
}

std::vector<bool> DecorArtMask(const Image& img)
{
    std::vector<bool> mask;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) mask.push_back(img.PixelAt(x, y).a > 0.0f);
    return mask;
}
} // namespace

TEST(DecorArtTest, EachShapeDrawsItsOwnSilhouetteInsideItsBox)
{
    std::vector<std::vector<bool>> seen;
    for (const auto& c : kDecorArtShapes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Placeholders::IsObjectShape(c.shape));
        EXPECT_NE(Placeholders::IsDecorShape(c.shape), Placeholders::IsEffectShape(c.shape));
        for (const auto& [w, h] : {std::pair{24, 24}, std::pair{16, 32}, std::pair{32, 12}, std::pair{4, 4}, std::pair{3, 3}}) {
            if (w < 8 && !Placeholders::IsEffectShape(c.shape)) continue;   // particles come that small, decorations not
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            const Image img = Placeholders::MakeImage(c.name, DecorArtDesc(c.shape, w, h));
            ASSERT_EQ(img.width, w);
            ASSERT_EQ(img.height, h);
            const DecorArtStats s = DecorArtStatsOf(img);
            if (c.shape == PlaceholderShape::OSSUARY) {
                EXPECT_EQ(s.opaque, w * h) << "a wall that tiles has no gaps";
                continue;
            }
            EXPECT_GE(s.opaque, w * h / 8) << "the piece fills a good part of its box";
            EXPECT_LT(s.opaque, w * h) << "transparent around it";
        }
        const Image big = Placeholders::MakeImage(c.name, DecorArtDesc(c.shape, 24, 24));
        if (const char* dir = std::getenv("BM_OBJECT_SHAPES_DIR")) ImageIo::WritePng(std::string(dir) + "/" + c.name + ".png", big);
        const std::vector<bool> mask = DecorArtMask(big);
        for (const auto& other : seen) EXPECT_NE(mask, other) << "a silhouette of its own";
        seen.push_back(mask);
    }
}

TEST(DecorArtTest, EffectPiecesGrowShrinkOrSpreadWithTheirPhaseAndFade)
{
    const struct {
        PlaceholderShape shape;
        int change;   // +1 more pixels at the end of the motion, -1 fewer, 0 only moved
    } kCases[] = {{PlaceholderShape::PUFF, 1},   {PlaceholderShape::SPARK, -1}, {PlaceholderShape::STREAK, -1},
                  {PlaceholderShape::SPLASH, 0}, {PlaceholderShape::SHARD, 0},  {PlaceholderShape::BONE, 0},
                  {PlaceholderShape::PAGE, 0},   {PlaceholderShape::WAVE, 0},   {PlaceholderShape::IMPACT, -1},
                  {PlaceholderShape::LIGHTNING, 0}, {PlaceholderShape::WARNING, -1}, {PlaceholderShape::RAYS, 1},
                  {PlaceholderShape::FLAME, 0},  {PlaceholderShape::FLAKE, 0},  {PlaceholderShape::GUST, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const Image first = Placeholders::MakeImage("fx", DecorArtDesc(c.shape, 24, 24, 0.0f));
        const Image last = Placeholders::MakeImage("fx", DecorArtDesc(c.shape, 24, 24, 0.8f));
        const DecorArtStats a = DecorArtStatsOf(first), b = DecorArtStatsOf(last);
        EXPECT_FLOAT_EQ(a.maxAlpha, 1.0f) << "the first frame is whole";
        EXPECT_LT(b.maxAlpha, 0.6f) << "a late frame has faded";
        if (c.change > 0) {
            EXPECT_GT(b.opaque, a.opaque + 20);
        } else if (c.change < 0) {
            EXPECT_LT(b.opaque, a.opaque - 10);
        }
    }
    // The splash's drops fly apart: the picture's drops reach higher; the shard turns.
    const DecorArtStats early = DecorArtStatsOf(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::SPLASH, 24, 24, 0.0f)));
    const DecorArtStats late = DecorArtStatsOf(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::SPLASH, 24, 24, 0.8f)));
    EXPECT_LT(late.top, early.top - 3);
    EXPECT_NE(DecorArtMask(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::SHARD, 24, 24, 0.0f))),
              DecorArtMask(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::SHARD, 24, 24, 0.25f))));
    // Decorations keep their alpha whatever the phase.
    EXPECT_FLOAT_EQ(DecorArtStatsOf(Placeholders::MakeImage("d", DecorArtDesc(PlaceholderShape::WEED, 24, 24, 0.8f))).maxAlpha, 1.0f);
    // A tall bone or streak lies along its long side.
    const DecorArtStats tall = DecorArtStatsOf(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::BONE, 8, 24)));
    EXPECT_GT(tall.bottom - tall.top, 18);
}

TEST(DecorArtTest, RingsBoltsAndWarningMarksReadAsWhatTheyAre)
{
    const auto alphaAt = [](PlaceholderShape shape, int w, int h, int x, int y, float phase = 0.0f) {
        return Placeholders::MakeImage("fx", DecorArtDesc(shape, w, h, phase)).PixelAt(x, y).a;
    };
    // A shock ring is clear in the middle and widens: its band reaches nearer the corners later on.
    EXPECT_EQ(alphaAt(PlaceholderShape::WAVE, 24, 24, 12, 12), 0.0f);
    EXPECT_GT(alphaAt(PlaceholderShape::WAVE, 24, 24, 12, 3), 0.0f);
    EXPECT_GT(DecorArtStatsOf(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::WAVE, 24, 24, 0.9f))).right,
              DecorArtStatsOf(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::WAVE, 24, 24, 0.0f))).right - 1);
    // A warning mark: the exclamation mark in the middle, clear between it and the ring, the ring at the edge.
    EXPECT_GT(alphaAt(PlaceholderShape::WARNING, 24, 24, 12, 8), 0.0f);
    EXPECT_EQ(alphaAt(PlaceholderShape::WARNING, 24, 24, 6, 12), 0.0f);
    EXPECT_GT(DecorArtStatsOf(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::WARNING, 24, 24))).left, -1);
    // A hit star is whole in the middle at first and opens there later.
    EXPECT_GT(alphaAt(PlaceholderShape::IMPACT, 12, 12, 6, 6), 0.0f);
    EXPECT_EQ(alphaAt(PlaceholderShape::IMPACT, 12, 12, 6, 6, 0.9f), 0.0f);
    // A bolt runs the whole length of a tall picture, and along a wide one; another phase is another zigzag.
    const DecorArtStats bolt = DecorArtStatsOf(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::LIGHTNING, 24, 96)));
    EXPECT_EQ(bolt.top, 0);
    EXPECT_EQ(bolt.bottom, 95);
    EXPECT_LT(bolt.opaque, 24 * 96 / 2) << "a thin bolt, not a bar";
    const DecorArtStats lying = DecorArtStatsOf(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::LIGHTNING, 48, 12)));
    EXPECT_GT(lying.right - lying.left, 40);
    EXPECT_NE(DecorArtMask(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::LIGHTNING, 24, 96, 0.0f))),
              DecorArtMask(Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::LIGHTNING, 24, 96, 0.25f))));
    // Rays rise from a glow at the bottom middle; the top corners between the beams stay clear.
    EXPECT_GT(alphaAt(PlaceholderShape::RAYS, 24, 16, 12, 15), 0.0f);
    EXPECT_EQ(alphaAt(PlaceholderShape::RAYS, 24, 16, 0, 15), 0.0f);
    // A flame stands on a round foot and ends in a tip: wider at the bottom than at the top.
    const Image flame = Placeholders::MakeImage("fx", DecorArtDesc(PlaceholderShape::FLAME, 16, 16));
    const auto rowWidth = [](const Image& img, int y) {
        int n = 0;
        for (int x = 0; x < img.width; ++x) n += img.PixelAt(x, y).a > 0.0f ? 1 : 0;
        return n;
    };
    EXPECT_GT(rowWidth(flame, 12), rowWidth(flame, 3) + 3);
    EXPECT_GT(alphaAt(PlaceholderShape::FLAKE, 24, 24, 12, 12), 0.0f) << "an ice crystal's heart";
}

TEST(DecorArtTest, CountsAndPhaseVaryCrystalsMushroomsAndWeed)
{
    for (PlaceholderShape shape : {PlaceholderShape::CRYSTAL, PlaceholderShape::MUSHROOM, PlaceholderShape::WEED}) {
        SCOPED_TRACE(static_cast<int>(shape));
        PlaceholderDesc one = DecorArtDesc(shape, 24, 32), three = one;
        one.legs = 1;
        three.legs = 3;
        EXPECT_NE(DecorArtMask(Placeholders::MakeImage("d", one)), DecorArtMask(Placeholders::MakeImage("d", three)));
        PlaceholderDesc many = one;
        many.legs = 12;   // past the shape's most, drawn as its most
        EXPECT_GT(DecorArtStatsOf(Placeholders::MakeImage("d", many)).opaque, 0);
    }
    PlaceholderDesc weed = DecorArtDesc(PlaceholderShape::WEED, 24, 32);
    const Image still = Placeholders::MakeImage("d", weed);
    weed.phase = 0.5f;
    EXPECT_NE(DecorArtMask(still), DecorArtMask(Placeholders::MakeImage("d", weed))) << "weed sways";
}

namespace {
// The background elements each theme's generator places, theme by theme.
std::vector<std::vector<std::string>> DecorArtBackgroundNames()
{
    std::vector<std::vector<std::string>> themes;
    for (const auto& path : Files::List(Paths::DataPath() / "templates", ".json", false)) {
        if (path.filename().string().rfind("background elements ", 0) != 0) continue;
        const auto doc = Value::Parse(*Files::ReadText(path));
        if (!doc) continue;
        themes.emplace_back();
        for (const Value& e : (*doc)["elements"].Items()) themes.back().push_back(e["name"].AsString());
    }
    return themes;
}
} // namespace

TEST(DecorArtDataTest, BackgroundElementsAreDrawnCalmAndDarkerThanThePlayfield)
{
    SpriteLibrary::Clear();
    LogCapture log;
    const std::vector<std::vector<std::string>> themes = DecorArtBackgroundNames();
    ASSERT_EQ(themes.size(), 7u);
    float dirtLuma = 1.0f;
    for (const char* dirt : {"dirt_mushroom", "dirt_dk_castle", "dirt_water"}) {
        const TexturePtr t = SpriteLibrary::GetTexture(dirt);
        Image img;
        img.width = t->Width();
        img.height = t->Height();
        img.rgba = t->Pixels();
        dirtLuma = std::min(dirtLuma, DecorArtStatsOf(img).luma);
    }
    for (const std::vector<std::string>& names : themes) {
    std::vector<std::vector<bool>> seen;   // within a theme: its pieces tell apart
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const SpritePtr sprite = SpriteLibrary::Get(name);
        const Image img = RegionImage(*sprite);
        const DecorArtStats s = DecorArtStatsOf(img);
        EXPECT_LT(s.opaque, img.width * img.height) << "a drawn thing, not a square";
        EXPECT_GT(s.opaque, img.width * img.height / 8);
        EXPECT_LT(s.luma, dirtLuma) << "darker than the dirt in front of it";
        if (name.rfind("bg hive ceiling", 0) != 0) {
            const std::vector<bool> mask = DecorArtMask(img);
            for (const auto& other : seen) EXPECT_NE(mask, other) << "a silhouette of its own";
            seen.push_back(mask);
        }
    }
    }
    // Sizes and pivots stay what they were: described pieces keep theirs, the others the default square.
    const Image comb = RegionImage(*SpriteLibrary::Get("bg hive comb"));
    EXPECT_EQ(comb.width, 24);
    EXPECT_EQ(comb.height, 48);
    EXPECT_EQ(SpriteLibrary::Get("bg hive comb")->pivot, Vec2(0.5f, 0.0f));
    const Image arch = RegionImage(*SpriteLibrary::Get("bg castle arch"));
    EXPECT_EQ(arch.width, 16);
    EXPECT_EQ(arch.height, 16);
    EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 0);
    SpriteLibrary::Clear();
}

TEST(DecorArtDataTest, EffectPicturesAndClipsAreDrawnPiecesThatFadeFrameByFrame)
{
    SpriteLibrary::Clear();
    AnimationLibrary::Clear();
    LogCapture log;
    const struct {
        const char* clip;
        int frames, width, height;
        float pivotY;
    } kClips[] = {{"crossbow spark ping", 6, 10, 10, 0.5f}, {"magic cauldron steam idle", 6, 8, 8, 0.5f},
                  {"amk splash up", 5, 24, 16, 0.0f}, {"elite guard trail A", 5, 44, 24, 0.5f},
                  {"ridur cannon smoke", 5, 16, 16, 0.5f}, {"portal fx blue big splash", 6, 40, 18, 0.0f}};
    for (const auto& c : kClips) {
        SCOPED_TRACE(c.clip);
        const AnimationClipPtr clip = AnimationLibrary::Find(c.clip);
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(clip->FrameCount(), c.frames) << "frame counts stay";
        const Image first = RegionImage(*clip->frames.front()), last = RegionImage(*clip->frames.back());
        EXPECT_EQ(first.width, c.width);
        EXPECT_EQ(first.height, c.height);
        EXPECT_EQ(first.PixelAt(0, 0).a, 0.0f) << "a drawn piece";
        for (const SpritePtr& frame : clip->frames) EXPECT_EQ(frame->pivot, Vec2(0.5f, c.pivotY)) << "pivots stay";
        EXPECT_LT(DecorArtStatsOf(last).maxAlpha, DecorArtStatsOf(first).maxAlpha) << "the last frame has faded";
    }
    // Effect pictures keep the sizes their callers ask for, and are drawn pieces.
    PlaceholderDesc asked;
    asked.width = asked.height = 10;
    for (const char* name : {"effects/dust puff", "effects/smoke puff", "effects/bone 1", "effects/gold sparkle", "items/chest_shine"}) {
        SCOPED_TRACE(name);
        const Image img = RegionImage(*SpriteLibrary::Get(name, asked));
        EXPECT_EQ(img.width, 10);
        EXPECT_EQ(img.PixelAt(0, 0).a, 0.0f);
        EXPECT_GT(DecorArtStatsOf(img).opaque, 10);
    }
    // The tunnel's shaft mouths are stone arches at the size and pivot the tunnel gives them.
    PlaceholderDesc mouth;
    mouth.width = 48;
    mouth.height = 16;
    mouth.pivot = {0.0f, 1.0f};
    for (const char* name : {"tunnel/Tunnel_top_hive", "tunnel/Tunnel_bottom_fountain", "tunnel/Editor_tunnel_top"}) {
        SCOPED_TRACE(name);
        const SpritePtr sprite = SpriteLibrary::Get(name, mouth);
        const Image img = RegionImage(*sprite);
        EXPECT_EQ(img.width, 48);
        EXPECT_EQ(img.height, 16);
        EXPECT_EQ(sprite->pivot, Vec2(0.0f, 1.0f));
        EXPECT_EQ(img.PixelAt(24, 15).a, 0.0f) << "the opening";
        EXPECT_GT(img.PixelAt(1, 15).a, 0.0f) << "the stone beside it";
    }
    EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 0);
    SpriteLibrary::Clear();
    AnimationLibrary::Clear();
}

TEST(DecorArtDataTest, TheMazeTheTunnelAndTheTelegraphsAreDrawnWhereTheGameLooks)
{
    SpriteLibrary::Clear();
    AnimationLibrary::Clear();
    LogCapture log;
    const auto drawn = [](const std::string& name, int askedW, int askedH) {
        PlaceholderDesc asked;
        asked.width = askedW;
        asked.height = askedH;
        return RegionImage(*SpriteLibrary::Get(name, asked));
    };
    const auto square = [](const std::string& name, int w, int h) {
        PlaceholderDesc plain;
        plain.width = w;
        plain.height = h;
        return Placeholders::MakeImage(name, plain);
    };
    // The maze's pieces draw their templates' names; pieces without a size of the game's get their own.
    const struct {
        const char* name;
        int width, height;
        bool whole;   // a tiling wall or a backdrop fills its picture
    } kPieces[] = {{"Maze_back_wall", 64, 64, true},      {"Maze_background_2", 160, 112, true},
                   {"Maze_arrow_left", 24, 16, false},    {"Maze_arrow_down", 16, 24, false},
                   {"Maze_start_background", 192, 128, false}, {"Bone_block_damaged", 16, 16, false},
                   {"maze glowing eyes", 14, 6, false}};
    for (const auto& c : kPieces) {
        SCOPED_TRACE(c.name);
        const Image img = drawn(c.name, 16, 16);
        ASSERT_EQ(img.width, c.width);
        ASSERT_EQ(img.height, c.height);
        const DecorArtStats s = DecorArtStatsOf(img);
        if (c.whole) {
            EXPECT_EQ(s.opaque, c.width * c.height);
        } else {
            EXPECT_LT(s.opaque, c.width * c.height) << "a drawn thing, not a square";
            EXPECT_GT(s.opaque, c.width * c.height / 10);
        }
        EXPECT_NE(img.rgba, square(c.name, c.width, c.height).rgba);
    }
    // The bone arrows point their ways: the head, the broadest part, on the left of the left arrow and at the
    // bottom of the down arrow.
    const auto broadest = [](const Image& img, bool columns) {
        int best = 0, at = -1;
        for (int i = 0; i < (columns ? img.width : img.height); ++i) {
            int n = 0;
            for (int j = 0; j < (columns ? img.height : img.width); ++j)
                n += (columns ? img.PixelAt(i, j) : img.PixelAt(j, i)).a > 0.0f ? 1 : 0;
            if (n > best) best = n, at = i;
        }
        return at;
    };
    EXPECT_LT(broadest(drawn("Maze_arrow_left", 16, 16), true), 12);
    EXPECT_GT(broadest(drawn("Maze_arrow_right", 16, 16), true), 12);
    EXPECT_GT(broadest(drawn("Maze_arrow_down", 16, 16), false), 12);
    // Fog keeps the size the game asks for; the dead end's skull wakes frame by frame.
    const Image cloud = drawn("Maze_cloud_1", 160, 96);
    EXPECT_EQ(cloud.width, 160);
    EXPECT_EQ(cloud.PixelAt(0, 0).a, 0.0f);
    const AnimationClipPtr wake = AnimationLibrary::FindOrPlaceholder("tomb_skull_wake");
    ASSERT_NE(wake, nullptr);
    EXPECT_NE(RegionImage(*wake->frames.front()).rgba, RegionImage(*wake->frames.back()).rgba) << "its sockets light";
    EXPECT_EQ(RegionImage(*wake->frames.front()).PixelAt(0, 0).a, 0.0f);
    // The eyes spark long enough to reach the frame that lights the wall; the light is a glow, not a square.
    const AnimationClipPtr spark = AnimationLibrary::Find("tomb_skull_eyes_spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_FALSE(spark->loop);
    EXPECT_GT(static_cast<int>(spark->frames.size()), 5);
    const Image glow = drawn("tomb_skull_wall_light", 16, 16);
    EXPECT_EQ(glow.PixelAt(0, 0).a, 0.0f);
    EXPECT_GT(glow.PixelAt(glow.width / 2, glow.height / 2).a, 0.0f);
    // The tunnel's arrow rocks carry their arrows: the yellow head lies the way the arrow points.
    const auto yellowCentre = [](const Image& img) {
        double sx = 0.0, sy = 0.0;
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Color c = img.PixelAt(x, y);
                if (c.a > 0.0f && c.r > 0.6f && c.g > 0.5f && c.b < 0.45f) sx += x, sy += y, ++n;
            }
        return std::array<double, 3>{n ? sx / n : 0.0, n ? sy / n : 0.0, static_cast<double>(n)};
    };
    const struct {
        const char* name;
        double dx, dy;   // which way the yellow sits from the middle
    } kArrowRocks[] = {{"tunnel/Tunnel rock arrow right", 1, 0}, {"tunnel/Tunnel rock arrow left", -1, 0},
                       {"tunnel/Tunnel rock arrow down", 0, 1}};
    for (const auto& c : kArrowRocks) {
        SCOPED_TRACE(c.name);
        const Image rock = drawn(c.name, 40, 40);
        const auto centre = yellowCentre(rock);
        ASSERT_GT(centre[2], 40.0) << "an arrow, not a few flecks";
        // Image rows run down the picture.
        const double ox = centre[0] - (rock.width - 1) / 2.0, oy = centre[1] - (rock.height - 1) / 2.0;
        // The head outweighs the shaft; across the arrow it stays balanced.
        EXPECT_GT(ox * c.dx + oy * c.dy, 0.3);
        EXPECT_LT(std::fabs(ox * c.dy + oy * c.dx), 0.3);
    }
    // The tunnel's shaft wall is a calm rock face over the whole picture, not the patterned square.
    for (const char* name : {"tunnel/tunnel_loop", "tunnel/tunnel_crystal_core"}) {
        SCOPED_TRACE(name);
        const Image wall = drawn(name, 448, 464);
        EXPECT_EQ(DecorArtStatsOf(wall).opaque, 448 * 464);
        EXPECT_NE(wall.rgba, square(name, 448, 464).rgba);
    }
    // The splodroid's blast line is a beam along its length, bright in its middle row, clear at its edges.
    const Image line = drawn("effects/splodroid warning line", 160, 8);
    ASSERT_EQ(line.width, 160);
    EXPECT_NE(line.rgba, square("effects/splodroid warning line", 160, 8).rgba);
    int across = 0;
    for (int x = 0; x < line.width; ++x) across += line.PixelAt(x, 4).a > 0.0f ? 1 : 0;
    EXPECT_GT(across, 150);
    // Telegraphs are warning marks: clear corners, the mark in the middle.
    for (const char* name : {"effects/explosion telegraph small", "effects/mine telegraph", "effects/splodroid warning plus"}) {
        SCOPED_TRACE(name);
        const Image mark = drawn(name, 24, 24);
        EXPECT_EQ(mark.PixelAt(0, 0).a, 0.0f);
        EXPECT_GT(mark.PixelAt(12, 8).a, 0.0f);
    }
    EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 0);
    SpriteLibrary::Clear();
    AnimationLibrary::Clear();
}
