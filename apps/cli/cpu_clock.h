// The processor time of the process, as the tools and the side-by-side
// benchmark read it.
#pragma once

// CPU time of the process in seconds (CLOCK_PROCESS_CPUTIME_ID).
double process_cpu_seconds();
