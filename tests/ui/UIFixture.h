/*
 * Gives UI tests a small running world in which popups can be opened, the back key pressed and
 * leftover objects counted. SetUp ends with one step, so a test body begins after the manager's
 * first frame. From then on time passes only through Step, one 0.05 s frame per call.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "ui/UICanvasSet.h"
#include "ui/UIManager.h"
#include "ui/UIPopup.h"

// A world with a UIManager and the four canvases (not covered at start), stepping 0.05 s.
struct UIFixture : ::testing::Test {
    World world{0.05f};
    UIManager* ui = nullptr;
    UICanvasSet canvases;

    void SetUp() override {
        Log::SetSink({});
        Log::Clear();
        ui = world.CreateObject("Managers")->AddComponent<UIManager>();
        canvases = UICanvasSet::Build(world, {.coverOnStart = false});
        world.Step();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
    void PressBack() {
        world.GetInput().PressKey(KeyCode::Escape);
        world.Step();
        world.GetInput().ReleaseKey(KeyCode::Escape);
    }
    template <typename T = UIPopup>
    T* MakePopup(const char* name) {
        GameObject* object = world.CreateObject(name, canvases.popupCanvas->gameObject());
        // Inactive before the component is added: the popup starts closed, and Open is what
        // activates it.
        object->SetActive(false);
        return object->AddComponent<T>();
    }
    int CountObjects(const std::string& name) const {
        int n = 0;
        // Empty slots and objects already marked destroyed do not count as present.
        for (const auto& o : world.Objects())
            if (o && !o->destroyed() && o->name == name) ++n;
        return n;
    }
};
