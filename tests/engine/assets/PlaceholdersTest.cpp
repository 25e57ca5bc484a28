// Generated art: distinct looks per name, tiling dirt and wall textures, texture sampling.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Placeholders.hpp"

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
