#!/usr/bin/env python3
"""Checks the transfer files of a run against the report they came from.

    check_transfer_files.py REPORT DIR AXIS NODE

Reads the report on its own terms, without quarvel's code: the reference
node's acceleration along AXIS (1, 2, 3) from every acceleration block
whose frequency, in single precision, is at least 0.001; the elements of
the first stress block; each element's stress (the seventh real of its
first line) from every accepted stress block. In a block whose four title
lines say REAL/IMAGINARY each value is the magnitude of the real part and
of the imaginary part under it on the record's or the pair's second line. Then checks that DIR holds
one transfer file per element with one row per accepted frequency, and
that every row holds the frequency, stress and acceleration the report
printed (to the five digits a row keeps) and the transfer value
(386 x stress / acceleration)^2. Meant for reports in the layout that
bench/generate_report writes: all acceleration blocks first, values in
the solver's "%14.6E" fields. Prints a summary; exits 1 on a mismatch.
"""
import math
import struct
import sys

ACC = b"C O M P L E X   A C C E L"
STRESS = b"C O M P L E X   S T R E S S E S   I N   B A R   E L E M E N T S"


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def value(first, second, real_imaginary):
    """The value of a first-line number and the one under it on the second line."""
    if not real_imaginary:
        return float(first)
    return math.sqrt(float(first) ** 2 + float(second) ** 2)


def read_report(path, axis, node):
    accelerations = []  # (frequency, acceleration) per accepted block
    stresses = {}  # element -> list of stress per accepted stress block
    elements = []
    history = [b"", b""]
    with open(path, "rb") as report:
        lines = iter(report)
        for line in lines:
            if ACC in line or STRESS in line:
                tokens = history[0].split()
                frequency = single(float(tokens[6])) if len(tokens) >= 7 else 0.0
                real_imaginary = False
                for _ in range(4):
                    real_imaginary |= b"REAL/IMAGINARY" in next(lines)
                accepted = frequency >= 0.001
                if ACC in line:
                    for record in lines:
                        fields = record.split()
                        if not fields:
                            break
                        second = next(lines).split()  # the record's second line
                        if accepted and int(fields[0]) == node:
                            # The second line has neither the id nor the code.
                            accelerations.append(
                                (frequency, value(fields[1 + axis], second[axis - 1], real_imaginary)))
                else:
                    listing = not elements
                    for pair in lines:
                        if b"MAXIMUM" in pair:
                            break
                        fields = pair.split()
                        second = next(lines).split()
                        element = int(fields[0])
                        if listing:
                            elements.append(element)
                            stresses[element] = []
                        if accepted and element in stresses:
                            # The second line has no id.
                            stresses[element].append(value(fields[7], second[6], real_imaginary))
            history = [history[1], line]
    return accelerations, elements, stresses


def close(field, value):
    written = float(field)
    return abs(written - value) <= 5.1e-5 * abs(value) + 1e-300


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    report, folder, axis, node = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    accelerations, elements, stresses = read_report(report, axis, node)
    problems = 0
    rows_checked = 0
    for element in elements:
        path = "%s/%d_stressHH.dat" % (folder, element)
        try:
            content = open(path, "rb").read()
        except OSError as error:
            print("missing %s: %s" % (path, error))
            problems += 1
            continue
        if len(content) != 56 * len(accelerations):
            print("%s: %d bytes, want %d rows of 56" % (path, len(content), len(accelerations)))
            problems += 1
            continue
        values = stresses[element]
        for i, (frequency, acceleration) in enumerate(accelerations):
            row = content[56 * i:56 * i + 56]
            stress = values[i] if i < len(values) else 0.0
            fields = row[:52].split()
            transfer = (386.0 * stress / acceleration) ** 2 if acceleration else float("inf")
            ok = (row[52:] == b"  \r\n" and len(fields) == 4 and close(fields[0], frequency)
                  and close(fields[1], transfer) and close(fields[2], stress)
                  and close(fields[3], acceleration))
            rows_checked += 1
            if not ok:
                problems += 1
                if problems < 10:
                    print("%s row %d: %r, want %g %g %g %g" % (path, i, row, frequency, transfer, stress,
                                                              acceleration))
    print("checked %d transfer files, %d rows each (%d rows), against %d accepted frequencies: %s"
          % (len(elements), len(accelerations), rows_checked, len(accelerations),
             "all match" if problems == 0 else "%d problems" % problems))
    sys.exit(1 if problems else 0)


main()
