/*
 * Applies a colour to the object's label, looking the label up while the handle is unset and doing
 * nothing without one.
 */
#include "foundation/text/TextLabelColor.hpp"

#include "engine/ui/TextLabel.hpp"

void TextLabelColor::OnAwake() { Label(); }

engine::TextLabel* TextLabelColor::Label()
{
    if (!text) text = engine::Handle<engine::TextLabel>(GetObject().GetComponent<engine::TextLabel>());
    return text.Get();
}

void TextLabelColor::SetColor(engine::Color c)
{
    if (engine::TextLabel* label = Label()) label->SetColor(c);
}

void TextLabelColor::SetColor() { SetColor(color); }
