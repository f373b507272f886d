// Keeps the screen from blanking while the show plays, as video players do, and lets it sleep
// again while the show is paused or once it has ended. Two ways, each used where it exists:
// the X screen saver (MIT-SCREEN-SAVER) suspended, with its idle timer reset now and then, and
// the desktop's own idle inhibitor on the session bus, which desktops that blank by themselves
// listen to: the desktop portal's (org.freedesktop.portal.Inhibit, for idle), which Wayland
// desktops have, or else org.freedesktop.ScreenSaver (GNOME, KDE and Xfce on X). Under a
// Wayland compositor the X screen saver is only Xwayland's, so where no inhibitor answers
// there (a bare wlroots compositor), or no X screen saver either, one line on stderr says the
// screen may blank; the show still plays. Both are released when the process ends, however it
// ends.
#pragma once

// awake true while the show plays, false when it is paused. Needs GLUT's display open. Waits
// for the inhibitor's answer (half a second at most; three for the portal's first, which the
// bus may have to start).
void keep_screen_awake(bool awake);
// Every frame while playing: resets the X screen saver's idle timer every 20 s.
void screen_awake_tick();
