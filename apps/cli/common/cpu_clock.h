// The processor time of the process, as the tools and the side-by-side
// benchmark read it: the library's clocks (process_cpu_seconds,
// thread_cpu_seconds).
#pragma once

#include <mospp/batch.h>
