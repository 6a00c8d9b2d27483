/*
 * The capturing platform behind in-process tests and the fuzzer.
 */
#include "capture_platform.h"

#include <cstdlib>

namespace {

std::vector<CalendarDay> dates{{1, 1}};
size_t date_readings;
std::string output;
std::string input;
size_t input_next;
bool writes_fail;
bool write_failed;
std::vector<std::string> environment_texts;
std::vector<char*> environment;

}  // namespace

void capture_reset()
{
    dates = {{1, 1}};
    date_readings = 0;
    output.clear();
    input.clear();
    input_next = 0;
    writes_fail = false;
    write_failed = false;
    capture_set_environment({});
}

void capture_set_dates(const std::vector<CalendarDay>& days)
{
    dates = days;
    date_readings = 0;
}

void capture_set_input(const std::string& text)
{
    input = text;
    input_next = 0;
}

void capture_set_environment(const std::vector<std::string>& entries)
{
    environment_texts = entries;
    environment.clear();
    for (std::string& entry : environment_texts)
        environment.push_back(&entry[0]);
    environment.push_back(nullptr);
}

void capture_fail_writes(bool fail)
{
    writes_fail = fail;
}

const std::string& capture_output()
{
    return output;
}

int capture_date_readings()
{
    return static_cast<int>(date_readings);
}

CalendarDay platform_today()
{
    size_t index = date_readings < dates.size() ? date_readings : dates.size() - 1;
    date_readings++;
    return dates[index];
}

char** platform_environment()
{
    if (environment.empty())
        capture_set_environment({});
    return environment.data();
}

void platform_write(const char* bytes, size_t count)
{
    if (writes_fail)
        write_failed = true;
    else
        output.append(bytes, count);
}

bool platform_flush()
{
    return !write_failed;
}

int platform_read_char()
{
    if (input_next >= input.size())
        return -1;
    return static_cast<unsigned char>(input[input_next++]);
}

void platform_exit(int status)
{
    exit(status);
}
