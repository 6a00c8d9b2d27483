/*
 * An in-process platform for tests and the fuzzer: today's date is set by
 * the caller (one date a reading, the last one repeating), standard output
 * and standard error are captured, standard input comes from a string, the environment is a
 * list of the caller's.  The output is taken to be a file unless the caller
 * says it is a terminal, or asks for NO_COLOR: then it passes through the
 * same chain as the real program's.
 */
#ifndef ZAVCALC_CAPTURE_PLATFORM_H
#define ZAVCALC_CAPTURE_PLATFORM_H

#include <string>
#include <vector>

#include "platform.h"

void capture_reset();
void capture_set_dates(const std::vector<CalendarDay>& dates);
void capture_set_input(const std::string& input);
void capture_set_environment(const std::vector<std::string>& entries);
void capture_fail_writes(bool fail);
/* Arguments as typed in charset, which a /n value is converted from (null:
 * in code page 932 already, as the tests' arguments are unless they say). */
void capture_set_locale_charset(const char* charset);
/* Output as a terminal of charset would get it (null: a file), without
 * colours when noColor. */
void capture_set_output_form(const char* charset, bool noColor);
const std::string& capture_output();
/* What was written to standard error. */
const std::string& capture_error_output();
int capture_date_readings();

#endif
