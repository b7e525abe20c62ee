/*
 * Joins the C++ side to the page's JavaScript. Each kind of callback has one slot, filled before
 * the browser is told to call; the browser then reaches it through a plain function, since neither
 * the main loop nor a page listener can hold a std::function. Values go the other way through
 * small scripts that write into the program's memory or call the page's own objects.
 */
#include "engine/platform/web/BrowserPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <utility>

namespace Engine::Web {
namespace {

// Built on first use and kept for the program's life; setting a new handler replaces the old one.
std::function<void()>& FrameHandler() {
    static std::function<void()> handler;
    return handler;
}

std::function<void(bool)>& VisibilityHandler() {
    static std::function<void(bool)> handler;
    return handler;
}

std::function<void()>& GestureHandler() {
    static std::function<void()> handler;
    return handler;
}

void RunFrame() {
    if (FrameHandler()) FrameHandler()();
}

// The view as the page reports it; the insets are measured off an element whose padding is
// env(safe-area-inset-*), which the page keeps (#safe-area in index.html).
EM_JS(void, gorvex_read_view, (double* out), {
    const canvas = Module['canvas'];
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.getBoundingClientRect();
    const safe = document.getElementById('safe-area');
    const style = safe ? getComputedStyle(safe) : null;
    const inset = (side) => style ? parseFloat(style['padding' + side]) || 0 : 0;
    const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    const values = [box.width, box.height, ratio, coarse ? 1 : 0,
                    inset('Left'), inset('Top'), inset('Right'), inset('Bottom')];
    for (let i = 0; i < values.length; ++i) HEAPF64[(out >> 3) + i] = values[i];
});

// Leaving the page can fire both visibilitychange and pagehide, so the handler must bear being
// told "hidden" twice in a row. A pageshow counts only when the page returns from the browser's
// cache; on a first load it would report a return with no leaving before it.
EM_JS(void, gorvex_watch_page, (), {
    const hidden = (value) => Module['_gorvex_page_visibility'](value ? 1 : 0);
    document.addEventListener('visibilitychange', () => hidden(document.visibilityState === 'hidden'));
    window.addEventListener('pagehide', () => hidden(true));
    window.addEventListener('pageshow', (e) => { if (e.persisted) hidden(false); });
});

// Capturing on the window sees the event before the canvas's listeners can stop it. Whichever type
// comes first removes all three, and removal needs the same capture flag to match.
EM_JS(void, gorvex_watch_gesture, (), {
    const once = () => {
        for (const type of ['pointerdown', 'touchend', 'keydown']) window.removeEventListener(type, once, true);
        Module['_gorvex_page_gesture']();
    };
    for (const type of ['pointerdown', 'touchend', 'keydown']) window.addEventListener(type, once, true);
});

EM_JS(void, gorvex_save_folder, (const char* path, int onlyIfChanged), {
    Module['gorvexSaves'].save(UTF8ToString(path), onlyIfChanged !== 0);
});

}  // namespace

PageView FitCanvas() {
    // Filled in the script's order: box width and height, ratio, coarse pointer, then the left,
    // top, right and bottom insets. Both sides must change together.
    double values[8] = {};
    gorvex_read_view(values);
    PageView view;
    view.pixelRatio = values[2] > 0 ? static_cast<float>(values[2]) : 1.0f;
    // A box 390.5 CSS pixels wide at ratio 2 gives 781; a collapsed box gives 1, so the buffer
    // always has a size.
    view.width = std::max(1, static_cast<int>(std::lround(values[0] * values[2])));
    view.height = std::max(1, static_cast<int>(std::lround(values[1] * values[2])));
    view.touchScreen = values[3] != 0;
    view.insetLeft = static_cast<float>(values[4] * values[2]);
    view.insetTop = static_cast<float>(values[5] * values[2]);
    view.insetRight = static_cast<float>(values[6] * values[2]);
    view.insetBottom = static_cast<float>(values[7] * values[2]);
    int current = 0, currentHeight = 0;
    emscripten_get_canvas_element_size("#canvas", &current, &currentHeight);
    // Setting a canvas's size clears it even when the size is the same, so it is left alone unless
    // it differs.
    if (current != view.width || currentHeight != view.height)
        emscripten_set_canvas_element_size("#canvas", view.width, view.height);
    return view;
}

// The loop is started without simulating an endless one, so the caller's locals are gone by the
// first frame; frame must not refer to them.
void RunEachAnimationFrame(std::function<void()> frame) {
    FrameHandler() = std::move(frame);
    // 0 frames a second: the browser's animation frames.
    emscripten_set_main_loop(&RunFrame, 0, false);
}

void StopAnimationFrames() {
    emscripten_cancel_main_loop();
    FrameHandler() = nullptr;
}

// Meant to be called once: another call would replace the handler but add a second set of
// listeners, and each change would be told twice.
void OnPageVisibility(std::function<void(bool hidden)> handler) {
    VisibilityHandler() = std::move(handler);
    gorvex_watch_page();
}

void OnFirstGesture(std::function<void()> handler) {
    GestureHandler() = std::move(handler);
    gorvex_watch_gesture();
}

LastingFolder::LastingFolder(std::string path) : path(std::move(path)) {}

void LastingFolder::SaveIfChanged() { gorvex_save_folder(path.c_str(), 1); }

void LastingFolder::Save() { gorvex_save_folder(path.c_str(), 0); }

}  // namespace Engine::Web

// Called by the page's listeners above.
extern "C" {

EMSCRIPTEN_KEEPALIVE void gorvex_page_visibility(int hidden) {
    if (auto& handler = Engine::Web::VisibilityHandler()) handler(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void gorvex_page_gesture() {
    // Taken out of the slot before the call, so the handler can register another without it being
    // wiped afterwards.
    auto handler = std::move(Engine::Web::GestureHandler());
    Engine::Web::GestureHandler() = nullptr;
    if (handler) handler();
}

}
