#pragma once
// Everything the game registers in code before its first scene: templates, named operations and the
// links later folders fill. The program and the benchmarks that measure its real paths share it.

void RegisterGame();
