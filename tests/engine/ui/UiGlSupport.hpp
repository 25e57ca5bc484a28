#pragma once
// One hidden GL window for the whole test program; tests skip when no display is available.
namespace engine::test {
bool EnsureUiGlContext();
} // namespace engine::test
