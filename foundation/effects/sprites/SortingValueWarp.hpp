#pragma once
// Spreads sorting orders over 12..20: each new renderer takes the next order, wrapping around.
#include <cstdint>

#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class SortingValueWarp : public engine::Component {
public:
    static inline int32_t lowValue = 12;
    static inline int32_t highValue = 20;
    static inline int32_t value = 12;   // the next order handed out; never reset during a run

    engine::Handle<engine::SpriteRenderer> m_SR;

protected:
    void OnAwake() override;
};
