/*
 * Decides when a speech bubble is hidden, shown close or shown far, and passes the hero's action
 * input on to its event. Step first plays the look for the current bubble chosen earlier, then
 * ShouldBeCurrentInfoBubble decides whether this bubble takes or gives up the shared
 * s_CurrentInfoBubble, so a newly chosen bubble appears one step later. The renderer's enabled
 * flag is the only record of visibility: ShowWith turns it on, and the end callback of a disappear
 * animation turns it off. SetBehaviour switches between default and persistent bubbles, swapping
 * the whole animation set with them.
 */
#include "ui/popups/InfoBubble.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/links/StageLink.hpp"
#include "gear/relics/thrown/MobileGear.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/StageName.hpp"
#include "ui/popups/ArmourPickerScreen.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace InfoBubbleLinks {
Hooks& Get()
{
    // Built on the first call, so code that fills a hook during static initialisation still finds
    // a constructed object.
    static Hooks hooks;
    return hooks;
}
engine::Event<>& QuestStateChanged()
{
    static engine::Event<> s_Event;
    return s_Event;
}
} // namespace InfoBubbleLinks

namespace {
engine::Handle<InfoBubble> s_CurrentInfoBubble;

constexpr float kBubbleFps = 12.0f;
constexpr int kBubbleFrames = 4;

// A hook that tests false is not called and counts as "no".
bool BubbleHook(const Hook<bool()>& hook) { return hook && hook(); }

Level* BubbleCurrentLevel()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

// The six looks per variant: plain (-1) and the swap indices 0, 1, 2, each its own placeholder colour.
Animated::ANIMATION BubbleAnimation(std::string_view name, int variant)
{
    // The variant must lie between -1 and 2, since variant + 1 indexes kLooks. For example,
    // ANIM_IDLE_FAR with variant 0 uses the sprite "info bubble quest far".
    Animated::ANIMATION a;
    a.name = std::string(name);
    a.fps = kBubbleFps;
    const bool far = name.find("far") != std::string_view::npos;
    const bool ends = name == InfoBubble::ANIM_DISAPPEAR_CLOSE || name == InfoBubble::ANIM_DISAPPEAR_FAR;
    const bool appears = name == InfoBubble::ANIM_APPEAR_CLOSE || name == InfoBubble::ANIM_APPEAR_FAR;
    // Only the two idle animations loop. ANIM_IDLE_CLOSE has the text "appear" but is an idle, so
    // compare with the constants and not with the wording.
    a.loop = !ends && !appears;
    // The appear animations run once and hand over to the idle of the same look, which is why Step
    // leaves them alone until they finish.
    if (name == InfoBubble::ANIM_APPEAR_CLOSE) a.nextAnimation = std::string(InfoBubble::ANIM_IDLE_CLOSE);
    if (name == InfoBubble::ANIM_APPEAR_FAR) a.nextAnimation = std::string(InfoBubble::ANIM_IDLE_FAR);
    static constexpr const char* kLooks[] = {"ellipsis", "quest", "important", "door"};
    const std::string sprite =
        std::string("info bubble ") + kLooks[variant + 1] + (far ? " far" : "");
    // The same sprite fills all four frames, so the picture stands still, yet at 12 frames a
    // second one pass still takes a third of a second.
    for (int i = 0; i < kBubbleFrames; ++i) a.sprites.push_back(engine::SpriteLibrary::Get(sprite));
    return a;
}

// The two looks of one animation (close and far) stand in a pair.
std::string_view PairOf(std::string_view name)
{
    using B = InfoBubble;
    if (name == B::ANIM_IDLE_CLOSE) return B::ANIM_IDLE_FAR;
    if (name == B::ANIM_IDLE_FAR) return B::ANIM_IDLE_CLOSE;
    if (name == B::ANIM_APPEAR_CLOSE) return B::ANIM_APPEAR_FAR;
    if (name == B::ANIM_APPEAR_FAR) return B::ANIM_APPEAR_CLOSE;
    if (name == B::ANIM_DISAPPEAR_CLOSE) return B::ANIM_DISAPPEAR_FAR;
    if (name == B::ANIM_DISAPPEAR_FAR) return B::ANIM_DISAPPEAR_CLOSE;
    // An empty result means the name has no pair; PlayAnim tests for that before comparing.
    return {};
}
} // namespace

InfoBubble* InfoBubble::CurrentInfoBubble() { return s_CurrentInfoBubble.Get(); }

void InfoBubble::SetCurrentInfoBubble(InfoBubble* bubble) { s_CurrentInfoBubble = bubble; }

InfoBubble& InfoBubble::Build(engine::SceneObject& owner)
{
    auto& bubble = owner.AddComponent<InfoBubble>();
    engine::SceneObject& sprite = owner.CreateChild("Info bubble sprite");
    bubble.m_Sr = &sprite.AddComponent<engine::SpriteRenderer>();
    auto& anim = sprite.AddComponent<Animated>();
    for (std::string_view name : kAnimations) anim.AddAnimation(BubbleAnimation(name, -1));
    for (std::string_view name : kAnimations) {
        Animated::ANIMATION_SWAP swap;
        swap.name = std::string(name);
        // The position in swaps is the swap index, so this order must match the ANIM_SWAP_INDEX
        // constants: 0 quest, 1 important, 2 door.
        for (int v = 0; v < 3; ++v) swap.swaps.push_back(std::make_shared<Animated::ANIMATION>(BubbleAnimation(name, v)));
        anim.AddAnimationSwap(std::move(swap));
    }
    bubble.m_Anim = &anim;
    bubble.m_Shake = &sprite.AddComponent<Shake>();
    return bubble;
}

// Runs its check once, from OnStart or the first Step, whichever comes sooner. The result is not
// looked at again, so animations added later do not bring a bubble marked as missing back.
void InfoBubble::CheckAnimations()
{
    if (m_AnimationsChecked) return;
    m_AnimationsChecked = true;
    Animated* anim = m_Anim.Get();
    std::string missing;
    for (std::string_view name : kAnimations) {
        if (!anim || !anim->HasAnimation(name)) missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    if (missing.empty()) return;
    m_MissingAnimations = true;
    engine::Log::Error("info bubble '" + GetObject().Name() + "' lacks its animations (" + missing + "); it stays hidden");
}

void InfoBubble::OnStart()
{
    CheckAnimations();
    SetEndCallbacks();
    // A persistent bubble keeps the visibility that SetBehaviour may already have given it before
    // the start.
    if (m_Behaviour == BEHAVIOUR::DEFAULT) {
        if (engine::SpriteRenderer* sr = m_Sr.Get()) sr->SetEnabled(false);
    }
}

void InfoBubble::OnEnable()
{
    // The callbacks hold a handle instead of this, so a call that arrives after the bubble is
    // destroyed does nothing.
    engine::Handle<InfoBubble> self(this);
    if (!m_InteractionToken) {
        m_InteractionToken = Player::OnInteractionTriggerEvent.Add([self] {
            if (InfoBubble* me = self.Get()) me->TriggerInteraction();
        });
    }
    isTransformation = false;
    if (m_IsPersistentBubble) {
        // SetBehaviour may already have subscribed; the token check keeps one subscription per
        // bubble.
        if (!m_QuestToken) {
            m_QuestToken = InfoBubbleLinks::QuestStateChanged().Add([self] {
                if (InfoBubble* me = self.Get()) me->OnQuestStateChanged();
            });
        }
        m_IsSubscribedToQuestStateChangedEvent = true;
        StartBobbing(true);
    }
}

void InfoBubble::OnDisable()
{
    if (m_InteractionToken) Player::OnInteractionTriggerEvent.Remove(m_InteractionToken);
    if (m_QuestToken) InfoBubbleLinks::QuestStateChanged().Remove(m_QuestToken);
    // Zero means "not subscribed", so clearing both tokens lets the next OnEnable subscribe again.
    m_InteractionToken = m_QuestToken = 0;
    m_IsSubscribedToQuestStateChangedEvent = false;
}

bool InfoBubble::IsVisible() const
{
    const engine::SpriteRenderer* sr = m_Sr.Get();
    return sr && sr->IsEnabled();
}

std::string InfoBubble::CurrentAnimation() const
{
    Animated* anim = m_Anim.Get();
    return anim ? anim->GetCurrentAnimation() : std::string();
}

engine::Vec3 InfoBubble::DetectionPoint() const
{
    engine::Vec3 at = GetObject().Position();
    at.x += m_DetectionPointOffset.x;
    at.y += m_DetectionPointOffset.y;
    return at;
}

// Returns true in every case, so that ShouldBeHidden can log a reason and answer in one statement.
// With m_Debug on, the line repeats on every step that the reason holds.
bool InfoBubble::Hide(const char* reason) const
{
    if (m_Debug && reason) engine::Log::Info(std::string("info bubble '") + GetObject().Name() + "': " + reason);
    return true;
}

// Works through the reasons in order and stops at the first that applies, so the logged reason may
// not be the only one. Without a hero the bubble is hidden.
bool InfoBubble::ShouldBeHidden() const
{
    if (m_MissingAnimations) return true;
    Player* hero = StageController::CurrentHero();
    if (!hero) return true;
    const engine::Vec3 heroAt = hero->GetObject().Position();
    const engine::Vec3 point = DetectionPoint();
    const float dx = heroAt.x - point.x;
    const float dy = heroAt.y - point.y;
    // 1. Outside the area.
    if (m_UseBoxRange) {
        // m_BoxSize is measured each way from the detection point, so (40, 20) covers an area 80
        // by 40, edges included.
        if (std::fabs(dx) > m_BoxSize.x || std::fabs(dy) > m_BoxSize.y) return true;
    } else if (dx * dx + dy * dy >= m_InfoBubbleRange * m_InfoBubbleRange) {
        // Squares are compared to spare the root. With the default range of 80, offsets of 48 and
        // 64 give 2304 + 4096 = 6400, which equals 80 squared and already counts as outside.
        return true;
    }
    // 2. Beside the hub's campfire tunnel.
    if (StageLink::StageNumber() == 0) {
        if (const auto& hook = InfoBubbleLinks::Get().campfireTunnelCentreX) {
            // An empty optional means there is no tunnel to keep clear of. Only the horizontal
            // distance counts, at any height.
            if (const std::optional<float> centre = hook(); centre && std::fabs(heroAt.x - *centre) < kCampfireClearance) return true;
        }
    }
    // 3. At the sides of a decision room, where the tunnels run.
    if (m_UseTunnelInRunCondition) {
        if (const Level* level = BubbleCurrentLevel(); level && level->m_SpecialType == SpecialRoomType::DECISION_ROOM) {
            const float fromLeft = heroAt.x - level->GetObject().Position().x;
            const float width = static_cast<float>(level->m_Width) * 16.0f;
            // With m_Width 40 the room is 640 wide, and the bubble may show while the hero is 152
            // to 488 from the left. A room narrower than 304 leaves no such span.
            if (fromLeft < kDecisionRoomEdge || fromLeft > width - kDecisionRoomEdge) return true;
        }
    }
    const UICanvas* canvas = UICanvas::UI();
    if (ShowOnlyWhenHUDInside && canvas && !canvas->m_HudIsInside) return Hide("hiding as hud not inside");
    if (!Enabled()) return Hide("hiding as not Enabled");
    const InfoBubbleLinks::Hooks& links = InfoBubbleLinks::Get();
    if (BubbleHook(links.snowGlobePlaying)) return Hide("hiding as snow globe sequence is playing");
    if (m_ShowOnlyWhenGrounded && !hero->IsGrounded()) return Hide("hiding as player not grounded");
    // 8. On the mobile gear's moving platform.
    if (const GroundDetection* ground = hero->Ground()) {
        if (const MovingProperty* moving = ground->m_MovingObject.Get()) {
            if (moving->GetObject().GetComponentInParent<MobileGear>()) return true;
        }
    }
    if (m_DisappearWhenDialogueOpen && (BubbleHook(links.dialogueBoxActive) || BubbleHook(links.shopScreenActive)))
        return Hide("hiding as dialogue box or shop UI active");
    if (const PlayerInput* input = PlayerInput::instance; input && input->DisabledInput()) return Hide("hiding as player input disabled");
    const bool pickerOpen = canvas && canvas->m_RegimentedArmourUI && canvas->m_RegimentedArmourUI->GetObject().ActiveInHierarchy();
    // The second test covers the time before the picker is open, when the canvas cannot report it
    // yet.
    if (pickerOpen || RidurCapsule::WillOpenRegimentedArmourUI()) return Hide("hiding as waiting for regimented armour");
    if (const StageController* stage = StageController::Instance(); stage && stage->IsAmbushActive()) return Hide("hiding as during ambush");
    if (BubbleHook(links.minigameRunning) && !AllowDuringMinigame) return Hide("hiding as during whack-a-pixie sequence");
    if (hero->GetCurrentAnimation().find("bubble frog") != std::string::npos) return Hide("hiding as bubble frog");
    if (BubbleHook(links.moleThiefPreventsBubbles)) return Hide("hiding as mole thief");
    if (BubbleHook(links.tombolaActive)) return Hide("hiding as tombola UI is active");
    // 17. Another bubble is current (a destroyed one is none).
    if (const InfoBubble* current = CurrentInfoBubble(); current && current != this) {
        // A bubble of higher priority than the current one skips the tie-break below and can take
        // over regardless of facing or distance.
        if (m_Priority < current->m_Priority) return Hide("hiding as lower priority than current bubble");
        if (m_Priority == current->m_Priority) {
            const float facing = hero->IsFacingRight() ? 1.0f : -1.0f;
            const engine::Vec3 currentAt = current->GetObject().Position();
            // The product is zero or negative when the bubble lies ahead. A hero at x 100 facing
            // right sees a bubble at 120: 1 * (100 - 120) = -20.
            const bool facesMe = facing * (heroAt.x - point.x) <= 0.0f;
            const bool facesCurrent = facing * (heroAt.x - currentAt.x) <= 0.0f;
            // On equal distance the current bubble keeps its place, which stops two bubbles from
            // trading it every step. If the hero faces this bubble and not the current one, none
            // of the three tests below applies and distance does not matter.
            const bool fartherOrEqual = std::fabs(dx) >= std::fabs(heroAt.x - currentAt.x);
            if (facesCurrent && !facesMe) return Hide("hiding as player not facing me but is facing instance");
            if (facesCurrent && facesMe && fartherOrEqual) return Hide("hiding as player facing me but also facing instance and closer");
            if (!facesCurrent && !facesMe && fartherOrEqual) return Hide("hiding as player furthest away");
        }
    }
    if (canvas && canvas->m_StageName && canvas->m_StageName->GetObject().ActiveInHierarchy()) return Hide("hiding as stage name showing");
    return false;
}

// Governs only the far look, so neither range nor facing is tested. Unlike in ShouldBeHidden, a
// missing hero does not hide the bubble.
bool InfoBubble::ShouldPersistentBubbleBeHidden() const
{
    const InfoBubbleLinks::Hooks& links = InfoBubbleLinks::Get();
    if (m_InteractionActive || !m_BubbleEnabled || !(m_ToggleForGuild || m_IsPersistentBubble)) return true;
    if (BubbleHook(links.minigameRunning) && !AllowDuringMinigame) return true;
    if (BubbleHook(links.dialogueBoxActive) || BubbleHook(links.dialogueOpenScheduled) || BubbleHook(links.shopScreenActive)) return true;
    const Player* hero = StageController::CurrentHero();
    return hero && hero->WaitingForShopToOpen;
}

bool InfoBubble::ShouldBeCurrentInfoBubble() const
{
    if (ShouldBeHidden() || m_InteractionActive) return false;
    // A bubble without a group needs no comparison; the others must be the nearest of their group.
    if (m_InfoBubbleGroup.empty()) return true;
    const Player* hero = StageController::CurrentHero();
    if (!hero) return false;
    const engine::Vec3 heroAt = hero->GetObject().Position();
    const engine::Vec3 point = DetectionPoint();
    const float mine = (heroAt.x - point.x) * (heroAt.x - point.x) + (heroAt.y - point.y) * (heroAt.y - point.y);
    for (const engine::Handle<engine::SceneObject>& member : m_InfoBubbleGroup) {
        const engine::SceneObject* o = member.Get();
        // Destroyed members are skipped, and so is the bubble's own object, which would otherwise
        // tie with itself and lose.
        if (!o || o == &GetObject()) continue;
        // A member is measured from its parent where it has one, while this bubble uses its own
        // detection point.
        const engine::SceneObject* parent = o->Parent() ? o->Parent() : o;
        const engine::Vec3 at = parent->Position();
        const float theirs = (heroAt.x - at.x) * (heroAt.x - at.x) + (heroAt.y - at.y) * (heroAt.y - at.y);
        // An equal distance refuses this bubble too; it has to be strictly nearer than each other
        // member.
        if (theirs <= mine) return false;
    }
    return true;
}

// Requires the close idle to be playing, so a bubble still appearing or disappearing cannot be
// used. ShouldBeHidden is asked afresh because things may have changed since the last Step.
bool InfoBubble::CanInteractWithBubble() const
{
    if (!m_OverridePlayerAttack || isTransformation) return false;
    const Player* hero = StageController::CurrentHero();
    if (!hero || !hero->IsGrounded() || !IsVisible() || CurrentAnimation() != ANIM_IDLE_CLOSE) return false;
    if (ShowOnlyWhenHUDInside) {
        if (const UICanvas* canvas = UICanvas::UI(); canvas && !canvas->m_HudIsInside) return false;
    }
    return !ShouldBeHidden();
}

// Tells TriggerInteraction whether to reset the hero: in the stage 0 level named by
// kOverworldPitLevel, and in decision rooms of any stage.
bool InfoBubble::InteractionShouldStopPlayerMovement() const
{
    const Level* level = BubbleCurrentLevel();
    if (!StageController::Instance() || !level) return false;
    if (StageLink::StageNumber() == 0 && level->m_LevelName == kOverworldPitLevel) return true;
    return level->m_SpecialType == SpecialRoomType::DECISION_ROOM;
}

void InfoBubble::TriggerInteraction()
{
    // Only the current bubble answers the action input.
    if (CurrentInfoBubble() != this || !CanInteractWithBubble()) return;
    Player* hero = StageController::CurrentHero();
    if (hero) hero->m_SwingAnswered = true;
    if (InteractionShouldStopPlayerMovement() && hero) hero->ResetForInfoBubble();
    engine::Log::Info("info bubble '" + GetObject().Name() + "' used");
    // Raised last, so listeners find the hero already marked as answered and, where required,
    // reset.
    m_ActionButtonEvent.Invoke(true);
}

// The sprite is switched off only when a disappear animation ends. Without these callbacks a
// bubble would stay visible for good after stepping back, and a pending animation reset would
// never run.
void InfoBubble::SetEndCallbacks()
{
    Animated* anim = m_Anim.Get();
    if (!anim) return;
    engine::Handle<InfoBubble> self(this);
    for (std::string_view name : {ANIM_DISAPPEAR_CLOSE, ANIM_DISAPPEAR_FAR}) {
        if (!anim->HasAnimation(name)) continue;
        anim->SetEndOfAnimDelegate(name, [self] {
            if (InfoBubble* me = self.Get()) {
                if (engine::SpriteRenderer* sr = me->m_Sr.Get()) sr->SetEnabled(false);
            }
        });
    }
}

void InfoBubble::SwapAnimations(bool on, int index)
{
    Animated* anim = m_Anim.Get();
    if (!anim) return;
    // Name and frame are read before the swap, because they are needed to resume afterwards.
    const std::string playing = anim->GetCurrentAnimation();
    const int frame = anim->GetCurrentFrame();
    for (std::string_view name : kAnimations) anim->SwapAnimation(name, on, index);
    // The record in play was replaced: carry on in the new one from the same frame.
    if (!playing.empty() && anim->HasAnimation(playing)) {
        anim->SetCurrentAnimation(playing);
        anim->SetCurrentFrame(frame);
    }
    // The end callbacks were set on the replaced animations, so they are set again for the new
    // ones.
    SetEndCallbacks();
}

void InfoBubble::PlayAnim(std::string_view name)
{
    Animated* anim = m_Anim.Get();
    if (!anim || m_MissingAnimations) return;
    const std::string playing = anim->GetCurrentAnimation();
    if (m_IsPersistentBubble && !PairOf(name).empty() && playing == PairOf(name)) {
        // The other look of the same animation: keep the frame reached.
        const int frame = anim->GetCurrentFrame();
        // Playing comes first and the frame is set after it, so a far idle at frame 2 goes on as a
        // close idle at frame 2.
        anim->PlayAnimation(name, true);
        anim->SetCurrentFrame(frame);
        return;
    }
    // Step asks for the idle and disappear animations again on step after step. Restarting them
    // each time would hold them at their beginning, and a disappear would never reach its end
    // callback.
    const bool restart = (name == ANIM_IDLE_CLOSE && m_Behaviour == BEHAVIOUR::DEFAULT) || name == ANIM_APPEAR_CLOSE;
    anim->PlayAnimation(name, restart);
}

void InfoBubble::ShowWith(std::string_view name)
{
    if (m_MissingAnimations) return;
    // Must come before the renderer is enabled: StartBobbing(false) starts a default bubble only
    // while it is still invisible.
    StartBobbing(false);
    if (engine::SpriteRenderer* sr = m_Sr.Get()) sr->SetEnabled(true);
    PlayAnim(name);
}

void InfoBubble::StartBobbing(bool force)
{
    Shake* shake = m_Shake.Get();
    if (!shake) return;
    if (!(force || !IsVisible() || (m_IsPersistentBubble && !shake->IsShaking()))) return;
    // Neighbours start at different phases: a bubble at x 64 gets 2 and one at x 96 gets 3.
    // Positions that round to the same multiple of 32 share a phase.
    if (m_IsPersistentBubble) shake->SetInitialValueOverride(std::round(GetObject().Position().x / kBobPhaseSpacing));
    shake->StartShake(0.0f, kBobAmplitude, true, kBobPhaseStep);
}

void InfoBubble::Step()
{
    CheckAnimations();
    Animated* anim = m_Anim.Get();
    // 1. The animation set follows the default variation once hidden.
    if (m_ShouldResetAnimations && !IsVisible()) {
        if (m_DefaultAnimVariation == DEFAULT_ANIM_VARIATION::ENTER_DOOR) SwapAnimations(true, ANIM_SWAP_INDEX_ENTER_DOOR);
        else SwapAnimations(false, ANIM_SWAP_INDEX_ENTER_DOOR);
        m_ShouldResetAnimations = false;
    }
    // 2. The current bubble shows its close look.
    if (CurrentInfoBubble() == this && !m_MissingAnimations) {
        const std::string playing = CurrentAnimation();
        if (!IsVisible()) {
            ShowWith(m_IsPersistentBubble ? ANIM_APPEAR_CLOSE : ANIM_IDLE_CLOSE);
        } else if (m_IsPersistentBubble) {
            // PlayAnim treats these two as a pair, so the appearance carries on from the frame it
            // had reached.
            if (playing == ANIM_APPEAR_FAR) PlayAnim(ANIM_APPEAR_CLOSE);
            else if (playing != ANIM_IDLE_CLOSE && playing != ANIM_APPEAR_CLOSE) PlayAnim(ANIM_IDLE_CLOSE);
        }
    }
    if (ShouldBeCurrentInfoBubble()) {
        // 3. It becomes the current bubble.
        SetCurrentInfoBubble(this);
        StartBobbing(false);
        m_ShouldPlayPersistentReappearFarTimer = 0;
    } else {
        // 4. It steps back.
        const std::string playing = CurrentAnimation();
        const bool visible = IsVisible();
        // Read once here, as it settles both the disappearance and the reappearance below.
        const bool hideFar = m_IsPersistentBubble && ShouldPersistentBubbleBeHidden();
        if (visible && !m_IsPersistentBubble) {
            // Repeated on every step until the end callback hides the sprite.
            PlayAnim(ANIM_DISAPPEAR_CLOSE);
        } else if (visible) {
            if (hideFar) {
                // The disappearance matches the look on screen: far looks leave by the far
                // animation, others by the close one, and a far disappearance under way is left to
                // finish.
                if (playing == ANIM_IDLE_FAR || playing == ANIM_APPEAR_FAR) PlayAnim(ANIM_DISAPPEAR_FAR);
                else if (playing != ANIM_DISAPPEAR_FAR) PlayAnim(ANIM_DISAPPEAR_CLOSE);
            } else if (playing != ANIM_APPEAR_FAR && playing != ANIM_APPEAR_CLOSE) {
                // Appear animations are left to finish. A close one runs on into the close idle,
                // and the next step then changes that to the far idle.
                PlayAnim(ANIM_IDLE_FAR);
            }
        }
        // Only the holder clears the slot, so a bubble stepping back cannot remove another one
        // that is current.
        if (CurrentInfoBubble() == this) SetCurrentInfoBubble(nullptr);
        if (!IsVisible() && m_IsPersistentBubble && !hideFar) {
            // The bubble has to stay hidden but allowed for 15 steps in a row; being visible,
            // blocked or current sets the count back to 0.
            if (++m_ShouldPlayPersistentReappearFarTimer >= kFarReappearSteps) {
                ShowWith(ANIM_APPEAR_FAR);
                m_ShouldPlayPersistentReappearFarTimer = 0;
            }
        } else {
            m_ShouldPlayPersistentReappearFarTimer = 0;
        }
    }
    (void)anim;
    // 5. The hero's action input uses a bubble only where one can be used.
    if (m_OverridePlayerAttack) {
        if (Player* hero = StageController::CurrentHero()) {
            const InfoBubble* current = CurrentInfoBubble();
            // The answer depends on the current bubble and not on this one, so several bubbles
            // writing it in the same step do not contradict each other through their own state.
            hero->m_WithinInteractableArea = current && current->CanInteractWithBubble();
        }
    }
}

void InfoBubble::SetBehaviour(BEHAVIOUR behaviour)
{
    m_Behaviour = behaviour;
    // Drops a reset still pending from an earlier default, which would otherwise replace the quest
    // look once the bubble is hidden.
    m_ShouldResetAnimations = false;
    m_IsPersistentBubble = false;
    int index = -1;
    if (behaviour == BEHAVIOUR::AVAILABLE_QUEST) index = ANIM_SWAP_INDEX_AVAILABLE_QUEST;
    if (behaviour == BEHAVIOUR::IMPORTANT_QUEST_DIALOGUE) index = ANIM_SWAP_INDEX_IMPORTANT_QUEST_DIALOGUE;
    if (index < 0) {
        if (m_QuestToken) InfoBubbleLinks::QuestStateChanged().Remove(m_QuestToken);
        m_QuestToken = 0;
        m_IsSubscribedToQuestStateChangedEvent = false;
        // The look is not swapped here. A visible bubble first plays its close disappearance as a
        // default one, and Step then restores the default set.
        m_ShouldResetAnimations = true;
        return;
    }
    // Set before the calls below, because ShouldPersistentBubbleBeHidden, PlayAnim and
    // StartBobbing all read it.
    m_IsPersistentBubble = true;
    SwapAnimations(true, index);
    if (ShouldPersistentBubbleBeHidden()) {
        if (engine::SpriteRenderer* sr = m_Sr.Get()) sr->SetEnabled(false);
    } else {
        ShowWith(ANIM_APPEAR_FAR);
    }
    StartBobbing(false);
    if (!m_QuestToken) {
        engine::Handle<InfoBubble> self(this);
        m_QuestToken = InfoBubbleLinks::QuestStateChanged().Add([self] {
            if (InfoBubble* me = self.Get()) me->OnQuestStateChanged();
        });
    }
    m_IsSubscribedToQuestStateChangedEvent = true;
}

void InfoBubble::SetDoingAvailableQuestBehaviour(int questAvailable)
{
    // Stored first, since OnQuestStateChanged passes this ID to the questStarted hook.
    m_QuestShowingAvailable = questAvailable;
    SetBehaviour(BEHAVIOUR::AVAILABLE_QUEST);
}

void InfoBubble::SetDoingImportantQuestDialogueBehaviour()
{
    // The test keeps repeated calls from playing the far appearance again.
    if (m_Behaviour != BEHAVIOUR::IMPORTANT_QUEST_DIALOGUE) SetBehaviour(BEHAVIOUR::IMPORTANT_QUEST_DIALOGUE);
}

void InfoBubble::StopDoingImportantQuestDialogueBehaviour()
{
    // A bubble that has since moved on to an available quest is left as it is.
    if (m_Behaviour == BEHAVIOUR::IMPORTANT_QUEST_DIALOGUE) SetBehaviour(BEHAVIOUR::DEFAULT);
}

void InfoBubble::SetDefaultAnimVariation(DEFAULT_ANIM_VARIATION variation)
{
    m_DefaultAnimVariation = variation;
    // A persistent bubble only stores the variation; its return to the default behaviour requests
    // the reset that applies it.
    if (m_Behaviour == BEHAVIOUR::DEFAULT) m_ShouldResetAnimations = true;
}

void InfoBubble::OnQuestStateChanged()
{
    if (m_Behaviour != BEHAVIOUR::AVAILABLE_QUEST) return;
    const auto& started = InfoBubbleLinks::Get().questStarted;
    // Going back to the default removes this subscription while its event is still being raised.
    // If the hook is unfilled, the bubble keeps offering the quest.
    if (started && started(m_QuestShowingAvailable)) SetBehaviour(BEHAVIOUR::DEFAULT);
}

void InfoBubble::OnLateUpdate()
{
    // Never drawn mirrored: a flipped parent is undone on the bubble itself.
    const engine::Vec3 world = GetObject().LossyScale();
    // With the parent at -1 and local x at 1, the world scale is -1, so local becomes -1 and the
    // world scale 1. When the parent turns back the product is negative again, and the same step
    // restores local x to 1.
    if (world.x < 0.0f) {
        engine::Vec3 local = GetObject().LocalScale();
        local.x = -local.x;
        GetObject().SetLocalScale(local);
    }
}
