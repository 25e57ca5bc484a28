/*
 * Builds objects from the templates that RoomPictures registers and checks what each one is made
 * of, then follows a lava spark through its life. The fixture registers the templates before a
 * test body runs, so the tests only instantiate by name. The first test reads the components
 * straight after building; the second steps the physics and watches the object through a handle.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/WallCrack.hpp"
#include "levelgen/dressing/RoomPictures.hpp"
#include "terrain/TerrainLayers.hpp"

namespace {

class RoomPicturesTest : public engine::test::WorldTest {
protected:
    RoomPicturesTest()
    {
        engine::Physics::Of(world);
        RoomPictures::RegisterTemplates();
    }
};

} // namespace

// What the room builder and its dressing place by name builds: a picture where it is dressing, a
// crack that still opens the wall where a secret exit hides, an empty marker for the side exit cells.
TEST_F(RoomPicturesTest, EachNamePlacedByTheRoomsBuildsItsKindOfObject)
{
    enum class Kind { PICTURE, CRACK, MARKER, HIDDEN };
    const struct {
        const char* name;
        Kind kind;
        // Left empty for markers, which have no renderer to compare it with.
        std::string_view layer;
    } kCases[] = {
        {"dk_castle_window", Kind::PICTURE, TerrainLayers::kBackground},
        {"smelt_cover_panel", Kind::PICTURE, TerrainLayers::kSolid},
        {"smelt_cover_panel_hor", Kind::PICTURE, TerrainLayers::kSolid},
        {"Tomb_room_background", Kind::PICTURE, TerrainLayers::kBackground},
        {"vault_room_background", Kind::PICTURE, TerrainLayers::kBackground},
        {"post_boss_room", Kind::PICTURE, TerrainLayers::kBackground},
        {"back_layer_cell_goop_single_1", Kind::PICTURE, TerrainLayers::kBackground},
        {"sign_didarod", Kind::PICTURE, TerrainLayers::kDefault},
        {"sign_generic", Kind::PICTURE, TerrainLayers::kDefault},
        {"sign_super_skeleton", Kind::PICTURE, TerrainLayers::kDefault},
        {"bone_X_smelt", Kind::CRACK, TerrainLayers::kSolid},
        {"bone_X_water", Kind::CRACK, TerrainLayers::kSolid},
        {"Secret_hammer", Kind::CRACK, TerrainLayers::kSolid},
        {"exit_side_5", Kind::MARKER, {}},
        {"exit_side_5_open", Kind::MARKER, {}},
        {"Spike_invisible", Kind::HIDDEN, TerrainLayers::kSolid},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine::Templates::Has(c.name));
        engine::SceneObject& object = engine::Templates::Instantiate(c.name);
        engine::SpriteRenderer* picture = object.GetComponent<engine::SpriteRenderer>();
        // Compared as two booleans, so a picture that carries a WallCrack fails just as a crack
        // without one does. It stands before the marker branch so that markers are covered too.
        EXPECT_EQ(object.GetComponent<WallCrack>() != nullptr, c.kind == Kind::CRACK);
        if (c.kind == Kind::MARKER) {
            EXPECT_EQ(picture, nullptr);
            // The checks below need a renderer, and a marker must not have one.
            continue;
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture->GetSprite(), nullptr);
        EXPECT_EQ(picture->SortingLayerName(), c.layer);
        // A hidden object still has its sprite and layer; only its renderer is switched off.
        EXPECT_EQ(picture->IsEnabled(), c.kind != Kind::HIDDEN);
        EXPECT_EQ(object.GetComponent<engine::Collider>(), nullptr);
        EXPECT_TRUE(object.Tag().empty() || object.Tag() == "Untagged");
    }
}

// Sparks are made, not pooled, a few every step over a smelt works level: each falls clear of
// everything and is gone after its life.
TEST_F(RoomPicturesTest, ALavaSparkFallsTouchingNothingAndIsGoneAfterItsLife)
{
    engine::SceneObject& spark = engine::Templates::Instantiate(RoomPictures::kLavaSpark, {0.0f, 100.0f, 10.0f});
    // The spark destroys itself during the steps, so afterwards it is reached through the handle,
    // which gives null once the object is gone. The plain reference must not be used by then.
    const engine::Handle<engine::SceneObject> handle(&spark);
    engine::Rigidbody* body = spark.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(spark.GetComponent<engine::Collider>(), nullptr);
    ASSERT_NE(spark.GetComponent<LavaSpark>(), nullptr);
    // Read up front, because the component disappears together with the spark.
    const int life = spark.GetComponent<LavaSpark>()->m_LifeSteps;
    body->SetVelocity({30.0f, 0.0f});
    // The two calls add up to at least the whole life despite the integer division: a life of 50
    // gives 25 + 26 = 51 steps, a life of 51 gives 25 + 26 = 51.
    StepFixed(life / 2);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_LT(handle.Get()->Position().y, 100.0f);
    EXPECT_GT(handle.Get()->Position().x, 0.0f);
    StepFixed(life / 2 + 1);
    EXPECT_EQ(handle.Get(), nullptr);
}
