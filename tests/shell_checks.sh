# The checks of the shell-script tests, sourced by each: a scratch folder
# $work removed at exit, check/fail counting under the name of the $current
# case, and finish_checks to print the tally and exit 0 or 1.

work=$(mktemp -d "${TMPDIR:-/tmp}/$(basename "$0" .sh).XXXXXX") || exit 1
trap 'rm -rf -- "$work"' EXIT

failures=0
checks=0
current=

fail() {
    printf 'FAIL [%s] %s\n' "$current" "$1"
    failures=$((failures + 1))
}

check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    checks=$((checks + 1))
    "$@" || fail "$what"
}

finish_checks() {
    if [ "$failures" -gt 0 ]; then
        printf '%d of %d checks failed\n' "$failures" "$checks"
        exit 1
    fi
    printf 'all %d checks passed\n' "$checks"
    exit 0
}
