// The shield companion's template, built from data/templates/RavadaVuzazi.json, and the links that
// reach it: the snow cutscene's unlock, the well prompt of the hub's wake-up and the sacrifice altar.
#include "hub/companion/RavadaVuzazi.hpp"

#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/gamestart/GameStartDelvar.hpp"
#include "hub/owl/Owl.hpp"
#include "levelgen/Level.hpp"
#include "story/cutscenes/CutsceneEnding.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/questline/ISacrificeAltar.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;

// Put before each clip name with a space between, so "idle" is looked up as "ravada vuzazi idle".
constexpr std::string_view kCompanionAnimPrefix = "ravada vuzazi";
// Loops first, then the one-shot clips of the landing platform, the exits and the well.
constexpr std::string_view kCompanionLoopClips[] = {"idle", "walk", "run", "sit idle", "owl cuddle idle", "eunlock prompt start", "shocked",
                                                    "owl cuddle idle hold"};
// Registered with looping off, so each of these plays through once on her picture.
constexpr std::string_view kCompanionOnceClips[] = {
    "owl cuddle",
    "landing platform step back start", "landing platform crouch start", "landing platform sit start",
    "landing platform step back react", "landing platform crouch react", "landing platform sit react",
    "jump up", "jump transition down",
};
// The only steps a well line in the data may name. A flag missing here makes its line drop out at
// load, so a new missed step has to be added to this list as well as to the data.
constexpr RunHistory::FLAG kCompanionMissedFlags[] = {
    RunHistory::FLAG::EQ_MISSED_BREAK_BIG_RIDUR, RunHistory::FLAG::EQ_MISSED_OPEN_BOMBABLE_WALL_FOR_OWL,
    RunHistory::FLAG::EQ_MISSED_OPEN_SKELETON_DOOR_FOR_OWL, RunHistory::FLAG::EQ_MISSED_THREE_SACRIFICES,
    RunHistory::FLAG::EQ_MISSED_BREAK_RIDUR_CAPSULE, RunHistory::FLAG::EQ_MISSED_COG_ON_A_STRING,
};

// Separates the name a clip is played by from the name it is looked up by. With name "hop" and
// clipName "key hop" the library is asked for "ravada vuzazi key hop", while callers play "hop".
// Without a clipName both use the same word.
void AddCompanionClip(Animated& anim, std::string_view name, bool loop, std::string_view clipName = {})
{
    const std::string full = std::string(kCompanionAnimPrefix) + " " + std::string(clipName.empty() ? name : clipName);
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(full);
    // A null clip still adds an entry, a blank animation under the requested name, so the name
    // exists on the Animated either way.
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    // Set after FromClip because the whole animation is assigned there; set earlier, the name and
    // loop flag would be overwritten.
    a.name = std::string(name);
    a.loop = loop;
    anim.AddAnimation(std::move(a));
}

// A dialogue is identified by its first line. An empty line gives no dialogue at all, which is how
// optional lines are left out of the data.
std::optional<CharacterDialogue> CompanionDialogue(std::string_view first)
{
    if (first.empty()) return std::nullopt;
    CharacterDialogue d = DialogueBox::GenerateAuthoredDialogueFromFirstLine(first);
    // Name and ID are both the first line, so two entries that open with the same line also share
    // an ID.
    d.SetName(std::string(first));
    d.m_ID = std::string(first);
    return d;
}

// An absent key falls back to "", which the overload above turns into an empty optional without
// logging. A misspelt key therefore shows up only as a line she never has.
std::optional<CharacterDialogue> CompanionDialogue(const engine::Value& v, const char* key) { return CompanionDialogue(v[key].AsString("")); }

// Makes a child with its own sprite and leaves it inactive, so nothing shows until some later step
// activates it. The child belongs to root, and the returned reference lasts as long as that child
// does.
engine::SceneObject& CompanionPart(engine::SceneObject& root, const char* name, const char* sprite, std::string_view layer, engine::Vec3 at)
{
    engine::SceneObject& part = root.CreateChild(name);
    engine::PlaceholderDesc desc;
    desc.width = 16;
    desc.height = 16;
    auto& renderer = part.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    renderer.SetSortingLayerName(layer);
    part.SetLocalPosition(at);
    part.SetActive(false);
    return part;
}

void BuildRavadaVuzazi(engine::SceneObject& root, const engine::Value& v)
{
    NPC& npc = root.AddComponent<NPC>();
    npc.SetID(ID::RAVADA_VUZAZI);
    // The sprite sits on its own child, which is also the flip pivot. The bubble, owl, keys and
    // shields hang from root instead, so turning the picture does not mirror them.
    engine::SceneObject& picture = root.CreateChild("picture");
    npc.m_FlipPivot = &picture;
    npc.m_SpriteRenderer = &picture.AddComponent<engine::SpriteRenderer>();
    Animated& anim = picture.AddComponent<Animated>();
    for (std::string_view clip : kCompanionLoopClips) AddCompanionClip(anim, clip, true);
    for (std::string_view clip : kCompanionOnceClips) AddCompanionClip(anim, clip, false);
    // Has to come after both loops, since the animation must be added before it can be played.
    anim.PlayAnimation(NPC::kIdleAnim, true);
    npc.m_Animated = &anim;
    engine::SceneObject& bubbleAt = root.CreateChild("talk bubble");
    const float bubbleY = v["bubbleY"].AsFloat(40.0f);
    bubbleAt.SetLocalPosition({0.0f, bubbleY, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(bubbleAt);
    // Undoes the raise of the bubble: at the default height of 40 the offset is -40, and 40 - 40 =
    // 0 puts the detection point back at her root. Change the height through bubbleY so the two
    // stay matched.
    bubble.m_DetectionPointOffset = {0.0f, -bubbleY};
    bubble.m_InfoBubbleRange = v["bubbleRange"].AsFloat(40.0f);
    bubble.m_OverridePlayerAttack = true;
    npc.m_InfoBubble = &bubble;

    RavadaVuzazi& companion = root.AddComponent<RavadaVuzazi>();
    companion.m_Npc = &npc;
    // The owl is created inactive as a child of root. Failure is logged and the build goes on,
    // leaving companion.owl unset.
    if (engine::SceneObject* bird = engine::Templates::TryInstantiateInactive(Owl::kTemplateName, {}, &root)) {
        bird->SetLocalPosition({v["owlX"].AsFloat(-20.0f), v["owlY"].AsFloat(24.0f), 0.0f});
        companion.owl = bird;
    } else {
        engine::Log::Error("ravada vuzazi: no \"Owl\" template; she appears without her owl");
    }
    companion.seatedVerava = &CompanionPart(root, "seated shield", "hub/ravada_vuzazi_seated_shield", "Default", {10.0f, 0.0f, 0.0f});
    companion.skeletonKey = &CompanionPart(root, "skeleton key", "items/key_skeleton", "Default", {0.0f, 20.0f, 0.0f});
    // The key carries its own Animated, apart from the one on her picture, so "hop" can only be
    // played through this object.
    AddCompanionClip(companion.skeletonKey->AddComponent<Animated>(), "hop", true, "key hop");
    companion.skeletonKeyAnim = &CompanionPart(root, "falling key", "items/key_skeleton", "Effects", {});
    // Same position as the resting key, so the twinkle lies over it; move both together.
    companion.skeletonKeyTwinkle = &CompanionPart(root, "key twinkle", "effects/twinkle", "Effects", {0.0f, 20.0f, 0.0f});
    engine::SceneObject& shield = CompanionPart(root, "jumping shield", "hub/ravada_vuzazi_jumping_shield", "Gems", {});
    Animated& shieldAnim = shield.AddComponent<Animated>();
    // The picture has clips of these two names as well, but there they play once. On the shield
    // they loop, so it keeps moving until it is switched or hidden.
    AddCompanionClip(shieldAnim, "jump up", true);
    AddCompanionClip(shieldAnim, "jump transition down", true);
    companion.altarJumpingVerava = &shield;

    // From here on each data key is spelt exactly like the member it fills; renaming one side
    // means renaming the other.
    companion.findOwlFail = CompanionDialogue(v, "findOwlFail");
    companion.findOwlSucceed = CompanionDialogue(v, "findOwlSucceed");
    companion.findOwlSucceedRepeat = CompanionDialogue(v, "findOwlSucceedRepeat");
    companion.threeSacrificesStart = CompanionDialogue(v, "threeSacrificesStart");
    companion.threeSacrificesSucceed1 = CompanionDialogue(v, "threeSacrificesSucceed1");
    companion.threeSacrificesSucceed2 = CompanionDialogue(v, "threeSacrificesSucceed2");
    companion.threeSacrificesNoQuestSucceed1 = CompanionDialogue(v, "threeSacrificesNoQuestSucceed1");
    companion.threeSacrificesNoQuestSucceed2 = CompanionDialogue(v, "threeSacrificesNoQuestSucceed2");
    companion.protectSkeletonKeyStartDialogue = CompanionDialogue(v, "protectSkeletonKeyStartDialogue");
    companion.protectSkeletonKeyDoorInsideDialogue = CompanionDialogue(v, "protectSkeletonKeyDoorInsideDialogue");
    companion.blowUpWallStart = CompanionDialogue(v, "blowUpWallStart");
    companion.blowUpWallStartRepeat = CompanionDialogue(v, "blowUpWallStartRepeat");
    companion.blowUpWallFail = CompanionDialogue(v, "blowUpWallFail");
    companion.blowUpWallSucceed = CompanionDialogue(v, "blowUpWallSucceed");
    companion.SacrificeRoomIntro3Fail = CompanionDialogue(v, "SacrificeRoomIntro3Fail");
    companion.SacrificeRoomNoQuestIntro3Fail = CompanionDialogue(v, "SacrificeRoomNoQuestIntro3Fail");
    companion.SacrificeRoomNoItem = CompanionDialogue(v, "SacrificeRoomNoItem");
    companion.SacrificeRoomNoQuestNoItem = CompanionDialogue(v, "SacrificeRoomNoQuestNoItem");
    companion.aNewRadidiPrompt = CompanionDialogue(v, "aNewRadidiPrompt");
    companion.aNewRadidiConfessionPost = CompanionDialogue(v, "aNewRadidiConfessionPost");
    companion.postSnowGlobeDialogue = CompanionDialogue(v, "postSnowGlobeDialogue");
    companion.eunlockPromptFirstTime = CompanionDialogue(v, "eunlockPromptFirstTime");
    // The pairs are copied, but their second half is a pointer to the companion's array, so the
    // writes below reach the companion itself.
    for (auto [key, list] : {std::pair{"SacrificeRoomIntros", &companion.SacrificeRoomIntros},
                             std::pair{"SacrificeRoomNoQuestIntros", &companion.SacrificeRoomNoQuestIntros},
                             std::pair{"SacrificeRoomThankYous", &companion.SacrificeRoomThankYous}}) {
        const engine::Value& items = v[key];
        // Stops at the shorter of the two: of five authored lines the last two are ignored, and
        // with one line slots 1 and 2 stay empty. An empty string leaves its own slot empty
        // without shifting the later ones.
        for (size_t i = 0; i < list->size() && items.IsArray() && i < items.Items().size(); ++i)
            (*list)[i] = CompanionDialogue(items.Items()[i].AsString(""));
    }
    for (const engine::Value& entry : v["dialoguesForEUnlockPrompts"].Items()) {
        const std::string trigger = entry["trigger"].AsString("");
        RavadaVuzazi::DialoguesForEUnlockPrompts prompt;
        bool known = false;
        // The trigger must equal the flag's name exactly, case included.
        for (RunHistory::FLAG flag : kCompanionMissedFlags)
            if (RunHistory::FlagName(flag) == trigger) {
                prompt.trigger = flag;
                known = true;
            }
        std::optional<CharacterDialogue> d = CompanionDialogue(entry, "dialogue");
        // An entry needs both a known trigger and a dialogue. Failing either, it alone is skipped
        // and the rest still load.
        if (!known || !d) {
            engine::Log::Error("ravada vuzazi: well line for unknown step '" + trigger + "' is left out");
            continue;
        }
        prompt.dialogue = *d;
        companion.dialoguesForEUnlockPrompts.push_back(std::move(prompt));
    }
    for (const engine::Value& entry : v["randomWellDialogues"].Items()) {
        // Entries without a dialogue are passed over silently, and the others keep their order
        // from the data.
        if (std::optional<CharacterDialogue> d = CompanionDialogue(entry, "dialogue"))
            companion.randomWellDialogues.push_back({*d, entry["preventFirstTime"].AsBool(false)});
    }
}
} // namespace

namespace RavadaVuzaziInstall {

// Two registrations under one name: the first says how to build her, the second where she may
// appear. Both are needed for her to turn up in runs.
void RegisterTemplate()
{
    engine::Templates::Register(std::string(RavadaVuzazi::kTemplateName), BuildRavadaVuzazi);
    NPC::RegisterAppearingTemplate(std::string(RavadaVuzazi::kTemplateName), &RavadaVuzazi::AppearConditions);
}

void InstallLinks()
{
    // The lambda captures nothing, so the hook depends on no companion being alive when the
    // cutscene fires it.
    CutsceneEnding::Stand().unlockRavadaVuzazi = [] { RavadaVuzazi::UnlockRavadaVuzazi(); };
    // The function returns a reference to the stored hook, and this line assigns to it. When
    // called, the object may lack the component; that is logged and no prompt starts.
    GameStartRavadaVuzazi::StartPromptEUnlock() = [](engine::SceneObject& object, RunHistory::FLAG trigger) {
        if (RavadaVuzazi* companion = object.GetComponent<RavadaVuzazi>()) companion->StartPromptEUnlock(trigger);
        else engine::Log::Error("game start: the well character is no shield companion; no prompt");
    };
    // The altar hands itself to the companions standing in its room.
    ISacrificeAltar::CompanionLink = [](Level& room, ISacrificeAltar* altar) {
        // Of gives null for characters that are not this companion, so they are skipped. Each one
        // found gets the same unowned pointer, and passing a null altar would clear it again.
        for (const auto& entry : room.m_NPCsInLevel)
            if (RavadaVuzazi* companion = RavadaVuzazi::Of(NPC::FromEntry(entry))) companion->AltarInstance = altar;
    };
}

} // namespace RavadaVuzaziInstall
