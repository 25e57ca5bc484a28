#pragma once
// Patterns of bullets played one after the other from one origin, with a pause after each.
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class BulletPattern;
class Level;
class LocalPool;

class BulletMetaPattern : public engine::Component {
public:
    struct Step {
        std::string pattern;       // template name
        float postDelay = 0.0f;    // seconds
    };

    void Init(engine::Vec3 origin, LocalPool* bulletPool, std::string bulletKey, Level* level);
    bool IsDone() const { return isDone; }
    // Stops the running pattern, drops the event's listeners and destroys the object.
    void Remove();
    void RemoveCurrentPattern();

    // Raised each time a step's pattern starts.
    engine::Event<> OnPatternStartEvent;

    std::vector<Step> steps;
    size_t index = 0;
    BulletPattern* curPattern = nullptr;
    engine::Vec3 origin{};
    bool isDone = false;
    float delaySeconds = 0.0f;
    LocalPool* bulletPool = nullptr;
    std::string bulletKey;
    Level* level = nullptr;

protected:
    void OnFixedUpdate() override;

private:
    bool m_Removed = false;
};
