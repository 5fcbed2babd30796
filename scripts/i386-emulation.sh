# Sourced by test: lets a kernel that cannot run 32-bit x86 programs hand them to Debian's
# qemu i386 emulator (built with one mend by i386-emulator/build.sh), for the 32-bit Windows
# build's Wine. Only while those tests run, since a new 64-bit Wine prefix would otherwise also
# bring up its 32-bit side through the emulator; and undoing only what it did itself, also after
# a run that was killed before it could. One run at a time on a machine holds the 32-bit
# programs' set-up (a lock), so a second run waits rather than take the first one's entry for a
# leftover, or rely on it while the first takes it back.
#
#   murvik_i386_emulation_on WINEPREFIX...   true when 32-bit programs run (natively, through
#                                            the machine's own handler, or through ours); says
#                                            why on stderr when they cannot
#   murvik_i386_emulation_off                ends those prefixes' Wine, undoes, lets go of the lock

murvik_i386_binfmt=/proc/sys/fs/binfmt_misc
# Both names are ours alone, so that a later run knows what an earlier, killed one left behind:
# the entry by its name, the mount by its source.
murvik_i386_entry=murvik-qemu-i386
murvik_i386_mount_source=murvik-binfmt_misc
murvik_i386_lock=/run/lock/murvik-i386-emulation.lock
murvik_i386_lock_fd=
murvik_i386_undo=()
murvik_i386_prefixes=()
murvik_i386_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# True when a 32-bit program runs here, natively or through a handler the machine has.
murvik_i386_runs() { /usr/lib/wine/wine --version >/dev/null 2>&1; }

murvik_i386_mount_is_ours() {
  awk -v dir="$murvik_i386_binfmt" -v source="$murvik_i386_mount_source" \
    '$2 == dir && $1 == source { found = 1 } END { exit !found }' /proc/mounts
}

# What a killed run left: its entry, and its mount when nothing else has been registered there.
murvik_i386_remove_leftovers() {
  if [[ -e $murvik_i386_binfmt/$murvik_i386_entry ]]; then
    echo "i386 emulation: removing the entry a previous run left" >&2
    echo -1 >"$murvik_i386_binfmt/$murvik_i386_entry"
  fi
  if murvik_i386_mount_is_ours && ! murvik_i386_other_entries; then
    echo "i386 emulation: unmounting the binfmt_misc a previous run left" >&2
    umount "$murvik_i386_binfmt"
  fi
}

murvik_i386_other_entries() {
  local entry
  for entry in "$murvik_i386_binfmt"/*; do
    case ${entry##*/} in register | status | "$murvik_i386_entry" | '*') ;; *) return 0 ;; esac
  done
  return 1
}

# Held from emulation_on to emulation_off. A killed run's lock goes with its process; the
# programs started meanwhile get the descriptor closed, so none outlives the run holding it.
murvik_i386_take_lock() {
  exec {murvik_i386_lock_fd}>>"$murvik_i386_lock" || {
    echo "i386 emulation: cannot open the lock $murvik_i386_lock" >&2
    return 1
  }
  if ! flock -n "$murvik_i386_lock_fd"; then
    echo "i386 emulation: another test run on this machine is running 32-bit programs;" \
      "waiting for it to finish" >&2
    flock "$murvik_i386_lock_fd"
  fi
}

# murvik_i386_unlocked COMMAND...: execs COMMAND without the lock's descriptor (run it in a
# subshell, e.g. with &).
murvik_i386_unlocked() {
  if [[ -n $murvik_i386_lock_fd ]]; then
    exec "$@" {murvik_i386_lock_fd}>&-
  fi
  exec "$@"
}

murvik_i386_release_lock() {
  [[ -n $murvik_i386_lock_fd ]] || return 0
  exec {murvik_i386_lock_fd}>&-
  murvik_i386_lock_fd=
}

murvik_i386_emulation_on() {
  murvik_i386_prefixes=("$@")
  murvik_i386_take_lock || return 1
  murvik_i386_remove_leftovers || return 1
  murvik_i386_runs && return 0
  local emulator
  if ! emulator=$(murvik_i386_unlocked "$murvik_i386_scripts/i386-emulator/build.sh"); then
    echo "i386 emulation: the kernel runs no 32-bit programs here and the emulator could not" \
      "be built (above: why)" >&2
    return 1
  fi
  if [[ ! -e $murvik_i386_binfmt/register ]]; then
    mount -t binfmt_misc "$murvik_i386_mount_source" "$murvik_i386_binfmt" || return 1
    murvik_i386_undo+=("umount $murvik_i386_binfmt")
  fi
  # A 32-bit little-endian x86 ELF executable or shared object; F: the emulator is opened now,
  # so it is found from any mount namespace.
  printf '%s' ":$murvik_i386_entry:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:$emulator:F" \
    >"$murvik_i386_binfmt/register" || return 1
  murvik_i386_undo+=("echo -1 >$murvik_i386_binfmt/$murvik_i386_entry")
  murvik_i386_runs || {
    echo "i386 emulation: 32-bit programs do not run even through the emulator $emulator" >&2
    return 1
  }
}

# Called from traps too, where the caller's errexit would stop it halfway: no step may fail.
murvik_i386_emulation_off() {
  local index prefix
  # Emulated Wine processes would outlive the entry; each prefix's server ends them all.
  for prefix in "${murvik_i386_prefixes[@]}"; do
    if [[ -d $prefix ]]; then
      # Each fails when no server runs there, which is as good.
      WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
      WINEPREFIX=$prefix /usr/lib/wine/wineserver -w 2>/dev/null || true
    fi
  done
  murvik_i386_prefixes=()
  for ((index = ${#murvik_i386_undo[@]} - 1; index >= 0; index--)); do
    eval "${murvik_i386_undo[index]}" || echo "i386 emulation: could not undo: ${murvik_i386_undo[index]}" >&2
  done
  murvik_i386_undo=()
  murvik_i386_release_lock
}
