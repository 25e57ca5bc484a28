#include "shops/ShopTemplates.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "shops/InGameShop.hpp"
#include "terrain/ObjectImporter.hpp"

namespace ShopTemplates {
namespace {
// A vendor object: its picture (a placeholder until the art exists), the strike box and the vendor.
InGameShop& Vendor(engine::SceneObject& root, std::string_view sprite, int w, int h)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    engine::SceneObject& picture = root.CreateChild("sprite");
    auto& rend = picture.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    rend.SetSortingLayerName("Solid");
    picture.SetLocalPosition(engine::Vec3{0.0f, static_cast<float>(h) / 2.0f - 8.0f, 0.0f});
    auto& collider = root.AddComponent<engine::BoxCollider>();
    collider.SetSize({static_cast<float>(w), static_cast<float>(h)});
    collider.SetOffset({0.0f, static_cast<float>(h) / 2.0f - 8.0f});
    collider.SetTrigger(true);
    InGameShop& shop = root.AddComponent<InGameShop>();
    InGameShop* self = &shop;
    root.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& hit) { self->Hit(hit.bopped); });
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) { self->Init(data.level); });
    return shop;
}
} // namespace

void RegisterTemplates()
{
    // The test rooms' vendor: a travelling merchant's chest with its data catalogue.
    engine::Templates::Register(std::string(kTestVendor), [](engine::SceneObject& root, const engine::Value&) {
        InGameShop& shop = Vendor(root, "shops/test_vendor", 16, 20);
        shop.SetType(InGameShop::SHOP_TYPE::DIDAROD);
        shop.m_CatalogueName = std::string(kTestVendor);
        shop.m_OpeningLineinShop = "DIDAROD_OPENING";
        shop.m_NotEnoughGold = "DIDAROD_NOT_ENOUGH_GOLD";
        shop.m_React = "DIDAROD_THANKS";
        shop.m_NoMoreItems = "DIDAROD_NO_MORE_ITEMS";
    });
}

} // namespace ShopTemplates
