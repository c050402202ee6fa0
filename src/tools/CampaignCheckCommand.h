#pragma once
#include <string>
#include <vector>

// `brelvak-tool campaign check FILE...`: every problem of the files on standard output, one per
// line; "<file>: ok" for a sound file. Exit 0 when every file is sound, 1 otherwise.
int RunCampaignCheck(const std::vector<std::string>& files);
