// The campfire built from data/templates/Campfire.json. Positions there are from the campfire's own
// spot on the floor; the well's centre is a point of the pit's room. Pictures are placeholders until
// the art exists.
#include "hub/campfire/CampfireInstall.hpp"

#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "hub/campfire/CampfireManager.hpp"
#include "hub/campfire/CampfireSpeakerPointer.hpp"
#include "hub/campfire/PromptFire.hpp"
#include "hub/campfire/WalkOn.hpp"
#include "hub/characters/NPCMarker.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;

engine::Vec3 CampfirePoint(const engine::Value& v, engine::Vec3 fallback = {})
{
    if (!v.IsArray() || v.Items().size() < 2) return fallback;
    return engine::Vec3{v.Items()[0].AsFloat(0.0f), v.Items()[1].AsFloat(0.0f), 0.0f};
}

engine::SceneObject& CampfireChild(engine::SceneObject& root, const std::string& name, engine::Vec3 at)
{
    engine::SceneObject& child = root.CreateChild(name);
    child.SetLocalPosition(at);
    return child;
}

// A placeholder picture: {"sprite", "width", "height", "at", "order"}.
engine::SceneObject& CampfirePicture(engine::SceneObject& root, const std::string& name, const engine::Value& v, int order)
{
    engine::SceneObject& object = CampfireChild(root, name, CampfirePoint(v["at"]));
    engine::PlaceholderDesc desc;
    desc.width = v["width"].AsInt(16);
    desc.height = v["height"].AsInt(16);
    // A flat colour until the art exists: the fire's parts read apart at a glance.
    if (const engine::Value& fill = v["fill"]; fill.IsArray() && fill.Items().size() >= 3) {
        desc.hasColor = true;
        desc.color = engine::Color{fill.Items()[0].AsFloat(1.0f), fill.Items()[1].AsFloat(1.0f), fill.Items()[2].AsFloat(1.0f), 1.0f};
    }
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString("hub/" + name), desc));
    renderer.SetSortingLayerName("Default");
    renderer.SetSortingOrder(v["order"].AsInt(order));
    if (const engine::Value& tint = v["color"]; tint.IsArray() && tint.Items().size() >= 4) {
        renderer.SetColor(engine::Color{tint.Items()[0].AsFloat(1.0f), tint.Items()[1].AsFloat(1.0f), tint.Items()[2].AsFloat(1.0f),
                                        tint.Items()[3].AsFloat(1.0f)});
    }
    return object;
}

std::vector<CharacterDialogue> CampfireDialogues(const engine::Value& v)
{
    std::vector<CharacterDialogue> out;
    for (const engine::Value& term : v.Items()) {
        const std::string first = term.AsString("");
        if (first.empty()) continue;
        CharacterDialogue dialogue = DialogueBox::GenerateAuthoredDialogueFromFirstLine(first);
        dialogue.SetName(first);
        dialogue.m_ID = first;
        out.push_back(std::move(dialogue));
    }
    return out;
}

AppearInOverworldCondition CampfireCondition(const engine::Value& v)
{
    AppearInOverworldCondition c;
    c.tierReached = static_cast<AppearInOverworldCondition::TIER>(v["tier"].AsInt(0));
    c.hasTowerOfDuskFallen = v["towerOfDuskFallen"].AsBool(false);
    c.hasUnlockedRavadaVuzazi = v["unlockedRavadaVuzazi"].AsBool(false);
    c.isRavadaVuzaziFree = v["ravadaVuzaziFree"].AsBool(false);
    return c;
}

std::optional<ID> CampfireCharacter(const engine::Value& v, const std::string& where)
{
    const std::string name = v.AsString("");
    if (name.empty()) return std::nullopt;
    std::optional<ID> id = CharacterCatalogue::CharacterIdFromName(name);
    if (!id) engine::Log::Error("campfire: " + where + " names no character \"" + name + "\"; skipped");
    return id;
}

CampfireGroup CampfireGroupFromData(const engine::Value& v, const std::string& fallbackName)
{
    CampfireGroup group;
    group.name = v["name"].AsString(fallbackName);
    group.weight = v["weight"].AsInt(1);
    group.condition = CampfireCondition(v["condition"]);
    const auto& seats = v["seats"].Items();
    for (int i = 0; i < CampfireManager::kSeatCount && i < static_cast<int>(seats.size()); ++i) {
        CampfireGroup::Seat& seat = group.SeatAt(i);
        seat.npc = CampfireCharacter(seats[i]["character"], "group \"" + group.name + "\" seat " + std::to_string(i));
        seat.dialogues = CampfireDialogues(seats[i]["dialogues"]);
    }
    return group;
}

void BuildCampfire(engine::SceneObject& root, const engine::Value& v)
{
    CampfireManager& manager = root.AddComponent<CampfireManager>();
    manager.DEBUG = v["debug"].AsBool(false);
    // The lit fire and its logs go when there is no fire yet; a bare patch of ground shows instead.
    manager.m_ObjectsToHideWhenCampfireNotPresent.emplace_back(&CampfirePicture(root, "campfire lit", v["fire"], -725));
    manager.m_ObjectsToHideWhenCampfireNotPresent.emplace_back(&CampfirePicture(root, "campfire logs", v["logs"], -760));
    manager.m_ObjectsToShowWhenCampfireNotPresent.emplace_back(&CampfirePicture(root, "campfire bare ground", v["bareGround"], -760));
    manager.m_UnlitCampfireObjects.emplace_back(&CampfirePicture(root, "campfire unlit", v["unlit"], -725));
    for (const engine::Value& at : v["fireflyLights"].Items()) {
        engine::Value light = v["fireflyLight"];
        engine::SceneObject& object = CampfirePicture(root, "campfire firefly light", light, 0);
        object.SetLocalPosition(CampfirePoint(at));
        if (auto* r = object.GetComponent<engine::SpriteRenderer>()) r->SetSortingLayerName("Effects");
        manager.m_FireflyLights.emplace_back(&object);
    }
    const engine::Vec3 amiiboOffset = CampfirePoint(v["amiiboSeatOffset"], engine::Vec3{0.0f, 16.0f, 0.0f});
    int seatIndex = 0;
    for (const engine::Value& at : v["seats"].Items()) {
        engine::SceneObject& seat = CampfireChild(root, "campfire seat " + std::to_string(seatIndex), CampfirePoint(at));
        manager.campfireSeatPositions.emplace_back(&seat);
        engine::SceneObject& amiibo = CampfireChild(seat, "amiibo seat", amiiboOffset);
        amiibo.SetActive(false);
        manager.amiiboSeats.emplace_back(&amiibo);
        ++seatIndex;
    }
    if (seatIndex != CampfireManager::kSeatCount)
        engine::Log::Error("campfire: " + std::to_string(seatIndex) + " seats authored, not 4; the missing ones stay free");
    // The pointer over the speaker, faded out until someone of the company speaks.
    engine::SceneObject& pointerObject = CampfirePicture(root, "campfire speaker pointer", v["pointer"], 0);
    if (auto* r = pointerObject.GetComponent<engine::SpriteRenderer>()) {
        r->SetSortingLayerName("Effects");
        r->SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
        FadeAlpha& fade = pointerObject.AddComponent<FadeAlpha>();
        fade.sprite = r;
        CampfireSpeakerPointer& pointer = pointerObject.AddComponent<CampfireSpeakerPointer>();
        pointer.fadeAlpha = &fade;
        pointer.manager = &manager;
        manager.campfireSpeakerPointer = &pointer;
    }
    manager.npcPromptingCampfirePosition = &CampfireChild(root, "prompting position", CampfirePoint(v["promptAt"]));
    manager.npcPromptingCampfirePrefab = v["prompter"].AsString("");
    // The well lies in another room: placed once the rooms stand.
    manager.tunnelCentre = &CampfireChild(root, "tunnel centre", {});
    manager.tunnelCentreRoom = v["tunnelCentre"]["room"].AsString("");
    manager.tunnelCentreInRoom = CampfirePoint(v["tunnelCentre"]["at"]);
    manager.npcsBuildingFireGroup = CampfireGroupFromData(v["buildingGroup"], "building");
    manager.npcsBuiltFireGroup = CampfireGroupFromData(v["builtGroup"], "built");
    int g = 0;
    for (const engine::Value& group : v["groups"].Items()) manager.campfireGroups.push_back(CampfireGroupFromData(group, "group " + std::to_string(++g)));
    for (const engine::Value& w : v["walkOns"].Items()) {
        const std::optional<ID> id = CampfireCharacter(w["character"], "a walk-on");
        if (!id) continue;
        CampfireManager::WalkOnTemplate candidate;
        candidate.character = *id;
        candidate.walkSpeed = w["walkSpeed"].AsFloat(candidate.walkSpeed);
        candidate.condition = CampfireCondition(w["condition"]);
        candidate.dialogues = CampfireDialogues(w["dialogues"]);
        manager.walkOns.push_back(std::move(candidate));
    }
    const engine::Value& area = v["walkOnArea"];
    manager.walkOnSpawnHeight = area["spawnHeight"].AsFloat(0.0f);
    manager.walkOnBoundsMin = area["boundsMin"].AsFloat(-400.0f);
    manager.walkOnBoundsMax = area["boundsMax"].AsFloat(400.0f);
    manager.walkOnInteractMin = area["interactMin"].AsFloat(-200.0f);
    manager.walkOnInteractMax = area["interactMax"].AsFloat(200.0f);
    manager.walkOnAreaIsLocal = true;
}

void AddPrompterLoop(Animated& anim, const std::string& clipName, std::string_view name)
{
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(clipName);
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    a.name = std::string(name);
    a.loop = true;
    anim.AddAnimation(std::move(a));
}

// The prompting character: a standing character of its own kind, with its one dialogue.
void BuildPrompter(engine::SceneObject& root, const engine::Value& v)
{
    PromptFire& npc = root.AddComponent<PromptFire>();
    const std::string character = v["character"].AsString("ADVENTURER_HAT");
    npc.SetID(CharacterCatalogue::CharacterIdFromName(character).value_or(ID::ADVENTURER_HAT));
    npc.walkSpeed = v["walkSpeed"].AsFloat(npc.walkSpeed);
    engine::SceneObject& picture = root.CreateChild("picture");
    npc.m_FlipPivot = &picture;
    npc.m_SpriteRenderer = &picture.AddComponent<engine::SpriteRenderer>();
    Animated& anim = picture.AddComponent<Animated>();
    const std::string prefix = v["animationPrefix"].AsString("npc");
    AddPrompterLoop(anim, prefix + " idle", NPC::kIdleAnim);
    AddPrompterLoop(anim, prefix + " walk", NPC::kWalkAnim);
    anim.PlayAnimation(NPC::kIdleAnim, true);
    npc.m_Animated = &anim;
    engine::SceneObject& bubbleAt = root.CreateChild("talk bubble");
    bubbleAt.SetLocalPosition(engine::Vec3{0.0f, v["bubbleY"].AsFloat(40.0f), 0.0f});
    npc.m_InfoBubble = &InfoBubble::Build(bubbleAt);
    for (const CharacterDialogue& dialogue : CampfireDialogues(v["dialogues"])) npc.AddDialogue(dialogue);
}
} // namespace

namespace CampfireInstall {

void RegisterTemplates()
{
    engine::Templates::Register(std::string(CampfireManager::kTemplateName), BuildCampfire);
    engine::Templates::Register("Campfire_prompter", BuildPrompter);
}

void InstallLinks()
{
    // In the hub every bubble keeps away from the well the campfire's company gathers by.
    InfoBubbleLinks::Get().campfireTunnelCentreX = []() -> std::optional<float> {
        const CampfireManager* campfire = CampfireManager::Instance();
        return campfire ? campfire->TunnelCentreX() : std::nullopt;
    };
    NPCMarker::HubPlaces& places = NPCMarker::Places();
    places.isAtCampfire = [](const NPC& npc) {
        const CampfireManager* campfire = CampfireManager::Instance();
        return campfire && campfire->IsAtCampfire(npc);
    };
    places.hasCampfireWalkon = [](const NPC& npc) {
        const CampfireManager* campfire = CampfireManager::Instance();
        return campfire && campfire->HasWalkonCharacter(npc);
    };
    places.initCampfire = [] {
        if (CampfireManager* campfire = CampfireManager::Instance()) campfire->InitCampfire();
    };
    places.initWalkons = [] {
        if (CampfireManager* campfire = CampfireManager::Instance()) campfire->InitWalkons();
    };
}

} // namespace CampfireInstall
