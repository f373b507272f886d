// A stand-in for the desktop's idle inhibitors, for tests/scripts/demo_awake.sh, on the session
// bus ($DBUS_SESSION_BUS_ADDRESS). It owns the services named on its command line:
//   screensaver   org.freedesktop.ScreenSaver: Inhibit answered with a new cookie (1, 2, ...),
//                 and UnInhibit
//   portal        org.freedesktop.portal.Desktop with its Inhibit interface: Inhibit answered
//                 with a new request object (numbered 1, 2, ...), released by that request's
//                 Close
// and writes a line on stdout for each event:
//   ready                             the names are owned
//   inhibit COOKIE APP                a ScreenSaver Inhibit call, and the cookie it got
//   uninhibit COOKIE                  a ScreenSaver UnInhibit call
//   portal-inhibit N FLAGS REASON     a portal Inhibit call, and the number of its request
//   portal-close N                    that request's Close
//   released N / portal-released N    the caller of what is still held left the bus (as a
//                                     desktop drops the inhibitors of a process that ended)
// It runs until the bus goes away or it is killed.
#include <cstdio>
#include <cstring>
#include <dbus/dbus.h>
#include <map>
#include <string>

static const char *screensaver = "org.freedesktop.ScreenSaver", *portal = "org.freedesktop.portal.Desktop";
static const char *portal_inhibit = "org.freedesktop.portal.Inhibit", *request = "org.freedesktop.portal.Request";
static const std::string request_prefix = "/org/freedesktop/portal/desktop/request/stand_in/";

// Reads the portal's Inhibit arguments (s window, u flags, a{sv} options): the flags and the
// options' "reason".
static void portal_arguments(DBusMessage *message, dbus_uint32_t *flags, std::string *reason) {
    DBusMessageIter args, options;
    if (!dbus_message_iter_init(message, &args) || !dbus_message_iter_next(&args)) return;
    if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32) dbus_message_iter_get_basic(&args, flags);
    if (!dbus_message_iter_next(&args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY) return;
    for (dbus_message_iter_recurse(&args, &options); dbus_message_iter_get_arg_type(&options) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&options)) {
        DBusMessageIter entry, value;
        const char *key = "", *text = "";
        dbus_message_iter_recurse(&options, &entry);
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        dbus_message_iter_recurse(&entry, &value);
        if (!strcmp(key, "reason") && dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&value, &text);
            *reason = text;
        }
    }
}

int main(int argc, char **argv) {
    bool serve_screensaver = argc < 2, serve_portal = false;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "screensaver")) serve_screensaver = true;
        else if (!strcmp(argv[i], "portal")) serve_portal = true;
        else return fprintf(stderr, "usage: fake-screensaver [screensaver] [portal]\n"), 2;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
    if (!bus) return fprintf(stderr, "fake-screensaver: no session bus: %s\n", error.message), 1;
    for (const char *service : {screensaver, portal}) {
        if (!(service == screensaver ? serve_screensaver : serve_portal)) continue;
        if (dbus_bus_request_name(bus, service, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            return fprintf(stderr, "fake-screensaver: cannot own %s\n", service), 1;
    }
    dbus_bus_add_match(bus, "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'", &error);
    if (dbus_error_is_set(&error)) return fprintf(stderr, "fake-screensaver: %s\n", error.message), 1;
    printf("ready\n");
    fflush(stdout);

    // What is held, by kind, with its caller's unique name.
    std::map<dbus_uint32_t, std::string> cookies, requests;
    dbus_uint32_t next_cookie = 1, next_request = 1;
    while (dbus_connection_read_write(bus, -1)) {
        while (DBusMessage *message = dbus_connection_pop_message(bus)) {
            DBusMessage *reply = nullptr;
            const char *path = dbus_message_get_path(message);
            if (serve_screensaver && dbus_message_is_method_call(message, screensaver, "Inhibit")) {
                const char *application = "", *reason = "";
                dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason,
                                      DBUS_TYPE_INVALID);
                dbus_uint32_t cookie = next_cookie++;
                cookies[cookie] = dbus_message_get_sender(message);
                reply = dbus_message_new_method_return(message);
                dbus_message_append_args(reply, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
                printf("inhibit %u %s\n", cookie, application);
            } else if (serve_screensaver && dbus_message_is_method_call(message, screensaver, "UnInhibit")) {
                dbus_uint32_t cookie = 0;
                dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
                cookies.erase(cookie);
                reply = dbus_message_new_method_return(message);
                printf("uninhibit %u\n", cookie);
            } else if (serve_portal && dbus_message_is_method_call(message, portal_inhibit, "Inhibit") && path &&
                       !strcmp(path, "/org/freedesktop/portal/desktop")) {
                dbus_uint32_t flags = 0, number = next_request++;
                std::string reason;
                portal_arguments(message, &flags, &reason);
                requests[number] = dbus_message_get_sender(message);
                std::string handle = request_prefix + std::to_string(number);
                const char *handle_text = handle.c_str();
                reply = dbus_message_new_method_return(message);
                dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle_text, DBUS_TYPE_INVALID);
                printf("portal-inhibit %u %u %s\n", number, flags, reason.c_str());
            } else if (serve_portal && dbus_message_is_method_call(message, request, "Close") && path &&
                       std::string(path).rfind(request_prefix, 0) == 0) {
                dbus_uint32_t number = (dbus_uint32_t)std::stoul(std::string(path).substr(request_prefix.size()));
                requests.erase(number);
                reply = dbus_message_new_method_return(message);
                printf("portal-close %u\n", number);
            } else if (dbus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged")) {
                const char *name = "", *old_owner = "", *new_owner = "";
                dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &old_owner,
                                      DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID);
                for (auto *held : {&cookies, &requests}) {
                    for (auto i = held->begin(); !*new_owner && i != held->end();) {
                        if (i->second != name) {
                            ++i;
                            continue;
                        }
                        printf("%sreleased %u\n", held == &requests ? "portal-" : "", i->first);
                        i = held->erase(i);
                    }
                }
            } else if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
                reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "not in this stand-in");
            }
            fflush(stdout);
            if (reply) {
                dbus_connection_send(bus, reply, nullptr);
                dbus_message_unref(reply);
            }
            dbus_message_unref(message);
        }
    }
    return 0;
}
