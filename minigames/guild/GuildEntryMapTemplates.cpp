/*
 * Registers, by name, the builders that assemble the dig game's objects in code: both games, the
 * tracker, the boot and its puff, the water spout, the forager and the dirt debris. A builder
 * receives an empty root and, where it needs them, reads settings from a data value; it then adds
 * components and children and links them through handles or pointers. Both games share BuildGame,
 * which makes its spots and its detector with BuildSpot and binds the frame's events to the game.
 * RegisterTemplates has to run before one of these templates is instantiated by name.
 */
#include "minigames/guild/GuildEntryMapTemplates.hpp"

#include <optional>
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/Overworld.hpp"
#include "hub/characters/NPC.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/guild/GuildEntryMapBoot.hpp"
#include "minigames/MinigameDebris.hpp"
#include "minigames/guild/GuildEntryMapDigPoint.hpp"
#include "minigames/guild/GuildEntryMapForager.hpp"
#include "minigames/guild/GuildEntryMapMinigame.hpp"
#include "minigames/widgets/MinigameWidget.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "terrain/ObjectImporter.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace GuildEntryMapTemplates {
namespace {
// Width and height of a spot's hit area; the width of its marker follows from it too.
constexpr float kSpotSize = 16.0f;
constexpr int kForagerWidth = 16;
constexpr int kForagerHeight = 24;

// Builds a dialogue from the id of its first line, which also serves as its name and ID. A missing
// or empty entry gives nullopt, which GuildEntryMapMinigame reads as having no dialogue to show.
std::optional<CharacterDialogue> DialogueOf(const engine::Value& v, const char* key)
{
    const std::string first = v[key].AsString("");
    if (first.empty()) return std::nullopt;
    CharacterDialogue dialogue = DialogueBox::GenerateCharacterDialogueFromFirstLine(first);
    dialogue.SetName(first);
    dialogue.m_ID = first;
    return dialogue;
}

// A dialogue that ends on the forager's offer to dig (its yes-or-no line): back answers no, as it
// does on every other offer.
std::optional<CharacterDialogue> OfferOf(const engine::Value& v, const char* key)
{
    // Without a first line there is no offer at all, rather than a dialogue holding nothing but
    // the choice.
    std::optional<CharacterDialogue> dialogue = DialogueOf(v, key);
    if (!dialogue) return dialogue;
    // This is the same choice line that GuildEntryMapMinigame::Init passes to the frame for the
    // offer after a loss, so the two must stay in step.
    CharacterDialogue::LINE offer(std::string(GuildEntryMapMinigame::kChoiceLine), CharacterCatalogue::CHARACTER_ID::FORAGER, false,
                                  CharacterDialogue::NAV_INFO::OK_BACK);
    offer.speakerID = "FORAGER";
    dialogue->m_Lines.push_back(std::move(offer));
    return dialogue;
}

// Adds a sprite renderer on the "Solid" layer. Width, height and colour go into the placeholder
// description alone; they do not resize or tint the renderer itself.
engine::SpriteRenderer& Picture(engine::SceneObject& object, const std::string& sprite, int w, int h, engine::Color colour)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    desc.hasColor = true;
    desc.color = colour;
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    renderer.SetSortingLayerName("Solid");
    return renderer;
}

// A clip from the library (a placeholder of `frames` frames when it has none).
Animated::ANIMATION Clip(std::string_view name, const std::string& clipName, int frames, float fps, bool loop)
{
    // The result carries the caller's name and loop flag whatever the library's clip says, because
    // the components play and chain clips by the caller's name.
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(clipName);
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    a.name = std::string(name);
    a.loop = loop;
    // Tops a short clip up to the wanted number of frames: one with 5 frames where 8 are asked for
    // gets 3 more, and the caller's fps. A clip that is long enough keeps its own frames and
    // speed.
    if (a.sprites.size() < static_cast<size_t>(frames)) {
        engine::PlaceholderDesc desc;
        desc.width = 8;
        desc.height = 8;
        while (a.sprites.size() < static_cast<size_t>(frames)) a.sprites.push_back(engine::SpriteLibrary::Get(clipName, desc));
        a.fps = fps;
    }
    return a;
}

// Translates a hit on a Destructible into the terms of a dig point. A hit without a player keeps
// the defaults of DigHit. For the hero, the attack name, position and facing are read at the
// moment of the hit, as they may change afterwards.
GuildEntryMapDigPoint::DigHit DigHitOf(const Destructible::HitData& hit)
{
    GuildEntryMapDigPoint::DigHit dig;
    if (Player* hero = hit.player) {
        dig.byHero = true;
        // The shovel's dig down and its end swing.
        dig.digDown = hero->m_CurrentAttack.animName.starts_with("dig down");
        dig.heroPosition = hero->GetObject().Position();
        dig.heroGoingRight = hero->IsFacingRight();
    }
    return dig;
}

// A spot: its component on the spot object, the marker and hit area on the toggle object.
template <class Point>
Point& BuildSpot(engine::SceneObject& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size, bool marker)
{
    // The point component sits on the parent and the hit area on the child, so the toggle can be
    // switched off while the component stays active.
    engine::SceneObject& spot = parent.CreateChild(name);
    spot.SetLocalPosition({at.x, at.y, 0.0f});
    Point& point = spot.AddComponent<Point>();
    engine::SceneObject& toggle = spot.CreateChild("toggle");
    // The marker is as wide as the hit area but 4 high. The failed-dig detector asks for none, so
    // it has no picture.
    if (marker) Picture(toggle, "minigames/guild_entry_map_spot", static_cast<int>(size.x), 4, engine::Color{0.3f, 0.9f, 0.3f, 1.0f});
    auto& collider = toggle.AddComponent<engine::BoxCollider>();
    collider.SetSize(size);
    collider.SetTrigger(true);
    // The callback holds a handle rather than the reference, so a hit that arrives after the point
    // is gone does nothing.
    const engine::Handle<Point> self(&point);
    // Struck by the shovel's dig as dirt is.
    toggle.SetTag(std::string(Vazovi::DESTRUCTIBLE_TAG));
    Destructible& destructible = toggle.AddComponent<Destructible>();
    destructible.m_DirtBehaviour = true;
    destructible.m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
        if (Point* p = self.Get()) p->OnHitTrigger(DigHitOf(hit));
    });
    // Gives the point its way to the child that carries the marker and the hit area.
    point.toggleObject = engine::Handle<engine::SceneObject>(&toggle);
    return point;
}

// Reads a pair such as [520, -260]. Anything but an array of at least two entries gives the whole
// fallback, so [520] does not mix its x with the fallback's y. Entries after the second are
// ignored.
engine::Vec2 Vec2Of(const engine::Value& v, engine::Vec2 fallback)
{
    if (!v.IsArray() || v.Size() < 2) return fallback;
    return {v[0].AsFloat(), v[1].AsFloat()};
}

// A dig game: the frame, the game and its spots in order (the last of its kind), and the detector.
void BuildGame(engine::SceneObject& root, const engine::Value& v, GuildEntryMapMinigame::TYPE type, const std::string& templateName)
{
    Minigame& frame = root.AddComponent<Minigame>();
    frame.id = Minigame::ID::DOWSING;
    frame.useCountdown = v["useCountdown"].AsBool(false);
    // The swipe is on by default, for the loss by failed digs. GuildEntryMapMinigame::EndGame
    // turns it off for an ending without a transition.
    frame.swipeInAfterStop = true;
    GuildEntryMapMinigame& game = root.AddComponent<GuildEntryMapMinigame>();
    game.type = type;
    game.minigame = engine::Handle<Minigame>(&frame);
    game.loseAndOfferRestartDialogue = OfferOf(v, "loseAndOfferRestartDialogue");
    game.leaveDialogue = DialogueOf(v, "leaveDialogue");
    const engine::Value& spots = v["spots"];
    // The template is still built; GuildEntryMapMinigame::Init then refuses to start a game
    // without spots.
    if (spots.Size() == 0) engine::Log::Error("template \"" + templateName + "\": no spots");
    for (size_t i = 0; i < spots.Size(); ++i) {
        const engine::Vec2 at = Vec2Of(spots[i], {});
        const std::string name = "spot " + std::to_string(i);
        // Just the last spot gets the special type. With 4 spots in a BOOT game, spots 0 to 2 are
        // plain and spot 3 hides the boot; a single spot is itself the last.
        const bool last = i + 1 == spots.Size();
        GuildEntryMapDigPoint* point = nullptr;
        if (last && type == GuildEntryMapMinigame::TYPE::BOOT) {
            point = &BuildSpot<GuildEntryMapDigPointBoot>(root, name, at, {kSpotSize, kSpotSize}, true);
        } else if (last && type == GuildEntryMapMinigame::TYPE::WATER) {
            // The spout's own timer wins the game.
            point = &BuildSpot<GuildEntryMapDigPointWaterSpout>(root, name, at, {kSpotSize, kSpotSize}, true);
            // A hit must not move the index on here: passing the last spot would win at once,
            // before the spout's timer has run.
            point->automaticallyAdvanceSequenceOnHit = false;
        } else {
            point = &BuildSpot<GuildEntryMapDigPoint>(root, name, at, {kSpotSize, kSpotSize}, true);
        }
        // The order of the data becomes the order of digging, since the game uses its dig index
        // directly as an index into this list.
        game.digPoints.emplace_back(point);
    }
    const engine::Value& area = v["detector"];
    // Position and size fall back separately, so the data may give one and leave the other out.
    const engine::Vec2 at = Vec2Of(area["at"], {520.0f, -260.0f});
    const engine::Vec2 size = Vec2Of(area["size"], {912.0f, 24.0f});
    // Built like a spot but kept out of digPoints, so it does not count as a step towards the win.
    auto& detector = BuildSpot<GuildEntryMapDigPointFailedDigDetector>(root, "failed dig detector", at, size, false);
    game.resetDetector = engine::Handle<GuildEntryMapDigPointFailedDigDetector>(&detector);

    // The frame drives the game through these four events; nothing else in this builder starts or
    // steps it. The callbacks share a handle and do nothing once the game component is gone.
    const engine::Handle<GuildEntryMapMinigame> self(&game);
    frame.OnStartEvent.Add([self] {
        if (auto* g = self.Get()) g->OnStartPlay();
    });
    frame.OnFixedUpdateEvent.Add([self] {
        if (auto* g = self.Get()) g->OnFixedUpdateStep();
    });
    frame.OnStopEvent.Add([self](bool won) {
        if (auto* g = self.Get()) g->OnStop(won);
    });
    frame.OnSwipeAfterStopEvent.Add([self](bool won) {
        if (auto* g = self.Get()) g->OnSwipeAfterStop(won);
    });
}

// Builds one pin with two single-frame clips. Their names, "empty" and "full", are the ones
// SetIconState plays, so renaming one here means renaming it there.
GuildEntryMapMinigameDigTrackerPin& BuildPin(engine::SceneObject& parent, const std::string& name, engine::Vec2 at, bool fail)
{
    engine::SceneObject& object = parent.CreateChild(name);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({12.0f, 12.0f});
    rect.SetAnchoredPosition(at);
    object.AddComponent<engine::UiImage>();
    Animated& anim = object.AddComponent<Animated>();
    // The trailing space is part of the library name: the full fail pin looks up
    // "guild_entry_map_pin_fail full".
    const std::string prefix = fail ? "guild_entry_map_pin_fail " : "guild_entry_map_pin_success ";
    anim.AddAnimation(Clip("empty", prefix + "empty", 1, 12.0f, false));
    anim.AddAnimation(Clip("full", prefix + "full", 1, 12.0f, false));
    auto& pin = object.AddComponent<GuildEntryMapMinigameDigTrackerPin>();
    // The pin is its own visibility group, so hiding it switches its whole object off.
    pin.canvasGroup = engine::Handle<engine::SceneObject>(&object);
    pin.animated = engine::Handle<Animated>(&anim);
    return pin;
}

// The tracker: the map (its "appear" unfolds over 24 frames) with a fail and a success pin per row.
void BuildTracker(engine::SceneObject& root, const engine::Value& v)
{
    auto& rect = root.AddComponent<engine::RectTransform>();
    // Anchors and pivot are all at the top left corner, so the map sits in that corner of its
    // parent whatever the parent's size.
    rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect.SetPivot({0.0f, 1.0f});
    rect.SetSizeDelta({64.0f, 64.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    MinigameWidget& widget = root.AddComponent<MinigameWidget>();
    engine::SceneObject& map = root.CreateChild("map");
    map.AddComponent<engine::RectTransform>().SetSizeDelta({64.0f, 64.0f});
    map.AddComponent<engine::UiImage>();
    Animated& mapAnim = map.AddComponent<Animated>();
    // The clip needs all 24 frames: the last entry of kRevealFrames is 23, and a shorter clip
    // would not reach the frame that reveals the third row.
    mapAnim.AddAnimation(Clip(GuildEntryMapMinigameDigTrackerWidget::kAppear, "guild_entry_map_tracker appear", 24, 24.0f, false));
    auto& tracker = root.AddComponent<GuildEntryMapMinigameDigTrackerWidget>();
    tracker.widget = engine::Handle<MinigameWidget>(&widget);
    tracker.mapAnimated = engine::Handle<Animated>(&mapAnim);
    // The data sets the number of success pins alone. The fail pins are fixed at three, matching
    // the three failed digs that lose.
    const int rows = v["successPins"].AsInt(3);
    // Rows are 14 apart, going down: pins 0, 1 and 2 sit at y -12, -26 and -40. The success pins
    // use the same heights, so the two kinds line up in rows.
    for (int i = 0; i < 3; ++i) tracker.failPins.emplace_back(&BuildPin(root, "fail pin " + std::to_string(i), {8.0f, -12.0f - 14.0f * i}, true));
    for (int i = 0; i < rows; ++i) {
        tracker.successPins.emplace_back(&BuildPin(root, "success pin " + std::to_string(i), {40.0f, -12.0f - 14.0f * i}, false));
    }
}

// Gives each stage of the boot a child of its own: the broken ground, the boot in flight and the
// boot at rest. GuildEntryMapBoot receives handles to all three.
void BuildBoot(engine::SceneObject& root, const engine::Value& v)
{
    GuildEntryMapBoot& boot = root.AddComponent<GuildEntryMapBoot>();
    engine::SceneObject& ground = root.CreateChild("damaged ground");
    Picture(ground, "minigames/guild_entry_map_damaged_ground", 16, 4, engine::Color{0.35f, 0.25f, 0.15f, 1.0f});
    engine::SceneObject& flying = root.CreateChild("bouncing boot");
    Picture(flying, "minigames/guild_entry_map_boot", 10, 10, engine::Color{0.5f, 0.3f, 0.2f, 1.0f});
    engine::SceneObject& landed = root.CreateChild("landed boot");
    Picture(landed, "minigames/guild_entry_map_boot_landed", 10, 10, engine::Color{0.5f, 0.3f, 0.2f, 1.0f});
    Animated& anim = landed.AddComponent<Animated>();
    Animated::ANIMATION& appear = anim.AddAnimation(Clip("pixie_boot_appear", "pixie_boot_appear", 8, 12.0f, false));
    // The appearing clip plays through once and leads into the mocking one. The name must match
    // the clip added next.
    appear.nextAnimation = "pixie_boot_mock";
    anim.AddAnimation(Clip("pixie_boot_mock", "pixie_boot_mock", 8, 12.0f, false));
    engine::SceneObject& bubbleAt = landed.CreateChild("talk bubble");
    bubbleAt.SetLocalPosition({0.0f, 20.0f, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(bubbleAt);
    // The bubble hangs 20 above the landed boot, and the offset of -20 brings its detection point
    // back down to the boot: 20 - 20 = 0.
    bubble.m_DetectionPointOffset = {0.0f, -20.0f};
    bubble.m_OverridePlayerAttack = true;
    boot.damagedGround = engine::Handle<engine::SceneObject>(&ground);
    boot.bouncingBoot = engine::Handle<engine::SceneObject>(&flying);
    boot.landedBoot = engine::Handle<engine::SceneObject>(&landed);
    boot.landedBootAnimated = engine::Handle<Animated>(&anim);
    boot.infoBubble = engine::Handle<InfoBubble>(&bubble);
    // The component's own default is the fallback for this and the next three settings, so data
    // that leaves one out keeps the value set in GuildEntryMapBoot.
    boot.pixiePuffPrefab = v["pixiePuff"].AsString(boot.pixiePuffPrefab);
    boot.landedAt = Vec2Of(v["landedAt"], boot.landedAt);
    boot.firstFloorY = v["firstFloorY"].AsFloat(boot.firstFloorY);
    boot.laterFloorY = v["laterFloorY"].AsFloat(boot.laterFloorY);
    const engine::Handle<GuildEntryMapBoot> self(&boot);
    bubble.m_ActionButtonEvent.Add([self](bool) {
        if (GuildEntryMapBoot* b = self.Get()) b->OnInteractWithBoot();
    });
}

// The puff where the boot meets the beetle: gone when its clip ends.
void BuildBootBounce(engine::SceneObject& root, const engine::Value&)
{
    Picture(root, "minigames/guild_entry_map_boot_bounce", 8, 8, engine::Color::White());
    Animated& anim = root.AddComponent<Animated>();
    Animated::ANIMATION& clip = anim.AddAnimation(Clip("bounce", "guild_entry_map_boot_bounce", 6, 12.0f, false));
    // Nothing else needs to remove the puff. It must not loop, or its end would not come.
    clip.destroyOnEnd = true;
    anim.PlayAnimation("bounce", true);
}

// Reads a list of quest conditions. The where text names the owner in the log and stands in for a
// condition that has no name of its own.
std::vector<Quests::QuestCondition> ConditionsOf(const engine::Value& list, const std::string& where)
{
    std::vector<Quests::QuestCondition> out;
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& c = list[i];
        Quests::QuestCondition condition;
        const std::string quest = c["quest"].AsString("");
        if (const std::optional<Quests::QuestId> id = Quests::QuestIdFromName(quest)) {
            condition.questID = *id;
        } else {
            engine::Log::Error(where + ": no quest \"" + quest + "\"; the condition is never met");
            // An unknown quest is kept as a condition that cannot be met. Dropping it would
            // shorten the list, and whatever it guards would be open without it.
            condition.unresolvable = true;
        }
        condition.descriptiveName = c["name"].AsString(where);
        // The stage limits are set just when the data holds a number; otherwise the defaults of
        // QuestCondition stand.
        if (c["minStage"].IsNumber()) condition.minStage = c["minStage"].AsInt();
        if (c["maxStage"].IsNumber()) condition.maxStage = c["maxStage"].AsInt();
        condition.started = c["started"].AsBool(false);
        out.push_back(std::move(condition));
    }
    return out;
}

void BuildWaterSpout(engine::SceneObject& root, const engine::Value& v)
{
    engine::SceneObject& look = root.CreateChild("spout");
    Picture(look, "minigames/guild_entry_map_water_spout", 12, 32, engine::Color{0.4f, 0.6f, 1.0f, 1.0f});
    // Raised by half of its height of 32, so that the foot of the spout is at the root's position.
    look.SetLocalPosition({0.0f, 16.0f, 0.0f});
    Animated& anim = look.AddComponent<Animated>();
    anim.AddAnimation(Clip(GuildEntryMapWaterSpout::kHidden, "overworld_water_spout hidden", 1, 12.0f, false));
    Animated::ANIMATION& rumble = anim.AddAnimation(Clip(GuildEntryMapWaterSpout::kRumble, "overworld_water_spout rumble", 12, 12.0f, false));
    // The rumble plays once and passes into the loop, the one clip of the three that repeats.
    rumble.nextAnimation = std::string(GuildEntryMapWaterSpout::kLoop);
    anim.AddAnimation(Clip(GuildEntryMapWaterSpout::kLoop, "overworld_water_spout loop", 8, 12.0f, true));
    // Shown and hidden through its look: the component stays to hear the quest.
    GuildEntryMapWaterSpout& spout = root.AddComponent<GuildEntryMapWaterSpout>();
    spout.animated = engine::Handle<Animated>(&anim);
    spout.targetObject = engine::Handle<engine::SceneObject>(&look);
    spout.conditions = ConditionsOf(v["conditions"], "template \"guild_entry_map_water_spout\"");
}

void BuildForager(engine::SceneObject& root, const engine::Value& v)
{
    NPC& npc = root.AddComponent<NPC>();
    npc.SetID(CharacterCatalogue::CHARACTER_ID::FORAGER);
    engine::SceneObject& picture = root.CreateChild("picture");
    npc.m_FlipPivot = &picture;
    npc.m_SpriteRenderer = &Picture(picture, "hub/forager", kForagerWidth, kForagerHeight, engine::Color{0.52f, 0.95f, 0.68f, 1.0f});
    // Half of 24 lifts the picture by 12, which puts the forager's feet at the root. The divisor
    // is a float, so an odd height would keep its half.
    picture.SetLocalPosition({0.0f, kForagerHeight / 2.0f, 0.0f});
    Animated& anim = picture.AddComponent<Animated>();
    // These five clips loop until another is played. The two transitions below play once and hand
    // over to the clip named in nextAnimation.
    for (std::string_view clip : {GuildEntryMapForager::ANIM_IDLE, GuildEntryMapForager::ANIM_WALK, GuildEntryMapForager::ANIM_WALK_FAST,
                                  GuildEntryMapForager::ANIM_IDLE_MAP, GuildEntryMapForager::ANIM_MAP_FLIP_IDLE}) {
        anim.AddAnimation(Clip(clip, "forager " + std::string(clip), 4, 8.0f, true));
    }
    Animated::ANIMATION& toWalk = anim.AddAnimation(Clip(GuildEntryMapForager::ANIM_IDLE_MAP_TO_WALK, "forager idle map to walk", 4, 8.0f, false));
    toWalk.nextAnimation = std::string(GuildEntryMapForager::ANIM_WALK);
    Animated::ANIMATION& toMap = anim.AddAnimation(Clip(GuildEntryMapForager::ANIM_WALK_TO_MAP, "forager walk to map", 4, 8.0f, false));
    toMap.nextAnimation = std::string(GuildEntryMapForager::ANIM_IDLE_MAP);
    anim.PlayAnimation(GuildEntryMapForager::ANIM_IDLE, true);
    npc.m_Animated = &anim;
    engine::SceneObject& bubbleAt = root.CreateChild("talk bubble");
    bubbleAt.SetLocalPosition({0.0f, 36.0f, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(bubbleAt);
    // Cancels the bubble's height of 36, so the hero's distance is measured from the forager's
    // feet and not from above his head.
    bubble.m_DetectionPointOffset = {0.0f, -36.0f};
    bubble.m_InfoBubbleRange = 40.0f;
    bubble.m_OverridePlayerAttack = true;
    npc.m_InfoBubble = &bubble;

    GuildEntryMapForager& forager = root.AddComponent<GuildEntryMapForager>();
    forager.m_Npc = &npc;
    std::vector<Quests::QuestCondition> entry = ConditionsOf(v["guildEntryCondition"], "template \"Forager\"");
    // The forager has one entry condition, so the first in the list is used and later ones are
    // ignored. An empty list leaves the member as it was.
    if (!entry.empty()) forager.guildEntryCondition = entry.front();
    // The four start dialogues end on the choice to dig. The complete and remind dialogues below
    // offer nothing and are built without that line.
    forager.guildEntryMapStartBootDialogue = OfferOf(v, "startBootDialogue");
    forager.guildEntryMapStartBootRepeatDialogue = OfferOf(v, "startBootRepeatDialogue");
    forager.guildEntryMapStartWaterDialogue = OfferOf(v, "startWaterDialogue");
    forager.guildEntryMapStartWaterRepeatDialogue = OfferOf(v, "startWaterRepeatDialogue");
    forager.guildEntryMapCompleteDialogue = DialogueOf(v, "completeDialogue");
    forager.guildEntryMapCompleteRepeatDialogue = DialogueOf(v, "completeRepeatDialogue");
    forager.guildEntryMapRemindBootDialogue = DialogueOf(v, "remindBootDialogue");
    forager.guildEntryMapRemindWaterDialogue = DialogueOf(v, "remindWaterDialogue");
    forager.spoutStand = Vec2Of(v["spoutStand"], forager.spoutStand);
    forager.walkSpeed = v["walkSpeed"].AsFloat(forager.walkSpeed);
    // The callback keeps a bare pointer, not a handle: it relies on the NPC and the importer
    // sitting on the same root and going together.
    NPC* npcPtr = &npc;
    // The NPC is initialised from the importer's event because the level it needs arrives with
    // that event's data.
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([npcPtr](const ObjectImporter::INIT_DATA& data) { npcPtr->Init(data.level); });
}

} // namespace

void RegisterTemplates()
{
    // The two games need a lambda to add their type and name. The other builders already have the
    // signature that Register expects and are passed directly.
    engine::Templates::Register(std::string(GuildEntryMapMinigame::kBootTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildGame(root, v, GuildEntryMapMinigame::TYPE::BOOT, std::string(GuildEntryMapMinigame::kBootTemplate));
    });
    engine::Templates::Register(std::string(GuildEntryMapMinigame::kWaterTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        BuildGame(root, v, GuildEntryMapMinigame::TYPE::WATER, std::string(GuildEntryMapMinigame::kWaterTemplate));
    });
    // This name is also the default of GuildEntryMapMinigame::digTracker, through which
    // OnStartPlay finds the tracker.
    engine::Templates::Register(std::string(GuildEntryMapMinigame::kTrackerTemplate), BuildTracker);
    engine::Templates::Register(std::string(GuildEntryMapBoot::kTemplateName), BuildBoot);
    engine::Templates::Register(std::string(GuildEntryMapBoot::kBounceTemplate), BuildBootBounce);
    engine::Templates::Register("guild_entry_map_water_spout", BuildWaterSpout);
    const engine::Color dirt{0.45f, 0.3f, 0.18f, 1.0f};
    const int sizes[] = {5, 4, 3};
    // Sizes repeat in threes, so templates 0 to 3 get 5, 4, 3 and 5 again, however many names
    // DirtTemplates holds.
    for (size_t i = 0; i < GuildEntryMapDigPoint::DirtTemplates().size(); ++i) {
        const std::string& name = GuildEntryMapDigPoint::DirtTemplates()[i];
        MinigameDebris::RegisterTemplate(name, "hub/" + name, dirt, sizes[i % 3]);
    }
    engine::Templates::Register(std::string(GuildEntryMapForager::kTemplateName), BuildForager);
}

} // namespace GuildEntryMapTemplates
