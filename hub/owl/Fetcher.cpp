/*
 * Sells the hero a way back to the surface from the decision room, then plays out the haul. The
 * dialogue is built from a few facts about the run; the gems are taken when its purchase line
 * starts, and the scene begins when the dialogue closes. From there m_Phase carries control:
 * OnFixedUpdate moves the rope and the hero's double step by step, while the animation events
 * switch between stages. Swipe ends it, by timer or by skip, and gives input back. Payment has to
 * come before the close, since a close without playerMadePurchase starts nothing.
 */
#include "hub/owl/Fetcher.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/characters/NPC.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "stage/StageController.hpp"
#include "stage/session/SessionServices.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/feats/FeatsManager.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "terrain/TileGrid.hpp"
#include "ui/UICanvas.hpp"
#include "ui/pause/RunMenus.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;
using NAV = CharacterDialogue::NAV_INFO;

// Local to the room, so it is applied after parenting. kHandX counts from the fetcher but
// kFallbackX from the room, so moving this spot shifts the first and not the second. In an
// unscaled room the hand is at local x 52 + 63 = 115 and the fallback at 81.
constexpr engine::Vec3 kDecisionRoomSpot{52.0f, -242.5f, 2.0f};
constexpr float kPeekRange = 64.0f;
constexpr float kBelowRange = 20.0f;
constexpr float kHandX = 63.0f;
constexpr float kFallbackX = 81.0f;
// Serves twice: it ends the walk to the hand, and it decides which pair of jump animations the
// double plays.
constexpr float kUnderHandRange = 3.0f;
// The floor under the hand: row 34, columns 10 to 19 of the decision room.
constexpr int kFloorRow = 34;
constexpr int kFloorFirstColumn = 10;
constexpr int kFloorLastColumn = 19;
// The rope comes down 4 a step, swings back up and eases onto the hand's height.
constexpr float kRopeDrop = 4.0f;
constexpr float kRopeBounce = -4.0f;
constexpr float kRopeBounceAccel = 0.3f;
constexpr float kRopeMaxRise = 2.0f;
constexpr float kRopeSettle = 0.2f;
constexpr float kRopeHangBelow = 9.0f;
// The hero's jump to the hand, and the haul away.
constexpr float kJumpAbove = 10.0f;
constexpr float kJumpSpeed = 8.0f;
constexpr float kJumpDecel = 0.4f;
constexpr float kJumpMinSpeed = 3.0f;
// Frame events and the camera's look up.
constexpr int kPeekSettleFrame = 2;
constexpr int kRopeGrabFrame = 15;
constexpr int kRopeTautFrame = 18;
constexpr int kLeaveSortingOrder = 15;
constexpr int kCameraUpFrame = 10;
constexpr float kCameraUp = 50.0f;
constexpr float kCameraEasing = 8.0f;
constexpr float kCameraMaxSpeed = 1.0f;
constexpr float kCameraMaxAccel = 0.08f;
constexpr int kLeaveSwipeFrame = 89;
constexpr int kSwipeAfter = 24;
constexpr int kMusicFadeFrames = 500;
constexpr std::string_view kOfferKey = "<X>";
constexpr std::string_view kIconIndex = "index=1";
constexpr std::string_view kRaisedIconIndex = "index=7";

CharacterDialogue::LINE TermLine(std::string_view term)
{
    CharacterDialogue::LINE line;
    line.text = std::string(term);
    return line;
}
} // namespace

std::vector<AppearInRunCondition> Fetcher::GetAppearInRunConditions(Level& level)
{
    AppearInRunCondition condition;
    condition.conditionName = std::string(DECISION_ROOM);
    // The condition may be run after the room is gone, so it holds a handle and resolves it on
    // each call instead of keeping a raw pointer.
    const engine::Handle<Level> room(&level);
    condition.appearCondition = [room] {
        const Level* l = room.Get();
        if (!l || l->m_SpecialType != SpecialRoomType::DECISION_ROOM) return false;
        const StageController* stage = StageController::Instance();
        if (!stage) return false;
        const auto it = std::find(stage->levels.begin(), stage->levels.end(), l);
        // The first room has none before it, and end means the room is not in the stage. Both must
        // be ruled out before it - 1 is read; an empty list is caught too, as begin equals end.
        if (it == stage->levels.begin() || it == stage->levels.end()) return false;
        const Level* previous = *(it - 1);
        if (!previous || previous->IsTutorialChunk()) return false;
        // A room the snow globe will take has no one waiting in it.
        const SnowGlobeSequencePlayer* snowGlobe = SnowGlobeSequencePlayer::Instance();
        return !snowGlobe || !snowGlobe->DecisionRoomWillHaveSnowGlobe();
    };
    return {condition};
}

int Fetcher::PriceFor(float shopPriceValue)
{
    // The small addition keeps floor from losing a gem when the float product lands just under a
    // whole number: 29.99999 becomes 30.00009 and gives 30. Real fractions still round down, so
    // 37.5 gives 37.
    return static_cast<int>(std::floor(shopPriceValue * static_cast<float>(kBasePrice) + 1e-4f));
}

int Fetcher::GetPrice() { return PriceFor(DifficultySettings::GetValue(DifficultySettings::ID::SHOP_PRICE)); }

// Takes the state of the run only from facts. With enough gems the lines are 0 intro, 1 offer, 2
// confirm, 3 purchase. A first meeting outranks the snow globe when the intro is chosen.
CharacterDialogue Fetcher::BuildDecisionRoomDialogue(const DialogueFacts& facts)
{
    CharacterDialogue dialogue("Fetcher decision room");
    dialogue.m_Lines.push_back(TermLine(!facts.metBefore ? kIntroFirstEver : facts.stageHadSnowGlobe ? kIntroPostSnowGlobe : kIntro));
    const int price = PriceFor(facts.shopPriceValue);
    std::string offer = Utilities::TranslateAndReplaceKey(kOffer, {std::string(kOfferKey)}, price);
    if (facts.shopPriceValue > 1.0f) {
        // The search resumes behind the text just written, so each occurrence is swapped once and
        // the loop ends.
        for (size_t at = offer.find(kIconIndex); at != std::string::npos; at = offer.find(kIconIndex, at + kRaisedIconIndex.size()))
            offer.replace(at, kIconIndex.size(), kRaisedIconIndex);
    }
    dialogue.m_Lines.emplace_back(offer, ID::FETCHER, false, NAV::OK_BACK, true, &Fetcher::OnTransactionChoice);
    // Having exactly the price is enough: 50 gems against a price of 50 go on to the confirm line.
    // With 49 the purchase line is not added, so OnStartLine finds nothing to charge for.
    if (facts.gems < price) {
        dialogue.m_Lines.push_back(TermLine(kNotEnoughGems));
    } else {
        dialogue.m_Lines.emplace_back(std::string(kConfirm), ID::FETCHER, false, NAV::OK_BACK, false, &Fetcher::OnTransactionChoice);
        dialogue.m_Lines.push_back(TermLine(kPurchase));
    }
    return dialogue;
}

void Fetcher::OnTransactionChoice(CharacterDialogue& dialogue, int indexLine, bool accepted)
{
    if (accepted) return;
    dialogue.CutDialogueAfterLine(indexLine);
    dialogue.m_Lines.emplace_back(std::string(kDecline), ID::FETCHER, false, NAV::OK, false);
}

const CharacterDialogue* Fetcher::GetDialogueOverride()
{
    DialogueFacts facts;
    facts.metBefore = m_Npc && m_Npc->HasMetNPC();
    const SnowGlobeSequencePlayer* snowGlobe = SnowGlobeSequencePlayer::Instance();
    facts.stageHadSnowGlobe = snowGlobe && snowGlobe->StageHasHadSnowGlobe();
    facts.gems = StageController::GoldInRun;
    facts.shopPriceValue = DifficultySettings::GetValue(DifficultySettings::ID::SHOP_PRICE);
    // Kept in a member because the caller receives a pointer into it. Each call rebuilds it from
    // fresh facts, so a pointer from an earlier call does not preserve the earlier lines.
    m_Dialogue = BuildDecisionRoomDialogue(facts);
    return &*m_Dialogue;
}

// The event comes from the dialogue box and not from this character, hence the test that this NPC
// is the one talking. playerMadePurchase keeps a repeated line from charging twice.
void Fetcher::OnStartLine(const std::string& lineText)
{
    if (!m_Npc || !m_Npc->IsTalking() || playerMadePurchase) return;
    if (lineText.find(kPurchase) != std::string::npos) MakePurchase();
}

void Fetcher::MakePurchase()
{
    playerMadePurchase = true;
    const int price = GetPrice();
    // Takes no more than the hero holds, so a price of 60 with 45 gems left takes 45. The price is
    // worked out anew here and matches the offer as long as the difficulty setting has not changed
    // in between.
    const int paid = std::min(price, StageController::GoldInRun);
    StageController::UpdateGoldInRun(-paid);
    if (DigResults* results = DigResults::Instance()) results->OnSpentGold(paid);
    if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateGoldCounter(true);
    SoundManager::Play("ui_shop_purchase", 0.7f);
    if (FeatsManager::HasInstance()) FeatsManager::Instance().UnlockFeat(FeatsManager::FEAT_ID::FIRST_PURCHASE, true);
    engine::Log::Info("fetcher: the hero pays " + std::to_string(price) + " gems to go back up");
}

// After a decline this returns at once and the fetcher goes on waiting. After a purchase m_Phase
// stays WAITING through the jump animation; the delegate at that animation's end moves it on to
// ROPE_DOWN.
void Fetcher::OnDialogueStartClosing(const CharacterDialogue& /*dialogue*/)
{
    if (!playerMadePurchase || m_Phase != PHASE::WAITING) return;
    if (m_Animated) m_Animated->PlayAnimation(ANIM_JUMP, true);
    m_JumpFinished = false;
    SetInteractable(false);
    // Swipe enables input again under this same key. The two must stay paired, or the hero would
    // reach the surface with this block still in place.
    if (PlayerInput::instance) PlayerInput::instance->DisableInput(std::string(INPUT_FETCHER_RETURN_TO_OVERWORLD), true, true);
    if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(false);
    if (Player* hero = StageController::CurrentHero(); hero && hero->m_IsSmall) hero->ReGrow();
    m_IsSkippable = true;
    m_IsUsingSkipInput = true;
    const engine::Handle<Fetcher> self(this);
    SkippableSequence::ListenForSkip(*this, *this, [self] {
        if (Fetcher* f = self.Get()) f->OnSkip();
    });
}

// The argument goes straight to SetEnabled: false switches the bubble off, true switches it on.
void Fetcher::SetInteractable(bool hidden)
{
    if (m_Npc && m_Npc->m_InfoBubble.Get()) m_Npc->m_InfoBubble.Get()->SetEnabled(hidden);
}

engine::Vec3 Fetcher::Position() const { return GetObject().Position(); }

bool Fetcher::ShouldPeek() const
{
    const Player* hero = StageController::CurrentHero();
    if (!hero) return false;
    const engine::Vec3 h = hero->GetObject().Position();
    // There is no lower limit on height, only an upper one. With the fetcher at (100, 0), a hero
    // at (160, -50) makes it peek; one at (170, -50) or (160, 20) does not.
    return std::abs(h.x - Position().x) <= kPeekRange && h.y < Position().y + kBelowRange;
}

float Fetcher::GetXTargetPositionUnderHand() const { return Position().x + kHandX; }

// Answers no whenever it cannot tell: a missing level, generator, well or grid, or a well that is
// locked or not NORMAL. WalkHeroUnderHand then picks the fallback spot, provided there is a level
// to measure it from.
bool Fetcher::DetectFloor() const
{
    const Level* level = m_Npc ? m_Npc->CurrentLevel() : nullptr;
    if (!level) return false;
    const LevelGenerator* generator = LevelGenerator::Current();
    if (!generator) return false;
    const WellParametersPtr& well = generator->m_VeravaRoomWellParameters[level->m_FlippedX ? 1 : 0];
    if (!well || well->locked || well->wellType != WellType::NORMAL) return false;
    const TileGrid* grid = level->FrontGrid();
    if (!grid) return false;
    for (int x = kFloorFirstColumn; x <= kFloorLastColumn; ++x) {
        const TileGrid::TILE tile = grid->GetTile(x, kFloorRow);
        // A tile counts as floor if it is diggable or blocks water. One tile with neither is
        // enough to fail the whole row.
        if (!tile.m_DiggableTile && (tile.m_Properties & TileGrid::BLOCKS_WATER) == 0) return false;
    }
    return true;
}

void Fetcher::OnCreateDynamically(Level& level)
{
    GetObject().SetParent(&level.GetObject(), true);
    GetObject().SetLocalPosition(kDecisionRoomSpot);
    if (m_Npc) {
        m_Npc->m_CustomAnimControl = true;
        m_Npc->m_LookAtPlayerDuringDialogue = false;
        m_Npc->m_SaveHasMetNPC = true;
        if (InfoBubble* bubble = m_Npc->m_InfoBubble.Get()) bubble->m_UseTunnelInRunCondition = false;
    }
    const engine::Vec3 at = GetObject().Position();
    engine::Log::Info("fetcher: waits in '" + level.LevelName() + "' at (" + std::to_string(static_cast<int>(at.x)) + ", " +
                      std::to_string(static_cast<int>(at.y)) + ")");
}

void Fetcher::OnInit() { SetUpAnimationEvents(); }

void Fetcher::OnEnable()
{
    SkippableSequence::Register(SkippableSequence::Slot::FETCHER, this);
    const engine::Handle<Fetcher> self(this);
    m_StartLineToken = DialogueBox::OnStartLineEvent().Add([self](const std::string& line) {
        if (Fetcher* f = self.Get()) f->OnStartLine(line);
    });
}

void Fetcher::OnDisable()
{
    SkippableSequence::Unregister(SkippableSequence::Slot::FETCHER, this);
    if (m_StartLineToken) DialogueBox::OnStartLineEvent().Remove(m_StartLineToken);
    m_StartLineToken = 0;
}

void Fetcher::SetUpAnimationEvents()
{
    // The flag is set only once m_Animated exists, so a call that comes too early leaves a later
    // one free to register. After that it prevents a second registration.
    if (m_EventsSet || !m_Animated) return;
    m_EventsSet = true;
    const engine::Handle<Fetcher> self(this);
    m_Animated->SetEndOfAnimDelegate(ANIM_JUMP, [self] {
        Fetcher* f = self.Get();
        if (!f) return;
        // From here two things run side by side in OnFixedUpdate: this flag lets the hero be
        // walked under the hand, and ROPE_DOWN lowers the rope. StartHeroJump clears the flag,
        // which ends the walking.
        f->m_JumpFinished = true;
        if (f->m_Rope) {
            f->m_Rope->SetActive(true);
            f->m_Phase = PHASE::ROPE_DOWN;
        }
    });
    m_Animated->SetAnimFrameDelegate(ANIM_JUMP, 15, [] { SoundManager::Play("player_land_slam", 1.0f); });
    m_Animated->SetEndOfAnimDelegate(ANIM_JUMP_LEAVE, [self] {
        if (Fetcher* f = self.Get()) f->StartHeroJump();
    });
    // Ten frames into the leap the camera looks up after the fetcher.
    m_Animated->SetAnimTimerDelegate(ANIM_JUMP, kCameraUpFrame, [] {
        if (CameraController* camera = CameraController::Instance()) {
            const engine::Vec3 c = camera->GetObject().Position();
            camera->SetCameraOnManualTarget({c.x, c.y + kCameraUp, c.z}, true, kCameraEasing, kCameraMaxSpeed, kCameraMaxAccel, false);
        }
        SoundManager::Play("player_air_swoosh", 1.0f);
    });
    m_Animated->SetAnimFrameDelegate(ANIM_PEEK, kPeekSettleFrame, [self] {
        Fetcher* f = self.Get();
        if (!f) return;
        const engine::Vec3 p = f->Position();
        f->GetObject().SetPosition({p.x, p.y, 0.0f});
        if (f->m_Npc && f->m_Npc->m_SpriteRenderer) {
            f->m_Npc->m_SpriteRenderer->SetSortingLayerName("Default");
            f->m_Npc->m_SpriteRenderer->SetSortingOrder(0);
        }
    });
    // The hand takes the rope: it is pulled up taut, and the handle stops swinging.
    m_Animated->SetAnimFrameDelegate(ANIM_JUMP_LEAVE, kRopeGrabFrame, [self] {
        Fetcher* f = self.Get();
        if (!f) return;
        f->PlaceRope(yHandleTargetOffset - kRopeHangBelow);
        if (f->m_Npc && f->m_Npc->m_SpriteRenderer) f->m_Npc->m_SpriteRenderer->SetSortingOrder(kLeaveSortingOrder);
        if (f->m_HandleAnimated) {
            f->m_HandleAnimated->SetCurrentFrame(0);
            f->m_HandleAnimated->StopCurrentAnimation();
        }
        SoundManager::Play("grave_slot", 0.7f);
    });
    m_Animated->SetAnimFrameDelegate(ANIM_JUMP_LEAVE, kRopeTautFrame, [self] {
        if (Fetcher* f = self.Get()) f->PlaceRope(yHandleTargetOffset);
    });
}

void Fetcher::PlaceRope(float aboveFetcher)
{
    if (!m_Rope) return;
    const engine::Vec3 at = m_Rope->Position();
    m_Rope->SetPosition({at.x, Position().y + aboveFetcher, 0.0f});
}

void Fetcher::OnFixedUpdate()
{
    if (!m_Npc) return;
    if (!m_Placed) {
        // Set before the check, so placing is tried once only. A fetcher that appears under
        // another condition keeps the position it has.
        m_Placed = true;
        const auto& condition = m_Npc->CurrentAppearInRunCondition();
        if (Level* level = m_Npc->CurrentLevel(); level && condition && condition->conditionName == DECISION_ROOM)
            OnCreateDynamically(*level);
    }
    Player* hero = StageController::CurrentHero();
    // Nothing below runs until the hero has come lower than 20 above the fetcher, which at local y
    // -242.5 means below -222.5 in the room.
    if (m_Phase == PHASE::HIDDEN) {
        if (hero && hero->GetObject().Position().y < Position().y + kBelowRange) {
            m_HasPlayedStartAnim = true;
            if (m_Animated) m_Animated->PlayAnimation(ANIM_HIDE_START, true);
            m_Phase = PHASE::WAITING;
        }
        return;
    }
    // While the double hangs on, the hero is where it is.
    if (hero && m_FakeQz && m_FakeQz->ActiveInHierarchy()) {
        // This runs before HeroJumpStep moves the double, so the hero trails it by one step. The
        // hero keeps its own z.
        const engine::Vec3 at = m_FakeQz->Position();
        engine::SceneObject& object = hero->GetObject();
        SessionServices::Hero().SetPosition(object, {at.x, at.y, object.Position().z});
    }
    // Zero means the timer is not running. Once set to 1 it reaches 25 on the 24th step after
    // that, and the swipe follows.
    if (willSwipeTimer > 0 && ++willSwipeTimer > kSwipeAfter) Swipe();
    const std::string current = m_Animated ? m_Animated->GetCurrentAnimation() : std::string();
    if (m_Phase == PHASE::WAITING && current == ANIM_HIDE && ShouldPeek()) {
        m_Animated->PlayAnimation(ANIM_PEEK, true);
        SoundManager::Play("player_air_swoosh", 0.7f);
    } else if (m_JumpFinished && m_Phase != PHASE::LEAVING && m_Phase != PHASE::GONE) {
        WalkHeroUnderHand();
    } else if (current == ANIM_LEAVE && m_Animated) {
        const int t = m_Animated->AnimationTimer();
        // The first frames give a negative step, -0.65 at t = 0, so the fetcher sinks before it
        // rises. From t = 20 it climbs, by 1.35 a step at t = 60, and the cap of 4 would take hold
        // at t = 140.
        GetObject().SetPosition(Position() + engine::Vec3{0.0f, std::min(static_cast<float>(t) / 30.0f - 0.65f, 4.0f), 0.0f});
        if (willSwipeTimer == 0 && t > kLeaveSwipeFrame) willSwipeTimer = 1;
    }
    if (m_Phase == PHASE::ROPE_DOWN || m_Phase == PHASE::ROPE_SWING) RopeStep();
    if (m_Phase == PHASE::JUMP_START || m_Phase == PHASE::JUMP_UP) HeroJumpStep();
}

void Fetcher::WalkHeroUnderHand()
{
    Player* hero = StageController::CurrentHero();
    const Level* level = m_Npc ? m_Npc->CurrentLevel() : nullptr;
    if (!hero) return;
    // Without a level the hand is the target even though DetectFloor says no, because the fallback
    // is measured from the level.
    const float target = DetectFloor() || !level ? GetXTargetPositionUnderHand() : level->GetObject().Position().x + kFallbackX;
    engine::SceneObject& object = hero->GetObject();
    const float x = object.Position().x;
    // Auto-walk is asked for again on each step until the hero is within 3 units. The hero is then
    // put exactly on the target, so later steps find it there and hold it in place.
    if (std::abs(x - target) >= kUnderHandRange) {
        if (x < target) hero->AutoWalkRight();
        else hero->AutoWalkLeft();
        return;
    }
    hero->StopAutoWalk();
    hero->FlipImmediate(true);
    SessionServices::Hero().SetPosition(object, {target, object.Position().y, object.Position().z});
    hero->ResetStates(false, true, false, false, false, false, false, false);
}

void Fetcher::RopeStep()
{
    if (!m_Rope) return;
    const float target = Position().y + yHandleTargetOffset;
    engine::Vec3 at = m_Rope->Position();
    // m_RopeSwinging is required because the rope also passes the target on its way down, where it
    // must not settle. The easing only ever closes a tenth of the gap, so the last 0.2 is closed
    // by a snap.
    if (std::abs(at.y - target) <= kRopeSettle && m_RopeSwinging) {
        m_Rope->SetPosition({at.x, target, 0.0f});
        // Leaving the rope phases stops RopeStep, so the frame events of ANIM_JUMP_LEAVE can place
        // the rope themselves. HeroJumpStep holds back until StartHeroJump, at that animation's
        // end, has activated the double.
        m_Phase = PHASE::JUMP_START;
        if (m_Animated) m_Animated->PlayAnimation(ANIM_JUMP_LEAVE, true);
        return;
    }
    if (m_Phase == PHASE::ROPE_DOWN) {
        at.y -= kRopeDrop;
        if (at.y <= target) {
            m_Phase = PHASE::ROPE_SWING;
            m_RopeSpeed = kRopeBounce;
        }
    }
    // A separate test and not an else, so the step that reaches the target already swings. The
    // speed goes from -4 to 2 in about 20 steps; the rope dips some 25 units and is still about 17
    // below when the easing takes over.
    if (m_Phase == PHASE::ROPE_SWING) {
        if (!m_RopeSwinging) {
            m_RopeSpeed += kRopeBounceAccel;
            if (m_RopeSpeed >= kRopeMaxRise) m_RopeSwinging = true;
        } else {
            // A rope 17 below the target moves up 1.7, then about 1.5, and so on; beyond 20 units
            // the cap of 2 applies.
            m_RopeSpeed = std::min((target - at.y) / 10.0f, kRopeMaxRise);
        }
        at.y += m_RopeSpeed;
    }
    m_Rope->SetPosition(at);
}

void Fetcher::StartHeroJump()
{
    Player* hero = StageController::CurrentHero();
    m_JumpFinished = false;
    // With no hero or no double there is no jump to show, so the fetcher leaves at once and the
    // haul still runs to its end.
    if (!hero || !m_FakeQz) {
        m_Phase = PHASE::LEAVING;
        if (m_Animated) m_Animated->PlayAnimation(ANIM_LEAVE, true);
        return;
    }
    const engine::Vec3 h = hero->GetObject().Position();
    hero->GetObject().SetActive(false);
    m_FakeQz->SetActive(true);
    m_FakeQz->SetPosition({h.x, h.y, 0.0f});
    // A hero waiting at the fallback spot, 34 units from the hand in an unscaled room, gets the
    // NORMAL pair of animations instead.
    m_QzUnderHand = std::abs(h.x - GetXTargetPositionUnderHand()) <= kUnderHandRange;
    if (RecolourDelvar* colours = m_FakeQz->GetComponent<RecolourDelvar>()) colours->DoUpdate();
    if (m_FakeQzAnimated) m_FakeQzAnimated->PlayAnimation(m_QzUnderHand ? ANIM_QZ_JUMP_TEL : ANIM_QZ_JUMP_TEL_NORMAL, true);
    m_JumpTargetY = Position().y + kJumpAbove;
    m_JumpSpeed = kJumpSpeed;
    m_Phase = PHASE::JUMP_START;
}

void Fetcher::HeroJumpStep()
{
    if (!m_FakeQz || !m_FakeQz->ActiveInHierarchy()) return;
    if (m_Phase == PHASE::JUMP_START) {
        // The crouch plays out before the leap.
        if (m_FakeQzAnimated && !m_FakeQzAnimated->HasFinished()) return;
        if (m_FakeQzAnimated) m_FakeQzAnimated->PlayAnimation(m_QzUnderHand ? ANIM_QZ_JUMP : ANIM_QZ_JUMP_NORMAL, true);
        // There is no return here, so the rise begins in the same step. The phase change keeps the
        // leap animation from being restarted on each step.
        m_Phase = PHASE::JUMP_UP;
    }
    engine::Vec3 at = m_FakeQz->Position();
    // Halves the sideways gap each step: 34, 17, 8.5 and so on.
    at.x += (GetXTargetPositionUnderHand() - at.x) * 0.5f;
    at.y += m_JumpSpeed;
    // The lower limit of 3 keeps the double rising until it reaches the target, however far that
    // is. Over 40 units the steps are 8, 7.6, 7.2, 6.8, 6.4 and 6; the sixth would reach 42 and is
    // held at 40.
    m_JumpSpeed = std::max(m_JumpSpeed - kJumpDecel, kJumpMinSpeed);
    if (at.y >= m_JumpTargetY) {
        at.y = m_JumpTargetY;
        at.z = 0.0f;
        if (m_FakeQzAnimated) m_FakeQzAnimated->PlayAnimation(ANIM_IDLE, true);
        if (engine::SceneObject* effect = m_FakeQz->FindChild("effect")) effect->SetActive(true);
        SoundManager::Play("chest_locked", 0.7f, false, 4);
        m_Phase = PHASE::LEAVING;
        if (m_Animated) m_Animated->PlayAnimation(ANIM_LEAVE, true);
    }
    m_FakeQz->SetPosition(at);
}

void Fetcher::OnSkip() { Swipe(); }

void Fetcher::Swipe()
{
    // Swipe can be reached by the skip and by the timer, and OnFixedUpdate may start the timer
    // again while ANIM_LEAVE still plays. Without this guard the return would be triggered more
    // than once.
    if (hasSwiped) return;
    hasSwiped = true;
    m_Phase = PHASE::GONE;
    willSwipeTimer = 0;
    if (StageController* stage = StageController::Instance()) stage->FadeOutMusicForDuration(kMusicFadeFrames);
    engine::Log::Info("fetcher: hauls the hero back to the surface");
    auto backToSurface = [] {
        if (PlayerInput::instance) PlayerInput::instance->EnableInput(INPUT_FETCHER_RETURN_TO_OVERWORLD);
        ReturnToSurfaceMenu::DoReturnToSurface(false);
    };
    TransitionController* transition = TransitionController::Instance();
    // When there is no transition, or FadeIn returns false, the return is made directly. Otherwise
    // input would stay disabled and the hero would be left in the room.
    if (!transition || !transition->FadeIn(TransitionController::SCENE::GAME, backToSurface)) backToSurface();
}
