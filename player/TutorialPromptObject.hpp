#pragma once
// A level object from a chunk cell that tells the canvas's mobile tutorial prompt when to teach
// digging or jumping in its level, and when the hero has done it.
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

class Level;

class TutorialPromptObject : public engine::Component {
public:
    enum class TYPE : int { RUN = 0, DIG = 1, JUMP = 2 };
    // The chunk cells' template names, one per type.
    static constexpr std::string_view kRunTemplate = "TutorialPromptObject RUN";
    static constexpr std::string_view kDigTemplate = "TutorialPromptObject DIG";
    static constexpr std::string_view kJumpTemplate = "TutorialPromptObject JUMP";
    static constexpr float kMinHeroX = 160.0f;
    static constexpr float kDigDepth = -368.0f;    // the hero's y below the level's top
    static constexpr float kJumpDepth = -384.0f;

    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    // The prompt may show: the hero alive, grounded, below this object and far enough into the level.
    bool ActivateCondition() const;
    void OnPlayerDigDown();
    void OnPlayerJump();

    TYPE m_Type = TYPE::DIG;
    Level* m_Level = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    bool InOwnLevel() const;
    engine::ScopedEventHandler<> m_DigHook;
    engine::ScopedEventHandler<> m_JumpHook;
};
