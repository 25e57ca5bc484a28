/*
 * Steps each caged zudozeda through a small state machine: idling and flitting inside the bounds,
 * offering food, escaping, then flying off the screen and destroying itself. Init hands out roles
 * by index and must come before the first Step; the cage's static events, subscribed in OnEnable,
 * push the zudozeda from outside into the opening and the escape. Food depends on the step in
 * which the hero enters the cage room, found by comparing the current level with the one stored at
 * the end of the previous Step. State changes go through SetState, which also winds up an
 * unfinished offer. The dropped pixie at the end is separate: it drifts, slows down and is
 * replaced by a puff.
 */
#include "bosses/genie_superskeleton/genie/cage/GenieBossCageZudozeda.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/genie_superskeleton/genie/CagePixieLinks.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

namespace {

using Z = GenieBossCageZudozeda;
using Food = Z::GiveFoodData;

constexpr float kTwoPi = 6.2831853f;
constexpr float kWiggleFollow = 0.1f;
constexpr float kWiggleFrequency = 0.2f;
constexpr float kEscapeSpreadA = 4.5f;
constexpr float kEscapeSpreadBase = 10.0f;
constexpr float kEscapeDrop = 64.0f;
constexpr float kSeedBStep = 5.0f;
constexpr float kScreenTopGap = 32.0f;

// One keyed axis is enough, so a purely horizontal or vertical curve passes, but the time must be
// positive.
bool CurveUsable(const MovementCurve& c) { return c.totalTime > 0.0f && (c.displacementXCurve.Length() > 0 || c.displacementYCurve.Length() > 0); }

} // namespace

// --- Food

void Food::SpawnFood(engine::Vec3 position) const
{
    // Small foods go through the pickups' own spawner, while the chicken is instantiated from a
    // template and set up by hand below. Any type other than apple, carrot or chicken is spawned
    // as meat.
    if (type != Type::Chicken) {
        // The pickups number their foods as the zudozeda does its small ones.
        const int foodIndex = type == Type::Apple ? static_cast<int>(Collectible::FoodType::Apple)
                              : type == Type::Carrot ? static_cast<int>(Collectible::FoodType::Carrot)
                                                     : static_cast<int>(Collectible::FoodType::Meat);
        Collectible::SpawnFood(foodIndex, position, HorDirection::NONE, 0.0f, 0.0f, 5, 0.0f, -1, false, false);
        return;
    }
    const StageController* stage = StageController::Instance();
    Level* current = stage ? stage->m_CurrentLevel : nullptr;
    engine::SceneObject* chicken =
        engine::Templates::TryInstantiate(Z::kChickenTemplate, position, current ? &current->GetObject() : nullptr);
    // The offer has already been cleared by GiveCurrentFood at this point, so a missing template
    // means no second attempt.
    if (!chicken) {
        engine::Log::Error("genie cage: no \"chicken\" template; the zudozeda's chicken is lost");
        return;
    }
    chicken->SetPosition(position);
    if (Collectible* c = chicken->GetComponent<Collectible>()) {
        // The pickup is configured before SetActive at the end, so it is already set up when it is
        // switched on.
        if (engine::Rigidbody* body = c->Body()) body->SetType(engine::BodyType::DYNAMIC);
        c->m_WillDisappear = true;
        c->m_IsInsideDirt = false;
        c->m_AllowCollectTimer = 5;
    }
    chicken->SetActive(true);
}

std::vector<Food> Z::SmallFoods()
{
    return {{Food::Type::Apple, "pixie_cage_food_apple", 2},
            {Food::Type::Carrot, "pixie_cage_food_carrot", 1},
            {Food::Type::Meat, "pixie_cage_food_meat", 4}};
}

Food Z::Chicken() { return {Food::Type::Chicken, "pixie_cage_food_chicken", 20}; }

// Picks the food that leaves the least health missing and, among equals, the one that heals least,
// so that little is wasted. With heals of 2, 1 and 4: missing 3 takes the meat, which leaves 0;
// missing 2 takes the apple, since apple and meat both leave 0; missing 1 takes the carrot. Full
// health or an empty list gives nothing.
std::optional<Food> Z::ChooseSmallFood(int missing, const std::vector<Food>& foods)
{
    if (missing <= 0 || foods.empty()) return std::nullopt;
    int leastLeft = missing;
    // Clamped at zero so that overhealing counts the same as an exact fit. The second pass must
    // use the same formula to find the ties.
    for (const Food& f : foods) leastLeft = std::min(leastLeft, std::max(missing - f.healAmount, 0));
    const Food* best = nullptr;
    for (const Food& f : foods) {
        if (std::max(missing - f.healAmount, 0) != leastLeft) continue;
        if (!best || f.healAmount < best->healAmount) best = &f;
    }
    return best ? std::optional<Food>(*best) : std::nullopt;
}

float Z::DefaultTintIntensity(bool lighter, bool insideCage)
{
    if (insideCage) return lighter ? 0.3f : 0.8f;
    return lighter ? 0.2f : 0.6f;
}

// The first half of the group goes to the right of the centre and the rest to the left, further
// out with a larger seedA and higher with a larger seedB. Around a centre of (0, 6), index 0 of 6
// with seeds 2 and 3 gets x = 2 * 4.5 + 10 = 19 and y = 6 - 64 + 15 = -43; index 3 of 6 would get
// x -19.
engine::Vec3 Z::EscapeTarget(const Bounds& b, int index, int total, int seedA, int seedB)
{
    const float d = static_cast<float>(index) < static_cast<float>(total) * 0.5f ? 1.0f : -1.0f;
    const engine::Vec3 c = b.Center();
    return {c.x + (static_cast<float>(seedA) * kEscapeSpreadA + kEscapeSpreadBase) * d,
            c.y - kEscapeDrop + static_cast<float>(seedB) * kSeedBStep, 0.0f};
}

// --- Set-up

Z::~GenieBossCageZudozeda() = default;

void Z::OnEnable()
{
    // A second enable without a disable between would register the callbacks twice and overwrite
    // the tokens, leaving the first set impossible to remove.
    if (m_Subscribed) return;
    m_Subscribed = true;
    // The events are static and can outlast this object, so the callbacks hold a handle and check
    // it before each call.
    const engine::Handle<Z> self(this);
    m_OpenToken = GenieBossCage::OnOpenEvent.Add([self] {
        if (Z* z = self.Get()) z->OnCageOpen();
    });
    m_EscapeToken = GenieBossCage::OnPixiesEscape.Add([self] {
        if (Z* z = self.Get()) z->OnEscape();
    });
    m_FlashToken = GenieBossCage::OnCageOpenFlash.Add([self] {
        if (Z* z = self.Get()) z->OnCageOpenFlash();
    });
}

void Z::OnDisable()
{
    if (!m_Subscribed) return;
    m_Subscribed = false;
    GenieBossCage::OnOpenEvent.Remove(m_OpenToken);
    GenieBossCage::OnPixiesEscape.Remove(m_EscapeToken);
    GenieBossCage::OnCageOpenFlash.Remove(m_FlashToken);
}

void Z::Dispose()
{
    movementCurveRunner.reset();
    zudozedaGiveFoodSpots.clear();
    level = nullptr;
    playerLevelLast = nullptr;
    cageKeysProcessed.clear();
}

// Index 0 is the concierge, 1 the bartender and the rest are recoloured pixies, of which index 2
// alone gives food. The curves must be set beforehand, and the sorting seed settled before the
// inside order is worked out and drawn.
void Z::Init(int i, const Bounds& b, int total, int seedA, int seedB, int seedC,
             const std::vector<GenieBossCage::ZudozedaGiveFoodSpots>& spots, Level* cageRoom)
{
    index = i;
    randomSeedA = seedA;
    randomSeedB = seedB;
    sortingSeed = seedC;
    totalPixies = total;
    bounds = b;
    level = cageRoom;
    // All three curves are needed: a zudozeda that could flit about but not escape would get stuck
    // halfway, so one bad curve disables flying altogether.
    m_HasCurves = CurveUsable(moveCurve) && CurveUsable(escapeCurve) && CurveUsable(flyOffscreenCurve);
    if (!m_HasCurves) engine::Log::Error("genie cage: zudozeda " + std::to_string(i) + " has no flight curves; it stays idle");
    std::string_view idle = ANIM_HORSE_IDLE;
    CagePixieLinks::Hooks& figure = CagePixieLinks::Get();
    if (i == 0) {
        characterID = CharacterCatalogue::CHARACTER_ID::CONCIERGE;
        // Replaces the seed passed in. The seed is subtracted in the sorting order, so negative
        // values lift these three: with a total of 6, seeds -1, -2 and -3 give 7, 8 and 9 plus the
        // base.
        sortingSeed = -1;
        idle = ANIM_CONCIERGE_IDLE;
    } else if (i == 1) {
        characterID = CharacterCatalogue::CHARACTER_ID::BARTENDER;
        sortingSeed = -2;
        idle = ANIM_BARTENDER_IDLE;
    } else {
        characterID = CharacterCatalogue::CHARACTER_ID::PIXIE;
        if (look) figure.initRecolour(*look, -1);
        if (i == 2) {
            sortingSeed = -3;
            givesFoodToPlayer = true;
            zudozedaGiveFoodSpots = spots;
            giveFoodDatasLow = SmallFoods();
            giveFoodDatasHigh = Chicken();
        }
    }
    PlayAnimation(idle);
    sortingLayerNameInsideCage = std::string(kInsideCageLayer);
    sortingOrderInsideCage = totalPixies - sortingSeed + kInsideCageOrderBase;
    DrawInsideCage();
    SetDefaultTint(true);
    bobTimerSeconds = Utilities::srand(0.0f, kTwoPi);   // cosmetic
    bobbing = true;
    Flip(Utilities::GetRandomPercent(50));
    StartIdle();
}

// --- Look

void Z::PlayAnimation(std::string_view name)
{
    m_Animation = std::string(name);
    if (look) CagePixieLinks::Get().playAnimation(*look, name);
}

bool Z::AnimationFinished() const
{
    // Without the pixie figure's answer an offer would never end: count it as played.
    if (!look || !CagePixieLinks::Get().animationFinished) return true;
    return CagePixieLinks::Get().animationFinished(*look);
}

void Z::SetSorting(std::string_view layer, int order)
{
    m_SortingLayer = std::string(layer);
    m_SortingOrder = order;
    if (look) CagePixieLinks::Get().setSorting(*look, layer, order);
}

void Z::SetTint(engine::Color colour, float intensity)
{
    m_TintColour = colour;
    m_TintIntensity = intensity;
    // Any new tint cancels a pending return to the default one. A caller that wants a timed tint
    // must therefore set the timer after calling SetTint, as ResetFromGivingFood does.
    resetTintInsideCageTimerFrames = 0;
    if (look) CagePixieLinks::Get().setTint(*look, colour, intensity);
}

void Z::SetDefaultTint(bool insideCage) { SetTint(kTintColour, DefaultTintIntensity(HasLighterTint(), insideCage)); }

void Z::Flip(bool goingRight)
{
    m_GoingRight = goingRight;
    if (flipPivot) {
        const engine::Vec3 s = flipPivot->LocalScale();
        // Works from the absolute value, so asking for the same direction twice does not turn the
        // figure back, and the size of the scale is kept.
        flipPivot->SetLocalScale(engine::Vec3{goingRight ? std::fabs(s.x) : -std::fabs(s.x), s.y, s.z});
    }
}

void Z::SetBobbing()
{
    bobbing = true;
    bobTimerSeconds = Utilities::srand(0.0f, kTwoPi);   // cosmetic
}

void Z::StopBobbing()
{
    bobbing = false;
    if (bobPivot) bobPivot->SetLocalPosition(engine::Vec3{});
}

// --- States

void Z::SetState(STATE value)
{
    // Has to run while m_State still holds the old state, because the reset looks there to see
    // whether an offer is being cut short. Moving between the two food states skips it.
    if (value != STATE::GIVE_FOOD_TO_PLAYER && value != STATE::GIVE_FOOD_TO_PLAYER_RETRACT) ResetFromGivingFood();
    // The timer restarts only on a real change, so setting the current state again lets it run on.
    if (value != m_State) stateTimerFrames = 0;
    m_State = value;
}

void Z::FlyTo(const MovementCurve& curve, engine::Vec3 target)
{
    // Dropped before the curve check, so without curves there is no runner at all, which Step
    // treats as a finished flight.
    movementCurveRunner.reset();
    if (!m_HasCurves) return;
    const engine::Vec3 at = GetObject().Position();
    movementCurveRunner = std::make_unique<MovementCurveRunner>(GetObject(), curve, engine::Vec2{at.x, at.y},
                                                                engine::Vec2{target.x, target.y});
    Flip(target.x >= at.x);
}

void Z::StartIdle()
{
    SetState(STATE::IDLE);
    movementCurveRunner.reset();
    // The flitting about inside the cage is only for show: the system generator.
    nextIdleDurationFrames = Utilities::srand(0, kIdleMaxFrames);
}

void Z::StartMoveInCage()
{
    // Falls back to idling so that the zudozeda does not enter a flying state without a flight.
    if (!m_HasCurves) {
        StartIdle();
        return;
    }
    SetState(STATE::MOVE_IN_CAGE);
    // FlyTo measures from the object's Position, so the bounds given to Init must be in that same
    // space.
    FlyTo(moveCurve, engine::Vec3{Utilities::srand(bounds.min.x, bounds.max.x), Utilities::srand(bounds.min.y, bounds.max.y), 0.0f});
}

void Z::OnEscape()
{
    // Comes first because leaving a food state spawns the held food and restores the look inside
    // the cage, which should happen before the flight begins.
    SetState(STATE::ESCAPE);
    flashTimer = 0;
    const engine::Vec3 target = EscapeTarget(bounds, index, totalPixies, randomSeedA, randomSeedB);
    FlyTo(escapeCurve, target);
    // Overrides the direction FlyTo chose from the target. A zudozeda of the first half at x 80
    // with its target at 19 would otherwise face left, while its half is meant to face right.
    Flip(static_cast<float>(index) < static_cast<float>(totalPixies) * 0.5f);
    if (movementCurveRunner) {
        // Runs the first stretch of the flight at once, so the zudozeda is already on its way in
        // the first step seen. stateTimerFrames is not advanced along with it.
        for (int i = 0; i < kEscapeAdvanceFrames; ++i) movementCurveRunner->OnFixedUpdate();
    }
}

void Z::StartFlyOffscreen()
{
    SetState(STATE::FLY_OFFSCREEN);
    const CameraController* camera = CameraController::Instance();
    // Without a camera the top of the bounds stands in for the screen's edge. The target lies 32
    // above that plus 5 per seedB, so a seedB of 3 gives 47.
    const float top = camera ? camera->GetScreenTop() : bounds.max.y;
    const engine::Vec3 c = bounds.Center();
    FlyTo(flyOffscreenCurve, engine::Vec3{c.x, top + kScreenTopGap + static_cast<float>(randomSeedB) * kSeedBStep, 0.0f});
    // Limited to index 0 so that the group makes the sound once.
    if (index == 0) GenieBoss::ZudozedasFlyOffscreenSFX();
}

void Z::StartGiveFoodToPlayer(const Food& food)
{
    SetState(STATE::GIVE_FOOD_TO_PLAYER);
    // Overwrites an offer that is still being held, and the replaced food is not spawned.
    curGiveFoodData = food;
    const GenieBossCage::ZudozedaGiveFoodSpots* spot = nullptr;
    if (food.type == Food::Type::Chicken) {
        std::vector<const GenieBossCage::ZudozedaGiveFoodSpots*> right;
        for (const auto& s : zudozedaGiveFoodSpots) {
            if (s.goingRight) right.push_back(&s);
        }
        // The spot decides where a pickup appears, so it is drawn from engine::Random, unlike the
        // cosmetic draws from Utilities::srand. The index is valid only because Range leaves out
        // its upper bound.
        if (!right.empty()) spot = right[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(right.size())))];
    } else if (!zudozedaGiveFoodSpots.empty()) {
        spot = &zudozedaGiveFoodSpots[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(zudozedaGiveFoodSpots.size())))];
    }
    // With no matching spot the zudozeda makes its offer from where it is, in its current layer.
    if (spot) {
        if (spot->anchor) GetObject().SetPosition(spot->anchor->Position());
        Flip(spot->goingRight);
        SetSorting(spot->sortingLayerName, spot->sortingOrder);
    }
    StopBobbing();
    PlayAnimation(food.pixieAnim);
    SetTint(kTintColour, 0.0f);
    // An old flight left running would pull the zudozeda off its spot in the next Step.
    movementCurveRunner.reset();
}

void Z::StartGiveFoodToPlayerRetract()
{
    SetState(STATE::GIVE_FOOD_TO_PLAYER_RETRACT);
    PlayAnimation(ANIM_FOOD_END);
    // The food appears as the retract starts, and giving it clears the offer, so the later reset
    // has nothing left to spawn.
    GiveCurrentFood();
    CagePixieLinks::Get().zudozedaTauntSFX();
}

// Undoes what the offer changed: tint, animation, bobbing and sorting. If the retract clip has
// played out, the default tint simply stays; if the offer was cut short, the held food is dropped
// so that it is not lost, and a white flash fades back to the default after kTintResetFrames.
void Z::ResetFromGivingFood()
{
    if (m_State != STATE::GIVE_FOOD_TO_PLAYER && m_State != STATE::GIVE_FOOD_TO_PLAYER_RETRACT) return;
    SetDefaultTint(true);
    if (!(m_State == STATE::GIVE_FOOD_TO_PLAYER_RETRACT && AnimationFinished())) {
        if (m_State == STATE::GIVE_FOOD_TO_PLAYER) GiveCurrentFood();
        SetTint(engine::Color::White(), 1.0f);
        // Set after SetTint, which zeroes this timer.
        resetTintInsideCageTimerFrames = kTintResetFrames;
    }
    curGiveFoodData.reset();
    if (!bobbing) SetBobbing();
    PlayAnimation(ANIM_HORSE_IDLE);
    DrawInsideCage();
}

void Z::GiveCurrentFood()
{
    if (!curGiveFoodData) return;
    const engine::Vec3 at = foodSpawnPivot ? foodSpawnPivot->Position() : GetObject().Position();
    const Food food = *curGiveFoodData;
    // Copied and cleared before spawning, so that one offer yields one food however often this is
    // called.
    curGiveFoodData.reset();
    food.SpawnFood(at);
    engine::Log::Info("genie cage: a zudozeda gives food " + std::to_string(static_cast<int>(food.type)));
}

// True for one Step per visit: the hero's level is the cage room now and was not at the end of the
// last Step. Both the key count and the food choice depend on this.
bool Z::PlayerEnteredRoomThisFrame() const
{
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    return current && current == level && playerLevelLast != level;
}

void Z::UpdateCageKeysProcessed()
{
    numCageKeysProcessedThisFrame = 0;
    if (!PlayerEnteredRoomThisFrame()) return;
    const Inventory* inventory = Inventory::Player1Inventory;
    if (!inventory) return;
    for (ItemFollow* key : inventory->FollowItems()) {
        if (!key || key->m_Type != ItemFollow::TYPE::KEY_GENIE_CAGE) continue;
        // Keys are remembered by handle and entries are not removed when a key is gone, so the
        // list's size is the number ever brought in. Arriving with two keys counts 2; coming back
        // with one of them and a new one counts 1 this time and 3 in total.
        const bool counted = std::any_of(cageKeysProcessed.begin(), cageKeysProcessed.end(),
                                         [key](const engine::Handle<ItemFollow>& h) { return h.Get() == key; });
        if (counted) continue;
        cageKeysProcessed.emplace_back(key);
        ++numCageKeysProcessedThisFrame;
    }
}

// Returning a chicken also spends its flag, so a caller has to ask once per Step and act on the
// answer. The chickens come first, need only the total of keys and may replace a small offer;
// small food needs a newly counted key and no offer in progress.
std::optional<Food> Z::ShouldGiveFoodToPlayer()
{
    if (!givesFoodToPlayer || !PlayerEnteredRoomThisFrame()) return std::nullopt;
    const int counted = static_cast<int>(cageKeysProcessed.size());
    if (!hasGivenHalfwayChicken && counted >= kHalfwayChickenKeys) {
        hasGivenHalfwayChicken = true;
        return giveFoodDatasHigh;
    }
    if (!hasGivenChicken && counted >= kChickenKeys) {
        hasGivenChicken = true;
        return giveFoodDatasHigh;
    }
    if (m_State == STATE::GIVE_FOOD_TO_PLAYER || numCageKeysProcessedThisFrame == 0) return std::nullopt;
    const Player* hero = StageController::CurrentHero();
    if (!hero) return std::nullopt;
    return ChooseSmallFood(hero->MaxHealth() - StageController::Health(), giveFoodDatasLow);
}

// --- Events

void Z::OnCageOpen()
{
    if (!givesFoodToPlayer) return;
    // SetState runs the same reset again because m_State has not changed yet, but the offer is
    // already cleared, so no second food appears.
    ResetFromGivingFood();
    SetState(STATE::IDLE);
}

void Z::OnCageOpenFlash()
{
    SetTint(GenieBoss::GetGenieGreen(), 1.0f);
    // Same relative order as inside the cage, without the inside base, now in the layer outside
    // the bars.
    SetSorting("Default", totalPixies - sortingSeed);
}

// --- Step

void Z::Step()
{
    // Must precede the switch, since ShouldGiveFoodToPlayer reads the counts made here.
    if (givesFoodToPlayer) UpdateCageKeysProcessed();
    if (resetTintInsideCageTimerFrames > 0 && --resetTintInsideCageTimerFrames == 0) SetDefaultTint(true);
    // Raised before the switch, so a state entered during one Step sees 1 in its first turn.
    ++stateTimerFrames;
    if (bobbing) {
        bobTimerSeconds += GenieStepSeconds();
        if (bobPivot) CagePixieLinks::Get().updateBobbing(*bobPivot, bobTimerSeconds);
    }
    if (movementCurveRunner) movementCurveRunner->OnFixedUpdate();
    // Read after the runner has moved, so a flight that ends in this Step is acted on at once.
    const bool flightDone = !movementCurveRunner || movementCurveRunner->IsFinished();
    switch (m_State) {
    case STATE::IDLE:
        if (std::optional<Food> food = ShouldGiveFoodToPlayer()) {
            StartGiveFoodToPlayer(*food);
        } else if (stateTimerFrames >= nextIdleDurationFrames && m_HasCurves) {
            StartMoveInCage();
        }
        break;
    case STATE::MOVE_IN_CAGE:
        if (std::optional<Food> food = ShouldGiveFoodToPlayer()) {
            StartGiveFoodToPlayer(*food);
        } else if (flightDone) {
            StartIdle();
        }
        break;
    case STATE::ESCAPE:
        ++flashTimer;
        if (flashTimer == kEscapeWhiteFrame) SetTint(engine::Color::White(), 1.0f);
        if (flashTimer == kEscapeOutsideTintFrame) SetDefaultTint(false);
        // Leaves by time and not by the end of the flight. Each point of seedB takes off half a
        // frame, which spreads the departures: a seedB of 4 goes two frames early.
        if (static_cast<float>(stateTimerFrames) >= kEscapeFlightFrames - static_cast<float>(randomSeedB) * 0.5f) StartFlyOffscreen();
        break;
    case STATE::FLY_OFFSCREEN: {
        // Closes a tenth of the gap each step, so the sway grows smoothly: for a seedA of 2 the
        // goal is 12, and from 0 it goes 1.2, then 2.28. The seed also shifts the sine's phase
        // below, so the zudozedas do not sway in unison.
        wiggleAmplitude += (static_cast<float>(randomSeedA) + 10.0f - wiggleAmplitude) * kWiggleFollow;
        if (wigglePivot) {
            const engine::Vec3 p = wigglePivot->LocalPosition();
            wigglePivot->SetLocalPosition(engine::Vec3{
                wiggleAmplitude * std::sin(kWiggleFrequency * static_cast<float>(randomSeedA + stateTimerFrames)), p.y, p.z});
        }
        if (index == 0 && stateTimerFrames == kEscapedEventFrame) OnEscapedEvent.Invoke();
        // Index 0 alone raises the escaped event, so it stays alive until that frame even if its
        // flight ends earlier; destroying it sooner would mean the event is not raised.
        if (flightDone && (index != 0 || stateTimerFrames > kEscapedEventFrame - 1)) {
            engine::Destroy(&GetObject());
            return;
        }
        break;
    }
    case STATE::GIVE_FOOD_TO_PLAYER: {
        std::optional<Food> food = ShouldGiveFoodToPlayer();
        // A food of the type already on offer does not restart the offer; a different one replaces
        // it.
        if (food && (!curGiveFoodData || food->type != curGiveFoodData->type)) StartGiveFoodToPlayer(*food);
        const Player* hero = StageController::CurrentHero();
        if (hero) {
            const engine::Vec3 at = foodSpawnPivot ? foodSpawnPivot->Position() : GetObject().Position();
            const engine::Vec3 h = hero->GetObject().Position();
            const float dx = at.x - h.x, dy = at.y - h.y;
            // The limit is a squared distance, so no square root is taken; a new reach has to be
            // entered squared.
            if (dx * dx + dy * dy < kFoodReachSqrDistance) StartGiveFoodToPlayerRetract();
        }
        break;
    }
    case STATE::GIVE_FOOD_TO_PLAYER_RETRACT:
        // StartIdle's reset sees the clip as finished here, so the normal ending has no white
        // flash.
        if (AnimationFinished()) StartIdle();
        break;
    default: break;
    }
    const StageController* stage = StageController::Instance();
    // Stored last, because the entry test earlier in this Step needs the previous value. Moving it
    // up would make entering the room undetectable.
    playerLevelLast = stage ? stage->m_CurrentLevel : nullptr;
}

// --- GenieBossDroppedPixie

void GenieBossDroppedPixie::Init(engine::Vec3 position, std::string_view sortingLayerName, int sortingOrder,
                                 engine::Vec3 moveDirection, int recolourIndex)
{
    GetObject().SetPosition(position);
    CagePixieLinks::Hooks& links = CagePixieLinks::Get();
    if (look) {
        links.playAnimation(*look, ANIM_DODGE);
        links.setSorting(*look, sortingLayerName, sortingOrder);
        links.initRecolour(*look, recolourIndex);
    }
    moveDir = moveDirection;
}

void GenieBossDroppedPixie::PuffOut()
{
    const engine::Vec3 at = GetObject().Position();
    // The sign of the scale tells which way the pixie faces, so the puff appears behind its back:
    // to the left when facing right.
    const float sign = GetObject().LocalScale().x < 0.0f ? -1.0f : 1.0f;
    if (engine::SceneObject* puff = engine::Templates::TryInstantiate(kPuffTemplate, at - engine::Vec3{kPuffBehind * sign, 0.0f, 0.0f})) {
        const engine::Vec3 s = puff->LocalScale();
        puff->SetLocalScale(engine::Vec3{s.x * Utilities::RandomSign(), s.y, s.z});
    }
    // Outside the condition, so the pixie goes even when no puff could be made.
    engine::Destroy(&GetObject());
}

void GenieBossDroppedPixie::OnFixedUpdate()
{
    GetObject().SetPosition(GetObject().Position() + moveDir * (GenieStepSeconds() * curSpeed));
    // Scales the speed by the same factor each step, so the drift fades gradually. The move comes
    // first, so the first step uses the full starting speed.
    curSpeed *= kSlowDown;
    const CagePixieLinks::Hooks& links = CagePixieLinks::Get();
    // Last in the step, because PuffOut destroys the object. The puff waits for the dodge clip
    // started in Init.
    if (look && links.animationFinished && links.animationFinished(*look)) PuffOut();
}

} // namespace Enemies::Genie_Boss
