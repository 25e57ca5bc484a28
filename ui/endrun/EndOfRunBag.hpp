#pragma once
// One money bag on the end-of-run panel: the gems the bag took from the run.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}

class EndOfRunBag : public engine::Component {
public:
    engine::Handle<engine::TextLabel> m_GemsText;

    // "small" up to 50 gems, "medium" up to 100, "big" above.
    static std::string_view BagAnimation(int gems);
    void InitBag(int gems);
    int Gems() const { return m_Gems; }
    std::string_view CurrentAnimation() const { return m_Animation; }

private:
    int m_Gems = 0;
    std::string m_Animation;
};
