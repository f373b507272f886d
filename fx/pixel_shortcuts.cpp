/*
 * Holds the switch; the environment test only reports, never sets it.
 */
#include "fx/pixel_shortcuts.h"
#include <cstdlib>
#include <cstring>

bool pixel_shortcuts = true;

bool plain_passes_asked() {
    const char *value = getenv(plain_passes_variable);
    // Even "00" or "false" counts as asking.
    return value && *value && strcmp(value, "0") != 0;
}
