/*
 * Runs the queued openers through a single coroutine, which Queue starts when none is running and
 * which ends once nothing is waiting.
 */
#include "app/outgame/AfterSignInQueue.h"

#include "platform/Component.h"
#include "platform/World.h"
#include "ui/outgame/OutgameUI.h"

AfterSignInQueue::AfterSignInQueue(Component& host) : host_(host) {}

void AfterSignInQueue::Queue(std::function<void()> open, bool first) {
    if (first)
        waiting_.push_front(std::move(open));
    else
        waiting_.push_back(std::move(open));
    if (running_) return;
    // Set before the coroutine starts, since an opener it runs may call Queue again and must not
    // start a second one.
    running_ = true;
    host_.StartCoroutine(OpenInTurn());
}

bool AfterSignInQueue::ReadyForNext() const {
    World& w = host_.world();
    return !OutgameUI::IsAnyPopupOpen(w) && !OutgameUI::IsLoadingShowing(w);
}

Coroutine AfterSignInQueue::OpenInTurn() {
    while (!waiting_.empty()) {
        while (!ReadyForNext()) co_await NextFrame();
        // Clear may have emptied the queue during the wait, and front() needs an element.
        if (waiting_.empty()) break;
        // Taken out of the queue before the call, so the opener may itself queue or clear.
        std::function<void()> open = std::move(waiting_.front());
        waiting_.pop_front();
        open();
        co_await NextFrame();
    }
    running_ = false;
}
