/*
 * Recognises a software renderer by a case-blind substring search, so a longer name such as
 * "LLVMpipe (256 bits)" still matches; an empty name does not.
 */
#include "platform/render/GraphicsQuality.h"

#include <algorithm>
#include <cctype>

bool GraphicsSettings::IsSoftwareRendererName(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(software) != std::string::npos) return true;
    return false;
}
