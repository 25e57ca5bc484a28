// The hub shop building's template: the building with its door, facade, roof, glow, signs and
// fireplace, the bell on the counter (the shop's vendor) and Vurezuvar behind it.
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/scenery/FireFly.hpp"
#include "engine/core/Log.hpp"
#include "hub/Overworld.hpp"
#include "items/Inventory.hpp"
#include "shops/ArmourShop.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopWorld.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "shops/Shop.hpp"
#include "shops/ShopBell.hpp"
#include "shops/ShopTemplates.hpp"
#include "shops/Vurezuvar.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace ShopTemplates {
namespace {
std::string Line(const engine::Value& v, const char* key) { return v[key].AsString(""); }

// The size goes only into the placeholder description handed over with the sprite name; the
// object's own scale is left alone. Layer name and order together decide what is drawn in front.
// The returned renderer belongs to the object, so callers keep a handle to it, never a copy.
engine::SpriteRenderer& Picture(engine::SceneObject& o, std::string_view sprite, int w, int h, std::string_view layer, int order)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    auto& rend = o.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    rend.SetSortingLayerName(std::string(layer));
    rend.SetSortingOrder(order);
    return rend;
}

// The offset is local to the parent, so a part nested under the fireplace or the smith's figure is
// placed relative to that object and moves with it.
engine::SceneObject& Part(engine::SceneObject& parent, const char* name, engine::Vec2 at)
{
    engine::SceneObject& o = parent.CreateChild(name);
    o.SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
    return o;
}

// Placeholder clips: each its object's own picture, long enough for the frames its handlers use.
Animated& Clips(engine::SceneObject& o, std::initializer_list<std::pair<const char*, int>> clips, std::initializer_list<const char*> loops)
{
    Animated& anim = o.AddComponent<Animated>();
    // Call Picture on the object before Clips: the clips borrow the sprite of the renderer found
    // here. Without a renderer each frame is an empty sprite pointer, though the clips keep their
    // lengths.
    const auto* rend = o.GetComponent<engine::SpriteRenderer>();
    for (const auto& [clip, frames] : clips) {
        Animated::ANIMATION a;
        a.name = clip;
        // The comparison goes through string_view because two equal literals need not share an
        // address. A name in the loop list that matches no clip has no effect.
        for (const char* l : loops) a.loop = a.loop || std::string_view(l) == clip;
        a.fps = 12.0f;
        // The frames of a clip are all the same sprite, so the count sets only how long it runs.
        // At 12 frames a second, a count of 30 lasts 2.5 seconds.
        a.sprites.assign(static_cast<size_t>(frames), rend ? rend->GetSprite() : engine::SpritePtr{});
        anim.AddAnimation(std::move(a));
    }
    return anim;
}

InfoBubble& Bubble(engine::SceneObject& parent, engine::Vec2 at, float range)
{
    engine::SceneObject& o = Part(parent, "bubble", at);
    InfoBubble& bubble = InfoBubble::Build(o);
    // The offset takes the bubble's own height off again, so the hero is looked for at the
    // parent's level and not up where the bubble floats. A bubble at y 36 gets an offset of -36.
    // Only y is undone; a sideways offset still shifts the detection point.
    bubble.m_DetectionPointOffset = {0.0f, -at.y};
    bubble.m_InfoBubbleRange = range;
    bubble.m_OverridePlayerAttack = true;
    return bubble;
}

// Each coordinate falls back on its own, so data that gives only the first number still takes y
// from the fallback.
engine::Vec2 At(const engine::Value& v, const char* key, engine::Vec2 fallback)
{
    const engine::Value& p = v[key];
    return {p[0].AsFloat(fallback.x), p[1].AsFloat(fallback.y)};
}

void BuildShop(engine::SceneObject& root, const engine::Value& v)
{
    // The building's own space puts its door at x 646 and the floor below y -150: the cell stands on
    // the floor just left of the door.
    const engine::Vec2 doorAt = At(v, "door", {32.0f, 0.0f});
    // The shop component is created first because the parts below store handles in it and their
    // event handlers point back at it.
    Shop& shop = root.AddComponent<Shop>();
    shop.m_FireFly1_prefab = shop.m_FireFly2_prefab = std::string(Shop::kFireflyTemplate);
    // The origin is chosen so that origin x plus kDoorX lands exactly on the door's x in this
    // cell. Moving the door in the data therefore moves the whole mapping with it.
    shop.m_SpaceOrigin = {doorAt.x - Shop::kDoorX, v["floorBelow"].AsFloat(160.0f)};
    const float w = v["width"].AsFloat(200.0f), h = v["height"].AsFloat(80.0f);
    auto onRoot = [&](const char* name, engine::Vec2 at) -> engine::SceneObject& { return Part(root, name, at); };

    // Facade, roof and front floor are placed half a width to the right of the door, so the
    // building extends rightwards from it. With the default door at 32 and width 200 their x is
    // 132; with height 80 the facade's y is 32.
    engine::SceneObject& front0 = onRoot("facade", {doorAt.x + w / 2.0f, h / 2.0f - 8.0f});
    // Within the Foreground layer the orders stack the building: facade back 19, facade 20, doors
    // 21, front floor 22, fireplace front 25, roof 30. A new part needs an order that fits between
    // these.
    shop.m_ShopFrontLayers[0] = engine::MakeHandle(&Picture(front0, "shops/shop facade", static_cast<int>(w), static_cast<int>(h), "Foreground", 20));
    engine::SceneObject& front1 = onRoot("facade back", {doorAt.x + w / 2.0f, h / 2.0f - 8.0f});
    shop.m_ShopFrontLayers[1] = engine::MakeHandle(&Picture(front1, "shops/shop facade back", static_cast<int>(w), static_cast<int>(h), "Foreground", 19));
    engine::SceneObject& roof = onRoot("roof", {doorAt.x + w / 2.0f, h + 4.0f});
    // The roof is 16 wider than the facade, which leaves an overhang of 8 on each side.
    shop.m_RoofRend = engine::MakeHandle(&Picture(roof, "shops/shop roof", static_cast<int>(w) + 16, 20, "Foreground", 30));
    // The roof is reachable both through its own field and through this list, so code that fades
    // the list also touches the renderer in m_RoofRend.
    shop.m_AdditionalRoofLayersToFadeInShop.push_back(shop.m_RoofRend);
    engine::SceneObject& wall = onRoot("door wall", {doorAt.x, h / 2.0f - 8.0f});
    shop.m_DoorWall = engine::MakeHandle(&Picture(wall, "shops/shop door wall", 8, static_cast<int>(h), "Default", 19));
    // The chandelier inside, which a pixie game turns into its own while it runs.
    engine::SceneObject& chandelier = onRoot("chandelier", {doorAt.x + w / 2.0f, h - 16.0f});
    Picture(chandelier, "shops/shop chandelier", 20, 12, "Default", 18);
    shop.m_ChandelierAnimatedForPixieMinigame = &Clips(chandelier, {{"swing", 4}}, {"swing"});
    shop.m_ChandelierAnimatedForPixieMinigame->PlayAnimation("swing");
    engine::PlaceholderDesc pixieChandelier;
    pixieChandelier.width = 20;
    pixieChandelier.height = 12;
    // Four sprites, one for each frame of the swing clip, so a frame number valid in one set is
    // valid in the other. Change both counts together.
    shop.m_PixieMinigameChandelierSprites.assign(4, engine::SpriteLibrary::Get("shops/shop chandelier pixie", pixieChandelier));
    engine::SceneObject& doorClosed = onRoot("door closed", {doorAt.x, 8.0f});
    Picture(doorClosed, "shops/shop door", 12, 32, "Foreground", 21);
    shop.m_DoorClosed = engine::MakeHandle(&doorClosed);
    engine::SceneObject& doorOpen = onRoot("door open", {doorAt.x - 6.0f, 8.0f});
    Picture(doorOpen, "shops/shop door open", 4, 32, "Foreground", 21);
    shop.m_DoorOpenAnim = &Clips(doorOpen, {{"open", 4}, {"close", 4}}, {});
    shop.m_DoorOpen = engine::MakeHandle(&doorOpen);
    // The closed and the open door are two separate objects in nearly the same place. The building
    // starts with the closed one active, so only one of them shows.
    doorOpen.SetActive(false);
    engine::SceneObject& floorFront = onRoot("floor front", {doorAt.x + w / 2.0f, -10.0f});
    Picture(floorFront, "shops/shop floor front", static_cast<int>(w), 6, "Foreground", 22);
    shop.m_FloorFrontLayer = engine::MakeHandle(&floorFront);
    floorFront.SetActive(false);

    // The fireplace with its glow, its talk bubble and the parts shown while the hero passes through.
    const engine::Vec2 fireAt = At(v, "fireplace", {doorAt.x + 150.0f, 0.0f});
    engine::SceneObject& fire = onRoot("fireplace", fireAt);
    Picture(fire, "shops/shop fireplace", 28, 28, "Default", 10);
    // The lengths matter to code that waits for a certain frame or for the end of a clip. At 12
    // frames a second the fire is out for 2.5 seconds, the guild's fire back takes 5.5 and the
    // guild panic a little over 13.
    shop.m_FireplaceAnim = &Clips(fire, {{"idle", 4}, {"talking", 4}, {"fire out", 30}, {"qz out", 22}, {"qz in", 8}, {"fire back", 4},
                                         {"guild fire back", 66}, {"guild panic", 158}},
                                  {"idle"});
    // The result of GetAnimation is used without a check, so the name has to match a clip added
    // just above. The same goes for the other follow-up clips set in this builder.
    shop.m_FireplaceAnim->GetAnimation("fire back")->nextAnimation = "idle";
    shop.m_FireplaceAnim->PlayAnimation("idle");
    engine::SceneObject& glow = Part(fire, "glow", {0.0f, 0.0f});
    shop.m_OrangeSR = engine::MakeHandle(&Picture(glow, "shops/shop fireplace glow", 40, 36, "Effects", 5));
    // The front object draws nothing itself; its child carries the picture. Switching the front on
    // or off therefore switches the picture too.
    engine::SceneObject& fireFront = Part(fire, "front", {0.0f, -6.0f});
    engine::SceneObject& fireFrontGlow = Part(fireFront, "front glow", {0.0f, 0.0f});
    shop.m_FireplaceFrontGlow = engine::MakeHandle(&Picture(fireFrontGlow, "shops/shop fireplace front", 28, 10, "Foreground", 25));
    shop.m_FireplaceFront = engine::MakeHandle(&fireFront);
    fireFront.SetActive(false);
    engine::SceneObject& step = Part(fire, "step", {0.0f, -12.0f});
    shop.m_FireplaceStep = engine::MakeHandle(&step);
    step.SetActive(false);
    engine::SceneObject& dust = Part(fire, "dust panic", {0.0f, 4.0f});
    Picture(dust, "shops/shop fireplace dust", 36, 14, "Effects", 6);
    shop.m_DustPanic = engine::MakeHandle(&dust);
    dust.SetActive(false);
    engine::SceneObject& recolour = Part(fire, "recolour", {0.0f, 0.0f});
    shop.m_RecolourQZObj = engine::MakeHandle(&recolour);
    recolour.SetActive(false);
    InfoBubble& fireBubble = Bubble(fire, {0.0f, 36.0f}, 32.0f);
    shop.m_FireplaceInfoBubble = engine::MakeHandle(&fireBubble);
    // The handlers keep this pointer after the function has returned. They sit on parts below the
    // root that carries the shop, so both belong to one object tree.
    Shop* self = &shop;
    fireBubble.m_ActionButtonEvent.Add([self](bool used) {
        if (used) self->OnInteractFireplace();
    });
    shop.m_Guild_Entry_Fireplace_Start = Line(v, "fireplaceStart");
    shop.m_Guild_Entry_Fireplace_Stage_0 = Line(v, "fireplaceStage0");
    shop.m_Guild_Entry_Fireplace_Stage_10 = Line(v, "fireplaceStage10");

    // The sign by the door: it squeaks and bounces a hero who lands on it.
    engine::SceneObject& sign = onRoot("new sign", {doorAt.x - 24.0f, 16.0f});
    Picture(sign, "shops/shop sign", 16, 12, "Default", 15);
    shop.m_NewSignAnim = &Clips(sign, {{"idle", 2}, {"wobble", 8}, {"end", 3}, {"smack", 20}, {"hit", 6}}, {"idle"});
    // Both fields point at the same Animated, so a clip played through one is also what the other
    // shows.
    shop.m_SignAnim = shop.m_NewSignAnim;
    // These clips play once and fall back to idle by themselves, so whoever plays one need not
    // restore the sign afterwards.
    for (const char* clip : {"wobble", "end", "smack", "hit"}) shop.m_NewSignAnim->GetAnimation(clip)->nextAnimation = "idle";
    auto& signBox = sign.AddComponent<engine::BoxCollider>();
    signBox.SetSize({16.0f, 12.0f});
    signBox.SetTrigger(true);
    // The box is a trigger, so it does not block the hero; the bounce comes from the hit event,
    // which passes on whether the sign was bopped.
    sign.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& hit) { self->SignPlayerBounce(hit.bopped); });

    // The smith's "back soon" sign by his anvil, shown while he is away; read, it speaks its lines.
    engine::SceneObject& smithSign = onRoot("smith sign", At(v, "smithSign", {doorAt.x + 204.0f, 8.0f}));
    Picture(smithSign, "shops/smith sign", 14, 16, "Default", 15);
    InfoBubble& smithBubble = Bubble(smithSign, {0.0f, 24.0f}, 28.0f);
    smithBubble.m_ActionButtonEvent.Add([](bool used) {
        // The hub is looked up at each use instead of being captured. When the stage has no
        // Overworld the pointer is null and the press does nothing.
        Overworld* hub = Overworld::FromStage();
        if (used && hub) hub->ReadArmourerSign();
    });
    shop.m_SmithSign = engine::MakeHandle(&smithSign);
    shop.m_SmithSignBubble = engine::MakeHandle(&smithBubble);

    // The sign over the counter's bell: it too bounces a hero who lands on it.
    const engine::Vec2 bellSignAt = At(v, "bellSign", {doorAt.x + 80.0f, 40.0f});
    engine::SceneObject& bellSign = onRoot("bell sign", bellSignAt);
    Picture(bellSign, "shops/shop bell sign", 16, 10, "Default", 15);
    shop.m_BellSignAnim = &Clips(bellSign, {{"idle", 2}, {"hit", 6}}, {"idle"});
    shop.m_BellSignAnim->GetAnimation("hit")->nextAnimation = "idle";
    auto& bellSignBox = bellSign.AddComponent<engine::BoxCollider>();
    bellSignBox.SetSize({16.0f, 10.0f});
    bellSignBox.SetTrigger(true);
    bellSign.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& hit) { self->SignPlayerBounce(hit.bopped); });

    // The counter's bell, which carries the vendor, and Vurezuvar behind it.
    const engine::Vec2 bellAt = At(v, "bell", {doorAt.x + 80.0f, 10.0f});
    engine::SceneObject& bellObject = onRoot("bell", bellAt);
    Picture(bellObject, "shops/shop bell", 8, 8, "Default", 18);
    // Vendor and bell sit on the same object and work as a pair: the bell holds a pointer to the
    // vendor, and the vendor reports back through the events filled below.
    InGameShop& vendor = bellObject.AddComponent<InGameShop>();
    // The type is set before the item count because SetType may write m_TotalItemsForSale itself,
    // as it does for the smuggler.
    vendor.SetType(InGameShop::SHOP_TYPE::VUREZUVAR);
    vendor.m_ShopInOverworld = true;
    vendor.m_TotalItemsForSale = v["itemsForSale"].AsInt(4);
    // InGameShop::StartInteraction loads the stock by this name on the first opening, so the
    // template's name is also the catalogue's name.
    vendor.m_CatalogueName = std::string(Shop::kTemplateName);
    vendor.m_OpeningLineinShop = Line(v, "opening");
    vendor.m_NotEnoughGold = Line(v, "notEnoughGold");
    vendor.m_React = Line(v, "thanks");
    vendor.m_NoMoreItems = Line(v, "noMoreItems");
    // This is a snapshot, taken once the bell has been placed. InGameShop passes it to the
    // familiars when the shop opens, and it does not follow the bell if that is moved later.
    vendor.m_Position = bellObject.Position2D();
    ShopBell& bell = bellObject.AddComponent<ShopBell>();
    bell.m_Shop = &shop;
    bell.m_InGameShop = &vendor;
    bell.m_IntroGuildEntry = Line(v, "bellGuildIntro");
    bell.m_Anim = &Clips(bellObject, {{"idle", 2}, {"ring", 6}}, {"idle"});
    bell.m_Anim->GetAnimation("ring")->nextAnimation = "idle";
    auto& bellBox = bellObject.AddComponent<engine::BoxCollider>();
    bellBox.SetSize({12.0f, 12.0f});
    bellBox.SetTrigger(true);
    bell.m_Collider = &bellBox;
    InfoBubble& bellBubble = Bubble(bellObject, {0.0f, 28.0f}, 36.0f);
    bell.m_InfoBubble = engine::MakeHandle(&bellBubble);
    ShopBell* bellSelf = &bell;
    bellObject.AddComponent<Destructible>().m_OnHitEvent.Add([bellSelf](const Destructible::HitData& hit) { bellSelf->OnHit(hit.bopped); });
    bellBubble.m_ActionButtonEvent.Add([bellSelf](bool used) {
        // A button press takes the same path as a blow, but is never reported as a bop.
        if (used) bellSelf->OnHit(false);
    });
    // InGameShop::Close calls this after giving the hero his input back and before it lifts the
    // freeze.
    vendor.m_CloseEvent.push_back([bellSelf](bool bought) { bellSelf->Close(bought); });
    vendor.m_ReactEvent.push_back([bellSelf](const std::string& id) { bellSelf->ReactToItemBought(id); });
    shop.m_Bell = &bell;

    // The counter, before the shopkeeper and level with the bell.
    engine::SceneObject& counter = onRoot("counter", {bellAt.x + 8.0f, bellAt.y - 10.0f});
    shop.m_Counter = engine::MakeHandle(&Picture(counter, "shops/shop counter", 48, 14, "Default", 18));

    engine::SceneObject& keeper = onRoot("Vurezuvar", {bellAt.x + 14.0f, bellAt.y + 6.0f});
    Picture(keeper, "shops/vurezuvar", 18, 24, "Default", 17);
    Vurezuvar& vurezuvar = keeper.AddComponent<Vurezuvar>();
    vurezuvar.m_Anim = &Clips(keeper, {{"idle", 4}, {"appear", 6}, {"show", 8}, {"idle transition", 4}, {"happy buy", 4}, {"dismiss", 4},
                                       {"disappear", 4}, {"panic", 4}, {"panic into", 4}, {"guild surprise", 6}},
                              {"idle", "show", "panic"});
    // The two lead-in clips run on into their looping clips. The other clips that do not loop get
    // no follower, so what comes after them has to be played by name.
    vurezuvar.m_Anim->GetAnimation("idle transition")->nextAnimation = "idle";
    vurezuvar.m_Anim->GetAnimation("panic into")->nextAnimation = "panic";
    vurezuvar.m_Bell = &bell;
    // His own bubble stands on the counter, so it stays when he ducks away.
    InfoBubble& keeperBubble = Bubble(root, {bellAt.x + 14.0f, bellAt.y + 36.0f}, 36.0f);
    vurezuvar.m_InfoBubble = engine::MakeHandle(&keeperBubble);
    Vurezuvar* keeperSelf = &vurezuvar;
    keeperBubble.m_ActionButtonEvent.Add([keeperSelf](bool used) {
        if (used) keeperSelf->OpenShopWhenVurezuvarIsOut();
    });
    // Binding waits until the clips exist and m_Anim points at them.
    vurezuvar.BindAnimations();
    bell.m_Vurezuvar = &vurezuvar;
    shop.m_Vurezuvar = &vurezuvar;
    // This stays last, when the shop's clips, bell and shopkeeper are all assigned. A clip added
    // after this line would not exist yet when the handlers are attached.
    shop.AttachAnimationHandlers();
}

// Rireruz the armour smith: his smithy's anvil in the hub, or the captive of an ambush room in a run.
void BuildArmourShop(engine::SceneObject& root, const engine::Value& v)
{
    // The drawn figure is a child, while smith, vendor, collider and bubble belong to the root.
    // The figure can thus be animated without disturbing what the hero hits.
    engine::SceneObject& figure = Part(root, "Rireruz", {0.0f, 6.0f});
    Picture(figure, "shops/rireruz", 20, 26, "Default", 16);
    ArmourShop& smith = root.AddComponent<ArmourShop>();
    smith.m_Anim = &Clips(figure, {{"idle", 6}, {"idle shield", 6}, {"scratch start", 4}, {"scratch", 4}, {"scratch end", 4}, {"rescue", 6},
                                   {"cower", 4}, {"nodding start", 4}, {"nodding", 4}, {"nodding shield", 4}, {"nodding end", 4},
                                   {"forge start", 4}, {"forge loop", 12}, {"forge deliver", 12}, {"forge end", 4},
                                   {"get up from earthquake", 4}, {"relief", 6}},
                          {"cower", "nodding", "forge loop", "forge deliver"});
    Animated& anim = *smith.m_Anim;
    anim.GetAnimation("scratch start")->nextAnimation = "scratch";
    // The scratch clip neither loops nor has a follower, so the way on to its end clip is not
    // automatic; the end clip must be played by name.
    anim.GetAnimation("scratch")->loop = false;
    anim.GetAnimation("scratch end")->nextAnimation = "idle";
    anim.GetAnimation("nodding start")->nextAnimation = "nodding";
    // Both ways into nodding end in the looping clip, which goes on until another clip is played.
    // Forging works the same way with its start and loop.
    anim.GetAnimation("nodding shield")->nextAnimation = "nodding";
    anim.GetAnimation("nodding end")->nextAnimation = "idle";
    anim.GetAnimation("forge start")->nextAnimation = "forge loop";
    anim.GetAnimation("relief")->nextAnimation = "idle";
    anim.GetAnimation("rescue")->nextAnimation = "idle";
    // Every armour he can sell, in display order, and each one's blueprint item.
    const UpgradeItem* blueprint = Inventory::FindItemByID("BLUEPRINT");
    for (std::string_view id : ArmourShop::kArmourIds) {
        const UpgradeItem* item = Inventory::FindItemByID(id);
        if (!item) {
            engine::Log::Error("armour shop: no item \"" + std::string(id) + "\" in the item table; left out");
            // Skipping here, before either list grows, keeps armours and blueprints at matching
            // positions. If the second id is missing, the third armour takes index 1 in both
            // lists, so an index is not a position in kArmourIds.
            continue;
        }
        smith.m_AllItems.push_back(*item);
        if (blueprint) {
            UpgradeItem copy = *blueprint;
            // The copy keeps everything of the general blueprint but its id, which is derived from
            // the armour so that each blueprint can be told apart.
            copy.m_ID = ArmourShop::BlueprintIdFor(id);
            smith.m_BlueprintItems.push_back(std::move(copy));
        }
    }
    smith.m_AmbushRescueDialogue = DialogueBox::GenerateAuthoredDialogueFromFirstLine(Line(v, "rescue"));
    smith.m_FirstTimeThankYou = DialogueBox::GenerateAuthoredDialogueFromFirstLine(Line(v, "firstThanks"));
    smith.m_FirstTimeThankYouDuringEarthQuake = DialogueBox::GenerateAuthoredDialogueFromFirstLine(Line(v, "firstThanksEarthquake"));
    smith.m_BlueprintThankYou.emplace_back("blueprint thanks");
    const engine::Value& blueprintWords = v["blueprintDialogues"];
    for (size_t i = 0; i < blueprintWords.Size(); ++i) {
        // The reference may become invalid when the next entry is added, so the line id is filled
        // in before the loop goes round. Entries keep the order of the data.
        CharacterDialogue& words = smith.m_BlueprintDialogues.emplace_back("blueprint " + std::to_string(i));
        words.m_FirstLineID = blueprintWords[i].AsString("");
    }
    smith.m_IntroGuildEntry = Line(v, "guildIntro");
    smith.m_ArmourBoughtLineID = Line(v, "bought");
    smith.m_ArmourEquipedLineID = Line(v, "equipped");
    engine::SceneObject& hand = Part(figure, "armour in hand", {6.0f, 10.0f});
    Picture(hand, "shops/rireruz armour in hand", 10, 10, "Default", 17);
    smith.m_ArmourShowInHandAnim = &Clips(hand, {{"show", 8}}, {});
    smith.m_ArmourShowInHandObj = engine::MakeHandle(&hand);
    hand.SetActive(false);

    // No catalogue name is set here, and InGameShop loads a catalogue only for a vendor that has
    // one.
    InGameShop& vendor = root.AddComponent<InGameShop>();
    vendor.SetType(InGameShop::SHOP_TYPE::ARMOUR_SHOP);
    vendor.m_ShopInOverworld = true;
    vendor.m_TotalItemsForSale = 0;   // all he has
    vendor.m_OpeningLineinShop = Line(v, "opening");
    vendor.m_NotEnoughGold = Line(v, "notEnoughGold");
    // The same text serves as the vendor's reaction and as the smith's own line for a bought
    // armour, so editing it in the data changes both.
    vendor.m_React = Line(v, "bought");
    vendor.m_NoMoreItems = Line(v, "noMoreItems");
    smith.m_InGameShop = &vendor;
    ArmourShop* self = &smith;
    // The vendor runs this before the screen builds its offer, so changes that opening the smith
    // makes to the stock still count for that offer.
    vendor.m_HitEvent.push_back([self](bool bopping) { self->Open(bopping); });
    vendor.m_CloseEvent.push_back([self](bool bought) { self->CloseShop(bought); });
    vendor.m_ReactEvent.push_back([self](const std::string& id) { self->SetThankYouLine(id); });
    // Unlike the event lists above, this and the next two are single slots: assigning another
    // function replaces this one.
    vendor.m_StartForging = [self](const UpgradeItem& armour) { self->StartForging(armour); };
    vendor.m_BlueprintDialogue = [self](int index) { return self->BlueprintDialogueLine(index); };
    vendor.m_GeneratedOpening = [self](std::function<void()> closed) {
        // False means that nothing was spoken; the callback is then dropped without being called,
        // so the caller must carry on by itself.
        if (!self->m_OpeningDialogue) return false;
        return IShopWorld::Get().SpeakDialogue(*self->m_OpeningDialogue, std::move(closed));
    };
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize({20.0f, 26.0f});
    // The offset matches the figure's height above the root, so the box of 20 by 26 lies on the
    // picture of the same size.
    box.SetOffset({0.0f, 6.0f});
    box.SetTrigger(true);
    // Blow and button press both enter through the smith, not the vendor, and how the blow landed
    // makes no difference here.
    root.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData&) { self->StartInteraction(); });
    InfoBubble& bubble = Bubble(root, {0.0f, 40.0f}, 40.0f);
    bubble.m_ActionButtonEvent.Add([self](bool used) {
        if (used) self->StartInteraction();
    });
    smith.m_InfoBubble = engine::MakeHandle(&bubble);
}
} // namespace

// A glowing mote the shop lets loose about its level.
void BuildShopFirefly(engine::SceneObject& root, const engine::Value&)
{
    FireFly& fly = root.AddComponent<FireFly>();
    // The picture sits on the root itself, so moving the firefly moves its light. Order 40 draws
    // it over the fireplace glow and dust, which share its layer.
    fly.m_Sr = &Picture(root, "shops/shop firefly", 2, 2, "Effects", 40);
}

// Run this before a stage asks for one of these templates by name. The firefly's name is the one
// BuildShop stores in the shop's two prefab fields, so both uses must stay the same constant.
void RegisterHubShopTemplates()
{
    engine::Templates::Register(std::string(Shop::kTemplateName), BuildShop);
    engine::Templates::Register(std::string(Shop::kFireflyTemplate), BuildShopFirefly);
    // The hub's smithy and the run's ambush room hold the same smith; the stage tells them apart.
    engine::Templates::Register(std::string(ArmourShop::kTemplateName), BuildArmourShop);
    engine::Templates::Register(std::string(ArmourShop::kAmbushTemplateName), BuildArmourShop);
}

} // namespace ShopTemplates
