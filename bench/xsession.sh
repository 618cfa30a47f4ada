# Sourced by the bench/measure-* scripts: private X servers and fresh user folders for the programs
# they measure. Everything started here is ended again by pid when the script ends.
set -euo pipefail

started_pids=()
scratch=$(mktemp -d /tmp/mivora-bench-XXXXXX)

cleanup() {
  local pid
  for ((i = ${#started_pids[@]} - 1; i >= 0; i--)); do
    pid=${started_pids[i]}
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${started_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  # SCRATCH_KEEP=DIR keeps what the run wrote, to look into afterwards.
  [ -n "${SCRATCH_KEEP:-}" ] && cp -r "$scratch" "$SCRATCH_KEEP"
  rm -rf "$scratch"
}
trap cleanup EXIT

# start_x [wm]: a fresh Xvfb (and openbox with "wm"); sets DISPLAY.
start_x() {
  local fifo="$scratch/displayfd.$RANDOM"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  started_pids+=($!)
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
  if [ "${1:-}" = wm ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    started_pids+=($!)
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
    sleep 0.5
  fi
}

# fresh_home NAME: folders of its own for one program: settings, records, the one-clock socket.
fresh_home() {
  local home="$scratch/$1"
  mkdir -p "$home/config" "$home/data" "$home/tmp" "$home/runtime"
  chmod 700 "$home/runtime"
  export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/runtime"
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  unset SESSION_MANAGER WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
}

# need BUILD PROGRAM...: the programs a measurement runs, built.
need() {
  local build=$1
  shift
  for p in "$@"; do
    [ -x "$p" ] || { echo "missing $p: build the benchmarks (cmake --build $build --target benchmarks)" >&2; exit 1; }
  done
}

# median VALUE...: the middle one (the lower middle of an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# window FILE EVENT [FROM]: the event's count in a `perf stat -I 1000 -x,` file over the intervals
# that end after FROM seconds (default 5.5) and by FROM + $seconds, scaled to a minute.
window() {
  awk -F, -v e="$2" -v s="$seconds" -v from="${3:-5.5}" '$4 == e && $1 > from && $1 <= from + s { sum += $2 }
    END { printf "%.1f", sum * 60 / s }' "$1"
}

# ratio A B: A / B with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# start_pulse NAME: a private sound server of its own in $scratch/pulse-NAME, with a null sink;
# sets $pulse. Nothing of the user's session is used or changed.
start_pulse() {
  pulse="$scratch/pulse-$1"
  mkdir -p "$pulse"
  chmod 700 "$pulse"
  printf 'autospawn = no\nenable-shm = no\n' >"$pulse/client.conf"
  HOME="$pulse" XDG_RUNTIME_DIR="$pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    -L "module-native-protocol-unix socket=$pulse/native auth-anonymous=1" -L module-null-sink >"$pulse/log" 2>&1 &
  started_pids+=($!)
  for _ in $(seq 100); do [ -S "$pulse/native" ] && break; sleep 0.05; done
  [ -S "$pulse/native" ] || { echo "the sound server did not start: $(cat "$pulse/log")" >&2; exit 1; }
}

# start_pipewire NAME: PipeWire, its session manager and its PulseAudio service, on a session bus
# of their own in $scratch/pipewire-NAME, with a null sink; sets $pulse (the PulseAudio service's
# folder).
start_pipewire() {
  local dir="$scratch/pipewire-$1" address
  mkdir -p "$dir"
  chmod 700 "$dir"
  address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$dir/bus.pid")
  started_pids+=("$(cat "$dir/bus.pid")")
  local env=(env HOME="$dir" XDG_RUNTIME_DIR="$dir" PIPEWIRE_RUNTIME_DIR="$dir" DBUS_SESSION_BUS_ADDRESS="$address")
  "${env[@]}" pipewire >"$dir/pipewire.log" 2>&1 &
  started_pids+=($!)
  for _ in $(seq 100); do [ -S "$dir/pipewire-0" ] && break; sleep 0.05; done
  "${env[@]}" wireplumber >"$dir/wireplumber.log" 2>&1 &
  started_pids+=($!)
  "${env[@]}" pipewire-pulse >"$dir/pipewire-pulse.log" 2>&1 &
  started_pids+=($!)
  pulse="$dir/pulse"
  for _ in $(seq 100); do [ -S "$pulse/native" ] && break; sleep 0.05; done
  [ -S "$pulse/native" ] || { echo "PipeWire's PulseAudio service did not start: $(cat "$dir"/*.log)" >&2; exit 1; }
  printf 'autospawn = no\nenable-shm = no\n' >"$pulse/client.conf"
  pactl -s "unix:$pulse/native" load-module module-null-sink sink_name=null >/dev/null
  pactl -s "unix:$pulse/native" set-default-sink null
}
