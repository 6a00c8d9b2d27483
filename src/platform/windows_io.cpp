/*
 * Start-up, standard output and error, standard input, the environment and
 * the end of the run on Windows.  Arguments and environment are read in UTF-16, as the
 * system keeps them, and turned into code page 932, the program's own text,
 * whatever the ANSI code page of the machine (windows_text.cpp).
 *
 * A console gets the text as UTF-16 through WriteConsoleW, so the Japanese
 * shows whatever code page the console is set to, with escape sequences
 * turned on (or left out where the console cannot take them) and the
 * cursor home after each clear-screen.  A file or a pipe gets the program's
 * bytes exactly, in binary mode: line feeds alone, as on every system.
 * Standard error is told apart in the same way, on its own.
 */
#include "platform.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "platform/standard_streams.h"
#include "platform/windows_text.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace {

/* Where a stream's bytes go: a console holds UTF-16 in the buffer, always
 * whole units. */
struct StreamHandle {
    HANDLE handle;
    bool console;
};

StreamHandle output_stream;
StreamHandle error_stream;

bool write_all(const StreamHandle* stream, const char* bytes, size_t count)
{
    while (count > 0) {
        DWORD done = 0;
        BOOL ok;
        if (stream->console) {
            DWORD units = static_cast<DWORD>(count / sizeof(wchar_t));
            ok = WriteConsoleW(stream->handle, bytes, units, &done, nullptr);
            done *= sizeof(wchar_t);
        } else {
            ok = WriteFile(stream->handle, bytes, static_cast<DWORD>(count), &done, nullptr);
        }
        if (!ok || done == 0)
            return false;
        bytes += done;
        count -= done;
    }
    return true;
}

}  // namespace

bool system_write_stdout(const char* bytes, size_t count)
{
    return write_all(&output_stream, bytes, count);
}

bool system_write_stderr(const char* bytes, size_t count)
{
    return write_all(&error_stream, bytes, count);
}

/* Text mode, as the C library opens it: RETURN is one line feed. */
long long system_read_stdin(char* bytes, size_t count)
{
    return _read(0, bytes, static_cast<unsigned>(count));
}

/* The console's own input, read as the console gives it, a line at a
 * time: a carriage return is dropped, as in the text mode of standard
 * input, and any other character is handed on as one byte (the RETURN
 * prompt asks for a key, not for text). */
long long system_read_terminal(char* bytes, size_t count)
{
    static HANDLE console = nullptr;   /* not yet opened */
    if (console == nullptr)
        console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return 0;   /* no console: the end of input */
    constexpr DWORD UNITS = 64;
    wchar_t typed[UNITS];
    for (;;) {
        DWORD units = count < UNITS ? static_cast<DWORD>(count) : UNITS;
        DWORD got = 0;
        if (!ReadConsoleW(console, typed, units, &got, nullptr) || got == 0)
            return 0;
        size_t given = 0;
        for (DWORD i = 0; i < got; i++) {
            if (typed[i] != L'\r')
                bytes[given++] = typed[i] < 0x80 ? static_cast<char>(typed[i]) : '?';
        }
        if (given > 0)
            return static_cast<long long>(given);
    }
}

namespace {

char** environment;   /* NAME=value texts of the program's, ending with a null pointer */

/* The arguments as the program reads them; argv itself when they cannot
 * be had. */
char** read_arguments(int* argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return argv;
    char** converted = static_cast<char**>(calloc(static_cast<size_t>(count) + 1, sizeof *converted));
    for (int i = 0; converted != nullptr && i < count; i++) {
        converted[i] = remembered_text(wide[i]);
        if (converted[i] == nullptr) {
            free(converted);   /* the texts made so far stay remembered for the run */
            converted = nullptr;
        }
    }
    LocalFree(wide);
    if (converted == nullptr)
        return argv;
    *argc = count;
    return converted;
}

/* The environment block in its order. */
void read_environment()
{
    static char* none[] = {nullptr};
    environment = none;
    wchar_t* block = GetEnvironmentStringsW();
    if (block == nullptr)
        return;
    size_t count = 0;
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1)
        count++;
    char** entries = static_cast<char**>(calloc(count + 1, sizeof *entries));
    if (entries != nullptr) {
        size_t i = 0;
        for (const wchar_t* entry = block; *entry != L'\0' && i < count; entry += wcslen(entry) + 1) {
            char* text = remembered_text(entry);
            if (text != nullptr)
                entries[i++] = text;
        }
        environment = entries;
    }
    FreeEnvironmentStringsW(block);
}

}  // namespace

namespace {

/* The stream's handle and chain for what the handle is: a console or not. */
void start_stream(OutputStream* stream, StreamHandle* where, DWORD which, int fd)
{
    where->handle = GetStdHandle(which);
    DWORD mode = 0;
    where->console = GetConsoleMode(where->handle, &mode) != 0;
    if (!where->console) {
        _setmode(fd, _O_BINARY);
        OutputForm file{no_color_asked(environment, true), false, false, nullptr};
        output_chain_start(&stream->chain, file, output_raw_sink(stream));
        return;
    }
    /* An old console, without escape sequences, would print them as text. */
    bool sequences = SetConsoleMode(where->handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    OutputForm console{no_color_asked(environment, true), true, !sequences, "UTF-16LE"};
    output_chain_start(&stream->chain, console, output_raw_sink(stream));
}

}  // namespace

char** platform_start(int* argc, char** argv)
{
    char** arguments = read_arguments(argc, argv);
    read_environment();
    start_stream(&standard_output, &output_stream, STD_OUTPUT_HANDLE, 1);
    start_stream(&standard_error, &error_stream, STD_ERROR_HANDLE, 2);
    return arguments;
}

char** platform_environment()
{
    if (environment == nullptr)
        read_environment();
    return environment;
}

bool platform_use_utf8()
{
    /* A console takes UTF-16 whatever the text; elsewhere the bytes are UTF-8. */
    output_chain_convert_into(&standard_error.chain, error_stream.console ? "UTF-16LE" : "UTF-8");
    return output_chain_convert_into(&standard_output.chain, output_stream.console ? "UTF-16LE" : "UTF-8");
}

void platform_write_utf8(const char* bytes, size_t count)
{
    if (!output_stream.console) {
        output_raw(&standard_output, bytes, count);
        return;
    }
    int units = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(count), nullptr, 0);
    wchar_t* wide = static_cast<wchar_t*>(malloc(sizeof(wchar_t) * (units > 0 ? static_cast<size_t>(units) : 1)));
    if (wide == nullptr) {
        standard_output.failed = true;
        return;
    }
    units = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(count), wide, units);
    output_raw(&standard_output, reinterpret_cast<const char*>(wide), sizeof(wchar_t) * static_cast<size_t>(units > 0 ? units : 0));
    free(wide);
}

void platform_exit(int status)
{
    platform_flush();
    ExitProcess(static_cast<UINT>(status));
}

/* The arguments come from the system in UTF-16 and are given to the program
 * in code page 932 already: there is nothing left to convert. */
bool platform_locale_text_to_cp932(const char*, size_t, char*, size_t, size_t*)
{
    return false;
}
