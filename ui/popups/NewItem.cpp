/*
 * Runs the new-item box from opening to closing. Open and OpenWithText fill and activate the box
 * and arm a wait condition; OnFixedUpdate holds the presentation back until the hero stands, or a
 * limit passes, and then ShowItem freezes the world if asked, poses the hero and starts the ring
 * clip. From there the timed events of two clips, dispatched by OnClipEvent, show the icon, settle
 * the ring and finish the close. Clips, sparkles and beams run on real time, so they keep moving
 * while the world is frozen. FinishClose undoes what opening took: the freeze, the pose and the
 * hero's input.
 */
#include "ui/popups/NewItem.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "ui/popups/SharedFreeze.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr float kNewItemSlotSize = 24.0f;
constexpr float kNewItemPromptY = 45.0f;
constexpr engine::Vec2 kNewItemOkTop{218.0f, -25.5f};
constexpr engine::Vec2 kNewItemOkBottom{-218.0f, 25.5f};
constexpr engine::Vec2 kNewItemSparkleSize{6.0f, 6.0f};
constexpr engine::Vec2 kNewItemBeamSize{8.0f, 60.0f};
constexpr engine::Vec2 kNewItemDiagonalBeamSize{8.0f, 80.0f};

Player* NewItemHero()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_Player : nullptr;
}

// A missing hero answers false here, so Open tests for that case separately and treats it as an
// ordinary wait.
bool NewItemHeroCanPose(const Player* hero) { return hero && !hero->IsState(Player::INSIDE_CELL); }

engine::UiImage& NewItemImage(engine::SceneObject& parent, const char* name, std::string_view sprite, engine::Vec2 size)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectOf(o).SetSizeDelta(size);
    auto& image = o.AddComponent<engine::UiImage>();
    image.SetSprite(engine::SpriteLibrary::Get(sprite));
    // Pictures let clicks through by default; Build turns this back on for the OK button alone.
    image.SetRaycastTarget(false);
    return image;
}

void NewItemSetActive(const engine::Handle<engine::SceneObject>& o, bool active)
{
    if (engine::SceneObject* p = o.Get()) p->SetActive(active);
}
} // namespace

engine::Event<>& NewItem::OnCloseUIEvent()
{
    // One event shared by every box, created on the first call, so listeners can subscribe before
    // any box is built.
    static engine::Event<> s_Event;
    return s_Event;
}

NewItem& NewItem::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("New item box");
    // Inactive before the component and its children are attached, so nothing is seen while the
    // box is being put together.
    root.SetActive(false);
    engine::RectOf(root);
    auto& box = root.AddComponent<NewItem>();

    // The description box first: the ring and the item rise in front of it.
    box.m_ItemDescriptionBox = &ItemDescriptionBox::Build(root);
    engine::SceneObject& boxObject = box.m_ItemDescriptionBox->GetObject();
    engine::UiImage& prompt = NewItemImage(boxObject, "Nav info", "ui prompt ok", {16.0f, 16.0f});
    box.m_NavInfo = &prompt.GetObject();
    engine::UiImage& ok = NewItemImage(root, "OK button", "ui touch ok", {24.0f, 24.0f});
    ok.SetRaycastTarget(true);
    box.m_OKButton = &ok.GetObject().AddComponent<SimpleButton>();
    // The ring: two plain children first, then the two animated layers (children 2 and 3).
    engine::SceneObject& ring = root.CreateChild("Light circle");
    engine::RectOf(ring).SetSizeDelta({kRingSpawnSize, kRingSpawnSize});
    ring.CreateChild("Glow");
    ring.CreateChild("Beams");
    box.m_RingLayer1 = &engine::RectOf(NewItemImage(ring, "Ring layer 1", "new item ring", {kRingSpawnSize, kRingSpawnSize}).GetObject());
    box.m_RingLayer2 = &engine::RectOf(NewItemImage(ring, "Ring layer 2", "new item ring inner", {kRingSpawnSize, kRingSpawnSize}).GetObject());
    // Light, not paint: the placeholder pictures show through warm and half clear.
    box.m_RingLayer1->GetObject().GetComponent<engine::UiImage>()->SetColor({1.0f, 0.85f, 0.4f, 0.55f});
    box.m_RingLayer2->GetObject().GetComponent<engine::UiImage>()->SetColor({1.0f, 1.0f, 0.75f, 0.45f});
    box.m_LightCircle = &ring;
    ring.SetActive(false);

    engine::SceneObject& slot = root.CreateChild("Item slot");
    engine::RectOf(slot).SetSizeDelta({kNewItemSlotSize, kNewItemSlotSize});
    box.m_SlotIcon = &NewItemImage(slot, "Icon", "", {kNewItemSlotSize, kNewItemSlotSize});
    box.m_UIShopItem = &slot;
    slot.SetActive(false);

    return box;
}

// Measured from the middle of the screen: HEIGHT less the margin of 33. A HEIGHT of 120 gives 87
// here and -87 in GetBottomPosY. Without a camera the height counts as 0.
float NewItem::GetTopPosY() const
{
    const CameraController* camera = CameraController::Instance();
    return (camera ? camera->HEIGHT : 0.0f) - kEdgeMargin;
}

float NewItem::GetBottomPosY() const
{
    const CameraController* camera = CameraController::Instance();
    return kEdgeMargin - (camera ? camera->HEIGHT : 0.0f);
}

// Turns false as soon as Close begins, although the object stays active until the ring's despawn
// clip has ended.
bool NewItem::IsOpen() const { return GetObject().ActiveInHierarchy() && !m_Closing; }

// Gives a freshly activated box its starting state. Open and OpenWithText activate the object
// before they set their own condition, so this default does not overwrite PLAYER_CANT_PLAY_ANIM.
void NewItem::OnEnable()
{
    m_Timer = 0;
    m_WaitForGroundedTimer = 0;
    m_Closing = false;
    m_OpenCondition = OPEN_CONDITION::WAIT_FOR_PLAYER_GROUNDED;
    LayoutPrompts();
}

void NewItem::OnDisable()
{
    // The sparkles and beams end with the box.
    m_SparkleCor = {};
    m_BeamCor = {};
    // When an event closes the box from inside StepClip, clearing these flags is also what ends
    // that loop.
    m_SlotClip.running = false;
    m_RingClip.running = false;
}

// Shows either the key prompt or the touch button, never both; without a PlayerInput the touch
// button wins. It depends on m_TopScreen, which is why Open calls it again after setting that
// field.
void NewItem::LayoutPrompts()
{
    const PlayerInput* input = PlayerInput::instance;
    const bool keys = input && input->ControlType() == PlayerInput::CONTROL_TYPE::KEYS;
    if (engine::SceneObject* nav = m_NavInfo.Get()) {
        // The prompt sits on the inner side of the description box: 45 below it when the box is at
        // the top of the screen, 45 above it when at the bottom.
        engine::RectOf(*nav).SetAnchoredPosition({0.0f, m_TopScreen ? -kNewItemPromptY : kNewItemPromptY});
        nav->SetActive(keys);
    }
    if (SimpleButton* ok = m_OKButton.Get()) {
        ok->GetObject().SetActive(!keys);
        engine::RectOf(ok->GetObject()).SetAnchoredPosition(m_TopScreen ? kNewItemOkTop : kNewItemOkBottom);
    }
}

// Prepares everything but presents nothing yet: the description starts scrolling at once, while
// the ring, the icon, the freeze and the jingle wait for ShowItem.
void NewItem::Open(const UpgradeItem& item, bool willFreezeGame, std::function<void()> onClose, bool playSound,
                   bool topScreen, bool showTypeInfo, bool inOverworld, bool showTypeAsUnlock)
{
    engine::Log::Info("new item box: " + item.m_ID);
    GetObject().SetActive(true);
    m_ShouldFreezeGame = willFreezeGame;
    m_Item = item;
    m_HasItem = true;
    m_PosePlayed = false;
    if (engine::UiImage* icon = m_SlotIcon.Get()) icon->SetSprite(engine::SpriteLibrary::Get(item.m_ItemSprite));
    // Hidden until ShowItem has worked out where the hero is; otherwise they could appear at the
    // place of an earlier showing.
    NewItemSetActive(m_LightCircle, false);
    NewItemSetActive(m_UIShopItem, false);
    m_TopScreen = topScreen;
    if (ItemDescriptionBox* box = m_ItemDescriptionBox.Get()) {
        engine::RectTransform& rect = engine::RectOf(box->GetObject());
        rect.SetAnchoredPosition({rect.AnchoredPosition().x, topScreen ? GetTopPosY() : GetBottomPosY()});
    }
    LayoutPrompts();
    if (ItemDescriptionBox* box = m_ItemDescriptionBox.Get()) {
        box->DisplayTextScroll(item, false, showTypeInfo, inOverworld, showTypeAsUnlock);
    }
    Player* hero = NewItemHero();
    if (NewItemHeroCanPose(hero) || !hero) {
        m_OpenCondition = OPEN_CONDITION::WAIT_FOR_PLAYER_GROUNDED;
    } else {
        // A hero inside a cell cannot strike the pose, so there is no landing to wait for. His
        // input is taken now, and the next fixed step shows the item.
        m_OpenCondition = OPEN_CONDITION::PLAYER_CANT_PLAY_ANIM;
        hero->DisablePlayerInput();
        m_PlayerInputTaken = true;
    }
    m_WaitForGroundedTimer = 0;
    if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateItemState();
    oneTimeOnNewItemBoxClose = std::move(onClose);
    playSoundOnOpen = playSound;
}

// Message form of the box. Clearing m_HasItem is what switches the rest over: ShowItem skips the
// pose, ring and jingle, the ShowIcon event does nothing, and Close ends without despawn clips.
void NewItem::OpenWithText(std::string_view text, bool willFreezeGame)
{
    m_ShouldFreezeGame = willFreezeGame;
    m_HasItem = false;
    m_Item = UpgradeItem{};
    m_PosePlayed = false;
    GetObject().SetActive(true);
    if (ItemDescriptionBox* box = m_ItemDescriptionBox.Get()) box->DisplayTextScroll(text, false);
    m_OpenCondition = OPEN_CONDITION::WAIT_FOR_PLAYER_GROUNDED;
    m_WaitForGroundedTimer = 0;
    if (engine::UiImage* icon = m_SlotIcon.Get()) icon->GetObject().SetActive(false);
    NewItemSetActive(m_LightCircle, false);
    if (Player* hero = NewItemHero()) {
        hero->DisablePlayerInput();
        m_PlayerInputTaken = true;
    }
    if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateItemState();
    playSoundOnOpen = false;
}

// Polls until the box may be presented. A missing hero counts as grounded, but a panning camera
// still delays the box.
void NewItem::OnFixedUpdate()
{
    if (m_OpenCondition == OPEN_CONDITION::NONE || m_Closing) return;
    if (m_OpenCondition == OPEN_CONDITION::WAIT_FOR_PLAYER_GROUNDED) ++m_WaitForGroundedTimer;
    const CameraController* camera = CameraController::Instance();
    const bool panning = camera && camera->Panning();
    const Player* hero = NewItemHero();
    const bool grounded = !hero || hero->IsGrounded();
    // The wait is bounded so a hero who never lands cannot hold the box back: the counter passes
    // 30 on the 31st waiting step, and the item is shown regardless.
    if ((!panning && grounded) || m_WaitForGroundedTimer > kMaxGroundedWait ||
        m_OpenCondition == OPEN_CONDITION::PLAYER_CANT_PLAY_ANIM) {
        ShowItem();
        // NONE stops the polling and also tells Close that the item has been presented and needs
        // its despawn clips.
        m_OpenCondition = OPEN_CONDITION::NONE;
    }
}

// Takes the freeze here and not in Open, because a hero still in the air needs the world running
// in order to land. The name and instance id must match those FinishClose releases.
void NewItem::ShowItem()
{
    if (m_ShouldFreezeGame) SharedFreeze::Hold(kFreezeName, InstanceId(), TimeScaleBypass::CATEGORY::ALL);
    Player* hero = NewItemHero();
    if (hero && hero->GetCurrentAnimation().find("bubble frog") != std::string::npos) hero->JumpOutOfBubbleFrog(false, true, false);
    if (hero) {
        hero->DisablePlayerInput();
        m_PlayerInputTaken = true;
    }
    // The SpawnEnd event of an earlier showing left this layer at 68, so it goes back to 78 before
    // the spawn clip runs again.
    if (engine::RectTransform* layer2 = m_RingLayer2.Get()) layer2->SetSizeDelta({kRingSpawnSize, kRingSpawnSize});
    // For a message the clip still runs, but the ring stays inactive and there is no icon to show.
    if (!m_HasItem) {
        StartClip(m_RingClip, kRingSpawnClip, {"ShowIcon", "SpawnEnd"});
        return;
    }
    if (engine::UiImage* icon = m_SlotIcon.Get()) icon->GetObject().SetActive(false);
    const bool pose = NewItemHeroCanPose(hero);
    if (pose) {
        // kPoseOffset is not mirrored (x is always -23), so the hero's facing is fixed before the
        // pose starts.
        hero->FlipImmediate(false);
        hero->StartNewItemPrize();
        m_PosePlayed = true;
    }
    // Turns the hero's world position into an offset from the camera. Hero at (120, 40) and camera
    // at (100, 30) give (20, 10); the pose offset makes that (-3, 57), the plain one (20, 65).
    // Without a hero the result is just (0, 55).
    engine::Vec2 at{};
    if (hero) {
        const CameraController* camera = CameraController::Instance();
        const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
        const engine::Vec3 h = hero->GetObject().Position();
        at = {h.x - c.x, h.y - c.y};
    }
    at = at + (pose ? kPoseOffset : kNoPoseOffset);
    for (const auto* o : {&m_UIShopItem, &m_LightCircle}) {
        if (engine::SceneObject* p = o->Get()) {
            engine::RectOf(*p).SetAnchoredPosition(at);
            p->SetActive(true);
        }
    }
    StartClip(m_RingClip, kRingSpawnClip, {"ShowIcon", "SpawnEnd"});
    m_SparklesMade = 0;
    m_BeamsMade = 0;
    // Both handles are kept in members so that OnDisable can end the routines early.
    m_SparkleCor = StartRoutine(SpawnSparkle());
    m_BeamCor = StartRoutine(SpawnLightBeam());
    if (playSoundOnOpen) {
        SoundManager::Play(kJingle, 0.7f, false, 0, false, 1.0f, 0);
    }
}

// Needs a live m_LightCircle, as it is dereferenced unchecked. Both routines therefore test the
// handle after each wait and before each piece.
engine::SceneObject& NewItem::MakeRingPiece(std::string_view sprite, engine::Vec2 at, engine::Vec2 size)
{
    engine::SceneObject& ring = *m_LightCircle.Get();
    engine::UiImage& image = NewItemImage(ring, "piece", sprite, size);
    image.SetColor({1.0f, 0.95f, 0.65f, 0.6f});
    engine::RectOf(image.GetObject()).SetAnchoredPosition(at);
    return image.GetObject();
}

// One sparkle every 0.15 seconds, up to 100, which is about 15 seconds unless the box closes
// first. Positions fall within 90 units of the ring's centre on both axes.
engine::Routine NewItem::SpawnSparkle()
{
    for (int i = 0; i < kSparkles; ++i) {
        if (!m_LightCircle) co_return;
        // Cosmetic and on real time: the system generator, never the run's.
        const float r1 = Utilities::srand(-1.0f, 1.0f);
        const float r2 = Utilities::srand(-1.0f, 1.0f);
        engine::SceneObject& sparkle = MakeRingPiece(m_SparklePrefab, {r1 * kSparkleSpread, r2 * kSparkleSpread}, kNewItemSparkleSize);
        engine::Vec3 local = sparkle.LocalPosition();
        sparkle.SetLocalPosition({local.x, local.y, -5.0f});
        ++m_SparklesMade;
        co_await engine::WaitRealSeconds(kSparkleGapSeconds);
    }
}

// Five beams, at about 0.2, 0.3, 0.4, 0.5 and 0.6 seconds after the start.
engine::Routine NewItem::SpawnLightBeam()
{
    co_await engine::WaitRealSeconds(kBeamDelaySeconds);
    struct Beam {
        bool diagonal;
        engine::Vec2 placed;
        engine::Vec2 moved;
        float turn;
    };
    static constexpr Beam kBeams[] = {{false, {0, 0}, {-40, 0}, 90.0f},
                                      {false, {0, 0}, {0, 40}, 0.0f},
                                      {true, {100, 0}, {10, 20}, 0.0f},
                                      {false, {0, 0}, {40, 0}, -90.0f},
                                      {true, {100, 0}, {-40, 20}, 90.0f}};
    for (size_t i = 0; i < std::size(kBeams); ++i) {
        if (!m_LightCircle) co_return;
        const Beam& b = kBeams[i];
        // The table keeps a base place and a shift, and the piece goes at their sum: the third
        // beam lands at (110, 20), the fifth at (60, 20).
        engine::SceneObject& beam = MakeRingPiece(b.diagonal ? m_LightBeamsDiagonal : m_LightBeamsVertical, b.placed + b.moved,
                                                  b.diagonal ? kNewItemDiagonalBeamSize : kNewItemBeamSize);
        if (b.turn != 0.0f) beam.SetLocalRotation(b.turn);
        ++m_BeamsMade;
        if (i + 1 < std::size(kBeams)) co_await engine::WaitRealSeconds(kBeamGapSeconds);
    }
}

// Restarts the run from its beginning. The fallback events are those the box cannot do without;
// they are used when the clip is missing or has no events, so a close still reaches DespawnEnd.
void NewItem::StartClip(ClipRun& run, std::string_view clip, std::vector<std::string> fallbackEvents)
{
    run.clip = std::string(clip);
    run.elapsed = 0.0;
    run.next = 0;
    const std::vector<PanelClipEvent>* events = PanelClips::Find(clip);
    if (!events || events->empty()) {
        // Without its clip the box still moves on: the clip's events run now.
        engine::Log::Error("new item box: clip '" + std::string(clip) + "' is missing; its events run at once");
        run.running = false;
        for (const std::string& e : fallbackEvents) OnClipEvent(e);
        return;
    }
    run.running = true;
    // A step of zero fires events placed at time 0 within this call instead of a frame later.
    StepClip(run, 0.0);
}

void NewItem::StepClip(ClipRun& run, double seconds)
{
    if (!run.running) return;
    run.elapsed += seconds;
    const std::vector<PanelClipEvent>* events = PanelClips::Find(run.clip);
    if (!events) {
        run.running = false;
        return;
    }
    // A long frame can pass several events, and they then fire in order. The running flag is
    // tested each time because a handler may close the box, which stops the run.
    while (run.running && run.next < events->size() && (*events)[run.next].timeSeconds <= run.elapsed) {
        const std::string event = (*events)[run.next++].event;
        OnClipEvent(event);
    }
    if (run.next >= events->size()) run.running = false;
}

void NewItem::OnClipEvent(std::string_view event)
{
    if (event == "ShowIcon") {
        if (!m_HasItem) return;
        if (engine::UiImage* icon = m_SlotIcon.Get()) icon->GetObject().SetActive(true);
        // The ring's clip starts the slot's clip. The two have separate runs, so the ring's loop
        // in StepClip is not disturbed.
        StartClip(m_SlotClip, kStartClip, {});
    } else if (event == "SpawnEnd") {
        if (engine::RectTransform* layer2 = m_RingLayer2.Get()) layer2->SetSizeDelta({kRingRestSize, kRingRestSize});
    } else if (event == "DespawnEnd") {
        FinishClose();
    } else if (event == "HideIcon") {
        if (engine::UiImage* icon = m_SlotIcon.Get()) icon->GetObject().SetActive(false);
    }
}

void NewItem::OnUpdate()
{
    // Unscaled time, since the box's own freeze would otherwise stop the clips that open and close
    // it.
    const double dt = engine::Time::UnscaledDeltaTime();
    StepClip(m_RingClip, dt);
    StepClip(m_SlotClip, dt);
    // Tested after the clips have stepped, because a DespawnEnd event may just have closed the
    // box.
    if (!GetObject().ActiveInHierarchy()) return;
    ++m_Timer;
    // Counts frames since activation, so the first 30 updates ignore input and a press meant for
    // the game does not dismiss the box. The wait for landing counts too.
    if (m_Timer < kClosableFromFrame) return;
    const PlayerInput* input = PlayerInput::instance;
    bool confirm = input && input->GetSelectButtonDown();
    if (SimpleButton* ok = m_OKButton.Get(); ok && ok->GetObject().ActiveInHierarchy() && ok->isDown()) confirm = true;
    if (confirm) Close();
}

// Safe to call repeatedly: m_Closing lets only the first call through. A box closed before its
// item was presented, or one with a message, has no ring to fold and finishes at once.
void NewItem::Close()
{
    if (m_Closing) return;
    m_Closing = true;
    if (m_HasItem && m_OpenCondition == OPEN_CONDITION::NONE) {
        // The slot goes first. If the ring's clip is missing, the second call finishes the close
        // at once, and OnDisable then stops the slot's run as well.
        StartClip(m_SlotClip, kEndClip, {"HideIcon"});
        StartClip(m_RingClip, kRingDespawnClip, {"DespawnEnd"});
        return;
    }
    FinishClose();
}

void NewItem::FinishClose()
{
    // A box that is already inactive has been finished, so listeners and the callback are not run
    // twice for one close.
    if (!GetObject().ActiveSelf()) return;
    engine::Log::Info("new item box closed");
    m_OpenCondition = OPEN_CONDITION::NONE;
    // Deactivated before the canvas, the listeners and the callback are told, so they already find
    // the box closed.
    GetObject().SetActive(false);
    SharedFreeze::Release(kFreezeName, InstanceId());
    Player* hero = NewItemHero();
    if (hero && hero->IsDoingItemPrize()) hero->EndNewItemPrize();
    if (hero && m_PlayerInputTaken) hero->ReEnablePlayerInput();
    m_PlayerInputTaken = false;
    if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateItemState();
    OnCloseUIEvent().Invoke();
    // Taken out of the member and cleared before the call, so a callback that opens the box again
    // can store its own successor without losing it here.
    if (auto callback = std::move(oneTimeOnNewItemBoxClose)) {
        oneTimeOnNewItemBoxClose = nullptr;
        callback();
    }
    playSoundOnOpen = false;
    SoundManager::Play(kCloseSound, 0.7f, false, 8, false, 1.0f, 128);
}
