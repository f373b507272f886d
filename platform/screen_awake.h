// Keeps the screen from blanking while the show plays, as video players do, and lets it sleep
// again while the show is paused or once it has ended. Two ways, each used where it exists:
// the X screen saver (MIT-SCREEN-SAVER) suspended, with its idle timer reset now and then, and
// the desktop's own idle inhibitor (org.freedesktop.ScreenSaver on the session bus), which
// desktops that blank by themselves (GNOME, KDE, Xfce) listen to. Without either the show
// still plays. Both are released when the process ends, however it ends.
#pragma once

// awake true while the show plays, false when it is paused. Needs GLUT's display open.
void keep_screen_awake(bool awake);
// Every frame while playing: resets the X screen saver's idle timer every 20 s.
void screen_awake_tick();
