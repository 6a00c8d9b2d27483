/*
 * Watching the logs on Windows: the watch looks once a second, asleep in
 * between but for a glance at the console's keys every tenth of a second,
 * so that q ends it at once; Ctrl-C and the console's close end it too,
 * through the console's handler.  A log is not held open between looks:
 * a file held open could not be renamed by the program that rotates the
 * log, so a log that is renamed is followed by its name alone.
 */
#include "platform.h"

#include <conio.h>
#include <cstring>
#include <io.h>
#include <windows.h>

namespace {

constexpr DWORD GLANCE_MILLISECONDS = 100;
constexpr int GLANCES_A_LOOK = 10;            /* a look once a second */
constexpr int KEY_QUIT = 'q';
constexpr int KEY_QUIT_CAPITAL = 'Q';
constexpr int KEY_INTERRUPT = 3;              /* Ctrl-C, where the console hands it on as a key */
const char HIDE_CURSOR[] = "\x1b[?25l";
const char SHOW_CURSOR[] = "\x1b[?25h";
const char PLAIN_RENDITION[] = "\x1b[0m";
const char HOME_AND_CLEAR[] = "\x1b[H\x1b[J";

volatile LONG quit_asked = 0;
bool keys = false;
bool in_place = false;

BOOL WINAPI on_console_event(DWORD)
{
    InterlockedExchange(&quit_asked, 1);
    return TRUE;   /* ended by the watch itself, the console put back */
}

bool is_console(DWORD which)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

/* A key typed: whether it asks to end. */
bool key_ends()
{
    while (keys && _kbhit()) {
        int key = _getch();
        if (key == KEY_QUIT || key == KEY_QUIT_CAPITAL || key == KEY_INTERRUPT)
            return true;
    }
    return false;
}

void write_control(const char* sequence)
{
    platform_write(sequence, strlen(sequence));
}

}  // namespace

void platform_watch_start(const char* const*, size_t)
{
    SetConsoleCtrlHandler(on_console_event, TRUE);
    in_place = is_console(STD_OUTPUT_HANDLE);
    keys = is_console(STD_INPUT_HANDLE);
    if (in_place)
        write_control(HIDE_CURSOR);
}

void platform_watch_add(const char*)
{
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

WatchWake platform_watch_wait()
{
    platform_flush();
    for (int glance = 0; glance < GLANCES_A_LOOK; glance++) {
        if (quit_asked != 0 || key_ends())
            return WATCH_QUIT;
        Sleep(GLANCE_MILLISECONDS);
    }
    return quit_asked != 0 ? WATCH_QUIT : WATCH_LOOK;
}

void platform_watch_end()
{
    if (in_place) {
        write_control(PLAIN_RENDITION);
        write_control(SHOW_CURSOR);
    }
    platform_flush();
    SetConsoleCtrlHandler(on_console_event, FALSE);
}

int platform_hold_log(const char*)
{
    return -1;
}

bool platform_held_facts(int, LogFacts*)
{
    return false;
}

const char* platform_held_log_path(int)
{
    return nullptr;
}

void platform_release_log(int)
{
}
