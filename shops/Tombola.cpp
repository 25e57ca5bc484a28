/*
 * Drives the barrel in the world, from the strike to the launch of the mole and hat, and feeds the
 * shared TombolaUI screen with steps and input. A strike engages the hero, fixed steps wait for
 * him to settle, and then the screen opens and takes over the offer. The screen calls back Close
 * when the dialogue ends, and StartSpin and StopSpin while a paid draw runs. Only the tombola the
 * screen names as its current one steps it.
 */
#include "shops/Tombola.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "items/Modifiers.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "shops/ShopWorld.hpp"
#include "shops/TombolaUI.hpp"
#include "shops/TombolaView.hpp"

namespace {
// The strike.
constexpr float kShakeX = 8.0f;
constexpr float kShakeSpeed = 1.3f;
constexpr float kShakeDecrease = 0.87f;
// The smack effect appears this far below the tombola's position, at the fixed depth that follows.
constexpr float kSmackBelow = 16.0f;
constexpr float kSmackDepth = 5.0f;
// The share of tombolas whose container is counted among the run's.
constexpr float kContainerCountChance = 0.2f;
// The barrel opening: launch speeds of the mole and of its hat.
constexpr float kMoleMinX = 240.0f, kMoleMaxX = 290.0f, kMoleMinY = 300.0f, kMoleMaxY = 340.0f;
constexpr float kHatMinX = 150.0f, kHatMaxX = 160.0f, kHatMinY = 380.0f, kHatMaxY = 410.0f;

// Wakes the object before setting its speed; a missing object or one without a body is passed
// over.
void Launch(engine::SceneObject* object, float vx, float vy)
{
    if (!object) return;
    object->SetActive(true);
    if (auto* body = object->GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, vy});
}
} // namespace

int Tombola::PriceFor(float shopPriceValue)
{
    // Rounded down to whole gems: a factor of 1.5 gives 375, and 1.25 gives 312 from 312.5.
    return static_cast<int>(std::floor(shopPriceValue * static_cast<float>(BasePrice)));
}

int Tombola::Price() { return PriceFor(IShopWorld::Get().ShopPriceValue()); }

bool Tombola::FacesRight() const { return GetObject().LocalScale().x > 0.0f; }

void Tombola::Init(Level* level)
{
    engine::Vec3 scale = GetObject().LocalScale();
    // Only the sign of the authored scale counts: the result is exactly 1 or -1, whatever the
    // width was.
    scale.x = scale.x < 0.0f ? 1.0f : -1.0f;
    GetObject().SetLocalScale(scale);
    engine::Log::Info("tombola: placed, price " + std::to_string(Price()));
    if (GeneratorLinks::IsCollectingRunStatistics()) {
        const SideExitType exit = level ? level->m_SideRoomInfo.exitType : SideExitType::NONE;
        const engine::Vec3 at = GetObject().Position();
        // Built from place and stage, so the same tombola always rolls the same statistics. At
        // (100, 50) on a stage numbered 2, 2900 + 650 = 3550, and 3550 xor 2 = 3548.
        const int32_t seed = static_cast<int32_t>(at.x * 29.0f + at.y * 13.0f) ^ static_cast<int32_t>(StageController::Stage);
        CollectPlacement(SideExitTypeName(exit), Price(), seed);
        engine::Log::Info("tombola: counted in the run statistics, way in " + std::string(SideExitTypeName(exit)));
    }
}

void Tombola::CollectPlacement(std::string_view exitType, int price, int32_t seed)
{
    using Id = GeneratorLinks::DataCollectId;
    GeneratorLinks::CollectContent("TOMBOLA", std::string(exitType));
    GeneratorLinks::CollectData(Id::TOTAL_TOMBOLA, 1.0f);
    GeneratorLinks::CollectData(Id::TOTAL_GEMS_TO_SPEND, static_cast<float>(price));
    // Its own draws: the run's sequence comes back untouched.
    const engine::RandomState run = engine::Random::GetState();
    engine::Random::InitState(seed);
    const bool counted = engine::Random::Value() < kContainerCountChance;
    // Asked between saving and restoring the random state, so any draw made in there is undone for
    // the run too. OTHER adds nothing to the container counts.
    const Modifiers::TEMP_HEALTH_OR_MAGIC container = counted ? Modifiers::GetTombolaSellHealthOrMagic() : Modifiers::TEMP_HEALTH_OR_MAGIC::OTHER;
    engine::Random::SetState(run);
    if (container == Modifiers::TEMP_HEALTH_OR_MAGIC::TEMP_HEALTH) GeneratorLinks::CollectData(Id::TOTAL_TEMP_HP, 1.0f);
    else if (container == Modifiers::TEMP_HEALTH_OR_MAGIC::TEMP_MAGIC) GeneratorLinks::CollectData(Id::TOTAL_TEMP_MAGIC, 1.0f);
}

void Tombola::OnHit()
{
    IShopWorld& world = IShopWorld::Get();
    if (m_Shake) m_Shake->StartShake(kShakeX, 0.0f, false, kShakeSpeed, kShakeDecrease);
    world.PlaySound("sandtile_break", 0.7f);
    if (ObjectPool* pool = ObjectPool::Instance()) {
        const engine::Vec3 at = GetObject().Position();
        pool->Create("smack effect", 0, {at.x, at.y - kSmackBelow, kSmackDepth});
    }
    // The shake, sound and smack above answer every strike, even on a barrel whose mole has left;
    // from here on the strike has to mean something.
    if (m_Gone) return;
    TombolaUI& screen = TombolaUI::Get();
    // A strike during the spin cuts the draw short. It can land because Close has turned the
    // collider back on by then.
    if (m_Spinning) {
        screen.SetRandomSequenceTimerToEnd();
        return;
    }
    // A non-zero timer means a strike is already waiting for its screen, and a shown screen may
    // still be closing after a refusal; neither may start a second offer.
    if (m_WhackTimer == 0 && !screen.Shown() && !world.AmbushActive()) Engage();
}

// Locks the hero's input and turns the collider off, then leaves the opening to the fixed-step
// wait. Input comes back when the screen's dialogue ends, the collider in Close.
void Tombola::Engage()
{
    IShopWorld& world = IShopWorld::Get();
    world.SetHeroInputEnabled(false);
    if (m_Collider) m_Collider->SetEnabled(false);
    world.SetCanvasShopState(true);
    m_WhackTimer = 1;
    m_Waiting = true;
    m_MovedDown = false;
    // Prizes are drawn once per tombola, so refusing and striking again shows the same ones.
    if (!m_HasSetItemSelection) TombolaUI::Get().SetItemSelection(*this);
}

bool Tombola::WaitForOpenUIStep()
{
    if (!m_Waiting) return false;
    IShopWorld& world = IShopWorld::Get();
    world.SetHeroWaitingForShop(true);
    const float vy = world.HeroVerticalVelocity();
    // Remembered across steps: rising right after the strike does not count as a bounce until the
    // hero has once stopped rising.
    if (vy <= 0.0f) m_MovedDown = true;
    ++m_WhackTimer;
    // Airborne: wait for the landing, or for a rise after a fall (a bounce).
    if (world.HeroAirborne() && !(m_MovedDown && vy > 0.0f)) return false;
    // Engage leaves the timer at 1 and each step adds one, so with a limit of 14 the fourteenth
    // step, at 15, is the first that can open.
    if (m_WhackTimer <= kOpenAfterSteps) return false;
    m_Waiting = false;
    m_WhackTimer = 0;
    world.SetHeroWaitingForShop(false);
    OpenUI();
    return true;
}

void Tombola::OpenUI()
{
    for (engine::SpriteRenderer* sprite : m_Sprites)
        if (sprite) sprite->SetSortingLayerName("Effects");
    // Switched on before the screen opens, because opening freezes the game.
    if (m_TimeScaleBypass) m_TimeScaleBypass->SetEnabled(true);
    TombolaUI::Get().Open(*this);
}

void Tombola::StartSpin()
{
    if (m_Anim) m_Anim->PlayAnimation("spin", true);
    // From now until StopSpin, a strike is read as a wish to end the draw.
    m_Spinning = true;
    IShopWorld::Get().PlayLoop("barrel spin", 0.7f);
}

void Tombola::StopSpin()
{
    if (m_Anim) m_Anim->PlayAnimation("open", true);
    const float d = FacesRight() ? 1.0f : -1.0f;
    // Drawn in this order: the mole's two speeds, then the hat's.
    const float moleX = engine::Random::Range(kMoleMinX, kMoleMaxX);
    // Each speed has its own local: C++ leaves the evaluation order of function arguments open, so
    // drawing inside the Launch calls could swap the values.
    const float moleY = engine::Random::Range(kMoleMinY, kMoleMaxY);
    const float hatX = engine::Random::Range(kHatMinX, kHatMaxX);
    const float hatY = engine::Random::Range(kHatMinY, kHatMaxY);
    // The sign follows the tombola's scale: at scale -1 the mole leaves with a horizontal speed
    // between -240 and -290.
    Launch(m_MoleParticle.Get(), d * moleX, moleY);
    Launch(m_HatParticle.Get(), d * hatX, hatY);
    // Set for good, so later strikes only shake the empty barrel.
    m_Gone = true;
    m_Spinning = false;
    IShopWorld& world = IShopWorld::Get();
    world.PlaySoundUncut("tombola_launch", 1.0f);
    world.StopSound("barrel spin");
}

// Undoes what Engage and OpenUI changed on the tombola and the shop canvas. It runs at the end of
// the dialogue, before any spin; hero input and the freeze are released by the screen.
void Tombola::Close()
{
    IShopWorld& world = IShopWorld::Get();
    for (engine::SpriteRenderer* sprite : m_Sprites)
        if (sprite) sprite->SetSortingLayerName("Solid");
    world.SetHeroSorting(false);
    if (m_Collider) m_Collider->SetEnabled(true);
    world.SetCanvasShopState(false);
    if (m_TimeScaleBypass) m_TimeScaleBypass->SetEnabled(false);
    world.SetFamiliarsInShop(false, GetObject().Position2D(), true);
    world.SetFollowItemsInShop(false);
}

void Tombola::OnFixedUpdate()
{
    if (m_Waiting) WaitForOpenUIStep();
    TombolaUI& screen = TombolaUI::Get();
    // The screen is shared, so stepping it from every tombola would run its timers too fast.
    if (screen.Guy() == this) screen.FixedStep();
}

void Tombola::OnUpdate()
{
    TombolaUI& screen = TombolaUI::Get();
    if (screen.Guy() == this) {
        TombolaView* view = TombolaView::Ensure();
        TombolaUI::FrameInput input;
        if (const PlayerInput* player = PlayerInput::instance) {
            // Read whatever the hero's locks: the screen holds them.
            input.select = player->GetSelectButtonDown();
            input.back = player->GetBackButtonDown();
            if (engine::InputPlayer* keys = player->InputPlayer()) input.fire = keys->GetButtonDown(PlayerInput::FIRE);
        }
        if (view) {
            // Button presses are taken from the view before the step, and the view is synced after
            // it, so a press shows its result in the same frame.
            input.infoButton = view->TakeInfoPress();
            input.exitButton = view->TakeExitPress();
        }
        // Real time, since the game is frozen while the prizes are revealed.
        screen.FrameStep(static_cast<float>(engine::Time::UnscaledDeltaTime()), IShopWorld::Get().TombolaDialogueLineIndex(), input);
        if (view) view->Sync();
    } else if (!screen.Shown()) {
        // Closed: the drawn screen empties.
        if (TombolaView* view = TombolaView::Current()) view->Sync();
    }
}

void Tombola::OnDisable()
{
    if (m_Waiting) IShopWorld::Get().SetHeroWaitingForShop(false);
    m_Waiting = false;
}

void TombolaHat::OnFixedUpdate()
{
    ++m_Timer;
    // The collider comes on at one exact step, and not if the bounces are already used up.
    if (m_Timer == kColliderOnStep && m_Collider && m_NumBounce < m_TotalBounces) m_Collider->SetEnabled(true);
    if (m_Timer > kLifeSteps) engine::Destroy(&GetObject());
}

void TombolaHat::OnCollisionEnter(const engine::Collision& /*c*/)
{
    // With three bounces, the third contact turns the collider off and the hat drops through the
    // floor until its lifetime ends.
    if (++m_NumBounce >= m_TotalBounces && m_Collider) m_Collider->SetEnabled(false);
}
