/*
 * Asking the processor once whether it reports every instruction set that
 * the fast loops are compiled for.  The sets are read from the loops' own
 * target names, one by one; a name this check cannot ask the processor
 * about keeps the fast loops off, so a set added to the loops' targets can
 * only turn them off until the check learns it, never run unasked.
 */
#include "fast/processor_check.h"

#include <cstring>

#include "fast/fast_target.h"

namespace {

int answer = -1;                   /* -1 until the processor has been asked */
const char* pretended = nullptr;   /* the sets a test has the processor report */

/* The sets the processor can be asked about, by their target names. */
struct KnownSet {
    const char* name;
    bool (*reported)();
};

const KnownSet KNOWN_SETS[] = {
    {"avx", [] { return __builtin_cpu_supports("avx") != 0; }},
    {"avx2", [] { return __builtin_cpu_supports("avx2") != 0; }},
    {"bmi", [] { return __builtin_cpu_supports("bmi") != 0; }},
    {"bmi2", [] { return __builtin_cpu_supports("bmi2") != 0; }},
    {"fma", [] { return __builtin_cpu_supports("fma") != 0; }},
    {"popcnt", [] { return __builtin_cpu_supports("popcnt") != 0; }},
    {"sse4.2", [] { return __builtin_cpu_supports("sse4.2") != 0; }},
};

/* One name of a comma-separated list. */
struct ListItem {
    const char* text;
    size_t length;
};

/* The name at *at, which moves on past it and its comma; false after the
 * last. */
bool next_item(const char** at, ListItem* item)
{
    if (*at == nullptr)
        return false;
    const char* comma = strchr(*at, ',');
    item->text = *at;
    item->length = comma != nullptr ? static_cast<size_t>(comma - *at) : strlen(*at);
    *at = comma != nullptr ? comma + 1 : nullptr;
    return true;
}

bool is_named(const char* name, ListItem item)
{
    return strlen(name) == item.length && memcmp(name, item.text, item.length) == 0;
}

bool list_names(const char* list, const char* name)
{
    ListItem item;
    for (const char* at = list; next_item(&at, &item);) {
        if (is_named(name, item))
            return true;
    }
    return false;
}

bool reported(ListItem set)
{
    for (const KnownSet& known : KNOWN_SETS) {
        if (is_named(known.name, set))
            return pretended != nullptr ? list_names(pretended, known.name) : known.reported();
    }
    return false;   /* a set this check cannot ask about */
}

bool every_target_set_reported()
{
    ListItem set;
    for (const char* at = FAST_TARGETS_ALL; next_item(&at, &set);) {
        if (!reported(set))
            return false;
    }
    return true;
}

}  // namespace

bool fast_loops_in_use()
{
    if (answer < 0)
        answer = every_target_set_reported() ? 1 : 0;
    return answer == 1;
}

void avoid_fast_loops(bool avoid)
{
    answer = avoid ? 0 : -1;
}

void pretend_processor_reports(const char* sets)
{
    pretended = sets;
    answer = -1;
}
