# Sourced by the write benches. median_of_five PREPARE COMMAND...: the median, in ns, of
# five runs of COMMAND, each after PREPARE (which puts the image back) and a sync, so that
# no earlier run's writes are still pending.
median_of_five() {
  local prepare=$1 times=() start end
  shift
  for _ in 1 2 3 4 5; do
    "$prepare"
    sync
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}
