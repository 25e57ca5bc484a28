// The hub characters' templates and their markers, built from data/templates/<name>.json.
#include "hub/HubInstall.hpp"

#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "hub/scenes/TTOH60GrandmasterUnveilSceneBehaviour.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/HubSceneInstall.hpp"
#include "hub/characters/leaderboard/HoopKid.hpp"
#include "hub/characters/named/NPC_Grandmaster.hpp"
#include "hub/characters/named/NPC_HarderVolleyball10Magician.hpp"
#include "hub/characters/named/NPC_PixieStaff.hpp"
#include "hub/characters/named/NPC_QuestSpelunker.hpp"
#include "hub/characters/named/NPC_TypeOnly.hpp"
#include "hub/characters/leaderboard/HoopTrail.hpp"
#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCLocation.hpp"
#include "hub/characters/NPCMarker.hpp"
#include "hub/scenes/GuildScenesInstall.hpp"
#include "hub/sideroom/SideRoomNPCDialogue.hpp"
#include "terrain/ObjectImporter.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;

void AddLoop(Animated& anim, const std::string& clipName, std::string_view name, int placeholderFrames = 4)
{
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(clipName, placeholderFrames);
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    a.name = std::string(name);
    a.loop = true;
    anim.AddAnimation(std::move(a));
}

// How much lower a seated character's bubble sits than its standing one.
constexpr float kSeatedBubbleDrop = 10.0f;

// A standing character: its picture with idle and walk loops, and a talk bubble over its head.
void BuildCharacter(engine::SceneObject& root, const engine::Value& v, ID id)
{
    NPC& npc = root.AddComponent<NPC>();
    npc.SetID(id);
    npc.m_SaveHasMetNPC = v["saveHasMetNPC"].AsBool(false);
    engine::SceneObject& picture = root.CreateChild("picture");
    npc.m_FlipPivot = &picture;
    npc.m_SpriteRenderer = &picture.AddComponent<engine::SpriteRenderer>();
    Animated& anim = picture.AddComponent<Animated>();
    const std::string prefix = v["animationPrefix"].AsString("npc");
    AddLoop(anim, prefix + " idle", NPC::kIdleAnim);
    AddLoop(anim, prefix + " walk", NPC::kWalkAnim);
    // Seated at the campfire; a long placeholder where the seat's own moments fall late in it.
    AddLoop(anim, prefix + " sit idle", NPC::kSitIdleAnim, v["sitIdleFrames"].AsInt(4));
    anim.PlayAnimation(NPC::kIdleAnim, true);
    npc.m_Animated = &anim;
    engine::SceneObject& bubbleAt = root.CreateChild("talk bubble");
    const float bubbleY = v["bubbleY"].AsFloat(40.0f);
    bubbleAt.SetLocalPosition(engine::Vec3{0.0f, bubbleY, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(bubbleAt);
    // The hero is asked from where it stands, not from the bubble's height.
    bubble.m_DetectionPointOffset = {0.0f, -bubbleY};
    bubble.m_InfoBubbleRange = v["bubbleRange"].AsFloat(40.0f);
    // Striking while the bubble shows talks instead.
    bubble.m_OverridePlayerAttack = true;
    npc.m_InfoBubble = &bubble;
    // Seated at the campfire the character talks through a lower bubble of its own; the seat shows it
    // in place of the standing one (and the speaker pointer waits for it to go before it fades in).
    engine::SceneObject& seatedAt = root.CreateChild("seated talk bubble");
    const float seatedY = v["seatedBubbleY"].AsFloat(bubbleY - kSeatedBubbleDrop);
    seatedAt.SetLocalPosition(engine::Vec3{0.0f, seatedY, 0.0f});
    InfoBubble& seated = InfoBubble::Build(seatedAt);
    seated.m_DetectionPointOffset = {0.0f, -seatedY};
    seated.m_InfoBubbleRange = bubble.m_InfoBubbleRange;
    seated.m_OverridePlayerAttack = true;
    seatedAt.SetActive(false);
    npc.m_SeatedInfoBubble = &seated;
}

std::optional<CharacterDialogue> DialogueFromData(const engine::Value& v, const char* key)
{
    const std::string first = v[key].AsString("");
    if (first.empty()) return std::nullopt;
    CharacterDialogue dialogue = DialogueBox::GenerateAuthoredDialogueFromFirstLine(first);
    dialogue.SetName(first);
    dialogue.m_ID = first;
    return dialogue;
}

// The hoop kid: a character whose lines follow the hub, with the fading trail its hoop left.
void BuildHoopKid(engine::SceneObject& root, const engine::Value& v)
{
    BuildCharacter(root, v, ID::HOOP_KID);
    HoopKid& kid = root.AddComponent<HoopKid>();
    kid.m_Npc = root.GetComponent<NPC>();
    kid.hoopKidSecretDialogue = DialogueFromData(v, "secretDialogue");
    kid.hoopKidSecretEarthquakeDialogue = DialogueFromData(v, "secretEarthquakeDialogue");
    kid.hoopKidRepeatEarthquakeDialogue = DialogueFromData(v, "repeatEarthquakeDialogue");
    kid.hoopKidRepeatEarthquakeTowerDialogue = DialogueFromData(v, "repeatEarthquakeTowerDialogue");
    kid.hoopKidRepeatTowerDialogue = DialogueFromData(v, "repeatTowerDialogue");
    kid.hoopKidRepeatNoTowerDialogue = DialogueFromData(v, "repeatNoTowerDialogue");
    kid.hoopKidHoopReactionDialogue = DialogueFromData(v, "hoopReactionDialogue");
    if (NPC* npc = kid.m_Npc) npc->m_LookAtPlayerDuringDialogue = false;
    kid.UpdateDialogue();
    engine::SceneObject& trail = root.CreateChild("hoop trail");
    engine::PlaceholderDesc desc;
    desc.width = 12;
    desc.height = 12;
    trail.SetLocalPosition(engine::Vec3{10.0f, 6.0f, 0.0f});
    auto& renderer = trail.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(v["trailSprite"].AsString("hub/hoop_trail"), desc));
    HoopTrail& fade = trail.AddComponent<HoopTrail>();
    fade.sr = &renderer;
    fade.fadeOutTime = v["trailFadeOutTime"].AsFloat(fade.fadeOutTime);
}

void AddClip(Animated& anim, const std::string& prefix, std::string_view name, bool loop, int placeholderFrames = 4)
{
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(prefix + " " + std::string(name), placeholderFrames);
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    a.name = std::string(name);
    a.loop = loop;
    anim.AddAnimation(std::move(a));
}

// A character with a behaviour of its own and the extra clips that behaviour plays.
template <class Behaviour>
Behaviour& BuildWithBehaviour(engine::SceneObject& root, const engine::Value& v, ID id, std::initializer_list<std::string_view> clips,
                              bool loop)
{
    BuildCharacter(root, v, id);
    NPC& npc = *root.GetComponent<NPC>();
    for (std::string_view clip : clips) AddClip(*npc.m_Animated, v["animationPrefix"].AsString("npc"), clip, loop);
    Behaviour& behaviour = root.AddComponent<Behaviour>();
    behaviour.m_Npc = &npc;
    return behaviour;
}

void BuildMagician(engine::SceneObject& root, const engine::Value& v)
{
    auto& magician = BuildWithBehaviour<NPC_HarderVolleyball10Magician>(root, v, ID::MAGICIAN, {}, true);
    magician.giveRewardDialogue = DialogueFromData(v, "giveRewardDialogue");
    magician.giveRewardRepeatDialogue = DialogueFromData(v, "giveRewardRepeatDialogue");
}

// The spelunker of the runs: his capsule shop and his reward bag, one shown at a time.
void BuildSpelunker(engine::SceneObject& root, const engine::Value& v)
{
    auto& spelunker = BuildWithBehaviour<NPC_QuestSpelunker>(root, v, ID::SPELUNKER, {"reward_spin", "reward_toss", "reward_pull"}, false);
    Animated& anim = *spelunker.m_Npc->m_Animated;
    anim.GetAnimation("reward_spin")->loop = true;
    anim.GetAnimation("reward_toss")->nextAnimation = "reward_pull";
    anim.GetAnimation("reward_pull")->nextAnimation = std::string(NPC::kIdleAnim);
    for (auto [name, handle] : {std::pair{"capsule shop", &spelunker.AppearAsShopObject}, std::pair{"reward bag", &spelunker.ChallengeRewardObject}}) {
        engine::SceneObject& part = root.CreateChild(name);
        engine::PlaceholderDesc desc;
        desc.width = 20;
        desc.height = 20;
        auto& renderer = part.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get(std::string("hub/spelunker_") + (handle == &spelunker.AppearAsShopObject ? "shop" : "reward"), desc));
        part.SetLocalPosition(engine::Vec3{-24.0f, 10.0f, 0.0f});
        part.SetActive(false);
        *handle = &part;
    }
    Animated& capsule = spelunker.AppearAsShopObject->AddComponent<Animated>();
    AddClip(capsule, "spelunker_capsule", "ridur_capsule_tie_up", false);
    spelunker.animatedShop = &capsule;
    spelunker.m_ChallengeRepeatDialogue = DialogueFromData(v, "challengeRepeatDialogue");
    spelunker.m_ChallengeRewardRepeat = DialogueFromData(v, "challengeRewardRepeat");
    spelunker.m_ChallengeIntro = v["challengeIntro"].AsString("");
    spelunker.m_QuestChallengeIntro = v["questChallengeIntro"].AsString("");
    if (std::optional<CharacterDialogue> rewardLine = DialogueFromData(v, "rewardDialogue")) {
        // Its closing is what hands the reward out.
        rewardLine->m_ID = std::string(NPC_QuestSpelunker::kRewardDialogueId);
        spelunker.m_Npc->AddDialogue(*rewardLine);
    }
}

// The horse of the side rooms: placed by its room, it is set up as a character of the run there.
void BuildNavyHorse(engine::SceneObject& root, const engine::Value& v)
{
    BuildCharacter(root, v, ID::NAVY_HORSE);
    SideRoomNPCDialogue::Build(root, v);
    auto& importer = root.AddComponent<ObjectImporter>();
    const engine::Handle<NPC> npc(root.GetComponent<NPC>());
    importer.m_InitEvent.Add([npc](const ObjectImporter::INIT_DATA& data) {
        if (NPC* horse = npc.Get(); horse && data.level) horse->InitInRun(data.level);
    });
}

// A marker that places its character where it stands and gives it a main and a repeat dialogue.
void BuildMarker(engine::SceneObject& root, const engine::Value& v, const std::string& templateName)
{
    NPCLocation& location = root.AddComponent<NPCLocation>();
    location.goingRight = v["goingRight"].AsBool(false);
    location.sitting = v["sitting"].AsBool(false);
    NPCMarker& marker = root.AddComponent<NPCMarker>();
    const std::string character = v["character"].AsString("");
    marker.npcTemplate = CharacterCatalogue::CharacterIdFromName(character);
    if (!marker.npcTemplate) engine::Log::Error("template \"" + templateName + "\": no character \"" + character + "\"; it places nobody");
    marker.locationOffset = {v["offsetX"].AsFloat(0.0f), v["offsetY"].AsFloat(0.0f)};
    // A scene's crowd of one kind (the panicking pixies) stands side by side.
    marker.allowDuplicates = v["allowDuplicates"].AsBool(false);
    // A quest scene's character: placed while its conditions hold, with the scene's behaviour.
    marker.conditions = HubSceneInstall::QuestConditionsFromData(v["conditions"], templateName);
    if (v["removeConditions"].IsArray()) marker.removeConditions = HubSceneInstall::QuestConditionsFromData(v["removeConditions"], templateName);
    if (const std::string behaviour = v["behaviour"].AsString(""); !behaviour.empty()) {
        marker.behaviour = behaviour;
        // A guild room's scene wakes with the room, after the hub's populate: the guild's own populate
        // places its character.
        marker.updateBehaviour |= SubcribesToOverworldAndQuestEvents::ON_GUILD_POPULATE;
    }
    Quests::ConditionedDialogue entry;
    entry.descriptiveName = templateName;
    if (const std::string main = v["dialogue"].AsString(""); !main.empty()) {
        entry.dialogue = DialogueBox::GenerateAuthoredDialogueFromFirstLine(main);
        // A scene knows its dialogue by name.
        if (marker.behaviour) entry.dialogue.SetName(main);
        if (const std::string repeat = v["repeatDialogue"].AsString(""); !repeat.empty()) {
            entry.repeatDialogue = DialogueBox::GenerateAuthoredDialogueFromFirstLine(repeat);
        }
        marker.dialogues.push_back(std::move(entry));
    }
    // Enabled again now that its dialogues are in: enabling is when a marker takes stock of them.
    marker.SetEnabled(false);
    marker.SetEnabled(true);
}
} // namespace

namespace HubInstall {

void RegisterTemplates()
{
    CharactersInstall::RegisterTemplates();
    HubSceneInstall::RegisterTemplates();
    GuildScenesInstall::RegisterTemplates();
    engine::Templates::Register("Miner_Smiley", [](engine::SceneObject& root, const engine::Value& v) {
        BuildCharacter(root, v, ID::MINER_SMILEY);
    });
    // Guild members the guild places among its generic characters.
    engine::Templates::Register("Adventurer_Sword", [](engine::SceneObject& root, const engine::Value& v) {
        BuildCharacter(root, v, ID::ADVENTURER_SWORD);
        // Shaken by the roof riddle's start.
        AddClip(*root.GetComponent<NPC>()->m_Animated, v["animationPrefix"].AsString("npc"), "shocked", true);
    });
    engine::Templates::Register("Miner_Canary", [](engine::SceneObject& root, const engine::Value& v) {
        BuildCharacter(root, v, ID::MINER_CANARY);
        // Shaken by the grandmaster's unveiling.
        AddClip(*root.GetComponent<NPC>()->m_Animated, v["animationPrefix"].AsString("npc"), "shocked", true);
    });
    engine::Templates::Register("Hoop_kid", BuildHoopKid);
    // Characters of the campfire's company and of the walks across its room.
    for (auto [name, id] : {std::pair{"Miner_Green", ID::MINER_GREEN}, std::pair{"Miner_Beard", ID::MINER_BEARD},
                            std::pair{"Miner_Mole", ID::MINER_MOLE}, std::pair{"Big_Bag_Guy", ID::BIG_BAG_GUY},
                            std::pair{"Adventurer_Hat", ID::ADVENTURER_HAT},
                            std::pair{"Gembore_Fan", ID::GEMBORE_FAN}}) {
        engine::Templates::Register(name, [id](engine::SceneObject& root, const engine::Value& v) {
            BuildCharacter(root, v, id);
            // The bar's patrons and the unveiling's crowd react in shock.
            if (id == ID::MINER_GREEN || id == ID::MINER_BEARD || id == ID::ADVENTURER_HAT) {
                AddClip(*root.GetComponent<NPC>()->m_Animated, v["animationPrefix"].AsString("npc"), "shocked", true);
            }
        });
    }
    // The horse of the side rooms, also of the campfire's company: its side-room gift only in runs.
    engine::Templates::Register(std::string(SideRoomNPCDialogue::kHorseTemplate), BuildNavyHorse);
    // The guild's pixie staff and grandmaster.
    engine::Templates::Register("Bartender", [](engine::SceneObject& root, const engine::Value& v) {
        BuildWithBehaviour<NPC_Bartender>(root, v, ID::BARTENDER, {"pixie_bartender_idle", "pixie_bartender_shock"}, true);
    });
    engine::Templates::Register("Concierge", [](engine::SceneObject& root, const engine::Value& v) {
        BuildWithBehaviour<NPC_Concierge>(root, v, ID::CONCIERGE, {"pixie_doorman_idle"}, true);
    });
    engine::Templates::Register("Cleaning_pixie", [](engine::SceneObject& root, const engine::Value& v) {
        BuildWithBehaviour<NPC_CleaningPixie>(root, v, ID::CLEANING_PIXIE, {}, true);
    });
    // The guild's seated guest at the bar, a unique pixie of the staff's kind.
    engine::Templates::Register("Bartender_VIP", [](engine::SceneObject& root, const engine::Value& v) {
        BuildCharacter(root, v, ID::UNIQUE_PIXIE_5);
        root.AddComponent<NPC_BartenderVIP>();
    });
    engine::Templates::Register("Grandmaster", [](engine::SceneObject& root, const engine::Value& v) {
        NPC_Grandmaster& grandmaster =
            BuildWithBehaviour<NPC_Grandmaster>(root, v, ID::GRANDRADIDI,
                                                {NPC_Grandmaster::kIdle, NPC_Grandmaster::kIdleBlink, NPC_Grandmaster::kIdleSleep,
                                                 NPC_Grandmaster::kIdleSleepBlink},
                                                false);
        // A blink goes back to the idle it broke.
        Animated& anim = *grandmaster.m_Npc->m_Animated;
        anim.GetAnimation(NPC_Grandmaster::kIdleBlink)->nextAnimation = std::string(NPC_Grandmaster::kIdle);
        anim.GetAnimation(NPC_Grandmaster::kIdleSleepBlink)->nextAnimation = std::string(NPC_Grandmaster::kIdleSleep);
        anim.PlayAnimation(NPC_Grandmaster::kIdle, true);
    });
    // The shopkeeper as the guild's member: the unveil's panic, trip and fall are his clips; which scene
    // he plays comes from his marker.
    engine::Templates::Register("Vurezuvar", [](engine::SceneObject& root, const engine::Value& v) {
        BuildCharacter(root, v, ID::VUREZUVAR);
        NPC& npc = *root.GetComponent<NPC>();
        const std::string prefix = v["animationPrefix"].AsString("npc");
        for (std::string_view clip : {"panic run", "panic", "shocked"}) AddClip(*npc.m_Animated, prefix, clip, true);
        // Its end lays him on the floor.
        // Without art its stand-in is long enough to reach the frame whose impact unveils the grandmaster.
        AddClip(*npc.m_Animated, prefix, "trip", false, TTOH60Vurezuvar::kTripImpactFrame + 6);
        root.AddComponent<NPC_Vurezuvar_Guild>();
    });
    // The volleyball magician of the runs, with the conditions he appears by.
    engine::Templates::Register(std::string(NPC_HarderVolleyball10Magician::kTemplateName), BuildMagician);
    NPC::RegisterAppearingTemplate(std::string(NPC_HarderVolleyball10Magician::kTemplateName),
                                   &NPC_HarderVolleyball10Magician::AppearConditions);
    engine::Templates::Register(std::string(NPC_QuestSpelunker::kTemplateName), BuildSpelunker);
    NPC::RegisterAppearingTemplate(std::string(NPC_QuestSpelunker::kTemplateName), &NPC_QuestSpelunker::AppearConditions);
    engine::Templates::Register("Hoop_kid_marker", [](engine::SceneObject& root, const engine::Value& v) {
        BuildMarker(root, v, "Hoop_kid_marker");
    });
    engine::Templates::Register("Miner_Smiley_marker", [](engine::SceneObject& root, const engine::Value& v) {
        BuildMarker(root, v, "Miner_Smiley_marker");
    });
    // The scene characters of the guild and of the roof riddle, each placed while its quest stage holds,
    // with its scene's behaviour.
    for (const char* name : {"Mole_thief_marker", "Vurezuvar_unveil_marker", "Grandmaster_unveil_marker", "Bar_patron_hat_marker",
                             "Bar_patron_green_marker", "Cleaning_pixie_calm_marker", "Cleaning_pixie_panic_A_marker",
                             "Cleaning_pixie_panic_B_marker", "Cleaning_pixie_panic_C_marker", "Meleeist_shocked_marker",
                             "Genie_lamp_marker", "Bartender_VIP_marker", "Unveil_crowd_beard_marker", "Unveil_crowd_canary_marker",
                             "Unveil_crowd_sword_marker", "Unveil_crowd_hat_marker", "Ravada_Vuzazi_guild_marker",
                             "Bartender_bar_marker", "Magician_pit_marker", "Magician_guild_marker"}) {
        engine::Templates::Register(name, [name](engine::SceneObject& root, const engine::Value& v) { BuildMarker(root, v, name); });
    }
}

} // namespace HubInstall
