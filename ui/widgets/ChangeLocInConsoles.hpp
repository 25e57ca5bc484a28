#pragma once
// A text box whose term differs per console family: once shown, it refits itself at the end of the
// frame, after the term table has put in its text.
#include <string>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class TextContainerResize;

class ChangeLocInConsoles : public engine::Component {
public:
    std::string SwitchKey;
    std::string XboxKey;
    std::string PS5Key;
    engine::Handle<TextContainerResize> resize;

protected:
    void OnEnable() override;

private:
    engine::Routine ResizeAtFrameEnd();
};
