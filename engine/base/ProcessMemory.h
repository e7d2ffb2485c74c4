// The process's own memory as the kernel counts it: for the start-up marks, the benchmarks and
// the soak.
#pragma once
#include <string_view>

namespace engine {

// A field of /proc/self/status in KiB: "VmRSS" (resident now) or "VmHWM" (the peak); -1 where
// the system has no such file or field.
long ProcessStatusKilobytes(std::string_view field);

}  // namespace engine
