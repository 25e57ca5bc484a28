#pragma once
// One pooled dirt particle of the stream a sucking hand draws in: it flies from its start to the
// hand, shrinking over the last stretch, and goes back to the pool once it has flown its distance.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
}

class EnchantressSuckDirt : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "enchantress suck dirt";
    // Registers "enchantress suck dirt" (a dirt crumb on a gravity-free body).
    static void RegisterTemplate();

    engine::Vec3 start{};
    engine::Vec3 destination{};
    float distToTravel = 0.0f;
    engine::Handle<engine::Rigidbody> body;

    void Init(engine::Vec3 origin, engine::Vec3 dest);

protected:
    void OnFixedUpdate() override;
};
