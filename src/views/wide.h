/*
 * One unsigned type wider than 64 bits, for products of two 64-bit figures
 * (a fee times a bar's width, a fee times the share units).
 */
#ifndef ZAVCALC_VIEWS_WIDE_H
#define ZAVCALC_VIEWS_WIDE_H

__extension__ typedef unsigned __int128 WideUnsigned;

#endif
