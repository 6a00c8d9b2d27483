/*
 * Watching the logs on a POSIX system.  Changes are told by inotify where
 * Linux has it, on each log's folder (so that a file moved or put in the
 * log's place is seen) and on the logs themselves (so that a log moved to
 * another folder is still followed); where inotify is missing or fails,
 * the watch looks once a second.  Either way the process sleeps in poll()
 * between wakings, beside standard input (q, Ctrl-C) and a pipe that the
 * signals to end write to.  A terminal on standard input is put into a
 * mode of single keys, unseen, and put back at the end.
 */
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/inotify.h>
#endif

#include "platform/log_files.h"
#include "platform/watch_screen.h"
#include "platform/watch_setting.h"

namespace {

constexpr int LOOK_MILLISECONDS = 1000;       /* looking for changes: once a second */
constexpr int TOLD_LOOK_MILLISECONDS = 10000; /* told of changes: a look now and then all the same,
                                               * for what inotify cannot see (a folder replaced) */
/* After a change is told, the writer is given this long to finish what
 * it began (a file made, then written), so that one change is one look. */
constexpr useconds_t SETTLE_MICROSECONDS = 50000;
constexpr char KEY_QUIT = 'q';
constexpr char KEY_QUIT_CAPITAL = 'Q';
constexpr char KEY_INTERRUPT = 3;             /* Ctrl-C, read as a key while keys are single */

int changes = -1;              /* inotify, or -1: looking once a second */
int quit_pipe[2] = {-1, -1};   /* written by the signals that end the watch */
bool keys = false;             /* standard input is a terminal, in single keys */
struct termios saved_terminal;

void on_quit_signal(int)
{
    char byte = 1;
    ssize_t ignored = write(quit_pipe[1], &byte, 1);
    (void)ignored;
}

void catch_quit_signals()
{
    if (pipe(quit_pipe) != 0) {
        quit_pipe[0] = quit_pipe[1] = -1;
        return;
    }
    fcntl(quit_pipe[0], F_SETFD, FD_CLOEXEC);
    fcntl(quit_pipe[1], F_SETFD, FD_CLOEXEC);
    fcntl(quit_pipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void single_keys()
{
    if (isatty(STDIN_FILENO) != 1 || tcgetattr(STDIN_FILENO, &saved_terminal) != 0)
        return;
    struct termios single = saved_terminal;
    single.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    single.c_cc[VMIN] = 1;
    single.c_cc[VTIME] = 0;
    keys = tcsetattr(STDIN_FILENO, TCSANOW, &single) == 0;
}

/* The folder part of path, "." where it has none, into folder. */
void folder_of(const char* path, char* folder, size_t room)
{
    const char* slash = strrchr(path, '/');
    if (slash == nullptr) {
        snprintf(folder, room, ".");
        return;
    }
    size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    snprintf(folder, room, "%.*s", static_cast<int>(length), path);
}

void watch_path(const char* path)
{
#ifdef __linux__
    if (changes < 0)
        return;
    const uint32_t EVENTS = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE |
                            IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
    inotify_add_watch(changes, path, EVENTS);   /* a path that is not there yet is seen by its folder */
#else
    (void)path;
#endif
}

void start_changes()
{
#ifdef __linux__
    if (watch_told_of_changes())
        changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
#endif
}

/* Reads every event waiting: which one it was does not matter, the watch
 * looks at the logs' facts itself. */
void drain(int fd)
{
    char events[4096];
    while (read(fd, events, sizeof events) > 0) {
    }
}

/* A key read: whether it asks to end. */
bool key_ends()
{
    char key = 0;
    ssize_t got = read(STDIN_FILENO, &key, 1);
    if (got <= 0) {
        keys = false;   /* the input ended: no more keys to wait for */
        return false;
    }
    return key == KEY_QUIT || key == KEY_QUIT_CAPITAL || key == KEY_INTERRUPT;
}

constexpr int HOLDS_MAX = 64;
constexpr size_t HOLD_PATH_ROOM = 32;
int held_files[HOLDS_MAX];
bool hold_used[HOLDS_MAX];
char hold_paths[HOLDS_MAX][HOLD_PATH_ROOM];

}  // namespace

void platform_watch_start(const char* const* paths, size_t count)
{
    start_changes();
    for (size_t i = 0; i < count; i++) {
        char folder[4096];
        folder_of(paths[i], folder, sizeof folder);
        watch_path(folder);
        watch_path(paths[i]);
    }
    catch_quit_signals();
    single_keys();
    watch_screen_start(isatty(STDOUT_FILENO) == 1);
}

void platform_watch_add(const char* path)
{
    watch_path(path);
}

WatchWake platform_watch_wait()
{
    platform_flush();
    struct pollfd waits[3];
    nfds_t count = 0;
    waits[count++] = pollfd{quit_pipe[0], POLLIN, 0};
    if (keys)
        waits[count++] = pollfd{STDIN_FILENO, POLLIN, 0};
    if (changes >= 0)
        waits[count++] = pollfd{changes, POLLIN, 0};
    int wait = changes >= 0 ? TOLD_LOOK_MILLISECONDS : LOOK_MILLISECONDS;
    if (poll(waits, count, wait) <= 0)
        return WATCH_LOOK;   /* time has passed, or a signal that does not end the watch */
    for (nfds_t i = 0; i < count; i++) {
        if (waits[i].revents == 0)
            continue;
        if (waits[i].fd == quit_pipe[0])
            return WATCH_QUIT;
        if (waits[i].fd == STDIN_FILENO && key_ends())
            return WATCH_QUIT;
        if (waits[i].fd == changes) {
            drain(changes);
            usleep(SETTLE_MICROSECONDS);
            drain(changes);
        }
    }
    return WATCH_LOOK;
}

void platform_watch_end()
{
    watch_screen_end();
    if (keys)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    keys = false;
    if (changes >= 0)
        close(changes);
    changes = -1;
}

int platform_hold_log(const char* path)
{
#ifndef __linux__
    (void)path;
    return -1;   /* no name of the system's for an open file */
#endif
    for (int hold = 0; hold < HOLDS_MAX; hold++) {
        if (hold_used[hold])
            continue;
        int file = open(path, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return -1;
        held_files[hold] = file;
        hold_used[hold] = true;
        /* The system's own name of an open file, which opens it again
         * whatever has become of its names. */
        snprintf(hold_paths[hold], HOLD_PATH_ROOM, "/proc/self/fd/%d", file);
        return hold;
    }
    return -1;
}

bool platform_held_facts(int hold, LogFacts* facts)
{
    return hold >= 0 && hold < HOLDS_MAX && hold_used[hold] && system_file_facts(held_files[hold], facts);
}

const char* platform_held_log_path(int hold)
{
    return hold >= 0 && hold < HOLDS_MAX && hold_used[hold] ? hold_paths[hold] : nullptr;
}

void platform_release_log(int hold)
{
    if (hold < 0 || hold >= HOLDS_MAX || !hold_used[hold])
        return;
    close(held_files[hold]);
    hold_used[hold] = false;
}
