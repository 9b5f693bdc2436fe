#!/usr/bin/env bash
# Shows the built Quenvik window on a virtual display, runs Compute CRC on a small tree made
# here and saves a picture of the window to docs/screenshot-main.png.
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUTPUT.png]     (defaults: build, docs/screenshot-main.png)
# The window speaks the language of the locale it is given (LANG=de_DE.UTF-8 scripts/screenshot.sh ...).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
output=${2:-docs/screenshot-main.png}
program="$build/app/quenvik"
verify="$build/cli/quenvik-verify"
for p in "$program" "$verify"; do
  [[ -x $p ]] || { echo "screenshot: $p is missing; build first (scripts/build.sh)" >&2; exit 1; }
done

# The display, the keyboard and the camera; a window manager for the title bar.
packages=(xvfb xauth xdotool imagemagick openbox)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d /tmp/quenvik-demo.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A small disk: a few folders and files.
disk="$work/Disk"
mkdir -p "$disk/Documents/Letters" "$disk/Photos" "$disk/Music"
printf 'Dear Sir,\nthe parcel arrived.\n' > "$disk/Documents/Letters/letter-1998.txt"
printf 'Minutes of the meeting\n' > "$disk/Documents/minutes.txt"
printf 'Budget;2024;1200\n' > "$disk/Documents/budget.csv"
head -c 20000 /dev/zero | tr '\0' 'p' > "$disk/Photos/holiday-001.jpg"
head -c 30000 /dev/zero | tr '\0' 'q' > "$disk/Photos/holiday-002.jpg"
head -c 50000 /dev/zero | tr '\0' 'm' > "$disk/Music/track01.ogg"
printf 'AUTORUN\n' > "$disk/autorun.inf"
printf 'Read me first.\n' > "$disk/README.TXT"

# The expected value, from the command-line run of the same code.
expected=$("$verify" --unknown "$disk" | sed -n 's/^Actual Cumulative CRC = //p' | tr 'A-F' 'a-f')

# A runtime directory of its own: the window program runs once per user and would otherwise
# meet (and step aside for) an instance already running on this machine.
mkdir -m 700 "$work/runtime"

# The saved directory, where the settings store keeps it.
mkdir -p "$work/config/Quenvik"
printf '[USERSETTINGS]\nSAVEDPATH=%s\n' "$disk" > "$work/config/Quenvik/quenvik.conf"

cat > "$work/session.sh" <<SESSION
set -euo pipefail
openbox >/dev/null 2>&1 &
sleep 1
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" "$program" &
app=\$!
window=\$(xdotool search --sync --onlyvisible --name "^Quenvik")
xdotool windowactivate --sync "\$window" 2>/dev/null || xdotool windowfocus --sync "\$window"
sleep 0.5
xdotool type --delay 40 "$expected"
xdotool key Return
sleep 1.5
import -window "\$window" -frame "$work/shot.png"
kill \$app
SESSION
xvfb-run -a -s "-screen 0 1024x640x24 -dpi 96" bash "$work/session.sh"
mkdir -p "$(dirname "$output")"
cp "$work/shot.png" "$output"
echo "screenshot: $output"
