#!/usr/bin/env python3
"""Runs quarvel-random on profiles written as test standards write them
(levels, bands, slopes in dB/octave, an overall level, a level shift), on
durations (the expected peak stress and its margin) and on campaigns (the
governing run, the Miner sums, the life), and compares what it prints and
writes with figures worked out here, independently of the C++ code: the
profile resolved by its own reading of the lines, its moments by quadrature
(mpmath), the narrow-band damage by quadrature of the Rayleigh density.

usage: profile_campaign_check.py QUARVEL_RANDOM
Exit 0 when every figure agrees, 1 when one does not, 77 (skipped) when
mpmath is missing.
"""
import math
import os
import subprocess
import sys
import tempfile

try:
    import mpmath as mp
except ImportError as missing:
    print(f"skipped: {missing} (apt-get install python3-mpmath)")
    sys.exit(77)

mp.mp.dps = 30
failures = []


def check(what, ok, detail=""):
    print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + detail if detail else ''}")
    if not ok:
        failures.append(what)


def close(what, got, want, rel=0.0, abs_=0.0):
    ok = abs(got - want) <= max(rel * abs(want), abs_)
    check(what, ok, f"{got!r} against {mp.nstr(want, 12) if isinstance(want, mp.mpf) else want!r}")


# --- profiles ------------------------------------------------------------

def resolve(text):
    """Breakpoints [(f, G)] of a profile written with levels, bands and slopes.
    Levels stated govern; a slope gives the level at an end that has none."""
    levels = {}
    slopes = []  # (f1, f2, dB per octave)
    for line in text.splitlines():
        words = line.split("#")[0].replace(",", " ").split()
        if not words or words[0].lower() == "overall":
            continue
        if "-" in words[0][1:]:
            f1, f2 = (float(x) for x in words[0].split("-"))
            rest = "".join(words[1:])
            if rest.lower().endswith("db/oct") or rest.lower().endswith("db/octave"):
                slopes.append((f1, f2, float(rest[:rest.lower().index("db")])))
            else:
                levels[f1] = levels[f2] = float(rest)
        else:
            levels[float(words[0])] = float(words[1])
    frequencies = sorted(set(levels) | {f for s in slopes for f in s[:2]})
    pending = list(slopes)
    while pending:
        f1, f2, db = pending.pop(0)
        gain = mp.power(10, mp.mpf(db) * mp.log(mp.mpf(f2) / f1, 2) / 10)
        if f1 in levels and f2 not in levels:
            levels[f2] = mp.mpf(levels[f1]) * gain
        elif f2 in levels and f1 not in levels:
            levels[f1] = mp.mpf(levels[f2]) / gain
        elif f1 not in levels:
            pending.append((f1, f2, db))  # its level comes along a chain
    return [(f, mp.mpf(levels[f])) for f in frequencies]


def mean_square(points):
    total = mp.mpf(0)
    for (a, ga), (b, gb) in zip(points, points[1:]):
        s = mp.log(gb / ga) / mp.log(mp.mpf(b) / a)
        total += mp.quad(lambda f: ga * (f / a) ** s, [a, b])
    return total


BUILT_IN = {
    "gevs-qual": [(20, 0.026), (50, 0.16), (800, 0.16), (2000, 0.026)],
    "gevs-accept": [(20, 0.013), (50, 0.08), (800, 0.08), (2000, 0.013)],
    "navmat": [(20, 0.01), (80, 0.04), (350, 0.04), (2000, 0.007)],
}

# The published qualification and acceptance tables as they print them,
# and their slopes alone from the flat level.
TABLES = [
    ("gevs-qual", "gevs-qual.asd",
     "# qualification\n20 0.026\n20-50 +6 dB/oct\n50-800 0.16\n800-2000 -6 dB/oct\n2000 0.026\noverall 14.1 grms\n"),
    ("gevs-qual", "gevs-slopes.asd", "20-50 +6dB/oct\n50-800 0.16\n800-2000 -6dB/oct\n"),
    ("gevs-accept", "gevs-accept.asd",
     "20 0.013\n20-50 +6dB/oct\n50-800 0.08\n800-2000 -6dB/oct\n2000 0.013\noverall 10.0 grms\n"),
    ("navmat", "navmat.asd", "20-80 +3dB/oct\n80-350 0.04\n350-2000 -3dB/oct\noverall 6.06 grms\n"),
]

# --- the program -----------------------------------------------------------

program = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
if not program or not os.path.exists(program):
    print("usage: profile_campaign_check.py QUARVEL_RANDOM")
    sys.exit(2)


def row(f, h):
    def field(v):
        m, e = f"{v:.4e}".split("e")
        return f" {m + 'e' + e[0] + e[1:].zfill(3):>12}"
    return field(f) + field(h) + field(1.0) + field(1.0) + "  \r\n"


def run(folder, *args):
    done = subprocess.run([program, *args], cwd=folder, capture_output=True, text=True,
                          env=dict(os.environ, PATH=""))  # no gnuplot: no picture
    return done.returncode, done.stdout, done.stderr


def csv_rows(path):
    with open(path) as f:
        lines = f.read().splitlines()
    header = lines[0].split(",")
    return [dict(zip(header, line.split(","))) for line in lines[1:]]


def console_breakpoints(text):
    lines = text.splitlines()
    start = next(i for i, l in enumerate(lines) if "frequency (Hz)" in l) + 1
    points = []
    for line in lines[start:]:
        words = line.split()
        if len(words) != 2:
            break
        points.append((float(words[0]), float(words[1])))
    return points


with tempfile.TemporaryDirectory(prefix="quarvel-profiles-") as work:
    flat = os.path.join(work, "flat")
    os.mkdir(flat)
    with open(os.path.join(flat, "1_stressHH.dat"), "w", newline="") as f:
        f.write(row(10.0, 1.0) + row(3000.0, 1.0))  # |H|^2 = 1: the RMS stress is the Grms

    for built_in, name, text in TABLES:
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
        mine = resolve(text)
        for (f1, g1), (f2, g2) in zip(mine, BUILT_IN[built_in]):
            close(f"{name}: {f1} Hz to the table's rounding of {built_in}", float(g1), g2, abs_=0.0005)
        status, out, err = run(flat, "--asd", "../" + name)
        check(f"{name}: runs", status == 0, err.strip())
        printed = console_breakpoints(out)
        check(f"{name}: as many breakpoints printed", len(printed) == len(mine))
        for (f1, g1), (f2, g2) in zip(printed, mine):
            close(f"{name}: printed breakpoint at {f2} Hz", g1, float(g2), rel=5e-6)
        grms = mp.sqrt(mean_square(mine))
        overall = float(out.split(" overall ")[1].split()[0])
        close(f"{name}: printed overall Grms", overall, float(grms), rel=5e-4)
        rms = float(csv_rows(os.path.join(flat, "random.csv"))[0]["rms_stress"])
        close(f"{name}: RMS stress of |H|^2 = 1 is the Grms", rms, grms, rel=1e-9)
        check(f"{name}: no overall warning", "% above" not in out and "% below" not in out)

    # +3 dB: the mean square times 10^0.3, exactly.
    status, out, err = run(flat, "--asd", "gevs-accept")
    base = float(csv_rows(os.path.join(flat, "random.csv"))[0]["rms_stress"])
    status, out, err = run(flat, "--asd", "gevs-accept", "--level", "+3dB")
    shifted = float(csv_rows(os.path.join(flat, "random.csv"))[0]["rms_stress"])
    close("+3dB: mean square times 10^0.3", shifted ** 2 / base ** 2, 10 ** 0.3, rel=2e-9)
    close("+3dB: against the script's mean square", shifted ** 2,
          mean_square(resolve(TABLES[2][2])) * mp.power(10, mp.mpf("0.3")), rel=2e-9)


# --- peaks, margins and campaigns ---------------------------------------------

def moment(points, j, gain=1):
    """The j-th spectral moment of |H|^2 = gain times the profile."""
    total = mp.mpf(0)
    for (a, ga), (b, gb) in zip(points, points[1:]):
        s = mp.log(gb / ga) / mp.log(mp.mpf(b) / a)
        total += mp.quad(lambda f: gain * ga * (f / a) ** s * f ** j, [a, b])
    return total


def shifted(points, db):
    return [(f, g * mp.power(10, mp.mpf(db) / 10)) for f, g in points]


def davenport(sigma, nu0, seconds):
    """The expected largest peak over the duration; None where nu0 T <= e."""
    crossings = nu0 * seconds
    if crossings <= mp.e:
        return None
    root = mp.sqrt(2 * mp.log(crossings))
    return sigma * (root + mp.euler / root)


def narrowband(sigma, nu0, seconds, k, c):
    """nu0 T cycles of Rayleigh amplitudes, by quadrature of the density."""
    rayleigh = lambda s: s / sigma**2 * mp.exp(-s**2 / (2 * sigma**2))
    return nu0 * seconds / c * mp.quad(lambda s: s**k * rayleigh(s), [0, sigma, 5 * sigma, mp.inf])


def response(points, gain):
    m0, m2 = moment(points, 0, gain), moment(points, 2, gain)
    return mp.sqrt(m0), mp.sqrt(m2 / m0)


def number(text):
    return None if text == "n/a" else float(text)


K, C = 4, mp.mpf("1e20")
with tempfile.TemporaryDirectory(prefix="quarvel-campaign-") as work:
    def folder(name, gains):
        os.mkdir(os.path.join(work, name))
        for element, gain in gains.items():
            with open(os.path.join(work, name, f"{element}_stressHH.dat"), "w", newline="") as f:
                f.write(row(10.0, gain) + row(3000.0, gain))

    folder("a", {1: 1.0, 2: 4.0})
    folder("b", {1: 1.0})
    accept = BUILT_IN["gevs-accept"]
    navmat = BUILT_IN["navmat"]

    # The expected peak and the margins with a factor of safety.
    for seconds in ("60", "0.0001"):
        status, out, err = run(os.path.join(work, "a"), "--asd", "gevs-accept", "--duration", seconds,
                               "--allowable", "100", "--fs", "1.4")
        check(f"peak over {seconds} s: runs", status == 0, "" if status == 0 else err.strip())
        rows = {r["element"]: r for r in csv_rows(os.path.join(work, "a", "random.csv"))}
        for element, gain in ((1, 1), (2, 4)):
            sigma, nu0 = response(accept, gain)
            got = rows[str(element)]
            close(f"margin of element {element}", float(got["margin_of_safety"]), 100 / (mp.mpf("1.4") * 3 * sigma) - 1,
                  rel=1e-9)
            peak = davenport(sigma, nu0, mp.mpf(seconds))
            if peak is None:
                check(f"peak over {seconds} s of element {element}: n/a",
                      got["peak_stress"] == "n/a" and got["peak_margin_of_safety"] == "n/a", str(got))
                continue
            close(f"peak over {seconds} s of element {element}", number(got["peak_stress"]), peak, rel=1e-9)
            close(f"peak margin of element {element}", number(got["peak_margin_of_safety"]),
                  100 / (mp.mpf("1.4") * peak) - 1, rel=1e-9)

    def campaign(name, text, *options):
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
        status, out, err = run(work, "--campaign", name, "--sn", f"{K},{C}", "--methods", "narrowband",
                               "--output", name + ".out", *options)
        check(f"campaign {name}: runs", status == 0, "" if status == 0 else err.strip())
        rows = {r["element"]: r for r in csv_rows(os.path.join(work, name + ".out", "campaign.csv"))}
        return rows, out

    # Known answer: three identical runs are three times one run's damage.
    rows, _ = campaign("three.txt", "a gevs-accept 60 A\na gevs-accept 60 B\na gevs-accept 60 C\n")
    single = {r["element"]: r for r in csv_rows(os.path.join(work, "three.txt.out", "A.csv"))}
    for element, gain in ((1, 1), (2, 4)):
        got = rows[str(element)]
        close(f"three runs: element {element} damage is three times one run's", float(got["damage_narrowband"]),
              3 * float(single[str(element)]["damage_narrowband"]), rel=1e-9)
        sigma, nu0 = response(accept, gain)
        close(f"three runs: element {element} damage", float(got["damage_narrowband"]),
              3 * narrowband(sigma, nu0, 60, K, C), rel=1e-9)
        close(f"three runs: element {element} life", float(got["life_narrowband"]),
              180 / (3 * narrowband(sigma, nu0, 60, K, C)), rel=1e-9)

    # Levels, durations, profiles and an element missing from a run.
    plan = [("A", accept, 0, 60, {1: 1, 2: 4}), ("A-qual", shifted(accept, 3), 3, 120, {1: 1, 2: 4}),
            ("B", navmat, 0, 30, {1: 1})]
    rows, out = campaign("plan.txt", "a gevs-accept 60 A\na gevs-accept 120 +3dB A-qual\nb navmat 30 B\n",
                         "--allowable", "100", "--fs", "1.25")
    for element in (1, 2):
        damage, seconds, runs, worst = mp.mpf(0), 0, 0, None
        for name, points, db, duration, gains in plan:
            if element not in gains:
                continue
            sigma, nu0 = response(points, gains[element])
            damage += narrowband(sigma, nu0, duration, K, C)
            seconds += duration
            runs += 1
            if worst is None or 3 * sigma > worst[1]:
                worst = (name, 3 * sigma)
        got = rows[str(element)]
        check(f"campaign: element {element} governed by {worst[0]}", got["governing_run"] == worst[0], str(got))
        close(f"campaign: element {element} 3 sigma", float(got["three_sigma_stress"]), worst[1], rel=1e-9)
        close(f"campaign: element {element} margin", float(got["margin_of_safety"]),
              100 / (mp.mpf("1.25") * worst[1]) - 1, rel=1e-9)
        close(f"campaign: element {element} Miner sum", float(got["damage_narrowband"]), damage, rel=1e-9)
        close(f"campaign: element {element} life", float(got["life_narrowband"]), seconds / damage, rel=1e-9)
        check(f"campaign: element {element} in {runs} runs", got["runs"] == str(runs), got["runs"])
    said = out.count("warning: 1 element is not in every run") == 1
    check("campaign: the element missing from a run is said once", said, "" if said else out)

print(f"{len(failures)} failed" if failures else "all figures agree")
sys.exit(1 if failures else 0)
