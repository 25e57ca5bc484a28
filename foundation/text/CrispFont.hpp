#pragma once
// Pixel fonts drawn with point filtering. The first CrispFont to start switches its fonts, once for
// the program run.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

class CrispFont : public engine::Component {
public:
    std::vector<std::string> targets;   // fonts of the font table
    static inline bool allDone = false;

protected:
    void OnStart() override;
};
