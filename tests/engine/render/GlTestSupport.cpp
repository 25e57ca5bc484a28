#include "GlTestSupport.hpp"

#include <cstdlib>
#include <memory>

#include "engine/app/GlWindow.hpp"

namespace engine::test {

bool EnsureGlContext()
{
    // Kept for the whole run: closing it would unload the driver before the leak check reads its frames.
    static GlWindow* s_Window = [] {
        GlWindowOptions o;
        o.hidden = true;
        o.width = 64;
        o.height = 64;
        return GlWindow::Create(o).release();
    }();
    return s_Window != nullptr;
}

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance)
{
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "), want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

SpritePtr White(int w, int h)
{
    Image img;
    img.width = w;
    img.height = h;
    img.Fill(Color::White());
    return Sprite::Create(Texture::FromImage(img));
}

} // namespace engine::test
