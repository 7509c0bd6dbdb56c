#!/usr/bin/env bash
# report.html in a real browser: headless Chromium loads the report of the
# bundled example, of a run whose folder and profile names carry markup and
# line feeds, of a campaign of three runs (its table and a section per run,
# the run record's facts) and of 300 elements with 4,000-point sweeps. Each must draw
# every chart with no script error, and its in-page self-check (the page
# opened with ?selfcheck sorts every column both ways) must pass; the page
# writes both into its summary element, read here from the DOM after its
# scripts ran. Writes screenshots of the example's report and of the
# campaign's into OUT and prints the large report's size and opening time.
#
# usage: report_browser_test.sh QUARVEL_RANDOM TRANSFER_FILES_DIR PROFILE OUT
# Exits 0 when every check passes, 1 on a failure, 77 when Chromium is not
# installed (ctest reports the test as skipped).
set -u

random=${1:?usage: report_browser_test.sh QUARVEL_RANDOM TRANSFER_FILES_DIR PROFILE OUT}
fixtures=${2:?}
profile=${3:?}
out=${4:?}
browser=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$browser" ]; then
    echo "Chromium is not installed (apt-get install chromium): skipping the browser test"
    exit 77
fi
mkdir -p "$out"

source "$(dirname -- "${BASH_SOURCE[0]}")/../shell_checks.sh"

# The file: URL of a path, every byte but letters, digits and / - . _ ~
# percent-encoded (paths here hold blanks, markup and line feeds).
file_url() {
    local path=$1 url=file:// i c
    local LC_ALL=C
    for ((i = 0; i < ${#path}; ++i)); do
        c=${path:i:1}
        case $c in
            [a-zA-Z0-9/._~-]) url+=$c ;;
            *) url+=$(printf '%%%02X' "'$c") ;;
        esac
    done
    printf '%s' "$url"
}

# Loads PAGE (a path) with the query ?selfcheck; sets $dom (the DOM after
# the scripts), $log (the browser's log) and $summary (the page's summary).
load() {
    local page=$1
    local profile_dir="$work/browser.$RANDOM$RANDOM"
    dom=$("$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$profile_dir" --enable-logging=stderr \
          --v=0 --virtual-time-budget=30000 --dump-dom "$(file_url "$page")?selfcheck" 2> "$work/log.txt")
    log=$(cat "$work/log.txt")
    summary=$(printf '%s\n' "$dom" | sed -n '/<pre id="report-summary"/,/<\/pre>/p')
    rm -rf -- "$profile_dir"
}

has() { grep -qF -- "$2" <<< "$1"; }
lacks() { ! grep -qF -- "$2" <<< "$1"; }

# The checks every loaded page passes: CHARTS drawn, ROWS table rows.
check_page() {
    local charts=$1 rows=$2
    check "summary written: $summary" has "$summary" 'data-done="yes"'
    check "charts drawn: $summary" has "$summary" "charts drawn: $charts of $charts"
    check "table rows: $summary" has "$summary" "table 1 rows: $rows"
    check "self-check passed: $summary" has "$summary" "selfcheck: passed"
    check "no script error in the page: $summary" has "$summary" "script errors: none"
    check "no uncaught error in the log: $(grep -F Uncaught <<< "$log")" lacks "$log" "Uncaught"
}

# --- the plate example ---------------------------------------------------------

current="example"
d="$work/example"
mkdir -p "$d"
cp -- "$fixtures"/*_stressHH.dat "$d"/
(cd "$d" && PATH=/nonexistent "$random" --asd "$profile" --allowable 5e6 --sn 6,1e44 --duration 120 > console.txt)
check "quarvel-random ran" [ $? -eq 0 ]
check "report.html written" [ -s "$d/report.html" ]
load "$d/report.html"
check_page 4 4
check "series per chart: $summary" has "$summary" $'series chart-1-1: 1\nseries chart-1-2: 5\nseries chart-1-3: 4\nseries chart-1-4: 1'
check "every chart has its canvas" [ "$(grep -o '<canvas' <<< "$dom" | wc -l)" -ge 4 ]
# The screenshot, for a person to look at.
"$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$work/shot" --hide-scrollbars \
    --window-size=1400,2200 --virtual-time-budget=30000 --screenshot="$out/report.png" "$(file_url "$d/report.html")" \
    > /dev/null 2>&1
check "screenshot written" [ -s "$out/report.png" ]
cp -- "$d/report.html" "$out/example-report.html"

# --- names that carry markup and line feeds -----------------------------------

current="hostile names"
mark="<img src=x onerror=document.body.setAttribute('data-pwned','yes')>"
d="$work/$mark"$'\n'"<script>document.body.setAttribute('data-pwned','yes')<"
sub="script>"
mkdir -p "$d/$sub"
cp -- "$fixtures"/*_stressHH.dat "$d/$sub"/
asd="$work/p"$'\n'"$mark.asd"
printf '10 0.01\n40 0.04\n150 0.04\n200 0.02\n' > "$asd"
(cd "$work" && PATH=/nonexistent "$random" --asd "$asd" "$d/$sub" > /dev/null)
check "quarvel-random ran" [ $? -eq 0 ]
load "$d/$sub/report.html"
check_page 4 4
check "nothing ran: no mark on the page" lacks "$dom" 'data-pwned="yes"'
check "no element made from a name" lacks "$dom" "<img src=x"
check "the names shown as text" has "$dom" "&lt;img src=x onerror="

# --- a campaign: three runs, one folder with a run record, one element short ---

current="campaign"
d="$work/campaign"
mkdir -p "$d/x" "$d/y"
cp -- "$fixtures"/*_stressHH.dat "$d/x"/
cp -- "$fixtures"/*_stressHH.dat "$d/y"/
rm -- "$(ls "$d"/y/*_stressHH.dat | tail -n 1)"  # the last element is missing from run Y
kept=$(ls "$d"/y/*_stressHH.dat | wc -l)
{
    printf 'quarvel_version = 1.0\nreport = /data/<b>plate</b>.rpt\naxis = 2\nreference_node = 7\ngravity = 9806.65\n'
    printf 'stress_column = 8\nform = magnitude-phase\ntransfer_files = %s\n' "$kept"
    for file in "$d"/y/*_stressHH.dat; do
        printf 'transfer_file = %s %s\n' "$(basename "$file")" "$(grep -c . "$file")"
    done
} > "$d/y/quarvel-run.txt"
cp -- "$profile" "$d/profile.asd"
printf '# two levels along X, one along Y\nx profile.asd 60 X\nx profile.asd 120 +3dB X-qual\ny profile.asd 60 Y\n' \
    > "$d/campaign.txt"
(cd "$d" && PATH=/nonexistent "$random" --campaign campaign.txt --output results --allowable 5e6 --fs 1.25 \
    --sn 6,1e44 --stress-unit MPa > console.txt)
check "quarvel-random ran" [ $? -eq 0 ]
rows=$(ls "$d"/x/*_stressHH.dat | wc -l)
load "$d/results/report.html"
check_page 12 "$rows"
check "a table per run after the campaign's: $summary" \
    has "$summary" "table 2 rows: $rows"$'\n'"table 3 rows: $rows"$'\n'"table 4 rows: $kept"
check "four charts per run: $summary" has "$summary" $'series chart-2-1: 1\nseries chart-2-2: 5'
check "the run sections" has "$dom" "Run X-qual: Random vibration response of the transfer files in x"
check "the partial sums said" has "$dom" "is not in every run"
check "the run record's facts, escaped" has "$dom" "<td>/data/&lt;b&gt;plate&lt;/b&gt;.rpt</td>"
check "the axis from the run record" has "$dom" "<tr><th>axis</th><td>Y</td></tr>"
check "the stress unit in the charts" has "$dom" "MPa"
"$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$work/shot-campaign" --hide-scrollbars \
    --window-size=1400,2200 --virtual-time-budget=30000 --screenshot="$out/campaign-report.png" \
    "$(file_url "$d/results/report.html")" > /dev/null 2>&1
check "screenshot of the campaign written" [ -s "$out/campaign-report.png" ]

# --- 300 elements, 4000-point sweeps ------------------------------------------

current="300 elements"
d="$work/large"
mkdir -p "$d"
# Two resonances per element, their frequencies spread over the elements;
# rows as quarvel writes them.
awk -v dir="$d" 'BEGIN {
    for (e = 1; e <= 300; ++e) {
        file = dir "/" e "_stressHH.dat"
        f1 = 30 + e * 1.7; f2 = 400 + e * 3.1; scale = 1 + (e * 37 % 300) / 30
        for (i = 0; i < 4000; ++i) {
            f = 5 * exp(i / 3999 * log(400))   # 5 to 2000 Hz
            r1 = f / f1; r2 = f / f2
            h = scale * (1 / ((1 - r1 * r1) ^ 2 + 0.002) + 0.3 / ((1 - r2 * r2) ^ 2 + 0.001))
            t = sprintf("%.4e", h * 1e6); f_ = sprintf("%.4e", f)
            sub(/e\+/, "e+0", t); sub(/e-/, "e-0", t); sub(/e\+/, "e+0", f_); sub(/e-/, "e-0", f_)
            printf " %12s %12s  1.0000e+000  1.0000e+000  \r\n", f_, t > file
        }
        close(file)
    }
}'
(cd "$d" && PATH=/nonexistent "$random" --asd gevs-qual --allowable 5e6 --sn 6,1e44 --duration 120 > /dev/null)
check "quarvel-random ran" [ $? -eq 0 ]
size=$(wc -c < "$d/report.html")
check "report under 5 MB (got $size bytes)" [ "$size" -lt 5000000 ]
start=$(date +%s%N)
load "$d/report.html"
elapsed=$((($(date +%s%N) - start) / 1000000))
check_page 4 300
check "series per chart: $summary" has "$summary" $'series chart-1-2: 21\nseries chart-1-3: 20'
drawn=$(sed -n 's/.*drawn in \([0-9]*\) ms.*/\1/p' <<< "$summary")
printf 'report of 300 elements x 4000 points: %s bytes; Chromium ran %s ms in all (start, load, draw, self-check, exit); the page drew in %s ms\n' \
    "$size" "$elapsed" "${drawn:-?}"

finish_checks
