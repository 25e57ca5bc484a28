#pragma once
// One hidden GL window for the whole test program; tests skip when no OpenGL context can be made.
// Also the pixel helpers the picture tests share.
#include <gtest/gtest.h>

#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

namespace engine::test {
// Answers false when no OpenGL 3.3 context can be made (no display).
bool EnsureGlContext();

struct Rgb {
    int r, g, b;
};
// Within `tolerance` of `want` on every channel (0..255).
::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 3);
// A plain white sprite of w x h pixels.
SpritePtr White(int w, int h);
} // namespace engine::test
