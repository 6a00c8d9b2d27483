/*
 * Start-up, standard output, standard input, the environment and the end of
 * the run on Windows.  Arguments and environment are read in UTF-16, as the
 * system keeps them, and turned into code page 932, the program's own text,
 * whatever the ANSI code page of the machine.
 *
 * A console gets the text as UTF-16 through WriteConsoleW, so the Japanese
 * shows whatever code page the console is set to, with escape sequences
 * turned on (or left out where the console cannot take them) and the
 * cursor home after each clear-screen.  A file or a pipe gets the program's
 * bytes exactly, in binary mode: line feeds alone, as on every system.
 */
#include "platform.h"

#include <cstdlib>
#include <cstring>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "platform/terminal_text.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace {

enum { OUTPUT_BUFFER_SIZE = 64 * 1024, INPUT_BUFFER_SIZE = 4096 };
const UINT CODE_PAGE_932 = 932;

HANDLE output_handle;
bool output_is_console;
char output_buffer[OUTPUT_BUFFER_SIZE];   /* UTF-16 for a console: always whole units */
size_t output_used;
bool output_failed;

OutputChain output_chain;

char input_buffer[INPUT_BUFFER_SIZE];
size_t input_used;
size_t input_next;
bool input_ended;

char** environment;   /* NAME=value in code page 932, ending with a null pointer */

void write_all(const char* bytes, size_t count)
{
    while (count > 0 && !output_failed) {
        DWORD done = 0;
        BOOL ok;
        if (output_is_console) {
            DWORD units = static_cast<DWORD>(count / sizeof(wchar_t));
            ok = WriteConsoleW(output_handle, bytes, units, &done, nullptr);
            done *= sizeof(wchar_t);
        } else {
            ok = WriteFile(output_handle, bytes, static_cast<DWORD>(count), &done, nullptr);
        }
        if (!ok || done == 0) {
            output_failed = true;
            return;
        }
        bytes += done;
        count -= done;
    }
}

void write_raw(const char* bytes, size_t count)
{
    if (count > OUTPUT_BUFFER_SIZE - output_used) {
        write_all(output_buffer, output_used);
        output_used = 0;
        if (count > OUTPUT_BUFFER_SIZE) {
            write_all(bytes, count);
            return;
        }
    }
    memcpy(output_buffer + output_used, bytes, count);
    output_used += count;
}

void raw_sink(void*, const char* bytes, size_t count)
{
    write_raw(bytes, count);
}

/* text in code page 932, in storage of its own that lasts for the run */
char* to_cp932(const wchar_t* text)
{
    int bytes = WideCharToMultiByte(CODE_PAGE_932, 0, text, -1, nullptr, 0, nullptr, nullptr);
    char* converted = static_cast<char*>(malloc(bytes > 0 ? static_cast<size_t>(bytes) : 1));
    if (converted == nullptr)
        return nullptr;
    if (bytes <= 0 || WideCharToMultiByte(CODE_PAGE_932, 0, text, -1, converted, bytes, nullptr, nullptr) <= 0)
        converted[0] = '\0';
    return converted;
}

char** arguments_in_cp932(int* argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return argv;
    char** converted = static_cast<char**>(calloc(static_cast<size_t>(count) + 1, sizeof *converted));
    if (converted == nullptr)
        return argv;
    for (int i = 0; i < count; i++) {
        converted[i] = to_cp932(wide[i]);
        if (converted[i] == nullptr)
            return argv;
    }
    LocalFree(wide);
    *argc = count;
    return converted;
}

/* The environment block in its order, each entry in code page 932. */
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
            char* text = to_cp932(entry);
            if (text != nullptr)
                entries[i++] = text;
        }
        environment = entries;
    }
    FreeEnvironmentStringsW(block);
}

bool no_color_asked()
{
    for (char** entry = environment; *entry != nullptr; entry++) {
        if (strncmp(*entry, "NO_COLOR=", 9) == 0)
            return (*entry)[9] != '\0';
    }
    return false;
}

}  // namespace

char** platform_start(int* argc, char** argv)
{
    char** arguments = arguments_in_cp932(argc, argv);
    read_environment();
    output_handle = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    output_is_console = GetConsoleMode(output_handle, &mode) != 0;
    if (!output_is_console) {
        _setmode(1, 0x8000 /* _O_BINARY */);
        output_chain_start(&output_chain, no_color_asked(), false, nullptr, TextSink{raw_sink, nullptr});
        return arguments;
    }
    bool sequences = SetConsoleMode(output_handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    output_chain_start(&output_chain, no_color_asked(), true, "UTF-16LE", TextSink{raw_sink, nullptr});
    if (!sequences) {
        /* An old console would print them as text. */
        output_chain.escapes.dropAll = true;
        output_chain.filtering = true;
    }
    return arguments;
}

char** platform_environment()
{
    if (environment == nullptr)
        read_environment();
    return environment;
}

void platform_write(const char* bytes, size_t count)
{
    if (output_chain_is_plain(&output_chain))
        write_raw(bytes, count);
    else
        output_chain_write(&output_chain, bytes, count);
}

void platform_use_utf8()
{
    output_chain_finish(&output_chain);
    if (output_chain.converting)
        cp932_converter_close(&output_chain.converter);
    /* A console takes UTF-16 whatever the text; elsewhere the bytes are UTF-8. */
    output_chain.converting =
        cp932_converter_open(&output_chain.converter, output_is_console ? "UTF-16LE" : "UTF-8");
}

void platform_write_utf8(const char* bytes, size_t count)
{
    if (!output_is_console) {
        write_raw(bytes, count);
        return;
    }
    int units = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(count), nullptr, 0);
    wchar_t* wide = static_cast<wchar_t*>(malloc(sizeof(wchar_t) * (units > 0 ? static_cast<size_t>(units) : 1)));
    if (wide == nullptr) {
        output_failed = true;
        return;
    }
    units = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(count), wide, units);
    write_raw(reinterpret_cast<const char*>(wide), sizeof(wchar_t) * static_cast<size_t>(units > 0 ? units : 0));
    free(wide);
}

size_t platform_text_to_utf8(const char* text, size_t length, char* out)
{
    return cp932_to_utf8(text, length, out);
}

bool platform_flush()
{
    output_chain_finish(&output_chain);
    write_all(output_buffer, output_used);
    output_used = 0;
    return !output_failed;
}

int platform_read_char()
{
    platform_flush();
    while (input_next == input_used && !input_ended) {
        /* Text mode, as the C library opens it: RETURN is one line feed. */
        int got = _read(0, input_buffer, sizeof input_buffer);
        if (got <= 0) {
            input_ended = true;
            break;
        }
        input_used = static_cast<size_t>(got);
        input_next = 0;
    }
    if (input_next == input_used)
        return -1;
    return static_cast<unsigned char>(input_buffer[input_next++]);
}

void platform_exit(int status)
{
    platform_flush();
    ExitProcess(static_cast<UINT>(status));
}
