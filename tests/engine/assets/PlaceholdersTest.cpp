// Generated art: distinct looks per name, tiling dirt and wall textures, texture sampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/Placeholders.hpp"
#include "engine/assets/SpriteAtlas.hpp"

using namespace engine;

namespace {
float ColumnDifference(const Texture& t, int a, int b)
{
    float sum = 0;
    for (int y = 0; y < t.Height(); ++y) {
        const uint8_t* pa = &t.Pixels()[(static_cast<size_t>(y) * t.Width() + a) * 4];
        const uint8_t* pb = &t.Pixels()[(static_cast<size_t>(y) * t.Width() + b) * 4];
        for (int c = 0; c < 3; ++c) sum += std::abs(pa[c] - pb[c]);
    }
    return sum / t.Height();
}
} // namespace

TEST(PlaceholdersTest, NamesGetDistinctColoursAndStableLooks)
{
    EXPECT_NE(Placeholders::ColorFor("gem"), Placeholders::ColorFor("rock"));
    EXPECT_EQ(Placeholders::ColorFor("gem"), Placeholders::ColorFor("gem"));
    PlaceholderDesc d;
    d.width = 12;
    d.height = 20;
    Image a = Placeholders::MakeImage("gem", d, 3);
    Image b = Placeholders::MakeImage("gem", d, 3);
    EXPECT_EQ(a.rgba, b.rgba);
    EXPECT_EQ(a.width, 12);
    EXPECT_EQ(a.height, 20);
    EXPECT_NE(a.rgba, Placeholders::MakeImage("gem", d, 4).rgba);
    d.hasColor = true;
    d.color = {1, 0, 0};
    EXPECT_EQ(Placeholders::MakeImage("x", d).PixelAt(6, 10), (Color{1, 0, 0})) << "an interior pixel keeps the colour";
}

TEST(PlaceholdersTest, DirtAndWallTexturesTileWithoutASeam)
{
    struct Case {
        TexturePtr texture;
        int size;
    };
    for (const Case& c : {Case{Placeholders::MakeDirtTexture(0), 256}, Case{Placeholders::MakeWallTexture(0), 128},
                          Case{Placeholders::MakeDirtTexture(2), 256}}) {
        SCOPED_TRACE(c.texture->Name());
        ASSERT_EQ(c.texture->Width(), c.size);
        ASSERT_EQ(c.texture->Height(), c.size);
        EXPECT_EQ(c.texture->Wrap(), TextureWrap::REPEAT);
        // The step across the wrap is no bigger than the steps inside the picture.
        float inside = 0;
        for (int x = 1; x < c.size; ++x) inside = std::fmax(inside, ColumnDifference(*c.texture, x - 1, x));
        EXPECT_LE(ColumnDifference(*c.texture, c.size - 1, 0), inside + 1e-3f);
    }
    EXPECT_NE(Placeholders::MakeDirtTexture(0)->Pixels(), Placeholders::MakeDirtTexture(1)->Pixels());
}

TEST(PlaceholdersTest, TexturesByNameAreGeneratedPerKind)
{
    SpriteLibrary::Clear();
    TexturePtr dirt = SpriteLibrary::GetTexture("dirt_1");
    EXPECT_EQ(dirt->Width(), 256);
    EXPECT_EQ(dirt->Pixels(), Placeholders::MakeDirtTexture(1)->Pixels());
    EXPECT_EQ(SpriteLibrary::GetTexture("wall_castle")->Width(), 128);
    EXPECT_EQ(SpriteLibrary::GetTexture("dirt_1"), dirt) << "made once";
    EXPECT_EQ(SpriteLibrary::GetTexture("water")->Wrap(), TextureWrap::REPEAT);
    SpriteLibrary::Clear();
}

TEST(TextureTest, SampleWrapsOrClamps)
{
    auto t = Texture::Create(2, 2);
    auto& px = t->MutablePixels();
    // Top row red, green; bottom row blue, white.
    const uint8_t data[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::copy(data, data + 16, px.begin());
    EXPECT_EQ(t->Sample({0.25f, 0.75f}), (Color{1, 0, 0}));
    EXPECT_EQ(t->Sample({0.25f, 0.25f}), (Color{0, 0, 1}));
    EXPECT_EQ(t->Sample({1.25f, -0.25f}), (Color{1, 0, 0})) << "repeat";
    t->SetWrap(TextureWrap::CLAMP);
    EXPECT_EQ(t->Sample({1.25f, -0.25f}), (Color{1, 1, 1}));
    EXPECT_EQ(t->Sample({-3.0f, 3.0f}), (Color{1, 0, 0}));
}

// Placeholders of different names share pages so they can batch; each region holds exactly its image,
// with the edge pixels repeated around it, and a full page opens the next one.
TEST(SpriteAtlasTest, PacksRegionsWithBordersAndOpensPagesWhenFull)
{
    SpriteAtlas atlas("test atlas", 64);
    std::vector<Image> images;
    std::vector<SpritePtr> sprites;
    for (int i = 0; i < 24; ++i) {
        PlaceholderDesc d;
        d.width = 10 + i % 3;
        d.height = 12;
        images.push_back(Placeholders::MakeImage("atlas " + std::to_string(i), d));
        sprites.push_back(atlas.Add(images.back(), {0.5f, 0.5f}, 1.0f, "s" + std::to_string(i)));
        ASSERT_NE(sprites.back(), nullptr);
    }
    EXPECT_EQ(atlas.PageCount(), 2) << "a 64 x 64 page holds 4 shelves of 5 regions";
    for (size_t i = 0; i < sprites.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RegionImage(*sprites[i]).rgba, images[i].rgba);
        EXPECT_EQ(sprites[i]->Size(), Vec2(static_cast<float>(images[i].width), 12.0f));
        // The texel just outside the region's corner repeats the corner.
        const Sprite& s = *sprites[i];
        const Texture& t = *s.texture;
        Vec2 outside{(s.rect.x - 0.5f) / t.Width(), (s.rect.y - 0.5f) / t.Height()};
        Vec2 corner{(s.rect.x + 0.5f) / t.Width(), (s.rect.y + 0.5f) / t.Height()};
        EXPECT_EQ(t.Sample(outside), t.Sample(corner));
    }
    EXPECT_EQ(sprites[0]->texture, sprites[1]->texture);
    EXPECT_NE(sprites[0]->texture, sprites[23]->texture);

    Image big;
    big.width = big.height = 40;
    big.rgba.assign(40 * 40 * 4, 255);
    SpritePtr own = atlas.Add(big, {0, 0}, 1.0f, "big");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->texture->Width(), 40) << "too large to share a page";
    EXPECT_EQ(atlas.PageCount(), 2);

    Image bad;
    bad.width = bad.height = 4;   // no pixels
    EXPECT_EQ(atlas.Add(bad, {0, 0}, 1.0f, "bad"), nullptr);
}

// A page's pixels are made when something first reads it (a headless run never does): until then
// it holds none, and once made, every byte is the one an immediate copy would have written,
// whether a sprite came before the page was read or after.
TEST(SpriteAtlasTest, APageHoldsNoPixelsUntilReadAndThenTheSameBytes)
{
    auto image = [](int i) {
        PlaceholderDesc d;
        d.width = 9 + i % 4;
        d.height = 7 + i % 3;
        return Placeholders::MakeImage("pending " + std::to_string(i), d);
    };
    // The page an immediate copy gives: every region with its border, the rest clear.
    auto expected = [&](const std::vector<SpritePtr>& sprites, int count) {
        std::vector<uint8_t> px(64 * 64 * 4, 0);
        for (int i = 0; i < count; ++i) {
            const Image img = image(i);
            const Sprite& s = *sprites[static_cast<size_t>(i)];
            const int x0 = static_cast<int>(s.rect.x) - 1, top = 64 - static_cast<int>(s.rect.y) - img.height - 1;
            for (int row = 0; row < img.height + 2; ++row)
                for (int col = 0; col < img.width + 2; ++col) {
                    const int sx = std::clamp(col - 1, 0, img.width - 1), sy = std::clamp(row - 1, 0, img.height - 1);
                    for (int k = 0; k < 4; ++k)
                        px[(static_cast<size_t>(top + row) * 64 + x0 + col) * 4 + k] =
                            img.rgba[(static_cast<size_t>(sy) * img.width + sx) * 4 + k];
                }
        }
        return px;
    };
    SpriteAtlas atlas("pending atlas", 64);
    std::vector<SpritePtr> sprites;
    for (int i = 0; i < 6; ++i) sprites.push_back(atlas.Add(image(i), {0.5f, 0.5f}, 1.0f, "p" + std::to_string(i)));
    const TexturePtr page = atlas.Page(0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->HasPendingPixels());
    const uint64_t version = page->Version();
    EXPECT_EQ(page->Pixels(), expected(sprites, 6));
    EXPECT_FALSE(page->HasPendingPixels());
    EXPECT_EQ(page->Version(), version) << "making the pixels is no change to upload again";
    for (int i = 6; i < 9; ++i) sprites.push_back(atlas.Add(image(i), {0.5f, 0.5f}, 1.0f, "p" + std::to_string(i)));
    ASSERT_EQ(atlas.PageCount(), 1);
    EXPECT_GT(page->Version(), version);
    EXPECT_EQ(page->Pixels(), expected(sprites, 9));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(RegionImage(*sprites[static_cast<size_t>(i)]).rgba, image(i).rgba) << i;
    // Sampling a page not read yet makes its pixels too.
    SpriteAtlas other("pending atlas 2", 64);
    SpritePtr s = other.Add(image(0), {0.5f, 0.5f}, 1.0f, "q");
    const Vec2 centre{(s->rect.x + 0.5f) / 64.0f, (s->rect.y + 0.5f) / 64.0f};
    EXPECT_EQ(s->texture->Sample(centre), image(0).PixelAt(0, image(0).height - 1));
}

// Waiting pixels are kept by palette; a picture of more colours than one can hold, one of exactly as
// many and one of a single colour all come back byte for byte, clear pixels included.
TEST(SpriteAtlasTest, WaitingPicturesOfFewAndManyColoursComeBackTheSame)
{
    auto picture = [](int w, int h, int colours) {
        Image img;
        img.width = w;
        img.height = h;
        img.rgba.resize(static_cast<size_t>(w) * h * 4);
        for (int i = 0; i < w * h; ++i) {
            const int c = i % colours;
            img.rgba[static_cast<size_t>(i) * 4 + 0] = static_cast<uint8_t>(c * 7);
            img.rgba[static_cast<size_t>(i) * 4 + 1] = static_cast<uint8_t>(c / 37);
            img.rgba[static_cast<size_t>(i) * 4 + 2] = static_cast<uint8_t>(255 - c);
            img.rgba[static_cast<size_t>(i) * 4 + 3] = static_cast<uint8_t>(c % 3 == 0 ? 0 : 255);
        }
        return img;
    };
    const Image pictures[] = {picture(20, 20, 400), picture(16, 16, 256), picture(5, 3, 1), picture(17, 15, 257)};
    SpriteAtlas atlas("palette atlas", 128);
    std::vector<SpritePtr> sprites;
    for (const Image& p : pictures) sprites.push_back(atlas.Add(p, {0.5f, 0.5f}, 1.0f, "pal"));
    ASSERT_EQ(atlas.PageCount(), 1);
    EXPECT_TRUE(atlas.Page(0)->HasPendingPixels());
    for (size_t i = 0; i < sprites.size(); ++i) EXPECT_EQ(RegionImage(*sprites[i]).rgba, pictures[i].rgba) << i;
}

TEST(SpriteAtlasTest, PlaceholderSpritesOfDifferentNamesShareAPage)
{
    PlaceholderDesc d;
    SpritePtr a = Placeholders::MakeSprite("atlas share a", d), b = Placeholders::MakeSprite("atlas share b", d, 3);
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_EQ(RegionImage(*b).rgba, Placeholders::MakeImage("atlas share b", d, 3).rgba);
}
