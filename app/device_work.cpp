#include "device_work.h"

#include <sys/resource.h>
#include <unistd.h>

namespace lanternmoth {

void yieldToTheWindow() {
    thread_local const bool lowered = [] {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 5);
        return true;
    }();
    (void)lowered;
}

}  // namespace lanternmoth
