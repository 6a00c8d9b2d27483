/*
 * The width a line of the views and of --check keeps within, and the
 * columns a text of the program's takes on the screen.
 */
#ifndef ZAVCALC_VIEWS_SCREEN_COLUMNS_H
#define ZAVCALC_VIEWS_SCREEN_COLUMNS_H

constexpr int LINE_COLUMNS_MAX = 78;

/* A column a byte (a double-byte character is two of each), none for its
 * escape sequences. */
int screen_columns(const char* text);

#endif
