/*
 * Keeps one hub character in step with the quests. OnEventInvoked creates or removes it and holds
 * it in m_NpcInstance; the dialogue and hiding handlers subscribed in OnEnable read that handle
 * and do nothing while it is empty. The campfire and the guild are reached through the callbacks
 * in Places(), shared by all markers, and each callback is tested before it is called because it
 * may be unset.
 */
#include "hub/characters/NPCMarker.hpp"

#include <cstdio>
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCLocation.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "levelgen/Level.hpp"
#include "stage/LevelTracking.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
std::string VectorText(engine::Vec3 v)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return text;
}
} // namespace

NPCMarker::HubPlaces& NPCMarker::Places()
{
    static HubPlaces places;
    return places;
}

engine::Event<bool>& NPCMarker::HideNPCsEvent()
{
    static engine::Event<bool> event;
    return event;
}

void NPCMarker::OnEnable()
{
    // Hidden once per marker, so enabling it again does not search the children a second time.
    if (!m_PreviewHidden) {
        m_PreviewHidden = true;
        for (const auto& child : GetObject().Children()) {
            if (child && child->Name() == kPreviewChild) child->SetActive(false);
        }
    }
    SubcribesToOverworldAndQuestEvents::OnEnable();
    // Worked out only here: dialogue added to an enabled marker that had none is not handed out
    // until the marker is enabled again.
    m_AssignsDialogue = !dialogues.empty() || !conditionedDialoguePackages.empty();
    // Drops earlier subscriptions first, so enabling twice in a row cannot leave UpdateDialogues
    // registered twice.
    for (auto& [event, token] : m_DialogueTokens) event->Remove(token);
    m_DialogueTokens.clear();
    // The callbacks capture a handle instead of the bare pointer, so one that runs after the
    // marker is gone resolves to null and does nothing.
    const engine::Handle<NPCMarker> self(this);
    auto update = [self] {
        if (NPCMarker* me = self.Get()) me->UpdateDialogues();
    };
    for (engine::Event<>* event : {&OverworldPopulated(), &GuildPopulated(), &Quests::Quest::OnAnyQuestStateChangedEvent()}) {
        m_DialogueTokens.emplace_back(event, event->Add(update));
    }
    if (m_HideToken) HideNPCsEvent().Remove(m_HideToken);
    m_HideToken = HideNPCsEvent().Add([self](bool hidden) {
        if (NPCMarker* me = self.Get()) me->OnHideNPCs(hidden);
    });
}

void NPCMarker::OnDisable()
{
    SubcribesToOverworldAndQuestEvents::OnDisable();
    for (auto& [event, token] : m_DialogueTokens) event->Remove(token);
    m_DialogueTokens.clear();
    if (m_HideToken) HideNPCsEvent().Remove(m_HideToken);
    // Zero stands for no subscription, which lets OnDisable run twice, as it does when OnDestroy
    // follows a disable.
    m_HideToken = 0;
}

// A condition that throws QuestError counts as not met. In the conditions list that keeps the
// character away; in removeConditions it keeps the character where it is.
bool NPCMarker::Holds(const std::vector<Quests::QuestCondition>& list) const
{
    try {
        return BasicCondition::Resolve(list);
    } catch (const Quests::QuestError& e) {
        engine::Log::Error("character marker '" + GetObject().Name() + "': " + e.what() + "; counted as not met");
        return false;
    }
}

bool NPCMarker::RemoveConditionsHold() const { return removeConditions && Holds(*removeConditions); }

bool NPCMarker::ShouldNPCBePresent() const
{
    if (!Holds(conditions) || RemoveConditionsHold()) return false;
    const engine::Vec3 at = GetPosition();
    const Level* level = TrackCurrentLevel::GetLevelAtPosition(engine::Vec2{at.x, at.y});
    // The pit stays free of marker characters while a cutscene is going to play in the centre. A
    // position outside every room passes here and is turned down later in OnEventInvoked.
    return !(level && level->LevelName() == kPitLevel && OverworldEvents::WillPlayCutsceneInCentre());
}

NPCLocation* NPCMarker::GetLocation() const
{
    // A location that is set but no longer resolves gives null; the component on the marker's own
    // object is used only when no location was set.
    NPCLocation* found = location ? location->Get() : GetObject().GetComponent<NPCLocation>();
    if (!found) {
        const std::string id = npcTemplate ? std::string(CharacterCatalogue::CharacterIdName(*npcTemplate)) : "";
        engine::Log::Error("No location specified or attached to marker for npc: " + id + ".");
    }
    return found;
}

engine::Vec3 NPCMarker::GetPosition() const
{
    // The same lookup as GetLocation but without the error, since a missing location here just
    // means the marker's own position. The offset is added in both cases.
    NPCLocation* at = location ? location->Get() : GetObject().GetComponent<NPCLocation>();
    engine::Vec3 p = at ? at->GetPosition() : GetObject().Position();
    p.x += locationOffset.x;
    p.y += locationOffset.y;
    return p;
}

void NPCMarker::RemoveCharacter(NPC& npc) const
{
    // Once the guild has set its callback, it handles the removal of every marker character, not
    // just those in the guild; the steps below serve only until then.
    if (Places().removeFromGuild) {
        Places().removeFromGuild(npc, true);
        return;
    }
    npc.RemoveSafely();
    engine::Destroy(&npc.GetObject());
}

void NPCMarker::OnEventInvoked()
{
    if (!npcTemplate) return;
    // A character that already exists is tested against the remove conditions alone. If its
    // ordinary conditions stop holding it stays, and the duplicate check below runs again for it.
    if (NPC* existing = m_NpcInstance.Get()) {
        if (RemoveConditionsHold()) {
            RemoveCharacter(*existing);
            m_NpcInstance = nullptr;
            return;
        }
    } else if (!ShouldNPCBePresent()) {
        return;
    }
    NPCLocation* place = GetLocation();
    if (!place) return;
    const engine::Vec3 at = GetPosition();
    Level* level = TrackCurrentLevel::GetLevelAtPosition(engine::Vec2{at.x, at.y});
    if (!level) {
        engine::Log::Error("character marker '" + GetObject().Name() + "': no hub room at " + VectorText(at) +
                           "; no character made");
        return;
    }
    const bool surface = NPCUtilities::IsSurfaceLevel(level->LevelName());

    // Only noted here and acted on at the end, so the campfire and walk-ons are set up again when
    // the new character is already in place.
    bool reseatCampfire = false;
    bool restartWalkons = false;
    const HubPlaces& places = Places();
    // Each flag skips a side of the hub. A surface marker without allowDuplicates passes false and
    // true, so only surface rooms are searched; a guild marker does the reverse. With
    // allowDuplicates both sides are skipped and the result is null.
    NPC* other = NPCUtilities::IsNPCInOverworld(*npcTemplate, allowDuplicates || !surface, allowDuplicates || surface);
    if (other && other != m_NpcInstance.Get()) {
        if (places.isAtCampfire && places.isAtCampfire(*other)) {
            reseatCampfire = true;
        } else if (places.hasCampfireWalkon && places.hasCampfireWalkon(*other)) {
            restartWalkons = true;
        } else if (places.isInGuild && places.isInGuild(*other) && places.removeFromGuild) {
            places.removeFromGuild(*other, true);
        } else {
            engine::Log::Error("Unhandled duplicate of npc " + std::string(CharacterCatalogue::CharacterIdName(*npcTemplate)) +
                               " at " + VectorText(at) + " and " + VectorText(other->GetObject().Position()));
        }
    }

    if (!m_NpcInstance.Get()) {
        std::string named = behaviour.value_or(std::string{});
        // Checked before CreateNPC, which makes no character at all for an unknown behaviour name.
        if (!named.empty() && !NPCUtilities::IsBehaviourRegistered(named)) {
            // A misspelt class in the data should not lose the character: it stands there plainly.
            static std::set<std::string> logged;
            // insert reports true only for a new name, so each unknown name is logged once across
            // all markers, not on every event.
            if (logged.insert(named).second) {
                engine::Log::Error("character marker '" + GetObject().Name() + "': no behaviour class \"" + named +
                                   "\"; the plain character is placed");
            }
            named.clear();
        }
        NPC* npc = NPCUtilities::CreateNPC(*npcTemplate, *level, engine::Vec2{at.x, at.y}, named);
        if (npc) {
            m_NpcInstance = npc;
            // SetNPCToLocation starts from the location's own position and adds the offset itself.
            // With the location at x 10 and an offset of 2, the character is created at 12 and set
            // to 12 again, not 14.
            place->SetNPCToLocation(*npc, locationOffset);
            engine::Log::Info("character marker: " + std::string(CharacterCatalogue::CharacterIdName(*npcTemplate)) +
                              " placed in '" + level->LevelName() + "' at " + VectorText(npc->GetObject().Position()));
            if (!surface && places.addToGuild) places.addToGuild(*place, *npc);
            if (animationName) {
                npc->m_CustomAnimControl = true;
                if (npc->m_Animated) npc->m_Animated->PlayAnimation(*animationName, true);
            }
            if (lookAtPlayerDuringDialogue) npc->m_LookAtPlayerDuringDialogue = *lookAtPlayerDuringDialogue;
            if (showAvailableQuest) {
                // Looked at only when the character is created; a quest that has already started
                // by then leaves both bubbles as they are.
                const Quests::Quest* quest = Quests::QuestCatalogue::Find(*showAvailableQuest);
                if (quest && !quest->HasStarted()) {
                    for (InfoBubble* bubble : {npc->m_InfoBubble.Get(), npc->m_SeatedInfoBubble.Get()}) {
                        if (bubble) bubble->SetDoingAvailableQuestBehaviour(static_cast<int>(*showAvailableQuest));
                    }
                }
            }
        }
    }
    if (reseatCampfire && places.initCampfire) places.initCampfire();
    if (restartWalkons && places.initWalkons) places.initWalkons();
}

void NPCMarker::UpdateDialogues()
{
    NPC* npc = m_NpcInstance.Get();
    if (!npc) return;
    if (isUninteractable) {
        for (InfoBubble* bubble : {npc->m_InfoBubble.Get(), npc->m_SeatedInfoBubble.Get()}) {
            if (bubble) bubble->SetEnabled(false);
        }
        // Returns before any dialogue is assigned, so this marker never hands dialogue to an
        // uninteractable character.
        return;
    }
    if (m_AssignsDialogue) AssignDialogue();
}

void NPCMarker::AssignDialogue()
{
    NPC* npc = m_NpcInstance.Get();
    if (!npc) return;
    // Packages take precedence over the plain dialogues, and in both lists the first entry that
    // applies wins, so their order is their priority.
    for (const ConditionedDialoguePackage& package : conditionedDialoguePackages) {
        if (package.TryAssignToNPC(*npc)) return;
    }
    for (size_t i = 0; i < dialogues.size(); ++i) {
        bool met = false;
        try {
            met = dialogues[i].IsConditionMet();
        } catch (const Quests::QuestError& e) {
            engine::Log::Error("character marker '" + GetObject().Name() + "': " + e.what() + "; counted as not met");
        }
        if (!met) continue;
        // The list index is part of the dialogue's identity: the third entry becomes "npc_marker"
        // with 2. Reordering the list therefore changes which identity each dialogue has.
        dialogues[i].AssignToNPC(*npc, DialogueEquivalence{std::string(DEFAULT_DIALOGUE_PACKAGE_ID), static_cast<int>(i)});
        return;
    }
}

void NPCMarker::OnHideNPCs(bool hidden)
{
    NPC* npc = m_NpcInstance.Get();
    if (!npc) return;
    engine::SceneObject& object = npc->GetObject();
    NPCMarkerIsHiddenStore* store = object.GetComponent<NPCMarkerIsHiddenStore>();
    if (!store) store = &object.AddComponent<NPCMarkerIsHiddenStore>();
    if (hidden) {
        // Saved on the character's own object, so one that was already inactive when hidden stays
        // inactive when shown again.
        store->wasActive = object.ActiveSelf();
        object.SetActive(false);
    } else {
        object.SetActive(store->wasActive);
    }
}
