/*
 * Keeps a count per address under one mutex, raised by Open and lowered by Close, which drops the
 * entry at zero so that departed addresses take no memory.
 */
#include "server/PeerConnectionCap.h"

bool PeerConnectionCap::Open(const std::string& address, bool capped) {
    std::lock_guard<std::mutex> lock(mutex_);
    int& n = open_[address];
    if (capped && perAddress_ > 0 && n >= perAddress_) {
        if (n == 0) open_.erase(address);
        return false;
    }
    ++n;
    return true;
}

void PeerConnectionCap::Close(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = open_.find(address);
    if (found == open_.end()) return;
    if (--found->second <= 0) open_.erase(found);
}
