# shellcheck shell=bash
# Shared by fuzz/run and fuzz/campaign: the list of targets and libFuzzer's figures.
# Source it; it defines functions only.

# Prints the lines "<name>\t<executable>\t<dictionary or empty>" of the build's target list.
fuzz_targets() {
  local list="$1/fuzz/targets.txt"
  if [ ! -s "$list" ]; then
    echo "no fuzz target list at $list: configure and build the fuzz preset first" >&2
    return 1
  fi
  grep -v '^$' "$list"
}

# The figure `key` (cov, ft, corp, exec/s) of the last status line in libFuzzer's log.
fuzz_last_status() {
  grep -E "^#[0-9]+.*[[:space:]]$2: " "$1" | tail -n 1 |
    sed -E "s/.*[[:space:]]$2: ([0-9]+(\/[0-9]+[a-zA-Z]*)?).*/\1/"
}

# Executions of one run, from -print_final_stats=1 (0 when the run ended before printing them).
fuzz_executions() {
  local n
  n="$(grep -E '^stat::number_of_executed_units:' "$1" | tail -n 1 | awk '{print $2}')"
  echo "${n:-0}"
}
