#pragma once
// The census (burrowmere --census): every theme's stages 1 to 3 and the hub generated for seeds 1 to
// N, one after another as runs of one program, counting what the rooms placed: the objects built
// per registered template and the cells of the generated levels' chunks per cell name.
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

inline constexpr int kMaxCensusSeeds = 100;

struct StageCensus {
    int stages = 0;
    std::map<std::string, int> templates;   // every registered template, 0 where none was built
    std::map<std::string, int> cells;       // every cell name of the generated levels' chunks
};

// The cells of one chunk's layers by name (turn and flip marks aside), added to cells.
void CountChunkCells(std::string_view text, std::string_view fileName, std::map<std::string, int>& cells);
// Generates and counts; seeds from 1 to kMaxCensusSeeds.
StageCensus TakeStageCensus(int seeds);
// Prints the census: a header line, then "template NAME COUNT" and "cell NAME COUNT" lines in name
// order. Answers the exit code.
int StageCensusCommand(int seeds, std::ostream& out);
