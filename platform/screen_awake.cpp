#include "platform/screen_awake.h"
#include "platform/counter.h"
#include <GL/glx.h>
#include <X11/extensions/scrnsaver.h>
#include <cstdlib>
#include <dbus/dbus.h>
#include <string>
#include <unistd.h>

static bool awake;
static int64_t last_reset;
static DBusConnection *bus;
static dbus_uint32_t inhibit_cookie;  // 0: no inhibitor held

static Display *x_display() { return glXGetCurrentDisplay(); }

static void set_x_saver(bool suspend) {
    Display *display = x_display();
    int event, error;
    if (!display || !XScreenSaverQueryExtension(display, &event, &error)) return;
    XScreenSaverSuspend(display, suspend);
    if (suspend) XResetScreenSaver(display);  // a screen already blank comes back
    XFlush(display);
}

// A session bus that is running: libdbus would otherwise "autolaunch" one of its own (a
// daemon left behind by every run on a machine without a desktop).
static bool session_bus_exists() {
    const char *address = getenv("DBUS_SESSION_BUS_ADDRESS"), *runtime = getenv("XDG_RUNTIME_DIR");
    if (address && *address) return true;
    std::string path = std::string(runtime ? runtime : "") + "/bus";
    return runtime && *runtime && access(path.c_str(), F_OK) == 0;
}

// Inhibit or UnInhibit on the session bus; any failure (no bus, no such service) leaves the
// show as it is. The reply is waited for at most half a second.
static void set_desktop_inhibitor(bool inhibit) {
    if (inhibit == (inhibit_cookie != 0)) return;
    if (!bus) {
        static bool tried;
        if (tried) return;
        tried = true;
        if (!session_bus_exists()) return;
        DBusError error;
        dbus_error_init(&error);
        bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        dbus_error_free(&error);
        if (!bus) return;
        dbus_connection_set_exit_on_disconnect(bus, false);
    }
    DBusMessage *call = dbus_message_new_method_call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                                     "org.freedesktop.ScreenSaver", inhibit ? "Inhibit" : "UnInhibit");
    if (!call) return;
    const char *application = "tarsipel", *reason = "playing the show";
    if (inhibit)
        dbus_message_append_args(call, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason, DBUS_TYPE_INVALID);
    else
        dbus_message_append_args(call, DBUS_TYPE_UINT32, &inhibit_cookie, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(bus, call, 500, &error);
    dbus_message_unref(call);
    dbus_uint32_t cookie = 0;
    if (reply && inhibit) dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
    if (reply) dbus_message_unref(reply);
    dbus_error_free(&error);
    inhibit_cookie = inhibit ? cookie : 0;
}

void keep_screen_awake(bool on) {
    if (on == awake) return;
    awake = on;
    last_reset = read_counter();
    set_x_saver(on);
    set_desktop_inhibitor(on);
}

void screen_awake_tick() {
    if (!awake) return;
    int64_t now = read_counter();
    if (now - last_reset < 20 * counter_frequency) return;
    last_reset = now;
    if (Display *display = x_display()) XResetScreenSaver(display);  // for servers without the extension
}
