/*
 * Holds the one process-wide client pointer atomically; it does not own the client.
 */
#include "platform/BackendClient.h"

#include <atomic>

namespace {
std::atomic<BackendClient*> current{nullptr};
}

BackendClient* BackendClient::Current() { return current.load(); }
void BackendClient::SetCurrent(BackendClient* client) { current.store(client); }
