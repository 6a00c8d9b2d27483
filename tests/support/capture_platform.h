/*
 * An in-process platform for tests and the fuzzer: today's date is set by
 * the caller (one date a reading, the last one repeating), standard output
 * is captured, standard input comes from a string, the environment is a
 * list of the caller's.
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
const std::string& capture_output();
int capture_date_readings();

#endif
