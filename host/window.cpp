/*
 * Runs the machine's screen, input and speaker through SDL until the window closes or
 * hooks.running turns false. RunWindow first has LoadSdl fill a table of function pointers, and
 * its SDL calls go through that table. Each pass of its loop hands waiting input to the machine,
 * then compares what the machine shows with what was last drawn and renders only when something
 * differs. Sound runs beside the loop: SDL calls AudioCallback on its own thread, where it reads
 * the machine's speaker state.
 */
#include "host/window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/frame.h"
#include "host/window_keyboard.h"
#include "platform/machine_host.h"

namespace host {

namespace {

// SDL is loaded when a window opens, not when orlo starts, so that a headless machine (every
// scripted run) starts without it and the many libraries it brings.
#define ORLO_SDL_FUNCTIONS(X)                                                                 \
    X(Init) X(InitSubSystem) X(Quit) X(GetError) X(CreateWindow) X(CreateRenderer)            \
    X(RenderSetLogicalSize) X(RenderSetIntegerScale) X(ShowCursor) X(CreateTexture)           \
    X(OpenAudioDevice) X(PauseAudioDevice) X(CloseAudioDevice) X(WaitEventTimeout)            \
    X(SetWindowFullscreen) X(SetRelativeMouseMode) X(GetMouseState) X(GetTicks)               \
    X(UpdateTexture) X(SetRenderDrawColor) X(RenderClear) X(RenderCopy) X(RenderPresent)      \
    X(DestroyRenderer) X(DestroyWindow)

// One pointer for each listed function, typed from SDL's own header. decltype only reads the type,
// so nothing here needs linking against SDL.
struct Sdl {
#define ORLO_SDL_MEMBER(name) decltype(&SDL_##name) name = nullptr;
    ORLO_SDL_FUNCTIONS(ORLO_SDL_MEMBER)
#undef ORLO_SDL_MEMBER
};

// The library and every function of it that the window uses; false, with a message, when
// something is missing.
bool LoadSdl(Sdl& sdl) {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "orlo: no window: %s\n", dlerror());
        return false;
    }
    bool complete = true;
// A missing function does not end the search, so one run reports every missing name.
#define ORLO_SDL_FIND(name)                                                          \
    sdl.name = reinterpret_cast<decltype(sdl.name)>(dlsym(library, "SDL_" #name)); \
    if (sdl.name == nullptr) {                                                       \
        std::fprintf(stderr, "orlo: no window: SDL has no SDL_%s\n", #name);         \
        complete = false;                                                            \
    }
    ORLO_SDL_FUNCTIONS(ORLO_SDL_FIND)
#undef ORLO_SDL_FIND
    return complete;
}

// The speaker as a square wave, from the shared PIT and gate state.
void AudioCallback(void* user, Uint8* stream, int len) {
    auto* m = static_cast<platform::Machine*>(user);
    // The phase outlives the call, so the wave goes on in the next buffer where this one stopped,
    // without a click at the seam.
    static double phase = 0;
    auto* out = reinterpret_cast<int16_t*>(stream);
    int n = len / 2;
    const platform::Speaker& s = m->speaker;
    bool on = s.sounding;
    // A divisor of 0 counts as 65536, as in the PIT itself, and so gives the lowest tone.
    double freq = double(platform::kPitHz) / (s.divisor ? s.divisor : 65536);
    for (int i = 0; i < n; ++i) {
        if (!on || freq > 20000) {
            out[i] = 0;
            continue;
        }
        // The phase is the position within one period, from 0 up to 1. At 441 Hz it grows by 0.01
        // a sample, so a period takes 100 samples, half of them high and half low.
        phase += freq / 44100.0;
        if (phase >= 1) phase -= int(phase);
        out[i] = phase < 0.5 ? 3000 : -3000;
    }
}

// SDL has the middle button in bit 1 and the right one in bit 2; the machine wants them the other
// way round. Left and right together, 5 in SDL, become 3.
uint8_t ButtonBits(Uint32 state) {
    return uint8_t(((state & SDL_BUTTON_LMASK) ? 1 : 0) | ((state & SDL_BUTTON_RMASK) ? 2 : 0) |
                   ((state & SDL_BUTTON_MMASK) ? 4 : 0));
}

// The speaker's sound device, or 0 when there is none: then the speaker is silent, which orlo
// says once. The sound libraries SDL tries say why each of them found no device, in many lines
// of their own on stderr: while they look, stderr goes nowhere.
SDL_AudioDeviceID OpenSpeaker(const Sdl& sdl, platform::Machine& m) {
    // Flushing before each switch of the descriptor sends buffered text to the place that was in
    // force when it was written.
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirect only when the old stderr was saved, since otherwise it could not be put back.
    if (saved >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    SDL_AudioDeviceID audio = 0;
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = AudioCallback;
        want.userdata = &m;
        // The 0 for allowed changes makes SDL convert to the device's own format, so AudioCallback
        // can count on 16-bit mono at 44100 Hz.
        audio = sdl.OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (nowhere >= 0) close(nowhere);
    // SDL opens a device paused; without this call AudioCallback would never run.
    if (audio) sdl.PauseAudioDevice(audio, 0);
    else std::fprintf(stderr, "orlo: no sound device: the speaker is silent\n");
    return audio;
}

}  // namespace

bool RunWindow(platform::Machine& m, int scale, bool fullscreen, const WindowHooks& hooks) {
    Sdl sdl;
    if (!LoadSdl(sdl)) return false;
    if (sdl.Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "orlo: no window: %s\n", sdl.GetError());
        return false;
    }
    SDL_Window* window = sdl.CreateWindow("Orlo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640 * scale, 480 * scale,
                                          SDL_WINDOW_RESIZABLE |
                                              (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    SDL_Renderer* renderer = window ? sdl.CreateRenderer(window, -1, 0) : nullptr;
    // A failed window leaves the renderer null too, so this one test covers both failures.
    if (!renderer) {
        std::fprintf(stderr, "orlo: no window: %s\n", sdl.GetError());
        sdl.Quit();
        return false;
    }
    // The picture is addressed as 640x480 whatever the window's size. SDL scales it by whole
    // factors and also converts mouse event positions to these coordinates.
    sdl.RenderSetLogicalSize(renderer, 640, 480);
    sdl.RenderSetIntegerScale(renderer, SDL_TRUE);
    sdl.ShowCursor(SDL_DISABLE);
    // Both textures take 4 bytes a pixel, which the row length given to UpdateTexture relies on.
    // The text one is 80 columns of 8 pixels by 25 rows of 16.
    SDL_Texture* graphics =
        sdl.CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    SDL_Texture* text =
        sdl.CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 400);

    SDL_AudioDeviceID audio = OpenSpeaker(sdl, m);
    if (hooks.started) hooks.started();

    bool captured = false;
    WindowKeyboard keyboard(m, hooks.key_to_console);
    Picture picture;
    std::vector<uint8_t> last_text;
    bool last_cursor = false;
    int last_x = -1, last_y = -1, last_counter = 0;
    bool force = true;

    while (hooks.running()) {
        SDL_Event e;
        // Waits at most 15 ms for an event. The first wait that ends without one leaves this loop,
        // so an idle window still looks at hooks.running and the screen some 60 times a second.
        while (sdl.WaitEventTimeout(&e, 15)) {
            switch (e.type) {
                case SDL_QUIT:
                    // A break would leave only the switch, not the two loops around it.
                    goto done;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    // last_cursor is the blink phase of the last text frame drawn, so a screenshot
                    // shows the cursor as the window does.
                    switch (keyboard.Key(e.key.keysym.scancode, e.key.keysym.mod,
                                         e.type == SDL_KEYDOWN, last_cursor)) {
                        case WindowKeyboard::Action::kToggleFullscreen:
                            fullscreen = !fullscreen;
                            sdl.SetWindowFullscreen(
                                window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                            force = true;
                            break;
                        case WindowKeyboard::Action::kToggleCapture:
                            captured = !captured;
                            sdl.SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
                            break;
                        case WindowKeyboard::Action::kNone:
                            break;
                    }
                    break;
                }
                case SDL_MOUSEMOTION:
                    // A captured mouse reports movement, a free one its position. Positions
                    // outside the picture are pulled to its edge: x 700 becomes 639.
                    if (captured) {
                        platform::PushMouseMotion(m, e.motion.xrel, e.motion.yrel,
                                                  ButtonBits(e.motion.state));
                    } else {
                        platform::PushMouse(m, std::clamp(e.motion.x, 0, 639),
                                            std::clamp(e.motion.y, 0, 479),
                                            ButtonBits(e.motion.state));
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    // The event names only the button that changed, while the machine takes the
                    // state of all three, so it is asked for here.
                    Uint32 state = sdl.GetMouseState(nullptr, nullptr);
                    if (captured) {
                        platform::PushMouseMotion(m, 0, 0, ButtonBits(state));
                    } else {
                        platform::PushMouse(m, std::clamp(e.button.x, 0, 639),
                                            std::clamp(e.button.y, 0, 479), ButtonBits(state));
                    }
                    break;
                }
                case SDL_WINDOWEVENT:
                    // The window may have been uncovered or resized, which needs a redraw even if
                    // the machine's screen is the same.
                    force = true;
                    break;
                default:
                    break;
            }
        }
        // Present when something visible changed.
        bool graphics_mode = m.memory[platform::bda::kVideoMode] == 0x12;
        // The phase flips every 266 ms: 300 ms gives 1 (on), 600 ms gives 2 % 2 = 0 (off).
        bool cursor = (sdl.GetTicks() / 266) % 2;
        // The exchange clears the flag before the picture is rendered, so a change made during
        // rendering is still seen on the next pass.
        bool changed = force || m.video_dirty.exchange(0) || m.mouse.x != last_x ||
                       m.mouse.y != last_y || m.mouse.counter != last_counter;
        if (!graphics_mode) {
            // What a text frame shows: the cells of the screen in use and the cursor.
            const bool mono = m.memory[platform::bda::kVideoMode] == 0x07;
            const uint8_t* cells =
                &m.memory[mono ? platform::bda::kTextMono : platform::bda::kTextColour];
            // Text changes are found by comparing a copy: 4000 bytes of cells, 4 of cursor
            // position and shape, and the mono flag.
            std::vector<uint8_t> shown(cells, cells + 80 * 25 * 2);
            for (uint32_t a : {platform::bda::kCursorPos, platform::bda::kCursorPos + 1,
                               platform::bda::kCursorShape, platform::bda::kCursorShape + 1})
                shown.push_back(m.memory[a]);
            shown.push_back(uint8_t(mono));
            if (shown != last_text || cursor != last_cursor) {
                last_text = std::move(shown);
                last_cursor = cursor;
                changed = true;
            }
        }
        if (!changed) continue;
        force = false;
        last_x = m.mouse.x;
        last_y = m.mouse.y;
        last_counter = m.mouse.counter;
        RenderScreen(m, picture, {.pointer = true, .cursor_on = cursor});
        SDL_Texture* t = graphics_mode ? graphics : text;
        sdl.UpdateTexture(t, nullptr, picture.pixels.data(), picture.width * 4);
        // Clears to black what the picture does not cover, such as the borders left by
        // whole-number scaling.
        sdl.SetRenderDrawColor(renderer, 0, 0, 0, 255);
        sdl.RenderClear(renderer);
        SDL_Rect dest{0, 0, 640, 480};  // text mode's 400 rows stretched to 4:3, as a monitor does
        sdl.RenderCopy(renderer, t, nullptr, &dest);
        sdl.RenderPresent(renderer);
    }
done:
    // The device goes first, because its callback reads the machine, which the caller may drop
    // after the return. Destroying the renderer also frees its textures.
    if (audio) sdl.CloseAudioDevice(audio);
    sdl.DestroyRenderer(renderer);
    sdl.DestroyWindow(window);
    sdl.Quit();
    return true;
}

}  // namespace host
