/*
 * Chooses the game's backend by the URL: a given one means HTTP, an empty one the embedded store,
 * whose files are checked before it is opened. A social service is then tied to the client both
 * ways: its requests travel through the client, and the client asks it for identity tokens. Both
 * ties are raw pointers, so each side has to be alive when the other calls it.
 */
#include "server/BackendClientFactory.h"

#include <filesystem>

#include "platform/DataFolder.h"
#include "platform/HttpBackendClient.h"
#include "platform/LocalDataFile.h"
#include "platform/SocialService.h"
#include "server/EmbeddedBackendClient.h"

std::unique_ptr<WireBackendClient> MakeBackendClient(const std::string& backendUrl, const std::string& dataFolder,
                                                     const std::string& titleDir, SocialService* social, std::string* error) {
    std::unique_ptr<WireBackendClient> client;
    if (!backendUrl.empty()) {
        client = std::make_unique<HttpBackendClient>(backendUrl);
    } else {
        const std::filesystem::path folder(dataFolder);
        const std::string path = (folder / "embedded_backend.db").string();
        // A store the game cannot read is kept aside before anything makes the file anew (an
        // empty file is one the game did not write); the player hears of it at the next sign-in.
        std::string why;
        for (const std::string& store : {path, (folder / "embedded_accounts.db").string()}) {
            if (LocalDataFile::PrepareForOpen(store, &why)) continue;
            if (error) *error = why;
            return nullptr;
        }
        MakeOwnerOnlyFile(path);
        client = EmbeddedBackendClient::Open(path, titleDir, ServiceSettings{}, error);
        if (!client) {
            if (error) *error = path + ": " + *error;
            return nullptr;
        }
    }
    if (social) {
        // The transport keeps the bare pointer because the unique_ptr goes to the caller; handing
        // over ownership leaves the client at the same address.
        WireBackendClient* wire = client.get();
        social->SetTransport(
            [wire](const std::string& operation, std::string body, std::string ticket, std::function<void(int, std::string)> onAnswer) {
                wire->SendOther(operation, std::move(body), std::move(ticket), std::move(onAnswer));
            });
        client->SetIdentityTokenSource(
            [social](const std::string& id, BackendClient::TokenDone done) { social->RequestIdentityToken(id, std::move(done)); });
    }
    return client;
}
