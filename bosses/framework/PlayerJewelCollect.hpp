#pragma once
// The jewel collect after a boss defeat: a figure of the hero reaches up while the boss's jewel
// falls into its hands, a ring of sparkles closes in on the jewel, the figure collects it with a
// flash, and after a pause the defeat sequence hears that it may hand control back. The hero is
// hidden meanwhile; the figure stands in for him.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/AnimationCurve.hpp"

class Animated;
class Player;
namespace engine {
class SpriteRenderer;
}

class PlayerJewelCollect : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Boss_PlayerGemCollect";
    static constexpr std::string_view kSparkle = "gem collect small";
    static constexpr std::string_view kBigSparkle = "gem collect big";
    static constexpr std::string_view kEffect = "jewel collect effect";
    static constexpr int kSparkleCount = 6;
    static constexpr int kBigSparkleFrame = 13;
    static constexpr int kHideJewelFrame = 16;
    static constexpr int kFinishedFrame = 37;
    static constexpr int kCheerFrame = 38;
    static constexpr int kEndPauseSteps = 100;

    static PlayerJewelCollect* Instance;
    static void RegisterTemplate();
    // Called on the hero's landing frame: the figure takes his place. None (logged) without the template.
    static PlayerJewelCollect* ShowJewelCollectAnimation(Player& hero);

    bool Finished() const { return m_Finished; }
    bool JewelInPosition() const { return m_JewelInPosition; }
    bool SparklesRunning() const { return m_ShowSparkle; }
    bool SparklesDone() const { return m_SparkleDone; }
    int EndPause() const { return m_DoEndPause; }

    // Authored.
    AnimationCurve m_Curve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    float m_JewelFallDuration = 2.0f;
    float m_JewelTargetY = 32.0f;
    engine::Handle<engine::SceneObject> m_Jewel;
    engine::Handle<Animated> m_JewelAnim;
    engine::SpriteRenderer* m_JewelAura = nullptr;
    engine::Handle<Animated> m_Anim;
    engine::Handle<Animated> m_SnowGlobeTentacles;
    float m_SparkleRotStep = 10.0f;
    float m_Dist = 300.0f;
    float m_DistSpeed = 4.0f;
    engine::Handle<engine::SceneObject> m_ColourOverlay;

    // Run time.
    float m_JewelTime = 0.0f;
    float m_JewelStartY = 0.0f;
    bool m_JewelInPosition = false;
    bool m_ShowSparkle = false;
    float m_SparkleRot = 0.0f;
    bool m_SparkleDone = false;
    bool m_Finished = false;
    int m_Index = 0;
    int m_DoEndPause = 0;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void StepSparkles();
    void StartCollect();
    void SetOverlayShown(bool shown);
    engine::Vec3 JewelPosition() const;
};
