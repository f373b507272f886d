// A stand-in for the desktop's idle inhibitor, for tests/scripts/demo_awake.sh: it owns
// org.freedesktop.ScreenSaver on the session bus ($DBUS_SESSION_BUS_ADDRESS), answers Inhibit
// with a new cookie (1, 2, ...) and UnInhibit, and writes a line on stdout for each event:
//   ready                     the name is owned
//   inhibit COOKIE APP        an Inhibit call, and the cookie it got
//   uninhibit COOKIE          an UnInhibit call
//   released COOKIE           the caller of a cookie still held left the bus (as a desktop
//                             drops the inhibitors of a process that ended)
// It runs until the bus goes away or it is killed.
#include <cstdio>
#include <dbus/dbus.h>
#include <map>
#include <string>

static const char *service = "org.freedesktop.ScreenSaver";

int main() {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
    if (!bus) return fprintf(stderr, "fake-screensaver: no session bus: %s\n", error.message), 1;
    if (dbus_bus_request_name(bus, service, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
        return fprintf(stderr, "fake-screensaver: cannot own %s\n", service), 1;
    dbus_bus_add_match(bus, "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'", &error);
    if (dbus_error_is_set(&error)) return fprintf(stderr, "fake-screensaver: %s\n", error.message), 1;
    printf("ready\n");
    fflush(stdout);

    std::map<dbus_uint32_t, std::string> held;  // cookie: its caller's unique name
    dbus_uint32_t next_cookie = 1;
    while (dbus_connection_read_write(bus, -1)) {
        while (DBusMessage *message = dbus_connection_pop_message(bus)) {
            DBusMessage *reply = nullptr;
            if (dbus_message_is_method_call(message, service, "Inhibit")) {
                const char *application = "", *reason = "";
                dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason,
                                      DBUS_TYPE_INVALID);
                dbus_uint32_t cookie = next_cookie++;
                held[cookie] = dbus_message_get_sender(message);
                reply = dbus_message_new_method_return(message);
                dbus_message_append_args(reply, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
                printf("inhibit %u %s\n", cookie, application);
            } else if (dbus_message_is_method_call(message, service, "UnInhibit")) {
                dbus_uint32_t cookie = 0;
                dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
                held.erase(cookie);
                reply = dbus_message_new_method_return(message);
                printf("uninhibit %u\n", cookie);
            } else if (dbus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged")) {
                const char *name = "", *old_owner = "", *new_owner = "";
                dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &old_owner,
                                      DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID);
                for (auto i = held.begin(); !*new_owner && i != held.end();) {
                    if (i->second == name) {
                        printf("released %u\n", i->first);
                        i = held.erase(i);
                    } else {
                        ++i;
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
