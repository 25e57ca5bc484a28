/*
 * Times a strike by the hero's own animation. Ensure builds the strike's objects once per hero and
 * binds its steps to frames and to the end of his clip; StartBlitzsharpner then plays that clip,
 * and the callbacks open the attack box, dig, close the box, settle the next level and shut
 * everything down. DoDamage's event feeds OnHitEnemy, while the flag that decides the next level
 * arrives through SetBlitzsharperHitEnemies. The held relic stores the level and m_SavedMultiplier
 * remembers the one this strike began with. A fixed step that finds the hero out of the RELIC
 * state ends the strike early.
 */
#include "gear/relics/held/Blitzsharpner.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {
// The x offset is half the width of 74, so a box centred on it reaches from 0 to 74 ahead of the
// hero.
constexpr engine::Vec2 kAttackOffset{37.0f, 8.5f};
constexpr engine::Vec2 kAttackSize{74.0f, 16.0f};
// The strike's frames: its frame callbacks (10 to 19) need every level's pictures to run as long.
constexpr int kStrikeFrames = 22;
// 22 frames at 24 per second last about 0.92 s, with the attack frame 10 coming about 0.42 s in.
constexpr float kStrikeFps = 24.0f;
// Camera shake of a hitting strike.
constexpr float kShakePerLevel = 2.5f;
constexpr float kTopLevelShake = 2.0f;
constexpr float kShakeFrequency = 1.3f;
constexpr float kShakeDecrease = 0.82f;
// The gold letter.
constexpr int kLetterLife = 50;
constexpr int kLetterHover = 4;
constexpr float kLetterSpeed = 0.6f;

// The overlay flash, one row per fixed step from its start: shown, alpha, white intensity.
struct FlashStep {
    bool shown;
    float alpha;
    float intensity;
};
// The last row has to be the hidden one: StepFlash stops after it, and a shown last row would stay
// on screen until StopOverlay.
constexpr FlashStep kFlash[] = {{true, 0.5f, 1.0f}, {true, 0.5f, 1.0f}, {true, 1.0f, 1.0f}, {true, 1.0f, 1.0f},
                                {true, 1.0f, 1.0f}, {true, 1.0f, 0.0f}, {true, 1.0f, 0.0f}, {true, 1.0f, 0.0f},
                                {true, 0.8f, 0.0f}, {true, 0.4f, 0.0f}, {false, 0.0f, 0.0f}};
constexpr int kFlashSteps = static_cast<int>(sizeof(kFlash) / sizeof(kFlash[0]));

// The callbacks are stored on the hero's animation, which can outlive the strike, so they hold a
// handle and do nothing once the strike is gone.
template <class F>
AnimCallback::Fn Bound(Blitzsharpner& strike, F f)
{
    engine::Handle<Blitzsharpner> self(&strike);
    return [self, f] {
        if (Blitzsharpner* s = self.Get()) f(*s);
    };
}
} // namespace

namespace {
// Raw pointers, kept valid by the constructor adding and the destructor removing each strike. The
// function-local static is built on first use, whatever the order of static initialisation.
std::vector<Blitzsharpner*>& LiveStrikes()
{
    static std::vector<Blitzsharpner*> s_Live;
    return s_Live;
}
} // namespace

Blitzsharpner::Blitzsharpner() { LiveStrikes().push_back(this); }

Blitzsharpner::~Blitzsharpner()
{
    std::vector<Blitzsharpner*>& live = LiveStrikes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Climbs from each strike towards the root, because the strike may hang under the hero's sprite
// object and not directly under him. A strike marked destroyed stays listed until its destructor
// runs, hence the skip.
Blitzsharpner* Blitzsharpner::Of(const Player& hero)
{
    const engine::SceneObject* root = &hero.GetObject();
    for (Blitzsharpner* strike : LiveStrikes()) {
        if (strike->IsDestroyed()) continue;
        for (const engine::SceneObject* o = &strike->GetObject(); o; o = o->Parent()) {
            if (o == root) return strike;
        }
    }
    return nullptr;
}

// Returning the existing strike keeps the objects, the damage listener and the animation callbacks
// from being set up twice.
Blitzsharpner& Blitzsharpner::Ensure(Player& hero)
{
    if (Blitzsharpner* existing = Of(hero)) return *existing;
    // Under the hero's picture so it turns with him.
    engine::SceneObject& parent = hero.SpriteObject() ? *hero.SpriteObject() : hero.GetObject();
    engine::SceneObject& root = parent.CreateChild(std::string(kObjectName));
    // Switched off before anything is added below it; StartBlitzsharpner switches it on.
    root.SetActive(false);
    engine::SceneObject& overlay = root.CreateChild("overlay");
    engine::SpriteRenderer& sprite = overlay.AddComponent<engine::SpriteRenderer>();
    // The overlay gets a material of its own because ShowOverlay writes colour and intensity into
    // it.
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    sprite.SetSortingLayerName("Effects");
    sprite.SetEnabled(false);
    Animated& anim = overlay.AddComponent<Animated>();
    // Renamed because PlayAnimation and UseLevelSprites look the clip up as "overlay", not by its
    // library name.
    anim.AddAnimationFromLibrary("blitzsharpener overlay").name = std::string(kOverlayAnimation);
    engine::SceneObject& attack = root.CreateChild(std::string(kAttackName));
    if (const int layer = engine::Layers::NameToLayer("Player Attack"); layer >= 0) attack.SetLayer(layer);
    engine::BoxCollider& box = attack.AddComponent<engine::BoxCollider>();
    box.SetOffset(kAttackOffset);
    box.SetSize(kAttackSize);
    box.SetTrigger(true);
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_IsFromPlayer = true;
    damage.m_EnemyInstantKill = false;
    damage.m_RelicId = "BLITZSHARPER";
    attack.SetActive(false);

    Blitzsharpner& strike = root.AddComponent<Blitzsharpner>();
    strike.m_OverlayAnim = &anim;
    strike.m_OverlaySprite = &sprite;
    strike.m_AttackObj = &attack;
    strike.m_AttackDamage = &damage;
    strike.m_Player = &hero;
    // Level N goes to slot N - 1, so "blitzsharper 3" fills slot 2. A level without a clip leaves
    // its lists empty, and UseLevelSprites then keeps the pictures already in place.
    for (int level = kMinLevel; level <= kMaxLevel; ++level) {
        LevelSprites& set = strike.m_LevelSprites[static_cast<size_t>(level - kMinLevel)];
        const std::string n = std::to_string(level);
        if (engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(std::string(kHeroAnimation) + " " + n, kStrikeFrames, kStrikeFps)) {
            set.playerSprites = Animated::ANIMATION::FromClip(*clip).sprites;
        }
        if (engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("blitzsharpener overlay " + n, kStrikeFrames, kStrikeFps)) {
            set.overlaySprites = Animated::ANIMATION::FromClip(*clip).sprites;
        }
    }
    engine::Handle<Blitzsharpner> self(&strike);
    damage.m_EnemyEvent.Add([self](Enemy* enemy) {
        if (Blitzsharpner* s = self.Get()) s->OnHitEnemy(enemy);
    });
    if (Animated* heroAnim = hero.Anim()) {
        heroAnim->SetAnimFrameDelegate(kHeroAnimation, kAttackOnFrame, Bound(strike, [](Blitzsharpner& s) { s.EnableBlitzsharperAttack(); }));
        heroAnim->SetAnimFrameDelegate(kHeroAnimation, kBodyFreeFrame, Bound(strike, [](Blitzsharpner& s) {
                                           if (s.m_Player && s.m_Player->Body()) s.m_Player->Body()->SetKinematic(false);
                                       }));
        // The box closes before the level is settled, so the result is judged on a finished
        // attack.
        heroAnim->SetAnimFrameDelegate(kHeroAnimation, kAttackOffFrame, Bound(strike, [](Blitzsharpner& s) {
                                           s.DisableBlitzsharperAttack();
                                           s.UpdateMultiplier();
                                       }));
        heroAnim->SetAnimFrameDelegate(kHeroAnimation, kOverlayOffFrame, Bound(strike, [](Blitzsharpner& s) { s.StopOverlay(); }));
        heroAnim->SetEndOfAnimDelegate(kHeroAnimation, Bound(strike, [](Blitzsharpner& s) { s.StopBlitzsharpner(); }));
    }
    return strike;
}

// Asked anew on every call, so a relic swapped in the middle of a strike is the one read and
// written.
RelicCollectible* Blitzsharpner::HeldRelic() const
{
    return Inventory::Player1Inventory ? Inventory::Player1Inventory->CurrentRelic() : nullptr;
}

// Clamped on reading as well as on writing: a stored 0 reads as 1, a stored 7 as 5.
int Blitzsharpner::GetMultiplier() const
{
    const RelicCollectible* relic = HeldRelic();
    return relic ? std::clamp(static_cast<int>(relic->m_BlitzSharpnerMultiplier), kMinLevel, kMaxLevel) : kMinLevel;
}

void Blitzsharpner::SetMultiplier(int level)
{
    if (RelicCollectible* relic = HeldRelic()) relic->m_BlitzSharpnerMultiplier = std::clamp(level, kMinLevel, kMaxLevel);
}

// Level 1 gives 'A' and level 5 gives 'E'; levels outside the range take the nearer end.
char Blitzsharpner::LevelLetter(int level) { return static_cast<char>('A' + std::clamp(level, kMinLevel, kMaxLevel) - 1); }

// Reads the level once and uses it for pictures, damage and m_SavedMultiplier, so all three agree.
// The pictures are swapped before the clip starts, and clearing m_HasUpdatedMultiplier lets
// UpdateMultiplier run once for this strike.
void Blitzsharpner::StartBlitzsharpner()
{
    Player* hero = m_Player;
    if (!hero) return;
    hero->ResetStates(false, false, false, false, true, false, false, false, nullptr, false);
    m_EnemyPositions.clear();
    GetObject().SetActive(true);
    StopOverlay();
    const int level = GetMultiplier();
    UseLevelSprites(level, true);
    hero->PlayAnimation(kHeroAnimation, true);
    if (m_OverlayAnim) m_OverlayAnim->PlayAnimation(kOverlayAnimation, true);
    if (engine::Rigidbody* body = hero->Body()) {
        // Sideways speed is kept while fall speed and gravity go to zero, so the strike travels
        // level.
        body->SetVelocity({body->Velocity().x, 0.0f});
        body->SetGravityScale(0.0f);
    }
    m_HasUpdatedMultiplier = false;
    if (m_AttackDamage) m_AttackDamage->m_DamagePoints = level;
    m_SavedMultiplier = level;
}

void Blitzsharpner::EnableBlitzsharperAttack()
{
    if (!m_AttackObj || !m_Player) return;
    m_AttackObj->SetActive(true);
    const engine::Vec3 at = m_AttackObj->Position();
    // The dig area is centred 37 to the side he faces. With the attack object at x 100 and the
    // hero facing left, the centre is 63 and the 74 wide area covers 26 to 100.
    const float ahead = m_Player->IsFacingRight() ? kDigAhead : -kDigAhead;
    if (Vazovi* vazovi = Vazovi::Instance()) {
        vazovi->Dig({at.x + ahead, at.y, 0.0f}, m_Player->DigLevel(), kDigSize, false, 0, kDigDustPuffs, nullptr, nullptr);
    }
    SoundManager::Play(kSound, kSoundVolume);
}

void Blitzsharpner::DisableBlitzsharperAttack()
{
    if (m_AttackObj) m_AttackObj->SetActive(false);
}

// The list is emptied at the start of a strike, so finding it empty means this is the first hit
// and the letter appears once per strike. Without an enemy the hero's position is recorded
// instead.
void Blitzsharpner::OnHitEnemy(Enemy* enemy)
{
    const bool first = m_EnemyPositions.empty();
    engine::Vec3 at{};
    if (enemy) {
        at = enemy->GetObject().Position();
        at.y += kHitPositionRise;
    } else if (m_Player) {
        const engine::Vec2 p = m_Player->Position();
        at = {p.x, p.y, 0.0f};
    }
    m_EnemyPositions.push_back(at);
    if (first && m_Player) {
        const engine::Vec2 p = m_Player->Position();
        if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) {
            canvas->SpawnGoldLetter({p.x, p.y + kLetterRise, 0.0f}, std::string(1, LevelLetter(m_SavedMultiplier)), kLetterLife,
                                    kLetterHover, kLetterSpeed);
        }
    }
    // Tests the level the strike started with: a strike that begins at 4 and earns 5 does not
    // count.
    if (enemy && enemy->IsBoss() && enemy->m_Health <= 0.0f && m_SavedMultiplier == kMaxLevel &&
        !RelicLinks::Get().tinkerBeforeSecondPhase(*enemy)) {
        StageFlowLinks::LevelHooks().unlockFeat(std::string(kFeat));
    }
}

// Settles the level once per strike: a hit at 3 gives 4, a hit at 5 stays at 5, and a miss gives
// 1. The hit flag is cleared only after its last use here, ready for the next strike.
void Blitzsharpner::UpdateMultiplier()
{
    if (m_HasUpdatedMultiplier) return;
    m_HasUpdatedMultiplier = true;
    const int level = blitzsharperHitEnemies > 0 ? std::min(kMaxLevel, GetMultiplier() + 1) : kMinLevel;
    SetMultiplier(level);
    const int now = GetMultiplier();
    // After a miss the rest of the hero's clip already shows level 1; the overlay's pictures are
    // left alone.
    if (blitzsharperHitEnemies == 0) UseLevelSprites(kMinLevel, false);
    if (m_AttackDamage) m_AttackDamage->m_DamagePoints = now;
    blitzsharperHitEnemies = 0;
    IItemsCanvas* canvas = ItemsCanvasLink::Current();
    if (!canvas) return;
    const RelicCollectible* relic = HeldRelic();
    // No change covers a hit at 5 and a miss at 1, which need just a refresh. Otherwise 1 can only
    // be a drop, and any other value a rise.
    if (now == m_SavedMultiplier) {
        canvas->UpdateItem(relic ? relic->Item() : nullptr);
    } else if (now == kMinLevel) {
        canvas->DowngradeBlitzsharpnerItem();
    } else {
        canvas->UpdateBlitzsharpnerItem();
    }
}

void Blitzsharpner::UseLevelSprites(int level, bool overlay)
{
    const LevelSprites& set = m_LevelSprites[static_cast<size_t>(std::clamp(level, kMinLevel, kMaxLevel) - kMinLevel)];
    Animated* heroAnim = m_Player ? m_Player->Anim() : nullptr;
    if (Animated::ANIMATION* a = heroAnim ? heroAnim->GetAnimation(kHeroAnimation) : nullptr; a && !set.playerSprites.empty()) {
        a->sprites = set.playerSprites;
    }
    if (!overlay || !m_OverlayAnim) return;
    if (Animated::ANIMATION* a = m_OverlayAnim->GetAnimation(kOverlayAnimation); a && !set.overlaySprites.empty()) {
        a->sprites = set.overlaySprites;
    }
}

// Only the change from 0 to 1 sets off the shake and flash, so further hits in the same strike
// don't restart them.
void Blitzsharpner::SetBlitzsharperHitEnemies(int hits)
{
    hits = std::clamp(hits, 0, 1);
    const bool rising = blitzsharperHitEnemies == 0 && hits == 1;
    blitzsharperHitEnemies = hits;
    if (!rising) return;
    const int level = GetMultiplier();
    // Level 1 gives 0, level 3 gives 2 * 2.5 = 5, and level 5 gives 4 * 2.5 + 2 = 12.
    const float shake = static_cast<float>(level - 1) * kShakePerLevel + (level == kMaxLevel ? kTopLevelShake : 0.0f);
    if (CameraController* camera = CameraController::Instance()) {
        camera->ScreenShake(shake, shake, kShakeFrequency, kShakeDecrease, 1.0f, false, true);
    }
    m_FlashStep = 0;
    // Shows the first row at once; the remaining ten follow from OnFixedUpdate.
    StepFlash();
}

void Blitzsharpner::ShowOverlay(float alpha, float intensity, bool shown)
{
    if (!m_OverlaySprite) return;
    m_OverlaySprite->SetEnabled(shown);
    m_OverlaySprite->SetColor(engine::Color{1.0f, 1.0f, 1.0f, alpha});
    if (const engine::MaterialPtr& material = m_OverlaySprite->GetMaterial()) {
        material->SetColor("_Color", engine::Color::White());
        material->SetFloat("_Intensity", intensity);
    }
}

// m_FlashStep is the next row to show, or -1 when no flash runs, and that check keeps the index
// inside the table.
void Blitzsharpner::StepFlash()
{
    if (m_FlashStep < 0) return;
    const FlashStep& row = kFlash[m_FlashStep];
    ShowOverlay(row.alpha, row.intensity, row.shown);
    if (++m_FlashStep >= kFlashSteps) m_FlashStep = -1;
}

void Blitzsharpner::StopOverlay()
{
    m_FlashStep = -1;
    if (m_OverlaySprite) m_OverlaySprite->SetEnabled(false);
}

// Reached from the end of the clip and from an interrupted strike, so it also closes the attack
// box, which may still be open if frame 18 never came.
void Blitzsharpner::StopBlitzsharpner()
{
    GetObject().SetActive(false);
    StopOverlay();
    DisableBlitzsharperAttack();
    if (m_Player) m_Player->ResetStates(false, false, false, true, true, false, false, false, nullptr, true);
}

// Another state taking over the hero would leave the end-of-clip callback uncalled, so the state
// is checked on each step.
void Blitzsharpner::OnFixedUpdate()
{
    if (!m_Player || !m_Player->IsState(Player::RELIC)) {
        StopBlitzsharpner();
        return;
    }
    StepFlash();
}
