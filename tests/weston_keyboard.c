// A keyboard for the headless weston of the tests.
//
// The headless backend has no input device at all.  Qt's Wayland plugin needs
// a seat: without one it crashes as a list opens, and a popup that no key or
// click opened becomes a window of its own, placed anywhere.  Loaded with
// --modules, this gives the desktop a seat with a keyboard, and types on it
// what the tests write to the FIFO named by KELDORA_WESTON_KEYS: one evdev key
// code a line.  A key goes down as its line arrives and comes up as the next
// line arrives, as a typist's finger does ("0" only lifts it): Qt asks for a
// popup's grab with the serial of the key that opened it, and weston grants
// the grab only while that is the keyboard's last event.

#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <libweston/libweston.h>

// Exported by libweston; only the header for its backends declares them.
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor, const char* name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update);

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]);

struct keyboard {
    struct weston_seat seat;
    uint32_t held;
    char line[32];
    size_t length;
};

static void send(struct keyboard* keyboard, uint32_t key, enum wl_keyboard_key_state state)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    notify_key(&keyboard->seat, &now, key, state, STATE_UPDATE_AUTOMATIC);
}

static void type(struct keyboard* keyboard, const char* line)
{
    if (keyboard->held) {
        send(keyboard, keyboard->held, WL_KEYBOARD_KEY_STATE_RELEASED);
        keyboard->held = 0;
    }
    char* end;
    const long key = strtol(line, &end, 10);
    if (end == line || key <= 0 || key > 0xffff)
        return;
    send(keyboard, (uint32_t)key, WL_KEYBOARD_KEY_STATE_PRESSED);
    keyboard->held = (uint32_t)key;
}

static int readKeys(int fd, uint32_t mask, void* data)
{
    (void)mask;
    struct keyboard* keyboard = data;
    char buffer[256];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] == '\n' || keyboard->length + 1 == sizeof keyboard->line) {
                keyboard->line[keyboard->length] = '\0';
                type(keyboard, keyboard->line);
                keyboard->length = 0;
            } else {
                keyboard->line[keyboard->length++] = buffer[i];
            }
        }
    }
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[])
{
    (void)argc;
    (void)argv;
    struct keyboard* keyboard = calloc(1, sizeof *keyboard);
    if (!keyboard)
        return -1;
    // Each key is one press however long it is held: a client repeats none.
    compositor->kb_repeat_rate = 0;
    weston_seat_init(&keyboard->seat, compositor, "keldora");
    if (weston_seat_init_keyboard(&keyboard->seat, NULL) < 0)
        return -1;
    const char* keys = getenv("KELDORA_WESTON_KEYS");
    if (!keys || !*keys)
        return 0;
    // Opened for writing too, so that the FIFO never reads as closed between two writers.
    const int fd = open(keys, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        weston_log("keldora keyboard: cannot open %s (errno %d)\n", keys, errno);
        return -1;
    }
    if (!wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), fd, WL_EVENT_READABLE, readKeys,
                              keyboard)) {
        close(fd);
        return -1;
    }
    return 0;
}
