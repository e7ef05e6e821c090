# Installs the Debian packages the build, the tests and the benchmarks need, when missing.
# Sourced by scripts/test and scripts/run.
korvel_packages=(cmake ninja-build g++ ccache pkg-config patchelf
  libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev libsodium-dev
  clang libclang-rt-14-dev
  libgtk-3-dev libglib2.0-dev-bin libpango1.0-dev libcairo2-dev libxtst-dev libxdamage-dev libwebkit2gtk-4.1-dev libgnutls28-dev
  xvfb xauth dbus xdotool x11-utils imagemagick trayer fonts-noto-cjk fonts-dejavu-core
  python3 openssl glib-networking)

korvel_install_deps() {
  local missing=()
  for p in "${korvel_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq || return 1
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || return 1
}

korvel_configure() {  # build-dir, extra cmake args...
  local dir=$1; shift
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$KORVEL_ROOT" -B "$KORVEL_ROOT/$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
}
