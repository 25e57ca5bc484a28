#pragma once
// A meteor of the black zirove's meteor call: it falls at an angle from above the screen onto a
// point at the hero's standing height, trailing smoke and embers, and shakes the screen and sets
// off the flash when it leaves the screen's bottom.
#include <string_view>

#include "bosses/black_zirove/BlackZiroveBossValues.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class CameraController;
class LocalPool;
class BlackZiroveMeteorFlash;
namespace engine {
class Rigidbody;
}

struct BlackZiroveMeteorValues {
    float speed = 100.0f;
};

class BlackZiroveMeteor : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "black_zirove_meteor";
    static constexpr std::string_view effect_key_ember = "black_zirove_meteor_ember";
    static constexpr std::string_view effect_key_smoke = "black_zirove_meteor_smoke";
    using MeteorStartData = BlackZiroveBossValues::MeteorStartData;

    // 64 above the screen's top, placed so that flying at the entry's angle it lands on the end.
    static engine::Vec2 GetSpawnPosition(const MeteorStartData& d, float camX, float screenTop, float playerRestingY);
    static engine::Vec2 GetEndPosition(const MeteorStartData& d, float camX, float playerRestingY);
    static engine::Vec2 GetDirection(const MeteorStartData& d);
    // None when the template or the camera is missing.
    static BlackZiroveMeteor* Create(const MeteorStartData& data, CameraController* cam, float playerRestingY, LocalPool* effectPool,
                                     BlackZiroveMeteorFlash* flash);
    // Meteors alive now (the bench and tests count them).
    static int LiveCount() { return s_LiveCount; }

    void Step();

    BlackZiroveMeteorValues values;
    engine::Vec2 endPosition;
    engine::Handle<CameraController> cam;
    LocalPool* effectPool = nullptr;
    engine::Handle<BlackZiroveMeteorFlash> flash;
    engine::Handle<engine::Rigidbody> body;
    int timer = 0;
    bool hasShakedScreenOnExit = false;

protected:
    void OnFixedUpdate() override { Step(); }
    void OnEnable() override { ++s_LiveCount; }
    void OnDisable() override { --s_LiveCount; }

private:
    void Effects();
    static inline int s_LiveCount = 0;
};
