#pragma once

class Canvas;
class GameObject;
class UIViewFadeHUD;
class UIViewLoading;
class World;

// The four canvases every scene with popups needs, built in one call from the scene's builder:
//
//     world.RegisterScene("Outgame", [](World& w, Scene&) {
//         UICanvasSet canvases = UICanvasSet::Build(w);
//         ... pages and popups under canvases.popupCanvas->gameObject() ...
//     });
//
// Layers, bottom to top: "Popup Canvas" (popups and ordinary alerts), "Fade Canvas" (the black
// cover, UIViewFadeHUD), "Popup Canvas Over Fade" (alerts seen while covered), "Loading Canvas"
// (UIViewLoading; hidden until a request runs). The scene starts covered in black unless
// coverOnStart is false. Screens of the scene go on their own canvases with sortingOrder below
// kPopupOrder.
struct UICanvasSet {
    static constexpr int kPopupOrder = 100;
    static constexpr int kFadeOrder = 200;
    static constexpr int kPopupOverFadeOrder = 300;
    static constexpr int kLoadingOrder = 400;

    struct Options {
        bool coverOnStart = true;
    };

    Canvas* popupCanvas = nullptr;
    Canvas* fadeCanvas = nullptr;
    Canvas* popupCanvasOverFade = nullptr;
    Canvas* loadingCanvas = nullptr;
    UIViewFadeHUD* fade = nullptr;
    UIViewLoading* loading = nullptr;

    static UICanvasSet Build(World& world, Options options);
    static UICanvasSet Build(World& world) { return Build(world, Options{}); }
    // A canvas object of that name and sorting order, filling the screen.
    static Canvas* MakeCanvas(World& world, const char* name, int sortingOrder, GameObject* parent = nullptr);
};
