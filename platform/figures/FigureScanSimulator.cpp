/*
 * Keeps one optional answer for the whole process; setting it to empty brings back kNoReader.
 */
#include "platform/figures/FigureScanSimulator.hpp"

namespace FigureScanSimulator {
namespace {
std::optional<int>& Stored()
{
    static std::optional<int> answer;
    return answer;
}
} // namespace

void SetAnswer(std::optional<int> answer) { Stored() = answer; }
int Answer() { return Stored().value_or(kNoReader); }
} // namespace FigureScanSimulator
