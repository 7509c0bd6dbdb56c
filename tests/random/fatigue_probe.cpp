// The damage of every fatigue method for moments and an S-N curve given on
// the command line, for the independent check (fatigue_reference.py):
//   random_fatigue_probe m0 m0.75 m1 m1.5 m2 m4 seconds k C [knee [k2]]
// prints one line per method, "<name> <damage>", the damage with 17 digits.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "random/fatigue.h"

int main(int argc, char** argv) {
  using namespace quarvel::random;
  if (argc < 10 || argc > 12) {
    std::fprintf(stderr, "usage: random_fatigue_probe m0 m0.75 m1 m1.5 m2 m4 seconds k C [knee [k2]]\n");
    return 2;
  }
  double v[11] = {};
  for (int n = 1; n < argc; ++n) {
    char* end = nullptr;
    v[n - 1] = std::strtod(argv[n], &end);
    if (end == argv[n] || *end != '\0') {
      std::fprintf(stderr, "random_fatigue_probe: not a number: %s\n", argv[n]);
      return 2;
    }
  }
  const SpectralMoments m{v[0], v[2], v[4], v[5], v[1], v[3]};
  SnCurve sn{v[7], v[8]};
  if (argc >= 11) sn.knee = v[9];
  if (argc == 12) sn.k2 = v[10];
  for (const FatigueMethodName& method : kFatigueMethods)
    std::printf("%s %.17g\n", std::string(method.name).c_str(), damageBy(method.method, m, sn, v[6]));
  return 0;
}
