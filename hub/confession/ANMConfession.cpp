/*
 * Stages a scripted scene in fixed ticks and dialogue events. BuildScene finds and places the
 * actors, locks input and hands over to the genie's behaviour, whose OnFixedUpdate steps through
 * the states. Dialogue boxes opened there raise start-line events, which come back to the
 * behaviours and the frog through OnStartLine and trigger the lamp, the darkening, the poses and
 * the hops. EndScene undoes the input lock, the stage flags and the hiding of followers, so each
 * way out of a started scene has to pass through it. RegisterTemplates supplies the filter, text
 * and frog that the genie's behaviour later instantiates by name.
 */
#include "hub/confession/ANMConfession.hpp"

#include <cmath>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/owl/Owl.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLamp.hpp"
#include "items/Inventory.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/CutsceneObject.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;
constexpr int kOpenPart1At = 50;
constexpr int kFilterShownAt = 40;
constexpr float kFilterFadeInSeconds = 3.8f;
constexpr int kPart1ClosesAtFilter = 240;
constexpr int kTextShownAt = 15;
constexpr int kTextFadesAt = 140;
constexpr int kPart2OpensAt = 165;
constexpr int kPart2At = 180;
constexpr float kGenieRisesAtEnd = 48.0f;
// Both distances are measured from where the companion stood before BuildScene moves it 8 units
// forward, so the final gaps to it are 32 and 132 units.
constexpr float kHeroFromCompanion = 40.0f;
constexpr float kGenieFromCompanion = 140.0f;

// Finds the id anywhere in the text, so a line term with more text around it still counts. An id
// ending in LINE_1 is therefore also found in a term ending in LINE_10.
bool LineIs(const std::string& lineID, std::string_view id) { return lineID.find(id) != std::string::npos; }
void Sfx(std::string_view key) { SoundManager::Play(key, 0.7f); }
Player* Hero() { return StageController::CurrentHero(); }
// Both flags are written before UpdateMusic, so that the music is chosen from the finished pair.
// Without a stage controller nothing happens.
void SetStageFlags(bool confession, bool eightHoursLater)
{
    if (StageController* stage = StageController::Instance()) {
        stage->IsGenieConfession = confession;
        stage->IsGenieConfessionEightHoursLater = eightHoursLater;
        stage->UpdateMusic(false);
    }
}
Owl* CompanionOwl(NPC& companion)
{
    // The loop serves to take the first owl among the children; null when there is none, and the
    // users of the result check for that.
    for (Owl* owl : companion.GetObject().GetComponentsInChildren<Owl>()) return owl;
    return nullptr;
}
} // namespace

// --- The base ------------------------------------------------------------------------------------------

void ANMNPCConfessionBehaviour::OnEnable()
{
    // The callback holds a handle instead of the raw pointer, so an event that arrives after the
    // behaviour is gone finds null and does nothing. An inactive behaviour ignores lines as well.
    const engine::Handle<ANMNPCConfessionBehaviour> self(this);
    m_LineToken = DialogueBox::OnStartLineEvent().Add([self](const std::string& line) {
        if (ANMNPCConfessionBehaviour* b = self.Get(); b && b->IsActive()) b->OnStartLine(line);
    });
}

void ANMNPCConfessionBehaviour::OnDisable()
{
    if (m_LineToken) DialogueBox::OnStartLineEvent().Remove(m_LineToken);
    // Zero stands for "not subscribed", so a second disable does not remove the token again.
    m_LineToken = 0;
}

void ANMNPCConfessionBehaviour::OnReturnToLampRoom(bool goingRight)
{
    npc = GetObject().GetComponent<NPC>();
    ravadaVuzaziGoingRight = goingRight;
}

void ANMNPCConfessionBehaviour::KickLampSFX()
{
    Sfx("brassguard_hit_parried");
    Sfx("radidi_parry");
}
void ANMNPCConfessionBehaviour::SurpriseSFX() { Sfx("ridur_soldier_surprise"); }
void ANMNPCConfessionBehaviour::PullStringSFX() { Sfx("elite guard charge tele"); }
void ANMNPCConfessionBehaviour::ReleaseStringSFX() { Sfx("firedrake shoot"); }
void ANMNPCConfessionBehaviour::LampBounceSFX() { Sfx("weighted_platform_jumpoff"); }
void ANMNPCConfessionBehaviour::LampLandSFX()
{
    Sfx("owl_blink");
    Sfx("millbug_spin_alt");
}

// Followers are snapped first in both directions, so they are gathered before they vanish and also
// before they come back. BuildScene calls it with true, EndScene with false.
void ANMNPCConfessionBehaviour::SetFollowersAway(bool away)
{
    CutsceneObject::SnapFollowersStatic(true, true);
    Player* hero = StageController::CurrentHero();
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) {
        if (away) familiars->DisableAllFamiliars(false, true, false);
        else familiars->ReenableAllFamiliars(true);
    }
    if (Inventory* inventory = Inventory::GetInventory(1)) inventory->SetAllFollowItemsActive(!away);
}

bool ANMNPCConfessionBehaviour::BuildScene(Level& level)
{
    NPC* companion = NPCUtilities::IsNPCInLevel(CHARACTER_ID::RAVADA_VUZAZI, level);
    NPC* genieNpc = NPCUtilities::IsNPCInLevel(CHARACTER_ID::GENIE, level);
    // The genie needs both its NPC and a Genie component; lacking either counts as no genie. When
    // both actors are missing, the log names the companion.
    Genie* genie = genieNpc ? genieNpc->GetObject().GetComponent<Genie>() : nullptr;
    if (!companion || !genie) {
        engine::Log::Error("genie confession: no " + std::string(companion ? "genie" : "shield companion") + " in '" +
                           level.LevelName() + "'; no scene");
        return false;
    }
    // The companion's starting position is kept as the origin for all placements below, so moving
    // the companion later does not shift the others. With c.x = 100 and facing 1, the hero goes to
    // 140, the genie to 240 and the companion to 108.
    const engine::Vec3 c = companion->GetObject().Position();
    // Horizontal middle of the level, at 8 units for each unit of m_Width: a width of 40 puts it
    // 320 to the right of the level's position.
    const float centreX = level.GetObject().Position().x + static_cast<float>(level.m_Width) * 8.0f;
    companion->Flip(centreX >= c.x, true);
    // Reduced to exactly 1 or -1 because it multiplies distances below; a facing of 0 counts as 1.
    const float facing = companion->Facing() >= 0.0f ? 1.0f : -1.0f;
    companion->AllowDialogueLineReactionsWhenNotTalking = true;
    // A behaviour already there (an earlier scene, or authored) is used again.
    auto* existingCompanion = companion->GetObject().GetComponent<ANMConfessionRavadaVuzaziBehaviour>();
    auto& companionBehaviour = existingCompanion ? *existingCompanion : companion->GetObject().AddComponent<ANMConfessionRavadaVuzaziBehaviour>();
    companionBehaviour.SetIsActive(true);
    companionBehaviour.owl = CompanionOwl(*companion);

    if (Player* hero = Hero()) {
        engine::SceneObject& h = hero->GetObject();
        h.SetPosition({c.x + facing * kHeroFromCompanion, c.y + 16.0f, h.Position().z});
        hero->ResetStates(true, true, true, true, true, false, false, true, nullptr, true);
        hero->FlipImmediate(facing > 0.0f);
    }
    // The lock is taken under INPUT_KEY, and EndScene releases it with the same key. It has to
    // come before the genie's OnReturnToLampRoom, which may already call EndScene.
    if (PlayerInput::instance) PlayerInput::instance->DisableInput(std::string(INPUT_KEY), true, true);
    // Companions and carried items would crowd the scene: gathered at the hero, then put away.
    SetFollowersAway(true);

    genieNpc->GetObject().SetPosition({c.x + facing * kGenieFromCompanion, c.y, c.z});
    if (genie->m_Anim) genie->m_Anim->PlayAnimation("genie_end_worried", true);
    if (InfoBubble* bubble = genieNpc->m_InfoBubble.Get()) bubble->SetEnabled(false);
    if (InfoBubble* seated = genieNpc->m_SeatedInfoBubble.Get()) seated->SetEnabled(false);
    if (genieNpc->m_SpriteRenderer) genieNpc->m_SpriteRenderer->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    genieNpc->AllowDialogueLineReactionsWhenNotTalking = true;
    genie->SetIsAllowedToHover(false);
    auto* existingGenie = genieNpc->GetObject().GetComponent<ANMConfessionGenieBehaviour>();
    auto& genieBehaviour = existingGenie ? *existingGenie : genieNpc->GetObject().AddComponent<ANMConfessionGenieBehaviour>();
    genieBehaviour.SetIsActive(true);
    genieBehaviour.genie = genie;

    companion->GetObject().SetPosition(c + engine::Vec3{facing * 8.0f, 0.0f, 0.0f});
    // The owl is a child of the companion, so it gets the opposite 8 units to keep its place while
    // the companion steps forward.
    if (companionBehaviour.owl) {
        engine::SceneObject& o = companionBehaviour.owl->GetObject();
        o.SetPosition(o.Position() + engine::Vec3{-facing * 8.0f, 0.0f, 0.0f});
    }
    if (genie->m_Anim) {
        const engine::Handle<ANMConfessionGenieBehaviour> g(&genieBehaviour);
        const engine::Handle<ANMConfessionRavadaVuzaziBehaviour> r(&companionBehaviour);
        // The reaction hangs on frame 10 of the kick animation, not on a dialogue line. The
        // companion's override does the startling; the genie's behaviour inherits the empty base
        // version. Handles keep the delegate harmless if either behaviour is destroyed before the
        // frame plays.
        genie->m_Anim->SetAnimFrameDelegate("genie_end_kick", 10, [g, r] {
            if (auto* b = r.Get()) b->OnGenieKickLampReact();
            if (auto* b = g.Get()) b->OnGenieKickLampReact();
        });
    }
    // The companion goes first so that its npc is set before any line can start; its OnStartLine
    // ignores lines without one.
    companionBehaviour.OnReturnToLampRoom(facing > 0.0f);
    genieBehaviour.OnReturnToLampRoom(facing > 0.0f);
    // EndScene has already cleared the stage flags in this case, and going on would raise them
    // again with no scene left to clear them. The result is still true, since the actors were
    // found.
    if (genieBehaviour.CurrentState() == ANMConfessionGenieBehaviour::STATE::STOPPED) return true;   // ended at once
    SetStageFlags(true, true);
    engine::Log::Info("genie confession: the scene starts in '" + level.LevelName() + "'");
    return true;
}

// --- The genie -----------------------------------------------------------------------------------------

void ANMConfessionGenieBehaviour::OnReturnToLampRoom(bool goingRight)
{
    ANMNPCConfessionBehaviour::OnReturnToLampRoom(goingRight);
    // Leaving NONE or STOPPED resets stateTimerFrames, so a reused behaviour counts from 0 again.
    SetCurrentState(STATE::DIALOGUE_PART_1);
    GetObject().SetActive(true);
    UICanvas* canvas = UICanvas::UI();
    engine::SceneObject* parent = canvas ? &canvas->GetObject() : nullptr;
    // Makes a hidden overlay under the canvas and returns its fade, or null when the template is
    // missing. Later steps test for null, so the scene then runs on without that overlay.
    auto make = [parent](std::string_view name) -> FadeAlpha* {
        engine::SceneObject* made = engine::Templates::TryInstantiate(name, {}, parent);
        if (!made) {
            engine::Log::Error("genie confession: no \"" + std::string(name) + "\" template; the screen does not darken");
            return nullptr;
        }
        // Moves the overlay to the end of its parent's children. The filter is made before the
        // text, so the text ends up behind it in the list.
        if (made->Parent()) made->SetSiblingIndex(static_cast<int>(made->Parent()->Children().size()) - 1);
        made->SetActive(false);
        FadeAlpha* fade = made->GetComponent<FadeAlpha>();
        if (!fade) fade = &made->AddComponent<FadeAlpha>();
        return fade;
    };
    filterInstance = make(kFilterTemplate);
    textInstance = make(kTextTemplate);
    if (textInstance) {
        if (auto* label = textInstance->GetObject().GetComponentInChildren<engine::TextLabel>())
            label->SetText(Utilities::TranslateAndReplaceKey(kTimePassingTerm, {}, 0));
    }
    // A dialogue that is already set is kept, whether from an earlier run or assigned from
    // outside.
    if (!anmConfessionPart1Dialogue) anmConfessionPart1Dialogue = DialogueBox::GenerateCharacterDialogueFromFirstLine(kPart1FirstLine);
    if (!anmConfessionPart2Dialogue) anmConfessionPart2Dialogue = DialogueBox::GenerateCharacterDialogueFromFirstLine(kPart2FirstLine);
    SetStageFlags(true, true);
    if (genie && genie->m_Anim) {
        genie->m_Anim->SetAnimFrameDelegate("genie_end_string", 1, [] { PullStringSFX(); });
        genie->m_Anim->SetAnimFrameDelegate("genie_end_string", 28, [] { ReleaseStringSFX(); });
    }
    // A dialogue without the lines the scene waits for would leave the hero locked: the scene ends.
    bool hasLines = anmConfessionPart1Dialogue && anmConfessionPart2Dialogue;
    if (hasLines) {
        bool line9 = false;
        for (const CharacterDialogue::LINE& line : anmConfessionPart1Dialogue->m_Lines) line9 = line9 || LineIs(line.text, kPart1Line9);
        hasLines = line9 && !anmConfessionPart2Dialogue->m_Lines.empty();
    }
    if (!hasLines) {
        engine::Log::Error("genie confession: the dialogue has no line \"" + std::string(kPart1Line9) + "\" (or no second part); the scene ends");
        EndScene();
    }
}

void ANMConfessionGenieBehaviour::OnStartLine(const std::string& lineID)
{
    // The lamp is swapped for a separate instance at the same place and scale, and the genie's own
    // lamp object is hidden. The instance is kept because its closing animation is played when
    // part 2 is over.
    if (LineIs(lineID, kPart1Line6)) {
        if (genie && genie->m_Lamp) {
            engine::SceneObject& lamp = genie->m_Lamp->GetObject();
            confessionLampInstance = engine::Templates::TryInstantiate("anm_confession_lamp", lamp.Position());
            if (confessionLampInstance) confessionLampInstance->SetLocalScale(lamp.LocalScale());
            if (genie->m_Lamp->m_LampObject) genie->m_Lamp->m_LampObject->SetActive(false);
        }
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(3.0f, 3.0f, 1.3f, 0.82f);
        KickLampSFX();
    } else if (LineIs(lineID, kPart1Line9)) {
        // Starts the filter clock; 0 means it is stopped, and OnFixedUpdate advances it from 1
        // upwards.
        filterActiveTimerFrames = 1;
    }
}

float ANMConfessionGenieBehaviour::FilterAlpha() const { return filterInstance ? filterInstance->CurAlpha() : 0.0f; }

void ANMConfessionGenieBehaviour::OpenPart(const CharacterDialogue& dialogue, bool lastLineAgain)
{
    // Works on a clone, so replacing the last line leaves the stored dialogue as it was for
    // another run.
    CharacterDialogue copy = dialogue.Clone();
    if (lastLineAgain && !copy.m_Lines.empty()) {
        // The last line comes again as a plain line that cannot be hurried, so the box holds it.
        const CharacterDialogue::LINE last = copy.m_Lines.back();
        copy.m_Lines.pop_back();
        CharacterDialogue::LINE again;
        again.text = last.text;
        again.characterID = last.characterID;
        again.speakerID = last.speakerID;
        again.preventFastForward = true;
        copy.m_Lines.push_back(std::move(again));
    }
    DialogueBox* box = DialogueBox::Main();
    if (!box) {
        engine::Log::Warning("genie confession: no dialogue box for '" + copy.Name() + "'");
        return;
    }
    box->SetDialogue(copy, false);
    box->Open(false, {}, false, true);
}

void ANMConfessionGenieBehaviour::OnFixedUpdate()
{
    if (m_State == STATE::NONE || m_State == STATE::STOPPED) return;
    // The increment is skipped while the clock is at 0. Started at 1, it reaches 40 on the 39th
    // tick, and the equality makes the fade start once. filterInstance is tested last so that the
    // clock also runs without a filter and part 1 can still close.
    if (filterActiveTimerFrames >= 1 && ++filterActiveTimerFrames == kFilterShownAt && filterInstance) {
        filterInstance->GetObject().SetActive(true);
        filterInstance->StartFade(filterInstance->CurAlpha(), 1.0f, kFilterFadeInSeconds, 0.0f);
    }
    ++stateTimerFrames;
    DialogueBox* box = DialogueBox::Main();
    // Read before the switch, so a box opened during this tick is first seen as open on the next
    // one.
    const bool boxOpen = box && box->IsActive();
    switch (m_State) {
    case STATE::DIALOGUE_PART_1:
        if (stateTimerFrames == kOpenPart1At && anmConfessionPart1Dialogue) OpenPart(*anmConfessionPart1Dialogue, true);
        // Reached 200 ticks after the filter began to darken. The box is closed here because its
        // last line cannot be hurried.
        if (filterActiveTimerFrames >= kPart1ClosesAtFilter) {
            if (boxOpen) box->Close();
            SetCurrentState(STATE::FADE_HOLD);
        }
        break;
    case STATE::FADE_HOLD:
        if (stateTimerFrames == kTextShownAt && textInstance) {
            textInstance->GetObject().SetActive(true);
            textInstance->StartFade(0.0f, 1.0f, 0.5f, 0.0f);
        }
        if (stateTimerFrames == kTextFadesAt && textInstance) textInstance->StartFade(1.0f, 0.0f, 0.5f, 0.0f);
        // Part 2 opens 15 ticks before the state changes, since DIALOGUE_PART_2 takes a closed box
        // to mean that the talk is over. The filter has not begun to lift yet, so the frog
        // appears, and the sleeping poses can be taken, behind the dark screen.
        if (stateTimerFrames == kPart2OpensAt) {
            if (anmConfessionPart2Dialogue) OpenPart(*anmConfessionPart2Dialogue, false);
            const engine::Vec3 at = GetObject().Position() + engine::Vec3{ravadaVuzaziGoingRight ? 12.0f : -12.0f, 0.0f, 0.0f};
            if (engine::SceneObject* frog = engine::Templates::TryInstantiate(kTadvoltTemplate, at)) {
                tadvoltInstance = frog;
                if (auto* tadvolt = frog->GetComponent<ANMConfessionTadvolt>()) tadvolt->Init(ravadaVuzaziGoingRight, at);
            } else {
                engine::Log::Warning("genie confession: no \"" + std::string(kTadvoltTemplate) + "\" template; no frog");
            }
        }
        if (stateTimerFrames >= kPart2At) {
            SetCurrentState(STATE::DIALOGUE_PART_2);
            // Fading from the current alpha avoids a jump in brightness if the darkening had not
            // reached 1.
            if (filterInstance) filterInstance->StartFade(filterInstance->CurAlpha(), 0.0f, 1.0f, 0.0f);
        }
        break;
    case STATE::DIALOGUE_PART_2:
        if (FilterAlpha() <= 0.0f) {
            if (filterInstance) filterInstance->GetObject().SetActive(false);
            if (textInstance) textInstance->GetObject().SetActive(false);
        }
        // While the box is open the state waits here. The steps below run once, on the first tick
        // that finds it closed, because they end by changing the state.
        if (boxOpen) break;
        GetObject().SetPosition(GetObject().Position() + engine::Vec3{0.0f, kGenieRisesAtEnd, 0.0f});
        if (genie) {
            genie->OnANMConfessionEnd(!ravadaVuzaziGoingRight);
            if (genie->m_Anim) genie->m_Anim->PlayAnimation("genie_end_disappear", true);
        }
        if (confessionLampInstance) {
            for (Animated* a : confessionLampInstance->GetComponentsInChildren<Animated>()) {
                if (a->HasAnimation("genie_end_lamp_base_close")) a->PlayAnimation("genie_end_lamp_base_close", true);
            }
        }
        if (Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::A_NEW_RADIDI)) quest->Complete();
        if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(true);
        SetCurrentState(STATE::CLOSE_FILTER);
        break;
    case STATE::CLOSE_FILTER:
        // The box may be closed before the one-second lift is over, so the end waits for the
        // filter. FilterAlpha gives 0 when there is no filter, which lets the scene finish without
        // one.
        if (FilterAlpha() <= 0.0f) EndScene();
        break;
    default: break;
    }
}

// Reached from CLOSE_FILTER at the normal end and from OnReturnToLampRoom when the dialogues are
// unusable. BuildScene reads the STOPPED state set here to tell that the scene is already over.
void ANMConfessionGenieBehaviour::EndScene()
{
    if (filterInstance) engine::Destroy(&filterInstance->GetObject());
    if (textInstance) engine::Destroy(&textInstance->GetObject());
    // Cleared together with the destruction, since FilterAlpha and OnFixedUpdate test these
    // pointers before using them.
    filterInstance = textInstance = nullptr;
    filterActiveTimerFrames = 0;
    SetCurrentState(STATE::STOPPED);
    SetIsActive(false);
    if (PlayerInput::instance) PlayerInput::instance->EnableInput(INPUT_KEY);
    SetStageFlags(false, false);
    ANMNPCConfessionBehaviour::SetFollowersAway(false);
    engine::Log::Info("genie confession: the scene ends");
}

// --- The shield companion ------------------------------------------------------------------------------

void ANMConfessionRavadaVuzaziBehaviour::OnGenieKickLampReact()
{
    if (npc) npc->PlayAnimation("shocked");
    if (owl) owl->GenieConfession_Startle();
    if (Player* hero = Hero()) hero->PlayAnimation("alert");
    SurpriseSFX();
}

void ANMConfessionRavadaVuzaziBehaviour::OnStartLine(const std::string& lineID)
{
    if (!npc) return;
    const float facing = npc->Facing() >= 0.0f ? 1.0f : -1.0f;
    // Taken before the companion moves, so the owl's target below is relative to the old spot.
    // Facing 1 from x = 108, the companion goes to 120 and the owl to 81.
    const engine::Vec3 c = npc->GetObject().Position();
    if (LineIs(lineID, kPart2Line1)) {
        npc->PlayAnimation("landing platform sit start");
        npc->GetObject().SetPosition(c + engine::Vec3{facing * 12.0f, 0.0f, 0.0f});
        if (owl) owl->GenieConfession_Sleep({c.x + (facing > 0.0f ? -27.0f : 26.0f), c.y + 38.0f, owl->GetObject().Position().z});
        if (Player* hero = Hero()) {
            hero->PlayAnimation("sleep");
            engine::SceneObject& h = hero->GetObject();
            h.SetPosition(h.Position() + engine::Vec3{facing * 4.0f, 0.0f, 0.0f});
        }
    } else if (LineIs(lineID, kPart2Line3)) {
        npc->PlayAnimation("landing platform sit react");
        // The companion has moved by now, so with the same numbers the owl's target is 120 + 40 =
        // 160, and the direction passed along points back towards the companion.
        if (owl) owl->GenieConfession_WakeUp({c.x + facing * 40.0f, c.y + 48.0f, owl->GetObject().Position().z}, {-facing, 0.0f, 0.0f});
        if (Player* hero = Hero()) hero->PlayAnimation("sleep_wake_up");
    }
}

// --- The frog ------------------------------------------------------------------------------------------

void ANMConfessionTadvolt::Init(bool goingRight, engine::Vec3 position)
{
    if (body) {
        // The frog is held kinematic until its first hop; the gravity scale is set in advance for
        // the time it is released.
        body->SetKinematic(true);
        body->SetVelocity({0.0f, 0.0f});
        body->SetGravityScale(70.0f);
    }
    GetObject().SetPosition(position);
    engine::Vec3 scale = GetObject().LocalScale();
    // A negative x scale is used for going right. Taking the absolute value first makes the result
    // independent of the present sign, so repeated calls do not flip the frog back.
    scale.x = goingRight ? -std::abs(scale.x) : std::abs(scale.x);
    GetObject().SetLocalScale(scale);
    // Height at which the first hop lands.
    startY = position.y;
    if (animated) animated->PlayAnimation("idle", true);
    dir = {goingRight ? 1.0f : -1.0f, 0.0f, 0.0f};
}

void ANMConfessionTadvolt::OnEnable()
{
    const engine::Handle<ANMConfessionTadvolt> self(this);
    m_LineToken = DialogueBox::OnStartLineEvent().Add([self](const std::string& line) {
        if (ANMConfessionTadvolt* t = self.Get()) t->OnStartLine(line);
    });
}

void ANMConfessionTadvolt::OnDisable()
{
    if (m_LineToken) DialogueBox::OnStartLineEvent().Remove(m_LineToken);
    m_LineToken = 0;
}

void ANMConfessionTadvolt::OnStartLine(const std::string& lineID)
{
    // Starts the clock at 50 - 10 = 40, so the first crouch comes after 10 ticks and the hop after
    // 20, sooner than a full idle wait.
    if (LineIs(lineID, ANMNPCConfessionBehaviour::kPart2Line2)) jumpTimer = idleTime - prepareTime;
}

void ANMConfessionTadvolt::OnFixedUpdate()
{
    // Zero means the frog is still waiting for its line.
    if (jumpTimer < 1) return;
    ++jumpTimer;
    if (jumpTimer == idleTime && animated) {
        animated->PlayAnimation("prepare jump", true);
        engine::Vec3 scale = GetObject().LocalScale();
        scale.x = dir.x > 0.0f ? -std::abs(scale.x) : std::abs(scale.x);
        GetObject().SetLocalScale(scale);
    }
    if (jumpTimer == idleTime + prepareTime) {
        if (animated) animated->PlayAnimation("jump", true);
        if (body) {
            body->SetKinematic(false);
            // jumpCount is read before it is raised, so the first hop gets the weaker push and the
            // second the stronger one.
            body->SetVelocity(jumpCount == 0 ? engine::Vec2{dir.x * 25.0f, 200.0f} : engine::Vec2{dir.x * 40.0f, 250.0f});
        }
        ++jumpCount;
    }
    // Between hops the clock is below 60, so the landing and leaving checks are skipped until the
    // frog has taken off.
    if (jumpTimer < idleTime + prepareTime || !body) return;
    const bool falling = body->Velocity().y <= 0.0f;
    // At take-off the frog is still at startY, so height alone would count as a landing at once;
    // the falling test rules that out while it rises. The frog is then put exactly on startY,
    // which removes any overshoot.
    if (jumpCount == 1 && falling && GetObject().Position().y <= startY) {
        body->SetKinematic(true);
        body->SetVelocity({0.0f, 0.0f});
        engine::Vec3 p = GetObject().Position();
        p.y = startY;
        GetObject().SetPosition(p);
        // Restarting at 1 keeps the clock running: the next crouch follows after 49 ticks and the
        // second hop after 59.
        jumpTimer = 1;
        if (animated) animated->PlayAnimation("idle", true);
    } else if (jumpCount >= 2 && falling) {
        if (!hasChangedSortingLayer) {
            hasChangedSortingLayer = true;
            if (auto* sprite = GetObject().GetComponentInChildren<engine::SpriteRenderer>()) sprite->SetSortingLayerName("Debris foreground");
        }
        const CameraController* camera = CameraController::Instance();
        if (camera && GetObject().Position().y < camera->GetScreenBottom() - 200.0f) engine::Destroy(&GetObject());
    }
}

// --- Templates -----------------------------------------------------------------------------------------

namespace ANMConfession {

void RegisterTemplates()
{
    // The dark screen and its line of text, drawn over the play field.
    engine::Templates::Register(std::string(ANMConfessionGenieBehaviour::kFilterTemplate), [](engine::SceneObject& root, const engine::Value&) {
        auto& sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite.SetColor({0.0f, 0.0f, 0.0f, 1.0f});
        // Starting at alpha 0 matters because the first fade begins from the current alpha. The
        // genie's behaviour finds this FadeAlpha and does not add its own.
        root.AddComponent<FadeAlpha>().SetAlpha(0.0f);
    });
    engine::Templates::Register(std::string(ANMConfessionGenieBehaviour::kTextTemplate), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::TextLabel>();
        root.AddComponent<FadeAlpha>().SetAlpha(0.0f);
    });
    engine::Templates::Register(std::string(ANMConfessionGenieBehaviour::kTadvoltTemplate), [](engine::SceneObject& root, const engine::Value&) {
        auto& frog = root.AddComponent<ANMConfessionTadvolt>();
        // body and animated are filled in here because Init uses them right after the frog is
        // instantiated.
        frog.body = &root.AddComponent<engine::Rigidbody>();
        // The picture is a child, so the mirrored scale set on the root turns it too, while the
        // body stays on the root that moves.
        engine::SceneObject& picture = root.CreateChild("picture");
        picture.AddComponent<engine::SpriteRenderer>();
        frog.animated = &picture.AddComponent<Animated>();
        for (const char* name : {"idle", "prepare jump", "jump"}) {
            const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(std::string("tadvolt ") + name, 4, 24.0f);
            Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
            // The clip is looked up with the "tadvolt " prefix but stored under the short name
            // that PlayAnimation is called with. Without a clip, an empty animation still gets
            // that name.
            a.name = name;
            // The crouch plays once; the idle and jump animations repeat for as long as their
            // phase lasts.
            a.loop = std::string_view(name) != "prepare jump";
            frog.animated->AddAnimation(std::move(a));
        }
    });
}

} // namespace ANMConfession
