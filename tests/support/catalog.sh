# SPDX-License-Identifier: MIT
# A catalogue file as the tests and the benchmarks count it (sourced), by the
# program's own rule: each line is an entry, the last one whether a line end
# follows it or not.

# catalog_lines FILE: prints how many entries FILE holds.
catalog_lines() {
    awk 'END { print NR }' "$1"
}
