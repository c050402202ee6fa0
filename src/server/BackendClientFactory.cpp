#include "server/BackendClientFactory.h"

#include <filesystem>

#include "platform/HttpBackendClient.h"
#include "platform/SocialService.h"
#include "server/EmbeddedBackendClient.h"

std::unique_ptr<WireBackendClient> MakeBackendClient(const std::string& backendUrl, const std::string& dataFolder,
                                                     const std::string& titleDir, const std::string& platformKey,
                                                     SocialService* social, std::string* error) {
    std::unique_ptr<WireBackendClient> client;
    if (!backendUrl.empty()) {
        client = std::make_unique<HttpBackendClient>(backendUrl);
    } else {
        ServiceSettings settings;
        settings.platformKey = platformKey;
        std::string path = (std::filesystem::path(dataFolder) / "embedded_backend.db").string();
        client = EmbeddedBackendClient::Open(path, titleDir, settings, error);
        if (!client) return nullptr;
    }
    if (social) client->SetIdentityTokenSource([social](const std::string& id) { return social->IdentityTokenFor(id); });
    return client;
}
