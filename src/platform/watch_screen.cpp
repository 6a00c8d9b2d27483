/*
 * The watch's screen: the escape sequences that draw in place, written
 * through the program's own output so that they reach a console as the
 * drawings do.
 */
#include "platform/watch_screen.h"

#include <cstring>

#include "platform.h"

namespace {

const char HIDE_CURSOR[] = "\x1b[?25l";
const char SHOW_CURSOR[] = "\x1b[?25h";
const char PLAIN_RENDITION[] = "\x1b[0m";
const char HOME_AND_CLEAR[] = "\x1b[H\x1b[J";

bool in_place = false;

void write_control(const char* sequence)
{
    platform_write(sequence, strlen(sequence));
}

}  // namespace

void watch_screen_start(bool inPlace)
{
    in_place = inPlace;
    if (in_place)
        write_control(HIDE_CURSOR);
}

void watch_screen_end()
{
    if (in_place) {
        write_control(PLAIN_RENDITION);
        write_control(SHOW_CURSOR);
    }
    platform_flush();
}

bool platform_watch_in_place()
{
    return in_place;
}

void platform_watch_begin_drawing()
{
    if (in_place)
        write_control(HOME_AND_CLEAR);
}
