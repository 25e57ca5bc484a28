/*
 * Equips a finished boss figure with its working parts. Add finds children of the root by name and
 * hangs components on them, passing most of them the body so they can read its state. AddArmParts
 * does the same for one arm, and HandAnimations builds the clips its hand plays. A child that is
 * not found is skipped, so the names used here have to match those in the figure.
 */
#include "bosses/enchantress/body/EnchantressBodyParts.hpp"

#include <string>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/body/EnchantressArm.hpp"
#include "bosses/enchantress/body/EnchantressBreath.hpp"
#include "bosses/enchantress/body/EnchantressFlames.hpp"
#include "bosses/enchantress/body/EnchantressForegroundTentacle.hpp"
#include "bosses/enchantress/body/EnchantressHand.hpp"
#include "bosses/enchantress/body/EnchantressPreventDiggingUnderHead.hpp"
#include "bosses/enchantress/body/EnchantressShoulder.hpp"
#include "bosses/framework/BossParts.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "enemies/air/cannon/DigConstantly.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "foundation/anim/Animated.hpp"
#include "stage/LevelTracking.hpp"

namespace {

constexpr float kDiggerRadius = 12.0f;
constexpr int kDiggerFrequency = 10;
constexpr int kDiggerOffsetStep = 3;   // the three diggers of a hand take turns
constexpr float kProtectedWidth = 96.0f;
// Both edges are offsets from the head and are later snapped outwards to cells of 8. With the head
// at y 100 they lie at 84 and 36, which become 88 and 32, so seven rows are kept.
constexpr float kProtectedTop = -16.0f;      // below the head's centre
constexpr float kProtectedBottom = -64.0f;
constexpr float kBreathAmount = 2.0f;
constexpr int kBreathSteps = 120;

// One row of the clip table. Rows that loop leave next empty; the others name the idle clip that
// takes over when they end. The names also steer the hand's logic, which searches them for "open"
// and "drill", so renaming a clip can change which hurt area is armed.
struct HandClip {
    const char* name;
    int frames;
    bool loop;
    const char* next;
};
// Stand-in pictures for the hand's clips until the art comes: one colour for the claw, one for the drill.
constexpr HandClip kHandClips[] = {
    {"idle open", 4, true, ""},       {"suck open", 2, true, ""},      {"launch open", 2, false, "idle open"},
    {"recoil open", 2, false, "idle open"}, {"ridur to open", 3, false, "idle open"}, {"open to drill", 3, false, "idle drill"},
    {"idle drill", 4, true, ""},      {"charge drill", 2, true, ""},   {"attack drill", 2, true, ""},
};

// Gives the hand its Animated and fills it from the table; the caller stores the returned
// component in the hand.
Animated& HandAnimations(engine::SceneObject& hand)
{
    Animated& anim = hand.AddComponent<Animated>();
    for (const HandClip& c : kHandClips) {
        Animated::ANIMATION a;
        a.name = c.name;
        a.loop = c.loop;
        a.nextAnimation = c.next;
        a.fps = 12.0f;
        // Any name containing "drill" takes the drill colour, so "open to drill" already looks
        // like the drill while "ridur to open" looks like the claw.
        const bool drill = std::string(c.name).find("drill") != std::string::npos;
        for (int f = 0; f < c.frames; ++f) {
            engine::PlaceholderDesc art;
            art.width = 24;
            art.height = 20;
            art.hasColor = true;
            art.color = drill ? engine::Color{0.75f, 0.7f, 0.3f, 1.0f} : engine::Color{0.55f, 0.5f, 0.65f, 1.0f};
            // The frame number is part of the sprite name, as in "enchantress hand idle drill 3",
            // so the frames of a clip are separate library entries.
            a.sprites.push_back(engine::SpriteLibrary::Get(std::string("enchantress hand ") + c.name + " " + std::to_string(f), art));
        }
        anim.AddAnimation(std::move(a));
    }
    return anim;
}

// Shoulder and tentacle come before the hand because a missing hand ends the function early; in
// this order they are still fitted.
void AddArmParts(engine::SceneObject& arm, Enchantress& body, TrackCurrentLevel* tracker)
{
    EnchantressArm* armPart = arm.GetComponent<EnchantressArm>();
    // The arm component must already be on the arm, since it supplies the side. Without it the arm
    // is treated as the left one.
    const EnchantressArm::Side side = armPart ? armPart->m_Side : EnchantressArm::Side::LEFT;
    if (engine::SceneObject* shoulder = arm.FindChild("shoulder")) {
        EnchantressShoulder& s = shoulder->AddComponent<EnchantressShoulder>();
        s.movePivot = shoulder;
        s.rotPivot = shoulder;
        s.m_Enchantress = &body;
        // The raised marker is made a child of the arm, like the shoulder, so the shoulder's local
        // position plus 24 is valid in the same space.
        engine::SceneObject& raised = arm.CreateChild("shoulder raised");
        raised.SetLocalPosition(shoulder->LocalPosition() + engine::Vec3{0.0f, 24.0f, 0.0f});
        s.stretchUpPos = &raised;
        s.stretchUpRot = side == EnchantressArm::Side::LEFT ? 20.0f : -20.0f;
    }
    if (engine::SceneObject* tentacle = arm.FindChild("tentacle")) {
        EnchantressForegroundTentacle& t = tentacle->AddComponent<EnchantressForegroundTentacle>();
        t.m_Enchantress = &body;
        t.m_Side = side;
    }
    engine::SceneObject* hand = arm.FindChild("hand");
    if (!hand) {
        engine::Log::Error("Enchantress_boss: arm \"" + arm.Name() + "\" has no hand");
        return;
    }
    EnchantressHand& h = hand->AddComponent<EnchantressHand>();
    h.m_Animated = &HandAnimations(*hand);
    engine::BoxCollider& open = BossParts::KillerBox(*hand, "claw hurt area", {22.0f, 18.0f});
    engine::BoxCollider& drill = BossParts::KillerBox(*hand, "drill hurt area", {14.0f, 26.0f}, {0.0f, 8.0f});
    // The objects are kept rather than the colliders, because the hand switches the areas with
    // SetActive.
    h.m_AttackTriggerOpen = &open.GetObject();
    h.m_AttackTriggerRidur = &drill.GetObject();
    // Claw armed and drill off suits an open hand. This holds until the first UpdateHandAnim sets
    // both areas from the clip name.
    open.GetObject().SetActive(true);
    drill.GetObject().SetActive(false);
    // Names count from 1 but offsets from 0: "digger 1" gets 0, "digger 2" gets 3 and "digger 3"
    // gets 6 within the frequency of 10. A missing digger leaves the others' offsets unchanged.
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* anchor = hand->FindChild("digger " + std::to_string(i + 1));
        if (!anchor) continue;
        DigConstantly& dig = anchor->AddComponent<DigConstantly>();
        dig.trackCurrentLevel = tracker;
        dig.digInACircle = true;
        dig.digRadius = kDiggerRadius;
        dig.digFrequency = kDiggerFrequency;
        dig.digFrequencyOffset = i * kDiggerOffsetStep;
        // The arm switches its diggers on while it bores through dirt.
        anchor->SetActive(false);
    }
}

} // namespace

void EnchantressBodyParts::Add(engine::SceneObject& root, Enchantress& body)
{
    // Read once and shared by the diggers of both arms, so the tracker has to be on the root
    // before this call; otherwise they receive null.
    TrackCurrentLevel* tracker = root.GetComponent<TrackCurrentLevel>();
    for (engine::SceneObject* arm : {root.FindChild("left arm"), root.FindChild("right arm")}) {
        if (arm) AddArmParts(*arm, body, tracker);
    }
    if (engine::SceneObject* figure = root.FindChild("body picture")) {
        EnchantressBreath& breath = figure->AddComponent<EnchantressBreath>();
        breath.m_Enchantress = &body;
        breath.m_BreathCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
        breath.m_BreathTime = kBreathSteps;
        breath.m_BreathAmount = kBreathAmount;
    }
    if (engine::SceneObject* flames = root.FindChild("flame tiles")) {
        EnchantressFlames& f = flames->AddComponent<EnchantressFlames>();
        f.enchantress = &body;
        engine::BoxCollider& box = flames->AddComponent<engine::BoxCollider>();
        box.SetSize({512.0f, 12.0f});
        // A trigger, so that contact arrives through the flames' OnTriggerEnter.
        box.SetTrigger(true);
        f.trigger = &box;
    }
    if (engine::SceneObject* head = root.FindChild("head")) {
        // The guard hangs under the head and the two markers under the guard, so the protected
        // rectangle moves with the head without being updated here.
        engine::SceneObject& guard = head->CreateChild("dirt protection");
        engine::SceneObject& top = guard.CreateChild("protection top");
        top.SetLocalPosition({0.0f, kProtectedTop, 0.0f});
        engine::SceneObject& bottom = guard.CreateChild("protection bottom");
        bottom.SetLocalPosition({0.0f, kProtectedBottom, 0.0f});
        EnchantressPreventDiggingUnderHead& p = guard.AddComponent<EnchantressPreventDiggingUnderHead>();
        p.m_Origin = &guard;
        p.m_MaxHeightMustBeCovered = &top;
        p.m_MinHeightMustBeCovered = &bottom;
        p.m_RangeX = kProtectedWidth;
    }
}
