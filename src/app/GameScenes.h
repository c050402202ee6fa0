#pragma once

class World;

// Every scene of the game: "Outgame", "Ingame" and the battlefield maps "Map_NN".
class GameScenes {
public:
    static void Register(World& world);
    // The scene the application starts in.
    static constexpr const char* kFirstScene = "Outgame";
};
