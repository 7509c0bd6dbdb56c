// What the processor the program runs on can do, for the units that choose
// a faster way where it can (the build itself targets processors without
// these instructions).
#pragma once

namespace quarvel {

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
// Whether the processor has the AVX2 instructions; asked once, and safe to
// ask before the library's own set-up has run.
inline bool processorHasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

}  // namespace quarvel
