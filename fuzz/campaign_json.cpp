// Campaign files, which modders write: read without a crash, and what is read is written in a form
// that reads back to the same stage.
#include "FuzzInput.h"
#include "data/CampaignModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> problems;
    auto stage = CampaignModel::FromJson(FuzzText(data, size), nullptr, &problems);
    if (!stage) return 0;
    std::vector<std::string> again;
    auto back = CampaignModel::FromJson(stage->ToJson(), nullptr, &again);
    if (!back || !(*back == *stage) || !again.empty()) FuzzFail("a written campaign does not read back the same");
    return 0;
}
