/*
 * Builds the game's shopkeepers and their props from code and registers each builder under a
 * template name. A builder receives an empty root object and its data, adds pictures, boxes and
 * animators, then the component that runs the shop. Control then flows through events: a strike or
 * the talk bubble reaches the shopkeeper, the vendor's hit and close events pass it on, and the
 * importer's init event hands over the level once the object is placed. The handlers keep raw
 * pointers to components on the object being built, so those components must live as long as the
 * handlers do.
 */
#include "shops/ShopTemplates.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/Inventory.hpp"
#include "shops/InGameShop.hpp"
#include "shops/PftbsJuozhv.hpp"
#include "shops/ShopWorld.hpp"
#include "shops/Smuggler.hpp"
#include "shops/SmugglerSack.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "shops/Tombola.hpp"
#include "shops/VaruzuVevoru.hpp"
#include "shops/TombolaView.hpp"
#include "shops/FoodShop.hpp"
#include "shops/DidarodChest.hpp"
#include "shops/DidarodShop.hpp"
#include "hub/Overworld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "stage/StageController.hpp"
#include "terrain/ObjectImporter.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace ShopTemplates {
namespace {
// A vendor object: its picture (a placeholder until the art exists), the strike box and the vendor.
InGameShop& Vendor(engine::SceneObject& root, std::string_view sprite, int w, int h, bool hitOpens = true)
{
    // The size drives picture and strike box alike. Both are centred at h / 2 - 8, which puts the
    // bottom edge 8 below the root whatever the height: for h = 28 the centre is 6 and the box
    // spans -8 to 20.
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
    // Adds the vendor with no type, lines or catalogue; the caller fills those in on the returned
    // reference before the importer's event starts it.
    InGameShop& shop = root.AddComponent<InGameShop>();
    InGameShop* self = &shop;
    // With hitOpens false no Destructible is added here, and the caller adds its own so that a
    // strike reaches the shopkeeper first. Leaving it true there would give the root two strike
    // handlers.
    if (hitOpens) root.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& hit) { self->Hit(hit.bopped); });
    // The level is known only when the object is placed, so Init waits for the importer's event
    // instead of running during the build.
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) { self->Init(data.level); });
    return shop;
}
// The item definitions for the ids, in order; an id the item table lacks is logged and left out.
std::vector<UpgradeItem> Items(const std::vector<std::string>& ids, std::string_view what)
{
    // The definitions are copied out of the item table. Because missing ids are skipped, the
    // result can be shorter than ids, and a position matches its id only when nothing before it
    // was left out.
    std::vector<UpgradeItem> items;
    for (const std::string& id : ids) {
        if (const UpgradeItem* item = Inventory::FindItemByID(id)) items.push_back(*item);
        else engine::Log::Error(std::string(what) + ": no item \"" + id + "\" in the item table; left out");
    }
    return items;
}

// A vendor's talk bubble over `over` (its height from the data, `defaultY` without): the hero's action
// at it does what striking the vendor does.
InfoBubble& TalkBubble(engine::SceneObject& over, const engine::Value& v, float defaultY, std::function<void()> strike)
{
    // The bubble gets a child of its own, so it follows `over` when that object moves, as the
    // travelling merchant's wagon does.
    engine::SceneObject& bubbleAt = over.CreateChild("talk bubble");
    const float bubbleY = v["bubbleY"].AsFloat(defaultY);
    bubbleAt.SetLocalPosition(engine::Vec3{0.0f, bubbleY, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(bubbleAt);
    // The bubble hangs above the vendor, but the hero's distance is measured at the vendor's feet.
    // The negative offset cancels the height: a bubble at 36 with an offset of -36 detects around
    // 0, the origin of `over`.
    bubble.m_DetectionPointOffset = {0.0f, -bubbleY};
    bubble.m_InfoBubbleRange = v["bubbleRange"].AsFloat(40.0f);
    bubble.m_OverridePlayerAttack = true;
    // The event carries a flag, and the strike runs only when it is true. The callable is moved
    // into the handler, so `strike` is spent after this line.
    bubble.m_ActionButtonEvent.Add([strike = std::move(strike)](bool used) {
        if (used) strike();
    });
    return bubble;
}

// Reads one text entry of a shop's data, with an empty string as the fallback.
std::string Line(const engine::Value& v, const char* key) { return v[key].AsString(""); }

// The hub's smuggler: its vendor, its skips and its sack animation; the hero strikes it to talk.
void BuildSmuggler(engine::SceneObject& root, const engine::Value& v)
{
    // The last argument turns off the vendor's own strike handler, because his strikes must go to
    // Smuggler::OnOpen, wired further down.
    InGameShop& shop = Vendor(root, "shops/smuggler", 20, 28, false);
    shop.SetType(InGameShop::SHOP_TYPE::SMUGGLER);
    shop.m_ShopInOverworld = true;
    shop.m_OpeningLineinShop = Line(v, "opening");
    shop.m_NotEnoughGold = Line(v, "notEnoughGold");
    shop.m_React = Line(v, "thanks");
    shop.m_NoMoreItems = Line(v, "noMoreItems");
    Smuggler& smuggler = root.AddComponent<Smuggler>();
    // Two lists grow from the same ids in the same order: the skip itself and the item that
    // unlocks it, named by the prefix UNLOCK_ before the id. A new skip therefore needs both
    // entries in the item table.
    std::vector<std::string> skips, unlocks;
    for (std::string_view id : Smuggler::kSkipIds) {
        skips.emplace_back(id);
        unlocks.push_back("UNLOCK_" + std::string(id));
    }
    smuggler.m_AllItems = Items(skips, kSmuggler);
    smuggler.m_UnlockItems = Items(unlocks, kSmuggler);
    smuggler.m_PreBagDialogue = Line(v, "preBagDialogue");
    smuggler.m_NoCheatDialogue = Line(v, "noCheatDialogue");
    smuggler.m_NoZirovemareDialogue = Line(v, "noZirovemareDialogue");
    // Frames count from zero, so a sack animation that reaches kHideHeroFrame needs at least one
    // frame more than that number. If the constant were 10, data asking for 8 would be raised to
    // 11. Without data the component's own default is used, under the same minimum.
    smuggler.m_SackAnimationFrames = std::max(Smuggler::kHideHeroFrame + 1, v["sackFrames"].AsInt(smuggler.m_SackAnimationFrames));
    // Vendor has just created this child, so the lookup finds it and the pointer is used without a
    // check.
    engine::SceneObject* picture = root.FindChild("sprite");
    Animated& anim = picture->AddComponent<Animated>();
    // The library holds the clips under longer names, such as "smuggler sack". Each is renamed to
    // its short form because the delegates and PlayAnimation calls below use that one.
    for (const char* clip : {"idle", "idle variant", "sack"}) {
        Animated::ANIMATION& a = anim.AddAnimationFromLibrary(std::string("smuggler ") + clip);
        a.name = clip;
        a.loop = std::string_view(clip) == "idle";
    }
    // The variant does not loop, so this hands him back to the resting clip when it ends. The
    // capture refers to the animator component itself, not to a local of this function.
    anim.SetEndOfAnimDelegate("idle variant", [&anim] { anim.PlayAnimation("idle"); });
    // The bag's sounds ride on the sack animation's frames.
    anim.SetAnimFrameDelegate("sack", 0, [] { IShopWorld::Get().PlaySound("player_platter_bounce", 0.7f); });
    anim.SetAnimFrameDelegate("sack", 8, [] { IShopWorld::Get().PlaySound("player_reverse_axe", 0.7f); });
    anim.SetAnimFrameDelegate("sack", 18, [] {
        IShopWorld::Get().PlaySound("player_hurt", 1.1f);
        IShopWorld::Get().PlaySound("land_rock", 0.8f);
    });
    anim.PlayAnimation("idle");
    smuggler.m_Anim = &anim;
    Smuggler* self = &smuggler;
    // The vendor runs the buying; the smuggler hears here that the screen closed and whether
    // anything was bought.
    shop.m_CloseEvent.push_back([self](bool bought) { self->OnClose(bought); });
    root.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData&) { self->OnOpen(); });
    // His talk bubble opens him as a strike does (and the sack hides it).
    TalkBubble(root, v, 36.0f, [self] { self->OnOpen(); });
    // Setup comes after the items, lines and animator are assigned, and the hub presence is
    // applied last, on a smuggler that is complete.
    smuggler.Setup(shop);
    smuggler.ApplyHubPresence();
}
// A flying piece of the opened barrel: hidden until launched, then it falls under gravity.
engine::SceneObject& Piece(engine::SceneObject& root, const char* name, const char* sprite, int size, float y)
{
    engine::SceneObject& piece = root.CreateChild(name);
    piece.SetLocalPosition(engine::Vec3{0.0f, y, 0.0f});
    engine::PlaceholderDesc desc;
    // One size serves both sides, so the placeholder is square.
    desc.width = desc.height = size;
    auto& rend = piece.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    rend.SetSortingLayerName("Effects");
    // Physics moves the piece but does not turn it.
    piece.AddComponent<engine::Rigidbody>().SetFreezeRotation(true);
    piece.SetActive(false);
    return piece;
}

// The run's tombola: the mole in its barrel, struck to play; the mole and its hat fly off at the end.
void BuildTombola(engine::SceneObject& root, const engine::Value& v)
{
    // The tombola is not an InGameShop, so it repeats the picture and box layout of Vendor instead
    // of calling it. With the defaults the box is 24 wide and spans -8 to 20.
    const int w = v["width"].AsInt(24), h = v["height"].AsInt(28);
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    engine::SceneObject& picture = root.CreateChild("sprite");
    auto& rend = picture.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get("shops/tombola", desc));
    rend.SetSortingLayerName("Solid");
    picture.SetLocalPosition(engine::Vec3{0.0f, static_cast<float>(h) / 2.0f - 8.0f, 0.0f});
    auto& collider = root.AddComponent<engine::BoxCollider>();
    collider.SetSize({static_cast<float>(w), static_cast<float>(h)});
    collider.SetOffset({0.0f, static_cast<float>(h) / 2.0f - 8.0f});
    collider.SetTrigger(true);
    Tombola& tombola = root.AddComponent<Tombola>();
    tombola.m_Collider = &collider;
    tombola.m_Sprites = {&rend};
    tombola.m_Shake = &picture.AddComponent<Shake>();
    // Its clips are the barrel's own pictures until the animation art exists: still, turning, open.
    Animated& anim = picture.AddComponent<Animated>();
    // "idle" has a single frame, the barrel itself. "spin" and "open" alternate with or lead to a
    // second picture, so at 12 frames a second one spin cycle lasts a sixth of a second. "open" is
    // the one clip that does not loop.
    for (const char* clip : {"idle", "spin", "open"}) {
        Animated::ANIMATION a;
        a.name = clip;
        a.loop = std::string_view(clip) != "open";
        a.fps = 12.0f;
        a.sprites.push_back(rend.GetSprite());
        if (std::string_view(clip) != "idle") a.sprites.push_back(engine::SpriteLibrary::Get(std::string("shops/tombola ") + clip, desc));
        anim.AddAnimation(std::move(a));
    }
    anim.PlayAnimation("idle");
    tombola.m_Anim = &anim;
    // The bypass starts switched off and is shared: the animator is told to step by it, and the
    // tombola keeps a pointer through which it can be switched.
    TimeScaleBypass& bypass = picture.AddComponent<TimeScaleBypass>();
    bypass.SetEnabled(false);
    anim.StepThroughFreezes(bypass);
    tombola.m_TimeScaleBypass = &bypass;
    // The pieces are placed from the barrel's height so that they start at its mouth. For h = 28
    // the mole is centred at 20, the top edge of the box, and the hat at 30, above the mole.
    tombola.m_MoleParticle = engine::MakeHandle(&Piece(root, "mole particle", "shops/tombola mole", 14, static_cast<float>(h) - 8.0f));
    engine::SceneObject& hat = Piece(root, "hat particle", "shops/tombola hat", 10, static_cast<float>(h) + 2.0f);
    auto& hatCollider = hat.AddComponent<engine::BoxCollider>();
    hatCollider.SetSize({8.0f, 4.0f});
    // The hat's collider starts disabled; TombolaHat holds the pointer to it, as it does the
    // number of bounces, whose default is the component's own.
    hatCollider.SetEnabled(false);
    TombolaHat& hatLife = hat.AddComponent<TombolaHat>();
    hatLife.m_Collider = &hatCollider;
    hatLife.m_TotalBounces = v["hatBounces"].AsInt(hatLife.m_TotalBounces);
    tombola.m_HatParticle = engine::MakeHandle(&hat);
    // The offer: authored lines from the term table; the third asks the price, answered yes or no.
    CharacterDialogue offer = DialogueBox::GenerateAuthoredDialogueFromFirstLine(Line(v, "offer"));
    offer.SetName("Tombola dialogue");
    // The refusal that follows the run of terms is the screen's to add, only for a hero too poor.
    offer.CutDialogueAfterLine(2);
    // Index 2 is the third line, the question. A shorter offer is logged and still used, but
    // without the yes or no choice, and the check keeps the access inside the list.
    if (offer.m_Lines.size() > 2) offer.m_Lines[2].navInfo = CharacterDialogue::NAV_INFO::OK_BACK;
    else engine::Log::Error("Tombola: its offer \"" + Line(v, "offer") + "\" has no question line");
    // The dialogue is copied into the component, so changes to it have to be made above this line.
    tombola.m_CharacterDialogue = offer;
    Tombola* self = &tombola;
    root.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData&) { self->OnHit(); });
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) { self->Init(data.level); });
}
// The run's food shop: the chef behind his stall; struck, he picks the day's three dishes.
void BuildFoodShop(engine::SceneObject& root, const engine::Value& v)
{
    // Strikes go to the vendor first, since Vendor's own handler is left on; the chef hears of
    // them through m_HitEvent at the end of this function.
    InGameShop& shop = Vendor(root, "shops/food stall", v["width"].AsInt(40), v["height"].AsInt(30));
    shop.SetType(InGameShop::SHOP_TYPE::FOOD_SHOP);
    // The food pool: the chef's catalogue, read at the first strike before he chooses.
    shop.m_CatalogueName = std::string(FoodShop::kTemplateName);
    shop.m_OpeningLineinShop = Line(v, "opening");
    shop.m_NotEnoughGold = Line(v, "notEnoughGold");
    shop.m_React = Line(v, "thanks");
    shop.m_NoMoreItems = Line(v, "noMoreItems");
    engine::SceneObject* stall = root.FindChild("sprite");
    auto* stallSprite = stall ? stall->GetComponent<engine::SpriteRenderer>() : nullptr;
    // The stall shakes when struck and at every chop.
    Animated* stallAnim = nullptr;
    if (stall && stallSprite) {
        stallAnim = &stall->AddComponent<Animated>();
        for (const char* clip : {"idle", "shake"}) {
            Animated::ANIMATION a;
            a.name = clip;
            a.loop = std::string_view(clip) == "idle";
            // "shake" plays once and falls back to "idle", so whoever starts a shake need not end
            // it.
            a.nextAnimation = a.loop ? "" : "idle";
            a.sprites.push_back(stallSprite->GetSprite());
            stallAnim->AddAnimation(std::move(a));
        }
    }
    // The chef behind it, his clips his own picture until the animation art exists.
    engine::SceneObject& chef = root.CreateChild("chef");
    // At the defaults the chef, 22 tall and centred at 20, spans 9 to 31, while the stall ends at
    // 22. His upper part shows over it, and order -1 draws him behind it.
    chef.SetLocalPosition(engine::Vec3{0.0f, v["chefY"].AsFloat(20.0f), 0.0f});
    engine::PlaceholderDesc desc;
    desc.width = 18;
    desc.height = 22;
    auto& chefSprite = chef.AddComponent<engine::SpriteRenderer>();
    chefSprite.SetSprite(engine::SpriteLibrary::Get("shops/food chef", desc));
    chefSprite.SetSortingLayerName("Solid");
    chefSprite.SetSortingOrder(-1);
    Animated& chefAnim = chef.AddComponent<Animated>();
    // Long enough for the frames his handlers use: the chop at 8, the kiss at 12.
    for (const auto& [clip, frames] : {std::pair{"chopping", 10}, std::pair{"stirring", 10}, std::pair{"idle", 1}, std::pair{"turn", 2},
                                       std::pair{"turn back", 2}, std::pair{"kissing", 14}}) {
        Animated::ANIMATION a;
        a.name = clip;
        a.loop = std::string_view(clip) == "idle";
        a.fps = 6.0f;
        a.sprites.assign(static_cast<size_t>(frames), chefSprite.GetSprite());
        chefAnim.AddAnimation(std::move(a));
    }
    // The one-shot clips are chained here: turning round ends in the idle pose, while turning back
    // and the kiss both return him to chopping.
    chefAnim.SetEndOfAnimDelegate("turn", [&chefAnim] { chefAnim.PlayAnimation("idle"); });
    chefAnim.SetEndOfAnimDelegate("turn back", [&chefAnim] { chefAnim.PlayAnimation("chopping"); });
    chefAnim.SetEndOfAnimDelegate("kissing", [&chefAnim] { chefAnim.PlayAnimation("chopping"); });
    // The stall's front half: the counter before the chef, shaking with the stall.
    engine::SceneObject& front = root.CreateChild("front half");
    // The counter reads the same width entry and default as the stall, so the two stay aligned
    // when the data changes. Its default span is -1 to 9, ending where the chef begins.
    const int stallWidth = v["width"].AsInt(40);
    front.SetLocalPosition(engine::Vec3{0.0f, v["frontHalfY"].AsFloat(4.0f), 0.0f});
    engine::PlaceholderDesc frontDesc;
    frontDesc.width = stallWidth;
    frontDesc.height = v["frontHalfHeight"].AsInt(10);
    auto& frontSprite = front.AddComponent<engine::SpriteRenderer>();
    frontSprite.SetSprite(engine::SpriteLibrary::Get("shops/food stall front", frontDesc));
    // A different sorting layer from the stall and the chef separates the counter from both; its
    // order of -1 counts within that layer only.
    frontSprite.SetSortingLayerName("Doors");
    frontSprite.SetSortingOrder(-1);
    Animated& frontAnim = front.AddComponent<Animated>();
    // The clip names match the stall's, so the food shop can play the same clip on both halves.
    for (const char* clip : {"idle", "shake"}) {
        Animated::ANIMATION a;
        a.name = clip;
        a.loop = std::string_view(clip) == "idle";
        a.nextAnimation = a.loop ? "" : "idle";
        a.sprites.push_back(frontSprite.GetSprite());
        frontAnim.AddAnimation(std::move(a));
    }
    FoodShop& food = root.AddComponent<FoodShop>();
    food.m_InGameShop = &shop;
    food.m_ChefAnim = &chefAnim;
    food.m_StallAnim = stallAnim;
    food.m_FrontHalfAnim = &frontAnim;
    // These are template names, not objects; each matches a registration in RegisterTemplates and
    // must stay in step with it.
    food.m_Steam_prefab = std::string(FoodShop::kSteamTemplate);
    food.m_Steam_zirovemare_prefab = std::string(FoodShop::kSteamZirovemareTemplate);
    food.m_Ember_prefab = std::string(FoodShop::kEmberTemplate);
    FoodShop* self = &food;
    // The chef reacts to the vendor's events instead of the strike itself. The hit flag is
    // dropped, while closing passes on whether something was bought.
    shop.m_HitEvent.push_back([self](bool) { self->GetHit(); });
    shop.m_CloseEvent.push_back([self](bool bought) { self->BackToWork(bought); });
}
// The stall's steam (rising, slowing, fading) and the despairing chef's embers (flying, fading).
void BuildFoodPuff(engine::SceneObject& root, std::string_view sprite, int size, engine::Vec2 rise, float slowdown, int life)
{
    engine::PlaceholderDesc desc;
    desc.width = size;
    desc.height = size;
    auto& picture = root.AddComponent<engine::SpriteRenderer>();
    picture.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    picture.SetSortingLayerName("Solid");
    // Puffs start slightly transparent, at 0.7 opacity.
    picture.SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.7f});
    FoodShopPuff& puff = root.AddComponent<FoodShopPuff>();
    // Motion and lifetime come from the caller, which lets steam and embers share one component.
    // Life is counted in steps, not seconds.
    puff.m_Velocity = rise;
    puff.m_Slowdown = slowdown;
    puff.m_LifeSteps = life;
    puff.m_Renderer = &picture;
}

// The merchant's chest in a run's side room, Didarod inside; struck, he vaults out and sells.
void BuildDidarodChest(engine::SceneObject& root, const engine::Value& v)
{
    // The vendor's strike handler is off because the chest has to open before the shop does;
    // DidarodChest::OnHit takes the strike instead.
    InGameShop& shop = Vendor(root, "shops/didarod chest", v["width"].AsInt(24), v["height"].AsInt(18), false);
    shop.SetType(InGameShop::SHOP_TYPE::DIDAROD);
    shop.m_OpeningLineinShop = Line(v, "opening");
    shop.m_NotEnoughGold = Line(v, "notEnoughGold");
    shop.m_React = Line(v, "thanks");
    shop.m_NoMoreItems = Line(v, "noMoreItems");
    DidarodChest& chest = root.AddComponent<DidarodChest>();
    chest.m_InGameShop = &shop;
    // This is the strike box that Vendor added to the root.
    chest.m_Collider = root.GetComponent<engine::BoxCollider>();
    // If the table lacks this item, the chest keeps its default one and nothing is logged.
    if (const UpgradeItem* grimey = Inventory::FindItemByID(Inventory::kGrimeyItem)) chest.m_GrimeyItem = *grimey;
    // Shared by the chest and the figure; only clips named "idle" loop. At 12 frames a second a
    // 6-frame clip lasts half a second and the 16-frame "close" about 1.3 seconds.
    auto clips = [](Animated& anim, const engine::SpritePtr& sprite, std::initializer_list<std::pair<const char*, int>> names) {
        for (const auto& [clip, frames] : names) {
            Animated::ANIMATION a;
            a.name = clip;
            a.loop = std::string_view(clip) == "idle";
            a.fps = 12.0f;
            // Each clip its object's own picture, long enough for the frames its handlers use, until
            // the animation art exists.
            a.sprites.assign(static_cast<size_t>(frames), sprite);
            anim.AddAnimation(std::move(a));
        }
    };
    if (engine::SceneObject* picture = root.FindChild("sprite")) {
        Animated& anim = picture->AddComponent<Animated>();
        clips(anim, picture->GetComponent<engine::SpriteRenderer>()->GetSprite(), {{"idle", 6}, {"opening", 6}, {"popup 1", 6}, {"close", 16}});
        anim.PlayAnimation("idle");
        chest.m_Anim = &anim;
    }
    engine::SceneObject& figure = root.CreateChild("Didarod");
    figure.SetLocalPosition(engine::Vec3{0.0f, v["didarodY"].AsFloat(14.0f), 0.0f});
    engine::PlaceholderDesc desc;
    desc.width = 16;
    desc.height = 22;
    auto& figureSprite = figure.AddComponent<engine::SpriteRenderer>();
    figureSprite.SetSprite(engine::SpriteLibrary::Get("shops/didarod", desc));
    figureSprite.SetSortingLayerName("Solid");
    Animated& figureAnim = figure.AddComponent<Animated>();
    clips(figureAnim, figureSprite.GetSprite(), {{"idle", 6}, {"vault", 6}, {"land", 6}, {"bow", 6}, {"bow out", 8}});
    // Follow-up clips are set by looking up clips by name, so this has to come after they were
    // added.
    figureAnim.GetAnimation("bow")->nextAnimation = "bow out";
    figureAnim.GetAnimation("land")->nextAnimation = "idle";
    chest.m_DidarodAnim = &figureAnim;
    chest.m_Didarod = engine::MakeHandle(&figure);
    // Didarod is hidden inside the chest until he vaults out, so the figure starts inactive.
    figure.SetActive(false);
    DidarodChest* self = &chest;
    // A strike passes on whether it was a bop; the talk bubble below passes false and so counts as
    // a plain strike.
    root.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& hit) { self->OnHit(hit.bopped); });
    shop.m_CloseEvent.push_back([self](bool bought) { self->Close(bought); });
    shop.m_ReactEvent.push_back([self](const std::string& id) { self->ReactToItemBought(id); });
    // His bubble over the chest strikes the chest open.
    TalkBubble(root, v, 30.0f, [self] { self->OnHit(false); });
    // Vendor already put an importer on the root. This adds a second listener beside the one that
    // starts the vendor, so the statistics are collected on placement, not during the build.
    if (auto* importer = root.GetComponent<ObjectImporter>())
        importer->m_InitEvent.Add([self](const ObjectImporter::INIT_DATA&) {
            engine::Log::Info("Didarod: chest placed");
            self->CollectRunStatistics();
        });
}

// Placeholder clips: each its object's own picture, long enough for the frames its handlers use,
// until the animation art exists.
void Clips(Animated& anim, const engine::SpritePtr& sprite, std::initializer_list<std::pair<const char*, int>> clips,
           std::initializer_list<const char*> loops)
{
    for (const auto& [clip, frames] : clips) {
        Animated::ANIMATION a;
        a.name = clip;
        // Here the caller names the looping clips. The comparison is made on string_view, by
        // content, because comparing the char pointers could fail for equal names.
        a.loop = std::find_if(loops.begin(), loops.end(), [&](const char* l) { return std::string_view(l) == clip; }) != loops.end();
        a.fps = 12.0f;
        a.sprites.assign(static_cast<size_t>(frames), sprite);
        anim.AddAnimation(std::move(a));
    }
}
engine::SpriteRenderer& Picture(engine::SceneObject& o, std::string_view sprite, int w, int h, int order = 0)
{
    // Adds the picture to the given object itself and leaves its position to the caller; a higher
    // order draws in front within the layer.
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    auto& rend = o.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    rend.SetSortingLayerName("Solid");
    rend.SetSortingOrder(order);
    return rend;
}
// The hub's travelling merchant: his wagon and its beetle in the left part of the overworld.
void BuildDidarodWagon(engine::SceneObject& root, const engine::Value& v)
{
    // Vendor is not used here: the wagon moves, so its picture, box and strike handler belong on a
    // child, while the shop components stay on the root at the cell.
    InGameShop& shop = root.AddComponent<InGameShop>();
    shop.SetType(InGameShop::SHOP_TYPE::DIDAROD_OVERWORLD);
    shop.m_ShopInOverworld = true;
    shop.m_TotalItemsForSale = v["itemsForSale"].AsInt(4);
    shop.m_CatalogueName = std::string(DidarodShop::kTemplateName);
    shop.m_OpeningLineinShop = Line(v, "opening");
    shop.m_NotEnoughGold = Line(v, "notEnoughGold");
    shop.m_React = Line(v, "thanks");
    shop.m_NoMoreItems = Line(v, "noMoreItems");
    DidarodShop& wagon = root.AddComponent<DidarodShop>();
    wagon.m_InGameShop = &shop;
    const int w = v["width"].AsInt(48), h = v["height"].AsInt(30);
    // The wagon stands left of its cell: its entry counts from the cell.
    engine::SceneObject& body = root.CreateChild("wagon");
    body.SetLocalPosition(engine::Vec3{DidarodShop::kEntryRestX, 0.0f, 0.0f});
    engine::SceneObject& picture = body.CreateChild("sprite");
    picture.SetLocalPosition(engine::Vec3{0.0f, static_cast<float>(h) / 2.0f - 8.0f, 0.0f});
    engine::SpriteRenderer& wagonSprite = Picture(picture, "shops/didarod wagon", w, h, Overworld::SORTING_ORDER_WAGON);
    Animated& anim = picture.AddComponent<Animated>();
    // Arrival is one chain of clips: stop, rear, transition sleep, didarod exit, then idle. That
    // is 6 + 36 + 26 + 28 = 96 frames, or 8 seconds at the 12 frames a second Clips sets. "idle"
    // and "move" loop, so they last until another clip is played.
    Clips(anim, wagonSprite.GetSprite(), {{"idle", 4}, {"move", 4}, {"stop", 6}, {"rear", 36}, {"transition sleep", 26}, {"didarod exit", 28}},
          {"idle", "move"});
    anim.GetAnimation("stop")->nextAnimation = "rear";
    anim.GetAnimation("rear")->nextAnimation = "transition sleep";
    anim.GetAnimation("transition sleep")->nextAnimation = "didarod exit";
    anim.GetAnimation("didarod exit")->nextAnimation = "idle";
    anim.PlayAnimation("idle");
    wagon.m_Anim = &anim;
    wagon.m_Wagon = engine::MakeHandle(&body);
    // The strike box sits on the body so that it travels with the wagon. At the default height of
    // 30 it spans -8 to 22.
    auto& box = body.AddComponent<engine::BoxCollider>();
    box.SetSize({static_cast<float>(w), static_cast<float>(h)});
    box.SetOffset({0.0f, static_cast<float>(h) / 2.0f - 8.0f});
    box.SetTrigger(true);
    wagon.m_BoxCollider = &box;
    // The roof the hero bounces on.
    engine::SceneObject& roof = body.CreateChild("bouncy roof");
    // The roof lies on the top edge of that box: h - 8 is 22 for the default height. Its own box
    // is 4 high and 8 narrower than the wagon, leaving 4 free at each end.
    roof.SetLocalPosition(engine::Vec3{0.0f, static_cast<float>(h) - 8.0f, 0.0f});
    auto& bouncy = roof.AddComponent<engine::BoxCollider>();
    bouncy.SetSize({static_cast<float>(w) - 8.0f, 4.0f});
    bouncy.SetTrigger(true);
    wagon.m_BouncyCollider = &bouncy;
    roof.AddComponent<DidarodWagonRoof>().m_Wagon = &wagon;
    InGameShop* vendor = &shop;
    // A strike on the wagon goes to the vendor, whose hit event, wired below, opens the merchant's
    // side of the shop.
    body.AddComponent<Destructible>().m_OnHitEvent.Add([vendor](const Destructible::HitData& hit) { vendor->Hit(hit.bopped); });
    engine::SceneObject& figure = body.CreateChild("Didarod");
    figure.SetLocalPosition(engine::Vec3{v["didarodX"].AsFloat(-10.0f), v["didarodY"].AsFloat(14.0f), 0.0f});
    engine::SpriteRenderer& figureSprite = Picture(figure, "shops/didarod", 16, 22, Overworld::SORTING_ORDER_WAGON + 1);
    Animated& figureAnim = figure.AddComponent<Animated>();
    Clips(figureAnim, figureSprite.GetSprite(), {{"idle", 4}, {"bow", 6}, {"bow out", 8}, {"bow and stay", 6}}, {"idle"});
    // A plain bow leads into bowing out, whereas "bow and stay" returns him to idle, so the choice
    // of clip decides whether he remains.
    figureAnim.GetAnimation("bow")->nextAnimation = "bow out";
    figureAnim.GetAnimation("bow and stay")->nextAnimation = "idle";
    wagon.m_DidarodAnim = &figureAnim;
    wagon.m_Didarod = engine::MakeHandle(&figure);
    engine::SceneObject& beetle = body.CreateChild("beetle");
    // Half the wagon's width plus half the beetle's 28 places them end to end: at the default
    // width the centre is 24 + 14 = 38, and the beetle starts at 24, where the wagon stops.
    beetle.SetLocalPosition(engine::Vec3{static_cast<float>(w) / 2.0f + 14.0f, 4.0f, 0.0f});
    engine::SpriteRenderer& beetleSprite = Picture(beetle, "shops/didarod beetle", 28, 20, Overworld::SORTING_ORDER_WAGON + 1);
    Animated& beetleAnim = beetle.AddComponent<Animated>();
    Clips(beetleAnim, beetleSprite.GetSprite(), {{"idle", 4}, {"bop", 6}}, {"idle"});
    beetleAnim.GetAnimation("bop")->nextAnimation = "idle";
    wagon.m_BeetleAnim = &beetleAnim;
    wagon.m_Beetle = engine::MakeHandle(&beetle);
    auto& beetleBox = beetle.AddComponent<engine::BoxCollider>();
    beetleBox.SetSize({24.0f, 16.0f});
    beetleBox.SetTrigger(true);
    DidarodShop* self = &wagon;
    // The beetle has its own strike handler, so hitting it calls OnBopBeetle and not the vendor.
    beetle.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& hit) { self->OnBopBeetle(hit.bopped); });
    // His talk bubble opens the shop as a strike does.
    wagon.m_InfoBubble = engine::MakeHandle(&TalkBubble(body, v, 40.0f, [vendor] { vendor->Hit(false); }));
    shop.m_HitEvent.push_back([self](bool bopping) { self->Open(bopping); });
    shop.m_CloseEvent.push_back([self](bool bought) { self->Close(bought); });
    // The importer is on the root, not the body, because the root is the object placed at the
    // cell.
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([vendor](const ObjectImporter::INIT_DATA& data) { vendor->Init(data.level); });
}
} // namespace

void RegisterTemplates()
{
    // Templates are looked up by name, so this has to run before a level asks for one of these
    // objects.
    RegisterHubShopTemplates();
    engine::Templates::Register(std::string(kSmuggler), BuildSmuggler);
    PftbsJuozhv::RegisterTemplate();
    SmugglerSack::RegisterTemplate();
    engine::Templates::Register(std::string(Tombola::kTemplateName), BuildTombola);
    TombolaView::RegisterTemplates();
    VaruzuVevoruTemplates::RegisterTemplates();
    engine::Templates::Register(std::string(FoodShop::kTemplateName), BuildFoodShop);
    // The puffs ignore the data and take fixed numbers. This steam rises at 40 and lives 50 steps;
    // the zirovemare kind rises more slowly, at 30, and lives 60.
    engine::Templates::Register(std::string(FoodShop::kSteamTemplate), [](engine::SceneObject& root, const engine::Value&) {
        BuildFoodPuff(root, "shops/food steam", 8, {0.0f, 40.0f}, 0.97f, 50);
    });
    engine::Templates::Register(std::string(FoodShop::kSteamZirovemareTemplate), [](engine::SceneObject& root, const engine::Value&) {
        BuildFoodPuff(root, "shops/food steam zirovemare", 8, {0.0f, 30.0f}, 0.97f, 60);
    });
    // Embers are given no rise here and a slowdown of 1.0, unlike the steam.
    engine::Templates::Register(std::string(FoodShop::kEmberTemplate), [](engine::SceneObject& root, const engine::Value&) {
        BuildFoodPuff(root, "shops/food ember", 2, {}, 1.0f, 40);
    });
    engine::Templates::Register(std::string(DidarodShop::kTemplateName), BuildDidarodWagon);
    // The generator's merchant cell and the side rooms' own "Didarod" cells are the same chest.
    engine::Templates::Register(std::string(DidarodChest::kTemplateName), BuildDidarodChest);
    // The stage is read when a cell is built, not at registration, so one registration serves both
    // the hub and the runs. In stage 0 the root is left without components.
    engine::Templates::Register(std::string(DidarodChest::kCellName), [](engine::SceneObject& root, const engine::Value& v) {
        // The hub's Didarod is the wagon of the left overworld (its own cell), not a chest.
        if (StageController::Stage == 0) {
            engine::Log::Info("Didarod: in the hub he keeps his wagon in the left part; this cell stays empty");
            return;
        }
        BuildDidarodChest(root, v);
    });
    // The test rooms' vendor: a travelling merchant's chest with its data catalogue.
    engine::Templates::Register(std::string(kTestVendor), [](engine::SceneObject& root, const engine::Value&) {
        // Vendor's own strike handler stays on and no chest component is added, so a strike opens
        // the shop directly. The text keys are fixed here because this template ignores its data.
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
