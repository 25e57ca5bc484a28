#pragma once
// The hub's controller. For now it carries only the switches the hub's flags read; its set-up, intro and
// scenery come with it in full.
#include "engine/core/Object.hpp"

class Overworld : public engine::Component {
public:
    // The stage controller's hub controller, when it has one.
    static Overworld* FromStage();

    bool HasPlayedIntroCutscene = false;
    // The hub's 10 % roll for the shield companion sitting by the well with a random line.
    bool m_RavadaVuzaziShouldSitByWellWithRandomDialogue = false;
};
