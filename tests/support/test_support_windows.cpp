/* The test helpers that ask the system, on Windows: conversion with the
 * system's own code page tables (the C library here has no iconv),
 * temporary folders, and running the test build of the program as a child
 * process with its own environment block, redirected handles and a time
 * limit. */
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windows_text.h"

namespace {

/* How often a program's start is tried, and the pause before the second try
 * (longer before each later one). */
constexpr int START_ATTEMPTS = 5;
constexpr DWORD START_RETRY_PAUSE_MILLISECONDS = 200;

std::wstring widen(const std::string& text, UINT codePage)
{
    if (text.empty())
        return std::wstring();
    int units = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(units > 0 ? units : 0), L'\0');
    if (units > 0)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], units);
    return wide;
}

std::string narrow(const std::wstring& wide, UINT codePage)
{
    if (wide.empty())
        return std::string();
    int bytes = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &text[0], bytes, nullptr, nullptr);
    return text;
}

std::vector<std::wstring>& directories()
{
    static std::vector<std::wstring> made;
    return made;
}

void remove_tree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring inner = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(inner);
            else
                DeleteFileW(inner.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

void remove_directories()
{
    for (const std::wstring& directory : directories())
        remove_tree(directory);
}

/* A path of the build machine as this system names it: under Wine the
 * build's absolute paths lie on drive Z:. */
std::wstring system_path(const std::string& path)
{
    std::wstring wide = widen(path, CP_UTF8);
    if (!wide.empty() && wide[0] == L'/')
        wide = L"Z:" + wide;
    for (wchar_t& c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    return wide;
}

/* One argument quoted so that the child's command-line parser gives it
 * back unchanged: backslashes are doubled only before a quote. */
std::wstring quoted_argument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            backslashes++;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

HANDLE open_for_child(const std::wstring& path, bool write)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::string cp932(const std::string& utf8)
{
    std::wstring wide = widen(utf8, CP_UTF8);
    if (wide.empty())
        return std::string();
    std::string text(wide.size() * 2, '\0');
    BOOL lossy = FALSE;
    int bytes = WideCharToMultiByte(CODE_PAGE_932, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                    &text[0], static_cast<int>(text.size()), nullptr, &lossy);
    if (bytes <= 0 || lossy)
        ADD_FAILURE() << "cannot convert to CP932: " << utf8;
    text.resize(static_cast<size_t>(bytes > 0 ? bytes : 0));
    return text;
}

std::string utf16le(const std::string& utf8)
{
    std::wstring wide = widen(utf8, CP_UTF8);
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

std::string temporary_directory()
{
    static unsigned made = 0;
    wchar_t base[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH, base);
    for (;;) {
        std::wstring path = std::wstring(base, length) + L"zavcalc-test-" + std::to_wstring(GetCurrentProcessId()) +
                            L"-" + std::to_wstring(made++);
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            if (directories().empty())
                atexit(remove_directories);
            directories().push_back(path);
            return narrow(path, CP_UTF8);
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            ADD_FAILURE() << "cannot make a temporary folder";
            return narrow(std::wstring(base, length), CP_UTF8);
        }
    }
}

void make_folder(const std::string& utf8Path)
{
    if (!CreateDirectoryW(system_path(utf8Path).c_str(), nullptr))
        ADD_FAILURE() << "cannot make " << utf8Path << ": error " << GetLastError();
}

void write_file(const std::string& utf8Path, const std::string& bytes)
{
    FILE* file = _wfopen(system_path(utf8Path).c_str(), L"wb");
    if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        ADD_FAILURE() << "cannot write " << utf8Path;
    if (file != nullptr)
        fclose(file);
}

std::string path_from_root(const std::string& path)
{
    typedef char*(CDECL * UnixFileName)(const wchar_t*);
    FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (found != nullptr) {
        UnixFileName unix_file_name = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(found));
        char* name = unix_file_name(widen(path, CP_UTF8).c_str());
        if (name != nullptr) {
            std::string hostPath = name;
            HeapFree(GetProcessHeap(), 0, name);
            return hostPath;
        }
    }
    std::string rooted = path.substr(2);   /* "C:" */
    for (char& c : rooted)
        if (c == '\\')
            c = '/';
    return rooted;
}

ProgramRun run_program(const ProgramSetup& setup)
{
    ProgramRun run;
    RunFiles files = run_files(setup, '\\');

    /* The program, or the emulator in front of it, is started by its path;
     * the program's own text is code page 932, and so is each argument
     * unless the test writes them in UTF-8. */
    std::vector<std::string> command = program_command();
    std::wstring program = system_path(command[0]);
    std::wstring commandLine = quoted_argument(program);
    for (size_t word = 1; word < command.size(); word++)
        commandLine += L" " + quoted_argument(system_path(command[word]));
    UINT textCodePage = setup.utf8Text ? CP_UTF8 : CODE_PAGE_932;
    for (const std::string& argument : setup.arguments)
        commandLine += L" " + quoted_argument(widen(argument, textCodePage));

    std::wstring block;
    std::vector<std::string> environment = run_environment(setup);
    const char* systemRoot = getenv("SystemRoot");
    if (systemRoot != nullptr)
        environment.push_back(std::string("SystemRoot=") + systemRoot);   /* the system's own DLLs need it */
    for (const std::string& entry : environment)
        block += widen(entry, textCodePage) + L'\0';
    block += L'\0';

    HANDLE input = setup.closeInput ? nullptr : open_for_child(widen(files.input, CP_UTF8), false);
    /* Windows has no /dev/full: a file opened only for reading fails every
     * write just as well. */
    bool failWrites = setup.outputPath == "/dev/full";
    if (failWrites)
        files.output = write_temporary_file("read-only", "");
    HANDLE output = open_for_child(widen(files.output, CP_UTF8), !failWrites);
    HANDLE error = open_for_child(widen(files.error, CP_UTF8), true);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input;
    start.hStdOutput = output;
    start.hStdError = error;
    PROCESS_INFORMATION child{};
    std::wstring directory = setup.workingDirectory.empty() ? std::wstring() : system_path(setup.workingDirectory);
    BOOL started = FALSE;
    DWORD startError = 0;
    /* Wine, with many tests starting programs at once, now and then refuses
     * a start with an internal error that the next try does not meet; the
     * program has not run then, so trying again changes nothing it sees. */
    for (int attempt = 1; attempt <= START_ATTEMPTS; attempt++) {
        started = CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                                 /* no console: a key the program would read from it, where
                                  * standard input is a log, finds none, as in a script */
                                 CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, &block[0],
                                 directory.empty() ? nullptr : directory.c_str(), &start, &child);
        startError = started ? 0 : GetLastError();
        if (startError != ERROR_INTERNAL_ERROR || attempt == START_ATTEMPTS)
            break;
        Sleep(START_RETRY_PAUSE_MILLISECONDS * static_cast<DWORD>(attempt));
    }
    if (input != nullptr && input != INVALID_HANDLE_VALUE)
        CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE)
        CloseHandle(output);
    if (error != INVALID_HANDLE_VALUE)
        CloseHandle(error);
    if (!started) {
        ADD_FAILURE() << "cannot start the program: error " << startError;
        return run;
    }
    DWORD milliseconds = static_cast<DWORD>(setup.timeoutSeconds * 1000);
    if (WaitForSingleObject(child.hProcess, milliseconds) == WAIT_TIMEOUT) {
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
        run.timedOut = true;
    }
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    /* An exception that ends a process leaves its code, 0xC0000000 or more. */
    run.crashed = !run.timedOut && status >= 0xC0000000u;
    run.status = run.timedOut || run.crashed ? -1 : static_cast<int>(status);
    read_run_files(setup, files, &run);
    return run;
}
