/*
 * Carries one lost item through a small state machine, advanced by the fixed step: it flies to a
 * point over the hero, hovers, then follows the frame number of its burn animation until it
 * destroys itself. InitAt has to run first, because Step does nothing while the stage is WAITING.
 * The burn picture is a child object that starts inactive, is switched on when the hover ends and
 * is handed to the item's parent just before the item goes. RegisterTemplates builds this pair of
 * objects and links the shake and the effect into the component.
 */
#include "story/nightmare/ZirovemareLostItem.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/Inventory.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr float kChargeVolume = 0.45f;
constexpr float kShakeX = 3.0f, kShakeSpeed = 1.3f, kShakeDecrease = 0.87f;
constexpr float kShrinkLittle = 0.9f, kShrinkMore = 0.8f;
constexpr float kEmberSpread = 20.0f, kEmberMinOffset = 10.0f;
constexpr float kChestOpenVolume = 1.5f, kChestOpenPitch = 0.6f;
constexpr float kSwooshVolume = 0.7f;
constexpr std::string_view kBurnClip = "burn";
constexpr int kBurnFrames = 90;
constexpr float kBurnFps = 30.0f;
} // namespace

void ZirovemareLostItem::Init(Player& hero, std::string_view itemId) { InitAt(hero.Position(), itemId); }

void ZirovemareLostItem::InitAt(engine::Vec2 heroPosition, std::string_view itemId)
{
    if (auto* sprite = GetObject().GetComponent<engine::SpriteRenderer>()) {
        const UpgradeItem* item = Inventory::FindItemByID(itemId);
        if (item && !item->m_ItemSmallSprite.empty()) sprite->SetSprite(engine::SpriteLibrary::Get(item->m_ItemSmallSprite));
        else engine::Log::Warning("lost item: no small picture for '" + std::string(itemId) + "'; it burns as a blank");
    }
    SoundManager::Play("big laser charge", kChargeVolume);
    // The target is taken once, so a hero who walks on is not followed. It keeps the item's own z,
    // which leaves the flight in the plane: a hero at (100, 20) gives a target of (100, 56).
    m_Target = {heroPosition.x + kTargetAboveHero.x, heroPosition.y + kTargetAboveHero.y, GetObject().Position().z};
    m_Stage = STAGE::FLY;
    t = 0;
    i = 0;
}

void ZirovemareLostItem::EmberIfDue()
{
    // Tested before the count goes up, so the first flight step drops an ember, then the 7th, the
    // 13th and so on. The count is not reset between stages, which keeps the rhythm even through
    // hover and burn.
    if (t % kEmberEverySteps == 0) SpawnEmber();
    ++t;
}

void ZirovemareLostItem::Step()
{
    engine::SceneObject& self = GetObject();
    switch (m_Stage) {
    case STAGE::WAITING:
    case STAGE::DONE: return;
    case STAGE::FLY: {
        const engine::Vec3 at = self.Position();
        const engine::Vec3 to{m_Target.x - at.x, m_Target.y - at.y, 0.0f};
        const float left = std::sqrt(to.x * to.x + to.y * to.y);
        // The last move is cut to the distance left, so the item lands on the target and does not
        // swing past it. With 0.7 left it moves 0.5, then 0.2, and that second step ends the
        // flight.
        const float moved = std::min(kFlySpeed, left);
        // At zero distance there is no direction to divide out; the item stays put and the test
        // below ends the flight in the same step.
        if (left > 0.0f) self.SetPosition(engine::Vec3{at.x + to.x / left * moved, at.y + to.y / left * moved, at.z});
        EmberIfDue();
        // Arrived, or barely moving: it hangs there now.
        if (moved <= kFlyEndsBelow || moved >= left) m_Stage = STAGE::HOVER;
        return;
    }
    case STAGE::HOVER:
        EmberIfDue();
        if (++i >= kHoverSteps) {
            m_Stage = STAGE::BURN;
            m_FirstShake = m_SecondShake = false;
            if (engine::SceneObject* effect = m_Effect.Get()) {
                effect->SetActive(true);
                effect->SetPosition(self.Position());
                if (auto* anim = effect->GetComponent<Animated>()) anim->PlayAnimation(kBurnClip, true);
            }
        }
        return;
    case STAGE::BURN: {
        engine::SceneObject* effect = m_Effect.Get();
        Animated* anim = effect ? effect->GetComponent<Animated>() : nullptr;
        // Without an effect or its animation the frame reads as 86, past the last mark, so the
        // item ends on its first burn step and does not wait for a clip that cannot advance.
        const int frame = anim ? anim->GetCurrentFrame() : kGoneFrame + 1;
        if (frame > kGoneFrame) {
            // The effect outlives the item: it finishes on its own where the item burned.
            if (effect) {
                // This has to come before the Destroy below, since a child would go with its
                // parent. The scale is set back because the item may have been shrunk to 0.8 by
                // now.
                effect->SetParent(self.Parent(), true);
                effect->SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
            }
            SoundManager::Play("enemy_killed", 1.0f, false, 8, false, 1.0f);
            SoundManager::Play("chest open", kChestOpenVolume, false, 8, false, kChestOpenPitch);
            // Set before the Destroy, so a further Step on this object would return at once.
            m_Stage = STAGE::DONE;
            engine::Destroy(&self);
            return;
        }
        EmberIfDue();
        // The marks are tested from the highest down: frames 66 to 75 show the item at 0.9, 76 to
        // 85 at 0.8. From frame 66 on, shrinking takes precedence over a shake that has not been
        // given yet.
        if (frame > kShrinkMoreFrame) {
            self.SetLocalScale(engine::Vec3{kShrinkMore, kShrinkMore, 1.0f});
        } else if (frame > kShrinkLittleFrame) {
            self.SetLocalScale(engine::Vec3{kShrinkLittle, kShrinkLittle, 1.0f});
        } else if (!m_FirstShake && frame >= kFirstShakeFrame) {
            m_FirstShake = true;
            ShakeOnce();
        } else if (!m_SecondShake && frame >= kSecondShakeFrame) {
            // A frame jump past both marks gives the second shake on the next step.
            m_SecondShake = true;
            ShakeOnce();
        }
        return;
    }
    }
}

void ZirovemareLostItem::ShakeOnce()
{
    ++m_Shakes;
    if (m_Shake) m_Shake->StartShake(kShakeX, 0.0f, false, kShakeSpeed, kShakeDecrease);
    SoundManager::Play("enemy_killed", 1.0f);
    SoundManager::Play("player_air_swoosh", kSwooshVolume);
}

void ZirovemareLostItem::SpawnEmber()
{
    // Looks only: the system generator.
    engine::Vec2 offset{Utilities::srand(-kEmberSpread, kEmberSpread), Utilities::srand(-kEmberSpread, kEmberSpread)};
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // Embers too close to the middle are pushed out to a distance of 10 in the same direction: (3,
    // 4) has length 5 and becomes (6, 8). An exact zero has no direction and goes to the right.
    if (length < kEmberMinOffset) {
        offset = length > 0.0f ? engine::Vec2{offset.x / length * kEmberMinOffset, offset.y / length * kEmberMinOffset}
                               : engine::Vec2{kEmberMinOffset, 0.0f};
    }
    const engine::Vec3 at = GetObject().Position();
    ++m_Embers;
    ObjectPool::CreateIfPooled(kEmberPool, 0, {at.x + offset.x, at.y + offset.y, at.z}, nullptr, false);
}

namespace ZirovemareLostItemTemplates {
void RegisterTemplates()
{
    engine::Templates::Register(std::string(ZirovemareLostItem::kTemplate), [](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc art;
        art.width = art.height = 12;
        root.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("effects/zirovemare lost item", art));
        engine::SceneObject& effect = root.CreateChild("burn effect");
        engine::PlaceholderDesc burnArt;
        burnArt.width = burnArt.height = 24;
        auto& burnSprite = effect.AddComponent<engine::SpriteRenderer>();
        burnSprite.SetSprite(engine::SpriteLibrary::Get("effects/zirovemare lost item burn", burnArt));
        Animated& anim = effect.AddComponent<Animated>();
        Animated::ANIMATION clip;
        clip.name = std::string(kBurnClip);
        clip.loop = false;
        clip.fps = kBurnFps;
        // All frames show the same picture; the clip serves as the burn's clock. 90 frames at 30 a
        // second last 3 s, and the shake, shrink and end marks are frame numbers in it.
        for (int f = 0; f < kBurnFrames; ++f) clip.sprites.push_back(burnSprite.GetSprite());
        anim.AddAnimation(std::move(clip));
        effect.SetActive(false);
        ZirovemareLostItem& item = root.AddComponent<ZirovemareLostItem>();
        item.m_Shake = &root.AddComponent<Shake>();
        item.m_Effect = engine::MakeHandle(&effect);
    });
}
} // namespace ZirovemareLostItemTemplates
