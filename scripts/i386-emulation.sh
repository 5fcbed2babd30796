# Sourced by test: lets a kernel that cannot run 32-bit x86 programs hand them to Debian's
# qemu-user-static, for the 32-bit Windows build's Wine. Only while those tests run, since a
# new 64-bit Wine prefix would otherwise also bring up its 32-bit side through the emulator;
# and undoing only what it did itself.

murvik_i386_entry=murvik-qemu-i386
murvik_i386_undo=()

# True when a 32-bit program runs here, natively or through a handler the machine has.
murvik_i386_runs() { /usr/lib/wine/wine --version >/dev/null 2>&1; }

murvik_i386_emulation_on() {
  murvik_i386_runs && return 0
  local binfmt=/proc/sys/fs/binfmt_misc
  if [[ ! -e $binfmt/register ]]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" || return 1
    murvik_i386_undo+=("umount $binfmt")
  fi
  if [[ -e $binfmt/$murvik_i386_entry ]]; then
    echo 1 >"$binfmt/$murvik_i386_entry"
    murvik_i386_undo+=("echo 0 >$binfmt/$murvik_i386_entry")
  else
    # A 32-bit little-endian x86 ELF executable or shared object; F: the emulator is opened
    # now, so it is found from any mount namespace.
    printf '%s' ":$murvik_i386_entry:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F" \
      >"$binfmt/register" || return 1
    murvik_i386_undo+=("echo -1 >$binfmt/$murvik_i386_entry")
  fi
  murvik_i386_runs
}

murvik_i386_emulation_off() {
  local index
  for ((index = ${#murvik_i386_undo[@]} - 1; index >= 0; index--)); do
    eval "${murvik_i386_undo[index]}" || true
  done
  murvik_i386_undo=()
}
