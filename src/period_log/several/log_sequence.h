/*
 * Several logs read as one, through the loader that log_load.cpp readies:
 * the order, the logs counted once, the line feed where one log's last
 * line has none and another's follow.
 */
#ifndef ZAVCALC_LOG_SEQUENCE_H
#define ZAVCALC_LOG_SEQUENCE_H

#include <cstddef>

#include "period_log/read/line_loader.h"
#include "period_log/read/log_load.h"

/* Gives a block to the loader: the rule's way or the fast loops', then
 * hands the waiting lines on before the block's bytes are read over. */
BlockOutcome feed_block(LineLoader* loader, const char* block, size_t size);

/* The error line of a log of several that cannot be opened or read: the
 * missing-log message, then the name as given on a line of its own. */
void write_log_missing(const char* name);

/* Reads the logs named (after any wildcard was expanded) into the readied
 * loader, and finishes it.  Fills logs->read.  False after the error line
 * is written. */
bool read_several_logs(LineLoader* loader, const char* const* names, size_t count, LogList* logs);

#endif
