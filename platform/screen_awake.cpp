#include "platform/screen_awake.h"
#include "platform/counter.h"
#include <GL/glx.h>
#include <X11/extensions/scrnsaver.h>
#include <cstdio>
#include <cstdlib>
#include <dbus/dbus.h>
#include <string>
#include <unistd.h>

// The desktop's idle inhibitors, in the order they are tried: the first that answers is the
// one held.
enum inhibitor { no_inhibitor, portal_inhibitor, screensaver_inhibitor };

static struct {
    bool awake;
    int64_t last_reset;
    bool bus_tried;
    DBusConnection *bus;
    inhibitor held;            // what is held now
    std::string portal_request;  // the portal's handle of what it holds (an object path)
    dbus_uint32_t cookie;      // org.freedesktop.ScreenSaver's handle of what it holds
    bool told;                 // the line that the screen may blank was written
} awake_state;

static const char *application = "tarsipel", *reason = "playing the show";
static const dbus_uint32_t portal_idle_flag = 8;  // org.freedesktop.portal.Inhibit: idle
static const int answer_ms = 500;
// The portal is started by the bus when it is first called, which takes a desktop longer.
static const int first_answer_ms = 3000;

static Display *x_display() { return glXGetCurrentDisplay(); }

// Whether the X screen saver could be suspended (the extension is there).
static bool set_x_saver(bool suspend) {
    Display *display = x_display();
    int event, error;
    if (!display || !XScreenSaverQueryExtension(display, &event, &error)) return false;
    XScreenSaverSuspend(display, suspend);
    if (suspend) XResetScreenSaver(display);  // a screen already blank comes back
    XFlush(display);
    return true;
}

// A session bus that is running: libdbus would otherwise "autolaunch" one of its own (a
// daemon left behind by every run on a machine without a desktop).
static bool session_bus_exists() {
    const char *address = getenv("DBUS_SESSION_BUS_ADDRESS"), *runtime = getenv("XDG_RUNTIME_DIR");
    if (address && *address) return true;
    std::string path = std::string(runtime ? runtime : "") + "/bus";
    return runtime && *runtime && access(path.c_str(), F_OK) == 0;
}

static DBusConnection *session_bus() {
    if (awake_state.bus_tried) return awake_state.bus;
    awake_state.bus_tried = true;
    if (!session_bus_exists()) return nullptr;
    DBusError error;
    dbus_error_init(&error);
    awake_state.bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (awake_state.bus) dbus_connection_set_exit_on_disconnect(awake_state.bus, false);
    return awake_state.bus;
}

// Sends call (and frees it); the reply, or null when there was none within timeout_ms or it
// was an error (no such service, method or object).
static DBusMessage *ask(DBusMessage *call, int timeout_ms = answer_ms) {
    if (!call) return nullptr;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(awake_state.bus, call, timeout_ms, &error);
    dbus_message_unref(call);
    dbus_error_free(&error);
    return reply;
}

// org.freedesktop.portal.Inhibit's Inhibit("", idle, {reason}): the request's object path,
// empty when the portal is not there or refused.
static std::string portal_inhibit() {
    DBusMessage *call = dbus_message_new_method_call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                     "org.freedesktop.portal.Inhibit", "Inhibit");
    if (!call) return "";
    DBusMessageIter args, options, entry, value;
    const char *window = "", *key = "reason";
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &window);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &portal_idle_flag);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
    dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &value);
    dbus_message_iter_append_basic(&value, DBUS_TYPE_STRING, &reason);
    dbus_message_iter_close_container(&entry, &value);
    dbus_message_iter_close_container(&options, &entry);
    dbus_message_iter_close_container(&args, &options);
    static bool called_before;
    DBusMessage *reply = ask(call, called_before ? answer_ms : first_answer_ms);
    called_before = true;
    const char *path = nullptr;
    std::string request;
    if (reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) request = path;
    if (reply) dbus_message_unref(reply);
    return request;
}

// org.freedesktop.ScreenSaver's Inhibit(application, reason): its cookie, 0 when it is not there.
static dbus_uint32_t screensaver_inhibit() {
    DBusMessage *call = dbus_message_new_method_call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                                     "org.freedesktop.ScreenSaver", "Inhibit");
    if (!call) return 0;
    dbus_message_append_args(call, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason, DBUS_TYPE_INVALID);
    DBusMessage *reply = ask(call);
    dbus_uint32_t cookie = 0;
    if (reply && !dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID)) cookie = 0;
    if (reply) dbus_message_unref(reply);
    return cookie;
}

static void release_inhibitor() {
    DBusMessage *call = nullptr;
    if (awake_state.held == portal_inhibitor) {
        call = dbus_message_new_method_call("org.freedesktop.portal.Desktop", awake_state.portal_request.c_str(),
                                            "org.freedesktop.portal.Request", "Close");
    } else if (awake_state.held == screensaver_inhibitor) {
        call = dbus_message_new_method_call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                            "org.freedesktop.ScreenSaver", "UnInhibit");
        if (call) dbus_message_append_args(call, DBUS_TYPE_UINT32, &awake_state.cookie, DBUS_TYPE_INVALID);
    }
    if (DBusMessage *reply = ask(call)) dbus_message_unref(reply);
    awake_state.held = no_inhibitor;
    awake_state.portal_request.clear();
    awake_state.cookie = 0;
}

// Asks the session's idle inhibitor, the portal first; whether one holds it now.
static bool hold_inhibitor() {
    if (!session_bus()) return false;
    awake_state.portal_request = portal_inhibit();
    if (!awake_state.portal_request.empty()) awake_state.held = portal_inhibitor;
    else if ((awake_state.cookie = screensaver_inhibit())) awake_state.held = screensaver_inhibitor;
    return awake_state.held != no_inhibitor;
}

// Under a Wayland compositor the X screen saver is only Xwayland's: the desktop blanks the
// screen by its own idle time, which only its inhibitors hold.
static bool wayland_session() {
    const char *display = getenv("WAYLAND_DISPLAY"), *type = getenv("XDG_SESSION_TYPE");
    return (display && *display) || (type && std::string(type) == "wayland");
}

void keep_screen_awake(bool on) {
    if (on == awake_state.awake) return;
    awake_state.awake = on;
    awake_state.last_reset = read_counter();
    bool x_saver = set_x_saver(on);
    if (!on) {
        release_inhibitor();
        return;
    }
    bool inhibited = hold_inhibitor();
    if (!inhibited && (!x_saver || wayland_session()) && !awake_state.told) {
        awake_state.told = true;
        fprintf(stderr, "the screen may blank during the show: the desktop has no idle inhibitor on the session bus "
                        "(org.freedesktop.portal.Inhibit or org.freedesktop.ScreenSaver)\n");
    }
}

void screen_awake_tick() {
    if (!awake_state.awake) return;
    int64_t now = read_counter();
    if (now - awake_state.last_reset < 20 * counter_frequency) return;
    awake_state.last_reset = now;
    if (Display *display = x_display()) XResetScreenSaver(display);  // for servers without the extension
}
