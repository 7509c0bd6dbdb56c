#!/usr/bin/python3
"""Independent check of quarvel-random's fatigue damage.

Every estimator is worked out here from its paper's own formulas: the
amplitude densities are integrated numerically (mpmath) against 1/N(S) of
the S-N curve, where the program uses closed forms with incomplete gamma
functions. The moments come from quadrature of analytic response
densities: a narrow peak, a wide band and two well-separated modes, and a
Q = 20 mode under a wide input. For each spectrum and each S-N curve (plain,
endurance limit, knee with a second slope) the program's damages (through
the random_fatigue_probe helper, on the same moments) must agree to 1e-6
relative.

Also checked: every estimator within 3 % of narrow-band for a spectrum with
alpha2 >= 0.99; damage 0 for an endurance limit far above every amplitude
that matters.

  fatigue_reference.py PROBE      compare; exit 0 when all agree, 1 if not
  fatigue_reference.py --table    print the expected values (for fatigue_test.cpp)

Without numpy, scipy or mpmath it prints "SKIPPED: ..." and exits 0 (the
test is then reported as skipped).
"""
import subprocess
import sys

try:
    import mpmath as mp
    import numpy  # noqa: F401  (the check's environment: Debian's python3-numpy, python3-scipy, python3-mpmath)
    import scipy  # noqa: F401
except ImportError as missing:
    print(f"SKIPPED: {missing.name} is not installed for {sys.executable} (apt-get install python3-numpy python3-scipy python3-mpmath)")
    sys.exit(0)

mp.mp.dps = 30
TOLERANCE = mp.mpf("1e-6")
ORDERS = (0, mp.mpf("0.75"), 1, mp.mpf("1.5"), 2, 4)


# ---- spectra: R(f) in stress^2/Hz and the points where it changes shape ----

def sdof(fn, q, level, low, high):
    zeta = 1 / (2 * mp.mpf(q))
    def density(f):
        r = f / fn
        return level / ((1 - r**2)**2 + (2 * zeta * r)**2)
    cuts = sorted({mp.mpf(low), mp.mpf(high)} | {fn * x for x in (mp.mpf("0.9"), mp.mpf("0.97"), 1, mp.mpf("1.03"), mp.mpf("1.1"))
                                                  if low < fn * x < high})
    return density, cuts


def blocks(parts):
    def density(f):
        return sum((level for a, b, level in parts if a <= f <= b), mp.mpf(0))
    cuts = [mp.mpf(x) for a, b, _ in parts for x in (a, b)]
    return density, cuts


SPECTRA = {
    # A Q = 50 mode at 200 Hz under a flat input from 150 to 250 Hz: a sharp mode under a band-limited input.
    "narrow peak": sdof(mp.mpf(200), 50, mp.mpf("0.01"), 150, 250),
    # A flat response from 20 to 2000 Hz.
    "wide band": blocks([(20, 2000, mp.mpf(1))]),
    # Two flat blocks: 1 stress^2/Hz from 9 to 11 Hz and 0.25 from 95 to 105 Hz.
    "two modes": blocks([(9, 11, mp.mpf(1)), (95, 105, mp.mpf("0.25"))]),
    # A Q = 20 mode at 100 Hz under a flat input from 20 to 2000 Hz (alpha2 near 0.78).
    "Q 20 mode": sdof(mp.mpf(100), 20, mp.mpf("0.04"), 20, 2000),
}

# For the narrow-band limit only: a Q = 200 mode at 200 Hz under a flat input from 198 to 202 Hz.
SHARPER_PEAK = sdof(mp.mpf(200), 200, mp.mpf("0.01"), 198, 202)


def moments_of(spectrum):
    density, cuts = spectrum
    if len(cuts) > 2 and all(density((a + b) / 2) == density(a + (b - a) / 3) for a, b in zip(cuts, cuts[1:])):
        # flat blocks: exact
        out = {}
        for j in ORDERS:
            out[j] = sum(density((a + b) / 2) * (b**(j + 1) - a**(j + 1)) / (j + 1) for a, b in zip(cuts, cuts[1:]))
        return out
    return {j: mp.quad(lambda f: f**j * density(f), cuts) for j in ORDERS}


# ---- S-N curves: 1/N(S) ----

def curve(k, c, knee=None, k2=None):
    k, c = mp.mpf(k), mp.mpf(c)
    def per_cycle(s):
        if knee is None or s >= knee:
            return s**k / c
        if k2 is None:
            return mp.mpf(0)
        return knee**k / c * (s / knee)**k2  # N = C knee^-k (S / knee)^-k2
    return dict(k=k, c=c, knee=knee, k2=k2, per_cycle=per_cycle)


def expected_per_cycle(pdf, sn, scale):
    """The integral of pdf(S) / N(S) over S >= 0, cut at the knee and at multiples of the scale."""
    cuts = {mp.mpf(0), scale, 2 * scale, 4 * scale, 8 * scale, 16 * scale}
    if sn["knee"] is not None:
        cuts.add(mp.mpf(sn["knee"]))
    points = sorted(cuts) + [mp.inf]
    return mp.quad(lambda s: pdf(s) * sn["per_cycle"](s), points)


def rayleigh(scale):
    return lambda s: s / scale**2 * mp.exp(-s**2 / (2 * scale**2))


# ---- the estimators, each from its paper ----

def estimators(m, sn, t):
    m0, m075, m1, m15, m2, m4 = (m[j] for j in ORDERS)
    sigma = mp.sqrt(m0)
    nu0 = mp.sqrt(m2 / m0)
    nup = mp.sqrt(m4 / m2)
    a1 = m1 / mp.sqrt(m0 * m2)
    a2 = m2 / mp.sqrt(m0 * m4)
    a075 = m075 / mp.sqrt(m0 * m15)
    k = sn["k"]
    out = {}

    # Narrow band (Rayleigh amplitudes, one cycle per zero up-crossing).
    nb = nu0 * t * expected_per_cycle(rayleigh(sigma), sn, sigma)
    out["narrowband"] = nb

    # Steinberg's three bands, as he published them.
    out["steinberg"] = nu0 * t * (mp.mpf("0.683") * sn["per_cycle"](sigma) + mp.mpf("0.271") * sn["per_cycle"](2 * sigma)
                                  + mp.mpf("0.0433") * sn["per_cycle"](3 * sigma))

    # Dirlik (1985).
    xm = m1 / m0 * mp.sqrt(m2 / m4)
    g = a2
    d1 = 2 * (xm - g**2) / (1 + g**2)
    r = (g - xm - d1**2) / (1 - g - d1 + d1**2)
    d2 = (1 - g - d1 + d1**2) / (1 - r)
    d3 = 1 - d1 - d2
    q = mp.mpf(5) / 4 * (g - d3 - d2 * r) / d1
    def dirlik_pdf(s):
        z = s / sigma
        return (d1 / q * mp.exp(-z / q) + d2 * z / r**2 * mp.exp(-z**2 / (2 * r**2)) + d3 * z * mp.exp(-z**2 / 2)) / sigma
    out["dirlik"] = nup * t * expected_per_cycle(dirlik_pdf, sn, sigma)

    # Benasciutti and Tovo (2005), method 2: D = b D_LC + (1 - b) D_RC.
    b = (a1 - a2) * (mp.mpf("1.112") * (1 + a1 * a2 - (a1 + a2)) * mp.exp(mp.mpf("2.11") * a2) + (a1 - a2)) / (a2 - 1)**2
    b = min(max(b, mp.mpf(0)), mp.mpf(1))
    d_rc = nup * t * expected_per_cycle(rayleigh(a2 * sigma), sn, sigma)
    out["tovo-benasciutti"] = b * nb + (1 - b) * d_rc
    if sn["knee"] is None:  # the paper's closed form
        closed = (b + (1 - b) * a2**(k - 1)) * nb
        assert abs(closed / out["tovo-benasciutti"] - 1) < mp.mpf("1e-15"), "Tovo-Benasciutti's closed form"

    # Wirsching and Light (1980).
    eps = mp.sqrt(1 - a2**2)
    a = mp.mpf("0.926") - mp.mpf("0.033") * k
    bw = mp.mpf("1.587") * k - mp.mpf("2.323")
    out["wirsching-light"] = (a + (1 - a) * (1 - eps)**bw) * nb

    # Zhao and Baker (1992), Weibull parameters from alpha2.
    alpha = 8 - 7 * a2
    beta = mp.mpf("1.1") if a2 < mp.mpf("0.9") else mp.mpf("1.1") + 9 * (a2 - mp.mpf("0.9"))
    w = (1 - a2) / (1 - mp.sqrt(2 / mp.pi) * mp.gamma(1 + 1 / beta) * alpha**(-1 / beta))
    def zb_pdf(s):
        z = s / sigma
        return (w * alpha * beta * z**(beta - 1) * mp.exp(-alpha * z**beta) + (1 - w) * z * mp.exp(-z**2 / 2)) / sigma
    out["zhao-baker"] = nup * t * expected_per_cycle(zb_pdf, sn, sigma)

    # Benasciutti's alpha-0.75.
    out["alpha075"] = a075**2 * nb
    return out, dict(alpha1=a1, alpha2=a2, alpha075=a075, b=b, sigma=sigma)


def product(probe, m, sn, t):
    args = [probe] + [mp.nstr(m[j], 20) for j in ORDERS] + [str(t), mp.nstr(sn["k"], 20), mp.nstr(sn["c"], 20)]
    if sn["knee"] is not None:
        args.append(mp.nstr(mp.mpf(sn["knee"]), 20))
        if sn["k2"] is not None:
            args.append(mp.nstr(mp.mpf(sn["k2"]), 20))
    text = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    return {name: mp.mpf(value) for name, value in (line.split() for line in text.splitlines())}


def curves_for(sigma):
    """A plain curve, an endurance limit at 1.5 sigma and a knee at 2 sigma with slope 2k - 1 below it."""
    se = mp.nstr(mp.mpf("1.5") * sigma, 6)
    knee = mp.nstr(2 * sigma, 6)
    return [("k = 4, C = 1e12", curve(4, "1e12")),
            ("k = 4, C = 1e12, Se = " + se, curve(4, "1e12", mp.mpf(se))),
            ("k = 4, C = 1e12, knee " + knee + ", k2 = 7", curve(4, "1e12", mp.mpf(knee), 7)),
            ("k = 6, C = 1e16", curve(6, "1e16"))]


def main():
    table = "--table" in sys.argv
    probe = None if table else (sys.argv[1] if len(sys.argv) > 1 else None)
    if not table and probe is None:
        print(__doc__)
        return 2
    t = 1000
    failures = 0
    worst = mp.mpf(0)
    for title, spectrum in SPECTRA.items():
        m = moments_of(spectrum)
        sigma = mp.sqrt(m[0])
        for curve_title, sn in curves_for(sigma):
            expected, shape = estimators(m, sn, t)
            heading = (f"{title}: alpha1 {mp.nstr(shape['alpha1'], 6)}, alpha2 {mp.nstr(shape['alpha2'], 6)}, "
                       f"alpha0.75 {mp.nstr(shape['alpha075'], 6)}, b {mp.nstr(shape['b'], 6)}; {curve_title}, T = {t} s")
            print(("    // " if table else "") + heading)
            if table:  # a row of fatigue_test.cpp: moments m0, m1, m2, m4, m0.75, m1.5; curve; damages in table order
                moments = ", ".join(mp.nstr(m[j], 17) for j in (0, 1, 2, 4, ORDERS[1], ORDERS[3]))
                knee = mp.nstr(mp.mpf(sn["knee"]), 17) if sn["knee"] is not None else "0.0"
                k2 = mp.nstr(mp.mpf(sn["k2"]), 17) if sn["k2"] is not None else "kNone"
                sn_text = f"{mp.nstr(sn['k'], 17)}, {mp.nstr(sn['c'], 17)}, {knee}, {k2}"
                damages = ", ".join(mp.nstr(v, 15) for v in expected.values())
                print(f"    {{{{{moments}}},\n     {{{sn_text}}},\n     {{{damages}}}}},")
                continue
            got = product(probe, m, sn, t)
            for name, value in expected.items():
                error = abs(got[name] / value - 1) if value != 0 else abs(got[name])
                worst = max(worst, error)
                bad = not error <= TOLERANCE
                failures += bad
                print(f"  {name:17s} expected {mp.nstr(value, 12):>20s}  got {mp.nstr(got[name], 12):>20s}  "
                      f"relative error {mp.nstr(error, 3)}{'  <- FAILS' if bad else ''}")
    if table:
        return 0

    # Known limits: every estimator but Steinberg's (fixed bands, not a
    # bandwidth correction) tends to narrow-band as the bandwidth goes to 0.
    # Wirsching-Light's factor goes with eps = sqrt(1 - alpha2^2), still 0.08
    # at alpha2 = 0.997: it is held to 3 % on the sharper peak only.
    for title, spectrum, exempt in (("narrow peak", SPECTRA["narrow peak"], {"steinberg", "wirsching-light"}),
                                    ("sharper peak", SHARPER_PEAK, {"steinberg"})):
        m = moments_of(spectrum)
        a2 = m[2] / mp.sqrt(m[0] * m[4])
        assert a2 >= mp.mpf("0.99"), f"the {title}'s alpha2 is {a2}"
        spread = mp.mpf(0)
        for k in (3, 4, 6):
            got = product(probe, m, curve(k, "1e12"), t)
            for name, value in got.items():
                off = abs(value / got["narrowband"] - 1)
                if name in exempt:
                    continue
                spread = max(spread, off)
                if not off <= mp.mpf("0.03"):
                    print(f"  {title}, k = {k}: {name} is {mp.nstr(off * 100, 3)} % from narrow-band  <- FAILS")
                    failures += 1
        print(f"{title} (alpha2 {mp.nstr(a2, 6)}): every estimator but {' and '.join(sorted(exempt))} within "
              f"{mp.nstr(spread * 100, 3)} % of narrow-band for k = 3, 4, 6")
    for title in ("narrow peak", "wide band", "two modes"):
        m = moments_of(SPECTRA[title])
        sigma = mp.sqrt(m[0])
        plain = product(probe, m, curve(4, "1e12"), t)
        got = product(probe, m, curve(4, "1e12", 60 * sigma), t)
        for name, value in got.items():
            if not value <= mp.mpf("1e-90") * plain[name]:
                print(f"  {title}, endurance limit at 60 sigma: {name} gives {mp.nstr(value, 6)}, not 0  <- FAILS")
                failures += 1
    print("endurance limit at 60 sigma: every damage below 1e-90 of the plain curve's")

    print(f"worst relative error {mp.nstr(worst, 3)} (tolerance {mp.nstr(TOLERANCE, 3)}); "
          f"{'all agree' if failures == 0 else str(failures) + ' failures'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
