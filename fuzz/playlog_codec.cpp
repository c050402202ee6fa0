// The compressed text form of play logs and records: any text is either refused or expands to at
// most the size limit, and whatever is compressed expands back to itself.
#include "FuzzInput.h"
#include "data/StringCompressor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = FuzzText(data, size);
    if (auto expanded = StringCompressor::DecompressString(text)) {
        if (expanded->size() > StringCompressor::kMaxDecompressedBytes) FuzzFail("expanded past the limit");
    }
    auto back = StringCompressor::DecompressString(StringCompressor::CompressString(text));
    if (!back || *back != text) FuzzFail("compressed text does not expand to itself");
    return 0;
}
