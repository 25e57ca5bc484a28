// Creature silhouettes: each draws its own outlined, two-tone picture inside its box, moves with its
// phase and looks right; descriptions and animation entries name them, and bad fields fall back to
// the plain square.
#include <map>
#include <set>
#include <vector>

#include "DataFolder.hpp"
#include "engine/assets/PlaceholderCreatures.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/assets/SpriteAtlas.hpp"
#include "engine/core/Log.hpp"

using namespace engine;

namespace {
// Draws creature pictures through Placeholders::MakeImage and judges them by counting pixels of
// known tones and comparing raw bytes, as no reference pictures are stored. The first tests build
// descriptions in code and vary one field at a time: kind, phase, pose, eyes, legs, headgear. The
// file tests write JSON, fetch the sprite or clip through the libraries and compare it with a
// picture made from the same description in code. The last one checks a list of named clips for
// motion and for a main colour of their own. This array is what the loops over kinds run through,
// so a new kind is tested once it is added here.
constexpr PlaceholderCreature kCreatureArtAll[] = {
    PlaceholderCreature::BEETLE,    PlaceholderCreature::BLOB, PlaceholderCreature::WINGED, PlaceholderCreature::WORM,
    PlaceholderCreature::BIPED,     PlaceholderCreature::QUADRUPED, PlaceholderCreature::FISH, PlaceholderCreature::SPIKY,
    PlaceholderCreature::FLOATER,   PlaceholderCreature::TURRET};

// Fixes all four tones so that tests can look for exact colours. Eyes, legs, top, pose and phase
// keep their defaults, which lets a test change one of them and put any difference down to it.
PlaceholderDesc CreatureArtDesc(PlaceholderCreature creature, int w, int h)
{
    PlaceholderDesc d;
    d.width = w;
    d.height = h;
    d.shape = PlaceholderShape::CREATURE;
    d.creature = creature;
    // Each tone goes with its own has flag, and both are set together throughout these tests.
    d.hasColor = true;
    d.color = Color::FromBytes(70, 150, 90);
    d.hasShade = true;
    d.shade = Color::FromBytes(40, 100, 60);
    d.hasOutline = true;
    d.outline = Color::FromBytes(20, 16, 24);
    d.hasAccent = true;
    d.accent = Color::FromBytes(220, 180, 60);
    return d;
}

// Counts exact matches only, so it works for flat tones; a blended or slightly shifted pixel is
// not counted.
int CreatureArtCount(const Image& img, Color c)
{
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += img.PixelAt(x, y) == c ? 1 : 0;
    return n;
}

// The white of an open eye. The eye checks match it exactly, so it has to equal the tone the
// generator paints.
const Color kCreatureArtWhite = Color::FromBytes(240, 236, 220);
const Color kCreatureArtOutline = Color::FromBytes(0x1a, 0x14, 0x20);   // the shipped creatures' outline
// About 0.72 of the accent set in CreatureArtDesc: 220 gives 158, 180 gives 130, 60 gives 43.
// Change the two together.
const Color kCreatureArtAccentShade = Color::FromBytes(158, 130, 43);   // the accent's shaded tone
} // namespace

TEST(CreatureArtTest, EachSilhouetteIsOutlinedTwoToneInsideItsBoxAndItsOwn)
{
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{12, 12}, Size{14, 12}, Size{24, 16}, Size{32, 32}}) {
        // Starts afresh for each size, because pictures of different sizes have buffers of
        // different length and would differ anyway.
        std::vector<std::vector<uint8_t>> seen;
        for (PlaceholderCreature creature : kCreatureArtAll) {
            SCOPED_TRACE(testing::Message() << Placeholders::CreatureNames() << " #" << static_cast<int>(creature) << " at "
                                            << size.w << "x" << size.h);
            const PlaceholderDesc d = CreatureArtDesc(creature, size.w, size.h);
            // The same name for every kind, so a difference between two pictures comes from the
            // creature and not from its name.
            const Image img = Placeholders::MakeImage("creature", d);
            ASSERT_EQ(img.width, size.w);
            ASSERT_EQ(img.height, size.h);
            for (auto [x, y] : {std::pair{0, 0}, std::pair{size.w - 1, 0}, std::pair{0, size.h - 1}})
                EXPECT_EQ(img.PixelAt(x, y).a, 0.0f) << "transparent around, corner " << x << "," << y;
            int opaque = 0;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) opaque += img.PixelAt(x, y).a > 0.0f ? 1 : 0;
            // Whole-number bounds: at 12 by 12 there are 144 pixels, 144 / 5 = 28 and 144 * 9 / 10
            // = 129, so 29 to 128 opaque pixels pass.
            EXPECT_GT(opaque, size.w * size.h / 5) << "a body, not a speck";
            EXPECT_LT(opaque, size.w * size.h * 9 / 10) << "a silhouette, not a box";
            EXPECT_GT(CreatureArtCount(img, d.outline), size.w) << "outlined";
            EXPECT_GT(CreatureArtCount(img, d.color), 2);
            // The accent's shaded tone counts here and in the accent check below, so a kind whose
            // shading falls mostly on its accented parts passes both.
            EXPECT_GT(CreatureArtCount(img, d.shade) + CreatureArtCount(img, kCreatureArtAccentShade), 2) << "the shaded second tone";
            EXPECT_GT(CreatureArtCount(img, d.accent) + CreatureArtCount(img, kCreatureArtAccentShade), 0)
                << "the accent (wings, shell, fins, barrel) shows";
            EXPECT_GT(CreatureArtCount(img, kCreatureArtWhite), 0) << "an open eye";
            for (const auto& other : seen) EXPECT_NE(img.rgba, other) << "every silhouette draws apart";
            seen.push_back(img.rgba);
        }
    }
}

TEST(CreatureArtTest, PhaseMovesThePictureAndPosesChangeIt)
{
    for (PlaceholderCreature creature : kCreatureArtAll) {
        SCOPED_TRACE(static_cast<int>(creature));
        PlaceholderDesc d = CreatureArtDesc(creature, 20, 16);
        const Image still = Placeholders::MakeImage("creature", d);
        d.phase = 0.25f;
        const Image moved = Placeholders::MakeImage("creature", d);
        EXPECT_NE(still.rgba, moved.rgba) << "a clip's frames move";
        // Phase goes back to 0 first, so that the hurt picture differs from the still one by its
        // pose alone.
        d.phase = 0.0f;
        d.pose = PlaceholderPose::HURT;
        const Image hurt = Placeholders::MakeImage("creature", d);
        EXPECT_NE(hurt.rgba, still.rgba);
        // Shut eyes leave no white pixel at all, which is how the test tells them from open ones.
        EXPECT_EQ(CreatureArtCount(hurt, kCreatureArtWhite), 0) << "hurt, its eyes shut";
        d.pose = PlaceholderPose::FALLEN;
        EXPECT_NE(Placeholders::MakeImage("creature", d).rgba, hurt.rgba) << "fallen lies on its back";
    }
}

TEST(CreatureArtTest, EyesLookRightAndTheirCountAndTheLegsShow)
{
    PlaceholderDesc d = CreatureArtDesc(PlaceholderCreature::BLOB, 24, 24);
    d.eyes = 1;
    const Image one = Placeholders::MakeImage("creature", d);
    // The pupil (outline tone) sits right of the white in the eye's rows.
    int whiteX = -1, pupilX = -1;
    // Scans the whole picture: whiteX ends as the rightmost white column, pupilX as the column
    // just right of a white pixel that holds the outline tone. Both stay -1 when nothing is found,
    // which the checks after the loop catch.
    for (int y = 0; y < one.height; ++y)
        for (int x = 0; x < one.width; ++x)
            if (one.PixelAt(x, y) == kCreatureArtWhite) {
                whiteX = std::max(whiteX, x);
                if (one.PixelAt(x + 1, y) == d.outline) pupilX = x + 1;
            }
    ASSERT_GE(whiteX, 0);
    EXPECT_GT(pupilX, 0) << "the pupil is ahead of the white";
    // The picture is 24 wide, so the white has to reach column 13 or beyond.
    EXPECT_GT(whiteX, one.width / 2) << "the eyes are on the side it faces";
    d.eyes = 3;
    // More than double rather than exactly triple, which leaves room for eyes that overlap or are
    // drawn smaller.
    EXPECT_GT(CreatureArtCount(Placeholders::MakeImage("creature", d), kCreatureArtWhite), 2 * CreatureArtCount(one, kCreatureArtWhite));
    d.eyes = 0;
    EXPECT_EQ(CreatureArtCount(Placeholders::MakeImage("creature", d), kCreatureArtWhite), 0);

    PlaceholderDesc bug = CreatureArtDesc(PlaceholderCreature::BEETLE, 24, 16);
    bug.legs = 0;
    const Image legless = Placeholders::MakeImage("creature", bug);
    bug.legs = 4;
    const Image legged = Placeholders::MakeImage("creature", bug);
    int bottomLegless = 0, bottomLegged = 0;
    for (int x = 0; x < 24; ++x) {
        // Row 14 is the last but one of 16. The body may touch it too, so the test compares the
        // two counts instead of expecting an empty row without legs.
        bottomLegless += legless.PixelAt(x, 14).a > 0.0f ? 1 : 0;
        bottomLegged += legged.PixelAt(x, 14).a > 0.0f ? 1 : 0;
    }
    EXPECT_GT(bottomLegged, bottomLegless) << "legs reach the ground";
    // The four legs stay on, so the comparison with the legged picture shows the horns alone.
    bug.top = PlaceholderTop::HORNS;
    EXPECT_NE(Placeholders::MakeImage("creature", bug).rgba, legged.rgba);
}

// Every headgear draws its own picture; the element marks stand above the head, the bomb darkens
// the head itself, and the flame, whirl and the comb's bee move through the phase.
TEST(CreatureArtTest, EachTopDrawsApartAndTheLivelyOnesMove)
{
    constexpr PlaceholderTop kTops[] = {PlaceholderTop::NONE,    PlaceholderTop::HELMET, PlaceholderTop::CAP,
                                        PlaceholderTop::HORNS,   PlaceholderTop::CROWN,  PlaceholderTop::ANTENNAE,
                                        PlaceholderTop::FLAME,   PlaceholderTop::SHARDS, PlaceholderTop::ROCKS,
                                        PlaceholderTop::SWIRL,   PlaceholderTop::BOMB,   PlaceholderTop::COMB};
    for (const auto& [w, h] : {std::pair{14, 18}, std::pair{24, 24}}) {
        PlaceholderDesc d = CreatureArtDesc(PlaceholderCreature::BIPED, w, h);
        // Replaces the outline of CreatureArtDesc, (20, 16, 24), with the tone darkAbove counts
        // further down; without this the count would miss the outline.
        d.outline = kCreatureArtOutline;
        std::vector<std::vector<uint8_t>> seen;
        for (PlaceholderTop top : kTops) {
            SCOPED_TRACE(testing::Message() << "top #" << static_cast<int>(top) << " at " << w << "x" << h);
            d.top = top;
            const Image still = Placeholders::MakeImage("creature", d);
            for (const auto& other : seen) EXPECT_NE(still.rgba, other);
            seen.push_back(still.rgba);
            if (top == PlaceholderTop::FLAME || top == PlaceholderTop::SWIRL || top == PlaceholderTop::COMB) {
                // The pixels the headgear changes over the bare creature, at two points of the motion.
                auto headgear = [&](float phase) {
                    // Worn and bare are drawn at the same phase, so the body's own motion cancels
                    // out and only the headgear's pixels remain. Comparing worn pictures at two
                    // phases directly would pass even if the headgear stood still.
                    PlaceholderDesc worn = d, bare = d;
                    worn.phase = bare.phase = phase;
                    bare.top = PlaceholderTop::NONE;
                    const Image a = Placeholders::MakeImage("creature", worn), b = Placeholders::MakeImage("creature", bare);
                    // Holds positions, not colours, so the motion has to change which pixels are
                    // covered; a mere change of tone in the same place does not count.
                    std::set<std::pair<int, int>> changed;
                    for (int y = 0; y < a.height; ++y)
                        for (int x = 0; x < a.width; ++x)
                            if (!(a.PixelAt(x, y) == b.PixelAt(x, y))) changed.insert({x, y});
                    return changed;
                };
                EXPECT_FALSE(headgear(0.0f).empty());
                EXPECT_NE(headgear(0.0f), headgear(0.5f)) << "it moves";
            }
        }
        // The bomb: far more of the picture's upper half in the dark tone than the plain head shows.
        auto darkAbove = [&](PlaceholderTop top) {
            // Changes the shared description through the reference capture, so each call sets its
            // own top; the loop over kTops is over by then.
            d.top = top;
            const Image img = Placeholders::MakeImage("creature", d);
            int n = 0;
            for (int y = 0; y < img.height / 2; ++y)
                for (int x = 0; x < img.width; ++x) n += img.PixelAt(x, y) == kCreatureArtOutline ? 1 : 0;
            return n;
        };
        // The margin grows with the width: 7 more dark pixels at 14 wide, 12 more at 24. Only the
        // upper half is counted, which is 9 rows of an 18 high picture.
        EXPECT_GT(darkAbove(PlaceholderTop::BOMB), darkAbove(PlaceholderTop::NONE) + w / 2);
    }
}

// Gives the tests that write descriptions a data folder; those that only call
// Placeholders::MakeImage use plain TEST.
class CreatureArtFileTest : public test::DataFolderTest {};

TEST_F(CreatureArtFileTest, DescriptionsNameCreaturesAndBadFieldsDrawThePlainSquare)
{
    Write("art/bug.json", R"({"size": [16, 12], "shape": "beetle", "color": "#46a05a", "outline": "#141018",
                              "accent": "#dcb43c", "eyes": 2, "legs": 4, "top": "horns"})");
    {
        // Lives in a block of its own, so this capture, which must hold no warning, ends before
        // the faulty descriptions below log their errors.
        LogCapture log;
        const Image drawn = RegionImage(*SpriteLibrary::Get("bug"));
        EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 0);
        // The same description as bug.json, field by field: #46a05a becomes 0x46, 0xa0, 0x5a. No
        // shade is set because the file gives none.
        PlaceholderDesc d;
        d.width = 16;
        d.height = 12;
        d.shape = PlaceholderShape::CREATURE;
        d.creature = PlaceholderCreature::BEETLE;
        d.hasColor = d.hasOutline = d.hasAccent = true;
        d.color = Color::FromBytes(0x46, 0xa0, 0x5a);
        d.outline = Color::FromBytes(0x14, 0x10, 0x18);
        d.accent = Color::FromBytes(0xdc, 0xb4, 0x3c);
        d.eyes = 2;
        d.legs = 4;
        d.top = PlaceholderTop::HORNS;
        EXPECT_EQ(drawn.rgba, Placeholders::MakeImage("bug", d).rgba);
    }
    // Each row has one bad field: an unknown name, a number out of range or not whole, or a colour
    // that is no hex value. field is the key the error has to name.
    const struct {
        const char* json;
        const char* field;
    } kCases[] = {
        {R"({"size": [12, 12], "shape": "dragonfly"})", "shape"},
        {R"({"size": [12, 12], "shape": "blob", "eyes": 9})", "eyes"},
        {R"({"size": [12, 12], "shape": "blob", "eyes": 1.5})", "eyes"},
        {R"({"size": [12, 12], "shape": "worm", "legs": -2})", "legs"},
        {R"({"size": [12, 12], "shape": "fish", "accent": "gold"})", "accent"},
        {R"({"size": [12, 12], "shape": "biped", "top": "feathers"})", "top"},
    };
    int index = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.json);
        // A fresh name per row, so the file and the error belong to this row alone. The plain
        // square depends on the name too, which is why it is passed to MakeImage below.
        const std::string name = "bad creature " + std::to_string(index++);
        Write("art/" + name + ".json", c.json);
        SpriteLibrary::Clear();
        LogCapture log;
        const Image shown = RegionImage(*SpriteLibrary::Get(name));
        EXPECT_TRUE(log.Contains(LogLevel::ERROR, name + ".json"));
        // Searches for the key with its quotes, so the word on its own elsewhere in a message does
        // not satisfy the check.
        EXPECT_TRUE(log.Contains(LogLevel::ERROR, std::string("\"") + c.field + "\""));
        // Only the size survives a bad field. Even with a valid shape such as blob, one wrong eye
        // count drops the creature and leaves the default square at 12 by 12.
        PlaceholderDesc plain;
        plain.width = plain.height = 12;
        EXPECT_EQ(shown.rgba, Placeholders::MakeImage(name, plain).rgba) << "the plain square of the name";
    }
}

TEST_F(CreatureArtFileTest, AnimationEntriesDrawTheirFramesThroughTheMotion)
{
    Write("animations/bugs.json", R"({"animations": [
        {"name": "bug walk", "frames": 4, "size": [16, 12], "pivot": [0.5, 0], "shape": "beetle", "color": "#46a05a"},
        {"name": "bug fly", "frames": 2, "size": [16, 16], "shape": "winged", "phase": 0.5},
        {"name": "bug bad", "frames": 2, "size": [16, 12], "shape": "beetle", "eyes": "two"}]})");
    // Named after the third frame, since frames count from 0. It overrides that one picture, and
    // the loop over the clip's own frames therefore skips 2.
    Write("art/bug walk_2.json", R"({"size": [16, 12], "shape": "round"})");
    LogCapture log;
    AnimationClipPtr walk = AnimationLibrary::Find("bug walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->FrameCount(), 4);
    EXPECT_EQ(walk->frames[0]->pivot, Vec2(0.5f, 0.0f));
    PlaceholderDesc d;
    d.width = 16;
    d.height = 12;
    d.shape = PlaceholderShape::CREATURE;
    d.creature = PlaceholderCreature::BEETLE;
    d.hasColor = true;
    d.color = Color::FromBytes(0x46, 0xa0, 0x5a);
    for (int f : {0, 1, 3}) {
        SCOPED_TRACE(f);
        // The frames spread evenly over one cycle: 0, 0.25 and 0.75 for frames 0, 1 and 3 of four.
        d.phase = f / 4.0f;
        EXPECT_EQ(RegionImage(*walk->frames[f]).rgba, Placeholders::MakeImage("bug walk", d).rgba) << "frame f at phase f / 4";
    }
    // Without this the loop above would also pass if the phase had no effect on either side.
    EXPECT_NE(RegionImage(*walk->frames[0]).rgba, RegionImage(*walk->frames[1]).rgba);
    PlaceholderDesc round;
    round.width = 16;
    round.height = 12;
    round.shape = PlaceholderShape::ROUND;
    EXPECT_EQ(RegionImage(*walk->frames[2]).rgba, Placeholders::MakeImage("bug walk_2", round).rgba) << "a frame's own description wins";

    // The entry's phase is where the motion starts; it wraps.
    AnimationClipPtr fly = AnimationLibrary::Find("bug fly");
    ASSERT_NE(fly, nullptr);
    PlaceholderDesc w;
    w.shape = PlaceholderShape::CREATURE;
    w.creature = PlaceholderCreature::WINGED;
    // Frame 1 of 2 is half a cycle on from the entry's start: 0.5 + 1 / 2 = 1, which wraps to 0.
    // The size is not set because the entry's 16 by 16 is the default.
    w.phase = 0.0f;
    EXPECT_EQ(RegionImage(*fly->frames[1]).rgba, Placeholders::MakeImage("bug fly", w).rgba);

    AnimationClipPtr bad = AnimationLibrary::Find("bug bad");
    // A bad field does not lose the clip: it still exists with its frames, and the two good
    // entries of the same file load as usual.
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "bugs.json"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "'bug bad'"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "\"eyes\""));
    PlaceholderDesc plain;
    plain.width = 16;
    plain.height = 12;
    // The extra argument is the frame number drawn on the square; the creature frames above are
    // matched without one.
    EXPECT_EQ(RegionImage(*bad->frames[1]).rgba, Placeholders::MakeImage("bug bad", plain, 1).rgba)
        << "the plain square with its frame digits";
}

TEST(CreatureArtDataTest, EveryEnemyKindHasItsOwnMovingSilhouetteAndColour)
{
    // The clip each kind shows first.
    const char* const kKinds[] = {
        "dung beetle walk", "flying rat fly",      "fuzz fly fly",         "brass guard idle",      "elite guard idle",
        "skeleton idle",    "glubb idle",          "fire glubb idle",      "spongeglubb small idle", "giant crab idle",
        "grub crawl",       "grub nest idle",      "bolthoof idle",        "cloddle walk",          "crossbow diagonal",
        "dragon fly",       "firedrake fly",       "driftlet idle",        "fish ground",           "charflounder up",
        "hive spitter appear", "swarm enemy fly",  "lull wyrm idle",       "magic book idle",       "falling book idle",
        "magic cauldron idle", "magic cauldron phantom sad", "millbug flying", "mushdoom moving", "mushroom spitter idle",
        "pecklet fly",      "queen bee small idle", "queen bee head idle", "ridur cannon idle",     "ridur soldier idle",
        "shroom goon idle", "sinedagger up",       "snake head side",      "splodroid idle",        "splodroid blue idle",
        "spore enemy idle", "tadvolt idle",        "torpeeto walk",        "trash badger idle",     "badger idle",
        "trash goon move",  "wizard idle",         "zanzim idle",          "evil spirit idle",      "all spin"};
    // Earlier tests may have left clips and sprites of their own in the libraries. Clearing them
    // makes this test load its clips anew, and the capture is set up before that loading starts.
    AnimationLibrary::Clear();
    SpriteLibrary::Clear();
    LogCapture log;
    std::set<uint32_t> colours;
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        AnimationClipPtr clip = AnimationLibrary::Find(kind);
        ASSERT_NE(clip, nullptr);
        const Image first = RegionImage(*clip->frames[0]);
        EXPECT_EQ(first.PixelAt(0, 0).a, 0.0f) << "a silhouette, not the patterned square";
        // A clip of one frame has nothing to compare, so the motion check is left out for it.
        if (clip->FrameCount() > 1) {
            EXPECT_TRUE(first.rgba != RegionImage(*clip->frames[1]).rgba) << "its frames move";
        }
        // Its main colour: the commonest opaque tone.
        std::map<uint32_t, int> tones;
        for (int y = 0; y < first.height; ++y)
            for (int x = 0; x < first.width; ++x) {
                const Color p = first.PixelAt(x, y);
                // Packs a tone as 0xRRGGBB, so (70, 150, 90) becomes roughly 0x46965a; the cast
                // cuts fractions off, the same way for every picture. The common outline is left
                // out because on a small picture it could outnumber the body's tone and make
                // different kinds look alike.
                if (p.a > 0.0f && p != kCreatureArtOutline) ++tones[(static_cast<uint32_t>(p.r * 255) << 16) | (static_cast<uint32_t>(p.g * 255) << 8) | static_cast<uint32_t>(p.b * 255)];
            }
        uint32_t main = 0;
        int most = 0;
        // The map runs in rising key order and only a larger count replaces the leader, so a tie
        // goes to the lower tone value and the result is the same on every run.
        for (const auto& [tone, n] : tones)
            if (n > most) main = tone, most = n;
        // insert reports false for a tone already in the set, so the failure shows on the later of
        // two kinds that share it. A picture with nothing but outline would give 0.
        EXPECT_TRUE(colours.insert(main).second) << "another kind shares its main colour " << std::hex << main;
    }
    EXPECT_EQ(log.CountAtLeast(LogLevel::WARNING), 0);
    // Emptied again so that later tests do not get the clips and sprites loaded here.
    AnimationLibrary::Clear();
    SpriteLibrary::Clear();
}
