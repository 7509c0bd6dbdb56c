// Messages on standard error. See diagnostics.h.
#include "control/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quarvel {

namespace {

// Both printers call this. The caller starts and ends the va_list around it, and the line feed is
// added here, so formats end without one.
void printLine(const char* prefix, const char* format, std::va_list values) {
  std::fflush(stdout);
  std::fputs(prefix, stderr);
  std::vfprintf(stderr, format, values);
  std::fputc('\n', stderr);
}

}  // namespace

void printMessage(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  printLine("quarvel: ", format, values);
  va_end(values);
}

void printWarning(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  printLine("quarvel: warning: ", format, values);
  va_end(values);
}

// An error of zero gives "unknown error" instead of the text strerror has for zero.
const char* reasonOf(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

}  // namespace quarvel
