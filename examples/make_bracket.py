#!/usr/bin/env python3
"""Writes examples/bracket.rpt, the bundled example report.

The report is what a finite-element solver prints for a complex
frequency-response run of a small model: an aluminium bracket that carries an
electronics unit, bolted to a shaker table and driven along Z with a base
acceleration of 1 g (386.0 in/s^2) at every frequency. Units are inches,
pounds and seconds: accelerations in in/s^2 (rotations in rad/s^2), stresses
in psi, phases in degrees.

The model is modal. Four modes between 200 and 1600 Hz, each with a quality
factor Q between 12 and 30 (damping ratio 1/(2Q)), respond to the base
motion. With r = f/fn and D(f) = 1 / (1 - r^2 + i r/Q), the response of
mode k to a base acceleration a_b is a_b D_k(f), so that

  node acceleration   a_n = a_b (1 + sum_k p_nk r_k^2 D_k)   (absolute)
  element stress      s_e = (a_b / 1 g) sum_k S_ek D_k

p_nk is node n's share of mode k (participation times mode shape), S_ek the
stress of element e, in psi, that mode k gives under a static 1 g. At a
resonance D is about -iQ, so an element's stress there is about Q S_ek.

The sweep runs over 20-2000 Hz: a logarithmic grid, 70 points, plus 21
points evenly spread over three half-power bandwidths (fn/Q each) around
every mode, so that at least five fall in every half-power band. The script
checks this on the responses themselves, and prints each element's peak
stress and its RMS stress under a flat 0.16 g^2/Hz estimated mode by mode
(Miles' equation), for reference.

The layout is the one the example report has always had: a page title, the
frequency line, the header, then one record of two lines (magnitudes, then
phases) per node or element; all acceleration blocks before all stress
blocks, and the solver's closing line. The output depends on nothing but
this script: run it with /usr/bin/python3 from any folder.

With --axes it writes instead the report of the same bracket shaken along
X, Y and Z in turn, as three subcases of one run (subcase 1 along X, 2
along Y, 3 along Z): each subcase's acceleration blocks, then its stress
blocks, then the next subcase's. A mode's share of the motion and its
stresses depend on the axis (AXIS_SHARE); along Z they are the example's,
so subcase 3 holds the example's blocks.

  make_bracket.py [OUTPUT]          (default: bracket.rpt beside this script)
  make_bracket.py --axes OUTPUT     the three-axis report
"""

import cmath
import math
import os
import sys

G = 386.0  # in/s^2: the base input, 1 g

# (frequency Hz, Q) of each mode.
MODES = [(212.0, 18.0), (487.0, 24.0), (933.0, 30.0), (1540.0, 12.0)]

# Node identifier and its share of each mode's motion along Z (p_nk). Node 1
# is the base, where the input is applied: it does not respond.
NODES = [
    (1, [0.0, 0.0, 0.0, 0.0]),
    (2, [1.25, 0.30, 0.10, 0.05]),
    (3, [0.85, -0.60, 0.22, 0.10]),
    (4, [0.40, 0.95, -0.50, 0.20]),
    (5, [0.15, 0.30, 0.80, -0.40]),
]

# Element identifier and the static stress, psi per g, of each mode (S_ek)
# at the element's most stressed recovery point, end B point 2.
ELEMENTS = [
    (101, [255.0, -38.0, 12.0, 4.0]),
    (102, [180.0, 55.0, -14.0, 6.0]),
    (103, [108.0, -24.0, 28.0, -8.0]),
    (104, [40.0, 88.0, 18.0, 9.0]),
    (105, [16.0, -26.0, 64.0, 14.0]),
    (106, [2.5, 1.6, -1.2, 3.8]),
]

# The other recovery points of an element, as fractions of end B point 2
# (a negative fraction is in opposite phase): end A S1 S2 S3 S4, axial,
# end B S1 S2 S3.
RECOVERY = [0.35, 0.55, -0.35, -0.55, 0.04, 0.60, 1.00, -0.60]

# Cross-axis motion of a node (T1, T2) and its rotations (R1, R2, R3, in
# rad/s^2 per in/s^2 of its Z response), as fractions of its response.
CROSS = [0.06, 0.03]
ROTATION = [0.004, 0.0025, 0.0]

# How much each mode takes part in a shake along X, Y and Z: the factor on
# its node shares and its stresses. Along Z they are the example's; the
# second mode takes more part along Y, the third along X.
AXIS_SHARE = {
    "X": [1.0, 0.6, 1.2, 0.6],
    "Y": [0.6, 1.3, 0.8, 0.8],
    "Z": [1.0, 1.0, 1.0, 1.0],
}

TITLE = "     BRACKET RANDOM VIBRATION STUDY - BASE INPUT 1 G Z"
AXES_TITLE = "     BRACKET RANDOM VIBRATION STUDY - BASE INPUT 1 G X, Y, Z"
DATE = "DECEMBER  11, 2026"


def modal(f, fn, q):
    r = f / fn
    return 1.0 / complex(1.0 - r * r, r / q)


def sweep():
    low, high, points = 20.0, 2000.0, 70
    grid = {round(low * (high / low) ** (i / (points - 1)), 2) for i in range(points)}
    for fn, q in MODES:
        width = fn / q
        for i in range(21):
            grid.add(round(fn + width * (-1.5 + 3.0 * i / 20), 2))
    return sorted(grid)


def acceleration(node, f, axis="Z"):  # complex, in/s^2, along the shake's axis
    shares = dict(NODES)[node]
    return G * (1.0 + sum(p * a * (f / fn) ** 2 * modal(f, fn, q)
                          for p, a, (fn, q) in zip(shares, AXIS_SHARE[axis], MODES)))


def stress(element, f, axis="Z"):  # complex, psi, at end B point 2
    static = dict(ELEMENTS)[element]
    return sum(s * a * modal(f, fn, q) for s, a, (fn, q) in zip(static, AXIS_SHARE[axis], MODES))


def number(x):
    return " %14.6E" % x


def phase(z):
    return math.degrees(cmath.phase(z)) if z != 0 else 0.0


def block_lines(page, f, header, columns, records, title=TITLE, subcase=1):
    lines = [
        "%s%s%s    PAGE %5d" % (title, " " * (75 - len(title)), DATE, page),
        " ",
        "     FORCED RESPONSE   SUBCASE %d   AT FREQUENCY %14.6E" % (subcase, f),
        " ",
        header,
        "                                                (MAGNITUDE/PHASE)",
        " ",
    ] + columns
    return lines + records


def node_records(f, axis="Z"):
    records = []
    for node, _ in NODES:
        z = acceleration(node, f, axis)
        # The response along the shake's axis, the cross-axis motion along
        # the other two, in the order of the example's Z shake.
        others = {"X": [z, z * CROSS[0], z * CROSS[1]], "Y": [z * CROSS[0], z, z * CROSS[1]],
                  "Z": [z * CROSS[0], z * CROSS[1], z]}[axis]
        values = others + [z * k for k in ROTATION]
        records.append("%13d%8d%s" % (node, 1, "".join(number(abs(v)) for v in values)))
        records.append("%21s%s" % ("", "".join(number(phase(v)) for v in values)))
    return records


def element_records(f, axis="Z"):
    records, most = [], [0.0, 0.0]
    for element, _ in ELEMENTS:
        s = stress(element, f, axis)
        values = [s * k for k in RECOVERY]
        records.append("%11d%s" % (element, "".join(number(abs(v)) for v in values)))
        records.append("%11s%s" % ("", "".join(number(phase(v)) for v in values)))
        most[0] = max([most[0]] + [abs(v) for v in values[:5]])
        most[1] = max([most[1]] + [abs(v) for v in values[5:]])
    records.append("      MAXIMUM      END-A %s    END-B %s" % (number(most[0]).strip().rjust(14),
                                                             number(most[1]).strip().rjust(14)))
    return records


def report(frequencies, axes=("Z",)):
    acc_header = "                             C O M P L E X   A C C E L E R A T I O N S"
    acc_columns = [
        "      POINT ID.   CODE      T1             T2             T3             R1"
        "             R2             R3",
        " ",
    ]
    stress_header = "                 C O M P L E X   S T R E S S E S   I N   B A R   E L E M E N T S"
    stress_columns = [
        "    ELEMENT       END-A S1       END-A S2       END-A S3       END-A S4         AXIAL"
        "       END-B S1       END-B S2       END-B S3",
        "      ID.",
    ]
    lines, page = [], 0
    title = TITLE if axes == ("Z",) else AXES_TITLE
    for subcase, axis in enumerate(axes, start=1):
        for f in frequencies:
            page += 1
            lines += block_lines(page, f, acc_header, acc_columns, node_records(f, axis), title, subcase) + [" "]
        for f in frequencies:
            page += 1
            lines += block_lines(page, f, stress_header, stress_columns, element_records(f, axis), title,
                                 subcase) + [" "]
    lines.append("     TOTAL WARNINGS =     0")
    return "\n".join(lines) + "\n"


def half_power_band(values, f_of, peak):
    """The frequencies, found on a fine grid, where |values| falls to
    peak/sqrt(2) either side of the peak at index `peak`."""
    level = abs(values[peak]) / math.sqrt(2.0)
    ends = []
    for step in (-1, 1):
        i = peak
        while 0 <= i + step < len(values) and abs(values[i + step]) > level:
            i += step
        ends.append(f_of(i))
    return ends


def check(frequencies):
    """Five sweep points at least in every half-power band of every
    resonance peak that an element's stress or a node's acceleration shows."""
    fine = [20.0 * 100.0 ** (i / 50000) for i in range(50001)]
    responses = [(f"element {e}", lambda f, e=e: stress(e, f)) for e, _ in ELEMENTS]
    responses += [(f"node {n}", lambda f, n=n: acceleration(n, f)) for n, _ in NODES[1:]]
    for name, response in responses:
        values = [abs(response(f)) for f in fine]
        for i in range(1, len(fine) - 1):
            if values[i] > values[i - 1] and values[i] >= values[i + 1]:
                if values[i] < 0.2 * max(values):  # not a resonance the curve shows
                    continue
                low, high = half_power_band(values, lambda k: fine[k], i)
                inside = sum(1 for f in frequencies if low <= f <= high)
                if inside < 5:
                    sys.exit(f"{name}: only {inside} sweep points in the half-power band {low:.1f}-{high:.1f} Hz")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    arguments = sys.argv[1:]
    axes = ("Z",)
    if arguments[:1] == ["--axes"]:
        if len(arguments) != 2:
            sys.exit("usage: make_bracket.py [OUTPUT] | --axes OUTPUT")
        axes, arguments = ("X", "Y", "Z"), arguments[1:]
    output = arguments[0] if arguments else os.path.join(here, "bracket.rpt")
    frequencies = sweep()
    check(frequencies)
    with open(output, "w", newline="\n") as file:
        file.write(report(frequencies, axes))
    print(f"{output}: {len(frequencies)} frequencies, {frequencies[0]}-{frequencies[-1]} Hz"
          + (", subcases 1-3 along X, Y, Z" if len(axes) == 3 else ""))
    for element, static in ELEMENTS:
        peak = max(abs(stress(element, f)) for f in frequencies)
        miles = math.sqrt(sum((math.pi / 2) * fn * q * 0.16 * s * s for s, (fn, q) in zip(static, MODES)))
        print(f"  element {element}: peak {peak:7.0f} psi, RMS about {miles:6.0f} psi under 0.16 g^2/Hz")


if __name__ == "__main__":
    main()
