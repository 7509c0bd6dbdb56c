#!/usr/bin/env bash
# The command blocks of the README, then of the walkthroughs it links to,
# run as a reader pastes them: in order, in one shell, from the root of a
# fresh clone in a scratch folder.
#
#   .ci/readme_check.sh [SCRATCH]     (default: build/readme-check)
#
# A command block is a fenced block of language sh. One right after the line
# <!-- readme-check: skip --> (a package install, say) is not run, nor are
# blocks of other languages (Windows shells, output). After each block the
# shell must still be at the clone's root, so that the next block can be
# pasted right after it. Each document must hold a block to run. The clone
# is of the committed HEAD: commit first.
set -euo pipefail
documents=(README.md docs/campaigns.md)  # the README first: it builds the programs
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=${1:-$root/build/readme-check}
rm -rf "$scratch"
mkdir -p "$scratch"
clone=$scratch/quarvel
git clone --quiet --no-hardlinks "$root" "$clone"

# One script of every block, each followed by the check of where the shell is.
for document in "${documents[@]}"; do
awk -v clone="$clone" -v document="$document" '
  /^```/ {
    if ((inside || other) && $0 !~ /^```[ \t]*$/) {  # not a closing fence: a line of the block
      if (inside && run) print
      next
    }
    if (inside) {  # the end of a command block
      inside = 0
      if (run) printf "[ \"$(pwd)\" = \"%s\" ] || { echo \"%s block %d (line %d) leaves the shell in $(pwd)\" >&2; exit 1; }\n", clone, document, block, start
    } else if (other) {  # the end of a block of another language
      other = 0
    } else if ($0 == "```sh") {
      inside = 1; block++; start = NR; run = !skip; ran += run
      printf "echo \"== %s block %d (line %d)%s\"\n", document, block, start, run ? "" : ": skipped"
    } else {
      other = 1
    }
    skip = 0
    next
  }
  other { next }
  inside { if (run) print; next }
  /^<!-- readme-check: skip -->$/ { skip = 1; next }
  /[^ ]/ { skip = 0 }
  END { if (!ran) printf "echo \"no block to run in %s\" >&2; exit 1\n", document }
' "$clone/$document"
done > "$scratch"/readme-blocks.sh

cd "$clone"
bash -e -o pipefail "$scratch"/readme-blocks.sh
echo "== every command block of ${documents[*]} ran from the clone's root"
