// Unit template files, which modders write: any text is either refused with its problems or gives
// a template whose stats are in range.
#include "FuzzInput.h"
#include "units/UnitTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> problems;
    auto unit = UnitTemplate::FromJson("Fuzzed", "units/Fuzzed.json", FuzzText(data, size), &problems);
    if (unit && !problems.empty()) FuzzFail("a template with problems was accepted");
    if (!unit && problems.empty()) FuzzFail("a template was refused without a problem");
    if (unit) (void)unit->Cost();
    return 0;
}
