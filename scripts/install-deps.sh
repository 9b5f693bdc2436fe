#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages Quenvik needs to build, run and test, skipping those present.
# Usage: scripts/install-deps.sh [--bench] [--atspi] [--orca]
#   --bench  benchmark tools; --atspi  the accessibility bus for scripts/atspi-check.sh;
#   --orca   the Orca screen reader for scripts/atspi-check.sh --orca (neither is used by CI)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libicu-dev libssl-dev libxxhash-dev xxhash libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-svg-dev libgl-dev
  qt6-translations-l10n
  libx11-dev fonts-liberation
  xvfb xauth poppler-utils
  rhash cksfv strace
  openbox desktop-file-utils appstream shared-mime-info libxml2-utils
  gettext locales bash-completion lintian dpkg-dev binutils
)
for option in "$@"; do
  case $option in
    --bench) packages+=(libbenchmark-dev hyperfine time clang libclang-rt-14-dev) ;;
    --atspi) packages+=(at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus-x11 xdotool) ;;
    --orca) packages+=(orca) ;;
    *) echo "install-deps: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  apt_options=(-o DPkg::Lock::Timeout=300)
  "${sudo[@]}" apt-get "${apt_options[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

# The German locale, for running the programs in German.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "Generating the locale de_DE.UTF-8"
  "${sudo[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
fi
