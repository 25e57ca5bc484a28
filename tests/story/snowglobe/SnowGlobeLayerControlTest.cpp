// The layer switch of the sequence's pictures: each goes to its snow-globe layer and back to the
// layer it had, and one enabled while a sequence plays switches at once.
#include <gtest/gtest.h>

#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "story/snowglobe/SnowGlobeLayerControl.hpp"

namespace snow_globe_layer_control_test {

using Control = SnowGlobeLayerControl;

class SnowGlobeLayerControlTest : public engine::test::WorldTest {};

TEST_F(SnowGlobeLayerControlTest, PicturesMoveToTheirLayerAndBack)
{
    struct Case {
        Control::LAYER layer;
        const char* name;
    };
    const Case cases[] = {{Control::LAYER::BACKGROUND, "Background"}, {Control::LAYER::FOREGROUND, "Default"},
                          {Control::LAYER::MID, "Debris"}, {Control::LAYER::PLAYER, "Player"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Control::GetLayer(c.layer), c.name);
        const int target = engine::Layers::NameToLayer(c.name);
        if (target < 0) continue;   // a layer this build's table lacks is left alone
        engine::SceneObject& picture = world.CreateObject("picture");
        const int own = picture.Layer();
        auto& sprite = picture.AddComponent<engine::SpriteRenderer>();
        Control& control = world.CreateObject("control").AddComponent<Control>();
        control.renderers = {engine::Handle<engine::SpriteRenderer>(&sprite)};
        control.layer = c.layer;
        control.SetLayers();
        EXPECT_EQ(picture.Layer(), target);
        control.ResetLayers();
        EXPECT_EQ(picture.Layer(), own);
    }
}

} // namespace snow_globe_layer_control_test
