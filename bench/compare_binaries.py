#!/usr/bin/python3
"""Runs two quarvel binaries on the same reports and answers and compares
everything each run gives: standard output, standard error, exit status and
every file left in its folder, byte for byte. A change that must not alter
behaviour is checked so: the binary before it against the binary after it.

    bench/compare_binaries.py [OLD [NEW]]

OLD and NEW are each a quarvel binary or a git revision of this repository,
which is built (release settings, the program alone) from its committed
files in build/compare/. Defaults: OLD is main, NEW is build/release/quarvel
(the working tree's release build).

The reports: the example with several answers and both answer forms, its
CR LF copy, the fuzz corpus and its regressions (each input split as the
fuzz target splits it), reports of the benchmark generator's shapes in a
few sizes, seeds and field layouts and their CR LF copies, the hostile reports of
bench/hostile_inputs.sh, and the failure paths (missing report, a folder, a
read that fails, answers that are not valid, transfer files that cannot be
written).

Settings come from the environment:
  HOSTILE=0         leave out the hostile reports (large; made once, cached)
  SHAPES="250x300x3 1000x300x3 250x300x1 ..."   generated reports,
                    NODESxELEMENTSxMiB[:LAYOUT], LAYOUT as bench/run_bench.sh
                    has it (solver, stress14, narrow, or sW.D and rW.D
                    joined by +)
  SEEDS="1 2"       generator seeds
  TIMEOUT=300       seconds a run may take

Both runs of a case happen in the same folder, one after the other, so that
a message naming the folder reads the same. Prints one line per group of
cases and every difference; exits 1 when any case differs, 2 when it cannot
run.
"""

import hashlib
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build", "compare")
TIMEOUT = int(os.environ.get("TIMEOUT", "300"))
REPORT_TIME = 1765000000 * 10**9  # the modification time every copied report is given, in nanoseconds


# The generated reports: both model shapes in the solver's fields, and the
# stress lines and node records in other field widths and mantissas.
DEFAULT_SHAPES = ("250x300x3 1000x300x3 250x300x1 250x300x2:stress14 814x332x3:narrow "
                  "60x40x1:s12.3+r18.8 60x40x1:s18.8+r12.4 60x40x1:s16.5+r13.5 60x40x1:s17.3+r16.8")


def layout_options(layout):
    """The generator's options for a shape's LAYOUT word."""
    layout = {"": "", "solver": "", "stress14": "s14.4", "narrow": "s14.4+r14.4"}.get(layout, layout)
    options = []
    for word in filter(None, layout.split("+")):
        options += ["--stress-fields" if word[0] == "s" else "--record-fields", word[1:]]
    return options


def die(message):
    print("compare_binaries: " + message, file=sys.stderr)
    sys.exit(2)


def binary_of(what):
    """A binary given by path, or the quarvel built from a git revision."""
    if os.path.isfile(what) and os.access(what, os.X_OK):
        return os.path.abspath(what)
    try:
        sha = subprocess.run(["git", "-C", ROOT, "rev-parse", "--verify", what + "^{commit}"], check=True,
                             capture_output=True, text=True).stdout.strip()
    except subprocess.CalledProcessError:
        die("%s is neither a binary nor a git revision" % what)
    build = os.path.join(WORK, "rev-" + sha[:12])
    program = os.path.join(build, "build", "quarvel")
    if os.access(program, os.X_OK):
        return program
    source = os.path.join(build, "source")
    shutil.rmtree(build, ignore_errors=True)
    os.makedirs(source)
    archive = subprocess.run(["git", "-C", ROOT, "archive", sha], check=True, capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", source], input=archive, check=True)
    print("building quarvel of %s (%s) in %s" % (what, sha[:12], os.path.relpath(build, ROOT)), flush=True)
    log = open(os.path.join(build, "build.log"), "w")
    for command in (["cmake", "-S", source, "-B", os.path.join(build, "build"), "-G", "Ninja",
                     "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON",
                     "-DQUARVEL_TESTS=OFF", "-DQUARVEL_BENCH=OFF"],
                    ["cmake", "--build", os.path.join(build, "build"), "--target", "quarvel", "-j", "2"]):
        if subprocess.run(command, stdout=log, stderr=subprocess.STDOUT).returncode != 0:
            die("the build of %s failed; see %s" % (what, log.name))
    return program


def generator():
    path = os.path.join(ROOT, "build", "release", "bench", "generate_report")
    if not os.access(path, os.X_OK):
        subprocess.run(["cmake", "--build", "--preset", "release", "--target", "generate_report"], cwd=ROOT,
                       check=True, stdout=subprocess.DEVNULL)
    return path


def crlf_copy(path):
    copy = path[:-4] + "-crlf.rpt"
    if not os.path.exists(copy) or os.path.getmtime(copy) < os.path.getmtime(path):
        data = open(path, "rb").read()
        open(copy + ".tmp", "wb").write(data.replace(b"\n", b"\r\n"))
        os.replace(copy + ".tmp", copy)
    return copy


class Case:
    """One run: a report copied in as report.rpt (or none), standard input,
    arguments, and a set-up of the folder."""

    def __init__(self, group, name, report=None, answers="report.rpt 3 1\n", arguments=(), setup=None,
                 report_bytes=None):
        self.group, self.name = group, name
        self.report, self.report_bytes = report, report_bytes
        self.answers, self.arguments, self.setup = answers, list(arguments), setup


def cases():
    example = os.path.join(ROOT, "tests", "fixtures", "plate", "plate.rpt")
    os.makedirs(WORK, exist_ok=True)
    for name in sorted(n for n in os.listdir(os.path.join(ROOT, "examples")) if n.endswith(".rpt")):
        report = os.path.join(ROOT, "examples", name)
        report_crlf = os.path.join(WORK, name)
        shutil.copyfile(report, report_crlf)
        report_crlf = crlf_copy(report_crlf)
        for answers in ("3 1", "1 1", "2 2", "3 4", "Z 1", "3 999", "4 1", "3 x", "3", ""):
            yield Case("example", "%s, answers '%s'" % (name, answers), report, "report.rpt %s\n" % answers)
            yield Case("example", "%s CR LF, answers '%s'" % (name, answers), report_crlf,
                       "report.rpt %s\n" % answers)
    yield Case("example", "arguments", example, "", ["report.rpt", "3", "1"])
    yield Case("example", "arguments, axis word", example, "", ["report.rpt", "y", "+2"])
    yield Case("example", "help", None, "", ["--help"])
    yield Case("example", "version", None, "", ["--version"])
    yield Case("example", "wrong arguments", None, "", ["a", "b"])

    for folder in ("corpus", "regressions"):
        directory = os.path.join(ROOT, "fuzz", folder)
        for name in sorted(os.listdir(directory)) if os.path.isdir(directory) else []:
            if name.startswith("."):
                continue  # a placeholder that keeps the folder in git
            data = open(os.path.join(directory, name), "rb").read()
            split = data.find(b"\0", 0, 65)
            if split < 0:
                answers, report = b"3 1\n", data
            else:
                answers, report = data[:split], data[split + 1:]
            yield Case("fuzz " + folder, name, answers=(b"report.rpt " + answers).decode("latin-1"),
                       report_bytes=report)

    make = generator()
    for shape in os.environ.get("SHAPES", DEFAULT_SHAPES).split():
        size, _, layout = shape.partition(":")
        nodes, elements, megabytes = size.split("x")
        for seed in os.environ.get("SEEDS", "1 2").split():
            path = os.path.join(WORK, "gen-%s-seed%s.rpt" % (shape, seed))
            if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(make):
                subprocess.run([make, "--output", path + ".tmp", "--megabytes", megabytes, "--seed", seed,
                                "--nodes", nodes, "--elements", elements] + layout_options(layout),
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                os.replace(path + ".tmp", path)
            for copy in (path, crlf_copy(path)):
                for answers in ("3 1", "1 7"):
                    yield Case("generated", "%s %s" % (os.path.basename(copy), answers), copy,
                               "report.rpt %s\n" % answers)

    if os.environ.get("HOSTILE", "1") != "0":
        listing = subprocess.run(["bash", os.path.join(ROOT, "bench", "hostile_inputs.sh"), "--reports"],
                                 check=True, capture_output=True, text=True, env=dict(os.environ, BUILD="0"))
        for path in listing.stdout.split():
            yield Case("hostile", os.path.basename(path), path)

    def directory(name):
        return lambda folder: os.mkdir(os.path.join(folder, name))

    def symlink(target, name):
        return lambda folder: os.symlink(target, os.path.join(folder, name))

    yield Case("failure", "report missing", None, "missing.rpt 3 1\n")
    yield Case("failure", "report is a folder", None, "folder.rpt 3 1\n", setup=directory("folder.rpt"))
    yield Case("failure", "report read fails", None, "/proc/self/mem 3 1\n")
    yield Case("failure", "report is /dev/zero", None, "/dev/zero 3 1\n")
    yield Case("failure", "transfer file is a folder", example, setup=directory("101_stressHH.dat"))
    yield Case("failure", "transfer file is /dev/full", example, setup=symlink("/dev/full", "102_stressHH.dat"))


def snapshot(folder):
    """Every entry of the folder: a file's bytes by hash, a link's target,
    a folder as such."""
    entries = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.islink(path):
            entries[name] = "link to " + os.readlink(path)
        elif os.path.isdir(path):
            entries[name] = "folder"
        else:
            entries[name] = hashlib.sha256(open(path, "rb").read()).hexdigest()
    return entries


def run(program, case, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    if case.report is not None:
        shutil.copyfile(case.report, os.path.join(folder, "report.rpt"))
    if case.report_bytes is not None:
        open(os.path.join(folder, "report.rpt"), "wb").write(case.report_bytes)
    if os.path.exists(os.path.join(folder, "report.rpt")):
        # One modification time for both runs: the run record holds it, to
        # the second, and two copies made a moment apart may straddle one.
        os.utime(os.path.join(folder, "report.rpt"), ns=(REPORT_TIME, REPORT_TIME))
    open(os.path.join(folder, "other.dat"), "wb").write(b"kept\n")
    if case.setup is not None:
        case.setup(folder)
    try:
        done = subprocess.run([program] + case.arguments, cwd=folder, input=case.answers.encode("latin-1"),
                              capture_output=True, timeout=TIMEOUT)
        status = done.returncode
        output, errors = done.stdout, done.stderr
    except subprocess.TimeoutExpired:
        status, output, errors = "timed out", b"", b""
    files = snapshot(folder)
    return {"exit status": status, "standard output": output, "standard error": errors, "files": files}


def first_difference(a, b):
    if isinstance(a, bytes):
        at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
        return "first difference at byte %d: %r / %r" % (at, a[max(0, at - 40):at + 40], b[max(0, at - 40):at + 40])
    if isinstance(a, dict):
        names = sorted(name for name in set(a) | set(b) if a.get(name) != b.get(name))
        return "the files %s" % ", ".join(names)
    return "%r / %r" % (a, b)


def main():
    old = binary_of(sys.argv[1] if len(sys.argv) > 1 else "main")
    new = binary_of(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "release", "quarvel"))
    print("old: %s\nnew: %s" % (os.path.relpath(old, ROOT), os.path.relpath(new, ROOT)), flush=True)
    folder = os.path.join(WORK, "run")
    counts, differences = {}, []
    for case in cases():
        outcomes = [run(program, case, folder) for program in (old, new)]
        shutil.rmtree(folder, ignore_errors=True)
        total, differing = counts.get(case.group, (0, 0))
        unequal = [part for part in outcomes[0] if outcomes[0][part] != outcomes[1][part]]
        counts[case.group] = (total + 1, differing + (1 if unequal else 0))
        for part in unequal:
            differences.append("%s / %s: %s differs: %s" % (case.group, case.name, part,
                                                            first_difference(outcomes[0][part], outcomes[1][part])))
    for group, (total, differing) in counts.items():
        print("%-20s %4d cases  %s" % (group, total, "all the same" if differing == 0 else "%d DIFFER" % differing))
    for line in differences:
        print(line)
    print("no difference" if not differences else "%d differences" % len(differences))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
