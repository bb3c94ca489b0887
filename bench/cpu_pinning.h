// The CPUs a benchmark's threads run on. On a virtual machine one CPU can
// run at half the speed of another while the host shares its core with other
// work, and a thread that moves takes that difference along: two threads
// whose times are compared are kept on one CPU.
#ifndef TAVELLO_BENCH_CPU_PINNING_H
#define TAVELLO_BENCH_CPU_PINNING_H

#include <vector>

namespace tavello::bench {

// The CPUs this process may run on, in ascending order.
std::vector<int> AllowedCpus();

// Keeps the calling thread on the CPU; false when the system refuses.
bool PinThisThread(int cpu);

} // namespace tavello::bench

#endif
