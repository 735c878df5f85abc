// The processor time of the process, as the tools and the side-by-side
// benchmark read it.
#pragma once

// CPU time of the process in seconds (CLOCK_PROCESS_CPUTIME_ID).
double process_cpu_seconds();
// CPU time of the calling thread in seconds (CLOCK_THREAD_CPUTIME_ID): the
// time of one query of a batch that runs on several threads.
double thread_cpu_seconds();
