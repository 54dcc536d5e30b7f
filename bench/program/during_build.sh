#!/usr/bin/env bash
# Runs benchmarks while the machine builds this tree from clean, as a DJ's laptop may while it
# compiles or indexes: the load of a real parallel build (compilers, linkers, disk) rather than
# the program benchmark's own spinners. The build goes into a scratch folder without the compiler
# cache, and starts again from clean whenever it finishes, until every benchmark has run.
#
#   bench/program/during_build.sh [-j jobs] benchmark [arguments] [-- benchmark [arguments]]...
#
# Each benchmark runs under its own virtual display at 1920 x 1080, one after another, during the
# same build. Example, a tree before and after a change in one run:
#   bench/program/during_build.sh old/zel_program_bench -- build/default/bench/program/zel_program_bench
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"

jobs=$(nproc)
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [-j jobs] benchmark [arguments] [-- benchmark [arguments]]..." >&2
  exit 2
fi

scratch=$(mktemp -d)
builder=
finish() {
  if [ -n "$builder" ]; then
    kill -- "-$builder" 2>/dev/null || true
    wait "$builder" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap finish EXIT

cmake -S "$source_dir" -B "$scratch" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Its own process group, so that the whole build (ninja and every compiler) ends with it.
set -m
(
  while true; do
    CCACHE_DISABLE=1 cmake --build "$scratch" -j "$jobs" >/dev/null 2>&1 || true
    cmake --build "$scratch" --target clean >/dev/null 2>&1 || true
  done
) &
builder=$!
set +m
# The build's first compilers take a few seconds to start.
sleep 10

run_one() {
  echo "== $* (during a build with -j $jobs, load average $(cut -d' ' -f1 /proc/loadavg))"
  xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
}
command=()
for argument in "$@"; do
  if [ "$argument" = "--" ]; then
    run_one "${command[@]}"
    command=()
  else
    command+=("$argument")
  fi
done
run_one "${command[@]}"
