#include "web/WebPage.h"

#include <emscripten.h>

#include "engine/sdl/SdlApp.h"

extern "C" {
// library_kolvina.js
void KolvinaPageStarted(void);
void KolvinaPageStopped(int status);
void KolvinaSaveNow(void);
}

namespace web {
namespace {

void Frame(void* arg) {
    auto* app = static_cast<engine::sdl::SdlApp*>(arg);
    if (app->Step()) return;
    const int status = app->Finish();
    emscripten_cancel_main_loop();
    KolvinaSaveNow();
    KolvinaPageStopped(status);
}

}  // namespace

int RunInPage(engine::sdl::SdlApp& app) {
    if (int status = app.Start()) {
        KolvinaPageStopped(status);
        return status;
    }
    KolvinaPageStarted();
    // 0: the browser's own beat (requestAnimationFrame). The last 1 keeps main's frame (and app)
    // alive: main does not return.
    emscripten_set_main_loop_arg(Frame, &app, 0, 1);
    return 0;
}

}  // namespace web
