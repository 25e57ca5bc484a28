/*
 * Formats numbers for a text label and flips a toggle, doing nothing when the widget's handle is
 * empty.
 */
#include "ui/widgets/SimpleText.hpp"

#include <cmath>
#include <cstdio>

#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"

std::string SimpleText::PercentText(float value)
{
    // nearbyint rounds half to even in the default rounding mode.
    const double scaled = static_cast<double>(value) * 100.0;
    // The integer cast drops the decimals std::to_string prints for a double: 0.625 becomes 62.5,
    // rounds to 62 and gives "62%".
    return std::to_string(static_cast<long long>(std::nearbyint(scaled))) + "%";
}

std::string SimpleText::NumberText(float value)
{
    char buf[32];
    // Seven digits hide the error of widening a float: 0.1f prints as "0.1".
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

void SimpleText::SetText(const std::string& text)
{
    if (textUI) textUI->SetText(text);
}

void SimpleText::SetText(float value) { SetText(NumberText(value)); }

void SimpleText::SetPercent(float value) { SetText(PercentText(value)); }

void SimpleToggle::Toggle()
{
    if (toggle) toggle->SetIsOn(!toggle->IsOn());
}
