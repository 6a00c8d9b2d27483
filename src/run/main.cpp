/*
 * zavcalc: the usage and charges report for a ZAV access log.
 */
#include "run/driver.h"
#include "platform.h"

int main(int argc, char** argv)
{
    char** arguments = platform_start(&argc, argv);
    platform_exit(zavcalc_main(argc, arguments));
}
