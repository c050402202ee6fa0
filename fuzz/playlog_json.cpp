// Play-log JSON from a client or a file: read without a crash, and what is read is written in a form
// that reads back to the same log.
#include "FuzzInput.h"
#include "data/MultiplayLogModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> problems;
    auto log = MultiplayLogModel::FromJson(FuzzText(data, size), nullptr, &problems);
    if (!log) return 0;
    std::vector<std::string> again;
    auto back = MultiplayLogModel::FromJson(log->ToJson(), nullptr, &again);
    if (!back || !(*back == *log) || !again.empty()) FuzzFail("a written play log does not read back the same");
    return 0;
}
