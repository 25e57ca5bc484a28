/*
 * Runs the shop building: door, facade fade, glow, roof order and the hero's scripted walks
 * advance in Step through small timers and phases. Animation handlers carry what must happen at a
 * given frame, so control passes back and forth: a walk phase starts an animation, and one of its
 * frames or its end starts the next stage. Talking to the fireplace can lead to the walk in, the
 * swipe to the guild and, on return, the climb out. Callbacks given to events, dialogue and swipe
 * hold a handle to the building and do nothing once it is gone.
 */
#include "shops/Shop.hpp"
#include "shops/PixieMinigameLink.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/effects/scenery/FireFly.hpp"
#include "levelgen/Level.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "hub/Overworld.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "hub/OverworldEvents.hpp"
#include "shops/ArmourShop.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopBell.hpp"
#include "shops/ShopWorld.hpp"
#include "shops/Vurezuvar.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "stage/StageController.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using Quests::QuestId;
constexpr std::string_view kFactEnteredFireplace = "NPCS_HAVE_ENTERED_FIREPLACE";
constexpr int kGuildEntryBoltStage = 10;
// At the peak value 7.0 the glow's alpha is 7 / 70 = 0.1 with the door open and 7 / 15, about
// 0.47, with it shut.
constexpr float kGlowOpenDivisor = 70.0f;
constexpr float kGlowShutDivisor = 15.0f;
constexpr float kGlowJitter = 0.01f;
constexpr float kRoofHeroAbove = 120.0f;
constexpr float kRoofHeroRightOf = -180.0f;
constexpr int kRoofOrderInside = 19, kRoofOrderOutside = 30;
constexpr int kDoorWallOpenOrder = 31, kDoorWallShutOrder = 19;
// The walk's first step accepts a hero within 5 of the target, later steps within 3: one who
// starts 4 away is not sent walking at all.
constexpr float kArriveFirstStep = 5.0f, kArrive = 3.0f;
constexpr float kArrivalSlowdown = 0.6f;
constexpr int kReturnDelaySteps = 25;   // half a second before he climbs out
constexpr int kQzOutSwipeFrame = 19;
constexpr float kSignOffscreenMargin = 80.0f;

// Set when a building is enabled and cleared when that same building is destroyed; disabling it
// does not clear this.
Shop* s_CurrentShop = nullptr;

engine::SystemRandom& GlowFlicker()
{
    static engine::SystemRandom random;
    return random;
}

Quests::Quest* GuildEntry() { return Quests::QuestCatalogue::Find(Quests::QuestId::GUILD_ENTRY); }

// An empty handle is passed over, so callers need not check whether the template set the part.
void ShowPart(const engine::Handle<engine::SceneObject>& h, bool on)
{
    if (engine::SceneObject* o = h.Get()) o->SetActive(on);
}

void SetAlpha(engine::SpriteRenderer* r, float alpha)
{
    if (!r) return;
    engine::Color c = r->GetColor();
    c.a = alpha;
    r->SetColor(c);
}
} // namespace

Shop* Shop::Current() { return s_CurrentShop; }

// A camera at x 1000 that is 480 wide gives 1000 + 240 - 25 = 1215. Without a camera the answer is
// 0, which a caller cannot tell from a real position.
float Shop::GetSignX()
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return 0.0f;
    return camera->GetObject().Position().x + camera->WIDTH / 2.0f - 25.0f;
}

// The tokens kept here are what OnDisable needs to undo the registrations; without that, a
// building enabled a second time would hear each event twice.
void Shop::OnEnable()
{
    s_CurrentShop = this;
    const engine::Handle<Shop> self(this);
    m_QuestToken = Quests::Quest::OnAnyQuestStateChangedEvent().Add([self] {
        if (Shop* shop = self.Get()) shop->UpdateFireplaceInfoBubbleActive();
    });
    SkippableSequence::Register(SkippableSequence::Slot::SHOP, this);
    m_PixieToken = PixieMinigameLink::Get().subscribe([self](bool started) {
        Shop* shop = self.Get();
        if (!shop) return;
        if (started) shop->OnPixieMinigameStart();
        else shop->OnPixieMinigameShutDown();
    });
}

void Shop::OnDisable()
{
    // This listener comes from OnInteractFireplace, not from OnEnable: it is still there if the
    // building is disabled in the middle of the fireplace's dialogue.
    DialogueBox::OnChangeSpeakerEvent().Remove(m_SpeakerToken);
    m_SpeakerToken = 0;
    Quests::Quest::OnAnyQuestStateChangedEvent().Remove(m_QuestToken);
    m_QuestToken = 0;
    SkippableSequence::Unregister(SkippableSequence::Slot::SHOP, this);
    if (m_PixieToken != 0) PixieMinigameLink::Get().unsubscribe(m_PixieToken);
    m_PixieToken = 0;
}

// Swaps the first animation's frames by index. With 6 frames and 4 from the game, frames 0 to 3
// change, 4 and 5 stay as they were, and the shortfall is logged.
void Shop::OnPixieMinigameStart()
{
    Animated* anim = m_ChandelierAnimatedForPixieMinigame;
    if (!anim || anim->Animations().empty() || !anim->Animations().front()) return;
    std::vector<engine::SpritePtr>& frames = anim->Animations().front()->sprites;
    // A second start keeps the frames first saved: they are the chandelier's own.
    if (m_PixieMinigameChandelierSpritesStore.empty()) m_PixieMinigameChandelierSpritesStore = frames;
    if (m_PixieMinigameChandelierSprites.size() < frames.size())
        engine::Log::Error("shop: the pixie game's chandelier has " + std::to_string(m_PixieMinigameChandelierSprites.size()) +
                           " frames for " + std::to_string(frames.size()) + "; the rest stay the chandelier's");
    for (size_t i = 0; i < frames.size() && i < m_PixieMinigameChandelierSprites.size(); ++i) frames[i] = m_PixieMinigameChandelierSprites[i];
}

void Shop::OnPixieMinigameShutDown()
{
    Animated* anim = m_ChandelierAnimatedForPixieMinigame;
    if (!anim || anim->Animations().empty() || !anim->Animations().front() || m_PixieMinigameChandelierSpritesStore.empty()) return;
    anim->Animations().front()->sprites = m_PixieMinigameChandelierSpritesStore;
    // An empty store means that no swap is in force: the next start saves the frames afresh, and a
    // shut-down without a start returns early.
    m_PixieMinigameChandelierSpritesStore.clear();
}

void Shop::OnDestroy()
{
    // Another building may have been enabled before this one is destroyed; its place as the
    // current one must stay.
    if (s_CurrentShop == this) s_CurrentShop = nullptr;
}

void Shop::OnStart()
{
    const engine::Vec3 at = GetObject().Position();
    engine::Log::Info("shop: the building stands at x " + std::to_string(static_cast<int>(at.x)) + ", its door at x " +
                      std::to_string(static_cast<int>(at.x + m_SpaceOrigin.x + kDoorX)) + ", its fireplace at x " +
                      std::to_string(static_cast<int>(FireplaceX())));
    if (engine::SceneObject* arrow = m_ArrowSign.Get()) {
        engine::Vec3 at = arrow->Position();
        // Only x is replaced, so the arrow keeps its own height and depth.
        at.x = GetSignX();
        arrow->SetPosition(at);
    }
    SpawnFireflies();
    HandSmithSignToHub();
    UpdateFireplaceInfoBubbleActive();
    ApplyHubSetUp();
}

// The line given to the hub is the same constant SignLineStep compares the running dialogue with.
// If the two differed, Vurezuvar would no longer come out to the sign.
void Shop::HandSmithSignToHub()
{
    Overworld* hub = Overworld::FromStage();
    if (!hub || !m_SmithSign.Get()) {
        // No hub to read it out: it only shows.
        ShowPart(m_SmithSign, !BlueprintManager::IsArmourerInShop());
        return;
    }
    hub->m_ArmourerSign = m_SmithSign;
    hub->m_InfoBubble = m_SmithSignBubble;
    hub->m_BrbDialogue.m_FirstLineID = std::string(kSmithSignLine);
    hub->SetArmourerSign(!BlueprintManager::IsArmourerInShop());
}

// Polled at each step. Line index 1 is the second line, counted from 0. No flag records that he
// has come out: the IsShown test alone keeps a line that stays up from calling him again.
void Shop::SignLineStep()
{
    IShopWorld& world = IShopWorld::Get();
    if (!m_Vurezuvar || m_Vurezuvar->IsShown() || world.DialogueLineIndex() != 1 || world.DialogueFirstLine() != kSmithSignLine) return;
    m_Vurezuvar->Appear(false);
    m_Vurezuvar->SetBellBubble(false);
    world.PlaySound("horseman hello", 0.7f);
    world.HeroFace(false);
    engine::Log::Info("shop: Vurezuvar comes out to the smith's sign");
}

void Shop::SpawnFireflies()
{
    Level* level = GetObject().GetComponentInParent<Level>(true);
    if (m_FireFly1_prefab.empty() || !level) return;
    for (int i = 0; i < kFireflies; ++i) {
        engine::SceneObject* fly = engine::Templates::TryInstantiate(m_FireFly1_prefab, {});
        // The first failure ends the loop, so a missing template logs one error instead of ten.
        if (!fly) {
            engine::Log::Error("shop: no firefly template \"" + m_FireFly1_prefab + "\"; the shop has no fireflies");
            return;
        }
        fly->SetParent(&level->GetObject(), false);
        if (FireFly* firefly = fly->GetComponent<FireFly>()) {
            // The home must be generated before it is read as the fly's position. That position is
            // local, so the fly has to be under the level by then.
            firefly->GeneratePosition(*level);
            fly->SetLocalPosition(firefly->m_HomePosition);
        }
    }
}

// Has to run before the door first opens, because OpenDoor clears the flag read here. While the
// guild's members are due, the bell's line replaces the counter's dialogue, and this method does
// not put the old one back.
void Shop::ApplyHubSetUp()
{
    const bool guildDue = Overworld::WillPlayNPCFireplaceAnimation;
    // Hidden 9 times in 10 while the bell invites.
    if (m_Vurezuvar) m_Vurezuvar->Init(false, guildDue);
    if (guildDue && m_Bell && m_Bell->m_InGameShop && !m_Bell->m_IntroGuildEntry.empty())
        m_Bell->m_InGameShop->m_ShopkeeperDialogue = m_Bell->m_IntroGuildEntry;
}

// Without a fireplace animation the building's own x stands in, so the walks still have a target.
float Shop::FireplaceX() const
{
    return m_FireplaceAnim ? m_FireplaceAnim->GetObject().Position().x : GetObject().Position().x;
}

// Call this once the template has set the animation links: a link that is null now gets no
// handlers, and a null fireplace ends the method early. The delegates hold a bare `this`, unlike
// the event listeners, so the animations must not run on after the shop is gone.
void Shop::AttachAnimationHandlers()
{
    auto squeak = [this](const char* name) {
        return [this, name] {
            const StageController* stage = StageController::Instance();
            if (m_SignAnim && stage && stage->IsObjectOffscreen(m_SignAnim->GetObject(), kSignOffscreenMargin)) return;
            // The squeaks follow the sign's swing frame by frame: no gap between two of them.
            IShopWorld::Get().PlaySoundNoGap(name, 0.5f);
        };
    };
    if (Animated* sign = m_NewSignAnim) {
        sign->SetAnimFrameDelegate("wobble", 1, squeak("sign_squeak1"));
        sign->SetAnimFrameDelegate("wobble", 6, squeak("sign_squeak2"));
        sign->SetAnimFrameDelegate("end", 1, squeak("sign_squeak1"));
        sign->SetAnimFrameDelegate("smack", 0, squeak("sign_squeak1"));
        sign->SetAnimFrameDelegate("smack", 6, squeak("sign_squeak2"));
        sign->SetAnimFrameDelegate("smack", 12, squeak("sign_squeak1"));
        sign->SetAnimFrameDelegate("smack", 18, squeak("sign_squeak2"));
    }
    if (m_DoorOpenAnim) {
        // CloseDoor only starts "close"; the open door's object has to stay visible until the
        // animation has played out, and only then does the shut one take its place.
        m_DoorOpenAnim->SetEndOfAnimDelegate("close", [this] {
            ShowPart(m_DoorOpen, false);
            ShowPart(m_DoorClosed, true);
        });
    }
    Animated* fire = m_FireplaceAnim;
    if (!fire) return;
    auto sound = [](const char* name, float volume) { return [name, volume] { IShopWorld::Get().PlaySound(name, volume); }; };
    auto pitched = [](const char* name) { return [name] { IShopWorld::Get().PlaySoundAtPitch(name, 0.6f, 1.2f); }; };
    // The swipe is tied to this frame of the hero's way out, not to the animation's end, so the
    // screen starts to cover while "qz out" is still on its way.
    fire->SetAnimFrameDelegate("qz out", kQzOutSwipeFrame, [this] { SwipeToGuild(); });
    fire->SetAnimFrameDelegate("qz in", 4, pitched("grave_slot"));
    // Second half of the return: "qz in" has drawn the climb with the hero himself hidden, so he
    // is shown again here and gets his input back. ExitWalkStep then takes him left to 25 short of
    // the fireplace.
    fire->SetEndOfAnimDelegate("qz in", [this] {
        IShopWorld& world = IShopWorld::Get();
        if (m_FireplaceAnim) m_FireplaceAnim->PlayAnimation("fire back", true);
        world.HeroFace(false);
        world.SetHeroObjectShown(true);
        world.SetHeroInputEnabled(true);
        // He climbs out standing: no speed carried from before the guild.
        world.ScaleHeroSidewaysVelocity(0.0f);
        ShowPart(m_RecolourQZObj, false);
        m_ExitWalk = true;
        m_ExitTargetX = FireplaceX() + kFireplaceWalkInX;
        engine::Log::Info("shop: the hero climbs out of the fireplace");
    });
    fire->SetEndOfAnimDelegate("fire back", [this] { SetBubblesUnderShopEnabled(true); });
    fire->SetAnimFrameDelegate("guild fire back", 1, [this] {
        if (m_Vurezuvar) m_Vurezuvar->Disappear(true);
    });
    fire->SetAnimFrameDelegate("guild fire back", 63, sound("player_boulder_break", 0.6f));
    // The fact is written only here, after the members have gone in, and only if OpenDoor started
    // the scene. UpdateFireplaceInfoBubbleActive needs it before it offers a quest that has not
    // started.
    fire->SetEndOfAnimDelegate("guild fire back", [this] {
        SetBubblesUnderShopEnabled(true);
        if (!m_SaveNPCsEnteredFireplace) return;
        m_SaveNPCsEnteredFireplace = false;
        if (Quests::Quest* quest = GuildEntry()) quest->SetFact(kFactEnteredFireplace, true);
        engine::Log::Info("shop: the guild's members have gone into the fireplace");
    });
    fire->SetAnimFrameDelegate("fire out", 3, pitched("grave_slot"));
    fire->SetAnimFrameDelegate("guild panic", 23, sound("player_boulder_break", 0.6f));
    fire->SetAnimFrameDelegate("guild panic", kDustPanicFrame, [this] {
        ShowPart(m_DustPanic, true);
        IShopWorld::Get().PlaySound("player_air_swoosh", 0.4f);
    });
    fire->SetAnimFrameDelegate("guild panic", 91, sound("sandtile_break", 0.5f));
    fire->SetAnimFrameDelegate("guild panic", 152, pitched("grave_slot"));
    fire->SetAnimFrameDelegate("guild panic", kSmithReliefFrame, [] {
        // The smith, when he is in, is relieved once the guild's members are gone into the fireplace.
        ArmourShop* smith = ArmourShop::Current();
        if (smith && smith->GetObject().ActiveInHierarchy() && smith->m_Anim) smith->m_Anim->PlayAnimation("relief", true);
    });
    // "talking" renews itself for as long as the fireplace is the speaker. Once the flag is down,
    // the round being played finishes and "idle" follows, so the mouth is not cut off in
    // mid-movement.
    fire->SetEndOfAnimDelegate("talking", [this] {
        if (m_FireplaceAnim) m_FireplaceAnim->PlayAnimation(isFireplaceTalking ? "talking" : "idle", true);
    });
}

// Each table value lasts 3 steps: index 41 gives 41 / 3 = 13, the peak of 7.0. A fade-in still
// under way counts as open, so the stronger shut-door glow waits until the facade is fully back.
float Shop::GlowAlpha() const
{
    const float v = kOrangeValues[static_cast<size_t>(m_OrangeIndex / kGlowHoldSteps)];
    return (!m_DoorIsClosed || m_FadeInTimer > 0) ? v / kGlowOpenDivisor : v / kGlowShutDivisor;
}

void Shop::SetFacadeAlpha(const engine::Handle<engine::SpriteRenderer>& layer, float alpha, bool active)
{
    engine::SpriteRenderer* r = layer.Get();
    if (!r) return;
    r->GetObject().SetActive(active);
    SetAlpha(r, alpha);
}

// The order matters: the door is decided before the fades, so the step that opens or shuts it
// already counts towards the delay.
void Shop::Step()
{
    IShopWorld& world = IShopWorld::Get();
    const Level* level = world.CurrentLevel();
    // Repeated at each step spent outside a level marked for Vurezuvar, including when there is no
    // current level.
    if (m_Vurezuvar && !(level && level->m_IsVurezuvarLevel)) m_Vurezuvar->Reset();
    const engine::Vec3 at = GetObject().Position();
    const engine::Vec2 hero = world.HeroPosition();
    // The door thresholds are in this space. With the building at x 1000 and an origin of 50, a
    // hero at 1700 has a localX of 650, just past the door's 646.
    const float localX = hero.x - at.x - m_SpaceOrigin.x, localY = hero.y - at.y - m_SpaceOrigin.y;

    ShowPart(m_FloorFrontLayer, !m_DoorIsClosed && localX < kFloorFrontMaxX);
    SignLineStep();

    // Glow: a fixed flicker with a touch of noise.
    const float jitter = static_cast<float>((GlowFlicker().NextDouble() * 2.0 - 1.0) * kGlowJitter);
    const float alpha = GlowAlpha() + jitter;
    // With the inside in view both glows are driven and their colour is set to white. With the
    // door shut only the orange layer changes, and it keeps its own colour.
    if (!m_DoorIsClosed || m_FadeInTimer > 0) {
        for (engine::SpriteRenderer* r : {m_OrangeSR.Get(), m_FireplaceFrontGlow.Get()})
            if (r) r->SetColor(engine::Color{1.0f, 1.0f, 1.0f, alpha});
    } else {
        SetAlpha(m_OrangeSR.Get(), alpha);
    }
    // The cycle of 84 is 28 values times 3 steps, so the index divided by 3 stays within 0 to 27.
    // Changing the table or the hold means changing the cycle too.
    m_OrangeIndex = (m_OrangeIndex + 1) % kGlowCycle;

    if (m_DoorIsClosed && localX > kDoorX && localY < kDoorBelowY) {
        OpenDoor();
    } else if (!m_DoorIsClosed) {
        // A hero who walks out to the left draws his followers behind him, so the door waits for
        // them: with 2 items it shuts below 646 - 70 = 576. Facing right, the limit is 646 itself.
        const float out = world.HeroFacingRight() ? kDoorX : kDoorX - kFollowItemSpacing * static_cast<float>(world.HeroFollowItemCount());
        if (localX < out) CloseDoor();
    }

    // Opacity runs from 2 to 0 over two layers. From 2.0 it falls by 0.22: 1.78 draws layer 0 at
    // 0.78, and the fifth step's 0.90 switches layer 0 off and draws layer 1 and the extra roofs
    // at 0.90. The tenth step falls below 0, is drawn as 0 and stops the timer.
    if (m_FadeOutTimer > 0 && ++m_FadeOutTimer > kFadeOutDelay) {
        m_Opacity -= kFadeStep;
        if (m_Opacity > 1.0f) {
            SetFacadeAlpha(m_ShopFrontLayers[0], m_Opacity - 1.0f, true);
        } else {
            SetFacadeAlpha(m_ShopFrontLayers[0], 0.0f, false);
            SetFacadeAlpha(m_ShopFrontLayers[1], std::max(0.0f, m_Opacity), true);
            for (auto& roof : m_AdditionalRoofLayersToFadeInShop) SetAlpha(roof.Get(), std::max(0.0f, m_Opacity));
        }
        if (m_Opacity <= 0.0f) m_FadeOutTimer = 0;
    }
    // The same scale upwards, with layer 1 and the roofs first: 0.22 to 0.88 in four steps, then
    // 1.10 makes them full and starts layer 0 at 0.10. The tenth step reaches 2.20, which is cut
    // back to 2 so that the next fade-out starts from a full facade.
    if (m_FadeInTimer > 0 && ++m_FadeInTimer > kFadeInDelay) {
        m_Opacity += kFadeStep;
        if (m_Opacity <= 1.0f) {
            SetFacadeAlpha(m_ShopFrontLayers[1], m_Opacity, true);
            for (auto& roof : m_AdditionalRoofLayersToFadeInShop) SetAlpha(roof.Get(), m_Opacity);
        } else {
            SetFacadeAlpha(m_ShopFrontLayers[1], 1.0f, true);
            for (auto& roof : m_AdditionalRoofLayersToFadeInShop) SetAlpha(roof.Get(), 1.0f);
            SetFacadeAlpha(m_ShopFrontLayers[0], std::min(1.0f, m_Opacity - 1.0f), true);
        }
        if (m_Opacity >= 2.0f) {
            m_Opacity = 2.0f;
            SetFacadeAlpha(m_ShopFrontLayers[0], 1.0f, true);
            m_FadeInTimer = 0;
        }
    }

    // A hero above 120 and right of -180 drops the roof's order from 30 to 19. The fireplace's
    // bubble stays one below the roof in both cases, at 18 or 29.
    const bool onRoof = localY > kRoofHeroAbove && localX > kRoofHeroRightOf;
    if (engine::SpriteRenderer* roof = m_RoofRend.Get()) roof->SetSortingOrder(onRoof ? kRoofOrderInside : kRoofOrderOutside);
    if (InfoBubble* bubble = m_FireplaceInfoBubble.Get(); bubble && bubble->m_Sr.Get())
        bubble->m_Sr.Get()->SetSortingOrder((onRoof ? kRoofOrderInside : kRoofOrderOutside) - 1);

    WalkStep();
    ExitWalkStep();
    // The counter rests at 0, so "qz in" starts once, on the step that brings it down from 1.
    if (m_ReturnDelay > 0 && --m_ReturnDelay == 0) {
        if (m_FireplaceAnim) m_FireplaceAnim->PlayAnimation("qz in", true);
        ShowPart(m_RecolourQZObj, true);
    }
}

void Shop::OpenDoor()
{
    IShopWorld& world = IShopWorld::Get();
    m_DoorIsClosed = false;
    engine::Log::Info("shop: the door opens");
    ShowPart(m_DoorClosed, false);
    ShowPart(m_DoorOpen, true);
    if (m_DoorOpenAnim) m_DoorOpenAnim->PlayAnimation("open", true);
    if (engine::SpriteRenderer* wall = m_DoorWall.Get()) {
        wall->SetSortingLayerName("Effects");
        wall->SetSortingOrder(kDoorWallOpenOrder);
    }
    // A timer of 0 is idle, and 1 starts the count in Step. The other timer must be cleared, or
    // both fades would pull at the opacity in turn. The opacity is left alone, so an interrupted
    // fade-in turns back from where it was.
    m_FadeOutTimer = 1;
    m_FadeInTimer = 0;
    if (world.CurrentLevelName() == kLevelShop) world.PlaySound("shopdoor_open", 0.7f);
    world.UpdateMusic();
    // The guild's scene, played once: clearing the flag keeps a later opening from repeating it,
    // and m_SaveNPCsEnteredFireplace carries the debt until "guild fire back" ends and the fact is
    // saved.
    if (Overworld::WillPlayNPCFireplaceAnimation) {
        SetBubblesUnderShopEnabled(false);
        if (m_FireplaceAnim) {
            m_FireplaceAnim->PlayAnimation("guild panic", true);
            // OnUpdate halted this animation when the level was entered, so it is set going again
            // here.
            m_FireplaceAnim->ContinueCurrentAnimation();
        }
        if (m_Vurezuvar) {
            if (m_Vurezuvar->m_Anim) m_Vurezuvar->m_Anim->PlayAnimation("guild surprise", true);
            // Undoes the mirrored x scale of -1 that OnUpdate gave him while the scene was
            // waiting.
            m_Vurezuvar->GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
            m_Vurezuvar->SwapDisappearAnimation(true);
        }
        Overworld::WillPlayNPCFireplaceAnimation = false;
        m_SaveNPCsEnteredFireplace = true;
    }
}

void Shop::CloseDoor()
{
    IShopWorld& world = IShopWorld::Get();
    m_DoorIsClosed = true;
    engine::Log::Info("shop: the door shuts");
    m_Opacity = 0.0f;
    m_FadeInTimer = 1;
    m_FadeOutTimer = 0;
    if (engine::SpriteRenderer* wall = m_DoorWall.Get()) {
        wall->SetSortingLayerName("Default");
        wall->SetSortingOrder(kDoorWallShutOrder);
    }
    if (m_DoorOpenAnim) m_DoorOpenAnim->PlayAnimation("close", true);
    if (world.CurrentLevelName() == kLevelShop) world.PlaySound("shopdoor_close", 0.7f);
    world.UpdateMusic();
}

// The speaker event is shared by all dialogue, so the listening flag limits this to the
// fireplace's own conversation.
void Shop::UpdateFireplaceTalkingAnimation(CharacterCatalogue::CHARACTER_ID nextSpeaker)
{
    if (!isListeningForFireplaceDialogue) return;
    isFireplaceTalking = nextSpeaker == CharacterCatalogue::CHARACTER_ID::FIREPLACE;
    // Another speaker: the current "talking" ends in "idle" by itself.
    if (isFireplaceTalking && m_FireplaceAnim) m_FireplaceAnim->PlayAnimation("talking");
}

void Shop::OnUpdate()
{
    // Entering the shop's level while the guild's members are due in the fireplace: the panic waits at
    // its first frame for the door, and the shopkeeper looks the other way.
    const bool inShop = IShopWorld::Get().InSecondHubLevel();
    // Acts on the change from outside to inside only. Without the remembered state, each update
    // would throw the panic back to its start and it could never play after the door opens.
    if (inShop && !m_WasInShopLevel && Overworld::WillPlayNPCFireplaceAnimation) {
        if (m_FireplaceAnim) {
            m_FireplaceAnim->PlayAnimation("guild panic", true);
            m_FireplaceAnim->StopCurrentAnimation();
        }
        if (m_Vurezuvar) {
            engine::Vec3 scale = m_Vurezuvar->GetObject().LocalScale();
            scale.x = -1.0f;
            m_Vurezuvar->GetObject().SetLocalScale(scale);
        }
    }
    m_WasInShopLevel = inShop;
}

void Shop::SetBubblesUnderShopEnabled(bool enabled)
{
    for (InfoBubble* bubble : GetObject().GetComponentsInChildren<InfoBubble>(true)) bubble->SetEnabled(enabled);
}

void Shop::SignPlayerBounce(bool bopped)
{
    if (!bopped) return;
    for (Animated* sign : {m_NewSignAnim, m_BellSignAnim})
        if (sign && sign->GetObject().ActiveInHierarchy()) sign->PlayAnimation("hit", true);
    IShopWorld::Get().BounceHero(kBounceVelocity);
}

// Run at the start and at each quest state change. Active once the quest has started, or before
// that when it may start and the members have gone into the fireplace. Without a bubble or quest,
// all is left as it is.
void Shop::UpdateFireplaceInfoBubbleActive()
{
    InfoBubble* bubble = m_FireplaceInfoBubble.Get();
    const Quests::Quest* quest = GuildEntry();
    if (!bubble || !quest) return;
    const bool active = quest->HasStarted() ||
                        (OverworldEvents::CanStartGuildEntry(OverworldEvents::kVurezuvarShopBit) && quest->IsFact(kFactEnteredFireplace));
    bubble->GetObject().SetActive(active);
    // The default comes first because the branches below lay their own look over it; called last,
    // it could undo them.
    bubble->DoDefaultBehaviour();
    if (!quest->HasStarted()) bubble->SetDoingAvailableQuestBehaviour(static_cast<int>(QuestId::GUILD_ENTRY));
    else if (quest->IsStage(kGuildEntryBoltStage)) bubble->SetDoingImportantQuestDialogueBehaviour();
    else bubble->SetDefaultAnimVariation(quest->IsComplete() ? InfoBubble::DEFAULT_ANIM_VARIATION::ENTER_DOOR
                                                              : InfoBubble::DEFAULT_ANIM_VARIATION::ELIPSIS);
}

// questAction: 1 starts the quest, 2 completes it and opens the passage, 0 nothing.
void Shop::EndFireplaceDialogue(int questAction)
{
    IShopWorld& world = IShopWorld::Get();
    if (InfoBubble* bubble = m_FireplaceInfoBubble.Get()) bubble->m_InteractionActive = false;
    isListeningForFireplaceDialogue = false;
    isFireplaceTalking = false;
    // Dropped before the quest changes, together with both flags, so nothing from a later dialogue
    // can make the fireplace talk.
    DialogueBox::OnChangeSpeakerEvent().Remove(m_SpeakerToken);
    m_SpeakerToken = 0;
    Quests::Quest* quest = GuildEntry();
    if (questAction == 1 && quest) quest->Start();
    if (questAction == 2 && quest) quest->Complete();
    // Pairs with the lock taken in OnInteractFireplace and must be released whatever the action
    // was. If the passage opens next, the hero is held by his input being switched off instead.
    world.SetHeroInputLock(kFireplaceLock, false);
    if (questAction == 2) ActivateFirePlaceSecret();
}

void Shop::OnInteractFireplace()
{
    const Quests::Quest* quest = GuildEntry();
    std::string dialogue;
    int action = 0;
    // The passage opens without a word when there is no quest, when it is complete, or when it has
    // started and stands at a stage other than 0 or 10: stage 5 walks straight in. Completion is
    // tested ahead of the stage, so a finished quest never repeats the stage 10 dialogue.
    if (!quest || quest->IsComplete() || (quest->HasStarted() && !quest->IsStage(0) && !quest->IsStage(kGuildEntryBoltStage))) {
        ActivateFirePlaceSecret();
        return;
    }
    if (!quest->HasStarted()) {
        dialogue = m_Guild_Entry_Fireplace_Start;
        action = 1;
    } else if (quest->IsStage(0)) {
        dialogue = m_Guild_Entry_Fireplace_Stage_0;
    } else {
        dialogue = m_Guild_Entry_Fireplace_Stage_10;
        action = 2;
    }
    IShopWorld& world = IShopWorld::Get();
    if (InfoBubble* bubble = m_FireplaceInfoBubble.Get()) bubble->m_InteractionActive = true;
    world.SetHeroInputLock(kFireplaceLock, true);
    isListeningForFireplaceDialogue = true;
    const engine::Handle<Shop> self(this);
    // Removing the old token first keeps a second interaction from leaving two listeners, of which
    // only the later could be removed.
    DialogueBox::OnChangeSpeakerEvent().Remove(m_SpeakerToken);
    m_SpeakerToken = DialogueBox::OnChangeSpeakerEvent().Add([self](CharacterCatalogue::CHARACTER_ID speaker) {
        if (Shop* shop = self.Get()) shop->UpdateFireplaceTalkingAnimation(speaker);
    });
    world.StartDialogue(dialogue, true, [self, action] {
        if (Shop* shop = self.Get()) shop->EndFireplaceDialogue(action);
    });
}

// Only sets the walk up; WalkStep carries it out from the next steps on. Input stays off through
// the whole visit and comes back at the end of "qz in". The skip listener lets the player jump
// straight to the swipe.
void Shop::ActivateFirePlaceSecret()
{
    IShopWorld& world = IShopWorld::Get();
    if (m_FireplaceAnim) m_FireplaceAnim->PlayAnimation("fire out");
    SetBubblesUnderShopEnabled(false);
    world.SetHeroInputEnabled(false);
    m_WalkPhase = WalkPhase::TO_FIREPLACE;
    m_WalkFirstStep = true;
    m_WalkTargetX = FireplaceX() + kFireplaceWalkInX;
    const engine::Handle<Shop> self(this);
    SkippableSequence::ListenForSkip(*this, *this, [self] {
        if (Shop* shop = self.Get()) shop->OnSkip();
    });
}

// One phase change at most per step: walk to 25 left of the fireplace, wait for the fire to go
// out, walk to 8 right of it, then vanish. INSIDE does nothing here, as the animation has taken
// over.
void Shop::WalkStep()
{
    if (m_WalkPhase == WalkPhase::NONE || m_WalkPhase == WalkPhase::INSIDE) return;
    IShopWorld& world = IShopWorld::Get();
    const float x = world.HeroPosition().x;
    const float arrive = m_WalkFirstStep ? kArriveFirstStep : kArrive;
    if (m_WalkFirstStep) {
        world.SetCompanionsShown(false);
        m_WalkFirstStep = false;
    }
    switch (m_WalkPhase) {
    case WalkPhase::TO_FIREPLACE:
        if (std::fabs(x - m_WalkTargetX) > arrive) {
            world.HeroAutoWalk(x < m_WalkTargetX ? 1 : -1);
        } else {
            world.HeroAutoWalk(0);
            world.HeroFace(true);
            world.ScaleHeroSidewaysVelocity(kArrivalSlowdown);
            m_WalkPhase = WalkPhase::WAIT_FOR_FIRE;
        }
        break;
    case WalkPhase::WAIT_FOR_FIRE:
        // Waits for frame 26 of "fire out", started along with the walk, so a slow walk may find
        // it already past. Without an animation there is nothing to wait for, and the hero must
        // not be left standing with his input off.
        if (!m_FireplaceAnim || m_FireplaceAnim->GetCurrentFrame() >= kFireOutOpenFrame) {
            ShowPart(m_FireplaceStep, true);
            ShowPart(m_FireplaceFront, true);
            m_WalkTargetX = FireplaceX() + kFireplaceStepInX;
            m_WalkPhase = WalkPhase::INTO_FIREPLACE;
        }
        break;
    case WalkPhase::INTO_FIREPLACE:
        if (std::fabs(x - m_WalkTargetX) > kArrive) {
            world.HeroAutoWalk(x < m_WalkTargetX ? 1 : -1);
        } else {
            world.HeroAutoWalk(0);
            StartQZAnimationToGuild();
        }
        break;
    default: break;
    }
}

// The phase becomes INSIDE, not NONE, because the sequence must remain skippable until the screen
// is covered, and because SwipeToGuild reads NONE as a swipe already finished.
void Shop::StartQZAnimationToGuild()
{
    IShopWorld& world = IShopWorld::Get();
    m_WalkPhase = WalkPhase::INSIDE;
    world.ScaleHeroSidewaysVelocity(0.0f);
    world.SetHeroObjectShown(false);
    if (m_FireplaceAnim) m_FireplaceAnim->PlayAnimation("qz out", true);
    ShowPart(m_RecolourQZObj, true);
    world.PlaySound("player_boulder_break", 0.6f);
}

void Shop::StopWalk()
{
    // In INSIDE the walk was already halted on arrival, so only a skip taken during the earlier
    // phases has a walk to stop.
    if (m_WalkPhase != WalkPhase::NONE && m_WalkPhase != WalkPhase::INSIDE) IShopWorld::Get().HeroAutoWalk(0);
    m_WalkPhase = WalkPhase::NONE;
}

// Reached from frame 19 of "qz out" and from a skip, and both can happen in one visit: m_Swiping
// turns the second away while the first swipe is running.
void Shop::SwipeToGuild()
{
    engine::Log::Info(std::string(kSwipeLog));
    IShopWorld& world = IShopWorld::Get();
    if (m_Swiping || !world.InSecondHubLevel()) return;
    const Quests::Quest* quest = GuildEntry();
    if (!quest || !quest->IsComplete()) world.FadeOutMusic();
    const engine::Handle<Shop> self(this);
    m_Swiping = world.SwipeScreen([self] {
        Shop* shop = self.Get();
        if (!shop) return;
        shop->m_Swiping = false;
        ShowPart(shop->m_RecolourQZObj, false);
        // The walk ends before the sequence is reported as stopped, so IsSkippable already answers
        // false by then. The guild room is entered last, with the shop's own state settled.
        shop->StopWalk();
        SkippableSequence::OnSkippableSequenceStop(*shop);
        IShopWorld::Get().EnterGuildRoom();
    });
    // A swipe that covered at once has already run its callback.
    if (m_WalkPhase == WalkPhase::NONE) m_Swiping = false;
}

// The hero stays hidden through the delay and "qz in"; that animation's end shows him again.
void Shop::OnReturnFromGuild()
{
    IShopWorld::Get().SetHeroObjectShown(false);
    m_ReturnDelay = kReturnDelaySteps;
}

void Shop::ExitWalkStep()
{
    if (!m_ExitWalk) return;
    IShopWorld& world = IShopWorld::Get();
    // He comes out to the left, so a single comparison is enough: at or past the target he stops,
    // and there is no walking back.
    if (world.HeroPosition().x > m_ExitTargetX) {
        world.HeroAutoWalk(-1);
        return;
    }
    world.HeroAutoWalk(0);
    m_ExitWalk = false;
    // The step and front were shown for the way in and are put away only now, once he is clear of
    // the fireplace. The companions, hidden since the first step of the walk in, return with them.
    ShowPart(m_FireplaceStep, false);
    ShowPart(m_FireplaceFront, false);
    world.SetCompanionsShown(true);
    engine::Log::Info("shop: the hero stands before the fireplace");
}
