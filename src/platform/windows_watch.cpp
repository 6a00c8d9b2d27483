/*
 * Watching the logs on Windows: the watch looks once a second, asleep in
 * between but for the console's keys, which wake it, so that q ends it at
 * once; the console's input is read a key at a time, unseen, with Ctrl-C
 * as a key, and put back at the end.  Ctrl-C where input is no console,
 * and the console's close, end it through the console's handler.  A log is not held open between looks:
 * a file held open could not be renamed by the program that rotates the
 * log, so a log that is renamed is followed by its name alone.
 */
#include "platform.h"

#include <io.h>
#include <windows.h>

#include "platform/watch_screen.h"

namespace {

constexpr DWORD LOOK_MILLISECONDS = 1000;     /* a look once a second */
constexpr DWORD QUIT_GLANCE_MILLISECONDS = 100;   /* how soon the console's handler is seen */
constexpr wchar_t KEY_QUIT = L'q';
constexpr wchar_t KEY_QUIT_CAPITAL = L'Q';
constexpr wchar_t KEY_INTERRUPT = 3;          /* Ctrl-C, read as a key while keys are single */

volatile LONG quit_asked = 0;
bool keys = false;
HANDLE input = INVALID_HANDLE_VALUE;
DWORD saved_input_mode = 0;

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

/* The console's input a key at a time, unseen, Ctrl-C among the keys. */
void single_keys()
{
    input = GetStdHandle(STD_INPUT_HANDLE);
    if (!GetConsoleMode(input, &saved_input_mode))
        return;
    DWORD single = saved_input_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    keys = SetConsoleMode(input, single) != 0;
}

/* The keys typed: whether one asks to end. */
bool key_ends()
{
    DWORD waiting = 0;
    while (keys && GetNumberOfConsoleInputEvents(input, &waiting) && waiting > 0) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0)
            return false;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
            continue;
        wchar_t key = record.Event.KeyEvent.uChar.UnicodeChar;
        if (key == KEY_QUIT || key == KEY_QUIT_CAPITAL || key == KEY_INTERRUPT)
            return true;
    }
    return false;
}

}  // namespace

void platform_watch_start(const char* const*, size_t)
{
    SetConsoleCtrlHandler(on_console_event, TRUE);
    single_keys();
    watch_screen_start(is_console(STD_OUTPUT_HANDLE));
}

void platform_watch_add(const char*)
{
}

WatchWake platform_watch_wait()
{
    platform_flush();
    DWORD start = GetTickCount();
    for (;;) {
        if (quit_asked != 0 || key_ends())
            return WATCH_QUIT;
        DWORD passed = GetTickCount() - start;   /* wraps as the tick count does */
        if (passed >= LOOK_MILLISECONDS)
            return WATCH_LOOK;
        DWORD left = LOOK_MILLISECONDS - passed;
        /* A key wakes the wait; the handler's Ctrl-C is seen within a
         * glance. */
        if (keys)
            WaitForSingleObject(input, left < QUIT_GLANCE_MILLISECONDS ? left : QUIT_GLANCE_MILLISECONDS);
        else
            Sleep(left < QUIT_GLANCE_MILLISECONDS ? left : QUIT_GLANCE_MILLISECONDS);
    }
}

void platform_watch_end()
{
    watch_screen_end();
    if (keys)
        SetConsoleMode(input, saved_input_mode);
    keys = false;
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
