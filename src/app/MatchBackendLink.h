#pragma once

class IngameController;
class InterSceneDataManager;
class ServerNetworkManager;

// Connects a match to the backend client: the start report (whose answer hands the battle's seed,
// map and the backend's versions to the match), the commit of the final deployment when the battle
// starts, the result report of the match's battle type with its arguments and the battle's record,
// and the cached campaign progress the match advances.
class MatchBackendLink {
public:
    static void Connect(IngameController& match, ServerNetworkManager& backend, InterSceneDataManager& setup);
};
