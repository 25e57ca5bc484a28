#pragma once
// The guild's pixie staff float in place: each bobs on its pivot (the bartender stops once the guild's
// tale reaches its mending at stage 70, and a quest scene may stop or restart it).
#include <string_view>

#include "engine/core/Object.hpp"
#include "hub/characters/NPCBehaviour.hpp"

class NPC;

class NPC_PixieStaff : public NPCBehaviour {
public:
    static constexpr float kBobRate = 4.0f;
    static constexpr float kBobAmplitude = 0.2f;

    // One step's bob: the pivot's local y moves by this for a timer, after the timer has grown.
    static float BobOffset(float timerSeconds);

    NPC* m_Npc = nullptr;
    engine::Handle<engine::SceneObject> bobPivot;
    float bobTimerSeconds = 0.0f;
    bool bobbing = true;

    // NPCBehaviour
    void OnInit() override;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    // The body's idle, none for a pixie that keeps its own.
    virtual std::string_view IdleAnimation() const { return {}; }
    virtual void OnFirstActive() {}
};

class NPC_Bartender : public NPC_PixieStaff {
public:
    static constexpr int kStopBobbingStage = 70;
    void SetBobbing(bool value) { bobbing = value; }

protected:
    std::string_view IdleAnimation() const override { return "pixie_bartender_idle"; }
    void OnFirstActive() override;
};

class NPC_Concierge : public NPC_PixieStaff {
protected:
    std::string_view IdleAnimation() const override { return "pixie_doorman_idle"; }
};

class NPC_CleaningPixie : public NPC_PixieStaff {};
