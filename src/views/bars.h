/*
 * Bars of the views: from zero to the largest value in the view.  Every
 * value above zero gets at least one mark, so that a small one never looks
 * like none; zero and a value below zero get none.
 */
#ifndef ZAVCALC_VIEWS_BARS_H
#define ZAVCALC_VIEWS_BARS_H

#include <cstdint>

/* The marks for value on a bar of width marks that largest fills. */
unsigned bar_marks(int64_t value, int64_t largest, unsigned width);

#endif
