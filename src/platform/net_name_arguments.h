/*
 * The arguments with the /n value typed in the locale's character set
 * turned into code page 932.
 */
#ifndef ZAVCALC_NET_NAME_ARGUMENTS_H
#define ZAVCALC_NET_NAME_ARGUMENTS_H

/* The arguments with every /n value before "--" that is valid text of
 * charset and converts completely into code page 932 replaced by the
 * converted bytes; other arguments, ASCII values among them, stay as they
 * are.  Gives argv itself when nothing changes or memory runs short. */
char** convert_net_name_arguments(int argc, char** argv, const char* charset);

#endif
