#pragma once

class IngameController;
class InterSceneDataManager;
class ServerNetworkManager;

// Connects a match to the backend client: the start report, the result report of the match's
// battle type with its arguments, and the cached campaign progress the match advances.
class MatchBackendLink {
public:
    static void Connect(IngameController& match, ServerNetworkManager& backend, InterSceneDataManager& setup);
};
