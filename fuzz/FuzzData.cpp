// libFuzzer target: see fuzzinputs::RunData.
#include "fuzz/FuzzInputs.hpp"

// Silences the log once per process, then passes each input to the data readers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzzinputs::QuietLog(), true);
    (void)quiet;
    fuzzinputs::RunData(data, size);
    return 0;
}
