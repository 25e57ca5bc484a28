/*
 * Keeps a hub character's dialogue in step with the save, a quest and the earthquakes. Start-up,
 * earthquake events and the closing of certain talks lead to UpdateDialogue, which picks one
 * authored dialogue, hands it to the NPC and notes in usingHoopReactionDialogue whether it is the
 * quest reaction. OnInteract uses that flag to choose an animation, and OnDialogueStartClosing
 * uses it to record that the reaction was heard.
 */
#include "hub/characters/leaderboard/HoopKid.hpp"

#include "engine/core/Log.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/sideroom/SideRoomNPCDialogue.hpp"
#include "save/SaveManager.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
using HoopQuake = EarthquakeManager::EARTHQUAKE_TYPE;

Quests::Quest* HarderVolleyball() { return Quests::QuestCatalogue::Find(Quests::QuestId::HARDER_VOLLEYBALL); }

// A missing quest counts as not reacted, which does no harm because UpdateDialogue checks for the
// quest first.
bool HoopKidReacted()
{
    const Quests::Quest* quest = HarderVolleyball();
    try {
        return quest && quest->IsFact(HoopKid::kReactedFact);
    } catch (const Quests::QuestError& e) {
        engine::Log::Error(std::string("hoop kid: ") + e.what());
        return true;   // without the fact the reaction is never offered
    }
}

const CharacterDialogue* Chosen(const std::optional<CharacterDialogue>& dialogue)
{
    return dialogue ? &*dialogue : nullptr;
}
} // namespace

void HoopKid::OnEnable()
{
    // The callbacks hold a handle, so an event that arrives after the kid is destroyed is ignored.
    const engine::Handle<HoopKid> self(this);
    m_StartToken = EarthquakeManager::OnEarthquakeStartEvent().Add([self](HoopQuake type) {
        if (HoopKid* kid = self.Get()) kid->OnEarthquakeStart(type);
    });
    m_StopToken = EarthquakeManager::OnEarthquakeStopEvent().Add([self](HoopQuake type) {
        if (HoopKid* kid = self.Get()) kid->OnEarthquakeStop(type);
    });
}

void HoopKid::OnDisable()
{
    if (m_StartToken) EarthquakeManager::OnEarthquakeStartEvent().Remove(m_StartToken);
    if (m_StopToken) EarthquakeManager::OnEarthquakeStopEvent().Remove(m_StopToken);
    // Zero stands for no subscription, so a second disable removes nothing.
    m_StartToken = m_StopToken = 0;
}

void HoopKid::OnEarthquakeStart(EarthquakeManager::EARTHQUAKE_TYPE type)
{
    currentEarthquakeType = type;
    UpdateDialogue();
}

void HoopKid::OnEarthquakeStop(EarthquakeManager::EARTHQUAKE_TYPE)
{
    currentEarthquakeType = HoopQuake::NONE;
    UpdateDialogue();
}

// The order of the tests is the priority: being unfound outranks everything, then the two
// earthquakes with their own lines, then the quest reaction, then the tower. Once the kid is
// found, an earthquake of another type falls through to the later cases.
void HoopKid::UpdateDialogue()
{
    usingHoopReactionDialogue = false;
    const bool found = SaveManager::GetInt(HAS_FOUND_HOOP_KID) == 1;
    const bool quake = currentEarthquakeType != HoopQuake::NONE;
    const Quests::Quest* volleyball = HarderVolleyball();
    if (!found) {
        m_Current = Chosen(quake ? hoopKidSecretEarthquakeDialogue : hoopKidSecretDialogue);
    } else if (currentEarthquakeType == HoopQuake::TREMOR) {
        m_Current = Chosen(hoopKidRepeatEarthquakeDialogue);
    } else if (currentEarthquakeType == HoopQuake::FALLING_TOD) {
        m_Current = Chosen(hoopKidRepeatEarthquakeTowerDialogue);
    } else if (volleyball && volleyball->IsComplete() && !HoopKidReacted()) {
        m_Current = Chosen(hoopKidHoopReactionDialogue);
        usingHoopReactionDialogue = true;
    } else {
        // The tower counts as gone between its fall and its return: fallen 1 with risen 0 is gone,
        // fallen 1 with risen 1 is standing again.
        const bool towerGone = SaveManager::GetInt(OverworldEvents::HAS_TOD_FALLEN) == 1 &&
                               SaveManager::GetInt(OverworldEvents::HAS_TOD_RISEN) == 0;
        m_Current = Chosen(towerGone ? hoopKidRepeatNoTowerDialogue : hoopKidRepeatTowerDialogue);
    }
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
    // When the chosen dialogue was not authored, the NPC's list is left as it was.
    if (m_Npc && m_Current) {
        m_Npc->ClearDialogues();
        m_Npc->AddDialogue(*m_Current);
    }
}

void HoopKid::OnInteract(const CharacterDialogue&)
{
    if (!m_Npc) return;
    const bool found = SaveManager::GetInt(HAS_FOUND_HOOP_KID) == 1;
    if (!found || usingHoopReactionDialogue || currentEarthquakeType != HoopQuake::NONE) {
        m_Npc->PlayAnimation("look right into");
    } else if (m_Npc->m_Animated) {
        m_Npc->PlayAnimation("look right point into");
    }
}

void HoopKid::OnDialogueStartClosing(const CharacterDialogue& dialogue)
{
    if (usingHoopReactionDialogue) {
        if (Quests::Quest* volleyball = HarderVolleyball()) {
            try {
                volleyball->SetFact(kReactedFact, true, true);
            } catch (const Quests::QuestError& e) {
                engine::Log::Error(std::string("hoop kid: ") + e.what());
            }
        }
        // With the fact stored, choosing again moves the kid on to its ordinary lines.
        UpdateDialogue();
    }
    // The closing dialogue is tested against both secret ones, since an earthquake that starts or
    // stops during the talk changes m_Current.
    const bool secret = (hoopKidSecretDialogue && dialogue.IsEquivalentTo(&*hoopKidSecretDialogue)) ||
                        (hoopKidSecretEarthquakeDialogue && dialogue.IsEquivalentTo(&*hoopKidSecretEarthquakeDialogue));
    if (secret) {
        // Thrown to the right, where the kid looks out from its hiding spot.
        if (m_Npc) SideRoomNPCDialogue::GiveGift(*m_Npc, SideRoomNPCDialogue::GIFT::GEMS, true, m_Npc->GetObject().Position());
        // This ends the secret dialogues, and with them the gift, so the gems are given once.
        SaveManager::SetInt(HAS_FOUND_HOOP_KID, 1);
        UpdateDialogue();
    }
    if (m_Npc) m_Npc->PlayAnimation("look right out");
}
