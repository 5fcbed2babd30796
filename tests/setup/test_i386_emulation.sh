#!/usr/bin/env bash
# The 32-bit set-up of scripts/test (scripts/i386-emulation.sh) on a binfmt_misc of its own: in
# a user namespace of its own, where Linux (6.7 and later) mounts a binfmt_misc that no other
# namespace sees; older kernels refuse that mount, and the test is skipped. The emulator's build
# and the question "do 32-bit programs run?" are stand-ins, so the machine's own handlers,
# mounts and /run/lock are never touched.
#   test_i386_emulation.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "$1" && pwd)

if [[ -z ${MURVIK_TEST_NAMESPACE:-} ]]; then
  unshare --user --map-root-user --mount true 2>/dev/null || {
    echo "no user namespace here: skipped"
    exit 77
  }
  exec env MURVIK_TEST_NAMESPACE=1 unshare --user --map-root-user --mount bash "$0" "$source_dir"
fi
scratch=$(mktemp -d)
binfmt=$scratch/binfmt_misc
mkdir "$binfmt" "$scratch/scripts" "$scratch/scripts/i386-emulator"
if ! mount -t binfmt_misc probe "$binfmt" 2>/dev/null; then
  echo "this kernel gives a user namespace no binfmt_misc of its own: skipped"
  rm -rf "$scratch"
  exit 77
fi
umount "$binfmt"
trap 'umount "$binfmt" 2>/dev/null; rm -rf "$scratch"' EXIT

# The stand-in emulator (binfmt_misc opens it when registering), and its build, which says
# whether it was asked for and succeeds unless BUILD=fails.
printf '#!/bin/sh\n' >"$scratch/qemu-i386"
chmod +x "$scratch/qemu-i386"
cat >"$scratch/scripts/i386-emulator/build.sh" <<STUB
#!/bin/sh
touch "$scratch/built"
[ "\${BUILD:-}" = fails ] && { echo "stand-in: no qemu source here" >&2; exit 1; }
echo "$scratch/qemu-i386"
STUB
chmod +x "$scratch/scripts/i386-emulator/build.sh"

# One test run's set-up: the real functions with the scratch paths. NATIVE=yes: the kernel runs
# 32-bit programs itself; otherwise they run once our entry is registered.
#   run STEP...   steps: on, off, hold FIFO (wait for a line on FIFO)
run() {
  bash -c '
    source "$1/scripts/i386-emulation.sh"
    murvik_i386_binfmt=$2/binfmt_misc
    murvik_i386_lock=$2/lock
    murvik_i386_scripts=$2/scripts
    murvik_i386_runs() { [[ ${NATIVE:-} == yes || -e $murvik_i386_binfmt/$murvik_i386_entry ]]; }
    shift 2
    while (($#)); do
      case $1 in
        on) murvik_i386_emulation_on "$2/no-prefix" || { echo "on failed"; exit 1; } ;;
        off) murvik_i386_emulation_off ;;
        hold) echo "held $BASHPID"; read -r _ <"$2"; shift ;;
      esac
      shift
    done' run "$source_dir" "$scratch" "$@"
}

failures=0
expect() {  # expect DESCRIPTION COMMAND...
  if ! "${@:2}"; then
    echo "FAIL: $1"
    failures=$((failures + 1))
  fi
}
entry_registered() { [[ -e $binfmt/murvik-qemu-i386 ]]; }
ours_mounted() { awk -v d="$binfmt" '$2 == d && $1 == "murvik-binfmt_misc" { f = 1 } END { exit !f }' /proc/mounts; }
lock_free() { flock -n "$scratch/lock" true; }
emulator_built() { [[ -e $scratch/built ]]; }
nothing_left() { ! entry_registered && ! ours_mounted && lock_free; }
negate() { ! "$@"; }
reset() { rm -f "$scratch/built" "$scratch"/*.out "$scratch"/*.release "$scratch"/*.held; umount "$binfmt" 2>/dev/null; true; }

# Starts a run that holds after `on` until a line comes on NAME.release; returns once it holds.
# Sets held_pid (to wait for) and holder (the process with the set-up, to kill).
start_holding() {  # start_holding NAME VAR=value...
  local name=$1
  shift
  mkfifo "$scratch/$name.release" "$scratch/$name.held"
  (export "$@"; run on hold "$scratch/$name.release" off >"$scratch/$name.held" 2>"$scratch/$name.out") &
  held_pid=$!
  local word
  read -r word holder <"$scratch/$name.held"
  [[ $word == held ]] || { echo "FAIL: $name: the run did not set up: $(cat "$scratch/$name.out")"; failures=$((failures + 1)); holder=; }
}

# Lets a holding run go on to `off`, and waits for it.
release() {  # release NAME
  [[ -n $holder ]] && kill -0 "$holder" 2>/dev/null && echo >"$scratch/$1.release"
  wait "$held_pid"
}

echo "== natively: nothing registered, nothing built, the lock held until off"
reset
start_holding native NATIVE=yes
expect "native: no entry" negate entry_registered
expect "native: no mount" negate ours_mounted
expect "native: no emulator built" negate emulator_built
expect "native: the lock is held while its tests run" negate lock_free
release native
expect "native: nothing left" nothing_left

echo "== emulated: the entry and the mount while the tests run, nothing after"
reset
start_holding emulated NATIVE=no
expect "emulated: the entry is registered" entry_registered
expect "emulated: binfmt_misc is mounted" ours_mounted
expect "emulated: it names the built emulator" grep -q "interpreter $scratch/qemu-i386" "$binfmt/murvik-qemu-i386"
release emulated
expect "emulated: nothing left" nothing_left

echo "== no emulator: on fails and says why; nothing left"
reset
output=$(NATIVE=no BUILD=fails run on off 2>&1)
status=$?
expect "no emulator: the set-up fails" test "$status" -ne 0
expect "no emulator: the message says the emulator could not be built" grep -q "could not be built" <<<"$output"
expect "no emulator: nothing left" nothing_left

echo "== a killed run: the next one takes back its entry and mount"
reset
start_holding killed NATIVE=no
kill -KILL "$holder"
wait "$held_pid" 2>/dev/null
expect "killed: its entry stays behind" entry_registered
expect "killed: the lock went with it" lock_free
output=$(NATIVE=yes run on off 2>&1)
expect "killed: the next run says it removes the entry" grep -q "removing the entry a previous run left" <<<"$output"
expect "killed: nothing left after the next run" nothing_left
rm -f "$scratch/killed.release"

echo "== a killed run's mount stays where another entry was registered since"
reset
start_holding shared NATIVE=no
kill -KILL "$holder"
wait "$held_pid" 2>/dev/null
printf ':other:M::MURVIKOTHER::%s:' "$scratch/qemu-i386" >"$binfmt/register"
NATIVE=yes run on off >/dev/null 2>&1
expect "shared: our entry is gone" negate entry_registered
expect "shared: the other entry stays" test -e "$binfmt/other"
expect "shared: the mount stays for it" ours_mounted
echo -1 >"$binfmt/other"
rm -f "$scratch/shared.release"

echo "== two runs at once: the second waits, and leaves the first one's entry alone"
reset
start_holding first NATIVE=no
mkfifo "$scratch/second.err"
NATIVE=no run on off >/dev/null 2>"$scratch/second.err" &
second=$!
# Its first words on stderr: that it waits (or anything else, which fails below).
exec {second_err}<"$scratch/second.err"
read -r -u "$second_err" line
echo "$line" >"$scratch/second.out"
expect "two runs: the second says it waits" grep -q "another test run on this machine" "$scratch/second.out"
expect "two runs: the second is still waiting" kill -0 "$second"
expect "two runs: the first one's entry is still there" entry_registered
release first
cat <&"$second_err" >>"$scratch/second.out"
wait "$second"
expect "two runs: the second set up and tidied after the first" test $? -eq 0
expect "two runs: the second did not take the entry for a leftover" negate grep -q "previous run" "$scratch/second.out"
expect "two runs: nothing left" nothing_left

echo "$((failures == 0 ? 1 : 0)) passed, $((failures > 0 ? 1 : 0)) failed ($failures finding(s))"
exit $((failures > 0))
