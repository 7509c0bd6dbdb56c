#!/usr/bin/env bash
# Shows that a report of any size is read to its end.
#
#   bench/any_size.sh
#
# 1. A large model's report from generate_report (NODES=1000 nodes and
#    ELEMENTS=300 elements per block, REPORT_MB=2560 MiB, all acceleration
#    blocks first): times quarvel against `wc -l` on the same file, takes
#    quarvel's peak memory, and checks every transfer file against the
#    report with check_transfer_files.py.
# 2. A report of more than 2^31 lines (one element, then LINES empty lines,
#    2,200,000,000 by default): the closing diagnostic must print the full
#    count, which a 32-bit counter would wrap.
#
# Reports are kept in build/bench/ and made again only when missing. Needs
# about 5 GiB of disk. Exits 1 when a check fails.

set -euo pipefail
export LC_ALL=C

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
NODES=${NODES:-1000}
ELEMENTS=${ELEMENTS:-300}
REPORT_MB=${REPORT_MB:-2560}
LINES=${LINES:-2200000000}
BENCH_DIR=$ROOT/build/bench
QUARVEL=${QUARVEL:-$ROOT/build/release/quarvel}
GENERATOR=$ROOT/build/release/bench/generate_report
mkdir -p "$BENCH_DIR"
[[ -x $QUARVEL && -x $GENERATOR ]] || (cd "$ROOT" && cmake --workflow --preset release > /dev/null)

seconds() { /usr/bin/time -f %e -o "$BENCH_DIR/time.txt" "$@" > /dev/null; cat "$BENCH_DIR/time.txt"; }
STATUS=0

# --- 1. a large model -----------------------------------------------------------
large=$BENCH_DIR/large-n$NODES-e$ELEMENTS-${REPORT_MB}mb.rpt
if [[ ! -s $large ]]; then
  "$GENERATOR" --megabytes "$REPORT_MB" --nodes "$NODES" --elements "$ELEMENTS" --seed 3 --output "$large.partial"
  mv "$large.partial" "$large"
fi
cat "$large" > /dev/null  # a warm page cache for both
run=$(mktemp -d "$BENCH_DIR/run.XXXXXX")
wc_seconds=$(seconds wc -l "$large")
(cd "$run" && printf '%s 3 1\n' "$large" |
  /usr/bin/time -f '%e %M' -o "$BENCH_DIR/quarvel.txt" "$QUARVEL" > "$BENCH_DIR/large-stdout.txt")
read -r quarvel_seconds peak_kib < "$BENCH_DIR/quarvel.txt"
printf 'large model: %s bytes, %s lines; wc -l %s s, quarvel %s s (%s x), peak RSS %.1f MiB, %s transfer files\n' \
  "$(stat -c %s "$large")" "$(wc -l < "$large")" "$wc_seconds" "$quarvel_seconds" \
  "$(awk -v q="$quarvel_seconds" -v w="$wc_seconds" 'BEGIN { printf "%.2f", q / w }')" \
  "$(awk -v k="$peak_kib" 'BEGIN { print k / 1024 }')" "$(find "$run" -name '*_stressHH.dat' | wc -l)"
python3 "$ROOT/bench/check_transfer_files.py" "$large" "$run" 3 1 || STATUS=1
rm -rf "$run"

# --- 2. more than 2^31 lines -------------------------------------------------------
lines=$BENCH_DIR/lines-$LINES.rpt
if [[ ! -s $lines ]]; then
  {
    printf '     FORCED RESPONSE   SUBCASE 1   AT FREQUENCY   1.000000E+01\n \n'
    printf '                             C O M P L E X   A C C E L E R A T I O N S\n\n\n\n\n'
    printf '            1       1   0.000000E+00   0.000000E+00   2.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00\n'
    printf '                        0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00\n \n'
    printf '     FORCED RESPONSE   SUBCASE 1   AT FREQUENCY   1.000000E+01\n \n'
    printf '                 C O M P L E X   S T R E S S E S   I N   B A R   E L E M E N T S\n\n\n\n\n'
    printf '         7   0.0E+00 0.0E+00 0.0E+00 0.0E+00 0.0E+00 0.0E+00   1.000000E+01\n'
    printf '             0.0E+00\n      MAXIMUM\n \n'
    head -c "$LINES" /dev/zero | tr '\0' '\n'
  } > "$lines.partial"
  mv "$lines.partial" "$lines"
fi
run=$(mktemp -d "$BENCH_DIR/run.XXXXXX")
wc_seconds=$(seconds wc -l "$lines")
quarvel_seconds=$(cd "$run" && printf '%s 3 1\n' "$lines" | seconds "$QUARVEL")
(cd "$run" && printf '%s 3 1\n' "$lines" | "$QUARVEL" > "$BENCH_DIR/lines-stdout.txt")
diagnostic=$(grep -ao 'ref 2    i=[0-9]*' "$BENCH_DIR/lines-stdout.txt" | sed 's/.*i=//')
want=$((LINES + 1))  # the stress block's blank line, then the empty lines
printf '%s lines of %s bytes: wc -l %s s, quarvel %s s; closing diagnostic i=%s (want %s, 2^31 = 2147483648)\n' \
  "$(wc -l < "$lines")" "$(stat -c %s "$lines")" "$wc_seconds" "$quarvel_seconds" "$diagnostic" "$want"
if [[ $diagnostic != "$want" ]] || ! cmp -s "$run/7_stressHH.dat" <(printf '  1.0000e+001  3.7249e+006  1.0000e+001  2.0000e+000  \r\n'); then
  echo "the long report was not read to its end"
  STATUS=1
fi
rm -rf "$run"
exit "$STATUS"
