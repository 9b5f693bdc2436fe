#!/usr/bin/env bash
# Checks the built Quenvik window the way a screen reader user meets it: through the
# accessibility bus (AT-SPI) alone. On a virtual display with its own session and
# accessibility buses, it starts the window on a small tree made here, and
# scripts/atspi-check.py then
#   - finds the dialog by its title, the hex field by its label "Expected CRC", the list
#     "Results", the check box and the two radio buttons (and no hidden list);
#   - switches the mode and ticks "CRC is Unknown" with the Toggle action, and checks that the
#     program heard it (the field greys and comes back);
#   - presses "Compute CRC" with the Press action and checks that a screen reader is told the
#     last result line (a notification appears with it): the cumulative CRC, then, with the
#     expected CRC typed into the field, "Cumulative CRC Matches!", then the file count in
#     File by File mode;
#   - opens Select Directory and checks that the folder tree has a name;
#   - opens the window's menu with Shift+F10 and checks its name and that its entries are named
#     without their shortcuts, then opens the About box from it and checks the names of its
#     value field and item list;
#   - adds a long (sparse) file, presses "Compute CRC", then "Stop" with the Press action, and
#     checks that the run stopped with its lines and the window stayed.
# With --orca, Orca runs too (speech off, its debug log kept) and the verdicts must be among
# what it would have spoken.
#
# Not part of the test suite: it needs the accessibility bus, which CI does not run.
# Packages: at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus-x11 xvfb xauth (orca for --orca);
# missing ones are installed (scripts/install-deps.sh --atspi).
# Usage: [QUENVIK_DISPLAY=N] scripts/atspi-check.sh [--orca] [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
orca=0
if [[ "${1:-}" == "--orca" ]]; then
  orca=1
  shift
fi
build=${1:-build}
program="$build/app/quenvik"
verify="$build/cli/quenvik-verify"
for p in "$program" "$verify"; do
  [[ -x $p ]] || { echo "atspi-check: $p is missing; build first (scripts/build.sh)" >&2; exit 1; }
done
if [[ $orca -eq 1 ]]; then
  scripts/install-deps.sh --atspi --orca
else
  scripts/install-deps.sh --atspi
fi

work=$(mktemp -d /tmp/quenvik-atspi.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A small disk and its cumulative CRC, from the command-line run of the same code.
disk="$work/Disk"
mkdir -p "$disk/Letters"
printf 'Dear Sir,\nthe parcel arrived.\n' > "$disk/Letters/letter.txt"
printf 'Read me first.\n' > "$disk/README.TXT"
printf 'Budget;2024;1200\n' > "$disk/budget.csv"
expected=$("$verify" --unknown "$disk" | sed -n 's/^Actual Cumulative CRC = //p')
[[ -n $expected ]] || { echo "atspi-check: quenvik-verify gave no cumulative CRC" >&2; exit 1; }

# The saved directory, where the settings store keeps it, and a home of its own.
mkdir -p "$work/config/Quenvik" "$work/runtime"
chmod 700 "$work/runtime"
printf '[USERSETTINGS]\nSAVEDPATH=%s\n' "$disk" > "$work/config/Quenvik/quenvik.conf"

cat > "$work/session.sh" <<SESSION
set -euo pipefail
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
# Qt joins the accessibility bus without waiting for a desktop to ask it to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 GTK_MODULES=gail:atk-bridge
if [[ $orca -eq 1 ]]; then
  gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true 2>/dev/null || true
  orca --replace --disable=speech --debug-file="$work/orca.log" >/dev/null 2>&1 &
  sleep 3
fi
"$program" &
app=\$!
status=0
ATSPI_CHECK_LISTEN=$((orca * 8)) /usr/bin/python3 "$PWD/scripts/atspi-check.py" "$disk" "$expected" 3 || status=\$?
kill \$app 2>/dev/null || true
if [[ $orca -eq 1 ]]; then
  sleep 1
  for verdict in "Actual Cumulative CRC = $expected" "Cumulative CRC Matches!" "Total Files = 3"; do
    if grep -a "SPEECH OUTPUT: " "$work/orca.log" | grep -qF "\$verdict"; then
      echo "ok      Orca speaks '\$verdict'"
    else
      echo "FAILED  Orca speaks '\$verdict'"
      status=1
    fi
  done
  if [[ \$status -ne 0 ]]; then
    echo "What Orca spoke:"
    grep -a "SPEECH OUTPUT" "$work/orca.log" | tail -n 30 || echo "(nothing; is its log at $work/orca.log empty?)"
  fi
  kill %1 2>/dev/null || true
fi
exit \$status
SESSION
# The first free display from QUENVIK_DISPLAY (default 99) on.
xvfb-run -a -n "${QUENVIK_DISPLAY:-99}" -s "-screen 0 1024x640x24" dbus-run-session -- bash "$work/session.sh"
