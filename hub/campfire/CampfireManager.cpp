/*
 * Runs the hub's campfire: who sits around the fire, which fire objects show, and which characters
 * stroll past as walk-ons. InitCampfire clears the old state, reads the story events and seats a
 * group; InitWalkons casts the strollers. After that OnFixedUpdate paces the strolls, follows room
 * changes and watches for the end of a campfire dialogue. Pans between level groups reach
 * OnDeactivate and OnReactivate through a separate reset object, and those two switch the
 * strolling off and on. Seated characters and walk-ons are held through handles, so code here
 * checks for null before using one.
 */
#include "hub/campfire/CampfireManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/Overworld.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/campfire/CampfireLinks.hpp"
#include "hub/campfire/CampfireSpeakerPointer.hpp"
#include "hub/campfire/PromptFire.hpp"
#include "hub/campfire/WalkOn.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;

// The prompter walks in from just inside the screen's left edge.
constexpr float kCampfirePrompterFromScreenLeft = 32.0f;
// Cast sizes: "total runs" r casts r - 1 walk-ons from 2 to 8 runs, else 7 or 8.
constexpr int kCampfireFewestRunsForCast = 2;
constexpr int kCampfireMostRunsForCast = 8;
constexpr int kCampfireSmallFullCast = 7;
constexpr int kCampfireLargeFullCast = 8;
constexpr float kCampfireFreeShare = 0.4f;        // this share of the cast (plus one) stays free
constexpr float kCampfireFirstEntryMost = 0.7f;   // the first entry starts this share of the cast mid-walk
constexpr float kCampfireFirstEntryLeast = 0.3f;

void SetCampfireObjectActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

// Takes the same null check per object as the single version, so one lost object does not keep the
// rest of the list from switching.
void SetCampfireObjectsActive(const std::vector<engine::Handle<engine::SceneObject>>& objects, bool active)
{
    for (const auto& object : objects) SetCampfireObjectActive(object, active);
}

int CampfireTotalRuns() { return SaveManager::GetInt(Overworld::TOTAL_RUNS_FINISHED, 0); }

// The clock for walk-on rest and waiting times. Without a stage it reads 0, which makes the
// waiting times in TrySpawnWalkOn come out as zero or less for walks stamped at 0 or later.
int32_t CampfireStepCounter()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->Timer() : 0;
}

std::string CampfireIdName(ID id) { return std::string(CharacterCatalogue::CharacterIdName(id)); }
} // namespace

// Can run again after OnDisable. The reset object outlives a disable, so the check on
// m_ResetObject keeps a second enable from adding another one and handling each pan twice.
void CampfireManager::OnEnable()
{
    s_Instance = this;
    // The campfire's level-change reactions come through a reset object that belongs to no level:
    // the stage tells those at every pan between level groups.
    if (!m_ResetObject.Get()) {
        engine::SceneObject& resetObject = GetObject().CreateChild("campfire reset");
        resetObject.SetParent(nullptr, true);
        Reset& reset = resetObject.AddComponent<Reset>();
        reset.m_ResetPosition = false;
        // The callbacks capture a handle instead of this, and do nothing once it no longer yields
        // a manager.
        const engine::Handle<CampfireManager> self(this);
        reset.m_DeactivateEvent.Add(*this, [self] {
            if (CampfireManager* manager = self.Get()) manager->OnDeactivate();
        });
        reset.m_ReactivateEvent.Add(*this, [self] {
            if (CampfireManager* manager = self.Get()) manager->OnReactivate();
        });
        m_ResetObject = &resetObject;
    }
}

void CampfireManager::OnDisable()
{
    if (s_Instance == this) s_Instance = nullptr;
    StopListeningForChangeSpeaker();
}

// The reset object was detached from the campfire in OnEnable, so it has to be destroyed
// explicitly here. The other two steps repeat OnDisable and do nothing if that has already run.
void CampfireManager::OnDestroy()
{
    if (s_Instance == this) s_Instance = nullptr;
    StopListeningForChangeSpeaker();
    if (engine::SceneObject* resetObject = m_ResetObject.Get()) engine::Destroy(resetObject);
}

void CampfireManager::OnStart()
{
    PlaceAuthoredPoints();
    // Made after the hub's set-up (a room built late): it sets itself up as the set-up would have.
    const Overworld* hub = Overworld::FromStage();
    // m_Initialised keeps this from seating a second group when the hub's set-up has already
    // called InitCampfire. If the hub has not set up yet, nothing happens here and the set-up is
    // left to make the calls.
    if (!m_Initialised && hub && hub->HasSetUp()) {
        InitCampfire();
        InitWalkons();
    }
}

// Searches by name at each call and returns null when there is no stage or no such room, so
// callers must handle null before creating characters in it.
Level* CampfireManager::CampfireLevel() const
{
    StageController* stage = StageController::Instance();
    if (!stage) return nullptr;
    for (Level* level : stage->levels) {
        if (level && level->LevelName() == NPC::kCampfireLevelName) return level;
    }
    return nullptr;
}

// Turns authored offsets into world positions. It is called from several entry points, so both
// halves must work once only. With the campfire at x = 100, a bound of -50 becomes 50; without
// clearing walkOnAreaIsLocal a second call would make it 150.
void CampfireManager::PlaceAuthoredPoints()
{
    if (walkOnAreaIsLocal) {
        walkOnAreaIsLocal = false;
        const engine::Vec3 p = GetObject().Position();
        walkOnSpawnHeight += p.y;
        walkOnBoundsMin += p.x;
        walkOnBoundsMax += p.x;
        walkOnInteractMin += p.x;
        walkOnInteractMax += p.x;
    }
    engine::SceneObject* centre = tunnelCentre.Get();
    const StageController* stage = StageController::Instance();
    // Leaving here keeps tunnelCentreRoom, so a later call can still place the centre once the
    // stage exists. After a real search the name is cleared whether or not the room was found,
    // which also keeps the error to a single line.
    if (tunnelCentreRoom.empty() || !centre || !stage) return;
    for (const Level* level : stage->levels) {
        if (!level || level->LevelName() != tunnelCentreRoom) continue;
        const engine::Vec3 at = level->GetObject().Position();
        centre->SetPosition(engine::Vec3{at.x + tunnelCentreInRoom.x, at.y + tunnelCentreInRoom.y, 0.0f});
        tunnelCentreRoom.clear();
        return;
    }
    engine::Log::Error("campfire: no room \"" + tunnelCentreRoom + "\" for the well's centre; it stays at the campfire");
    tunnelCentreRoom.clear();
}

// Empty when there is no centre object, so a caller can tell that apart from a centre at x = 0.
std::optional<float> CampfireManager::TunnelCentreX() const
{
    const engine::SceneObject* centre = tunnelCentre.Get();
    if (!centre) return std::nullopt;
    return centre->Position().x;
}

// --- The campfire -----------------------------------------------------------------------------

void CampfireManager::InitCampfire()
{
    m_Initialised = true;
    PlaceAuthoredPoints();
    // Has to come before the story checks: it relights the fire, removes the seated characters and
    // resets both hidden flags, which would undo anything the branches below had set.
    ResetCampfire();
    const bool missing = OverworldEvents::ShouldShowCampfireMissing();
    const bool building = OverworldEvents::ShouldShowCampfireBuilding();
    if (missing) HideCampfire();
    if (building) {
        HideCampfire();
        ShowUnlitCampfire();
        // The building group is forced, so its condition and weight are not consulted.
        ChooseCampfireGroup(&npcsBuildingFireGroup);
        NPC* sword = nullptr;
        for (const auto& h : m_CurCampfireNPCs) {
            if (NPC* npc = h.Get(); npc && npc->ID() == ID::ADVENTURER_SWORD) {
                sword = npc;
                break;
            }
        }
        // The strike sounds hang on the sword character's sitting animation, so they can be
        // attached only after the group has been seated.
        if (sword) {
            StrikeSwordOnFrames(*sword);
        } else if (!m_LoggedNoSword) {
            // The fire is still being built around whoever sits; there is only no flint to hear.
            m_LoggedNoSword = true;
            engine::Log::Error("campfire: the building group \"" + npcsBuildingFireGroup.name + "\" seats no " +
                               CampfireIdName(ID::ADVENTURER_SWORD) + "; no sword strikes");
        }
    }
    if (OverworldEvents::ShouldShowCampfireBuildingPrompt()) CreatePrompter();
    if (OverworldEvents::ShouldShowCampfireJustBuilt()) {
        // The group for the freshly built fire takes precedence over the random draw. While the
        // fire is missing or being built there is no draw at all, so a missing fire without
        // building leaves the seats empty.
        ChooseCampfireGroup(&npcsBuiltFireGroup);
    } else if (!missing && !building) {
        ChooseCampfireGroup(nullptr);
    }
    // Needs the final seating and hidden flags, so it follows all the choices above; the call
    // inside ResetCampfire saw an empty circle.
    UpdateAmiiboSeats();
    engine::Log::Info("campfire: seated group " + (m_CurGroup ? "\"" + m_CurGroup->name + "\"" : std::string("none")) + " (" +
                      std::to_string(m_CurCampfireNPCs.size()) + " seated" + (m_CampfireHidden ? ", no fire" : "") + ")");
}

// Returns to a lit fire with nobody seated. The characters are removed before the list is cleared,
// since the list is what finds them. m_CurGroup becomes null too, so code that needs the previous
// group must read it first.
void CampfireManager::ResetCampfire()
{
    SetCampfireObjectsActive(m_ObjectsToHideWhenCampfireNotPresent, true);
    SetCampfireObjectsActive(m_ObjectsToShowWhenCampfireNotPresent, false);
    SetCampfireObjectsActive(m_UnlitCampfireObjects, false);
    for (const auto& h : m_CurCampfireNPCs) {
        if (NPC* npc = h.Get()) npc->RemoveSafely();
    }
    m_CurCampfireNPCs.clear();
    m_CurGroup = nullptr;
    m_CampfireHidden = false;
    m_UnlitCampfireHidden = true;
    SetCampfireObjectsActive(m_FireflyLights, OverworldEvents::IsCampfireBuilt());
    UpdateAmiiboSeats();
}

// Changes objects and the flag but not the companion seats; the caller has to run
// UpdateAmiiboSeats afterwards.
void CampfireManager::HideCampfire()
{
    m_CampfireHidden = true;
    SetCampfireObjectsActive(m_ObjectsToHideWhenCampfireNotPresent, false);
    SetCampfireObjectsActive(m_ObjectsToShowWhenCampfireNotPresent, true);
}

void CampfireManager::ShowUnlitCampfire()
{
    m_UnlitCampfireHidden = false;
    SetCampfireObjectsActive(m_UnlitCampfireObjects, true);
}

bool CampfireManager::IsEligible(const Group& group) const
{
    if (!group.condition.IsConditionMet()) return false;
    for (const Group::Seat& seat : group.Seats()) {
        // Standing on the surface rules the group out; the same character in the guild does not.
        if (seat.npc && NPCUtilities::IsNPCInOverworld(*seat.npc, false, true)) return false;
    }
    return true;
}

// A forced group skips the eligibility test and the draw. Otherwise the draw is among eligible
// groups by weight, with negative weights counted as zero: weights 3, -2 and 1 add up to 4.
void CampfireManager::ChooseCampfireGroup(const Group* forcedGroup)
{
    const Group* chosen = forcedGroup;
    if (!chosen) {
        std::vector<const Group*> eligible;
        int total = 0;
        for (const Group& group : campfireGroups) {
            if (!IsEligible(group)) continue;
            eligible.push_back(&group);
            total += std::max(0, group.weight);
        }
        // Eligible groups that all weigh nothing are as good as none: nobody sits, the seats stay free.
        if (eligible.empty() || total <= 0) {
            m_CurGroup = nullptr;
            m_CurCampfireNPCs.clear();
            return;
        }
        // Uses the same clamping as the sum above, so the total tested there and the weights drawn
        // from agree.
        chosen = Extensions::GetRandomItem(eligible, [](const Group* g) { return std::max(0, g->weight); });
    }
    SeatGroup(*chosen);
}

// Appends to the seated list without clearing it, so replacing a group takes a ResetCampfire
// first. m_CurGroup keeps a pointer to the group itself, which must therefore stay at the same
// address while it is current.
void CampfireManager::SeatGroup(const Group& group)
{
    m_CurGroup = &group;
    Level* level = CampfireLevel();
    for (int index = 0; index < kSeatCount; ++index) {
        const Group::Seat& seat = index == 0 ? group.seatOne : index == 1 ? group.seatTwo : index == 2 ? group.seatThree : group.seatFour;
        if (!seat.npc) continue;
        // The position list may be shorter than the number of seats; the size test turns a missing
        // entry into the same error as an empty handle.
        const engine::SceneObject* at = index < static_cast<int>(campfireSeatPositions.size()) ? campfireSeatPositions[index].Get() : nullptr;
        if (!at || !level) {
            engine::Log::Error("campfire: no seat " + std::to_string(index) + (level ? "" : " (no campfire room)") + " for " +
                               CampfireIdName(*seat.npc) + " of group \"" + group.name + "\"; it stays free");
            continue;
        }
        const engine::Vec3 p = at->Position();
        NPC* npc = NPCUtilities::CreateNPC(*seat.npc, *level, engine::Vec2{p.x, p.y});
        if (!npc) continue;
        // The seat's lines replace the character's own even when the seat has none. CreateWalkOn
        // differs: there an empty list keeps the character's lines.
        npc->ClearDialogues();
        for (const CharacterDialogue& dialogue : seat.dialogues) npc->AddDialogue(dialogue);
        npc->InitAtCampfire(index);
        // A hide request made earlier still stands for characters seated later, for example after
        // CampfireGroup changes the circle.
        if (m_HideNPCRequests.IsRequested()) npc->GetObject().SetActive(false);
        m_CurCampfireNPCs.emplace_back(npc);
    }
}

// Registers one callback per strike frame of the sitting animation. The position and the camera
// are read when the frame plays, not here, so the sound follows whether the character is within
// the screen's left and right edges at that moment.
void CampfireManager::StrikeSwordOnFrames(NPC& sword)
{
    if (engine::SpriteRenderer* sr = sword.m_SpriteRenderer) sr->SetSortingOrder(kSwordSortingOrder);
    Animated* anim = sword.m_Animated;
    if (!anim) return;
    const engine::Handle<NPC> self(&sword);
    for (int frame : kTinkFrames) {
        anim->SetAnimFrameDelegate(NPC::kSitIdleAnim, frame, [self] {
            const NPC* npc = self.Get();
            const CameraController* camera = CameraController::Instance();
            if (!npc || !camera) return;
            if (!IsTinkHeard(npc->GetObject().Position().x, camera->GetScreenLeft(), camera->GetScreenRight())) return;
            SoundManager::Play(kTinkSound, kTinkVolume, false, 0, true, Utilities::srand(kTinkMinPitch, kTinkMaxPitch), kTinkPriority);
        });
    }
}

// With a camera the prompter starts relative to the current view: a left edge at -320 puts it at x
// = -288. Height and depth come from the authored point, or from the campfire if there is none.
// m_Prompter is set only once the object has proved to carry a PromptFire.
void CampfireManager::CreatePrompter()
{
    if (npcPromptingCampfirePrefab.empty()) {
        engine::Log::Error("campfire: no prompting character's template; nobody asks the hero over");
        return;
    }
    const CameraController* camera = CameraController::Instance();
    const engine::SceneObject* at = npcPromptingCampfirePosition.Get();
    const engine::Vec3 p = at ? at->Position() : GetObject().Position();
    const float x = camera ? camera->GetScreenLeft() + kCampfirePrompterFromScreenLeft : p.x;
    engine::SceneObject* object = engine::Templates::TryInstantiate(npcPromptingCampfirePrefab, engine::Vec3{x, p.y, p.z}, &GetObject());
    PromptFire* prompter = object ? object->GetComponent<PromptFire>() : nullptr;
    if (!prompter) {
        engine::Log::Error("campfire: template \"" + npcPromptingCampfirePrefab + "\" makes no prompting character");
        if (object) engine::Destroy(object);
        return;
    }
    object->SetPosition(engine::Vec3{x, p.y, p.z});
    StageController* stage = StageController::Instance();
    // The qualified call runs the NPC version of Init with the current level. The tunnel centre is
    // then handed over before the prompter's own Init, so that it is already in place when that
    // runs.
    prompter->NPC::Init(stage ? stage->m_CurrentLevel : nullptr);
    prompter->tunnelCentre = tunnelCentre;
    prompter->Init();
    m_Prompter = prompter;
}

// A companion seat is on when there is a lit or unlit fire and no seated character holds that
// index. With characters in seats 0 and 2, those two are off and the remaining ones on; with
// neither kind of fire, all are off.
void CampfireManager::UpdateAmiiboSeats()
{
    const bool allOff = m_CampfireHidden && m_UnlitCampfireHidden;
    for (int i = 0; i < kSeatCount; ++i) m_AmiiboSeatOn[i] = !allOff;
    if (!allOff) {
        for (const auto& h : m_CurCampfireNPCs) {
            const NPC* npc = h.Get();
            // The range check protects the array from a character whose seat index lies outside
            // the circle.
            if (npc && npc->CampfireSeatIndex() >= 0 && npc->CampfireSeatIndex() < kSeatCount) m_AmiiboSeatOn[npc->CampfireSeatIndex()] = false;
        }
    }
    const auto& setSeat = CampfireLinks::Get().setAmiiboSeatActive;
    for (int i = 0; i < kSeatCount && i < static_cast<int>(amiiboSeats.size()); ++i) {
        engine::SceneObject* seat = amiiboSeats[i].Get();
        if (!seat) continue;
        // Until the figure menu answers no figure companion can sit, so its seat stays off.
        if (setSeat) {
            setSeat(*seat, m_AmiiboSeatOn[i]);
        } else {
            seat->SetActive(false);
        }
    }
}

// Reports the computed state, not the object's. While the hook is unanswered the seat object stays
// inactive even where this returns true. An index out of range gives false.
bool CampfireManager::IsAmiiboSeatOn(int seatIndex) const
{
    return seatIndex >= 0 && seatIndex < kSeatCount && m_AmiiboSeatOn[seatIndex];
}

void CampfireManager::HideNPCs(bool hide)
{
    if (hide) {
        m_HideNPCRequests.Request();
    } else {
        m_HideNPCRequests.Unrequest();
    }
    // Read back instead of using the argument, because withdrawing one request need not mean that
    // none is left.
    const bool hidden = m_HideNPCRequests.IsRequested();
    for (const auto& h : m_CurCampfireNPCs) {
        if (NPC* npc = h.Get()) npc->GetObject().SetActive(!hidden);
    }
    // Showing again brings back the seated characters but restarts no walk; stopped walk-ons wait
    // for the spawn timer to pick them.
    if (!hidden) return;
    for (WalkOn* walkOn : CurWalkOns()) {
        if (walkOn->IsWalking()) walkOn->StopWalking();
    }
}

NPC* CampfireManager::GetNPCInSeat(int seatIndex) const
{
    for (const auto& h : m_CurCampfireNPCs) {
        if (NPC* npc = h.Get(); npc && npc->CampfireSeatIndex() == seatIndex) return npc;
    }
    return nullptr;
}

bool CampfireManager::IsAtCampfire(const NPC& npc) const
{
    return std::any_of(m_CurCampfireNPCs.begin(), m_CurCampfireNPCs.end(), [&npc](const auto& h) { return h.Get() == &npc; });
}

// --- The speaker pointer ------------------------------------------------------------------------

void CampfireManager::OnStartDialogueWithCampfireGroup()
{
    // With a single seated character the speaker cannot change within the circle, so the pointer
    // is not needed.
    if (m_CurCampfireNPCs.size() > 1) ListenForChangeSpeaker();
}

void CampfireManager::ListenForChangeSpeaker()
{
    // A second subscription would overwrite m_SpeakerToken, and the first could then no longer be
    // removed.
    if (m_IsListeningForChangeSpeaker) return;
    const engine::Handle<CampfireManager> self(this);
    m_SpeakerToken = DialogueBox::OnChangeSpeakerEvent().Add([self](CHARACTER_ID id) {
        if (CampfireManager* manager = self.Get()) manager->OnChangeSpeaker(id);
    });
    m_IsListeningForChangeSpeaker = true;
    m_SawDialogueBoxOpen = false;
}

// Reached from disabling, destruction and the end of a dialogue, in whatever order they come. The
// flag makes repeated calls harmless and ensures that a token is removed once.
void CampfireManager::StopListeningForChangeSpeaker()
{
    if (!m_IsListeningForChangeSpeaker) return;
    DialogueBox::OnChangeSpeakerEvent().Remove(m_SpeakerToken);
    m_SpeakerToken = 0;
    m_IsListeningForChangeSpeaker = false;
}

// A speaker who is not seated here matches nothing, and the pointer stays on its last target.
void CampfireManager::OnChangeSpeaker(CHARACTER_ID characterID)
{
    for (const auto& h : m_CurCampfireNPCs) {
        const NPC* npc = h.Get();
        if (!npc || npc->ID() != characterID) continue;
        if (CampfireSpeakerPointer* pointer = campfireSpeakerPointer.Get()) pointer->UpdateTargetSeatIndex(npc->CampfireSeatIndex());
        return;
    }
}

// --- The fixed step ---------------------------------------------------------------------------

void CampfireManager::OnFixedUpdate()
{
    if (m_IsListeningForChangeSpeaker) {
        const DialogueBox* box = DialogueBox::Main();
        const bool open = box && box->GetObject().ActiveInHierarchy();
        // A dialogue that opens after the heads-up display slid away is not closed yet.
        if (open) m_SawDialogueBoxOpen = true;
        // Three cases: no box at all ends the listening at once, a box not yet seen open is waited
        // for, and a box that was open and has closed stops the pointer and unsubscribes.
        if (!open && (m_SawDialogueBoxOpen || !box)) {
            if (CampfireSpeakerPointer* pointer = campfireSpeakerPointer.Get()) pointer->Stop();
            StopListeningForChangeSpeaker();
        }
    }
    // Comes before the test of m_WalkOnsActive so that a room change found in this step already
    // counts for it.
    FollowRoomChange();
    if (!m_WalkOnsActive || m_CurWalkOns.empty()) return;
    // Advances only while the walk-ons are active and the cast list is not empty, so the wait for
    // the next stroll pauses while the hero is in other rooms.
    ++m_SpawnTimer;
    if (m_SpawnTimer <= m_NextSpawnTime) return;
    if (CanSpawnWalkon()) {
        TrySpawnWalkOn();
        SetNextWalkonSpawnTime();
    } else {
        // Winds the timer back instead of moving the target. As the test above needs the timer to
        // pass the target, the next attempt comes kRetryFrames + 1 counted steps later.
        m_SpawnTimer = m_NextSpawnTime - kRetryFrames;
    }
}

// --- Walk-ons -----------------------------------------------------------------------------------

void CampfireManager::InitWalkons()
{
    PlaceAuthoredPoints();
    // Zeroes the timer and the target and removes the old cast, so calling InitWalkons again does
    // not stack a second cast on the first.
    ResetWalkons();
    // The room the hub was set up in is no entry.
    if (const StageController* stage = StageController::Instance(); stage && !m_LastLevel.Get()) m_LastLevel = stage->m_CurrentLevel;
    if (OverworldEvents::ShouldShowWalkons()) ChooseWalkOns();
    SetNextWalkonSpawnTime();
    engine::Log::Info("campfire: walk-ons cast: " + std::to_string(m_CurWalkOns.size()));
}

void CampfireManager::ResetWalkons()
{
    m_SpawnTimer = 0;
    m_NextSpawnTime = 0;
    for (const auto& h : m_CurWalkOns) {
        WalkOn* walkOn = h.Get();
        if (NPC* npc = walkOn ? walkOn->npc.Get() : nullptr) npc->RemoveSafely();
    }
    m_CurWalkOns.clear();
}

// Adds to the previous target, since the timer is not reset after a spawn. The upper bound is
// exclusive, as the index draw in ChooseWalkOns relies on, so the step is 0, 1 or 2 times
// kSpawnStepFrames. A draw of 0 leaves the target already passed, and the next counted step tries
// again.
void CampfireManager::SetNextWalkonSpawnTime() { m_NextSpawnTime += kSpawnStepFrames * engine::Random::Range(0, 3); }

// Collects the templates whose condition holds and whose character is not already on the surface,
// then draws the cast from them.
void CampfireManager::ChooseWalkOns()
{
    std::vector<const WalkOnTemplate*> candidates;
    for (const WalkOnTemplate& candidate : walkOns) {
        if (!candidate.condition.IsConditionMet()) continue;
        if (NPCUtilities::IsNPCInOverworld(candidate.character, false, true)) continue;
        candidates.push_back(&candidate);
    }
    const int runs = CampfireTotalRuns();
    int size = 0;
    if (runs >= kCampfireFewestRunsForCast && runs <= kCampfireMostRunsForCast) {
        size = runs - 1;
    } else {
        size = Utilities::GetRandomPercent(50) ? kCampfireSmallFullCast : kCampfireLargeFullCast;
    }
    if (AlwaysSpawnMaxWalkOns) size = static_cast<int>(walkOns.size());
    if (DEBUG) engine::Log::Info(std::string(kNumberOfWalkOnsLog) + std::to_string(size));
    // Fewer candidates than the wanted size simply make a smaller cast: a size of 7 with 5
    // candidates gives 5 draws. It also caps the AlwaysSpawnMaxWalkOns size, which counts
    // templates that were filtered out.
    size = std::min(size, static_cast<int>(candidates.size()));
    for (int i = 0; i < size; ++i) {
        const int index = engine::Random::Range(0, static_cast<int>(candidates.size()));
        if (WalkOn* walkOn = CreateWalkOn(*candidates[index])) m_CurWalkOns.emplace_back(walkOn);
        // Removing the drawn template keeps a character from being cast twice and keeps the next
        // draw's range valid. It happens even when creation failed, so that place in the cast is
        // not refilled.
        candidates.erase(candidates.begin() + index);
    }
}

// Does not add the result to m_CurWalkOns; both callers do that themselves. It returns null if the
// room is absent or the character could not be created.
WalkOn* CampfireManager::CreateWalkOn(const WalkOnTemplate& candidate)
{
    Level* level = CampfireLevel();
    if (!level) {
        engine::Log::Error("campfire: no \"" + std::string(NPC::kCampfireLevelName) + "\" for the walk-on " + CampfireIdName(candidate.character));
        return nullptr;
    }
    const engine::Vec3 p = GetObject().Position();
    NPC* npc = NPCUtilities::CreateNPC(candidate.character, *level, engine::Vec2{p.x, p.y});
    if (!npc) return nullptr;
    if (!candidate.dialogues.empty()) {
        npc->ClearDialogues();
        for (const CharacterDialogue& dialogue : candidate.dialogues) npc->AddDialogue(dialogue);
    }
    WalkOn& walkOn = npc->GetObject().AddComponent<WalkOn>();
    walkOn.npc = npc;
    walkOn.walkSpeed = candidate.walkSpeed;
    walkOn.condition = candidate.condition;
    // Runs last, so that Init finds the character, speed and condition already assigned.
    walkOn.Init(*this);
    return &walkOn;
}

// Drops handles whose walk-on is gone, so the result can be shorter than m_CurWalkOns. The raw
// pointers are meant for use straight away, not for keeping.
std::vector<WalkOn*> CampfireManager::CurWalkOns() const
{
    std::vector<WalkOn*> out;
    out.reserve(m_CurWalkOns.size());
    for (const auto& h : m_CurWalkOns) {
        if (WalkOn* walkOn = h.Get()) out.push_back(walkOn);
    }
    return out;
}

bool CampfireManager::HasWalkon(const WalkOn& walkOn) const
{
    return std::any_of(m_CurWalkOns.begin(), m_CurWalkOns.end(), [&walkOn](const auto& h) { return h.Get() == &walkOn; });
}

// Matches the very same character object, not its ID, so another instance of that character does
// not count.
bool CampfireManager::HasWalkonCharacter(const NPC& npc) const
{
    return std::any_of(m_CurWalkOns.begin(), m_CurWalkOns.end(), [&npc](const auto& h) {
        const WalkOn* walkOn = h.Get();
        return walkOn && walkOn->npc.Get() == &npc;
    });
}

std::vector<WalkOn*> CampfireManager::GetWalkonsNotWalking() const
{
    std::vector<WalkOn*> out;
    for (WalkOn* walkOn : CurWalkOns()) {
        if (!walkOn->IsWalking()) out.push_back(walkOn);
    }
    return out;
}

std::vector<WalkOn*> CampfireManager::GetFreeWalkons() const
{
    const int64_t now = CampfireStepCounter();
    std::vector<WalkOn*> out;
    for (WalkOn* walkOn : GetWalkonsNotWalking()) {
        // Widened to 64 bits so that adding the rest period cannot overflow a stop time near the
        // 32-bit limit. The comparison is strict: someone who stopped at step 100 is free from
        // step 101 + kRestFrames.
        if (static_cast<int64_t>(walkOn->TimeLastStopped()) + kRestFrames < now) out.push_back(walkOn);
    }
    return out;
}

bool CampfireManager::CanSpawnWalkon() const
{
    if (m_HideNPCRequests.IsRequested()) return false;
    const int n = static_cast<int>(CurWalkOns().size());
    if (n <= 0) return false;
    // The number of standing walk-ons required before one may start. A cast of 8 gives 3.2 + 1,
    // cut to 4; a cast of 7 gives 2.8 + 1, cut to 3; a cast of 1 gives 1, so a lone walk-on can
    // still stroll.
    const int k = std::clamp(static_cast<int>(kCampfireFreeShare * static_cast<float>(n)) + 1, 1, n);
    return static_cast<int>(GetWalkonsNotWalking().size()) >= k;
}

// Picks among the rested walk-ons, weighted by the steps since each last walked. At step 1000,
// last walks at 400 and 900 weigh 600 and 100. CanSpawnWalkon does not check rest, so the list can
// be empty here; OnFixedUpdate sets a new time regardless.
void CampfireManager::TrySpawnWalkOn()
{
    const std::vector<WalkOn*> free = GetFreeWalkons();
    if (free.empty()) return;
    const int32_t now = CampfireStepCounter();
    int total = 0;
    for (const WalkOn* walkOn : free) total += std::max(0, now - walkOn->TimeLastWalked());
    // Only possible before the step counter has passed a walk's start; nobody is due yet.
    if (total <= 0) return;
    WalkOn* chosen = Extensions::GetRandomItem(free, [now](const WalkOn* w) { return std::max(0, now - w->TimeLastWalked()); });
    chosen->StartWalking();
}

// Stops the spawn timer for the length of the room change. On the first entry into the campfire's
// room it also starts part of the cast mid-walk, so the room is already busy when it comes into
// view.
void CampfireManager::OnDeactivate()
{
    m_WalkOnsActive = false;
    m_Transitioning = true;
    const StageController* stage = StageController::Instance();
    const Level* entering = stage ? stage->m_CurrentLevel : nullptr;
    if (!entering || entering->LevelName() != NPC::kCampfireLevelName || m_HasEnteredOverworldLeft) return;
    const std::vector<WalkOn*> cast = CurWalkOns();
    if (!cast.empty()) {
        const float n = static_cast<float>(cast.size());
        const int a = std::max(1, Extensions::RoundToNearestInt(kCampfireFirstEntryMost * n));
        const int b = std::max(1, Extensions::RoundToNearestInt(kCampfireFirstEntryLeast * n));
        // The bound a + 1 makes a itself possible. A cast of 8 gives a = 6 and b = 2, so 2 to 6
        // start; a cast of 1 gives 1 and 1, so that one starts.
        const int count = engine::Random::Range(std::min(a, b), a + 1);
        int started = 0;
        for (WalkOn* walkOn : Extensions::Shuffle(cast)) {
            if (started >= count) break;
            walkOn->StartWalking();
            walkOn->SkipIntoWalk();
            ++started;
        }
    }
    // Set even with an empty cast, so the head start is offered on the first entry only.
    m_HasEnteredOverworldLeft = true;
}

// Catches room changes that come without a pan by running both halves of the transition in order.
// The new room is remembered even when nothing more is done, so the same change is not handled
// again in the next step.
void CampfireManager::FollowRoomChange()
{
    const StageController* stage = StageController::Instance();
    Level* current = stage ? stage->m_CurrentLevel : nullptr;
    if (current == m_LastLevel.Get()) return;
    m_LastLevel = current;
    // A pan tells the campfire itself when it ends.
    if (m_Transitioning || !current) return;
    OnDeactivate();
    OnReactivate();
}

void CampfireManager::OnReactivate()
{
    m_Transitioning = false;
    const StageController* stage = StageController::Instance();
    const bool active = stage && stage->m_CurrentLevel && stage->m_CurrentLevel->LevelName() == NPC::kCampfireLevelName;
    if (active != m_WalkOnsActive) engine::Log::Info(active ? "campfire: the walk-ons stroll" : "campfire: the walk-ons wait");
    m_WalkOnsActive = active;
}

void CampfireManager::ConsoleLine(const std::string& line) const
{
    engine::Log::Info("campfire: " + line);
    CampfireLinks::Get().consoleLine(line);
}

// Numbers count from 1; 0 takes the first template whose character is not in the cast. Conditions,
// rest times and the free share are not checked here.
void CampfireManager::AddWalkOn(int i)
{
    const int count = static_cast<int>(walkOns.size());
    if (i < 0 || i > count || count == 0) return;
    const WalkOnTemplate* selected = nullptr;
    auto castMember = [this](ID id) -> WalkOn* {
        for (WalkOn* walkOn : CurWalkOns()) {
            if (const NPC* npc = walkOn->npc.Get(); npc && npc->ID() == id) return walkOn;
        }
        return nullptr;
    };
    if (i >= 1) {
        selected = &walkOns[i - 1];
    } else {
        for (const WalkOnTemplate& candidate : walkOns) {
            if (!castMember(candidate.character)) {
                selected = &candidate;
                break;
            }
        }
        if (!selected) {
            ConsoleLine(std::string(kAllWalkOnsInPlay));
            return;
        }
    }
    WalkOn* walkOn = castMember(selected->character);
    if (walkOn && walkOn->IsWalking()) {
        ConsoleLine("WalkOn " + CampfireIdName(selected->character) + " is alread walking!");
        return;
    }
    // A cast member who is standing is reused, so this never adds a second copy of a character to
    // the cast.
    if (!walkOn) {
        walkOn = CreateWalkOn(*selected);
        if (!walkOn) return;
        m_CurWalkOns.emplace_back(walkOn);
    }
    walkOn->StartWalking();
    walkOn->SkipIntoWalk();
}

// --- Developer ----------------------------------------------------------------------------------

void CampfireManager::CampfireGroup(int i)
{
    const int count = static_cast<int>(campfireGroups.size());
    if (i < 0 || i > count || count == 0) return;
    int index = i - 1;
    if (i == 0) {
        // Must be found before ResetCampfire clears m_CurGroup. With 3 groups, the last one (2)
        // leads back to 0, and no current group (-1) leads to 0 as well.
        int current = -1;
        for (int g = 0; g < count; ++g) {
            if (&campfireGroups[g] == m_CurGroup) current = g;
        }
        index = (current + 1) % count;
    }
    // Restores the lit fire whatever the story events say, and the chosen group's condition and
    // weight are ignored.
    ResetCampfire();
    SeatGroup(campfireGroups[index]);
    UpdateAmiiboSeats();
}

void CampfireManager::DebugCycleCampfire()
{
    for (const auto& h : m_CurCampfireNPCs) {
        NPC* npc = h.Get();
        if (!npc) continue;
        // Moves everybody on by one place, the last seat wrapping round to 0. As all of them shift
        // together, no two end up sharing a seat if they began in different ones.
        const int seat = (npc->CampfireSeatIndex() + 1) % kSeatCount;
        if (seat < static_cast<int>(campfireSeatPositions.size())) {
            if (const engine::SceneObject* at = campfireSeatPositions[seat].Get()) npc->GetObject().SetPosition(at->Position());
        }
        npc->InitAtCampfire(seat);
    }
    UpdateAmiiboSeats();
}
