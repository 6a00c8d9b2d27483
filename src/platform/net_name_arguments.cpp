/*
 * The /n value typed in the locale's character set, turned into code page
 * 932 at start-up so that it can match the log's names.
 */
#include "platform/net_name_arguments.h"

#include <cstdlib>
#include <cstring>

#include "platform/cp932_convert.h"

namespace {

const char END_OF_SWITCHES[] = "--";
const size_t SWITCH_PREFIX = 2;   /* "/n" or "-n" */

bool is_net_name_switch(const char* argument)
{
    return (argument[0] == '/' || argument[0] == '-') && argument[1] == 'n';
}

bool is_ascii(const char* text)
{
    for (; *text != '\0'; text++) {
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    }
    return true;
}

/* The switch with its value in code page 932, or null when it stays. */
char* converted_net_name(const char* argument, const char* charset)
{
    const char* value = argument + SWITCH_PREFIX;
    if (is_ascii(value))
        return nullptr;
    size_t length = strlen(value);
    /* Every character takes one byte at least in any character set, and
     * two at most in code page 932. */
    size_t room = 2 * length;
    char* converted = static_cast<char*>(malloc(SWITCH_PREFIX + room + 1));
    size_t convertedLength = 0;
    if (converted == nullptr ||
        !cp932_from_charset(charset, value, length, converted + SWITCH_PREFIX, room, &convertedLength)) {
        free(converted);
        return nullptr;
    }
    memcpy(converted, argument, SWITCH_PREFIX);
    converted[SWITCH_PREFIX + convertedLength] = '\0';
    return converted;
}

}  // namespace

char** convert_net_name_arguments(int argc, char** argv, const char* charset)
{
    char** converted = nullptr;
    for (int i = 1; i < argc && strcmp(argv[i], END_OF_SWITCHES) != 0; i++) {
        if (!is_net_name_switch(argv[i]))
            continue;
        char* name = converted_net_name(argv[i], charset);
        if (name == nullptr)
            continue;
        if (converted == nullptr) {
            converted = static_cast<char**>(malloc((static_cast<size_t>(argc) + 1) * sizeof *converted));
            if (converted == nullptr) {
                free(name);
                return argv;
            }
            memcpy(converted, argv, (static_cast<size_t>(argc) + 1) * sizeof *converted);
        }
        converted[i] = name;
    }
    /* Kept for the whole run, as the arguments themselves are. */
    return converted != nullptr ? converted : argv;
}
