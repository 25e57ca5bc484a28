#pragma once
// A hittable object: anything that is not an enemy but reacts to the hero's attacks (secret wall
// cracks, bells, signs, chests, dirt piles, ...). It decides whether a contact counts as a hit and
// delivers it on the next fixed step; what a hit does is up to the handlers bound to its lists.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Object.hpp"
#include "player/hero/links/IDigDestructible.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/ObjectImporter.hpp"

class Player;

class Destructible : public engine::Component, public IWallCrackLink, public IDigDestructible {
public:
    struct HitData {
        Player* player = nullptr;
        bool bopped = false;
        engine::SceneObject* hitObject = nullptr;
        bool fromDigging = false;
        engine::SceneObject* destructibleObject = nullptr;
    };
    using HitEvent = engine::EventListOf<const HitData&>;
    using OnHitStatic = engine::Event<Destructible&, engine::SceneObject*>;

    static constexpr std::string_view kBopEffect = "bop";
    static constexpr std::string_view kTwinkleEffect = "twinkle secret";
    static constexpr std::string_view kScrewitParrySound = "radidi_parry";
    // Names of objects that are linked to a secret tile of their level.
    static constexpr std::string_view kWallCrackPrefix = "Wall_crack";
    static constexpr std::string_view kScrewSidePrefix = "Editor_screw_side";
    static constexpr std::string_view kRidurSecretPrefix = "ridur_projectile_secret";
    static constexpr std::string_view kScrewitSecretTile = "Screwit_secret_tile";

    // Raised for every delivered hit of any hittable object.
    static OnHitStatic& OnHitStaticEvent();

    // Authored.
    engine::EventList m_HitEvent;
    HitEvent m_OnHitEvent;
    bool m_Boppable = false;
    bool m_DirtBehaviour = false;
    bool m_CanBreakWithBop = false;
    bool m_SuperDownThrustBoppable = true;
    bool m_BrokenByVazoviOnly = true;
    bool m_ManualTriggerOnly = false;
    bool m_AffectsPlayerBurstMove = true;
    bool m_KeepsDiggerOnTop = false;
    bool m_AffectedByIsFromPlayer = false;
    bool m_CheckWidthForBopping = false;
    bool m_UseCustomBopYPosition = false;
    engine::Vec3 m_CenterOffset;
    float m_Width = 16.0f;
    float m_CustomBopYPosition = 16.0f;
    std::vector<engine::Handle<engine::SceneObject>> m_Debris;
    std::string m_EffectName;
    std::string m_NoEventBopSoundName;
    float m_NoEventBopSoundNameVolume = 0.7f;
    AutoTile* m_AutoTile = nullptr;
    engine::Handle<engine::SceneObject> m_SpringyMushroomBlueprintObj;

    // Run-time.
    int m_WillInvokeHitTimer = 0;
    bool m_DownThrustHit = false;
    Player* m_Player = nullptr;
    engine::SceneObject* m_HitObject = nullptr;
    int m_TwinkleTimer = 0;
    bool m_PlayerHasTriggerEventForDirtBehaviourInThisFrame = false;
    engine::RoutineHandle m_BopBufferCor;
    float m_BopBufferLength = 0.22f;   // seconds of game time

    // Links secret tiles; bound to the object importer's set-up.
    void Init(const ObjectImporter::INIT_DATA& initData);
    void TriggerEventForDirtBehaviour(Player* player, engine::SceneObject* digObject) override;
    void ManualTrigger(bool downthrustHit, Player* player);
    bool VazoviBopCanReach(const Player& player) const;
    bool PlayerCouldBop(const Player& player, bool superDownThrust) const;
    bool CheckBopBuffer(const Player* player);
    void ProcessTrigger2D(engine::Collider& col, bool triggerStay);

    // IDigDestructible: what the hero's digs and swings read.
    bool DirtBehaviour() const override { return m_DirtBehaviour; }
    bool Boppable() const override { return m_Boppable; }
    void SetPlayer(Player* player) override { m_Player = player; }
    bool AffectsPlayerBurstMove() const override { return m_AffectsPlayerBurstMove; }
    bool KeepsDiggerOnTop() const override { return m_KeepsDiggerOnTop; }
    std::string_view NoEventBopSound() const override { return m_NoEventBopSoundName; }
    float NoEventBopSoundVolume() const override { return m_NoEventBopSoundNameVolume; }

    // IWallCrackLink
    bool ReplacesAutotileBorder() const override { return true; }
    void Hide() override { GetObject().SetActive(false); }
    void Hit() override { ManualTrigger(false, nullptr); }

    void OnTriggerEnter(engine::Collider& other) override { ProcessTrigger2D(other, false); }
    void OnTriggerStay(engine::Collider& other) override { ProcessTrigger2D(other, true); }
    void OnCollisionEnter(const engine::Collision& c) override;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void MarkPending(bool downThrust, Player* player);
    void SourceHit(engine::Collider& col);
    void Deliver();
    void BreakTile();
    void Twinkle();
    bool BopJump(Player& player);
};
