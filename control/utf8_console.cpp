// The console's code pages on Windows: UTF-8 for the run, the user's again
// at exit.
#include "control/utf8_console.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#endif

namespace quarvel {

#ifdef _WIN32
namespace {

UINT outputCodePage = 0;  // the console's, before the run; 0 without a console
UINT inputCodePage = 0;

void restoreConsole() {
  if (outputCodePage != 0) SetConsoleOutputCP(outputCodePage);
  if (inputCodePage != 0) SetConsoleCP(inputCodePage);
}

}  // namespace

void useUtf8Console() {
  outputCodePage = GetConsoleOutputCP();
  inputCodePage = GetConsoleCP();
  if (outputCodePage == 0 && inputCodePage == 0) return;  // output to a file or a pipe: bytes go as they are
  // A failure leaves the console as it was: names outside its code page show garbled, nothing worse.
  if (outputCodePage != 0 && !SetConsoleOutputCP(CP_UTF8)) outputCodePage = 0;
  if (inputCodePage != 0 && !SetConsoleCP(CP_UTF8)) inputCodePage = 0;
  std::atexit(restoreConsole);
}
#else
void useUtf8Console() {}
#endif

}  // namespace quarvel
