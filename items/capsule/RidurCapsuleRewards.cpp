// The opened capsule's two prizes, the regimented armour's item list and the combo cuirass's award.
#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/Modifiers.hpp"
#include "items/capsule/CapsuleGearLink.hpp"
#include "items/capsule/CapsuleLinks.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "items/money/RunEconomy.hpp"
#include "items/pickups/Collectible.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "stage/StageController.hpp"

namespace {
// The pink of the combo flash, written as 8-bit channel values divided by 255.
constexpr engine::Color kComboTint{1.0f, 167.0f / 255.0f, 238.0f / 255.0f, 1.0f};
constexpr std::string_view kHealthSprite = "items/ridur capsule health prize";
constexpr std::string_view kZirovemareHealthSprite = "items/ridur capsule zirovemare health prize";
constexpr float kVodevuvidaFillSeconds = 0.35f;
// Ember i is due at 0.12 * i seconds, so the twelve spread from 0 to 1.32 s, and the sprite fill
// at 0.35 s falls between the third and the fourth.
constexpr float kEmberEverySeconds = 0.12f;
constexpr int kEmbers = 12;
constexpr int kGlassShards = 6;
constexpr int kComboAwardTrailEvery = 15;

SoundManager* Sound() { return RunEconomy::SoundService(); }

HealthBar* PlayerBar()
{
    IHealthBarLink* link = HealthBarLink::Current();
    return link ? link->PlayerHealthBar() : nullptr;
}

// A null prize or one without a renderer is skipped. An empty name clears the sprite; any other is
// looked up with a 14 by 14 placeholder description.
void SetSprite(engine::SceneObject* prize, std::string_view sprite)
{
    auto* rend = prize ? prize->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!rend) return;
    if (sprite.empty()) {
        rend->SetSprite(nullptr);
        return;
    }
    engine::PlaceholderDesc desc;
    desc.width = desc.height = 14;
    rend->SetSprite(engine::SpriteLibrary::Get(sprite, desc));
}

void SetPartTint(engine::SceneObject* part, engine::Color colour, float intensity)
{
    auto* rend = part ? part->GetComponent<engine::SpriteRenderer>() : nullptr;
    // One branch is a temporary, so the conditional yields a temporary too, and the const
    // reference keeps it alive until the function ends. Both properties must exist before either
    // is written, so a part is tinted fully or left as it was.
    const engine::MaterialPtr& material = rend ? rend->GetMaterial() : engine::MaterialPtr{};
    if (!material || !material->HasProperty("_Color") || !material->HasProperty("_Intensity")) return;
    material->SetColor("_Color", colour);
    material->SetFloat("_Intensity", intensity);
}

bool IsWhite(engine::Color c) { return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f; }

} // namespace

void RidurCapsule::GiveBeetleVeravas(engine::Vec3 from, int num)
{
    // The callback keeps its own copy of num and looks the hero up when it runs, because the bar
    // may call it after this function has returned.
    const auto grant = [num](const HealthBarItem*) {
        if (Player* hero = StageController::CurrentHero()) hero->ChangeHealth(num, true, true, true, true, false);
    };
    if (HealthBar* bar = PlayerBar()) {
        bar->StartAddingSequence(from, -1, -1, nullptr, grant, false);
    } else {
        // Without a bar there is no sequence to wait for, so the grant is made at once.
        grant(nullptr);
    }
}

// ----- The prizes.

void RidurCapsule::ShowPrize(engine::SceneObject* prize, Animated* overlay, bool shown)
{
    // Object, collider and overlay are switched together, so a hidden prize neither shows nor
    // takes hits. Showing restarts the overlay on "norm", which drops a crack left from earlier
    // hits.
    if (!prize) return;
    prize->SetActive(shown);
    if (auto* box = prize->GetComponent<engine::BoxCollider>()) box->SetEnabled(shown);
    if (overlay) {
        overlay->GetObject().SetActive(shown);
        if (shown) overlay->PlayAnimation("norm", true);
    }
}

void RidurCapsule::ItemsAppear()
{
    // The regimented armour replaces both prizes with its list, so this returns before a prize is
    // shown. The flag test keeps a repeated call from opening the list again.
    if (CanUseRegimentedArmour()) {
        if (!hasOpenRegimentedArmourUI) OpenRegimentedArmourUI(false);
        return;
    }
    m_Item1HitCount = 0;
    ShowPrize(m_Item1, m_Item1Overlay, true);
    // With this difficulty setting on, the health prize appears empty amid smoke and embers, and
    // VodevuvidaFill puts its sprite in later. It can already be hit while empty, since ShowPrize
    // has enabled its collider.
    if (DifficultySettings::IsOn(DifficultySettings::ID::RIDUR_CAPSULE_HEALTH)) {
        SetSprite(m_Item1, {});
        const engine::Vec3 at = m_Item1 ? m_Item1->Position() : GetObject().Position();
        if (engine::SceneObject* smoke = engine::Templates::TryInstantiate("zirovemare smoke", {at.x, at.y + 3.0f, 0.0f})) {
            if (Animated* a = smoke->GetComponent<Animated>()) a->SetCurrentFrame(2);
        }
        m_EmberCount = 0;
        for (int i = 0; i < kEmbers; ++i) {
            Invoke("ZirovemareEmber", kEmberEverySeconds * static_cast<float>(i), [this] {
                ++m_EmberCount;
                ObjectPool* pool = ObjectPool::Instance();
                if (!m_Item1) return;
                // Both offsets are drawn before the pool is checked, so a missing ember pool does
                // not change how many random numbers are used. A missing prize returns earlier and
                // draws none.
                const float dx = engine::Random::Range(-10.0f, 10.0f);
                const float dy = engine::Random::Range(-8.0f, 8.0f);
                if (!pool || !pool->objNames.count("zirovemare ember0")) return;
                const engine::Vec3 p = m_Item1->Position();
                pool->Create("zirovemare ember", 0, {p.x + dx, p.y + dy, 0.0f});
            });
        }
        Invoke("VodevuvidaFill", kVodevuvidaFillSeconds, [this] { VodevuvidaFill(); });
    } else {
        SetSprite(m_Item1, kHealthSprite);
    }
    const Inventory* inventory = Inventory::Player1Inventory;
    // This call only asks whether a buff is available; the result is not kept. GiveRandomItem
    // draws again when the prize breaks, and that second draw decides what the hero gets.
    const bool inStock = inventory && inventory->GetRandomBuffFromUnlocked(true) != nullptr;
    if (!inStock) {
        if (m_OutOfStockNote) m_OutOfStockNote->SetActive(true);
        ShowPrize(m_Item2, m_Item2Overlay, false);
        return;
    }
    m_Item2HitCount = 0;
    ShowPrize(m_Item2, m_Item2Overlay, true);
}

// Ends the empty phase of the health prize and records the step at which it happened.
void RidurCapsule::VodevuvidaFill()
{
    m_VodevuvidaFilledAt = m_Timer;
    SetSprite(m_Item1, kZirovemareHealthSprite);
    if (SoundManager* sound = Sound()) sound->PlaySound("big laser thruster spin", 0.7f);
}

void RidurCapsule::BreakItem1() { BreakItem(1); }

void RidurCapsule::BreakItem2() { BreakItem(2); }

void RidurCapsule::BreakItem(int which)
{
    // Shared by both prizes: hits one and two show "crack1" and "crack2", and the third sets the
    // award flag. The count then stands at 3, so the guard below turns further hits away.
    engine::SceneObject* prize = which == 1 ? m_Item1 : m_Item2;
    Animated* overlay = which == 1 ? m_Item1Overlay : m_Item2Overlay;
    int32_t& hits = which == 1 ? m_Item1HitCount : m_Item2HitCount;
    if (!prize || !prize->ActiveSelf() || hits > 2 || m_HasAwardedItem) return;
    if (overlay && overlay->GetCurrentAnimation() == "shatter") return;
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(4.0f, 6.0f, 1.3f, 0.82f, 1.0f, false, true);
    ++hits;
    if (hits <= 2) {
        if (overlay) overlay->PlayAnimation("crack" + std::to_string(hits), true);
        if (SoundManager* sound = Sound()) sound->PlaySound("capsule_glass_hit", 0.8f, false, 0, false, 1.0f, 120);
        return;
    }
    // The award is only requested here and is paid by ProcessAwardItem. That lets both prizes
    // break in one step and still pay out a single one.
    if (auto* box = prize->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    (which == 1 ? m_ShouldAwardItem1 : m_ShouldAwardItem2) = true;
}

void RidurCapsule::ProcessAwardItem()
{
    // Pays at most once per capsule: m_HasAwardedItem blocks this method and BreakItem alike after
    // the first award.
    if ((!m_ShouldAwardItem1 && !m_ShouldAwardItem2) || m_HasAwardedItem) return;
    bool health = m_ShouldAwardItem1;
    if (m_ShouldAwardItem1 && m_ShouldAwardItem2) {
        // Both broke in one step: the side the hero stands on, or faces between them, wins.
        const Player* hero = StageController::CurrentHero();
        const float x = hero ? hero->GetObject().Position().x : 0.0f;
        const float x1 = m_Item1 ? m_Item1->Position().x : 0.0f;
        const float x2 = m_Item2 ? m_Item2->Position().x : 0.0f;
        // Prize 1 is taken to be the left one. With the prizes at 90 and 110, a hero at 85 gets
        // health and one at 115 the buff; at 100 he gets health when facing left and the buff when
        // facing right.
        health = x < x1 || (x <= x2 && hero && !hero->IsFacingRight());
    }
    if (health) {
        AwardItem1();
    } else {
        AwardItem2();
    }
    // Both colliders go off, including that of the prize that was not chosen, so the loser stops
    // taking hits as well.
    for (engine::SceneObject* prize : {m_Item1, m_Item2}) {
        if (auto* box = prize ? prize->GetComponent<engine::BoxCollider>() : nullptr) box->SetEnabled(false);
    }
    m_HasAwardedItem = true;
    m_ShouldAwardItem1 = m_ShouldAwardItem2 = false;
}

void RidurCapsule::FinishAward(engine::SceneObject* prize, Animated* overlay)
{
    // The overlay must stay active to play "shatter", so the prize's own renderer is switched off
    // instead of the whole object. m_HasChosenItem follows half a second later, which leaves time
    // for the glass to fly.
    if (overlay) overlay->PlayAnimation("shatter", true);
    if (auto* rend = prize ? prize->GetComponent<engine::SpriteRenderer>() : nullptr) rend->SetEnabled(false);
    SpawnGlassDebris(prize ? prize->Position() : GetObject().Position(), kGlassShards);
    Invoke("OnChooseItemEnd", 0.5f, [this] { OnChooseItemEnd(); });
}

void RidurCapsule::AwardItem1()
{
    m_AwardedItem = 1;
    if (SoundManager* sound = Sound()) sound->PlaySound("capsule_glass_destroy", 0.9f, false, 8, false, 1.0f, 0);
    if (DigResults* stats = DigResults::Instance()) stats->OnFoodHealthEaten(1);
    // The setting scales both forms of the prize. A value of 0.5 gives floor(4.0) = 4 shields, or
    // 10 points of health when the beetle food is not active.
    const float v = DifficultySettings::GetValue(DifficultySettings::ID::RIDUR_CAPSULE_HEALTH);
    const IItemsCanvas* canvas = ItemsCanvasLink::Current();
    const engine::Vec3 from = CameraRelative(GetObject().Position());
    Player* hero = StageController::CurrentHero();
    // Beetle shells turn the health into shields, rounded down. A result of zero starts no adding
    // sequence.
    if (canvas && canvas->IsSpecialFoodActive(kBeetleShells)) {
        const int n = static_cast<int>(std::floor(v * 8.0f));
        if (n > 0) {
            GiveBeetleVeravas(from, n);
            m_ShieldsGiven += n;
        }
    } else if (hero) {
        // Half pips, to the nearest whole number with halves to even.
        const int heal = static_cast<int>(std::nearbyint(v * 20.0f));
        // Halves go to the even neighbour under the default rounding mode: 0.125 * 20 = 2.5 heals
        // 2.
        m_HealthGiven += heal;
        // Health changes right here and the bar's sequence gets no callback. The shield path is
        // the other way round: there the callback makes the change.
        hero->ChangeHealth(heal, false, true, true, false, false);
        if (HealthBar* bar = PlayerBar()) bar->StartAddingSequence(from, -1, -1, nullptr, nullptr, false);
    }
    FinishAward(m_Item1, m_Item1Overlay);
}

void RidurCapsule::AwardItem2()
{
    m_AwardedItem = 2;
    if (SoundManager* sound = Sound()) sound->PlaySound("capsule_glass_destroy", 0.9f, false, 8, false, 1.0f, 0);
    GiveRandomItem();
    FinishAward(m_Item2, m_Item2Overlay);
}

void RidurCapsule::GiveRandomItem()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    const UpgradeItem* buff = inventory ? inventory->GetRandomBuffFromUnlocked(true) : nullptr;
    Player* hero = StageController::CurrentHero();
    StageController* stage = StageController::Instance();
    // With no buff, hero or stage nothing is given and m_BuffGiven stays as it was, yet AwardItem2
    // still shatters the glass and ends the choice.
    if (!buff || !hero || !stage) return;
    m_BuffGiven = buff->m_ID;
    stage->UseBuffEvent(buff->m_ID, static_cast<int>(buff->m_MoveType), true);
    const engine::Vec3 from = CameraRelative(GetObject().Position());
    // The callbacks below can run after the capsule is gone, so they go through a handle and test
    // it. The buff is held by plain pointer, so the item has to outlive them.
    const engine::Handle<RidurCapsule> self(this);
    // Buffs that act on the health bar are shown through its adding sequence; the others fly to
    // the hero as a trail. Either way the item window opens from the callback, when the show has
    // arrived.
    if (buff->m_HealthBarEffect) {
        hero->ChangeHealth(buff->m_FoodValue, false, true, true, false, false);
        if (DigResults* stats = DigResults::Instance()) stats->OnFoodHealthEaten(buff->m_FoodValue);
        const auto open = [self, buff](const HealthBarItem*) {
            if (RidurCapsule* capsule = self.Get()) capsule->OpenNewItemUI(*buff);
        };
        if (HealthBar* bar = PlayerBar()) {
            bar->StartAddingSequence(from, -1, -1, nullptr, open, false);
        } else {
            open(nullptr);
        }
    } else {
        // Both ends are read at launch; the trail is given positions, not the hero himself.
        CapsuleLinks::Trail trail{GetObject().Position(), hero->GetObject().Position(), {-1.0f, -1.0f, 0.0f}, 10.0f, 11.0f, {}};
        CapsuleLinks::Get().launchTrail(trail, [self, buff] {
            RidurCapsule* capsule = self.Get();
            if (capsule) capsule->OpenNewItemUI(*buff);
            if (Player* h = StageController::CurrentHero()) h->ParticleEffect("health particle", 25);
        });
    }
    // The item joins the hero's temporary items now, without waiting for the trail or the window,
    // so its effect does not depend on a callback running.
    HeroItemBuffs::Ensure(*hero).AddTempItem(buff->m_ID, buff->m_Type);
}

void RidurCapsule::OpenNewItemUI(const UpgradeItem& item)
{
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->OpenNewItemUI(item, true, {}, true);
}

// Called by the delayed invoke in FinishAward; until then the choice counts as still going on.
void RidurCapsule::OnChooseItemEnd() { m_HasChosenItem = true; }

void RidurCapsule::SpawnGlassDebris(engine::Vec3 pos, int num)
{
    ObjectPool* pool = ObjectPool::Instance();
    for (int i = 0; i < num; ++i) {
        // Every shard draws its variant, place and velocity, made or not.
        const int variant = engine::Random::Range(0, 2);
        const float dx = engine::Random::Range(-16.0f, 16.0f);
        const float dy = engine::Random::Range(-16.0f, 16.0f);
        const float vx = engine::Random::Range(-50.0f, 50.0f);
        const float vy = engine::Random::Range(90.0f, 250.0f);
        // Pool names carry the variant as a suffix, so the exact variant drawn is checked. A
        // missing one skips its shard and the loop goes on.
        if (!pool || !pool->objNames.count("glass shards" + std::to_string(variant))) continue;
        engine::SceneObject* shard = pool->Create("glass shards", variant, {pos.x + dx, pos.y + dy, 0.0f});
        if (auto* body = shard ? shard->GetComponent<engine::Rigidbody>() : nullptr) body->SetVelocity({vx, vy});
    }
}

// ----- The regimented armour's item list.

void RidurCapsule::OpenRegimentedArmourUI(bool faster)
{
    // Two flags guard the opening: one for a list already opened, one for a trail under way. The
    // quick call ignores the second, so it can overtake a flying trail.
    if (hasOpenRegimentedArmourUI || (!faster && m_RegimentedTrailFlying)) return;
    Player* hero = StageController::CurrentHero();
    if (hero) {
        // The hero is reset before his input is taken, and he stays locked while the trail flies
        // and the list is shown.
        hero->ResetStates(true, true, true, true, true, true, true, true, nullptr, true);
        hero->DisablePlayerInput();
    }
    CapsuleLinks::Get().setItemShopState(true);
    const engine::Handle<RidurCapsule> self(this);
    const auto open = [self] {
        RidurCapsule* capsule = self.Get();
        // The quick open may have come while the trail flew: the list opens once.
        if (!capsule || capsule->hasOpenRegimentedArmourUI) return;
        // Set before the call, so a callback or a second opening that runs inside it already finds
        // the list open. It stays set when nothing is listed, which keeps ItemsAppear from trying
        // again.
        capsule->hasOpenRegimentedArmourUI = true;
        const bool opened = CapsuleGearLink::Get().openRegimentedArmourUI([self] {
            if (RidurCapsule* c = self.Get()) c->CloseCapsule();
        });
        if (opened) return;
        // Nothing to pick: give the hero and the canvas back and close, or the hero stays locked.
        engine::Log::Info("ridur capsule: the regimented armour lists nothing; the capsule closes");
        if (Player* h = StageController::CurrentHero()) h->ReEnablePlayerInput();
        CapsuleLinks::Get().setItemShopState(false);
        capsule->CloseCapsule();
    };
    if (faster) {
        open();
        return;
    }
    // The list counts as opened when the trail arrives; meanwhile no second trail starts.
    m_RegimentedTrailFlying = true;
    const engine::Vec3 to = hero ? hero->GetObject().Position() : GetObject().Position();
    CapsuleLinks::Trail trail{GetObject().Position(), to, {-1.0f, -1.0f, 0.0f}, 20.0f, 11.0f, {}};
    CapsuleLinks::Get().launchTrail(trail, [self, open] {
        // Cleared on arrival whether or not the quick opening came first; open then returns early
        // by itself if the list is already up.
        if (RidurCapsule* capsule = self.Get()) capsule->m_RegimentedTrailFlying = false;
        open();
        if (Player* h = StageController::CurrentHero()) h->ParticleEffect("health particle", 25);
    });
}

// ----- The combo cuirass's award.

void RidurCapsule::StartComboCuirassAwardSequence() { m_AwardComboCuirassTimer = 1; }

void RidurCapsule::ComboSpit(bool big, bool full)
{
    if (topAnim) topAnim->PlayAnimation("spit", true);
    int value = 100;
    if (!big) {
        // A small spit pays from 70 percent of the cuirass's gold up to just under the whole, and
        // a quarter of that gold is the base unless full is set. Gold of 100 gives 25, a lower
        // bound of 17 and a draw from 17 to 24.
        int v = Modifiers::GetComboCuirassGoldAtFullCombo();
        if (!full) v /= 4;
        const int lo = static_cast<int>(std::trunc(0.7f * static_cast<float>(v)));
        // At zero gold both bounds are 0, so the value is taken directly instead of drawing from
        // an empty range.
        value = lo >= v ? v : engine::Random::Range(lo, v);
    }
    const engine::Vec3 p = GetObject().Position();
    Collectible::SpawnGems(value, {p.x, p.y + kSpitHeight, 0.0f}, HorDirection::NONE, 280.0f, 380.0f, 10, 0, true, 70.0f);
    m_Spits.push_back({m_Timer, value, true});
    if (SoundManager* sound = Sound()) sound->PlaySound("capsule_gem_spit", 0.6f, false, 0, false, 0.7f, 95);
    CapsuleGearLink::Get().throbComboBar();
    // Starts the flash at full strength. OnRenderedFrame fades it from this count, and a new spit
    // sets the count back to 1 and so restarts the fade.
    SetComboTint(kComboTint, 1.0f);
    m_ComboCuirassFlashTimer = 1;
    Player* hero = StageController::CurrentHero();
    ObjectPool* pool = ObjectPool::Instance();
    if (hero && pool && pool->objNames.count("pink ping0")) {
        if (engine::SceneObject* ping = pool->CreateRandom("pink ping", {}, &hero->GetObject())) {
            ping->SetLocalPosition({0.0f, 0.0f, 0.0f});
            if (Animated* a = ping->GetComponent<Animated>()) {
                engine::SceneObject* pingObject = ping;
                // The ping follows the hero as his child while it plays, then is detached so that
                // it does not stay among his children.
                a->SetEndOfAnimDelegate("idle", [pingObject] { pingObject->SetParent(nullptr, true); });
            }
        }
    }
    // ComboAwardStep reads this count at the end to tell whether the drain has paid anything yet.
    if (!big) ++numSmallSpitsForComboCuirass;
}

void RidurCapsule::ComboAwardStep()
{
    // Drains the combo bar into gems: a trail leaves at counts 1, 16, 31 and so on, and a payout
    // is considered when the raised count reaches 20, 40, 60. A combo that empties between 40 and
    // 60 pays small spits at 20 and 40 and closes at 60.
    if (m_AwardComboCuirassTimer <= 0) return;
    const auto& gear = CapsuleGearLink::Get();
    const float combo = gear.comboValue();
    if ((m_AwardComboCuirassTimer - 1) % kComboAwardTrailEvery == 0) {
        const engine::Vec3 bar = gear.comboTrailStart();
        const engine::Vec3 p = GetObject().Position();
        // The start moves with the combo value: at 40 the trail leaves 95 to the right of the
        // bar's anchor, and as the bar drains it leaves further left.
        CapsuleLinks::Trail trail{{bar.x + 55.0f + combo, bar.y - 35.0f, 0.0f}, {p.x - 16.0f, p.y + 38.0f, 0.0f},
                                  {-0.5f, -0.7f, 0.0f}, 10.0f, 11.0f, "combo cuirass trail"};
        CapsuleLinks::Get().launchTrail(trail, {});
        const float pitch = 1.0f + engine::Random::Range(0.0f, 1.0f) * 0.2f;
        if (SoundManager* sound = Sound()) {
            sound->PlaySound("player_platter_bounce", 1.3f, false, 0, false, pitch, 128);
        }
    }
    ++m_AwardComboCuirassTimer;
    if (!gear.comboDraining()) {
        // Judged once, before draining is switched on and changes the value. Exactly 90 does not
        // count as high.
        m_PlayerHadHighCombo = combo > 90.0f;
        gear.setComboDraining(true);
    }
    if (m_AwardComboCuirassTimer % 20 != 0) return;
    if (gear.comboValue() > 0.0f) {
        ComboSpit(false, false);
        return;
    }
    // The closing payout: a combo that began above 90 adds a big spit of 100. A lower one that
    // emptied before the first mark gets one small spit at full gold, so it does not end with
    // nothing.
    if (m_PlayerHadHighCombo) {
        ComboSpit(true, true);
    } else if (numSmallSpitsForComboCuirass == 0) {
        ComboSpit(false, true);
    }
    gear.setComboDraining(false);
    m_AwardComboCuirassTimer = 0;
    // The cogs pop out only after the bar is done. With the owl on, they wait a further 0.3 s.
    if (OwlOn()) {
        Invoke("StartGearPopOutSequence", 0.3f, [this] { StartGearPopOutSequence(); });
    } else {
        StartGearPopOutSequence();
    }
}

void RidurCapsule::SetComboTint(engine::Color colour, float intensity)
{
    m_Tint = colour;
    m_TintIntensity = intensity;
    if (Player* hero = StageController::CurrentHero()) {
        hero->m_ParticleColor = colour;
        hero->m_ParticleIntensity = intensity;
        if (engine::SpriteRenderer* sprite = hero->SpriteRenderer()) {
            const engine::MaterialPtr& material = sprite->GetMaterial();
            if (material && material->HasProperty("_Color") && material->HasProperty("_Intensity")) {
                material->SetColor("_Color", colour);
                material->SetFloat("_Intensity", intensity);
            }
        }
    }
    CapsuleGearLink::Get().setHeroComboTinted(intensity > 0.0f);
    // The capsule's parts glow 0.1 weaker than the hero: 1.0, 0.6 and 0.2 become 0.9, 0.5 and 0.1.
    // White is exempt, so clearing with 0 gives 0 and not -0.1.
    const float own = IsWhite(colour) ? intensity : intensity - 0.1f;
    for (engine::SceneObject* part : {m_Top, m_Middle, m_Bottom}) SetPartTint(part, colour, own);
}

void RidurCapsule::OnRenderedFrame()
{
    // Counts rendered frames, not fixed steps, and holds still while the stage is paused.
    // ComboSpit sets 1, so the tint weakens on the second and fifth counted frames and is cleared
    // on the eighth.
    if (m_ComboCuirassFlashTimer <= 0) return;
    const StageController* stage = StageController::Instance();
    if (stage && stage->IsPaused()) return;
    ++m_ComboCuirassFlashTimer;
    if (m_ComboCuirassFlashTimer == 3) SetComboTint(kComboTint, 0.6f);
    if (m_ComboCuirassFlashTimer == 6) SetComboTint(kComboTint, 0.2f);
    if (m_ComboCuirassFlashTimer >= 9) {
        SetComboTint(engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
        m_ComboCuirassFlashTimer = 0;
    }
}
