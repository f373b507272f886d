// The viewer's keys. Escape and Q end the show at once. Space pauses and resumes picture and
// sound; M fades the sound out and in while the show goes on; Left and Right jump a pattern
// back or on, Page Up and Page Down to the previous or next scene's start, Home to the start of
// the show; F, F11 and a double-click switch between full screen and a window; Tab shows and
// hides the frame-rate readout, ? and H the list of keys. These keys act once the show's first
// frame is on screen: the ones pressed during the start-up pause, which wait in the queue
// until the main loop runs, come before it and are dropped.
//
// A jump is asked for by the key and made at the next frame, so keys that come faster than
// jumps are made (a key held down) add up to one jump. A jump warms the effects as a show
// started there does, then moves the music and the clock; before 0 it goes to 0, past the end
// it ends the show as the end does.
//
// With DEMO_KEY_TRACE naming a file, the show's first frame and each frame that follows
// handled keys write a line there: "KEY keys N time T scene S paused P jump_ms J" (the last
// key's name, or "start"; how many keys; the frame's demo time and scene number; whether
// paused; the cost of the frame's jump in milliseconds).
#pragma once

void on_key(unsigned char key, int x, int y);
void on_special_key(int key, int x, int y);
void on_mouse(int button, int state, int x, int y);
// Registers the key and mouse callbacks on the current window and opens the trace.
void setup_keys();

void toggle_pause();
// M: the sound faded out or back in; the music plays on unheard, so the clock still follows it.
void toggle_sound();
// Asks for a jump to a demo time (patterns), made by run_pending_jump.
void jump_to(double time);
// Makes the jump asked for since the last frame, if any, and returns its demo time; -1 when
// none was asked for. Paused, the show stays paused at that time.
double run_pending_jump();
// After each frame is shown: keys act from now on; the trace's line.
void after_frame();
