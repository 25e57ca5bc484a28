#pragma once
// A platform riding a path: it starts when its level starts or when an ambush activates it, drags
// along the other triggered platforms at its height, animates while it moves and goes back to its
// start when the level resets.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

class Animated;
class IMovingLevel;
class PathObject;

class MovingPlatform : public engine::Component {
public:
    static constexpr std::string_view kTriggeredMark = "triggered";
    static constexpr std::string_view kForwardAnimation = "forward";
    static constexpr std::string_view kBackwardAnimation = "backward";
    static constexpr std::string_view kTemplateName = "M_platform";
    static constexpr std::string_view kTriggeredTemplateName = "M_platform_triggered";

    static void RegisterTemplates();
    // Joins the triggered platforms of the level that stand at the same height.
    static void AttachPlatforms(IMovingLevel& level);

    void Init(const ObjectImporter::INIT_DATA& data);
    void Activate();
    void Reset();

    PathObject* m_PathObject = nullptr;
    Animated* m_Anim = nullptr;
    engine::Vec3 m_StartPosition;
    bool m_HasCalledStart = false;
    std::vector<MovingPlatform*> m_AttachedPlatforms;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    IMovingLevel* m_Level = nullptr;
};
