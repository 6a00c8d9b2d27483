/*
 * The watch's screen, the same on every system: the output drawn again in
 * place on a terminal (the cursor home, the old drawing cleared, the
 * cursor hidden meanwhile) and left as it was found at the end, the last
 * drawing kept.  Elsewhere each drawing simply follows the one before.
 */
#ifndef ZAVCALC_PLATFORM_WATCH_SCREEN_H
#define ZAVCALC_PLATFORM_WATCH_SCREEN_H

/* The watch begins: inPlace, the output is a terminal to draw in. */
void watch_screen_start(bool inPlace);

/* The watch ends: the colours plain and the cursor shown again. */
void watch_screen_end();

#endif
