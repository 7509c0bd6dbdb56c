// Messages to the operator on standard error, one line each, prefixed
// "quarvel: ". Standard output carries the dialogue alone.
#pragma once

namespace quarvel {

// The compiler checks the arguments against the format.
#if defined(__MINGW32__)  // its stdio follows the C standard, not the system library's dialect
#define QUARVEL_PRINTF_FORMAT(format_index) __attribute__((format(gnu_printf, format_index, format_index + 1)))
#elif defined(__GNUC__)
#define QUARVEL_PRINTF_FORMAT(format_index) __attribute__((format(printf, format_index, format_index + 1)))
#else
#define QUARVEL_PRINTF_FORMAT(format_index)
#endif

// "quarvel: <message>". Standard output is flushed first, so that a console
// or a log that takes both streams shows them in the order they happened.
void printMessage(const char* format, ...) QUARVEL_PRINTF_FORMAT(1);

// "quarvel: warning: <message>".
void printWarning(const char* format, ...) QUARVEL_PRINTF_FORMAT(1);

// The operating system's text for an errno value.
const char* reasonOf(int error);

}  // namespace quarvel
