/*
 * Whether the watch may ask the system to tell it of changes, or is to
 * look once a second instead: always in the program; the tests' build
 * can turn the telling off, to try the looking where the system has it.
 */
#ifndef ZAVCALC_WATCH_SETTING_H
#define ZAVCALC_WATCH_SETTING_H

bool watch_told_of_changes();

#endif
