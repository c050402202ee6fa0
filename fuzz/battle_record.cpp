// Battle records as clients send them (JSON or the compressed form): read without a crash, and a
// record read is written in a form that reads back the same.
#include "FuzzInput.h"
#include "match/BattleRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto record = BattleRecord::FromText(FuzzText(data, size), &error);
    if (!record) return 0;
    auto back = BattleRecord::FromJson(record->ToJson(), &error);
    if (!back || back->ToJson() != record->ToJson()) FuzzFail("a written record does not read back the same");
    return 0;
}
