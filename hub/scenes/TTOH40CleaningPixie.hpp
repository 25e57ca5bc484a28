#pragma once
// The guild's cleaning pixies in the mole thief's tale: calm and dusting at stage 30, flying in a
// panic along the guild's authored paths at stage 40. Both puff dust as they clean, each on its own
// beat so that two pixies never puff in step.
#include <optional>
#include <vector>

#include "engine/core/Object.hpp"
#include "hub/characters/NPCBehaviour.hpp"

class AdventurersGuilde;
class NPC;
class NPCWalkingVariations;
class IPixieAnimation;

class TTOH40CleaningPixie : public NPCBehaviour {
public:
    static constexpr int kPauseMinFrames = 40;
    static constexpr int kPauseMaxFrames = 90;

    // Smoke (nine in ten) or dust before the pixie's duster whenever its beat, the step counter plus
    // the object's own number, is a multiple of 5 or of 7. True when it puffed.
    static bool SpawnCleaningPixieParticles(NPC& npc, int timerFrames);
    static bool PuffsOnBeat(long long beat) { return beat % 5 == 0 || beat % 7 == 0; }

    IPixieAnimation* anim = nullptr;
    AdventurersGuilde* guild = nullptr;
    NPCWalkingVariations* walkingVariations = nullptr;
    NPC* npc = nullptr;
    int timerFrames = 0;

    void OnInit() override;
    void OnSetToNPCLocation(NPCLocation& location) override;

    virtual float GetSpeed() const { return 3.1f; }
    virtual float GetFirstAnimFrameNormalized() const { return 0.0f; }
    // None: the pixie stays where it was placed.
    virtual const std::vector<engine::Handle<engine::SceneObject>>* GetPath() const { return nullptr; }
    virtual std::optional<int> ForcedRecolourSet() const { return std::nullopt; }

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    bool m_Initialised = false;
};

class TTOH40CleaningPixieA : public TTOH40CleaningPixie {
public:
    float GetSpeed() const override { return 3.5f; }
    const std::vector<engine::Handle<engine::SceneObject>>* GetPath() const override;
    std::optional<int> ForcedRecolourSet() const override { return -1; }
};

class TTOH40CleaningPixieB : public TTOH40CleaningPixie {
public:
    float GetSpeed() const override { return 3.1f; }
    float GetFirstAnimFrameNormalized() const override { return 0.4f; }
    const std::vector<engine::Handle<engine::SceneObject>>* GetPath() const override;
    std::optional<int> ForcedRecolourSet() const override { return 0; }
};

class TTOH40CleaningPixieC : public TTOH40CleaningPixie {
public:
    float GetSpeed() const override { return 3.8f; }
    float GetFirstAnimFrameNormalized() const override { return 0.7f; }
    const std::vector<engine::Handle<engine::SceneObject>>* GetPath() const override;
    std::optional<int> ForcedRecolourSet() const override { return 1; }
};

// Stage 30: the calm pixie dusting by the bar.
class TTOH30CleaningPixie : public NPCBehaviour {
public:
    static constexpr float kBubbleBoxWidth = 54.0f;

    NPC* npc = nullptr;
    int timerFrames = 0;

    void OnInit() override;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    bool m_Initialised = false;
};
