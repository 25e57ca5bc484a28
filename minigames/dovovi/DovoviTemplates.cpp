/*
 * Registers the builders that turn authored values into the challenge's scene objects: the game on
 * its frame, the blocks and the vendor with his shop. A builder adds the components, fills them
 * from the values or their defaults, and connects their events. Callbacks into the game, a block
 * or the vendor hold a handle and check it at each call, so an event that outlives its component
 * does nothing. Registration has to come before DovoviMinigame::OnStartGame, which asks for the
 * challenge's template by name.
 */
#include "minigames/dovovi/DovoviTemplates.hpp"

#include <string>
#include <vector>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/text/TextComponent_old.hpp"
#include "hub/characters/NPC.hpp"
#include "items/Inventory.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigameDebris.hpp"
#include "minigames/dovovi/Dovovi.hpp"
#include "minigames/dovovi/DovoviBlock.hpp"
#include "minigames/dovovi/DovoviMinigame.hpp"
#include "shops/InGameShop.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace DovoviTemplates {
namespace {
constexpr float kBlockSize = 32.0f;
constexpr int kVendorWidth = 20;
constexpr int kVendorHeight = 30;

engine::Color ColourOf(const engine::Value& v, engine::Color fallback)
{
    // Fewer than three entries give the whole fallback, not a partly read colour: [0.5, 0.2] falls
    // back, while [0.5, 0.2, 0.1] is taken with an alpha of 1.
    if (!v.IsArray() || v.Size() < 3) return fallback;
    return engine::Color{v[0].AsFloat(), v[1].AsFloat(), v[2].AsFloat(), v.Size() > 3 ? v[3].AsFloat(1.0f) : 1.0f};
}

std::vector<UpgradeItem> ItemsOf(const engine::Value& ids, std::string_view what)
{
    // The items are copied in authored order, and an id listed twice appears twice. Unknown ids
    // are skipped, so the result can be shorter than the list and its indices need not match it.
    std::vector<UpgradeItem> items;
    for (size_t i = 0; i < ids.Size(); ++i) {
        const std::string id = ids[i].AsString("");
        if (const UpgradeItem* item = Inventory::FindItemByID(id)) items.push_back(*item);
        else engine::Log::Error(std::string(what) + ": no item \"" + id + "\" in the item table; left out");
    }
    return items;
}

// The challenge: the frame (its authored settings) and the game, bound to the frame's events.
void BuildChallenge(engine::SceneObject& root, const engine::Value& v)
{
    // Frame and game must share this root: OnStartGame looks for both on it and gives up when
    // either is absent, and DovoviMinigame::Frame() finds the frame through the same object.
    Minigame& frame = root.AddComponent<Minigame>();
    frame.id = Minigame::ID::DOVOVI;
    frame.useCountdown = v["useCountdown"].AsBool(true);
    frame.maxTimeInSeconds = v["maxTimeInSeconds"].AsFloat(60.0f);
    frame.hitTimerSecondsPenalty = v["hitTimerSecondsPenalty"].AsFloat(5.0f);
    DovoviMinigame& game = root.AddComponent<DovoviMinigame>();
    const engine::Handle<DovoviMinigame> self(&game);
    frame.OnStartEvent.Add([self] {
        if (DovoviMinigame* g = self.Get()) g->OnMinigameStartEvent();
    });
    // The result passed by the frame is ignored, since the clean-up is the same for a win and a
    // loss. The vendor hears the result from OnCompleteGame or OnInterruptGame instead.
    frame.OnEndEvent.Add([self](bool) {
        if (DovoviMinigame* g = self.Get()) g->OnMinigameEndEvent();
    });
}

// A block of one type: its wall kind, look and number label; its strikes become hits.
void BuildBlock(engine::SceneObject& root, const engine::Value& v)
{
    DovoviBlock& block = root.AddComponent<DovoviBlock>();
    const std::string setName = v["tileSet"].AsString("");
    // ResolvePlayerHits tells block types apart by this pointer. Types that share a tile set, or
    // have none, count as one type there, and a single attack then cannot reach both.
    block.m_TileSet = setName.empty() ? nullptr : TileSetLibrary::Wall(setName);
    block.m_NumberColour = ColourOf(v["numberColour"], engine::Color::White());
    const engine::Value& states = v["damageStates"];
    // A malformed entry becomes white instead of being dropped, so the states after it keep their
    // index.
    for (size_t i = 0; i < states.Size(); ++i) block.m_DamageStates.push_back(ColourOf(states[i], engine::Color::White()));

    engine::SceneObject& look = root.CreateChild("fill");
    // The root is the block's top left corner. This child sits at its middle, (16, -16), and
    // carries the flash, border and number, so whatever moves it moves them too.
    look.SetLocalPosition(engine::Vec3{kBlockSize / 2.0f, -kBlockSize / 2.0f, 0.0f});
    engine::PlaceholderDesc desc;
    desc.width = static_cast<int>(kBlockSize);
    desc.height = static_cast<int>(kBlockSize);
    desc.hasColor = true;
    desc.color = engine::Color::White();
    auto& fill = look.AddComponent<engine::SpriteRenderer>();
    fill.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString("minigames/dovovi_block"), desc));
    fill.SetSortingLayerName("Solid");
    engine::SceneObject& flash = look.CreateChild("flash");
    auto& overlay = flash.AddComponent<engine::SpriteRenderer>();
    overlay.SetSprite(engine::SpriteLibrary::Get("minigames/dovovi_block_flash", desc));
    overlay.SetSortingLayerName("Solid");
    // Sorting orders in the shared layer: border -1, flash 1, digits 2, with the fill left at its
    // default.
    overlay.SetSortingOrder(1);
    flash.SetActive(false);
    // The border: a frame just outside the block, its colour telling how near the type is to breaking.
    engine::SceneObject& border = look.CreateChild("border");
    auto& frame = border.AddComponent<engine::SpriteRenderer>();
    frame.SetSortingLayerName("Solid");
    frame.SetSortingOrder(-1);
    Animated& borderAnim = border.AddComponent<Animated>();
    const engine::Value& borderColours = v["borderColours"];
    // One single-picture animation for each of the three border names; the block can then change
    // its border colour by playing another name.
    for (size_t i = 0; i < 3; ++i) {
        engine::PlaceholderDesc edge;
        // 36 units against the block's 32, so a rim of 2 units shows on each side.
        edge.width = edge.height = static_cast<int>(kBlockSize) + 4;
        edge.hasColor = true;
        edge.color = ColourOf(borderColours[i], engine::Color::White());
        Animated::ANIMATION a;
        a.name = std::string(DovoviBlock::kBorderAnims[i]);
        // The name is used for the sprite's key here, so it must be set before this line and read
        // before the animation is moved away below.
        a.sprites.push_back(engine::SpriteLibrary::Get("minigames/dovovi_border_" + a.name, edge));
        borderAnim.AddAnimation(std::move(a));
    }
    // Played only after the loop has added the animations, so that the first name can be found.
    borderAnim.PlayAnimation(DovoviBlock::kBorderAnims[0], true);
    block.AddBorder(&borderAnim);
    const engine::Value& debris = v["debris"];
    for (size_t i = 0; i < debris.Size(); ++i) block.m_Debris_prefabs.push_back(debris[i].AsString(""));
    engine::SceneObject& canvas = look.CreateChild("number");
    // The digits take their layer from a renderer of their own object, over the block and its flash.
    auto& digitsLayer = canvas.AddComponent<engine::SpriteRenderer>();
    digitsLayer.SetSortingLayerName("Solid");
    digitsLayer.SetSortingOrder(2);
    auto& number = canvas.AddComponent<TextComponent_old>();
    number.labelSize = 10.0f;
    // Comes last because it hands over parts that have to exist already: fill, flash, number and
    // the object that holds the number.
    block.AttachLook(&fill, &overlay, &number, &canvas);

    root.AddComponent<Shake>();
    auto& collider = root.AddComponent<engine::BoxCollider>();
    // One unit larger than the block on every side, from -1 to 33 in x, so that a body standing
    // flush against the block still overlaps the trigger.
    collider.SetSize({kBlockSize + 2.0f, kBlockSize + 2.0f});
    collider.SetOffset({kBlockSize / 2.0f, -kBlockSize / 2.0f});
    collider.SetTrigger(true);
    const engine::Handle<DovoviBlock> self(&block);
    // OnHit receives the striking object and whether a player was behind the strike, not the
    // player itself.
    root.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
        if (DovoviBlock* b = self.Get()) b->OnHit(hit.hitObject, hit.player != nullptr);
    });
    // The builder knows only the authored values; what depends on the level reaches the block
    // later through this event.
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) {
        if (DovoviBlock* b = self.Get()) b->Init(data);
    });
}

// One of his clips: the authored one by its name, else his still picture. Only "idle" loops; "back
// to idle" hands on to it, the others hold their last frame (a flex stays until his step ends it).
void AddClip(Animated& anim, std::string_view name, const engine::SpritePtr& still)
{
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::Find("dovovi " + std::string(name));
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    if (!clip) a.sprites.push_back(still);
    // Name, loop and follow-up are set after the clip is read, so they override whatever it
    // brought along: the clip "dovovi idle" is played as "idle".
    a.name = std::string(name);
    a.loop = name == Dovovi::kIdleAnim;
    a.nextAnimation = name == Dovovi::kBackToIdleAnim ? std::string(Dovovi::kIdleAnim) : std::string();
    anim.AddAnimation(std::move(a));
}

// The vendor: a character (picture, clips, talk bubble) whose behaviour is his, with his shop.
void BuildVendor(engine::SceneObject& root, const engine::Value& v)
{
    NPC& npc = root.AddComponent<NPC>();
    npc.SetID(CharacterCatalogue::CHARACTER_ID::DOVOVI);
    engine::PlaceholderDesc desc;
    desc.width = kVendorWidth;
    desc.height = kVendorHeight;
    engine::SceneObject& picture = root.CreateChild("sprite");
    auto& rend = picture.AddComponent<engine::SpriteRenderer>();
    const engine::SpritePtr still = engine::SpriteLibrary::Get("minigames/dovovi", desc);
    rend.SetSprite(still);
    rend.SetSortingLayerName("Solid");
    // 30 / 2 - 8 puts the picture's middle 7 units above the root, so it spans from -8 to 22. The
    // collider below uses the same sum and has to change with it.
    picture.SetLocalPosition(engine::Vec3{0.0f, kVendorHeight / 2.0f - 8.0f, 0.0f});
    Animated& anim = picture.AddComponent<Animated>();
    for (std::string_view name : {Dovovi::kIdleAnim, Dovovi::kBackToIdleAnim, Dovovi::kOfferAnim, Dovovi::kVictoryAnim}) {
        AddClip(anim, name, still);
    }
    // The joined name is a temporary that lives until the call returns; AddClip copies it into the
    // animation, so the view it receives is not kept.
    for (int pose = 1; pose <= 3; ++pose) AddClip(anim, std::string(Dovovi::kFlexAnimPrefix) + std::to_string(pose), still);
    anim.PlayAnimation(Dovovi::kIdleAnim, true);
    picture.AddComponent<VeravaEffect>().m_SpriteRenderer = &rend;
    npc.m_FlipPivot = &picture;
    npc.m_SpriteRenderer = &rend;
    npc.m_Animated = &anim;
    engine::SceneObject& bubbleAt = root.CreateChild("talk bubble");
    const float bubbleY = v["bubbleY"].AsFloat(40.0f);
    bubbleAt.SetLocalPosition(engine::Vec3{0.0f, bubbleY, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(bubbleAt);
    // The bubble hangs above the vendor, but nearness is to be measured from his own height. With
    // bubbleY at 40 the offset of -40 brings the detection point back down to the root.
    bubble.m_DetectionPointOffset = {0.0f, -bubbleY};
    bubble.m_InfoBubbleRange = v["bubbleRange"].AsFloat(40.0f);
    bubble.m_OverridePlayerAttack = true;
    npc.m_InfoBubble = &bubble;

    InGameShop& shop = root.AddComponent<InGameShop>();
    shop.SetType(InGameShop::SHOP_TYPE::DOVOVI_CHALLENGE);
    shop.m_OpeningLineinShop = v["opening"].AsString("");
    shop.m_NoMoreItems = v["noMoreItems"].AsString("");
    Dovovi& vendor = root.AddComponent<Dovovi>();
    vendor.m_IntroChallengeDialogue = v["introChallenge"].AsString("");
    vendor.m_IntroRewardDialogue = v["introReward"].AsString("");
    vendor.m_OutroRewardDialogue = v["outroReward"].AsString("");
    vendor.m_MissionsCompleteOutroRewardDialogue = v["missionsCompleteOutroReward"].AsString("");
    const std::string alreadyDone = v["alreadyDone"].AsString("");
    // An empty line leaves the dialogue at its default and adds none to the NPC. Otherwise name
    // and ID are filled in first, so AddDialogue is given the finished dialogue.
    if (!alreadyDone.empty()) {
        vendor.m_AlreadyDoneDialogue = DialogueBox::GenerateAuthoredDialogueFromFirstLine(alreadyDone);
        vendor.m_AlreadyDoneDialogue.SetName(alreadyDone);
        vendor.m_AlreadyDoneDialogue.m_ID = alreadyDone;
        npc.AddDialogue(vendor.m_AlreadyDoneDialogue);
    }
    vendor.m_OtherRewardItems = ItemsOf(v["otherRewardItems"], "Dovovi");
    vendor.m_RewardItemsToRemoveForTrainingVersion = ItemsOf(v["removeForTraining"], "Dovovi");
    // Makes a private copy of the table's item, so the authored price does not alter the table. ID
    // and both prices are set in either case, which lets a bare item still be offered under the
    // right ID: without an authored "trainingPrice" both prices are 100.
    auto challengeItem = [&](std::string_view id, const char* priceKey, int fallback) {
        UpgradeItem item;
        if (const UpgradeItem* found = Inventory::FindItemByID(id)) item = *found;
        else engine::Log::Error("Dovovi: no item \"" + std::string(id) + "\" in the item table; a bare one stands in");
        item.m_ID = std::string(id);
        item.m_PickUpPrice = v[priceKey].AsInt(fallback);
        item.m_Price = item.m_PickUpPrice;
        return item;
    };
    vendor.m_OmegaTrainingItem = challengeItem(Dovovi::kTrainingItem, "trainingPrice", 100);
    vendor.m_OmegaHardItem = challengeItem(Dovovi::kHardItem, "hardPrice", 200);
    const engine::Handle<Dovovi> self(&vendor);
    // The vendor hears from his shop only through these two callbacks: the id of a picked item,
    // and at closing whether something was bought.
    shop.m_ReactEvent.push_back([self](const std::string& id) {
        if (Dovovi* d = self.Get()) d->OnItemPicked(id);
    });
    shop.m_CloseEvent.push_back([self](bool bought) {
        if (Dovovi* d = self.Get()) d->OnCloseShopInteraction(bought);
    });
    // His collider stays for the shop's and the level's look-ups; the hero talks through the bubble.
    auto& collider = root.AddComponent<engine::BoxCollider>();
    collider.SetSize({static_cast<float>(kVendorWidth), static_cast<float>(kVendorHeight)});
    collider.SetOffset({0.0f, kVendorHeight / 2.0f - 8.0f});
    collider.SetTrigger(true);
    // Plain pointers serve here because NPC, shop and the importer that keeps the callback are
    // components of the same root.
    InGameShop* shopPtr = &shop;
    NPC* npcPtr = &npc;
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([shopPtr, npcPtr](const ObjectImporter::INIT_DATA& data) {
        npcPtr->Init(data.level);
        shopPtr->Init(data.level);
    });
}
} // namespace

void RegisterTemplates()
{
    engine::Templates::Register(std::string(DovoviMinigame::kTemplateName), BuildChallenge);
    // Both block types share one builder; they differ only in the values authored under their
    // template names.
    engine::Templates::Register("Dovovi_block_1", BuildBlock);
    engine::Templates::Register("Dovovi_block_2", BuildBlock);
    engine::Templates::Register(std::string(Dovovi::kTemplateName), BuildVendor);
    // The chips of a broken block: three sizes of the challenge's stone.
    const engine::Color chip{0.55f, 0.6f, 0.8f, 1.0f};
    MinigameDebris::RegisterTemplate("Dovovi_block_debris_1", "minigames/dovovi_debris_1", chip, 6);
    MinigameDebris::RegisterTemplate("Dovovi_block_debris_2", "minigames/dovovi_debris_2", chip, 4);
    MinigameDebris::RegisterTemplate("Dovovi_block_debris_3", "minigames/dovovi_debris_3", chip, 3);
}

} // namespace DovoviTemplates
