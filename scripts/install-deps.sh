#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
#   scripts/install-deps.sh [more packages]   also those named, e.g. for fuzzing
set -euo pipefail

# The fonts drawn in place of the ones the layouts name (toolkit/widgets/Fonts.cpp).
fonts=(fonts-dejavu-extra fonts-comic-neue)
packages=(cmake make g++ qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev libgtest-dev "${fonts[@]}" "$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
