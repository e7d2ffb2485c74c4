// Counts heap allocations of the whole process (global operator new is replaced in
// AllocCounter.cpp), so benchmarks can report allocations per frame.
#pragma once
#include <cstdint>

namespace bench {
uint64_t AllocCount();
}
