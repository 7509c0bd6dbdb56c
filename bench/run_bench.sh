#!/usr/bin/env bash
# Times quarvel on generated reports of several shapes against `wc -l` on
# the same files: the benchmark's model (few nodes per element), a large
# model (many nodes, most of the report node records), and a model of 814
# nodes and 332 elements whose stress lines, then also node records, stand
# in the narrower fields solvers print for large models, and the two
# extremes: few nodes and many frequencies, many nodes and few frequencies.
#
#   bench/run_bench.sh
#
# Settings come from the environment:
#   SHAPES="250x300x1024 1000x300x2560 814x332x1024:stress14 814x332x1024:narrow
#           20x300x512:stress14 5000x40x512:narrow"
#                    the reports, each NODESxELEMENTSxMiB[:LAYOUT]. LAYOUT
#                    gives the fields of the reals: solver (the default,
#                    "%15.6E" everywhere), stress14 (stress lines in
#                    "%14.4E"), narrow (node records too), or sW.D and rW.D
#                    (stress lines, node records in "%W.DE") joined by +,
#                    as in s12.3+r18.8
#   RUNS=5           timed runs of each program
#   CRLF=1           also time a CR LF copy of each report
#   FORM=ri          the reports' complex form: ri (real/imaginary, the
#                    generator's default) or mp (magnitude/phase)
#   SEED=1           generator seed
#   AXIS=3 REF_NODE=1               answers given to quarvel
#   BUILD=0          skip the release build and use the binaries as they are
#   QUARVEL=path     time another quarvel binary (default build/release/quarvel)
#   BASELINE=path    also time this quarvel binary, in turns with the other
#                    in the same runs (a build from before a change)
#
# Reports are cached in build/bench/ under a name made of their parameters
# and made again only when the generator is newer than the cached file.
# quarvel runs in a fresh directory below build/bench/ each time, since it
# writes its transfer files into the current directory; those directories
# are removed after every run.

set -euo pipefail
export LC_ALL=C

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SHAPES=${SHAPES:-250x300x1024 1000x300x2560 814x332x1024:stress14 814x332x1024:narrow 20x300x512:stress14 5000x40x512:narrow}
RUNS=${RUNS:-5}
CRLF=${CRLF:-0}
FORM=${FORM:-ri}
SEED=${SEED:-1}
AXIS=${AXIS:-3}
REF_NODE=${REF_NODE:-1}
BUILD=${BUILD:-1}

BENCH_DIR=$ROOT/build/bench
QUARVEL=${QUARVEL:-$ROOT/build/release/quarvel}
BASELINE=${BASELINE:-}
GENERATOR=$ROOT/build/release/bench/generate_report
BUILD_LOG=$BENCH_DIR/build.log

say() { printf '%s\n' "$*"; }
warn() { printf 'run_bench: %s\n' "$*" >&2; }
die() {
    warn "$*"
    exit 2
}

[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive integer (got '$RUNS')"
[[ $FORM == ri || $FORM == mp ]] || die "FORM must be ri or mp (got '$FORM')"
# The generator's options for a shape's LAYOUT word.
layout_options() {
    local word
    case $1 in
    solver) return ;;
    stress14) set -- s14.4 ;;
    narrow) set -- s14.4+r14.4 ;;
    esac
    local IFS=+
    for word in $1; do
        case $word in
        s*) printf -- '--stress-fields\n%s\n' "${word#s}" ;;
        r*) printf -- '--record-fields\n%s\n' "${word#r}" ;;
        esac
    done
}
for shape in $SHAPES; do
    [[ $shape =~ ^[1-9][0-9]*x[1-9][0-9]*x[1-9][0-9]*(:(solver|stress14|narrow|[sr][0-9]+\.[0-9]+(\+[sr][0-9]+\.[0-9]+)*))?$ ]] ||
        die "a shape is NODESxELEMENTSxMiB[:LAYOUT] (got '$shape')"
done
for name in SEED AXIS REF_NODE; do
    [[ ${!name} =~ ^[0-9]+$ ]] || die "$name must be a non-negative integer (got '${!name}')"
done

mkdir -p "$BENCH_DIR"

# Run directories still present on exit (interrupted runs) are removed.
RUN_DIRS=()
# shellcheck disable=SC2317  # called from the EXIT trap
cleanup() {
    local dir
    for dir in "${RUN_DIRS[@]}"; do [[ -n $dir ]] && rm -rf -- "$dir"; done
    rm -f -- "$BENCH_DIR"/*.rpt.partial.$$ "$BENCH_DIR/quarvel.stderr"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- build -------------------------------------------------------------------

if [[ $BUILD == 1 ]]; then
    say "building release (log: ${BUILD_LOG#"$ROOT"/})"
    if ! (cd "$ROOT" && cmake --preset release && cmake --build --preset release) >"$BUILD_LOG" 2>&1; then
        warn "release build failed; last lines of the log:"
        tail -n 15 "$BUILD_LOG" >&2 || true
        # The generator needs nothing from the rest of the tree.
        (cd "$ROOT" && cmake --build --preset release --target generate_report) >>"$BUILD_LOG" 2>&1 || true
        if [[ -x $QUARVEL ]]; then
            warn "timing the quarvel binary left by an earlier build; it may be out of date"
        fi
    fi
fi

if [[ ! -x $GENERATOR ]]; then
    # Not even the build tree could be configured: compile the generator by hand.
    GENERATOR=$BENCH_DIR/generate_report
    if [[ ! -x $GENERATOR || $ROOT/bench/generate_report.cpp -nt $GENERATOR ]]; then
        warn "compiling the report generator directly"
        "${CXX:-c++}" -std=c++20 -O2 -o "$GENERATOR" "$ROOT/bench/generate_report.cpp" ||
            die "cannot build the report generator"
    fi
fi

HAVE_QUARVEL=1
if [[ ! -x $QUARVEL ]]; then
    HAVE_QUARVEL=0
    warn "no quarvel binary at ${QUARVEL#"$ROOT"/}; timing wc -l only"
fi
# Each run starts in a directory of its own.
QUARVEL=$(realpath -- "$QUARVEL")
if [[ -n $BASELINE ]]; then
    [[ -x $BASELINE ]] || die "no baseline binary at $BASELINE"
    BASELINE=$(realpath -- "$BASELINE")
fi

TIME_TOOL=
if [[ -x /usr/bin/time ]] && /usr/bin/time -v true >/dev/null 2>&1; then
    TIME_TOOL=/usr/bin/time
else
    warn "/usr/bin/time -v is not available; peak memory will not be measured"
fi

# --- helpers -----------------------------------------------------------------

# Seconds since the epoch with microseconds.
now() { printf '%s' "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { if (NR % 2) printf "%.4f", v[(NR + 1) / 2]; else printf "%.4f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

human_size() {
    awk -v b="$1" 'BEGIN { if (b >= 2^30) printf "%.2f GiB", b / 2^30; else printf "%.1f MiB", b / 2^20 }'
}

report_path() { # $1: 0 for LF, 1 for CR LF
    local suffix=
    [[ $1 == 1 ]] && suffix=-crlf
    [[ $FORM == mp ]] && suffix+=-mp
    [[ $LAYOUT == solver ]] || suffix+=-${LAYOUT//+/-}
    printf '%s/report-%smb-seed%s-n%s-e%s%s.rpt' "$BENCH_DIR" "$REPORT_MB" "$SEED" "$NODES" "$ELEMENTS" "$suffix"
}

ensure_report() { # $1: path, $2: 0 or 1 for CR LF
    local path=$1 crlf=$2
    if [[ -s $path && ! $GENERATOR -nt $path ]]; then
        say "reusing $(basename "$path") ($(human_size "$(stat -c %s "$path")"))"
        return
    fi
    local need_kb available_kb
    need_kb=$(awk -v m="$REPORT_MB" 'BEGIN { printf "%d", m * 1024 * 1.05 + 1024 }')
    available_kb=$(df -Pk "$BENCH_DIR" | awk 'NR == 2 { print $4 }')
    if [[ -n $available_kb ]] && ((available_kb < need_kb)); then
        die "not enough disk space in $BENCH_DIR for a $REPORT_MB MiB report"
    fi
    local args=(--megabytes "$REPORT_MB" --seed "$SEED" --nodes "$NODES" --elements "$ELEMENTS")
    [[ $crlf == 1 ]] && args+=(--crlf)
    [[ $FORM == mp ]] && args+=(--magnitude-phase)
    local option
    while IFS= read -r option; do args+=("$option"); done < <(layout_options "$LAYOUT")
    local partial=$path.partial.$$
    say "generating $(basename "$path")"
    local start end
    start=$(now)
    "$GENERATOR" "${args[@]}" --output "$partial" || die "report generation failed"
    end=$(now)
    mv -f -- "$partial" "$path"
    say "  $(human_size "$(stat -c %s "$path")") in $(elapsed "$start" "$end") s"
}

# Runs quarvel binary $1 on report $2 in a fresh directory; stdout is
# discarded. Optional $3: file for /usr/bin/time -v output. Sets QUARVEL_RC,
# QUARVEL_SECONDS (wall), QUARVEL_CPU (user + system), QUARVEL_FILES and
# QUARVEL_ERRORS (first lines of its standard error).
run_quarvel() {
    local binary=$1 report=$2 time_file=${3:-} dir timing
    dir=$(mktemp -d "$BENCH_DIR/run.XXXXXX")
    RUN_DIRS+=("$dir")
    local prefix=()
    [[ -n $time_file ]] && prefix=("$TIME_TOOL" -v -o "$time_file")
    set +e
    timing=$( { time (cd "$dir" && printf '%s\n%s\n%s\n' "$report" "$AXIS" "$REF_NODE" |
        "${prefix[@]}" "$binary" >/dev/null 2>"$BENCH_DIR/quarvel.stderr"); } 2>&1)
    QUARVEL_RC=$?
    set -e
    read -r QUARVEL_SECONDS QUARVEL_CPU <<<"$timing"
    QUARVEL_FILES=$(find "$dir" -type f | wc -l)
    QUARVEL_ERRORS=$(head -n 5 "$BENCH_DIR/quarvel.stderr")
    rm -rf -- "$dir"
    RUN_DIRS=("${RUN_DIRS[@]/$dir/}")
}

# --- runs --------------------------------------------------------------------

ROWS=()
NOTES=()
ROW_FORMAT='%-36s %10s %9s %8s %10s %6s %8s %8s %6s %10s %6s'
STATUS=0

# `time` prints the wall time, then user + system CPU seconds.
TIMEFORMAT='%3R %3U %3S'
export TIMEFORMAT
cpu_sum() { awk -v u="$1" -v s="$2" 'BEGIN { printf "%.3f", u + s }'; }
ratio() { awk -v q="$1" -v w="$2" 'BEGIN { if (w > 0) printf "%.2fx", q / w; else print "-" }'; }

# The binaries timed: quarvel, and the baseline when one is given.
PROGRAMS=("$QUARVEL")
PROGRAM_NAMES=(quarvel)
if [[ -n $BASELINE ]]; then
    PROGRAMS+=("$BASELINE")
    PROGRAM_NAMES+=(baseline)
fi

bench_variant() { # $1: label, $2: 0 or 1 for CR LF
    local label=$1 crlf=$2 report
    report=$(report_path "$crlf")
    ensure_report "$report" "$crlf"
    local size
    size=$(stat -c %s "$report")

    say "warming the page cache"
    cat -- "$report" >/dev/null

    local wc_times=() wc_cpus=() i k timing lines wall user sys
    # Per program: its runs' wall and CPU seconds, space-separated, and its state.
    local walls=() cpus=() states=() files=()
    for k in "${!PROGRAMS[@]}"; do
        walls[k]=
        cpus[k]=
        states[k]=ok
        files[k]=-
        [[ $HAVE_QUARVEL == 1 ]] || states[k]="not built"
    done
    for ((i = 1; i <= RUNS; i++)); do
        timing=$( { time wc -l <"$report" >"$BENCH_DIR/wc.out"; } 2>&1)
        lines=$(<"$BENCH_DIR/wc.out")
        read -r wall user sys <<<"$timing"
        wc_times+=("$wall")
        wc_cpus+=("$(cpu_sum "$user" "$sys")")
        local line="  run $i/$RUNS  wc -l $wall s"
        # The programs take turns at going first, so that neither always
        # follows wc.
        local order=("${!PROGRAMS[@]}")
        ((i % 2 == 0)) && order=($(printf '%s\n' "${order[@]}" | tac))
        for k in "${order[@]}"; do
            [[ ${states[k]} == ok ]] || continue
            run_quarvel "${PROGRAMS[k]}" "$report"
            if ((QUARVEL_RC != 0)); then
                states[k]="failed (exit $QUARVEL_RC)"
                line+="  ${PROGRAM_NAMES[k]} failed with exit status $QUARVEL_RC"
                [[ -n $QUARVEL_ERRORS ]] && line+=$'\n'"$(sed 's/^/    | /' <<<"$QUARVEL_ERRORS")"
                STATUS=1
            else
                read -r user sys <<<"$QUARVEL_CPU"
                walls[k]+=" $QUARVEL_SECONDS"
                cpus[k]+=" $(cpu_sum "$user" "$sys")"
                files[k]=$QUARVEL_FILES
                line+="  ${PROGRAM_NAMES[k]} $QUARVEL_SECONDS s"
            fi
        done
        say "$line"
    done
    rm -f -- "$BENCH_DIR/wc.out"

    local wc_median wc_cpu
    wc_median=$(median "${wc_times[@]}")
    wc_cpu=$(median "${wc_cpus[@]}")
    for k in "${!PROGRAMS[@]}"; do
        local name=$label wall_median=- cpu_median=- wall_ratio=- cpu_ratio=- rss=-
        [[ $k == 0 ]] || name+=" (${PROGRAM_NAMES[k]})"
        if [[ ${states[k]} == ok ]]; then
            # shellcheck disable=SC2086  # the runs' figures, one word each
            wall_median=$(median ${walls[k]})
            # shellcheck disable=SC2086
            cpu_median=$(median ${cpus[k]})
            wall_ratio=$(ratio "$wall_median" "$wc_median")
            cpu_ratio=$(ratio "$cpu_median" "$wc_cpu")
            if [[ -n $TIME_TOOL ]]; then
                local time_file=$BENCH_DIR/quarvel.time
                run_quarvel "${PROGRAMS[k]}" "$report" "$time_file"
                if ((QUARVEL_RC == 0)); then
                    rss=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); printf "%.1f MiB", $2 / 1024 }' "$time_file")
                    [[ -n $rss ]] || rss=-
                fi
                rm -f -- "$time_file"
            fi
            wall_median+=" s"
            cpu_median+=" s"
            if [[ ${files[k]} == 0 ]]; then
                NOTES+=("$name: quarvel exited normally but wrote no transfer files; its time leaves out the stress pass")
            fi
        else
            wall_median=${states[k]}
        fi
        # shellcheck disable=SC2059  # one format for the header and the rows
        ROWS+=("$(printf "$ROW_FORMAT" "$name" "$(human_size "$size")" "$lines" "$wc_median s" \
            "$wall_median" "$wall_ratio" "$wc_cpu s" "$cpu_median" "$cpu_ratio" "$rss" "${files[k]}")")
    done
}

for shape in $SHAPES; do
    LAYOUT=solver
    [[ $shape == *:* ]] && LAYOUT=${shape#*:}
    IFS=x read -r NODES ELEMENTS REPORT_MB <<<"${shape%%:*}"
    say "quarvel benchmark: ${REPORT_MB} MiB report, $NODES nodes, $ELEMENTS elements, layout $LAYOUT, form $FORM, seed $SEED, $RUNS runs"
    bench_variant "$NODES n $ELEMENTS e $LAYOUT LF" 0
    if [[ $CRLF == 1 ]]; then
        bench_variant "$NODES n $ELEMENTS e $LAYOUT CR LF" 1
    fi
done

say ""
# shellcheck disable=SC2059
printf "$ROW_FORMAT\n" "shape" "size" "lines" "wc -l" "quarvel" "q/wc" "wc CPU" "q CPU" "q/wc" "peak RSS" "files"
for row in "${ROWS[@]}"; do say "$row"; done
say "(medians of $RUNS alternating runs, warm page cache; wall seconds, then user + system CPU seconds,"
say " which the other work on a shared machine disturbs less; files = transfer files quarvel wrote)"
for note in "${NOTES[@]}"; do warn "$note"; done

if [[ $HAVE_QUARVEL == 0 ]]; then
    STATUS=1
fi
exit "$STATUS"
