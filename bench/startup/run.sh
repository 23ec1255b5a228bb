#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up benchmark: Quorvane against a minimal Qt Widgets program (minimal.cpp)
# showing a window of the same size with a 28-row two-column list.
#
#   bash bench/startup/run.sh [--check] QUORVANE MINIMAL [RUNS]
#   (or: cmake --build --preset bench --target startup_bench)
#
# Under one Xvfb, the two start alternately (which one goes first alternates
# too), RUNS times each (default 20) after one discarded warm-up run each.
# Each start goes through startup_probe (STARTUP_PROBE, by default next to
# MINIMAL), which spawns the program itself and catches the MapNotify of its
# window on the root window: no polling, and no tool start-up in the figure.
# It prints the medians of: time to window mapped, time until the window
# answers a _NET_WM_PING (the event loop runs), and peak memory (max RSS of
# the whole run, from wait4), with Quorvane/minimal ratios against the goals
# (start-up within 1.05x, peak memory within 1.05x); with --check, a goal
# missed ends it with status 1.
source "$(dirname "$0")/common.sh"

[ $# -ge 2 ] || { echo "usage: $0 [--check] QUORVANE MINIMAL [RUNS]" >&2; exit 2; }
QUORVANE=$(realpath "$1")
MINIMAL=$(realpath "$2")
RUNS=${3:-20}
STARTUP_PROBE=${STARTUP_PROBE:-$(dirname "$MINIMAL")/startup_probe}
[ -x "$STARTUP_PROBE" ] || { echo "no startup_probe at $STARTUP_PROBE" >&2; exit 2; }

begin_bench
measure_alternately "$RUNS" quorvane "$QUORVANE" minimal "$MINIMAL"

q_map=$(median quorvane 2) m_map=$(median minimal 2)
q_ready=$(median quorvane 3) m_ready=$(median minimal 3)
q_rss=$(median quorvane 5) m_rss=$(median minimal 5)
q_hwm=$(median quorvane 4) m_hwm=$(median minimal 4)
map_ratio=$(ratio "$q_map" "$m_map")
rss_ratio=$(ratio "$q_rss" "$m_rss")

echo "runs: $RUNS each, on Xvfb $DISPLAY"
printf '%-34s %10s %10s %7s\n' "median" quorvane minimal ratio
printf '%-34s %10.1f %10.1f %7s\n' "start to window mapped (ms)" "$q_map" "$m_map" "$map_ratio"
printf '%-34s %10.1f %10.1f %7s\n' "start to answering a ping (ms)" "$q_ready" "$m_ready" "$(ratio "$q_ready" "$m_ready")"
printf '%-34s %10.0f %10.0f %7s\n' "peak memory, max RSS (KiB)" "$q_rss" "$m_rss" "$rss_ratio"
printf '%-34s %10.0f %10.0f %7s\n' "VmHWM before closing (KiB)" "$q_hwm" "$m_hwm" "$(ratio "$q_hwm" "$m_hwm")"
echo "goal start-up <= 1.05x: $(verdict "$map_ratio" 1.05); goal peak memory <= 1.05x: $(verdict "$rss_ratio" 1.05)"
check_goals "$map_ratio" 1.05 "$rss_ratio" 1.05
