/*
 * Builds the pedestal templates and decides what a placed pedestal carries. Control runs in three
 * steps: a template callback assembles the object and stores whether it belongs to a relic room,
 * the importer's init event calls Init, and OnStart later puts the relic in place. Init and
 * InitInSideRoom leave their decision in m_Item, m_Empty and m_HasHeartOrMagicContainer, and
 * OnStart reads those fields, so Init has to run first. A heart or magic container is made during
 * Init itself, while a relic waits for OnStart. Objects made along the way are kept as handles.
 */
#include "items/relics/RelicPedestal.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/scenery/GrateWithLightBeam.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/UpgradeItem.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/generator/KeyElement.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "stage/StageController.hpp"

namespace {

// Shared by both pedestal templates, which differ in the value they fall back on for
// fromRelicRoom. The child must keep the name "sprite" and its SpriteRenderer, because
// InitInSideRoom looks it up by that name to swap the picture.
void BuildPedestal(engine::SceneObject& root, bool fromRelicRoom)
{
    engine::SceneObject& sprite = root.CreateChild("sprite");
    engine::PlaceholderDesc desc;
    desc.width = 32;
    desc.height = 16;
    auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get("items/relic_pedestal", desc));
    renderer.SetSortingLayerName("Default");
    auto& pedestal = root.AddComponent<RelicPedestal>();
    // Set while the object is being built, since Init branches on it as soon as the importer's
    // event fires.
    pedestal.m_FromRelicRoom = fromRelicRoom;
    auto& importer = root.AddComponent<ObjectImporter>();
    // The callback holds a plain pointer to the pedestal; the importer that stores the callback is
    // a component of the same object.
    RelicPedestal* p = &pedestal;
    importer.m_InitEvent.Add([p](const ObjectImporter::INIT_DATA& data) { p->Init(data); });
}

} // namespace

void RelicPedestal::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& v) {
        BuildPedestal(root, v["fromRelicRoom"].AsBool(true));
    });
    // What a locked room's merchant chest becomes in a heart or magic upgrade room: the same pedestal
    // holding the room's container.
    engine::Templates::Register(std::string(kReplacesDidarodName), [](engine::SceneObject& root, const engine::Value& v) {
        BuildPedestal(root, v["fromRelicRoom"].AsBool(false));
    });
    engine::Templates::Register(std::string(kFloorGrate), [](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc desc;
        desc.width = 32;
        desc.height = 8;
        auto& renderer = root.CreateChild("sprite").AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get("items/floor_grate", desc));
        renderer.SetSortingLayerName("Default");
    });
}

// Picks the relic without creating it. With no well, or a well without an item, m_Item stays null
// and m_Empty stays false, so OnStart looks once more. An item of another type sets m_Empty, which
// stops OnStart from making anything.
void RelicPedestal::Init(const ObjectImporter::INIT_DATA& data)
{
    if (!m_FromRelicRoom) {
        InitInSideRoom(data.level);
        return;
    }
    const ItemsRunState run = ItemsRunLink::Current();
    const UpgradeItem* item = run.well ? run.well->m_RelicRoomItem : nullptr;
    if (item && item->m_Type != UpgradeItem::TYPE::RELIC) {
        engine::Log::Error("relic pedestal: the relic room's item '" + item->m_ID + "' is no relic; the pedestal stays empty");
        m_Empty = true;
        return;
    }
    m_Item = item;
}

// Creates the floating relic from whatever Init decided. Without an item the relic is still made
// and set to Static, but SetItem and SetMagicPoints are skipped. A pedestal outside a relic room
// does not repeat the well lookup, so a null m_Item stays null there.
void RelicPedestal::OnStart()
{
    // The container flag is set before its template is tried, so a side room whose container could
    // not be made gets no relic instead.
    if (m_HasHeartOrMagicContainer || m_Empty) return;
    // A room read before its stage knew its well (a room played on its own) looks again.
    if (m_FromRelicRoom && !m_Item) {
        const ItemsRunState run = ItemsRunLink::Current();
        const UpgradeItem* item = run.well ? run.well->m_RelicRoomItem : nullptr;
        if (item && item->m_Type == UpgradeItem::TYPE::RELIC) m_Item = item;
    }
    const engine::Vec3 at = GetObject().Position();
    engine::SceneObject* made = engine::Templates::TryInstantiate(RelicCollectible::kTemplateName, {at.x, at.y + kRelicHeight, at.z});
    RelicCollectible* relic = made ? made->GetComponent<RelicCollectible>() : nullptr;
    if (!relic) {
        engine::Log::Error("relic pedestal: no \"" + std::string(RelicCollectible::kTemplateName) + "\" template");
        return;
    }
    if (m_Item) {
        relic->SetItem(m_Item, -1);
        relic->SetMagicPoints(Inventory::GetMaxMagicForItem(*m_Item, 1));
    }
    relic->SetType(RelicCollectible::RelicPickupType::Static);
    m_Relic = engine::Handle<RelicCollectible>(relic);
}

// Chooses by the side room's element. SCREWDRIVER_RELIC sets m_Item and dresses the room, leaving
// the relic itself to OnStart; HEALTH_UPGRADE and MAGIC_UPGRADE place a container here. Another
// element, a null level or a level that is no side room changes nothing, and OnStart then makes a
// relic without an item.
void RelicPedestal::InitInSideRoom(Level* level)
{
    if (!level || !level->m_IsSideRoom) return;
    const KeyElement element = static_cast<KeyElement>(level->SideRoomElement());
    if (element == KeyElement::SCREWDRIVER_RELIC) {
        m_Item = Inventory::FindItemByID("MAGIC_SCREWDRIVER");
        const engine::Vec3 at = GetObject().Position();
        // Both grates are created under the level's object, not under the pedestal. A missing beam
        // template is logged, but the floor grate and the sprite swap still follow. With the
        // pedestal at y 200 the beam grate goes to 328 and the floor grate to 184.
        engine::SceneObject* beam =
            engine::Templates::TryInstantiate(GrateWithLightBeam::kTemplateName, {at.x, at.y + kLightBeamGrateHeight, at.z}, &level->GetObject());
        if (GrateWithLightBeam* grate = beam ? beam->GetComponent<GrateWithLightBeam>() : nullptr) {
            grate->Init(level);
            grate->ActivateLightBeam();
            m_LightBeamGrate = engine::Handle<engine::SceneObject>(beam);
        } else {
            engine::Log::Error("relic pedestal: no \"" + std::string(GrateWithLightBeam::kTemplateName) + "\" template above the omega driver");
        }
        if (engine::SceneObject* floor =
                engine::Templates::TryInstantiate(kFloorGrate, {at.x, at.y - kFloorGrateDepth, at.z}, &level->GetObject())) {
            m_FloorGrate = engine::Handle<engine::SceneObject>(floor);
        }
        if (engine::SceneObject* sprite = GetObject().FindChild("sprite")) {
            // MAGIC_LANDFILL has its own picture; other themes share the hive one.
            const bool landfill = StageController::Theme == ThemeId::MAGIC_LANDFILL;
            sprite->GetComponent<engine::SpriteRenderer>()->SetSprite(
                engine::SpriteLibrary::Get(landfill ? "items/omega driver pedestal ML" : "items/omega driver pedestal hive"));
        }
        // Leaves before the container code, so m_HasHeartOrMagicContainer stays false and OnStart
        // goes on to place the screwdriver.
        return;
    }
    if (element != KeyElement::HEALTH_UPGRADE && element != KeyElement::MAGIC_UPGRADE) return;
    m_HasHeartOrMagicContainer = true;
    const std::string_view name = element == KeyElement::HEALTH_UPGRADE ? kHeartContainer : kMagicContainer;
    const engine::Vec3 at = GetObject().Position();
    engine::SceneObject* made = engine::Templates::TryInstantiate(name, {at.x, at.y + kContainerHeight, at.z}, &level->GetObject());
    Collectible* pickup = made ? made->GetComponent<Collectible>() : nullptr;
    if (!pickup) {
        engine::Log::Error("relic pedestal: no \"" + std::string(name) + "\" template for the side room's container");
        return;
    }
    // The level is assigned before Init, so it is already in place when Init runs.
    pickup->m_Level = level;
    const engine::Vec3 local = made->LocalPosition();
    // Turns the position inside the room into 16-unit tiles. Rows count downwards while y grows
    // upwards, hence the minus: local (40, -64) gives column 2, row 4. The casts cut fractions
    // towards zero.
    pickup->Init(static_cast<int>(local.x / 16.0f), static_cast<int>(-local.y / 16.0f));
    if (pickup->Sprite()) pickup->Sprite()->SetSortingOrder(80);
    m_Container = engine::Handle<Collectible>(pickup);
    // Reached after the container exists, so a missing template adds nothing to the total.
    GeneratorLinks::CollectData(element == KeyElement::HEALTH_UPGRADE ? GeneratorLinks::DataCollectId::TOTAL_TEMP_HP
                                                                      : GeneratorLinks::DataCollectId::TOTAL_TEMP_MAGIC,
                                1);
}
