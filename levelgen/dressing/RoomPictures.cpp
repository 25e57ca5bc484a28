#include "levelgen/dressing/RoomPictures.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/WallCrack.hpp"
#include "terrain/TerrainLayers.hpp"

namespace {

struct Picture {
    std::string_view name;
    std::string_view layer;
    int order;
};

// Behind the tiles: backgrounds and goo; in front of the back walls: windows, panels and signs.
constexpr int kBackgroundOrder = -900;
constexpr int kDressingOrder = 5;
constexpr Picture kPictures[] = {
    {"dk_castle_window", TerrainLayers::kBackground, kDressingOrder},
    {"smelt_cover_panel", TerrainLayers::kSolid, kDressingOrder},
    {"smelt_cover_panel_hor", TerrainLayers::kSolid, kDressingOrder},
    {"Tomb_room_background", TerrainLayers::kBackground, kBackgroundOrder},
    {"vault_room_background", TerrainLayers::kBackground, kBackgroundOrder},
    {"post_boss_room", TerrainLayers::kBackground, kBackgroundOrder},
    {"back_layer_cell_goop_single_1", TerrainLayers::kBackground, kBackgroundOrder + 1},
    {"back_layer_cell_goop_single_2", TerrainLayers::kBackground, kBackgroundOrder + 1},
    {"back_layer_cell_goop_single_3", TerrainLayers::kBackground, kBackgroundOrder + 1},
    {"back_layer_cell_goop_single_4", TerrainLayers::kBackground, kBackgroundOrder + 1},
    // The side exits' signs, by what the side room holds.
    {"sign_super_skeleton", TerrainLayers::kDefault, kDressingOrder},
    {"sign_genie_cursed", TerrainLayers::kDefault, kDressingOrder},
    {"sign_didarod", TerrainLayers::kDefault, kDressingOrder},
    {"sign_zedivedazazi", TerrainLayers::kDefault, kDressingOrder},
    {"sign_varuzuvevoru", TerrainLayers::kDefault, kDressingOrder},
    {"sign_tombola", TerrainLayers::kDefault, kDressingOrder},
    {"sign_dovovi", TerrainLayers::kDefault, kDressingOrder},
    {"sign_genie", TerrainLayers::kDefault, kDressingOrder},
    {"sign_generic", TerrainLayers::kDefault, kDressingOrder},
    // The arrow signs a room's "Sign_mushroom" cell draws from its theme's list (the tutorial's way down).
    {"sign_arrow", TerrainLayers::kDefault, kDressingOrder},
};

// The side exit cells build their exit first; the object of their own name only marks the cell.
constexpr std::string_view kExitMarkers[] = {"exit_side_5", "exit_side_5_open"};

// An ambush chunk's marker: the chunk search picks and bans ambush rooms by this name. In play it
// is an invisible spike that neither blocks nor hurts; its picture is switched off.
constexpr std::string_view kAmbushMarker = "Spike_invisible";

// One crack of a secret side exit turned into another look: the maze start's X-bone (smelt works,
// water) and the armourer's hammer. Hitting it opens the wall as the crack would.
constexpr std::string_view kSecretCracks[] = {"bone_X_smelt", "bone_X_water", "Secret_hammer"};

constexpr float kSparkGravityScale = 30.0f;   // as the other falling bits
constexpr int kSparkLifeSteps = 40;

void AddPicture(engine::SceneObject& root, std::string_view name, std::string_view layer, int order,
                const engine::Value& values)
{
    auto& renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(values["sprite"].AsString(name)));
    renderer.SetSortingLayerName(layer);
    renderer.SetSortingOrder(values["sortingOrder"].AsInt(order));
}

} // namespace

void RoomPictures::RegisterTemplates()
{
    for (const Picture& p : kPictures) {
        engine::Templates::Register(std::string(p.name), [p](engine::SceneObject& root, const engine::Value& v) {
            AddPicture(root, p.name, p.layer, p.order, v);
        });
    }
    for (std::string_view name : kExitMarkers) {
        engine::Templates::Register(std::string(name), [](engine::SceneObject&, const engine::Value&) {});
    }
    for (std::string_view name : kSecretCracks) {
        engine::Templates::Register(std::string(name), [name](engine::SceneObject& root, const engine::Value& v) {
            root.AddComponent<WallCrack>();
            AddPicture(root, name, TerrainLayers::kSolid, kDressingOrder, v);
        });
    }
    engine::Templates::Register(std::string(kAmbushMarker), [](engine::SceneObject& root, const engine::Value& v) {
        AddPicture(root, kAmbushMarker, TerrainLayers::kSolid, kDressingOrder, v);
        root.GetComponent<engine::SpriteRenderer>()->SetEnabled(false);
    });
    // No collider: a spark touches nothing on its way down.
    engine::Templates::Register(std::string(kLavaSpark), [](engine::SceneObject& root, const engine::Value& v) {
        AddPicture(root, kLavaSpark, TerrainLayers::kEffects, kDressingOrder, v);
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(v["gravityScale"].AsFloat(kSparkGravityScale));
        root.AddComponent<LavaSpark>().m_LifeSteps = v["lifeSteps"].AsInt(kSparkLifeSteps);
    });
}

void LavaSpark::OnFixedUpdate()
{
    if (++m_Steps >= m_LifeSteps) engine::Destroy(&GetObject());
}
