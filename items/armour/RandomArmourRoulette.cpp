/*
 * Draws a random owned armour and cycles the hero's colours until that armour is put on. Init
 * makes the draw and fills the shared list; StartRoulette flashes the hero, OnLateUpdate ends the
 * flash, and only then does OnFixedUpdate change colours. StopConstantPhase freezes the colour
 * shown, and StopRoulette wears the drawn armour and clears the shared state.
 */
#include "items/armour/RandomArmourRoulette.hpp"

#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/Inventory.hpp"
#include "items/money/RunEconomy.hpp"
#include "items/UpgradeItem.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr int32_t kRouletteStartFlashFrames = 2;
constexpr float kRouletteStartSoundVolume = 1.1f;
constexpr float kRouletteLoopVolume = 0.1f;
} // namespace

bool RandomArmourRoulette::Init()
{
    Inventory* inventory = Inventory::Player1Inventory;
    foundArmours.clear();
    if (!inventory) return false;
    for (const UpgradeItem& item : inventory->Catalogue()) {
        if (item.m_Type != UpgradeItem::TYPE::ARMOUR || item.m_ID == kRandomArmour) continue;
        // The list keeps the addresses of catalogue items, so they must stay in place until the
        // list is cleared.
        if (inventory->DoesPlayerHavePermItem(item.m_ID)) foundArmours.push_back(&item);
    }
    // With a single armour there would be nothing to cycle through, so no draw is made.
    if (foundArmours.size() < 2) {
        foundArmours.clear();
        return false;
    }
    ShouldStartRoulette = true;
    const int index = Utilities::srand(0, static_cast<int>(foundArmours.size()));
    inventory->SetCurrentArmourWithoutWearing(foundArmours[static_cast<size_t>(index)]);
    return true;
}

bool RandomArmourRoulette::IsPlayerDisplayedArmourDifferentFromPlayerWornArmour(const RandomArmourRoulette* roulette)
{
    // The flag covers the time between the draw and StartRoulette, the phase the time from there
    // to StopRoulette.
    return ShouldStartRoulette || (roulette && roulette->IsActive());
}

RandomArmourRoulette* RandomArmourRoulette::Find(const Player& hero) { return hero.GetObject().GetComponent<RandomArmourRoulette>(); }

RandomArmourRoulette& RandomArmourRoulette::Of(Player& hero)
{
    if (RandomArmourRoulette* existing = Find(hero)) return *existing;
    RandomArmourRoulette& roulette = hero.GetObject().AddComponent<RandomArmourRoulette>();
    roulette.SetEnabled(false);
    return roulette;
}

Player* RandomArmourRoulette::Hero() const { return GetObject().GetComponent<Player>(); }

void RandomArmourRoulette::Recolour(const UpgradeItem* armour)
{
    if (Inventory* inventory = Inventory::Player1Inventory) inventory->RecolourHeroForArmour(armour);
}

void RandomArmourRoulette::SetHeroFlash(float intensity)
{
    Player* hero = Hero();
    engine::SpriteRenderer* sprite = hero ? hero->SpriteRenderer() : nullptr;
    // The conditional yields a temporary pointer whose life this reference extends, so it stays
    // valid to the end of the method.
    const engine::MaterialPtr& material = sprite ? sprite->GetMaterial() : engine::MaterialPtr{};
    if (!material) return;
    material->SetColor("_Color", engine::Color::White());
    material->SetFloat("_Intensity", intensity);
}

void RandomArmourRoulette::StartRoulette()
{
    SetEnabled(true);
    if (!armour_random && Inventory::Player1Inventory) armour_random = Inventory::Player1Inventory->GetItemByID(kRandomArmour);
    Recolour(armour_random);
    ShouldStartRoulette = false;
    elapsedTime = 0.0f;
    curPhase = PHASE::constant;
    startLoopSoundTimer = kStartLoopSoundSteps;
    curArmour = armour_random;
    hasPlayedStartEffect = false;
    if (ObjectPool* pool = ObjectPool::Instance()) pool->Create(kTwinkle, 0, GetObject().Position(), &GetObject());
    SetHeroFlash(1.0f);
    m_StartEffectFrames = kRouletteStartFlashFrames;
}

void RandomArmourRoulette::OnLateUpdate()
{
    // The start flash lasts two frames.
    if (m_StartEffectFrames < 0) return;
    if (--m_StartEffectFrames > 0) return;
    // Left at 0, the counter would pass the guard above on the next frame and the start sound
    // would play again.
    m_StartEffectFrames = -1;
    SetHeroFlash(0.0f);
    hasPlayedStartEffect = true;
    if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound(kStartSound, kRouletteStartSoundVolume);
}

void RandomArmourRoulette::OnFixedUpdate()
{
    // Colours and the loop sound's countdown wait for the end of the start flash.
    if (curPhase != PHASE::constant || !hasPlayedStartEffect) return;
    // The tenth step starts the loop; the timer then rests at 0, so it starts only once.
    if (startLoopSoundTimer > 0 && --startLoopSoundTimer == 0) {
        if (SoundManager* sound = RunEconomy::SoundService()) sound->PlaySound(kLoopSound, kRouletteLoopVolume, true);
    }
    elapsedTime += static_cast<float>(engine::Time::FixedDeltaTime());
    // The small tolerance absorbs rounding: steps that should add up to 0.1 may land just below
    // it, which would delay the change by a step.
    if (elapsedTime >= frequency - 1e-6f) {
        SetNextRandomArmour(false);
        elapsedTime = 0.0f;
    }
}

const UpgradeItem* RandomArmourRoulette::GetNextArmourIndex()
{
    Extensions::ShuffleListSrand(foundArmours);
    // Taking the first entry that differs from the current one means a change never repeats the
    // colour just shown. On the first change the current one is the random armour, which Init
    // leaves out of the list.
    for (const UpgradeItem* armour : foundArmours) {
        if (armour != curArmour) return armour;
    }
    return curArmour;
}

void RandomArmourRoulette::SetNextRandomArmour(bool /*isFinal*/)
{
    curArmour = GetNextArmourIndex();
    Recolour(curArmour);
}

void RandomArmourRoulette::StopConstantPhase()
{
    // The roulette still counts as active while stopping, so StopRoulette can finish it later.
    if (curPhase == PHASE::constant) curPhase = PHASE::stopping;
}

void RandomArmourRoulette::StopRoulette()
{
    if (!IsActive()) return;
    // Wears the inventory's current armour, which Init set, and not whichever colour the cycle
    // last showed. The guard above keeps a repeated call from wearing it again.
    if (Inventory* inventory = Inventory::Player1Inventory) inventory->WearArmour(inventory->GetCurrentArmour(), false, false);
    elapsedTime = 0.0f;
    curPhase = PHASE::inactive;
    SetEnabled(false);
    hasPlayedStartEffect = false;
    m_StartEffectFrames = -1;
    curArmour = nullptr;
    foundArmours.clear();
    ShouldStartRoulette = false;
}

void RandomArmourRoulette::StopRouletteSound()
{
    // StopRoulette does not silence the loop, so ending the roulette takes this call as well.
    if (SoundManager* sound = RunEconomy::SoundService()) sound->StopSound(kLoopSound);
}
