# Sourced by run and test: installs the Debian 12 packages a task needs, or, without root,
# says exactly what to run.

murvik_packages_build_linux=(cmake g++ make pkg-config qt6-base-dev qt6-multimedia-dev
  qt6-base-private-dev libxcb1-dev libxcb-shape0-dev libxcb-xfixes0-dev libwayland-dev
  wayland-protocols googletest libgtest-dev
  fonts-dejavu-core)
murvik_packages_virtual_display=(python3 xvfb openbox x11-utils x11-xserver-utils xdotool imagemagick
  libxdamage1)
# The static checks, and the compiler cache scripts/test builds with.
murvik_packages_static=(ccache python3)
# Lint: C++ (clang-tidy reads the Windows backend too, by the cross build) and Python.
murvik_packages_lint=(clang-format clang-tidy cppcheck pyflakes3)
murvik_packages_checks=("${murvik_packages_static[@]}" "${murvik_packages_lint[@]}"
  desktop-file-utils appstream lintian valgrind clang libclang-rt-14-dev)
murvik_packages_wayland=(mutter weston kwin-wayland kwin-style-breeze sway xwayland qt6-wayland dbus)
# The screen reader and the accessibility bus it listens on, with a speech module that writes text.
murvik_packages_screen_reader=(orca speech-dispatcher at-spi2-core python3-pyatspi gir1.2-atspi-2.0)
# Window managers of the X11 desktops under test, beside openbox.
murvik_packages_desktops=(xfwm4 xfconf marco mate-settings-daemon-common muffin
  cinnamon-settings-daemon hsetroot)
murvik_packages_e2e=(pulseaudio pulseaudio-utils faketime libfaketime gdb
  "${murvik_packages_wayland[@]}" wayfire phoc swaybg
  "${murvik_packages_screen_reader[@]}" "${murvik_packages_desktops[@]}"
  "${murvik_packages_virtual_display[@]}")
# Building the Windows programs; running them and their tests needs Wine besides.
murvik_packages_windows_build=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  binutils-mingw-w64)
murvik_packages_windows=("${murvik_packages_windows_build[@]}" wine wine64 wine32:i386 fonts-wine)
# Only where the kernel runs no 32-bit programs: to build the emulator from Debian's source.
murvik_packages_i386_emulator=(dpkg-dev patch gcc make python3 meson ninja-build libglib2.0-dev
  zlib1g-dev)

murvik_missing_packages() {
  local package missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  echo "${missing[@]}"
}

# murvik_install PACKAGE...: installs what is missing; stops with the exact command otherwise.
murvik_install() {
  local needs_i386=no package
  for package in "$@"; do [[ $package == *:i386 ]] && needs_i386=yes; done
  local missing
  missing=$(murvik_missing_packages "$@")
  [[ -z $missing ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "Murvik needs these Debian packages, which are not installed:" >&2
    if [[ $needs_i386 == yes ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      echo "  sudo dpkg --add-architecture i386 && sudo apt-get update" >&2
    fi
    echo "  sudo apt-get install -y $missing" >&2
    echo "Run that, then this command again." >&2
    exit 1
  fi
  if [[ $needs_i386 == yes ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086  # one word a package
  apt-get install -y -q --no-install-recommends $missing
}
