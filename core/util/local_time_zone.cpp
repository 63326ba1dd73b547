/*
 * Sets TZ only when it is unset, then tzset applies it.
 */
#include "util/local_time_zone.h"

#include <cstdlib>
#include <ctime>

namespace lanternmoth {

void pinLocalTimeZone() {
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

}  // namespace lanternmoth
