#pragma once
// The tombola: a mole with a spinning barrel in a run's side room. Struck, it asks its price in the
// tombola screen's words; paid, the barrel spins while the prizes flash by, the mole and its hat fly
// off, and the prize shown last is the hero's. The screen (TombolaUI) runs the offer and the draw.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

namespace engine {
class Collider;
class SpriteRenderer;
}
class Animated;
class Level;
class Shake;
class TimeScaleBypass;

class Tombola : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Tombola";
    static constexpr int BasePrice = 250;
    static constexpr int kOpenAfterSteps = 14;   // the screen opens this long after the strike at the earliest
    // The price in gems: the base price by the difficulty's price factor.
    static int Price();
    static int PriceFor(float shopPriceValue);

    // Links, set by the template.
    Animated* m_Anim = nullptr;
    engine::Collider* m_Collider = nullptr;
    Shake* m_Shake = nullptr;
    // Keeps the barrel's animator stepping while the screen freezes the game (off otherwise).
    TimeScaleBypass* m_TimeScaleBypass = nullptr;
    engine::Handle<engine::SceneObject> m_MoleParticle, m_HatParticle, m_InfoBubble;
    std::vector<engine::SpriteRenderer*> m_Sprites;   // moved over the hero's layer while the offer runs

    // State.
    std::vector<UpgradeItem> m_ItemCatalogue;   // the five prizes, chosen at the first engagement
    bool m_Spinning = false;
    bool m_Gone = false;
    CharacterDialogue m_CharacterDialogue;      // the authored offer: three lines, the third the question
    int m_WhackTimer = 0;
    bool m_HasSetItemSelection = false;
    bool m_Waiting = false;

    // Placed from a level chunk: faces the other way than authored, and counted while collection is on.
    void Init(Level* level);
    // The run statistics of one tombola: itself, how its room is entered, its price and, one time in
    // five, the container it would sell. Its draws run on the seed given and leave the run's sequence
    // as it was.
    static void CollectPlacement(std::string_view exitType, int price, int32_t seed);
    void OnHit();
    void Engage();
    // One fixed step of the wait for the screen; true on the step it opened.
    bool WaitForOpenUIStep();
    void OpenUI();
    void StartSpin();
    // The barrel opens: the mole and the hat are launched away from where the tombola faces.
    void StopSpin();
    void Close();
    bool FacesRight() const;

protected:
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    bool m_MovedDown = false;
};

// The hat the mole loses: it bounces off the floor a few times, then falls through and is gone.
class TombolaHat : public engine::Component {
public:
    static constexpr int kColliderOnStep = 10;
    static constexpr int kLifeSteps = 150;
    int m_TotalBounces = 3;
    int m_NumBounce = 0;
    int m_Timer = 0;
    engine::Collider* m_Collider = nullptr;

    void OnCollisionEnter(const engine::Collision& c) override;

protected:
    void OnFixedUpdate() override;
};
