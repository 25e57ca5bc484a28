#pragma once
// The bottom of a well: the hero (its bop attack, or the coffer) falling in hands the run over to
// the next stage, through the tunnel or, in editor mode, a fade. It fires once per scene.
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

class VeravaPassage;

class EndOfStageTrigger : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "End_of_stage_trigger";
    // Steps after entry at which the tunnel starts (the hub waits longer), the fade starts and
    // the heads-up display slides out.
    static constexpr int kTunnelStep = 2;
    static constexpr int kTunnelStepOverworld = 8;
    static constexpr int kFadeStep = 15;
    static constexpr int kHudStep = 45;

    // "End_of_stage_trigger": the trigger with its placement data and a trigger collider.
    static void RegisterTemplate();

    // Takes the passage on its side of the decision room (with exactly two) and moves to the
    // bottom of the well; with any other number it keeps none and stays where it was placed.
    void Init(const ObjectImporter::INIT_DATA& data);
    // The hero, its bop attack or the coffer.
    static bool Accepts(const engine::SceneObject& other);
    void OnTriggerEnter(engine::Collider& other) override;
    void ProcessTriggerEnter();

    int m_DeactivaterPlayerTimer = 0;
    VeravaPassage* m_VeravaPassage = nullptr;
    bool m_StartedTunnel = false;
    bool m_StartedFade = false;
    bool m_TunnelPath = false;

protected:
    void OnFixedUpdate() override;

private:
    bool TunnelPath() const;
    void StartTunnel();
    void StartFade();
};
