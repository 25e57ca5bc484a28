/*
 * Builds the hazards' scene objects in code, inside lambdas registered under template names.
 * RegisterAll is the entry point: it calls the hazards' own registration methods, then adds the
 * laser switch, the smelt moving block and the short-lived pieces itself. Both laser pieces share
 * one builder, and an end flag decides their shape. Damage and hit reactions come through hooks
 * that are asked while an object is being built, so an object gets whatever is installed at that
 * moment.
 */
#include "terrain/hazards/HazardTemplates.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/hazards/BoulderWithGravity.hpp"
#include "terrain/hazards/BouncyMushroom.hpp"
#include "terrain/hazards/CellDirtBlock.hpp"
#include "terrain/hazards/ChandelierPlatform.hpp"
#include "terrain/hazards/CoalPile.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/hazards/SmallLaser.hpp"
#include "terrain/hazards/SmallLaserSwitch.hpp"
#include "terrain/hazards/ScrewPlatform.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "terrain/hazards/SmeltMovingBlock.hpp"
#include "terrain/hazards/WaterWheel.hpp"
#include "terrain/hazards/WeightBlock.hpp"
#include "terrain/moving/PathObject.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"
#include "terrain/objects/GroundObjectTemplates.hpp"

namespace {

constexpr float kTile = 16.0f;
constexpr float kBeamThickness = 6.0f;
constexpr int kLaserDamageHalfPips = 2;
constexpr std::string_view kSpikeLayer = "Spike";

// The prefix selects the art in the library, while the animation keeps only the short name, so
// callers can play "loop" on whichever piece they hold. With the prefix "small laser end " and the
// name "loop", the library entry is "small laser end loop"; the prefix must therefore end in a
// space.
Animated& AddAnimated(engine::SceneObject& object, std::string_view prefix, std::initializer_list<std::string_view> names)
{
    engine::SpriteRenderer& sr = object.AddComponent<engine::SpriteRenderer>();
    sr.SetSortingLayerName(TerrainLayers::kSolid);
    Animated& anim = object.AddComponent<Animated>();
    for (std::string_view name : names) anim.AddAnimationFromLibrary(std::string(prefix) + std::string(name)).name = std::string(name);
    return anim;
}

void BuildLaserPiece(engine::SceneObject& root, std::string_view templateName, const engine::Value& values, bool isEnd)
{
    const int layer = engine::Layers::NameToLayer(kSpikeLayer);
    // A negative result means the layer name is unknown; the root then keeps the layer it already
    // has.
    if (layer >= 0) root.SetLayer(layer);
    SmallLaser& laser = root.AddComponent<SmallLaser>();
    const HazardValues v(templateName, values);
    // The template's values may override the kind passed in. Everything below must test end, not
    // isEnd, or the art, the collider and the importer would disagree.
    const bool end = v.Bool("isEnd", isEnd);
    laser.m_IsEnd = end;
    // Unless the values say otherwise, a beam spawns particles and an end does not.
    laser.m_SpwansParticles = v.Bool("spawnsParticles", !end);
    laser.m_Anim = &AddAnimated(root, end ? "small laser end " : "small laser ", {"loop", "turn on", "turn off"});
    if (end) {
        // The orb is a child with a renderer of its own, so it can play its animation apart from
        // the end's. Beams get neither an orb nor a path, and those two pointers are not set for
        // them.
        engine::SceneObject& orb = root.CreateChild("orb");
        laser.m_OrbAnim = &AddAnimated(orb, "small laser orb ", {"loop", "turn on", "turn off"});
        laser.m_PathObject = &root.AddComponent<PathObject>();
    }
    engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
    // An end fills a whole 16 by 16 tile; a beam is as long as a tile but only 6 thick, so passing
    // close beside it does not count as a touch.
    box.SetSize(end ? engine::Vec2{kTile, kTile} : engine::Vec2{kTile, kBeamThickness});
    box.SetTrigger(true);
    laser.m_BoxCollider = &box;
    laser.m_CollidersToToggle = {&box};
    // Goes through a hook whose neutral answer does nothing, so the laser has no damage source if
    // the enemies' answer is not installed by now.
    HazardLinks::Services().addDamage(root, kLaserDamageHalfPips);
    ObjectImporter& importer = GroundObjects::AddImporter<SmallLaser>(root);
    importer.m_AllowRotation = true;
    importer.m_HasConnection = end;
}

// The name serves as both template name and sprite name. The lambda copies it, because the
// caller's string may be a temporary that is gone by the time a piece is built.
void RegisterPiece(const std::string& name, int lifeSteps, bool falls = false)
{
    engine::Templates::Register(name, [name, lifeSteps, falls](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& r = root.AddComponent<engine::SpriteRenderer>();
        r.SetSortingLayerName(TerrainLayers::kSolid);
        r.SetSprite(engine::SpriteLibrary::Get(name));
        // Pieces that do not fall get no Rigidbody from this builder.
        if (falls) root.AddComponent<engine::Rigidbody>().SetGravityScale(30.0f);
        root.AddComponent<GroundParticle>().m_LifeSteps = lifeSteps;
    });
}

} // namespace

void SmallLaser::RegisterTemplates()
{
    engine::Templates::Register(std::string(kEndTemplate), [](engine::SceneObject& root, const engine::Value& values) {
        BuildLaserPiece(root, kEndTemplate, values, true);
    });
    engine::Templates::Register(std::string(kBeamTemplate), [](engine::SceneObject& root, const engine::Value& values) {
        BuildLaserPiece(root, kBeamTemplate, values, false);
    });
}

void HazardTemplates::RegisterAll()
{
    SmallLaser::RegisterTemplates();
    BoulderWithGravity::RegisterTemplates();
    WeightBlock::RegisterTemplates();
    BouncyMushroom::RegisterTemplate();
    ChandelierPlatform::RegisterTemplate();
    ScrewPlatform::RegisterTemplates();
    SmallTerrainObjects::RegisterTemplates();
    CoalPile::RegisterTemplates();
    WaterWheel::RegisterTemplates();
    CellDirtBlock::RegisterTemplates();
    engine::Templates::Register(std::string(SmallLaserSwitch::kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        SmallLaserSwitch& lever = root.AddComponent<SmallLaserSwitch>();
        lever.m_Anim = &AddAnimated(root, "small laser switch ", {"turn on", "turn off"});
        engine::SceneObject& pivot = root.CreateChild("lever pivot");
        // The lever hangs under the pivot, so turning the pivot carries the lever round with it.
        engine::SceneObject& leverObject = pivot.CreateChild("lever");
        lever.m_LeverPivot = &pivot;
        lever.m_LeverAnim = &AddAnimated(leverObject, "small laser lever ", {"turn on", "turn off"});
        root.AddComponent<engine::BoxCollider>().SetSize({kTile, kTile});
        root.SetTag("destructible");
        ObjectImporter& importer = GroundObjects::AddImporter<SmallLaserSwitch>(root);
        importer.m_AllowRotation = true;
        importer.m_HasConnection = true;
        // The two callbacks below hold this handle instead of a plain pointer and test it on each
        // call, so one that outlives the switch does nothing.
        engine::Handle<SmallLaserSwitch> handle(&lever);
        importer.m_ConnectObjectEvent.Add([handle](engine::SceneObject& laser) {
            if (SmallLaserSwitch* s = handle.Get()) s->ConnectObject(laser);
        });
        // The hook may be empty; the switch is then still built, but hits do not reach
        // SwitchLasers through it.
        if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
            attach(root, [handle](const GroundHit& hit) {
                if (SmallLaserSwitch* s = handle.Get()) s->SwitchLasers(hit);
            });
        }
    });
    engine::Templates::Register(std::string(SmeltMovingBlock::kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        engine::SpriteRenderer& sr = root.AddComponent<engine::SpriteRenderer>();
        sr.SetSortingLayerName(TerrainLayers::kSolid);
        sr.SetSprite(engine::SpriteLibrary::Get("smelt moving block"));
        root.AddComponent<engine::BoxCollider>().SetSize({2.0f * kTile, kTile});
        root.AddComponent<::Reset>();
        SmeltMovingBlock& block = root.AddComponent<SmeltMovingBlock>();
        block.m_PathObject = &root.AddComponent<PathObject>();
        // The offset is half a 16 unit tile to the right and half a tile down.
        root.AddComponent<ObjectImporter>().m_EditorToGamePositionOffset = {8.0f, -8.0f, 0.0f};
    });
    RegisterPiece("beam particle 1", 20);
    RegisterPiece("beam particle 2", 20);
    RegisterPiece("spike particle", 30);
    // Variants count from 1 up to and including kDebrisVariants, so the first is "boulder debris
    // 1". They are the only pieces registered here as falling.
    for (int i = 1; i <= BoulderWithGravity::kDebrisVariants; ++i) RegisterPiece("boulder debris " + std::to_string(i), 40, true);
}
