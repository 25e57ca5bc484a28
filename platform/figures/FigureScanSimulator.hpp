#pragma once
// Stands in for the console's figure reader, which this machine does not have: after the figure
// menu opens on its scan instructions, the reader answers once, on the next frame, with 1000 (no
// reader) unless a run asked for another answer (--figure-scan N: a figure index 0-4 or an error code).
#include <optional>

namespace FigureScanSimulator {
constexpr int kNoReader = 1000;

void SetAnswer(std::optional<int> answer);
int Answer();
} // namespace FigureScanSimulator
