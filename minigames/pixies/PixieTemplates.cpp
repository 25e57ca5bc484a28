#include "minigames/pixies/PixieTemplates.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SortingGroup.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "hub/characters/NPC.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/pixies/PixieAnimation.hpp"
#include "minigames/pixies/PixieMinigame.hpp"
#include "minigames/pixies/PixieMinigameNPC.hpp"
#include "minigames/pixies/WhackablePixie.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "terrain/ObjectImporter.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace PixieTemplates {
namespace {
using Pixie_Minigame::PixieData;
using Pixie_Minigame::PixieDifficulty;
using Pixie_Minigame::PixieFlag;
using Pixie_Minigame::PixieMinigame;
using Pixie_Minigame::WhackablePixie;

constexpr engine::Vec2 kHitboxSize{14.0f, 14.0f};
// Wider but lower than the ordinary hitbox, and placed at the same height.
constexpr engine::Vec2 kDigOutHitboxSize{16.0f, 10.0f};
// Smaller than the ordinary hitbox at the same position, which leaves a margin of (14 - 10) / 2 =
// 2 units on each side where the pixie can be hit outside its deadly box.
constexpr engine::Vec2 kDeadlySize{10.0f, 10.0f};
// Shared by the figures, the hitboxes and the deadly box so that they line up; changing the height
// of one alone would part the picture from its colliders.
constexpr float kFigureHeight = 8.0f;

engine::Vec2 Vec2Of(const engine::Value& v, engine::Vec2 fallback)
{
    // Takes the pair whole or not at all: [5] gives the fallback, [5, 7, 9] gives (5, 7).
    if (!v.IsArray() || v.Size() < 2) return fallback;
    return {v[0].AsFloat(), v[1].AsFloat()};
}

std::optional<CharacterDialogue> DialogueOf(const engine::Value& v, const char* key)
{
    const std::string first = v[key].AsString("");
    // No key means no dialogue, without a message; the callers log it, since they know which
    // result or offer is affected.
    if (first.empty()) return std::nullopt;
    CharacterDialogue dialogue = DialogueBox::GenerateCharacterDialogueFromFirstLine(first);
    // The key of the first line also serves as the dialogue's name and ID.
    dialogue.SetName(first);
    dialogue.m_ID = first;
    return dialogue;
}

// Bits named in a list ("BOBBING", "DEADLY" …); an unknown name is logged and left out.
template <class Bits>
int BitsOf(const engine::Value& list, std::initializer_list<std::pair<std::string_view, Bits>> names, int fallback, const std::string& where)
{
    // A missing list and an empty one differ: the first keeps the fallback, the second gives 0,
    // which is no bits at all.
    if (!list.IsArray()) return fallback;
    int bits = 0;
    for (size_t i = 0; i < list.Size(); ++i) {
        const std::string name = list[i].AsString("");
        const auto found = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == name; });
        if (found == names.end()) {
            engine::Log::Error(where + ": no flag or difficulty \"" + name + "\"; left out");
            continue;
        }
        // Bits are joined with OR, so a repeated name changes nothing, and ["NORMAL", "HARD"]
        // gives an entry that appears in both difficulties.
        bits |= static_cast<int>(found->second);
    }
    return bits;
}

std::optional<PixieAnimation::DAMAGED_GROUND_TYPE> GroundOf(const engine::Value& v, const std::string& where)
{
    // Nothing authored is a normal case and stays silent; only a text that matches no ground is
    // logged below.
    if (!v.IsString()) return std::nullopt;
    using G = PixieAnimation::DAMAGED_GROUND_TYPE;
    const std::string name = v.AsString("");
    if (name == "GRASS") return G::GRASS;
    if (name == "CLOUD") return G::CLOUD;
    if (name == "LEADERBOARD") return G::LEADERBOARD;
    if (name == "SHOP") return G::SHOP;
    engine::Log::Error(where + ": no damaged ground \"" + name + "\"; none drawn");
    return std::nullopt;
}

// A type by name or number; none (the entry refused) outside the table.
std::optional<Pixie_Minigame::PixieType> TypeOf(const engine::Value& v)
{
    if (v.IsString()) return Pixie_Minigame::PixieTypeFromName(v.AsString(""));
    if (v.IsNumber()) {
        // The cast accepts a number outside the table, so the type counts only if PixieTypeName
        // knows it.
        const auto type = static_cast<Pixie_Minigame::PixieType>(v.AsInt());
        if (Pixie_Minigame::PixieTypeName(type)) return type;
    }
    return std::nullopt;
}

// Words a refused type for the log: text in quotes, a number as it is, and "(none)" for anything
// else.
std::string TypeText(const engine::Value& v)
{
    if (v.IsString()) return "\"" + v.AsString("") + "\"";
    if (v.IsNumber()) return std::to_string(v.AsInt());
    return "(none)";
}

// A name list resolved against the anchors made so far; unknown names are kept as named objects
// that belong to no entry, so the game's anchor check logs and drops them.
std::optional<std::vector<PixieData::Anchor>> AnchorsOf(const engine::Value& list, engine::SceneObject& root,
                                                         std::vector<engine::SceneObject*>& strays)
{
    // No list stays distinct from an empty list, because the entry's fields are optional and keep
    // that difference.
    if (!list.IsArray()) return std::nullopt;
    std::vector<PixieData::Anchor> out;
    for (size_t i = 0; i < list.Size(); ++i) {
        const std::string name = list[i].AsString("");
        engine::SceneObject* found = nullptr;
        // The first child with the name wins, so entries that share a name all resolve to the same
        // anchor in these lists.
        for (const auto& child : root.Children()) {
            if (child->Name() == "anchor " + name) {
                found = child.get();
                break;
            }
        }
        // An entry without a position has no anchor either, so naming it also ends up here. The
        // new object is a child of the root, so a second list with the same unknown name finds it
        // again and it enters strays only once.
        if (!found) {
            found = &root.CreateChild("anchor " + name);
            strays.push_back(found);
        }
        out.emplace_back(found);
    }
    return out;
}

WhackablePixie::HitInfo HitOf(const Destructible::HitData& hit)
{
    WhackablePixie::HitInfo info;
    info.bopped = hit.bopped;
    // Without a hero in the hit data, byHero and digDown keep their defaults.
    if (Player* hero = hit.player) {
        info.byHero = true;
        // Compares only the start of the name, so every attack animation beginning with "dig down"
        // counts as a dig.
        info.digDown = hero->m_CurrentAttack.animName.starts_with("dig down");
    }
    return info;
}

// Tells the pixie the name of each collider that enters its hitbox (the hero's "bop attack" makes a
// dodger dodge before the bop lands).
class PixieTriggerRelay : public engine::Component {
public:
    engine::Handle<WhackablePixie> pixie;

protected:
    void OnTriggerEnter(engine::Collider& other) override
    {
        if (WhackablePixie* p = pixie.Get()) p->OnBoppedColliderEnter(other.GetObject().Name());
    }
};

// Makes one trigger box that reports to the pixie. Both of a pixie's boxes use the same callbacks,
// and neither the hit nor the collider name tells the pixie which box it came through.
engine::SceneObject& Hitbox(engine::SceneObject& parent, const std::string& name, engine::Vec2 size, WhackablePixie& pixie)
{
    engine::SceneObject& box = parent.CreateChild(name);
    box.SetLocalPosition({0.0f, kFigureHeight, 0.0f});
    auto& collider = box.AddComponent<engine::BoxCollider>();
    collider.SetSize(size);
    collider.SetTrigger(true);
    box.SetTag(std::string(Vazovi::DESTRUCTIBLE_TAG));
    Destructible& destructible = box.AddComponent<Destructible>();
    // The callbacks hold a handle, not the reference, so a hit that comes after the pixie is gone
    // is dropped.
    const engine::Handle<WhackablePixie> self(&pixie);
    destructible.m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
        if (WhackablePixie* p = self.Get()) p->OnHit(HitOf(hit));
    });
    box.AddComponent<PixieTriggerRelay>().pixie = self;
    return box;
}

// The clips each figure gets. A clip must be listed here to exist at all; PixieOnceClips only
// decides how it plays.
const std::vector<std::string_view>& PixieClips()
{
    static const std::vector<std::string_view> clips = {
        PixieAnimation::ANIM_IDLE,     PixieAnimation::ANIM_SIT_IDLE,  PixieAnimation::ANIM_DODGE,      PixieAnimation::ANIM_SPIN,
        PixieAnimation::ANIM_RUN,      PixieAnimation::ANIM_STUCK_1,   PixieAnimation::ANIM_STUCK_2,    PixieAnimation::ANIM_STUCK_3,
        PixieAnimation::ANIM_RUN_SHOP, PixieAnimation::ANIM_HIT,       PixieAnimation::ANIM_HIT_FINAL,  PixieAnimation::ANIM_SPIKE_BALL,
        PixieAnimation::ANIM_IDLE_ALT, PixieAnimation::ANIM_TAUNT_A,   PixieAnimation::ANIM_TAUNT_B,    PixieAnimation::ANIM_SIT_TAUNT_A,
        PixieAnimation::ANIM_SIT_TAUNT_B, PixieAnimation::ANIM_MINIGAME_NPC_APPEAR,
    };
    return clips;
}

// The clips that play once and stop. Any clip of PixieClips not named here loops, so a new
// one-time clip has to go into both lists.
const std::vector<std::string_view>& PixieOnceClips()
{
    static const std::vector<std::string_view> once = {
        PixieAnimation::ANIM_DODGE,   PixieAnimation::ANIM_SPIN,     PixieAnimation::ANIM_HIT,         PixieAnimation::ANIM_HIT_FINAL,
        PixieAnimation::ANIM_TAUNT_A, PixieAnimation::ANIM_TAUNT_B,  PixieAnimation::ANIM_SIT_TAUNT_A, PixieAnimation::ANIM_SIT_TAUNT_B,
        PixieAnimation::ANIM_IDLE_ALT, PixieAnimation::ANIM_MINIGAME_NPC_APPEAR,
    };
    return once;
}

// The pixie: bob pivot > shake pivot > flip pivot > figure, the two hitboxes and the deadly collider.
void BuildWhackablePixie(engine::SceneObject& root, const engine::Value& v)
{
    // Added before its parts, because Hitbox needs the pixie to connect its callbacks to.
    WhackablePixie& pixie = root.AddComponent<WhackablePixie>();
    // Each motion has its own pivot, so bobbing, shaking and flipping add up instead of
    // overwriting one another's transform. The hitboxes, the deadly box and the ground patch hang
    // from the root and do not follow the pivots.
    engine::SceneObject& bob = root.CreateChild("bob pivot");
    engine::SceneObject& shakePivot = bob.CreateChild("shake");
    ::Shake& shake = shakePivot.AddComponent<::Shake>();
    engine::SceneObject& flip = shakePivot.CreateChild("flip pivot");
    engine::SceneObject& look = flip.CreateChild("figure");
    look.SetLocalPosition({0.0f, kFigureHeight, 0.0f});
    PixieAnimation& figure = BuildPixieFigure(look, PixieClips(), PixieOnceClips());
    // The patch of damaged ground it may leave, under its feet.
    engine::SceneObject& ground = root.CreateChild("damaged ground");
    engine::PlaceholderDesc groundLook;
    groundLook.width = 18;
    groundLook.height = 4;
    groundLook.hasColor = true;
    groundLook.color = engine::Color{0.42f, 0.3f, 0.18f, 1.0f};
    auto& groundRenderer = ground.AddComponent<engine::SpriteRenderer>();
    groundRenderer.SetSprite(engine::SpriteLibrary::Get("pixie damaged ground", groundLook));
    Animated& groundAnim = ground.AddComponent<Animated>();
    // One clip for each ground type that GroundOf knows, in lower case. All four show the same
    // single sprite, and none is started here.
    for (std::string_view name : {"grass", "cloud", "leaderboard", "shop"}) {
        Animated::ANIMATION clip;
        clip.name = std::string(name);
        clip.fps = 10.0f;
        clip.loop = true;
        clip.sprites.assign(1, groundRenderer.GetSprite());
        groundAnim.AddAnimation(std::move(clip));
    }
    figure.damagedGround = engine::Handle<Animated>(&groundAnim);
    figure.damagedGroundRenderer = engine::Handle<engine::SpriteRenderer>(&groundRenderer);

    pixie.bobPivot = engine::Handle<engine::SceneObject>(&bob);
    pixie.flipPivot = engine::Handle<engine::SceneObject>(&flip);
    pixie.shake = engine::Handle<::Shake>(&shake);
    pixie.animation = engine::Handle<PixieAnimation>(&figure);
    // Both boxes sit at the figure's height and are separate objects, so the pixie can address
    // each through its own handle.
    pixie.hitbox = engine::Handle<engine::SceneObject>(&Hitbox(root, "hitbox", kHitboxSize, pixie));
    pixie.digOutHitbox = engine::Handle<engine::SceneObject>(&Hitbox(root, "dig out hitbox", kDigOutHitboxSize, pixie));
    engine::SceneObject& deadly = root.CreateChild("deadly collider");
    deadly.SetLocalPosition({0.0f, kFigureHeight, 0.0f});
    auto& deadlyBox = deadly.AddComponent<engine::BoxCollider>();
    deadlyBox.SetSize(kDeadlySize);
    deadlyBox.SetTrigger(true);
    // Hurts the hero as a hazard does (the frame then takes its penalty off the clock).
    deadly.SetTag(std::string(StageController::KILL_PLAYER));
    // One point of damage unless the template's values say otherwise.
    deadly.AddComponent<DoDamage>().m_DamagePoints = v["deadlyDamage"].AsInt(1);
    pixie.deadlyCollider = engine::Handle<engine::SceneObject>(&deadly);
    // The dodge: a quick ease to its target.
    pixie.avoidCurve.displacementXCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    pixie.avoidCurve.displacementYCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // Both axes ease from 0 to 1 over the curve's own time of 0 to 1; the length in seconds is
    // held here, 0.3 unless authored.
    pixie.avoidCurve.totalTime = v["avoidSeconds"].AsFloat(0.3f);
    pixie.sparklePrefab = v["sparkle"].AsString("");
    pixie.sparkleDefeatPrefab = v["sparkleDefeat"].AsString("");
}

// A puff of pixie dust, gone when its clip ends.
void BuildPixiePuff(engine::SceneObject& root, const engine::Value&)
{
    engine::PlaceholderDesc desc;
    desc.width = 12;
    desc.height = 12;
    desc.hasColor = true;
    desc.color = engine::Color{1.0f, 0.92f, 0.98f, 0.9f};
    desc.shape = engine::PlaceholderShape::ROUND;
    auto& renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get("pixie puff", desc));
    Animated& anim = root.AddComponent<Animated>();
    Animated::ANIMATION clip;
    clip.name = "puff";
    clip.fps = 12.0f;
    clip.loop = false;
    // Needs the clip not to loop, since a looping clip has no end. Six frames at 12 per second
    // make the puff last half a second.
    clip.destroyOnEnd = true;
    clip.sprites.assign(6, renderer.GetSprite());
    anim.AddAnimation(std::move(clip));
    anim.PlayAnimation("puff", true);
}

// The bounce pixie: a pixie figure sitting on the pit's ledge (its template is all it does).
void BuildBouncePixie(engine::SceneObject& root, const engine::Value&)
{
    root.AddComponent<Pixie_Minigame::BouncePixie>();
    engine::SceneObject& look = root.CreateChild("figure");
    look.SetLocalPosition({0.0f, kFigureHeight, 0.0f});
    PixieAnimation& figure = BuildPixieFigure(look, PixieClips(), PixieOnceClips());
    figure.SetGrounded(true);
}

// The decoy leaderboard figure the last pixie hides in: empty, or with the pixie peeking out.
void BuildFakeLeaderboardNPC(engine::SceneObject& root, const engine::Value&)
{
    engine::PlaceholderDesc desc;
    desc.width = 16;
    desc.height = 24;
    desc.hasColor = true;
    desc.color = engine::Color{0.55f, 0.6f, 0.85f, 1.0f};
    engine::SceneObject& look = root.CreateChild("picture");
    look.SetLocalPosition({0.0f, 12.0f, 0.0f});
    auto& renderer = look.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get("hub/leaderboard_npc decoy", desc));
    // Copies the first look and changes only the colour, so both pictures have the same size and
    // the decoy does not shift when its clip changes.
    engine::PlaceholderDesc peeking = desc;
    peeking.color = engine::Color{0.9f, 0.7f, 0.95f, 1.0f};
    const engine::SpritePtr withPixie = engine::SpriteLibrary::Get("hub/leaderboard_npc decoy pixie", peeking);
    Animated& anim = look.AddComponent<Animated>();
    // The clip names come from WhackablePixie's constants, so the pixie and its decoy share one
    // spelling.
    for (const auto& [name, sprite] : {std::pair{WhackablePixie::kDecoyIdleEmpty, renderer.GetSprite()},
                                       std::pair{WhackablePixie::kDecoyIdlePixie, withPixie}}) {
        Animated::ANIMATION clip;
        clip.name = std::string(name);
        clip.fps = 8.0f;
        clip.loop = true;
        clip.sprites.assign(4, sprite);
        anim.AddAnimation(std::move(clip));
    }
    // Starts empty; showing the pixie needs the other clip to be played.
    anim.PlayAnimation(WhackablePixie::kDecoyIdleEmpty, true);
}

// Gives BuildPixieGame the signature that registration takes, and supplies the text its log
// messages begin with.
void BuildPixieGameTemplate(engine::SceneObject& root, const engine::Value& v)
{
    BuildPixieGame(root, v, "template \"" + std::string(PixieMinigame::kTemplateName) + "\"");
}

// The host: a pixie figure at its sign, its bubble and its behaviour.
void BuildHost(engine::SceneObject& root, const engine::Value& v)
{
    NPC& npc = root.AddComponent<NPC>();
    npc.SetID(CharacterCatalogue::CHARACTER_ID::PIXIE_MINIGAME_NPC);
    engine::SceneObject& flip = root.CreateChild("flip pivot");
    // Plain pointers are enough for these links, because the parts belong to the host's own object
    // tree.
    npc.m_FlipPivot = &flip;
    engine::SceneObject& look = flip.CreateChild("figure");
    look.SetLocalPosition({0.0f, kFigureHeight, 0.0f});
    PixieAnimation& figure = BuildPixieFigure(look, PixieClips(), PixieOnceClips());
    npc.m_SpriteRenderer = figure.bodyRenderer.Get();
    engine::SceneObject& bubbleAt = root.CreateChild("talk bubble");
    bubbleAt.SetLocalPosition({0.0f, 30.0f, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(bubbleAt);
    // Undoes the bubble's height: it hangs 30 units up, and 30 - 30 puts the detection point back
    // at the level of the host's feet.
    bubble.m_DetectionPointOffset = {0.0f, -30.0f};
    // Close range: the host stands where the hero walks in from the pit, near the wagon's stop.
    bubble.m_InfoBubbleRange = v["bubbleRange"].AsFloat(24.0f);
    bubble.m_OverridePlayerAttack = true;
    npc.m_InfoBubble = &bubble;
    PixieMinigameNPC& host = root.AddComponent<PixieMinigameNPC>();
    host.m_Npc = &npc;
    host.animation = engine::Handle<PixieAnimation>(&figure);
    // The member's own default is the fallback, so leaving the value out keeps the standard
    // template name.
    host.minigamePrefab = v["minigame"].AsString(host.minigamePrefab);
    const std::string where = "template \"" + std::string(PixieMinigameNPC::kTemplateName) + "\"";
    // A result dialogue left out is logged; the frame then shows none for that result.
    // The lost and quit results end on the host's play-again question, as the offer does.
    struct Result {
        const char* key;
        std::optional<CharacterDialogue>* field;
        bool offersRestart;
    };
    // The flag marks the two lost results and the quit result; the four win results end without a
    // question.
    const Result results[] = {
        {"failQuestDialogue", &host.minigameFailQuestDialogue, true},
        {"failHardDialogue", &host.minigameFailHardDialogue, true},
        {"completeQuestDialogue", &host.minigameCompleteQuestDialogue, false},
        {"completeHardDialogue", &host.minigameCompleteHardDialogue, false},
        {"completeHardFirstTimeDialogue", &host.minigameCompleteHardFirstTimeDialogue, false},
        {"completeHardNewHighscoreDialogue", &host.minigameCompleteHardNewHighscoreDialogue, false},
        {"quitDialogue", &host.minigameQuitDialogue, true},
    };
    for (const Result& result : results) {
        *result.field = DialogueOf(v, result.key);
        // The field stays unset, and PlayMinigame hands the frame a null dialogue for it.
        if (!*result.field) {
            engine::Log::Warning(where + ": no " + result.key + "; that result shows no dialogue");
            continue;
        }
        // The choice must come last and use kChoiceLine, the same key PlayMinigame passes to the
        // frame along with these dialogues.
        if (!result.offersRestart) continue;
        CharacterDialogue::LINE choice(std::string(PixieMinigameNPC::kChoiceLine), CharacterCatalogue::CHARACTER_ID::PIXIE_MINIGAME_NPC);
        choice.speakerID = "PIXIE_MINIGAME_NPC";
        (*result.field)->m_Lines.push_back(std::move(choice));
    }
    // AddLineEvents finds the offer by this appended line; without it the callback would never be
    // attached and talking to the host could start no game.
    if (std::optional<CharacterDialogue> offer = DialogueOf(v, "offerDialogue")) {
        CharacterDialogue::LINE choice(std::string(PixieMinigameNPC::kChoiceLine), CharacterCatalogue::CHARACTER_ID::PIXIE_MINIGAME_NPC);
        choice.speakerID = "PIXIE_MINIGAME_NPC";
        offer->m_Lines.push_back(std::move(choice));
        npc.AddDialogue(*offer);
        // The same offer is also the repeat dialogue, so the host can be asked again after the
        // first talk.
        npc.SetRepeatDialogue(*offer);
    } else {
        engine::Log::Warning(where + ": no offerDialogue; the host offers no game in dialogue");
    }
    NPC* npcPtr = &npc;
    // The importer sits on the same root as the NPC, so the captured pointer is good for as long
    // as the event can come from it. The level is known only at that moment, which is why Init
    // waits for it.
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([npcPtr](const ObjectImporter::INIT_DATA& data) { npcPtr->Init(data.level); });
}
} // namespace

// Builds the body and wings under the given object and puts the PixieAnimation that controls them
// on the object itself. The clips take their names from the first list, and the second picks those
// that do not loop. The caller places the object and may add links of its own, as the pixie does
// for its damaged ground.
PixieAnimation& BuildPixieFigure(engine::SceneObject& look, const std::vector<std::string_view>& clips, const std::vector<std::string_view>& once)
{
    engine::PlaceholderDesc bodyLook;
    bodyLook.width = 14;
    bodyLook.height = 12;
    bodyLook.hasColor = true;
    bodyLook.color = engine::Color{0.92f, 0.78f, 0.95f, 1.0f};
    bodyLook.shape = engine::PlaceholderShape::CREATURE;
    const engine::SpritePtr body = engine::SpriteLibrary::Get("cage pixie body", bodyLook);
    engine::SceneObject& bodyObject = look.CreateChild("body");
    engine::SpriteRenderer& bodyRenderer = bodyObject.AddComponent<engine::SpriteRenderer>();
    bodyRenderer.SetSprite(body);
    Animated& bodyAnim = bodyObject.AddComponent<Animated>();
    for (std::string_view name : clips) {
        Animated::ANIMATION clip;
        clip.name = std::string(name);
        clip.fps = 10.0f;
        // Looping is the default; a name has to be found in the once list to stop at its end.
        clip.loop = std::find(once.begin(), once.end(), name) == once.end();
        // Every clip repeats the same body sprite six times, which at 10 frames per second gives
        // each a length of 0.6 s.
        clip.sprites.assign(6, body);
        bodyAnim.AddAnimation(std::move(clip));
    }
    engine::PlaceholderDesc wingsLook;
    wingsLook.width = 10;
    wingsLook.height = 6;
    wingsLook.hasColor = true;
    wingsLook.color = engine::Color{0.75f, 0.95f, 1.0f, 0.8f};
    wingsLook.shape = engine::PlaceholderShape::ROUND;
    engine::SceneObject& wingsObject = look.CreateChild("wings");
    wingsObject.SetLocalPosition(engine::Vec3{-3.0f, 5.0f, 0.1f});
    engine::SpriteRenderer& wingsRenderer = wingsObject.AddComponent<engine::SpriteRenderer>();
    wingsRenderer.SetSprite(engine::SpriteLibrary::Get("cage pixie wings", wingsLook));
    // Comes after the body and the wings, since it is linked to the renderers and the animation
    // made above.
    PixieAnimation& pixie = look.AddComponent<PixieAnimation>();
    pixie.bodyRenderer = engine::Handle<engine::SpriteRenderer>(&bodyRenderer);
    pixie.wingsRenderer = engine::Handle<engine::SpriteRenderer>(&wingsRenderer);
    pixie.bodyAnimated = engine::Handle<Animated>(&bodyAnim);
    // The group goes on the parent of body and wings, so that the two are sorted together as one
    // figure.
    pixie.sortingGroup = engine::Handle<engine::SortingGroup>(&look.AddComponent<engine::SortingGroup>());
    pixie.recolour = engine::Handle<RecolourSprite>(&look.AddComponent<RecolourSprite>());
    return pixie;
}

// Puts the frame and the game on one root and fills the game from the authored entries. The order
// of the steps matters: lists can only be resolved once the anchors exist, and they can only be
// checked once all entries are in.
void BuildPixieGame(engine::SceneObject& root, const engine::Value& v, std::string_view where)
{
    const std::string place(where);
    Minigame& frame = root.AddComponent<Minigame>();
    frame.id = Minigame::ID::ZUDOZEDA;
    frame.useCountdown = v["useCountdown"].AsBool(true);
    frame.swipeInToStart = true;
    frame.swipeInAfterStop = true;
    frame.playerStartPosition = Vec2Of(v["playerStart"], {128.0f, -224.0f});
    frame.playerStartGoingRight = v["playerStartGoingRight"].AsBool(true);
    PixieMinigame& game = root.AddComponent<PixieMinigame>();
    // The host reaches the frame through this link and refuses to start a game without it.
    game.minigame = engine::Handle<Minigame>(&frame);
    game.bouncePixiePrefab = v["bouncePixie"].AsString("");
    game.fakeLeaderboardNPCPrefab = v["fakeLeaderboardNPC"].AsString("");
    std::vector<engine::SceneObject*> strays;
    const engine::Value& entries = v["pixies"];
    // Anchors first, so that lists may name any entry, before or after their own.
    std::vector<engine::SceneObject*> anchors(entries.Size(), nullptr);
    for (size_t i = 0; i < entries.Size(); ++i) {
        const engine::Value& e = entries[i];
        // The entry keeps a null anchor, and its slot in the vector stays so that the indices of
        // both loops agree.
        if (!e["at"].IsArray()) continue;
        const engine::Vec2 at = Vec2Of(e["at"], {});
        // An unnamed entry is called after its index, so the third one becomes "pixie 2" and lists
        // can name it that way. The second loop must use the same fallback.
        anchors[i] = &root.CreateChild("anchor " + e["name"].AsString("pixie " + std::to_string(i)));
        anchors[i]->SetLocalPosition({at.x, at.y, 0.0f});
    }
    // The index counts authored entries, not pixieData. If entry 1 of three is refused, entry 2
    // still uses anchors[2] but lands in pixieData[1].
    for (size_t i = 0; i < entries.Size(); ++i) {
        const engine::Value& e = entries[i];
        const std::string name = e["name"].AsString("pixie " + std::to_string(i));
        const std::string entryWhere = place + ", pixie '" + name + "'";
        const std::optional<Pixie_Minigame::PixieType> type = TypeOf(e["type"]);
        if (!type) {
            engine::Log::Error(entryWhere + ": type " + TypeText(e["type"]) + " is outside the table; the pixie is left out");
            // The refused entry's anchor goes too, as no entry will own it.
            if (anchors[i]) engine::Destroy(anchors[i]);
            continue;
        }
        PixieData data;
        data.descriptiveName = name;
        data.type = *type;
        // Without a list the entry keeps the difficulties PixieData starts with, while flags
        // further down fall back to none.
        data.difficultiesAppearsIn = BitsOf<PixieDifficulty>(
            e["difficulties"], {{"NORMAL", PixieDifficulty::NORMAL}, {"HARD", PixieDifficulty::HARD}, {"UNUSED", PixieDifficulty::UNUSED}},
            data.difficultiesAppearsIn, entryWhere);
        data.flags = BitsOf<PixieFlag>(e["flags"],
                                       {{"BOBBING", PixieFlag::BOBBING}, {"GROUNDED", PixieFlag::GROUNDED}, {"BOPPABLE", PixieFlag::BOPPABLE},
                                        {"DEADLY", PixieFlag::DEADLY}},
                                       0, entryWhere);
        data.anchor = PixieData::Anchor(anchors[i]);
        // Names in these two lists may belong to entries further down, since every anchor was made
        // in the loop before.
        data.prerequisites = AnchorsOf(e["prerequisites"], root, strays);
        data.pixiesRequiredForAutoCatch = AnchorsOf(e["autoCatch"], root, strays);
        const engine::Value& path = e["path"];
        // A malformed point becomes (0, 0) and is not skipped, so the path keeps its number of
        // points.
        for (size_t p = 0; p < path.Size(); ++p) data.path.push_back(Vec2Of(path[p], {}));
        data.radius = e["radius"].AsFloat(data.radius);
        data.orbitOffset = e["orbitOffset"].AsFloat(0.0f);
        // This value and the two sorting values are touched only when authored with the right
        // kind; otherwise the defaults of PixieData stand.
        if (e["speedScale"].IsNumber()) data.speedScale = e["speedScale"].AsFloat();
        if (e["sortingLayer"].IsString()) data.sortingLayerName = e["sortingLayer"].AsString("");
        if (e["sortingOrder"].IsNumber()) data.sortingOrder = e["sortingOrder"].AsInt();
        data.goingRight = e["goingRight"].AsBool(true);
        data.damagedGroundType = GroundOf(e["damagedGround"], entryWhere);
        // Entries keep their authored order, which matters because GetDataFromAnchor returns the
        // first match.
        game.pixieData.push_back(std::move(data));
    }
    // Must run after the last entry, as a list may name any of them, and before the strays are
    // destroyed, as they carry the unknown names to be logged.
    game.CheckAnchors(place);
    for (engine::SceneObject* stray : strays) engine::Destroy(stray);
    const std::string difficulty = v["difficulty"].AsString("NORMAL");
    // Anything other than "HARD" means NORMAL, with no message. This is only the starting value:
    // PlayMinigame sets the difficulty again from its rules.
    game.SetDifficulty(difficulty == "HARD" ? PixieDifficulty::HARD : PixieDifficulty::NORMAL);

    // All four listeners go through this handle, so a frame event that arrives after the game is
    // gone does nothing.
    const engine::Handle<PixieMinigame> self(&game);
    frame.OnSwipeToStartEvent.Add([self] {
        if (PixieMinigame* g = self.Get()) g->OnSwipeToStart();
    });
    frame.OnStartEvent.Add([self] {
        if (PixieMinigame* g = self.Get()) g->OnStartPlay();
    });
    // The stop and the closing swipe are separate events that both carry the result: the first
    // ends play, the second brings the return to the start.
    frame.OnStopEvent.Add([self](bool won) {
        if (PixieMinigame* g = self.Get()) g->OnStop(won);
    });
    frame.OnSwipeAfterStopEvent.Add([self](bool won) {
        if (PixieMinigame* g = self.Get()) g->OnReturnToStart(won);
    });
}

// Must run before anything instantiates these templates by name, including the host's
// PlayMinigame.
void RegisterTemplates()
{
    engine::Templates::Register(std::string(PixieMinigame::kTemplateName), BuildPixieGameTemplate);
    engine::Templates::Register(std::string(WhackablePixie::kTemplateName), BuildWhackablePixie);
    engine::Templates::Register(std::string(WhackablePixie::kPuffTemplate), BuildPixiePuff);
    // This name and the decoy's are written out here, while the game takes both from authored
    // values, so a rename has to be made in the data as well.
    engine::Templates::Register("Pixie_bounce", BuildBouncePixie);
    engine::Templates::Register("Pixie_fake_leaderboard_npc", BuildFakeLeaderboardNPC);
    engine::Templates::Register(std::string(PixieMinigameNPC::kTemplateName), BuildHost);
}

} // namespace PixieTemplates
